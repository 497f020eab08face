#include "launcher/commandline.h"

#include "launcher/catalogue.h"
#include "update/checkcommand.h"

namespace zel::launcher {

namespace {

/// The task keys as lines of at most `width` characters, each indented.
QString wrappedKeys(const QString &indent, qsizetype width)
{
    QString text;
    QString line = indent;
    const QStringList keys = StarterCatalogueKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString word = keys.at(i) + (i + 1 < keys.size() ? QStringLiteral(",") : QString());
        if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
            text += line + QLatin1Char('\n');
            line = indent;
        }
        if (line.size() > indent.size())
            line += QLatin1Char(' ');
        line += word;
    }
    return text + line + QLatin1Char('\n');
}

} // namespace

LauncherOptions parseLauncherOptions(const QStringList &arguments)
{
    LauncherOptions options;
    const QString keys = StarterCatalogueKeys().join(QStringLiteral(", "));
    // The value after the option at `at`, which then moves past it; a
    // missing one (or another option in its place) is a usage error.
    const auto valueOf = [&](qsizetype &at, const QString &what) {
        if (at + 1 < arguments.size() && !arguments.at(at + 1).startsWith(QLatin1String("--")))
            return arguments.at(++at);
        if (options.error.isEmpty())
            options.error = arguments.at(at) + QStringLiteral(" needs ") + what;
        return QString();
    };
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            options.help = true;
        else if (arg == QLatin1String("--task"))
            options.task = valueOf(i, QStringLiteral("a task key: ") + keys);
        else if (arg == QLatin1String("--screenshot"))
            options.screenshot = valueOf(i, QStringLiteral("a file name"));
        else if (arg == QLatin1String("--language"))
            options.language = valueOf(i, QStringLiteral("a language file name or \"auto\""));
    }
    options.updateCheck = update::wantsUpdateCheck(arguments);
    if (options.error.isEmpty() && !options.task.isEmpty() &&
        !StarterCatalogueKeys().contains(options.task, Qt::CaseInsensitive))
        options.error = QStringLiteral("no task \"%1\"; the task keys are %2").arg(options.task, keys);
    return options;
}

QString launcherUsage()
{
    return QStringLiteral("Usage: zelstart [OPTION]...\n"
                          "Shows the start screen of the disc burning suite: choose a task and the\n"
                          "program that does it starts.\n"
                          "\n"
                          "  --task KEY                runs one task as its tile would, without the\n"
                          "                            window (the desktop entry's actions use it);\n"
                          "                            KEY, in any letter case, is one of\n") +
           wrappedKeys(QStringLiteral("                              "), 78) +
           QStringLiteral("  --screenshot FILE         renders the window as after its first activation\n"
                          "                            to the PNG file FILE and exits\n"
                          "  --language NAME|auto      shows the texts of the language file NAME of the\n"
                          "                            \"Lang\" folder for this run (auto: the file for\n"
                          "                            the user's locale)\n"
                          "  /co, -co                  also writes the original file\n"
                          "                            Lang/STARTER_original.ini beside the program\n"
                          "  --check-for-update        runs one update check and prints its result;\n"
                          "                            exits with 0 up to date, 1 a newer version\n"
                          "                            exists, 2 the check failed\n"
                          "    --panel click|options|result\n"
                          "                            also opens the popup: as a click on the result\n"
                          "                            balloon would, or that panel\n"
                          "    --wait SECONDS          how long the popup stays (10; 0: exit at once)\n"
                          "  -h, --help                shows this text and exits\n"
                          "\n"
                          "Qt's own options (-platform NAME, -display DISPLAY) work as in any Qt program.\n"
                          "\n"
                          "A task whose suite program is not installed starts a program of the desktop\n"
                          "that does it (Brasero, K3b, Xfburn) when one is on the PATH, or the program\n"
                          "that programs.ini in the prefix maps it to ([tasks] KEY=program arguments);\n"
                          "else it opens the task's web page. See the README.\n"
                          "\n"
                          "Exit status: 0 done, 2 a usage error (an unknown task key, an option\n"
                          "without its value); --check-for-update as above.\n");
}

} // namespace zel::launcher
