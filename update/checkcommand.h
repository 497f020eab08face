#pragma once

// `--check-for-update` for programs that carry a tray updater: one forced
// check whose result shows as the tray updater shows it (balloons, popup),
// printed as one line and answered as an exit code for scripts.
//
//   zelstart --check-for-update [--panel options|result] [--wait SECONDS]
//
// Exit codes: 0 up to date, 1 a newer version exists, 2 the check failed
// (also when the program is no known product). Once the result is in, the
// popup opens as a click on the balloon would open it (the no-connection
// panel after a failure, the schedule when up to date, the result when a
// newer version exists), or with the panel --panel names; the program then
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
