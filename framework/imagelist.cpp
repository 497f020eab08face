#include "framework/imagelist.h"

#include <QFile>
#include <QPainter>

namespace zel::framework {

TPngImageList::TPngImageList(TComponent *AOwner) : TComponent(AOwner) {}

void TPngImageList::SetWidth(int value)
{
    if (value > 0 && value != m_width) {
        m_width = value;
        emit changed();
    }
}

void TPngImageList::SetHeight(int value)
{
    if (value > 0 && value != m_height) {
        m_height = value;
        emit changed();
    }
}

int TPngImageList::Add(const QString &name, const TPicture &picture)
{
    m_items.append(Item{name, picture});
    emit changed();
    return Count() - 1;
}

int TPngImageList::Add(const QString &name, const QImage &image)
{
    return Add(name, TPicture(image));
}

int TPngImageList::AddPng(const QString &name, const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return AddPngData(name, f.readAll());
}

int TPngImageList::AddPngData(const QString &name, const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes, "PNG"))
        return -1;
    return Add(name, image);
}

void TPngImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    m_items.removeAt(index);
    emit changed();
}

void TPngImageList::Clear()
{
    if (m_items.isEmpty())
        return;
    m_items.clear();
    emit changed();
}

QString TPngImageList::Name(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].name : QString();
}

int TPngImageList::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].name == name)
            return i;
    }
    return -1;
}

int TPngImageList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TPicture TPngImageList::Picture(int index) const
{
    return index >= 0 && index < Count() ? m_items[index].picture : TPicture();
}

QImage TPngImageList::Image(int index) const
{
    return Picture(index).toImage();
}

QPixmap TPngImageList::Pixmap(int index, qreal dpr) const
{
    return Picture(index).pixmap(size(), dpr);
}

void TPngImageList::Draw(QPainter &painter, int x, int y, int index, bool enabled) const
{
    const QPixmap pm = Pixmap(index);
    if (pm.isNull())
        return;
    if (enabled) {
        painter.drawPixmap(QPoint(x, y), pm);
        return;
    }
    // Grey, keeping the alpha channel.
    QImage grey = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < grey.height(); ++row) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(row));
        for (int col = 0; col < grey.width(); ++col) {
            const int g = qGray(line[col]);
            line[col] = qRgba(g, g, g, qAlpha(line[col]) / 2);
        }
    }
    painter.drawImage(QPoint(x, y), grey);
}

} // namespace zel::framework
