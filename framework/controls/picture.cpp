#include "framework/controls/picture.h"

#include "framework/controls/controlwidget_p.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPaintEvent>
#include <QSvgRenderer>

namespace zel::framework {

namespace {
constexpr int kCacheEntries = 48;
}

struct TPicture::Cache
{
    QHash<QPair<QSize, int>, QPixmap> pixmaps;
};

TPicture::TPicture(const QString &source) : m_source(source), m_cache(std::make_shared<Cache>())
{
    if (source.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(source);
        if (renderer.isValid()) {
            m_vector = true;
            m_size = renderer.defaultSize();
        }
        return;
    }
    if (m_raster.load(source))
        m_size = m_raster.size();
}

TPicture::TPicture(const QImage &image)
    // One pixel format with alpha for every raster picture: drawing needs no
    // conversion later.
    : m_size(image.size())
    , m_raster(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
    , m_cache(std::make_shared<Cache>())
{
}

QImage TPicture::toImage() const
{
    if (!m_vector)
        return m_raster;
    return isNull() ? QImage() : pixmap().toImage();
}

QPixmap TPicture::pixmap(const QSize &size, qreal dpr) const
{
    if (isNull() || size.isEmpty())
        return {};
    const QPair<QSize, int> key(size, qRound(dpr * 100));
    if (const auto found = m_cache->pixmaps.constFind(key); found != m_cache->pixmaps.constEnd())
        return found.value();
    const QSize device = (QSizeF(size) * dpr).toSize();
    QImage image;
    if (m_vector) {
        image = QImage(device, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(m_source);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(device)));
    } else {
        image = m_raster.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(dpr);
    if (m_cache->pixmaps.size() >= kCacheEntries)
        m_cache->pixmaps.clear();
    m_cache->pixmaps.insert(key, result);
    return result;
}

TImage::TImage(TComponent *AOwner) : TImage(AOwner, nullptr) {}

TImage::TImage(TComponent *AOwner, QWidget *widget)
    : TControl(AOwner, widget ? widget : new ControlWidget([this](QPainter &p) { paint(p); }))
{
    if (!widget)
        static_cast<ControlWidget *>(this->widget())->setPlainRole(QAccessible::Graphic);
}

void TImage::SetPicture(const TPicture &picture)
{
    m_picture = picture;
    adjustSize();
    Invalidate();
}

void TImage::SetStretch(bool value)
{
    m_stretch = value;
    Invalidate();
}

void TImage::SetAutoSize(bool value)
{
    m_autoSize = value;
    adjustSize();
}

void TImage::adjustSize()
{
    if (m_autoSize && !m_picture.isNull())
        SetBounds(Left(), Top(), m_picture.size().width(), m_picture.size().height());
}

void TImage::paint(QPainter &painter)
{
    if (m_picture.isNull() || !widget())
        return;
    const QSize size = m_stretch ? widget()->size() : m_picture.size();
    painter.drawPixmap(0, 0, m_picture.pixmap(size, widget()->devicePixelRatioF()));
}

TPictureButton::TPictureButton(TComponent *AOwner) : TImage(AOwner)
{
    SetCursor(crHandPoint);
    static_cast<ControlWidget *>(widget())->setPressAction([this] { Click(); });
    widget()->setFocusPolicy(Qt::TabFocus);
}

void TPictureButton::SetReflection(bool value)
{
    m_reflection = value;
    Invalidate();
}

void TPictureButton::paint(QPainter &painter)
{
    if (Picture().isNull() || !widget())
        return;
    const QSize size = Picture().size();
    QPixmap pm = Picture().pixmap(size, widget()->devicePixelRatioF());
    if (m_hot) {
        // A faint light over the picture tells that it reacts to the mouse.
        QPainter light(&pm);
        light.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        light.fillRect(QRect(QPoint(0, 0), size), QColor(255, 255, 255, 60));
    }
    painter.drawPixmap(0, 0, pm);
    if (m_reflection) {
        painter.save();
        painter.translate(0, 2 * size.height());
        painter.scale(1, -1);
        painter.setOpacity(0.25);
        painter.drawPixmap(0, 0, pm);
        painter.restore();
    }
    if (widget()->hasFocus())
        paintFocusMark(painter, QRectF(QPointF(0, 0), QSizeF(size)), 3);
}

void TPictureButton::MouseEnter()
{
    m_hot = true;
    Invalidate();
    TImage::MouseEnter();
}

void TPictureButton::MouseLeave()
{
    m_hot = false;
    Invalidate();
    TImage::MouseLeave();
}

} // namespace zel::framework
