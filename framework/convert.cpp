#include "framework/convert.h"

#include "framework/decimal_p.h"

#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zel::framework {

TFormatSettings &FormatSettings()
{
    static TFormatSettings settings = [] {
        TFormatSettings s;
        const QLocale locale = QLocale::system();
        const QString dp = locale.decimalPoint();
        const QString gs = locale.groupSeparator();
        if (dp.size() == 1)
            s.DecimalSeparator = dp.at(0);
        if (gs.size() == 1)
            s.ThousandSeparator = gs.at(0);
        // Qt gives the symbol but not its place: read it off a formatted amount.
        const QString symbol = locale.currencySymbol();
        if (!symbol.isEmpty()) {
            s.CurrencyString = symbol;
            const QString pos = locale.toCurrencyString(1.0);
            const QString neg = locale.toCurrencyString(-1.0);
            const bool before = pos.startsWith(symbol);
            const bool spaced = before ? pos.mid(symbol.size(), 1).trimmed().isEmpty()
                                       : pos.left(pos.size() - symbol.size()).endsWith(u' ')
                                             || pos.left(pos.size() - symbol.size()).endsWith(QChar(0xA0));
            s.CurrencyFormat = (before ? 0 : 1) + (spaced ? 2 : 0);
            if (neg.startsWith(u'('))
                s.NegCurrFormat = before ? (spaced ? 14 : 0) : (spaced ? 15 : 4);
            else
                s.NegCurrFormat = before ? (spaced ? 9 : 1) : (spaced ? 8 : 5);
        }
        return s;
    }();
    return settings;
}

namespace {

// Parses [+-]digits into a magnitude with overflow detection.
std::optional<std::int64_t> parseDecimal(const QString &text, std::int64_t min, std::int64_t max)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i >= text.size())
        return std::nullopt;
    // Accumulate negatively so that the minimum value fits.
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int d = c - u'0';
        if (value < (std::numeric_limits<std::int64_t>::min() + d) / 10)
            return std::nullopt;
        value = value * 10 - d;
    }
    if (!negative) {
        if (value == std::numeric_limits<std::int64_t>::min())
            return std::nullopt;
        value = -value;
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> TryStrToInt(const QString &text)
{
    const auto v =
        parseDecimal(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

std::optional<std::int64_t> TryStrToInt64(const QString &text)
{
    return parseDecimal(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::optional<std::int32_t> TryStrToIntHex(const QString &text)
{
    QString digits;
    bool negative = false;
    QString t = text;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    if (t.startsWith(u'$'))
        digits = t.mid(1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = t.mid(2);
    else
        return TryStrToInt(text);
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (QChar ch : digits) {
        const char16_t c = ch.unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + d;
    }
    const auto result = static_cast<std::int32_t>(value);
    return negative ? static_cast<std::int32_t>(0u - value) : result;
}

std::optional<double> TryStrToFloat(const QString &text, QChar decimalSeparator)
{
    const QString t = text.trimmed();
    // Build a C-locale copy, checking the shape as we go.
    std::string c;
    c.reserve(t.size());
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        c += static_cast<char>(t[i++].unicode());
    int digits = 0;
    bool separator = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9') {
            c += static_cast<char>(ch.unicode());
            ++digits;
        } else if (ch == decimalSeparator && !separator) {
            c += '.';
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            c += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        for (; i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9'; ++i, ++expDigits)
            c += static_cast<char>(t[i].unicode());
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(c.c_str(), &end);
    if (end != c.c_str() + c.size() || !std::isfinite(v) || (errno == ERANGE && std::abs(v) > 1.0))
        return std::nullopt;
    return v;
}

std::optional<double> TryStrToFloat(const QString &text)
{
    return TryStrToFloat(text, FormatSettings().DecimalSeparator);
}

QString FloatToStr(double value, QChar decimalSeparator)
{
    return detail::formatGeneral(value, 15, 0, decimalSeparator);
}

QString FloatToStr(double value)
{
    return FloatToStr(value, FormatSettings().DecimalSeparator);
}

} // namespace zel::framework
