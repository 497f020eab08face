// The popup's HTML label as it draws the markup of the tray updater's
// panels: colours and bold text, indents, line breaks, pictures by index
// (also at the right edge), rules, and anchors that a mouse click reports.
// The label is drawn into an image and read back pixel by pixel.

#include "framework/controls/htmllabel.h"
#include "framework/form.h"
#include "framework/imagelist.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace zel;
using framework::THtmlLabel;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

QImage solid(const QColor &c)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

class PopupLabel : public ::testing::Test {
protected:
    PopupLabel()
    {
        images.SetWidth(8);
        images.SetHeight(8);
        images.Add(QStringLiteral("red"), solid(kRed));
        images.Add(QStringLiteral("blue"), solid(kBlue));
        label = new THtmlLabel(&form);
        label->SetParent(&form);
        label->SetAutoSizing(true);
        label->SetBorderSingle(true);
        label->SetBorderWidth(1);
        // A plain white ground, so that every drawn pixel stands out.
        label->SetColor(framework::clWhite);
        label->SetColorTo(framework::clWhite);
        label->SetImages(&images);
        label->SetOnAnchorClick({[this](QObject *, const QString &a) { clicked << a; }});
    }

    /// Sets the label's lines and answers what it draws.
    QImage show(const QStringList &lines)
    {
        label->HTMLText()->Clear();
        for (const QString &l : lines)
            label->HTMLText()->Add(l);
        label->LayoutNow();
        return label->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    /// How many pixels of `area` have the colour `c` (give or take a little
    /// for anti-aliased text).
    static int count(const QImage &image, const QRect &area, const QColor &c, int tolerance = 0)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                n += std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance
                     && std::abs(p.blue() - c.blue()) <= tolerance;
            }
        return n;
    }
    /// The leftmost column of `area` holding a pixel other than white.
    static int firstInk(const QImage &image, const QRect &area)
    {
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return x;
        return -1;
    }

    framework::TForm form;
    framework::TPngImageList images;
    THtmlLabel *label = nullptr;
    QStringList clicked;
};

} // namespace

TEST_F(PopupLabel, FontColoursAndBoldAreDrawn)
{
    const QImage image =
        show({R"(<A HREF="plain">Options</A><br><B><A HREF="bold">Options</A></B><br>)"
              R"(<FONT COLOR="ClRed">Retry Retry</FONT><br><FONT color="#0000FF">Retry Retry</FONT>)"});
    const QRect plain = label->anchorRect(QStringLiteral("plain"));
    const QRect bold = label->anchorRect(QStringLiteral("bold"));
    EXPECT_GT(bold.width(), plain.width());
    // Anchors are drawn in the link colour (blue by default), underlined.
    EXPECT_GT(count(image, plain, kBlue, 60), 10);
    const int rowHeight = plain.height();
    const QRect red(0, bold.bottom() + 1, image.width(), rowHeight);
    const QRect blue(0, red.bottom() + 1, image.width(), rowHeight);
    EXPECT_GT(count(image, red, kRed, 60), 10);
    EXPECT_EQ(count(image, red, kBlue, 60), 0);
    EXPECT_GT(count(image, blue, kBlue, 60), 10);
    EXPECT_EQ(count(image, blue, kRed, 60), 0);
    EXPECT_EQ(label->plainText(), QStringLiteral("Options\nOptions\nRetry Retry\nRetry Retry"));
}

TEST_F(PopupLabel, IndentsAndLineBreaksPlaceTheText)
{
    show({R"(<IND x="10"><A HREF="a">x</A><br>)", R"(<IND x="50"><A HREF="b">x</A>)",
          R"(<IND x="5"><A HREF="c">x</A>)"});
    const QRect a = label->anchorRect(QStringLiteral("a"));
    const QRect b = label->anchorRect(QStringLiteral("b"));
    const QRect c = label->anchorRect(QStringLiteral("c"));
    EXPECT_EQ(b.left() - a.left(), 40);
    EXPECT_GE(b.top(), a.bottom() + 1) << "the break starts a new line";
    // An indent on the same line moves the text there, also backwards.
    EXPECT_EQ(c.top(), b.top());
    EXPECT_EQ(c.left() - a.left(), -5);
    // The label is as wide and as high as its lines, within its border.
    EXPECT_GT(label->Width(), b.right());
    EXPECT_GT(label->Height(), b.bottom());
}

TEST_F(PopupLabel, PicturesByIndexInLineAndAtTheRightEdge)
{
    const QImage image = show({R"(<IND x="20"><A HREF="pic"><IMG src="idx:1" align="middle"></A>Download...)",
                               R"(<IMG src="idx:0" align="right"><br>)", R"(A much longer second line of text)"});
    const QRect pic = label->anchorRect(QStringLiteral("pic"));
    EXPECT_EQ(pic.size(), QSize(8, 8));
    EXPECT_EQ(count(image, pic, kBlue), 64) << "picture 1 fills its place";
    // The text follows the picture.
    EXPECT_GE(firstInk(image, QRect(pic.right() + 1, pic.top(), 20, pic.height())), pic.right() + 1);
    // Picture 0, aligned right, sits against the right edge of the label,
    // however long the other lines make it.
    const int right = image.width() - 1;
    QRect redArea;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kRed)
                redArea = redArea.united(QRect(x, y, 1, 1));
    EXPECT_EQ(redArea.size(), QSize(8, 8));
    EXPECT_LE(right - redArea.right(), 6);
    EXPECT_GE(right - redArea.right(), 1) << "inside the border";
    EXPECT_EQ(redArea.top(), pic.top()) << "both pictures on the first line";
}

TEST_F(PopupLabel, ARuleRunsAcrossTheLabel)
{
    const QImage image = show({R"(<B>Choose your update period:</B><HR><br>)", R"(<IND x="10">On every use<br>)"});
    // A grey row inside the border (the border's own rows aside), from one
    // side to the other but for the padding.
    int ruleRow = -1;
    for (int y = 2; y < image.height() - 2 && ruleRow < 0; ++y)
        if (count(image, QRect(0, y, image.width(), 1), QColor(128, 128, 128)) >= image.width() - 8)
            ruleRow = y;
    ASSERT_GE(ruleRow, 0);
    // Below the title, above the next line.
    EXPECT_GT(ruleRow, 8);
    EXPECT_LT(ruleRow, image.height() - 8);
}

TEST_F(PopupLabel, AClickOnAnAnchorReportsItsName)
{
    form.widget()->show();
    show({R"(<A HREF="SHOWOPTIONS">Options</A><IND x="120"><A HREF="RETRY">Retry</A><br>)",
          R"(<A HREF="CLOSEMAIN"><IMG src="idx:0" align="right"></A>Text &amp; more)"});
    EXPECT_EQ(label->anchors(), (QStringList{"SHOWOPTIONS", "RETRY", "CLOSEMAIN"}));
    for (const QString &a : label->anchors())
        QTest::mouseClick(label->widget(), Qt::LeftButton, {}, label->anchorRect(a).center());
    // Text outside every anchor reports nothing, nor does a right click.
    const QRect options = label->anchorRect(QStringLiteral("SHOWOPTIONS"));
    QTest::mouseClick(label->widget(), Qt::LeftButton, {}, QPoint(options.right() + 20, options.center().y()));
    QTest::mouseClick(label->widget(), Qt::RightButton, {}, options.center());
    EXPECT_EQ(clicked, (QStringList{"SHOWOPTIONS", "RETRY", "CLOSEMAIN"}));
    EXPECT_TRUE(label->plainText().endsWith(QStringLiteral("Text & more")));
}
