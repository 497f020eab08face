#pragma once

// `--check-for-update` for programs that carry a tray updater: one forced
// check whose result shows as the tray updater shows it (balloons, popup),
// printed as one line and answered as an exit code for scripts.
//
//   zelstart --check-for-update [--panel click|options|result] [--wait SECONDS]
//
// Exit codes: 0 up to date, 1 a newer version exists, 2 the check failed
// (also when the program is no known product). The result shows as the
// tray updater shows it: a balloon, and the result popup for a newer
// version. --panel opens the popup as well: "click" as a click on the
// balloon would (the no-connection panel after a failure, the schedule
// when up to date), "options" or "result" that panel. The program then
// waits until a link of the popup closes it or --wait seconds have passed
// (10 by default, 0 to return at once).

#include <QStringList>

class QTextStream;

namespace zel::update {

class TZelTrayUpdater;

/// Whether `args` ask for the command-line check.
bool wantsUpdateCheck(const QStringList &args);

/// Runs the command-line check with `tray` (a loaded component), prints its
/// one line to `out` and answers the exit code.
int runUpdateCheckCommand(TZelTrayUpdater *tray, const QStringList &args, QTextStream &out);

} // namespace zel::update
