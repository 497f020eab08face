#include "framework/form.h"

#include "framework/application.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace zel::framework {

TForm::TForm(TComponent *AOwner, QWidget *widget) : TControl(AOwner, widget ? widget : new QWidget(nullptr, Qt::Window))
{
    this->widget()->setWindowFlag(Qt::Window, true);
    SetVisible(false);
    if (Application)
        Application->registerForm(this);
}

TForm::~TForm()
{
    Destroying();
    if (Application)
        Application->unregisterForm(this);
}

void TForm::AfterConstruction()
{
    if (m_created)
        return;
    m_created = true;
    EndLoading();
    DoCreate();
}

void TForm::SetBorderStyle(FormBorder border)
{
    m_border = border;
    QWidget *w = widget();
    if (!w)
        return;
    const bool wasVisible = w->isVisible();
    Qt::WindowFlags f = Qt::Window;
    switch (border) {
    case FormBorder::None:
        f |= Qt::FramelessWindowHint;
        break;
    case FormBorder::Dialog:
    case FormBorder::Single:
        f |= Qt::MSWindowsFixedSizeDialogHint;
        break;
    case FormBorder::ToolWindow:
        f |= Qt::Tool;
        break;
    default:
        break;
    }
    w->setWindowFlags(f);
    if (wasVisible)
        w->show();
}

bool TForm::Active() const
{
    return widget() && widget()->isActiveWindow();
}

void TForm::centre()
{
    QWidget *w = widget();
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Qt does not centre a window by itself.
    const QRect avail = screen->availableGeometry();
    w->move(avail.center() - QPoint(w->width() / 2, w->height() / 2));
}

void TForm::Show()
{
    if (!widget())
        return;
    if (m_position == FormPosition::ScreenCenter && !m_centred) {
        m_centred = true;
        centre();
    }
    SetVisible(true);
    widget()->raise();
    widget()->activateWindow();
}

void TForm::Close()
{
    if (widget())
        widget()->close();
}

void TForm::DoCreate()
{
    m_onCreate(this);
}

void TForm::DoActivate()
{
    // The handler may replace itself (a handler that runs once clears it):
    // call a copy.
    const TNotifyEvent handler = m_onActivate;
    handler(this);
    emit activated();
}

void TForm::DoDeactivate()
{
    const TNotifyEvent handler = m_onDeactivate;
    handler(this);
    emit deactivated();
}

void TForm::DoShow()
{
    const TNotifyEvent handler = m_onShow;
    handler(this);
}

void TForm::DoClose(TCloseAction &action)
{
    const TCloseEvent handler = m_onClose;
    handler(this, action);
}

bool TForm::handleClose()
{
    // Answers whether the close goes ahead.
    if (m_closing)
        return true;
    m_closing = true;
    TCloseAction action = caHide;
    QPointer<TForm> self(this);
    DoClose(action);
    if (!self)
        return false;
    m_closing = false;
    emit closed(action);
    if (action == caNone)
        return false;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return true;
    }
    if (action == caMinimize) {
        widget()->showMinimized();
        return false;
    }
    if (action == caFree)
        deleteLater();
    return true;
}

void TForm::CaptionChanged()
{
    if (widget())
        widget()->setWindowTitle(Caption());
}

void TForm::ColorChanged()
{
    QWidget *w = widget();
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, ColorToQColor(Color()));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    w->update();
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && !isDestroying()) {
        switch (event->type()) {
        case QEvent::Close:
            if (!handleClose()) {
                event->ignore();
                return true;
            }
            // Keep the visible flag in step with the window.
            break;
        case QEvent::Hide:
            if (!widget()->isMinimized())
                TControl::SetVisible(false);
            break;
        case QEvent::Show:
            DoShow();
            break;
        case QEvent::WindowActivate:
            DoActivate();
            break;
        case QEvent::WindowDeactivate:
            DoDeactivate();
            break;
        default:
            break;
        }
    }
    return TControl::eventFilter(watched, event);
}

} // namespace zel::framework
