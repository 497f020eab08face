#include "framework/controls/glowbutton.h"

#include "framework/controls/controlwidget_p.h"
#include "framework/controls/markup_p.h"

#include "framework/controls/smoothpanel.h"

#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>
#include <QRegion>
#include <QThread>

namespace zel::framework {

namespace {
constexpr int kFrameMs = 10;
constexpr int kPadding = 4;
constexpr int kGap = 4;

} // namespace

void animateFromCentre(QWidget *widget, int durationMs, bool show)
{
    if (!widget)
        return;
    const QRect full = widget->rect();
    auto maskAt = [&](qreal f) {
        const int w = qMax(1, qRound(full.width() * f));
        const int h = qMax(1, qRound(full.height() * f));
        return QRegion(QRect(full.center().x() - w / 2, full.center().y() - h / 2, w, h));
    };
    if (show) {
        widget->setMask(maskAt(0));
        widget->show();
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qreal t = qMin<qreal>(1.0, durationMs > 0 ? qreal(clock.elapsed()) / durationMs : 1.0);
        const qreal f = show ? t : 1.0 - t;
        widget->setMask(maskAt(f));
        // Paint the parent too, so that what a shrinking tile uncovers is drawn.
        if (widget->parentWidget())
            widget->parentWidget()->repaint(widget->geometry());
        widget->repaint();
        if (t >= 1.0)
            break;
        QThread::msleep(kFrameMs);
    }
    if (!show)
        widget->hide();
    widget->clearMask();
}

TGlowButton::TGlowButton(TComponent *AOwner)
    : TControl(AOwner, new ControlWidget([this](QPainter &p) { paint(p); }, Qt::TabFocus))
{
    auto *w = static_cast<ControlWidget *>(widget());
    w->setPressAction([this] { Click(); });
    // Read live: a tile's hint is set after its caption, and a screen
    // reader may read a tile that has never had the focus.
    w->setAccessibleText([this](QAccessible::Text t) {
        if (t == QAccessible::Name)
            return Caption();
        if (t == QAccessible::Description)
            return hintPlainText(Hint());
        return QString();
    });
}

void TGlowButton::SetImages(TPngImageList *list)
{
    m_images = list;
    Invalidate();
}

void TGlowButton::SetHotImages(TPngImageList *list)
{
    m_hotImages = list;
    Invalidate();
}

void TGlowButton::SetImageIndex(int value)
{
    m_imageIndex = value;
    Invalidate();
}

void TGlowButton::SetLayout(TButtonLayout value)
{
    m_layout = value;
    Invalidate();
}

void TGlowButton::SetTransparent(bool value)
{
    m_transparent = value;
    Invalidate();
}

void TGlowButton::AnimateShow(int durationMs)
{
    SetVisible(true);
    animateFromCentre(widget(), durationMs, true);
}

void TGlowButton::AnimateHide(int durationMs)
{
    animateFromCentre(widget(), durationMs, false);
    SetVisible(false);
}

void TGlowButton::MouseEnter()
{
    m_hot = true;
    Invalidate();
    TControl::MouseEnter();
}

void TGlowButton::MouseLeave()
{
    m_hot = false;
    Invalidate();
    TControl::MouseLeave();
}

bool TGlowButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        QPointer<TGlowButton> self(this);
        switch (event->type()) {
        case QEvent::FocusIn: {
            // Focus handed back when the window is activated again is not
            // a user's move: no balloon for it.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                break;
            m_focused = true;
            Invalidate();
            m_onEnter(this);
            break;
        }
        case QEvent::FocusOut:
            if (!m_focused)
                break;
            m_focused = false;
            Invalidate();
            m_onExit(this);
            break;
        default:
            break;
        }
        if (!self)
            return true;
    }
    return TControl::eventFilter(watched, event);
}

QStringList TGlowButton::captionLines() const
{
    QTextLayout layout(Caption(), Font()->toQFont());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int textWidth = qMax(1, Width() - 2 * kPadding);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        lines.append(Caption().mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void TGlowButton::paint(QPainter &p)
{
    const QRect r = widget()->rect();
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_transparent)
        p.fillRect(r, ColorToQColor(Color()));
    if (isHot() && ColorHot != clNone) {
        TGradientFill fill;
        fill.Color = ColorHot;
        fill.ColorTo = ColorHotTo;
        fill.ColorMirror = ColorMirrorHot;
        fill.ColorMirrorTo = ColorMirrorHotTo;
        fill.Rounding = 4;
        paintGradientFill(p, r, fill, true);
    }

    TPngImageList *list = isHot() && m_hotImages ? m_hotImages.data() : m_images.data();
    const TPicture picture = list ? list->Picture(m_imageIndex) : TPicture();
    const QSize picSize = picture.isNull() ? QSize() : (m_images ? m_images->size() : picture.size());

    const QFont font = Font()->toQFont();
    p.setFont(font);
    const QFontMetrics fm(font);
    const int textWidth = r.width() - 2 * kPadding;
    const QStringList lines = captionLines();
    const int textHeight = int(lines.size()) * fm.lineSpacing();

    int top = kPadding;
    if (m_layout == blGlyphTopAdjusted) {
        // Picture and caption as one block, centred in the button.
        const int block = picSize.height() + (picSize.isEmpty() ? 0 : kGap) + textHeight;
        top = qMax(kPadding, (r.height() - block) / 2);
    }
    if (!picSize.isEmpty()) {
        const QPoint at((r.width() - picSize.width()) / 2, top);
        p.drawPixmap(at, picture.pixmap(picSize, widget()->devicePixelRatioF()));
        top += picSize.height() + kGap;
    }
    p.setPen(Enabled() ? ColorToQColor(Font()->Color()) : QColor(128, 128, 128));
    for (const QString &line : lines) {
        p.drawText(QRect(kPadding, top, textWidth, fm.lineSpacing()), Qt::AlignHCenter | Qt::AlignTop, line);
        top += fm.lineSpacing();
    }
    // Whatever the focus type, a focused button shows it: the hot picture
    // alone looks as hovering does, and a button without a picture or hot
    // colours would not change at all.
    if (widget()->hasFocus())
        paintFocusMark(p, r, 6);
}

} // namespace zel::framework
