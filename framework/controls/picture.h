#pragma once

#include "framework/control.h"

#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>

namespace zel::framework {

/// A picture loaded from a file or Qt resource: SVG pictures are drawn at the
/// size they are shown at (so they stay sharp when magnified or on scaled
/// screens), raster pictures are scaled smoothly.
class TPicture
{
public:
    TPicture() = default;
    /// Loads `source` (":/images/x.svg", "x.png"); isNull() when it fails.
    explicit TPicture(const QString &source);
    /// A raster picture held in memory.
    explicit TPicture(const QImage &image);

    bool isNull() const { return m_size.isEmpty(); }
    QString source() const { return m_source; }
    /// The picture's own size in pixels.
    QSize size() const { return m_size; }
    /// The picture drawn at `size` device-independent pixels for a device
    /// pixel ratio `dpr`; the result carries that ratio.
    QPixmap pixmap(const QSize &size, qreal dpr = 1.0) const;
    /// The picture drawn at its own size.
    QPixmap pixmap(qreal dpr = 1.0) const { return pixmap(m_size, dpr); }
    /// The picture at its own size as an image (null when isNull()).
    QImage toImage() const;

private:
    struct Cache;
    QString m_source;
    QSize m_size;
    bool m_vector = false;
    QImage m_raster;
    // Drawn pictures by size, shared by copies: drawing an SVG costs far
    // more than a paint can afford (the dock repaints at 60 frames a second).
    std::shared_ptr<Cache> m_cache;
};

/// A control that shows a picture, at its own size in the top-left corner
/// or stretched to the control.
class TImage : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TImage(TComponent *AOwner = nullptr);

    const TPicture &Picture() const { return m_picture; }
    void SetPicture(const TPicture &picture);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    /// When set, the control takes the picture's size.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);

    /// Draws the picture into the control's rectangle (also used by
    /// subclasses that draw more on top).
    virtual void paint(class QPainter &painter);

protected:
    explicit TImage(TComponent *AOwner, QWidget *widget);

private:
    void adjustSize();

    TPicture m_picture;
    bool m_stretch = false;
    bool m_autoSize = false;
};

/// A picture that acts as a button: hand cursor, a click handler, and an
/// optional mirrored reflection below the picture (off by default). Tab
/// reaches it; while it has the focus it shows the focus mark, and Enter or
/// Space clicks it.
class TPictureButton : public TImage
{
    Q_OBJECT
    Q_PROPERTY(bool Reflection READ Reflection WRITE SetReflection)

public:
    explicit TPictureButton(TComponent *AOwner = nullptr);

    bool Reflection() const { return m_reflection; }
    void SetReflection(bool value);

    void paint(QPainter &painter) override;

protected:
    void MouseEnter() override;
    void MouseLeave() override;

private:
    bool m_reflection = false;
    bool m_hot = false;
};

} // namespace zel::framework
