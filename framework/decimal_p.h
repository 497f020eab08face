#pragma once

// Decimal digits of a floating-point number, rounded the platform's way:
// first to 18 significant digits (the width of its extended type), then
// half away from zero at the place a format asks for.

#include <QChar>
#include <QString>

#include <string>

namespace zel::framework::detail {

struct Decimal
{
    bool negative = false;
    /// Significant digits without leading or trailing zeros; empty for zero.
    std::string digits;
    /// The value is 0.digits times ten to this power.
    int exponent = 0;

    static Decimal fromDouble(double value);
    bool isZero() const { return digits.empty(); }
    /// Keeps count significant digits (count <= 0 keeps none, but rounds
    /// up into a new leading digit when the first dropped one is >= 5).
    void roundToDigits(int count);
    /// Keeps decimals digits after the decimal point.
    void roundToDecimals(int decimals) { roundToDigits(exponent + decimals); }
    /// The integer part's digits ("0" when below one).
    std::string integerPart() const;
    /// count digits after the decimal point, zero-padded.
    std::string fraction(int count) const;
};

/// "NAN", "INF" or "-INF" for a value that is not finite; empty otherwise.
/// Every float format writes these texts in place of digits.
QString nonFiniteText(double value);
/// "-" for a rounded value that is negative and not zero; empty otherwise.
QString signText(const Decimal &rounded);

/// The general format: precision significant digits, trailing zeros
/// dropped; scientific ("1.5E20", exponent with at least expDigits digits,
/// sign only when negative) when the number of integer digits exceeds
/// precision or the value is below 0.00001.
QString formatGeneral(double value, int precision, int expDigits, QChar decimalSeparator);
/// The exponent format: "-d.dddE+ddd" with precision significant digits and
/// at least expDigits exponent digits, the exponent's sign always written.
QString formatExponent(double value, int precision, int expDigits, QChar decimalSeparator);
/// Fixed notation with decimals digits after the separator; with a
/// thousand separator the integer part is grouped by three. No sign is
/// written (see negative of the rounded Decimal).
QString formatFixedDigits(const Decimal &rounded, int decimals, QChar decimalSeparator, QChar thousandSeparator);

} // namespace zel::framework::detail
