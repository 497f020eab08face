#include "framework/format.h"

#include "framework/convert.h"
#include "framework/decimal_p.h"

#include <cmath>
#include <limits>
#include <optional>

namespace zel::framework {

namespace {

[[noreturn]] void badFormat(const QString &fmt)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

[[noreturn]] void noArgument(const QString &fmt)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(fmt));
}

std::optional<std::int64_t> integerOf(const TVarRec &arg)
{
    switch (arg.kind()) {
    case TVarRec::Kind::Integer:
    case TVarRec::Kind::Int64:
        return arg.integer();
    case TVarRec::Kind::Variant: {
        const QVariant &v = arg.variant();
        switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return v.toLongLong();
        case QMetaType::QString:
            // A variant holding text converts when the text is a number.
            return TryStrToInt64(v.toString().trimmed());
        default:
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

// Whether a %u / %x argument is 32 bits wide (its sign bit is then bit 31).
bool is32Bit(const TVarRec &arg)
{
    if (arg.kind() == TVarRec::Kind::Integer)
        return true;
    if (arg.kind() == TVarRec::Kind::Variant)
        return arg.variant().metaType().sizeOf() <= 4 && arg.variant().metaType().id() != QMetaType::QString;
    return false;
}

std::optional<double> floatOf(const TVarRec &arg)
{
    switch (arg.kind()) {
    case TVarRec::Kind::Float:
        return arg.floating();
    case TVarRec::Kind::Variant: {
        const QVariant &v = arg.variant();
        switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return v.toDouble();
        case QMetaType::QString:
            return TryStrToFloat(v.toString());
        default:
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> stringOf(const TVarRec &arg)
{
    switch (arg.kind()) {
    case TVarRec::Kind::String:
    case TVarRec::Kind::Char:
        return arg.string();
    case TVarRec::Kind::Variant: {
        const QVariant &v = arg.variant();
        if (!v.isValid())
            return QString();
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (v.metaType().id() == QMetaType::Double)
            return FloatToStr(v.toDouble());
        if (v.canConvert<QString>())
            return v.toString();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString money(const detail::Decimal &d, int decimals, const TFormatSettings &fs)
{
    const QString amount = detail::formatFixedDigits(d, decimals, fs.DecimalSeparator, fs.ThousandSeparator);
    const QString &c = fs.CurrencyString;
    if (!d.negative || d.isZero()) {
        switch (fs.CurrencyFormat) {
        case 1:
            return amount + c;
        case 2:
            return c + u' ' + amount;
        case 3:
            return amount + u' ' + c;
        default:
            return c + amount;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0:
        return u'(' + c + amount + u')';
    case 2:
        return c + u'-' + amount;
    case 3:
        return c + amount + u'-';
    case 4:
        return u'(' + amount + c + u')';
    case 5:
        return u'-' + amount + c;
    case 6:
        return amount + u'-' + c;
    case 7:
        return amount + c + u'-';
    case 8:
        return u'-' + amount + u' ' + c;
    case 9:
        return u'-' + c + u' ' + amount;
    case 10:
        return amount + u' ' + c + u'-';
    case 11:
        return c + u' ' + amount + u'-';
    case 12:
        return c + u' ' + u'-' + amount;
    case 13:
        return amount + u'-' + u' ' + c;
    case 14:
        return u'(' + c + u' ' + amount + u')';
    case 15:
        return u'(' + amount + u' ' + c + u')';
    default:
        return u'-' + c + amount;
    }
}

QString withMinDigits(QString digits, int precision)
{
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), u'0'));
    return digits;
}

// One pass over the format string; the argument position moves as
// specifiers consume arguments.
class Formatter
{
public:
    Formatter(const QString &fmt, const TVarRecs &args) : m_fmt(fmt), m_args(args) {}

    QString run()
    {
        QString out;
        const qsizetype n = m_fmt.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_fmt[i];
            if (c != u'%') {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i < n && m_fmt[i] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            out += specifier(i);
        }
        return out;
    }

private:
    const TVarRec &next()
    {
        if (m_pos >= m_args.size())
            noArgument(m_fmt);
        return m_args[m_pos++];
    }

    // A number, or "*" for the next argument; -1 when neither is there.
    int number(qsizetype &i)
    {
        const qsizetype n = m_fmt.size();
        if (i < n && m_fmt[i] == u'*') {
            ++i;
            const auto v = integerOf(next());
            if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
                badFormat(m_fmt);
            return static_cast<int>(*v);
        }
        if (i >= n || !m_fmt[i].isDigit() || m_fmt[i].unicode() > u'9')
            return -1;
        std::int64_t v = 0;
        while (i < n && m_fmt[i].unicode() >= u'0' && m_fmt[i].unicode() <= u'9') {
            v = v * 10 + (m_fmt[i].unicode() - u'0');
            if (v > 1000000)
                badFormat(m_fmt);
            ++i;
        }
        return static_cast<int>(v);
    }

    QString specifier(qsizetype &i)
    {
        const qsizetype n = m_fmt.size();
        // Index, or a width that turns out not to be followed by ":".
        int first = number(i);
        if (first >= 0 && i < n && m_fmt[i] == u':') {
            m_pos = first;
            ++i;
            first = -1;
        }
        bool left = false;
        if (first < 0 && i < n && m_fmt[i] == u'-') {
            left = true;
            ++i;
        }
        int width = first >= 0 ? first : number(i);
        int precision = -1;
        if (i < n && m_fmt[i] == u'.') {
            ++i;
            precision = number(i);
            if (precision < 0)
                precision = 0;
        }
        if (i >= n)
            badFormat(m_fmt);
        const QChar type = m_fmt[i++].toLower();
        QString text = convert(type, precision);
        if (width > text.size()) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    QString convert(QChar type, int precision)
    {
        const TFormatSettings &fs = FormatSettings();
        switch (type.unicode()) {
        case u'd': {
            const auto v = integerOf(next());
            if (!v)
                badFormat(m_fmt);
            QString digits = QString::number(*v < 0 ? -static_cast<std::uint64_t>(*v) : static_cast<std::uint64_t>(*v));
            return (*v < 0 ? QStringLiteral("-") : QString()) + withMinDigits(digits, precision);
        }
        case u'u':
        case u'x': {
            const TVarRec &arg = next();
            const auto v = integerOf(arg);
            if (!v)
                badFormat(m_fmt);
            const std::uint64_t u = is32Bit(arg) ? static_cast<std::uint32_t>(*v) : static_cast<std::uint64_t>(*v);
            const QString digits = type == u'u' ? QString::number(u) : QString::number(u, 16).toUpper();
            return withMinDigits(digits, precision);
        }
        case u'p': {
            const TVarRec &arg = next();
            if (arg.kind() != TVarRec::Kind::Pointer)
                badFormat(m_fmt);
            return withMinDigits(QString::number(reinterpret_cast<quintptr>(arg.pointer()), 16).toUpper(),
                                 static_cast<int>(sizeof(void *) * 2));
        }
        case u's': {
            const auto v = stringOf(next());
            if (!v)
                badFormat(m_fmt);
            return precision >= 0 && precision < v->size() ? v->left(precision) : *v;
        }
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm': {
            const auto v = floatOf(next());
            if (!v)
                badFormat(m_fmt);
            return floatText(type, *v, precision, fs);
        }
        default:
            badFormat(m_fmt);
        }
    }

    static QString floatText(QChar type, double v, int precision, const TFormatSettings &fs)
    {
        if (type == u'e')
            return detail::formatExponent(v, precision < 0 ? 15 : std::clamp(precision, 1, 18), 3, fs.DecimalSeparator);
        if (type == u'g')
            return detail::formatGeneral(v, precision < 0 ? 15 : std::clamp(precision, 1, 18), 0, fs.DecimalSeparator);
        if (const QString text = detail::nonFiniteText(v); !text.isEmpty())
            return text;
        const int decimals = std::min(precision < 0 ? (type == u'm' ? fs.CurrencyDecimals : 2) : precision, 18);
        detail::Decimal d = detail::Decimal::fromDouble(v);
        d.roundToDecimals(decimals);
        if (type == u'm')
            return money(d, decimals, fs);
        const QChar thousands = type == u'n' ? fs.ThousandSeparator : QChar();
        return detail::signText(d) + detail::formatFixedDigits(d, decimals, fs.DecimalSeparator, thousands);
    }

    const QString &m_fmt;
    const TVarRecs &m_args;
    qsizetype m_pos = 0;
};

} // namespace

QString Format(const QString &fmt, const TVarRecs &args)
{
    return Formatter(fmt, args).run();
}

QString Format(const QString &fmt, std::initializer_list<TVarRec> args)
{
    return Format(fmt, TVarRecs(args));
}

} // namespace zel::framework
