// Reading and writing numbers as the program shows them.
//
// Everything here goes through std::from_chars / std::to_chars: the toolkit sets the process
// locale from the user's settings, and the Tarnik and our own fields always use ".".
#include "text/numbers.h"

#include "text/failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace trazeline {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Length of the longest prefix of text that is a decimal number: optional sign, digits with at
/// most one ".", at least one digit, then an exponent only when digits follow its marker.
/// Returns 0 when the text does not start with a number.
std::size_t NumberLength(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos]))
            ++pos, ++digits;
    }
    if (digits == 0) return 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponent = pos + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent])) {
            while (exponent < text.size() && IsDigit(text[exponent]))
                ++exponent;
            pos = exponent;
        }
    }
    return pos;
}

/// Whether a number that from_chars found out of range is too large (rather than too small): its
/// first significant digit stands at a positive power of ten once the exponent is applied.
bool IsTooLarge(std::string_view number) {
    const std::size_t marker = number.find_first_of("eE");
    long long power = 0;
    if (marker != std::string_view::npos) {
        std::size_t pos = marker + 1;
        const bool negative = number[pos] == '-';
        if (number[pos] == '+' || number[pos] == '-') ++pos;
        constexpr long long Saturated = 1'000'000'000'000LL;
        for (; pos < number.size(); ++pos)
            power = std::min(Saturated, power * 10 + (number[pos] - '0'));
        if (negative) power = -power;
        number = number.substr(0, marker);
    }
    const std::size_t point = std::min(number.find('.'), number.size());
    const std::size_t first = number.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    const long long place = first < point ? static_cast<long long>(point - first)
                                          : -static_cast<long long>(first - point - 1);
    return place + power > 0;
}

enum class Reading { Ok, TooLarge };

/// Converts a text that NumberLength accepted in full. A number too small for a double gives 0.
Reading Convert(std::string_view number, double& value) {
    // from_chars takes "-" but not "+".
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        if (IsTooLarge(number)) return Reading::TooLarge;
        value = 0.0;
    } else if (read.ec != std::errc()) {
        value = 0.0;
    }
    if (value == 0.0) value = 0.0; // no "-0" for the text writers to trip over
    return Reading::Ok;
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

/// The patterns "#.##" and "0.##". Rounds on the exact binary value, so 2.675 (really
/// 2.67499999...) gives 2.67 while 0.125 (exact) gives 0.13.
std::string HundredthsText(double value, bool digitBeforePoint) {
    if (!std::isfinite(value)) return NonFiniteText(value);

    // A double is m * 2^(e - 53) with m < 2^53, so 53 - e decimals hold its exact expansion;
    // printing that many means no rounding happens inside to_chars. Below 0.0005 the first three
    // decimals are zeros, and three decimals rounded to nearest show just that, without working
    // out a tiny number's hundreds of digits.
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    const int decimals = std::fabs(value) < 0.0005 ? 3 : std::max(3, 53 - binaryExponent);
    // 309 integer digits at most, the point, and up to 53 + 1074 decimals.
    std::array<char, 1500> exact{};
    const auto written = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                                       std::chars_format::fixed, decimals);
    const std::string_view expansion(exact.data(),
                                     static_cast<std::size_t>(written.ptr - exact.data()));
    const std::size_t point = expansion.find('.');

    std::string digits(expansion.substr(0, point));
    digits += expansion.substr(point + 1, 2);
    if (expansion[point + 3] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }

    std::string whole = digits.substr(0, digits.size() - 2);
    std::string fraction = digits.substr(digits.size() - 2);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));

    const bool isZero = whole.empty() && fraction.empty();
    if (digitBeforePoint && whole.empty()) whole.push_back('0');
    std::string text;
    text.reserve(whole.size() + fraction.size() + 2);
    if (value < 0 && !isZero) text.push_back('-');
    text.append(whole).append(1, '.').append(fraction);
    return text;
}

} // namespace

double LeadingNumber(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') kept.push_back(c);
    }
    const std::size_t length = NumberLength(kept);
    if (length == 0) return 0.0;
    double value = 0.0;
    if (Convert(std::string_view(kept).substr(0, length), value) == Reading::TooLarge) {
        throw Failure("The number " + kept.substr(0, length) + " is too large");
    }
    return value;
}

std::optional<double> WholeNumber(std::string_view text) {
    constexpr std::string_view Surrounding = " \t\r\n";
    const std::size_t first = text.find_first_not_of(Surrounding);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(Surrounding) - first + 1);
    if (NumberLength(text) != text.size()) return std::nullopt;
    double value = 0.0;
    if (Convert(text, value) == Reading::TooLarge) return std::nullopt;
    return value;
}

std::string NumberText(double value) {
    if (!std::isfinite(value)) return NonFiniteText(value);
    if (value == 0.0) return "0";
    // Fifteen significant digits, trailing zeros dropped, exponent form outside 1E-5 .. 1E15:
    // to_chars with a precision behaves as printf's %.15g in the C locale.
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::general, 15);
    std::string text(buffer.data(), written.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::string BlankSignedText(double value) {
    const std::string text = NumberText(value);
    const bool negative = text.front() == '-';
    std::string_view magnitude(text);
    if (negative) magnitude.remove_prefix(1);
    if (magnitude.starts_with("0.")) magnitude.remove_prefix(1);
    std::string result(negative ? "-" : " ");
    result += magnitude;
    return result;
}

std::string TwoDecimalText(double value) {
    return HundredthsText(value, false);
}

std::string TickText(double value) {
    return HundredthsText(value, true);
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    // trunc ignores the floating-point rounding mode, and taking the whole part off a double is
    // exact, so the fraction is compared exactly. (std::round is not used: some C runtimes round
    // 0.49999999999999994 up in the upward and downward modes.)
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    const double away = whole + (value < 0 ? -1.0 : 1.0);
    if (fraction < 0.5) return whole;
    if (fraction > 0.5) return away;
    return std::fmod(whole, 2.0) == 0.0 ? whole : away;
}

std::int16_t RoundInt16(double value) {
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max())) {
        throw Failure("The number " + NumberText(value) + " does not fit a 16-bit integer");
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace trazeline
