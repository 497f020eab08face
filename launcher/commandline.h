#pragma once

// The launcher's command line: what each option asks for, the usage errors
// (said on the standard error, exit code 2) and the --help text. Read before
// the application object exists, so that --help and a wrong task key work
// without a display.

#include <QString>
#include <QStringList>

namespace zel::launcher {

/// Exit code of a usage error: an unknown task key, an option without its value.
inline constexpr int kUsageError = 2;

struct LauncherOptions {
    bool help = false;        // --help, -h
    QString task;             // --task KEY: a key of the catalogue
    QString screenshot;       // --screenshot FILE
    QString language;         // --language NAME|auto
    bool updateCheck = false; // --check-for-update (its own options: update/checkcommand.h)
    /// A usage error, one line without the program's name; empty when none.
    QString error;
};

/// Reads the program's arguments (the first is the program itself).
/// Arguments it does not know are left to others: "/co" to the localiser,
/// Qt's own (-platform, -display) to the application object.
LauncherOptions parseLauncherOptions(const QStringList &arguments);

/// The --help text: every option, the task keys, where host programs are set.
QString launcherUsage();

} // namespace zel::launcher
