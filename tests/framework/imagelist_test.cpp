// The image list: raster and SVG pictures under names, looked up exactly and
// without letter case, shown and drawn at the list's size.

#include "framework/controls/picture.h"
#include "framework/imagelist.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zel::framework;

namespace {

const QString kPicture = QStringLiteral(":/images/dock_data.svg");
const QString kHotPicture = QStringLiteral(":/images/dock_music.svg");

QByteArray pngOf(QColor c, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

TEST(ImageList, NamedPicturesAtTheListSize)
{
    TPngImageList list;
    list.SetWidth(70);
    list.SetHeight(70);
    EXPECT_EQ(list.AddPngData("IMG_START_CREATEDATA", pngOf(Qt::red, 70, 70)), 0);
    EXPECT_EQ(list.AddPngData("IMG_DOWNLOAD_PLAYAUDIO", pngOf(Qt::blue, 35, 35)), 1);
    EXPECT_EQ(list.AddPngData("broken", QByteArray("not a png")), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfName("img_download_playaudio"), 1);
    EXPECT_EQ(list.IndexOfName("IMG_START_TUNER"), -1);
    EXPECT_EQ(list.Name(0), "IMG_START_CREATEDATA");
    EXPECT_EQ(list.Pixmap(1).size(), QSize(70, 70));
    EXPECT_TRUE(list.Pixmap(5).isNull());
    QImage canvas(100, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        list.Draw(p, 10, 20, 1);
        list.Draw(p, 0, 0, 9); // a bad index draws nothing
    }
    EXPECT_EQ(canvas.pixelColor(10, 20), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(79, 89), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(80, 90), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}

TEST(ImageList, HoldsSvgAndRasterPicturesFoundByName)
{
    TPngImageList list;
    list.SetWidth(70);
    list.SetHeight(70);
    QImage raster(35, 35, QImage::Format_ARGB32);
    raster.fill(Qt::blue);
    const struct {
        QString name;
        TPicture picture;
    } pictures[] = {{QStringLiteral("IMG_START_TUNER"), TPicture(kPicture)},
                    {QStringLiteral("IMG_DOWNLOAD_PLAYAUDIO"), TPicture(raster)},
                    {QStringLiteral("IMG_START_TUNER"), TPicture(kHotPicture)}};
    for (const auto &p : pictures)
        list.Add(p.name, p.picture);
    ASSERT_EQ(list.Count(), 3);
    // Exact names find the first of equal ones; the case-blind lookup also
    // finds a name written in other letters.
    EXPECT_EQ(list.IndexOf(QStringLiteral("IMG_START_TUNER")), 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("img_start_tuner")), -1);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("img_start_tuner")), 0);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Pixmap(i).size(), QSize(70, 70)) << i;
        EXPECT_EQ(list.Pixmap(i, 2.0).deviceIndependentSize(), QSizeF(70, 70)) << i;
        EXPECT_EQ(list.Image(i).size(), pictures[i].picture.size()) << i;
    }
    // At a device pixel ratio of 2 the picture has twice the pixels.
    const QImage svg = list.Pixmap(0, 2.0).toImage();
    EXPECT_EQ(svg.size(), QSize(140, 140));
    EXPECT_EQ(list.Pixmap(1).toImage().pixelColor(69, 69), QColor(Qt::blue));
    EXPECT_TRUE(list.Pixmap(3).isNull());
    EXPECT_TRUE(list.Picture(-1).isNull());
}

} // namespace
