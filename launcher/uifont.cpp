#include "launcher/uifont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <cmath>
#include <limits>
#include <mutex>

namespace zel::launcher {

namespace {

/// Where Debian's fonts-wine puts its Tahoma, a free font drawn to Tahoma's
/// metrics. Only the regular face is loaded: the bold one of that package has
/// bold widths but regular strokes, so that bold text would look like
/// letter-spaced regular text; without a bold face the renderer emboldens
/// the regular one.
const char kTahomaFile[] = "/usr/share/wine/fonts/tahoma.ttf";

/// Sans-serif families found on Linux desktops, from which a stand-in is
/// chosen by its widths when no Tahoma is there at all.
// clang-format off
const char *const kSansFamilies[] = {
    "DejaVu Sans Condensed", "Liberation Sans", "Arimo", "Arial", "Nimbus Sans", "FreeSans",
    "Noto Sans", "Open Sans", "Cantarell", "Ubuntu", "Verdana", "DejaVu Sans",
};
// clang-format on

/// The widths of this text in Tahoma at the window's two sizes, 11 pixels
/// regular (balloons) and 13 pixels bold (tiles, dock captions).
const char kSample[] = "The quick brown fox jumps over the lazy dog 0123456789";
constexpr qreal kTahomaWidth11 = 282.1;
constexpr qreal kTahomaBoldWidth13 = 378.6;

qreal sampleWidth(const QString &family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kSample));
}

/// How far a family's widths are from Tahoma's, relative.
qreal widthDistance(const QString &family)
{
    return std::abs(sampleWidth(family, 11, false) / kTahomaWidth11 - 1) +
           std::abs(sampleWidth(family, 13, true) / kTahomaBoldWidth13 - 1);
}

bool haveFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace

void provideUiFont()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QString tahoma = QString::fromLatin1(kUiFontFamily);
        if (haveFamily(tahoma))
            return;
        QFontDatabase::addApplicationFont(QString::fromLatin1(kTahomaFile));
        if (haveFamily(tahoma))
            return;
        QString best;
        qreal bestDistance = std::numeric_limits<qreal>::max();
        for (const char *name : kSansFamilies) {
            const QString family = QString::fromLatin1(name);
            if (!haveFamily(family))
                continue;
            const qreal d = widthDistance(family);
            if (d < bestDistance) {
                best = family;
                bestDistance = d;
            }
        }
        if (!best.isEmpty())
            QFont::insertSubstitution(tahoma, best);
    });
}

QString uiFontFamily()
{
    return QFontInfo(QFont(QString::fromLatin1(kUiFontFamily))).family();
}

} // namespace zel::launcher
