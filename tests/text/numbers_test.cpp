// Reading and writing numbers: the lenient and strict readings, the number texts and rounding.
#include "text/numbers.h"

#include "text/failure.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trazeline {
namespace {

// Checks the number readers and writers against tables, adding each row's text or value to the
// failure trace. Two readings are kept apart: LeadingNumber takes what it can from the front and
// falls back to 0, while WholeNumber gives a value only if the whole text is one number. The
// writers differ in digits, sign and the zero before the point, and the rounding functions must
// send halves to the even neighbour. The tests that change the rounding mode or the locale do so
// under scope objects that put the old state back, so that later tests are not affected.
constexpr double Inf = std::numeric_limits<double>::infinity();
// NaN is unequal even to itself, so the tables use it only as an input; a NaN result needs isnan.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

/// The shortest text that reads back as the same double, for failure traces.
std::string Shown(double value) {
    // The shortest form of a double takes at most 24 characters, so 64 always suffice and the
    // error code needs no check. Using to_chars here keeps the traces independent of the writers
    // under test.
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

struct TextToValue {
    std::string_view text;
    double value;
};

// An empty value means "not a number" and differs from 0: "1e-400" is a number that reads as 0,
// while "" is none.
struct TextToMaybeValue {
    std::string_view text;
    std::optional<double> value;
};

struct ValueToText {
    double value;
    std::string_view text;
};

// Blanks are skipped even inside a number, so "1 2" reads as 12 and "1 e 3" as 1000. An exponent
// without digits is dropped, which makes "1e+" 1, and a second point or exponent ends the number.
// With no digits at all the result is 0, so a caller cannot tell "abc" from "0".
TEST(Numbers, LeadingNumber_ReadsUpToFirstCharacterThatCannotContinue) {
    const std::vector<TextToValue> rows = {
        {"250abc", 250}, {"abc", 0},       {"", 0},
        {".5", 0.5},     {"1,5", 1},       {"0,1000", 0},
        {"1000", 1000},  {"1 2", 12},      {" \t-4.5\n", -4.5},
        {"- 5", -5},     {"1 e 3", 1000},  {"+5", 5},
        {"-", 0},        {"+", 0},         {".", 0},
        {"-.", 0},       {"5.", 5},        {"1e", 1},
        {"1e+", 1},      {"1E3", 1000},    {"2.5e-1x", 0.25},
        {"1.2.3", 1.2},  {"1e5e3", 1e5},   {"--5", 0},
        {"e5", 0},       {"7.25 V", 7.25}, {"12\r", 12},
        {"\r12", 0}, // a carriage return is not skipped like a blank
        {"1e-400", 0},   {"0x10", 0},      {"inf", 0},
        {"nan", 0},      {"SPAN", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("text \"") + std::string(row.text) + "\"");
        EXPECT_EQ(LeadingNumber(row.text), row.value);
    }
}

// Overflow throws, whereas a number too small for a double quietly reads as 0. The size is judged
// before the rest of the text matters: "2e308abc" fails although its tail would have been ignored.
TEST(Numbers, LeadingNumber_NumberTooLargeForDoubleFails) {
    for (const std::string_view text :
         {"1e400", "-1e400", "1 e 400", "2e308abc", "1e99999999999999999999"}) {
        SCOPED_TRACE(std::string("text \"") + std::string(text) + "\"");
        EXPECT_THROW(LeadingNumber(text), Failure);
    }
    // The largest finite double must still be read, so the limit cannot simply be set at a lower
    // power of ten.
    EXPECT_EQ(LeadingNumber("1.7976931348623157e308"), std::numeric_limits<double>::max());
}

// Blank, tab, LF and CR may surround the number, but a vertical tab may not, and no blank may
// stand inside: "1 2" is 12 to LeadingNumber and nothing here. A number too large gives an empty
// value instead of a Failure, so a received line can be tested without catching anything.
TEST(Numbers, WholeNumber_AcceptsOnlyOneNumberWithSurroundingWhiteSpace) {
    const std::vector<TextToMaybeValue> rows = {
        // Analog lines as the Tarnik sends them, ending in CR.
        {"123\r", 123},
        {" -4.5\r", -4.5},
        {"1E3\r", 1000},
        {"-7.25\r", -7.25},
        {"\t42\n", 42},
        {"1E3", 1000},
        {".5", 0.5},
        {"5.", 5},
        {"+2", 2},
        {"1e-3", 0.001},
        {"1E+3", 1000},
        {"1e-400", 0},
        // Not numbers: messages, directives, binary samples and malformed numbers.
        {"", std::nullopt},
        {"\r", std::nullopt},
        {" \t\r\n", std::nullopt},
        {"Tank full\r", std::nullopt},
        {"abc", std::nullopt},
        {"7.25 V\r", std::nullopt},
        {"!AMAX 300\r", std::nullopt},
        {"%1010\r", std::nullopt},
        {"\n!PLOT\r", std::nullopt},
        {"1,5", std::nullopt},
        {"1 2", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"\v5", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400\r", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("text \"") + std::string(row.text) + "\"");
        EXPECT_EQ(WholeNumber(row.text), row.value);
    }
}

// Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 is stored as about
// 0.30000000000000004 and is written as 0.3. Negative zero loses its sign.
TEST(Numbers, NumberText_WritesFifteenSignificantDigitsWithoutTrailingZeros) {
    // The form is chosen after rounding: 999999999999999.9 rounds to sixteen digits before the
    // point and is therefore written as 1E+15. At the small end 0.0001 is still plain and 0.00001
    // is not. The exponent has a sign and at least two digits.
    const std::vector<ValueToText> rows = {
        {250, "250"},
        {500, "500"},
        {125, "125"},
        {62.5, "62.5"},
        {-25, "-25"},
        {225, "225"},
        {3 * 0.1, "0.3"},
        {3.3000000000000003, "3.3"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345, "123456789012345"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {1e-300, "1E-300"},
        {0, "0"},
        {-0.0, "0"},
        {Inf, "inf"},
        {-Inf, "-inf"},
        {NaN, "nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("value " + Shown(row.value));
        EXPECT_EQ(NumberText(row.value), row.text);
    }
}

// The blank stands where a minus would, so 3 and -3 take the same width. Only a lone zero before
// the point is dropped: 0.5 becomes " .5", but 10.25 keeps its digits.
TEST(Numbers, BlankSignedText_DropsZeroBeforePointAndSignsWithBlank) {
    const std::vector<ValueToText> rows = {
        {12.5, " 12.5"},  {0.5, " .5"},      {-0.5, "-.5"},       {3, " 3"},
        {-3, "-3"},       {1, " 1"},         {0, " 0"},           {-0.0, " 0"},
        {3 * 0.1, " .3"}, {10.25, " 10.25"}, {0.00001, " 1E-05"}, {-1e20, "-1E+20"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("value " + Shown(row.value));
        EXPECT_EQ(BlankSignedText(row.value), row.text);
    }
}

// The point stays even when no decimals follow, so 5 is "5." and zero is a bare ".". The sign goes
// when the rounded value is zero: -0.004 gives ".", while -0.005 gives "-.01". Large values are
// written out in full, never with an exponent.
TEST(Numbers, TwoDecimalText_RoundsExactValueHalfAwayFromZero) {
    const std::vector<ValueToText> rows = {
        {5, "5."},
        {0.5, ".5"},
        {0, "."},
        {-0.0, "."},
        {0.001, "."},
        {1e-300, "."},
        {7.2, "7.2"},
        {0.37, ".37"},
        {-3, "-3."},
        {-0.4, "-.4"},
        {200, "200."},
        {150, "150."},
        {249.5, "249.5"},
        {12.345, "12.35"}, // stored as 12.34500000000000064
        {2.675, "2.67"},   // stored as 2.67499999999999982
        {1.005, "1."},     // stored as 1.00499999999999989
        {0.995, ".99"},    // stored as 0.99499999999999999
        {0.125, ".13"},    // an exact half goes away from zero
        {-0.125, "-.13"},
        {0.375, ".38"},
        {0.005, ".01"}, // stored as 0.00500000000000000010
        {-0.005, "-.01"},
        {0.996, "1."},
        {99.999, "100."},
        {-0.001, "."},
        {-0.004, "."},
        {123456.789, "123456.79"},
        {1e20, "100000000000000000000."},
        {-1e20, "-100000000000000000000."},
        {Inf, "inf"},
        {-Inf, "-inf"},
        {NaN, "nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("value " + Shown(row.value));
        EXPECT_EQ(TwoDecimalText(row.value), row.text);
    }
}

TEST(Numbers, TickText_KeepsOneDigitBeforePoint) {
    // Some rows compute their value as start + k * ((end - start) / 10), for rising and falling
    // ranges: 300 + 9 * ((250 - 300) / 10) is 255. The tiny rows guard against rounding twice:
    // 0.0049999999999 taken to three decimals first would be 0.005 and then 0.01, instead of "0.".
    const std::vector<ValueToText> rows = {
        {25, "25."},
        {0.5, "0.5"},
        {2.25, "2.25"},
        {-0.4, "-0.4"},
        {0, "0."},
        {1, "1."},
        {1.5, "1.5"},
        {-3, "-3."},
        {0 + 1 * ((250.0 - 0) / 10), "25."},
        {0 + 7 * ((5.0 - 0) / 10), "3.5"},
        {10 + 2 * (1 * ((70.0 - 10) / 10)), "22."},
        {300 + 1 * ((250.0 - 300) / 10), "295."},
        {300 + 9 * ((250.0 - 300) / 10), "255."},
        {3 * 0.1, "0.3"},
        {2.675, "2.67"},
        {0.005, "0.01"},
        {0.004, "0."},
        {-0.001, "0."},
        {0.996, "1."},
        {1e20, "100000000000000000000."},
        // Tiny values, down to the smallest double.
        {1e-300, "0."},
        {-1e-300, "0."},
        {5e-324, "0."},
        {0.00049999999999999, "0."},
        {0.0005, "0."},
        {0.0049999999999, "0."},
        {-0.0051, "-0.01"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("value " + Shown(row.value));
        EXPECT_EQ(TickText(row.value), row.text);
    }
}

/// Sets a floating-point rounding mode for one scope.
class RoundingMode {
public:
    // The old mode is read in the initialiser, which runs before the body sets the new one.
    explicit RoundingMode(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(saved_); }
    // A copy would restore the mode a second time, possibly in the middle of another scope.
    RoundingMode(const RoundingMode&) = delete;
    RoundingMode& operator=(const RoundingMode&) = delete;

private:
    int saved_;
};

TEST(Numbers, RoundHalfEven_TakesEvenNeighbourOfHalvesInEveryRoundingMode) {
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and rounding down would
    // give 1 in the default mode. For -0.5 the sign of the zero is not checked, because -0.0
    // equals 0.
    const std::vector<std::pair<double, double>> rows = {
        {10.5, 10},
        {11.5, 12},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4, 2},
        {2.6, 3},
        {-2.4, -2},
        {-2.6, -3},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0}, // 2^52 + 1: adding 0.5 would round it away
        {1e300, 1e300},
        {200, 200},
        {0, 0},
    };
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        // Made anew for each mode, so the original one is back before the checks after the loop. A
        // function that followed the current mode would turn 2.4 into 3 under FE_UPWARD.
        const RoundingMode rounding(mode);
        for (const auto& [value, expected] : rows) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", value " + Shown(value));
            EXPECT_EQ(RoundHalfEven(value), expected);
        }
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(NaN)));
    EXPECT_EQ(RoundHalfEven(Inf), Inf);
}

// The range is judged after rounding. So -32768.5 is accepted, its even neighbour being -32768,
// while 32767.5 fails, and so does -32768.6, which rounds to -32769.
TEST(Numbers, RoundInt16_RoundsHalvesToEvenAndFailsOutsideRange) {
    const std::vector<std::pair<double, std::optional<std::int16_t>>> rows = {
        {3.2, 3},
        {250.6, 251},
        {10.5, 10},
        {11.5, 12},
        {-0.4, 0},
        {32767.4, 32767},
        {32767.5, std::nullopt}, // the even neighbour is 32768
        {32768, std::nullopt},
        {-32768.5, -32768},
        {-32768.6, std::nullopt},
        {-32769, std::nullopt},
        {1e10, std::nullopt},
        {Inf, std::nullopt},
        {-Inf, std::nullopt},
        {NaN, std::nullopt},
    };
    for (const auto& [value, expected] : rows) {
        SCOPED_TRACE("value " + Shown(value));
        if (expected) {
            EXPECT_EQ(RoundInt16(value), *expected);
        } else {
            // NaN needs care here: comparisons with it are false, so a test for "below the minimum
            // or above the maximum" alone would let it through.
            EXPECT_THROW(RoundInt16(value), Failure);
        }
    }
}

/// A decimal comma, as a German user's settings would give to C++ streams.
class CommaPoint : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds a byte of value 3, not the digit: groups of three. With the separator
    // above, a stream using this facet writes 1234.5 as "1.234,5".
    std::string do_grouping() const override { return "\3"; }
};

/// Installs a process locale for one scope and puts the previous one back.
class ProcessLocale {
public:
    // Only records the current locales; the test makes the change afterwards. setlocale with a
    // null name just queries, and its result may be overwritten by a later call, so the name is
    // copied into a string.
    ProcessLocale() : savedC_(std::setlocale(LC_ALL, nullptr)), savedCpp_(std::locale()) {}
    ~ProcessLocale() {
        // The C++ locale goes first because setting a named one also sets the C locale; the saved
        // C locale must have the last word.
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

private:
    std::string savedC_;
    std::locale savedCpp_;
};

// "2,5" must still read as 2 where a comma is the decimal sign. The longer numbers, 1234567.25 and
// 1234.5, would also show digit grouping if a writer took it from the locale.
void ExpectPointReadAndWritten() {
    EXPECT_EQ(LeadingNumber("2.5"), 2.5);
    EXPECT_EQ(LeadingNumber("2,5"), 2);
    EXPECT_EQ(WholeNumber("2.5\r"), 2.5);
    EXPECT_EQ(NumberText(2.5), "2.5");
    EXPECT_EQ(NumberText(1234567.25), "1234567.25");
    EXPECT_EQ(BlankSignedText(0.5), " .5");
    EXPECT_EQ(TwoDecimalText(2.5), "2.5");
    EXPECT_EQ(TickText(1234.5), "1234.5");
}

TEST(Numbers, DecimalPointIsIndependentOfProcessLocale) {
    {
        const ProcessLocale restore;
        // The new locale owns the facet and deletes it with the last locale that uses it, so there
        // is no delete here.
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
        SCOPED_TRACE("C++ global locale with a decimal comma");
        ExpectPointReadAndWritten();
    }
    const ProcessLocale restore;
    bool german = false;
    // The same locale has different names on different systems. For a name that is not installed
    // setlocale returns null and changes nothing, so the next one can be tried.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            german = true;
            break;
        }
    }
    // Without a German locale on the machine this half is left out and the test rests on the facet
    // above.
    if (german) {
        SCOPED_TRACE("German C locale");
        ExpectPointReadAndWritten();
    }
}

} // namespace
} // namespace trazeline
