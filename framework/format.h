#pragma once

// The platform's Format: printf-like, with its own rules.
//
//   "%" [index ":"] ["-"] [width] ["." precision] type
//
// index, width and precision are numbers or "*" (taken from the next
// argument, which must be an integer); an index moves the argument position
// for this and the following specifiers. Types (letter case ignored):
//   d  integer, precision = minimum digits     u  unsigned integer
//   x  hexadecimal, upper-case digits          p  pointer, all hex digits
//   e  scientific "1.50000000000000E+003" (precision = digits, default 15)
//   f  fixed (precision = decimals, default 2) g  general: "1.2E2" (default 15)
//   n  fixed with thousand separators          m  money, by the currency
//   s  text (precision = maximum length)       %% a percent sign
// A specifier whose argument is missing or of the wrong kind (an integer
// for "%s", text for "%d", an integer for "%f") raises EConvertError.
//
//     Format("%s has %d items (%.1f%%)", {name, count, ratio});

#include <QChar>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>

namespace zel::framework {

/// A conversion that cannot be done; for Format, a specifier that does not
/// match its argument.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// One argument of Format: an integer, a 64-bit integer, a float, a text,
/// a character, a pointer or a variant.
class TVarRec
{
public:
    enum class Kind { Integer, Int64, Float, String, Char, Pointer, Variant };

    TVarRec(int v) : m_kind(Kind::Integer), m_int(v) {}
    TVarRec(unsigned v) : m_kind(Kind::Int64), m_int(v) {}
    TVarRec(long v) : m_kind(Kind::Int64), m_int(v) {}
    TVarRec(long long v) : m_kind(Kind::Int64), m_int(v) {}
    TVarRec(unsigned long v) : m_kind(Kind::Int64), m_int(static_cast<std::int64_t>(v)) {}
    TVarRec(unsigned long long v) : m_kind(Kind::Int64), m_int(static_cast<std::int64_t>(v)) {}
    TVarRec(double v) : m_kind(Kind::Float), m_float(v) {}
    TVarRec(float v) : m_kind(Kind::Float), m_float(v) {}
    TVarRec(const QString &v) : m_kind(Kind::String), m_string(v) {}
    TVarRec(const char *v) : m_kind(Kind::String), m_string(QString::fromUtf8(v)) {}
    TVarRec(const char16_t *v) : m_kind(Kind::String), m_string(QString::fromUtf16(v)) {}
    TVarRec(QChar v) : m_kind(Kind::Char), m_string(v) {}
    TVarRec(char v) : m_kind(Kind::Char), m_string(QChar::fromLatin1(v)) {}
    TVarRec(const void *v) : m_kind(Kind::Pointer), m_pointer(v) {}
    TVarRec(const QVariant &v) : m_kind(Kind::Variant), m_variant(v) {}
    // A Boolean is no argument of any specifier; refuse it at compile time
    // rather than let it pass as an integer.
    TVarRec(bool) = delete;

    Kind kind() const { return m_kind; }
    std::int64_t integer() const { return m_int; }
    double floating() const { return m_float; }
    const QString &string() const { return m_string; }
    const void *pointer() const { return m_pointer; }
    const QVariant &variant() const { return m_variant; }

private:
    Kind m_kind;
    std::int64_t m_int = 0;
    double m_float = 0;
    QString m_string;
    const void *m_pointer = nullptr;
    QVariant m_variant;
};

using TVarRecs = QList<TVarRec>;

/// fmt with args formatted into it; raises EConvertError on a bad
/// specifier or argument.
QString Format(const QString &fmt, const TVarRecs &args);
QString Format(const QString &fmt, std::initializer_list<TVarRec> args);

} // namespace zel::framework
