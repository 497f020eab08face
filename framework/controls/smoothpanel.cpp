#include "framework/controls/smoothpanel.h"

#include "framework/controls/controlwidget_p.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zel::framework {

namespace {
QPainterPath panelPath(const QRectF &r, qreal radius, PanelCorners corners)
{
    const bool top = corners == PanelCorners::All || corners == PanelCorners::Top;
    const bool bottom = corners == PanelCorners::All || corners == PanelCorners::Bottom;
    const qreal d = 2 * radius;
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    path.moveTo(r.left(), r.top() + (top ? radius : 0));
    if (top) {
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    } else {
        path.lineTo(r.left(), r.top());
        path.lineTo(r.right(), r.top());
    }
    if (bottom) {
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
        path.lineTo(r.left() + radius, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
    }
    path.closeSubpath();
    return path;
}

} // namespace

void paintGradientFill(QPainter &painter, const QRect &rect, const TGradientFill &fill, bool antialiasedEdge)
{
    painter.save();
    const QRectF outer = QRectF(rect);
    const QPainterPath shape = panelPath(outer, fill.Rounding, fill.RoundCorners);
    painter.setRenderHint(QPainter::Antialiasing, antialiasedEdge);

    // Border first, as the outer shape; the fill is the same shape inset.
    if (fill.BorderColor != clNone && fill.BorderWidth > 0)
        painter.fillPath(shape, ColorToQColor(fill.BorderColor));
    const qreal inset = (fill.BorderColor != clNone) ? fill.BorderWidth : 0;
    const QRectF inner = outer.adjusted(inset, inset, -inset, -inset);
    const QPainterPath body = panelPath(inner, qMax<qreal>(0, fill.Rounding - inset), fill.RoundCorners);
    const qreal mid = inner.top() + inner.height() / 2;
    auto colourOr = [](TColor c, TColor fallback) { return ColorToQColor(c == clNone ? fallback : c); };
    if (fill.Color != clNone) {
        QLinearGradient g(0, inner.top(), 0, inner.bottom());
        g.setColorAt(0, colourOr(fill.Color, fill.Color));
        g.setColorAt(0.5, colourOr(fill.ColorTo, fill.Color));
        if (fill.ColorMirror != clNone) {
            g.setColorAt(0.5001, ColorToQColor(fill.ColorMirror));
            g.setColorAt(1, colourOr(fill.ColorMirrorTo, fill.ColorMirror));
        } else {
            g.setColorAt(1, colourOr(fill.ColorTo, fill.Color));
        }
        painter.fillPath(body, g);
        // A thin light line under the top edge gives the glassy look.
        painter.setClipPath(body);
        painter.setPen(QColor(255, 255, 255, 70));
        painter.drawLine(QPointF(inner.left(), inner.top() + 0.5), QPointF(inner.right(), inner.top() + 0.5));
        painter.setPen(QColor(255, 255, 255, 35));
        painter.drawLine(QPointF(inner.left(), mid), QPointF(inner.right(), mid));
    }
    painter.restore();
}

TSmoothPanel::TSmoothPanel(TComponent *AOwner)
    : TControl(AOwner,
               new ControlWidget([this](QPainter &p) { paintGradientFill(p, widget()->rect(), m_fill, false); }))
{
}

void TSmoothPanel::SetFill(const TGradientFill &fill)
{
    m_fill = fill;
    Invalidate();
}

} // namespace zel::framework
