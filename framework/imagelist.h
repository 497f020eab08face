#pragma once

#include "framework/component.h"
#include "framework/controls/picture.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

namespace zel::framework {

/// A list of named pictures, all shown at the list's Width x Height: PNG
/// pictures as the list was first meant for, and SVG pictures, which are
/// drawn sharp at whatever size a control shows them (the launcher's tile
/// pictures). Controls refer to a picture by position; callers find the
/// position by name.
///
///     list->Add("IMG_START_BURNISO", TPicture(":/images/IMG_START_BURNISO.svg"));
///     list->AddPng("IMG_START_CREATEDATA", pngFileOnDisk);
///     list->Draw(painter, x, y, list->IndexOf("IMG_START_BURNISO"));
class TPngImageList : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    explicit TPngImageList(TComponent *AOwner = nullptr);

    int Width() const { return m_width; }
    void SetWidth(int value);
    int Height() const { return m_height; }
    void SetHeight(int value);
    QSize size() const { return QSize(m_width, m_height); }

    int Count() const { return static_cast<int>(m_items.size()); }
    /// Adds a picture (SVG or raster) under name; answers its index.
    int Add(const QString &name, const TPicture &picture);
    /// Adds a raster picture under name; answers its index.
    int Add(const QString &name, const QImage &image);
    /// Adds the PNG read from fileName (a path or a ":/" resource); -1
    /// when it cannot be read.
    int AddPng(const QString &name, const QString &fileName);
    /// Adds the PNG read from bytes; -1 when they are no picture.
    int AddPngData(const QString &name, const QByteArray &bytes);
    void Delete(int index);
    void Clear();

    /// The picture's name ("" when out of range).
    QString Name(int index) const;
    /// Index of the first picture named exactly name, or -1.
    int IndexOf(const QString &name) const;
    /// Index of the first picture named name, letter case ignored, or -1.
    int IndexOfName(const QString &name) const;
    /// The picture itself (null when out of range).
    TPicture Picture(int index) const;
    /// The picture at its own size (null when out of range).
    QImage Image(int index) const;
    /// The picture at the list's size.
    QPixmap Pixmap(int index, qreal dpr = 1.0) const;
    /// Draws picture index with its top-left corner at x, y, at the list's
    /// size; a disabled picture is drawn greyed. Nothing for a bad index.
    void Draw(QPainter &painter, int x, int y, int index, bool enabled = true) const;

signals:
    void changed();

private:
    struct Item
    {
        QString name;
        TPicture picture;
    };
    QList<Item> m_items;
    int m_width = 16;
    int m_height = 16;
};

} // namespace zel::framework
