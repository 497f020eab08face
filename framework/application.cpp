#include "framework/application.h"

#include "framework/form.h"
#include "framework/handover.h"
#include "framework/handover_p.h"
#include "framework/hintwindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHelpEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zel::framework {

TApplication *Application = nullptr;

TApplication::TApplication() : TComponent(nullptr), m_hintTimer(new QTimer(this))
{
    Q_ASSERT_X(QCoreApplication::instance(), "TApplication", "a QApplication must exist first");
    Application = this;
    detail::reopenSynchronize();
    m_title = QFileInfo(ExeName()).completeBaseName();
    m_hintTimer->setSingleShot(true);
    connect(m_hintTimer, &QTimer::timeout, this, &TApplication::CancelHint);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Closing the main form ends the program, not closing the last window:
        // a form hidden by its close handler must not end it.
        gui->setQuitOnLastWindowClosed(false);
        // Active while one of the program's windows has the focus. The
        // application state alone is not enough: it stays active when the
        // last focused window goes away without a deactivation (so a later
        // TApplication would never see its activation).
        const auto follow = [this, gui] {
            setActive(gui->applicationState() == Qt::ApplicationActive && gui->focusWindow());
        };
        connect(gui, &QGuiApplication::applicationStateChanged, this, follow);
        connect(gui, &QGuiApplication::focusWindowChanged, this, follow);
        gui->installEventFilter(this);
    }
}

TApplication::~TApplication()
{
    Destroying();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // Forms go first, last created first, while Application still answers.
    DestroyComponents();
    delete m_hintWindow;
    m_hintWindow = nullptr;
    // Workers still handing over get "not run" instead of waiting for a
    // main thread that will not take their work.
    ShutdownSynchronize();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {}

int TApplication::Run()
{
    if (m_terminated)
        return 0;
    if (m_mainForm)
        m_mainForm->Show();
    return QCoreApplication::exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    // Deferred deletions stay with the loop level that posted them: a
    // handler that processes messages may have a caller that is being freed.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TForm *TApplication::ActiveForm() const
{
    for (TForm *f : m_forms) {
        if (f->Active())
            return f;
    }
    return nullptr;
}

QString TApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

QStringList TApplication::arguments() const
{
    return QCoreApplication::arguments();
}

int TApplication::ParamCount() const
{
    return std::max(0, static_cast<int>(arguments().size()) - 1);
}

QString TApplication::ParamStr(int index) const
{
    if (index == 0)
        return ExeName();
    return arguments().value(index);
}

void TApplication::SetTitle(const QString &value)
{
    m_title = value;
    QCoreApplication::setApplicationName(value);
}

void TApplication::registerForm(TForm *form)
{
    if (!m_forms.contains(form))
        m_forms.append(form);
}

void TApplication::unregisterForm(TForm *form)
{
    m_forms.removeOne(form);
    if (m_mainForm == form)
        m_mainForm = nullptr;
}

void TApplication::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Copies: a hooked handler may replace the hook while it runs.
    if (active) {
        const TNotifyEvent handler = m_onActivate;
        handler(this);
        emit activated();
    } else {
        CancelHint();
        const TNotifyEvent handler = m_onDeactivate;
        handler(this);
        emit deactivated();
    }
}

void TApplication::SetHintWindowClass(HintWindowFactory factory)
{
    m_hintFactory = std::move(factory);
    if (m_hintWindow) {
        m_hintWindow->ReleaseHint();
        delete m_hintWindow;
        m_hintWindow = nullptr;
    }
}

THintWindow *TApplication::hintWindow()
{
    if (!m_hintWindow) {
        m_hintWindow = m_hintFactory ? m_hintFactory() : nullptr;
        if (!m_hintWindow)
            m_hintWindow = new TPlainHintWindow;
    }
    return m_hintWindow;
}

void TApplication::ActivateHint(const QPoint &pos, const QString &text)
{
    hintWindow()->ActivateHint(pos, text);
    if (m_hintHidePause > 0)
        m_hintTimer->start(m_hintHidePause);
    else
        m_hintTimer->stop();
}

void TApplication::CancelHint()
{
    m_hintTimer->stop();
    if (m_hintWindow && m_hintWindow->isShowing())
        m_hintWindow->ReleaseHint();
}

bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto *w = qobject_cast<QWidget *>(watched);
        // The hint of the innermost control under the mouse; a widget inside a
        // control (a label in a panel) uses its control's hint.
        TControl *control = nullptr;
        for (QWidget *p = w; p && !control; p = p->parentWidget())
            control = TControl::controlOf(p);
        if (!control)
            break;
        const auto *he = static_cast<QHelpEvent *>(event);
        if (m_showHint && control->ShowHint() && !control->Hint().isEmpty()) {
            ActivateHint(he->globalPos(), control->Hint());
            return true;
        }
        // No hint of ours: a plain widget's own tool tip may still show.
        CancelHint();
        break;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (m_hintWindow && qobject_cast<QWidget *>(watched) && TControl::controlOf(static_cast<QWidget *>(watched)))
            CancelHint();
        break;
    default:
        break;
    }
    return TComponent::eventFilter(watched, event);
}

} // namespace zel::framework
