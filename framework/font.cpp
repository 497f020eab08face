#include "framework/font.h"

#include <cmath>

namespace zel::framework {

namespace {

// The platform's MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    const double v = static_cast<double>(a) * b / c;
    return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

} // namespace

TFont::TFont(QObject *parent) : QObject(parent) {}

void TFont::change()
{
    if (!m_assigning)
        emit changed();
}

void TFont::SetCharset(int value)
{
    update(m_charset, value);
}

void TFont::SetColor(TColor value)
{
    update(m_color, value);
}

void TFont::SetHeight(int value)
{
    update(m_height, value);
}

void TFont::SetName(const QString &value)
{
    update(m_name, value);
}

void TFont::SetOrientation(int value)
{
    update(m_orientation, value);
}

void TFont::SetPitch(TFontPitch value)
{
    update(m_pitch, value);
}

int TFont::Size() const
{
    return -mulDiv(m_height, 72, kPixelsPerInch);
}

void TFont::SetSize(int points)
{
    SetHeight(-mulDiv(points, kPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles value)
{
    update(m_style, value);
}

void TFont::SetQuality(TFontQuality value)
{
    update(m_quality, value);
}

void TFont::Assign(const TFont *source)
{
    if (!source || source == this || equals(*source))
        return;
    m_assigning = true;
    SetCharset(source->m_charset);
    SetColor(source->m_color);
    SetHeight(source->m_height);
    SetName(source->m_name);
    SetOrientation(source->m_orientation);
    SetPitch(source->m_pitch);
    SetStyle(source->m_style);
    SetQuality(source->m_quality);
    m_assigning = false;
    emit changed();
}

bool TFont::equals(const TFont &o) const
{
    return m_charset == o.m_charset && m_color == o.m_color && m_height == o.m_height && m_name == o.m_name
           && m_orientation == o.m_orientation && m_pitch == o.m_pitch && m_style == o.m_style
           && m_quality == o.m_quality;
}

QFont TFont::toQFont() const
{
    QFont f(m_name);
    // A positive height includes the internal leading; Qt's pixel size is
    // close to the cell height, so both signs map to the same magnitude.
    f.setPixelSize(std::max(1, std::abs(m_height)));
    f.setBold(m_style.testFlag(fsBold));
    f.setItalic(m_style.testFlag(fsItalic));
    f.setUnderline(m_style.testFlag(fsUnderline));
    f.setStrikeOut(m_style.testFlag(fsStrikeOut));
    if (m_pitch == fpFixed)
        f.setFixedPitch(true);
    switch (m_quality) {
    case fqNonAntialiased:
        f.setStyleStrategy(QFont::NoAntialias);
        break;
    case fqAntialiased:
    case fqClearType:
    case fqClearTypeNatural:
        f.setStyleStrategy(QFont::PreferAntialias);
        break;
    default:
        break;
    }
    return f;
}

} // namespace zel::framework
