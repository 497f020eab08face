#pragma once

// Text to number conversions with the platform's own rules. They are written
// out here instead of going through QVariant or QString::toInt, whose
// leniency (hex prefixes, truncation, "inf") differs from what stored files
// and published properties expect.

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

namespace zel::framework {

/// The formatting settings in force (the user's decimal separator).
/// Starts from the system locale; tests may change it.
struct TFormatSettings
{
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    /// The currency symbol and where it goes: CurrencyFormat 0 "$1",
    /// 1 "1$", 2 "$ 1", 3 "1 $"; NegCurrFormat 0 to 15 as the platform's
    /// negative currency patterns ("($1)", "-$1", "$-1", ...).
    QString CurrencyString = QStringLiteral("$");
    int CurrencyFormat = 0;
    int NegCurrFormat = 1;
    int CurrencyDecimals = 2;
};

/// The global settings, made from the system locale on first use.
TFormatSettings &FormatSettings();

/// A decimal 32-bit integer: optional sign and digits, nothing else.
std::optional<std::int32_t> TryStrToInt(const QString &text);
/// A decimal 64-bit integer: optional sign and digits, nothing else.
std::optional<std::int64_t> TryStrToInt64(const QString &text);
/// A 32-bit integer in decimal, or in hexadecimal after "$" or "0x" (the INI
/// file's rule). Hexadecimal may use all 32 bits ("$FFFFFFFF" is -1).
std::optional<std::int32_t> TryStrToIntHex(const QString &text);

/// A floating-point number written with the given decimal separator:
/// optional sign, digits with one separator, optional exponent, surrounding
/// blanks allowed. Out-of-range values, "inf" and "nan" fail.
std::optional<double> TryStrToFloat(const QString &text, QChar decimalSeparator);
std::optional<double> TryStrToFloat(const QString &text);

/// The platform's general float format: up to 15 significant digits, fixed
/// notation from 0.00001 up to 15 integer digits, else "1.5E20" / "1E-6".
QString FloatToStr(double value, QChar decimalSeparator);
QString FloatToStr(double value);

} // namespace zel::framework
