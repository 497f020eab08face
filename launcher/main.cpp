// Program entry of the launcher: module start-up, the application object and
// the main window, the message loop, and module shutdown in reverse order.
//
//   zelstart                     the launcher
//   zelstart --screenshot FILE   renders the window as after its first
//                                activation to a PNG file and exits
//   zelstart --task KEY          runs one task ("CREATEISO") as its tile
//                                would, without showing the window
//   zelstart --language NAME     shows the launcher in the language of the
//                                file NAME of its "Lang" folder for this
//                                run ("auto": the file for the user's locale)
//   zelstart /co                 also writes the original file
//                                Lang\STARTER_original.ini beside the program
//   zelstart --check-for-update  runs one update check with the tray
//                                updater (see update/checkcommand.h)
//   zelstart --help              lists the options (launcher/commandline.h)

#include "audio/module.h"
#include "framework/application.h"
#include "imaging/module.h"
#include "localisation/localiser.h"
#include "localisation/system_helpers.h"
#include "settings/embersuitesettings.h"
#include "tasks/taskpool.h"
#include "launcher/catalogue.h"
#include "launcher/commandline.h"
#include "launcher/formmain.h"
#include "launcher/running.h"
#include "launcher/starteritem.h"
#include "update/checkcommand.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

#include <cstdio>

using namespace zel;

namespace {
/// The catalogue's item with key `ref`, or null.
launcher::TStarterItem *findTask(const QString &ref)
{
    for (int g = 0; launcher::StarterGroups && g < launcher::StarterGroups->Count(); ++g) {
        const launcher::TStarterItemGroup *group = launcher::StarterGroups->Items(g);
        for (int i = 0; i < group->Count(); ++i) {
            if (group->Items(i)->FRef.compare(ref, Qt::CaseInsensitive) == 0)
                return group->Items(i);
        }
    }
    return nullptr;
}

/// Selects the language file `name` ("auto": the user's locale) for this
/// run, without remembering it; false when there is none.
bool selectLanguage(localisation::TLocaliser *localiser, const QString &name)
{
    // The localiser's start-up work (binding, the language folder's list)
    // happens now instead of at the first activation.
    localiser->activateNow();
    localisation::TLocale_files *files = localiser->locale_files();
    return name.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? files->Select(platform::LCID(0))
                                                                         : files->Select(name);
}

/// Reports a failed "/co" on the standard error: the program's folder may
/// be read-only where it is installed.
void reportOriginalFile(localisation::TLocaliser *localiser)
{
    localiser->OnFileSaved = [](localisation::TLocaliser *l, const QString &written) {
        if (written.isEmpty()) {
            const QString target = localisation::special_path(l->folder_origin(), l->folder_name(),
                                                              l->file_prefix() + QStringLiteral("original.ini"));
            std::fprintf(stderr, "zelstart: cannot write the original file %s\n", qPrintable(target));
        }
    };
}
} // namespace

int main(int argc, char **argv)
{
    // Read before the application object, which needs a display.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    const launcher::LauncherOptions options = launcher::parseLauncherOptions(rawArguments);
    if (options.help) {
        std::fputs(qPrintable(launcher::launcherUsage()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "zelstart: %s\nTry \"zelstart --help\".\n", qPrintable(options.error));
        return launcher::kUsageError;
    }

    QApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelstart"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/program_icon.svg")));

    // Module start-up in link order: the localisation helpers, the task
    // pool (no thread starts), the audio filter factory and its filters, the
    // launcher (suite settings, then the task catalogue), the imaging library
    // (processor, converters, kernels and the scaler libraries that are
    // present).
    localisation::initialise_system_helpers();
    tasks::initialiseTasks();
    audio::InitialiseAudio();
    // The suite settings compute the default project folder from the suite's
    // program folder, which only the launcher's catalogue knows.
    settings::TEmberSuiteSettings::SetSuiteFolderProvider(&launcher::GetSuiteFolder);
    launcher::initialiseLauncher();
    imaging::InitialiseImaging();
    int code = 0;
    {
        framework::TApplication app;
        app.SetHintColor(framework::RGB(244, 244, 244));
        app.SetHintHidePause(10000);
        app.Initialize();
        app.SetMainFormOnTaskBar(true);
        launcher::TForm_Main *form = nullptr;
        app.CreateForm(form);

        reportOriginalFile(form->Localiser1);
        if (!options.language.isEmpty() && !selectLanguage(form->Localiser1, options.language))
            std::fprintf(stderr, "zelstart: no language file %s, the texts stay as written\n",
                         qPrintable(options.language));
        if (options.updateCheck) {
            QTextStream out(stdout);
            code = update::runUpdateCheckCommand(form->ZelTrayUpdater1, QApplication::arguments(), out);
        } else if (!options.task.isEmpty()) {
            // The key is known to be one of the catalogue's.
            launcher::TStarterItem *item = findTask(options.task);
            if (item)
                item->Execute(nullptr);
            code = item ? 0 : launcher::kUsageError;
        } else if (!options.screenshot.isEmpty()) {
            form->fadeStepMs = 0;
            form->Show();
            form->Localiser1->activateNow();
            form->activateOnce();
            app.ProcessMessages();
            code = form->renderKeyed().save(options.screenshot, "PNG") ? 0 : 1;
        } else {
            code = app.Run();
        }
    }
    // Shutdown in reverse: the imaging library (scaler libraries
    // unloaded), the launcher (the catalogue, then the suite settings), the
    // task pool. The localisation helpers hold nothing to release.
    imaging::FinaliseImaging();
    launcher::finaliseLauncher();
    audio::FinaliseAudio();
    tasks::finaliseTasks();
    return code;
}
