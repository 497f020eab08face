#pragma once

#include "framework/component.h"
#include "framework/font.h"
#include "framework/types.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zel::framework {

/// A visual control: a component that owns a QWidget. The component tree
/// (Owner, Name, published properties) is separate from the widget tree: the
/// visual `Parent` decides where the widget sits, the Owner only who frees
/// the control. So a button placed inside a panel is still named
/// "Form.Button" when the form owns it.
///
/// A control's widget is created by the subclass and handed to the
/// constructor (a plain QWidget when none is given). Mouse input on the
/// widget reaches the On... handlers and the matching signals.
class TControl : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(zel::framework::TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(zel::framework::TFont *Font READ Font WRITE SetFont)
    Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(zel::framework::TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
    Q_PROPERTY(zel::framework::TNotifyEvent OnDblClick READ OnDblClick WRITE SetOnDblClick)
    Q_PROPERTY(zel::framework::TMouseEvent OnMouseDown READ OnMouseDown WRITE SetOnMouseDown)
    Q_PROPERTY(zel::framework::TMouseEvent OnMouseUp READ OnMouseUp WRITE SetOnMouseUp)
    Q_PROPERTY(zel::framework::TMouseMoveEvent OnMouseMove READ OnMouseMove WRITE SetOnMouseMove)
    Q_PROPERTY(zel::framework::TNotifyEvent OnMouseEnter READ OnMouseEnter WRITE SetOnMouseEnter)
    Q_PROPERTY(zel::framework::TNotifyEvent OnMouseLeave READ OnMouseLeave WRITE SetOnMouseLeave)

public:
    /// Creates a control owned by AOwner around widget (the control takes
    /// ownership of it; a plain QWidget is made when widget is null).
    explicit TControl(TComponent *AOwner = nullptr, QWidget *widget = nullptr);
    ~TControl() override;

    /// The widget this control draws with; null once it has been destroyed.
    QWidget *widget() const { return m_widget; }
    /// The control that owns w, or null.
    static TControl *controlOf(const QWidget *w);

    int Left() const;
    void SetLeft(int value);
    int Top() const;
    void SetTop(int value);
    int Width() const;
    void SetWidth(int value);
    int Height() const;
    void SetHeight(int value);
    void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    QRect BoundsRect() const;

    /// Alignment in the parent: alTop, alBottom, alLeft, alRight and
    /// alClient stretch the control along the parent's edge when the parent
    /// is resized or the control's alignment is set. Controls at one edge
    /// stack from the edge inwards by their current places. While the parent
    /// is loading nothing moves; its Loaded aligns once everything is placed.
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value);

    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    /// Whether the control and all its parents are visible.
    bool Showing() const;
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value) { m_hint = value; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }

    /// The control's own font object (never null). Changing it turns
    /// ParentFont off, as assigning a font means "not the parent's".
    TFont *Font() const { return m_font; }
    void SetFont(TFont *value);
    /// When true the control takes its visual parent's font, and follows it.
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool value);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TCursor Cursor() const { return m_cursor; }
    void SetCursor(TCursor value);

    /// The visual parent (where the widget sits); independent of Owner.
    TControl *Parent() const { return m_parent; }
    void SetParent(TControl *parent);
    /// The controls whose visual parent this is, in the order they got it.
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    TControl *Controls(int index) const { return m_controls.value(index); }

    /// Client point to screen point, and back.
    QPoint ClientToScreen(const QPoint &p) const;
    QPoint ScreenToClient(const QPoint &p) const;

    /// Repaints the widget.
    void Invalidate();
    void Repaint();
    void BringToFront();
    void SendToBack();

    TNotifyEvent OnClick() const { return m_onClick; }
    void SetOnClick(const TNotifyEvent &e) { m_onClick = e; }
    TNotifyEvent OnDblClick() const { return m_onDblClick; }
    void SetOnDblClick(const TNotifyEvent &e) { m_onDblClick = e; }
    TMouseEvent OnMouseDown() const { return m_onMouseDown; }
    void SetOnMouseDown(const TMouseEvent &e) { m_onMouseDown = e; }
    TMouseEvent OnMouseUp() const { return m_onMouseUp; }
    void SetOnMouseUp(const TMouseEvent &e) { m_onMouseUp = e; }
    TMouseMoveEvent OnMouseMove() const { return m_onMouseMove; }
    void SetOnMouseMove(const TMouseMoveEvent &e) { m_onMouseMove = e; }
    TNotifyEvent OnMouseEnter() const { return m_onMouseEnter; }
    void SetOnMouseEnter(const TNotifyEvent &e) { m_onMouseEnter = e; }
    TNotifyEvent OnMouseLeave() const { return m_onMouseLeave; }
    void SetOnMouseLeave(const TNotifyEvent &e) { m_onMouseLeave = e; }

signals:
    void clicked();
    void doubleClicked();
    void mousePressed(zel::framework::TMouseButton button, zel::framework::TShiftState shift, int x, int y);
    void mouseReleased(zel::framework::TMouseButton button, zel::framework::TShiftState shift, int x, int y);
    void mouseMoved(zel::framework::TShiftState shift, int x, int y);
    void mouseEntered();
    void mouseLeft();

protected:
    /// Overridable event steps; each default runs the handler and the signal.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();

    /// Called after Caption, Font (own or parent's), Color or Enabled changed,
    /// so that a subclass can redraw. The default repaints the widget.
    virtual void CaptionChanged();
    virtual void FontChanged();
    virtual void ColorChanged();
    /// Whether this control is a window of its own (forms).
    virtual bool isTopLevel() const { return false; }
    /// Lays out the aligned child controls in the client area (not while
    /// loading).
    void AlignControls();
    /// Ends loading and aligns the child controls.
    void Loaded() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyVisible();
    void applyFont();
    void parentFontChanged();
    void alignChanged();
    void removeChild(TControl *child);

    QPointer<QWidget> m_widget;
    TControl *m_parent = nullptr;
    QList<TControl *> m_controls;
    TFont *m_font = nullptr;
    QString m_caption;
    QString m_hint;
    TAlign m_align = alNone;
    TColor m_color = clBtnFace;
    TCursor m_cursor = crDefault;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_showHint = false;
    bool m_parentFont = true;
    bool m_fontFromParent = false;
    bool m_pressed = false;
    bool m_aligning = false;
    TNotifyEvent m_onClick, m_onDblClick, m_onMouseEnter, m_onMouseLeave;
    TMouseEvent m_onMouseDown, m_onMouseUp;
    TMouseMoveEvent m_onMouseMove;
};

/// The platform's shift state for Qt's modifiers and buttons.
TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

} // namespace zel::framework
