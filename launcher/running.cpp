// What a tile click does once the catalogue is built: find a running copy of
// the task's program and bring it forward, or start the program and wait,
// with the main window disabled, until its window exists; then reload the
// suite settings and close the launcher when they ask for it.

#include "launcher/running.h"

#include "framework/application.h"
#include "framework/form.h"
#include "launcher/catalogue.h"
#include "launcher/starteritem.h"
#include "platform/debugout.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "settings/embersuitesettings.h"
#include "update/products.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>

namespace zel::launcher {

namespace {
/// Swallows what a user does with the mouse, the keyboard, a pen or a
/// touch screen; paints, window-manager messages and the rest pass.
class InputDropper : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

/// Handles every event that reached the program so far, except user input,
/// which is dropped: what the user clicked or typed while the window was
/// disabled must not be carried out once it is enabled again.
void dropPendingInput()
{
    platform::syncWindowSystem();
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
}
} // namespace

settings::TEmberSuiteSettings *SuiteSettings = nullptr;

void initialiseLauncher()
{
    if (!SuiteSettings)
        SuiteSettings = new settings::TEmberSuiteSettings;
    BuildStarterCatalogue();
}

void finaliseLauncher()
{
    FreeStarterCatalogue();
    delete SuiteSettings;
    SuiteSettings = nullptr;
}

void reloadSettingsAndMaybeClose()
{
    if (!SuiteSettings)
        return;
    try {
        SuiteSettings->LoadFromRegistry();
    } catch (const std::exception &e) {
        // A damaged value or an unusable store keeps what the object held;
        // the click itself has already been handled. Only the debugger
        // output hears why.
        platform::outputDebugString(
            QStringLiteral("The suite settings were not loaded: %1").arg(QString::fromUtf8(e.what())));
    }
    if (SuiteSettings->Gen_CloseStarter() && framework::Application && framework::Application->MainForm())
        framework::Application->MainForm()->Close();
}

void TStarterItem::Execute(QObject *Sender)
{
    playSoundResource(QStringLiteral("WAV_CLICK"));
    if (!FInstalled) {
        platform::shellExecute(QStringLiteral("open"), FullFURL(), QString(), QString(), platform::kShowNormal);
    } else if (!ActivateIfRunning()) {
        pid_t pid = 0;
        // A host program gets its arguments as the table gives them; the
        // suite's programs get the switch string by the Windows rules.
        const int result = FHostProgram.isEmpty()
                               ? platform::shellExecute(QStringLiteral("open"), FGetEXEProc ? FGetEXEProc() : QString(),
                                                        FCmdLine, QString(), platform::kShowNormal, &pid)
                               : platform::startProgram(FHostProgram, &pid);
        if (result > 32)
            WaitForProgramWindow(pid);
    }
    reloadSettingsAndMaybeClose();
}

platform::WindowHandle TStarterItem::ProgramWindow() const
{
    if (!FHostProgram.isEmpty())
        return platform::findWindowOfProgram(FHostProgram.first());
    if (FProductInfo)
        return platform::findWindowByTitle(FProductInfo->ProductName);
    return platform::kNoWindow;
}

bool TStarterItem::ActivateIfRunning()
{
    const platform::WindowHandle window = ProgramWindow();
    return window != platform::kNoWindow && platform::bringToForeground(window);
}

void TStarterItem::WaitForProgramWindow(pid_t pid)
{
    // A suite program without a catalogue row has no known window title.
    if (FHostProgram.isEmpty() && !FProductInfo)
        return;
    framework::TForm *form = framework::Application ? framework::Application->MainForm() : nullptr;
    if (form) {
        form->SetCursor(framework::crHourGlass);
        form->SetEnabled(false);
    }
    // A disabled window shows the default cursor whatever its own, so the
    // hourglass is also set for the whole program; and with no events
    // handled while waiting, it reaches the screen only when flushed.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    platform::flushWindowSystem();
    QElapsedTimer clock;
    clock.start();
    // A host program that ends at once (a wrong switch in programs.ini, or
    // one that hands the task to a copy already running) shows no window of
    // its own: once it is gone there is nothing to wait for.
    const auto ended = [this, pid] { return !FHostProgram.isEmpty() && platform::programHasEnded(pid); };
    // No events are handled while waiting: the launcher must not start a
    // second task before the first program is up.
    while (ProgramWindow() == platform::kNoWindow && !ended() && clock.elapsed() < kProgramWindowWaitMs)
        QThread::msleep(kProgramWindowPollMs);
    dropPendingInput();
    QGuiApplication::restoreOverrideCursor();
    if (form) {
        form->SetEnabled(true);
        form->SetCursor(framework::crDefault);
    }
}

} // namespace zel::launcher
