// Reading and writing numbers as the program shows them: pure functions, no locale, no Qt.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace trazeline {

/// Lenient reading: blanks, tabs and line feeds are ignored wherever they stand; then an
/// optional sign, digits with at most one ".", and an optional exponent (E or e, optional sign,
/// digits) are read up to the first character that cannot continue the number. A text with no
/// number gives 0 ("250abc" -> 250, "abc" -> 0, ".5" -> 0.5, "1,5" -> 1, "1 2" -> 12, "-" -> 0).
/// An exponent marker without digits ends the number ("1e" -> 1). Only "." is a decimal point,
/// whatever the process locale. A number too small for a double reads as 0; throws Failure when
/// it is too large for one ("1e400").
double LeadingNumber(std::string_view text);

/// Strict reading: the whole text, apart from surrounding white space (blank, tab, CR, LF),
/// must be one decimal number (optional sign, digits with an optional ".", optional exponent).
/// Returns nothing otherwise ("7.25 V", "1,5", "inf", "0x10", "1e"), and for a number too large
/// for a double; a number too small for one reads as 0. "." is the decimal point in any locale.
std::optional<double> WholeNumber(std::string_view text);

/// General decimal notation with up to 15 significant digits, no leading blank, no trailing
/// zeros, "." as decimal point; exponent form ("1E+20", "1E-05") outside 1E-5 .. 1E15.
/// 250 -> "250", 62.5 -> "62.5", -25 -> "-25", 3 * 0.1 -> "0.3", -0.0 -> "0".
/// Infinities and NaN, which no reading above gives, are written "inf", "-inf" and "nan".
std::string NumberText(double value);

/// Number text without a zero before the decimal point and with one leading blank for a zero or
/// positive number: 12.5 -> " 12.5", 0.5 -> " .5", -3 -> "-3", -0.5 -> "-.5", 0 -> " 0".
/// NaN gives " nan", infinities " inf" and "-inf".
std::string BlankSignedText(double value);

/// Pattern "#.##": at most two decimals, rounded half away from zero on the double's exact value
/// (2.675 is stored as 2.67499... and gives "2.67"); no zero before the point; a whole number
/// keeps its point; no exponent form. 5 -> "5.", 0.5 -> ".5", 0 -> ".", 12.345 -> "12.35".
/// A negative number that rounds to zero loses its sign (-0.001 -> "."). Infinities and NaN give
/// "inf", "-inf" and "nan".
std::string TwoDecimalText(double value);

/// Pattern "0.##": as "#.##" but with at least one digit before the point.
/// 25 -> "25.", 0.5 -> "0.5", 2.25 -> "2.25", -0.4 -> "-0.4", 0 -> "0.".
std::string TickText(double value);

/// Nearest whole number, halves to the even neighbour (10.5 -> 10, 11.5 -> 12, -2.5 -> -2),
/// whatever floating-point rounding mode is set. Infinities and NaN are returned unchanged.
double RoundHalfEven(double value);

/// Rounds to a 16-bit integer, halves to even; throws Failure when the rounded value lies outside
/// -32768 .. 32767 (32767.5 rounds to 32768 and throws) and for NaN.
std::int16_t RoundInt16(double value);

/// Narrows a double to single precision; values beyond the float range become infinities (which
/// the canvas clips like any far-off coordinate) instead of undefined behaviour. NaN stays NaN.
inline float ToSingle(double value) {
    constexpr double Largest = std::numeric_limits<float>::max();
    if (value > Largest) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -Largest) {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace trazeline
