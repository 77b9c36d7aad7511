// The samples as CSV: shortest exact numbers, RFC 4180 quoting, UTF-8 bits, one table.
#include "text/sample_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace trazeline {
namespace {

// Checks the pieces of the samples' CSV text first and then the whole table. A number has to be
// the shortest text that reads back as the same double, a field is quoted only where a comma, a
// quote or a line break requires it, and bytes above ASCII become UTF-8. The table tests bring
// these together: they pass the analog and binary series to SamplesCsv as views of local vectors
// and compare the result, rows merged by time, character for character.
struct NumberCase {
    double value;
    const char* text;
};

TEST(SampleCsv, ShortestNumberText_GivesTheShortestExactText) {
    // Plain or exponent form is a matter of length: 123456789012345683968 has 21 characters
    // against 22 for 1.2345678901234568e+20, while 1e+20 is far shorter than its digits. A tie, as
    // between 0.001 and 1e-03, goes to the plain form. Unlike NumberText, this keeps the sign of
    // negative zero.
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {12.5, "12.5"},
        {-3, "-3"},
        {250, "250"},
        {1.23, "1.23"},
        {0.1 * 3, "0.30000000000000004"},
        {43200.25f, "43200.25"},
        {0.9f, "0.8999999761581421"}, // a single-precision clock reading keeps all its digits
        {1e20, "1e+20"},
        {123456789012345680000.0, "123456789012345683968"}, // shorter than the exponent form
        {1.5e300, "1.5e+300"},
        {1e-5, "1e-05"},
        {0.001, "0.001"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortestNumberText(c.value), c.text);
    }
}

TEST(SampleCsv, ShortestNumberText_ReadsBackAsTheSameDouble) {
    // The fixed seed makes a failing value come up again on the next run.
    std::mt19937_64 random(20261218);
    std::uniform_int_distribution<std::uint64_t> bits;
    int checked = 0;
    while (checked < 20000) {
        // Random bit patterns reach tiny and huge exponents alike, which evenly spread values
        // would hardly do.
        const std::uint64_t pattern = bits(random);
        double value;
        static_assert(sizeof value == sizeof pattern);
        std::memcpy(&value, &pattern, sizeof value);
        // Infinities and NaN are drawn again without being counted, so 20000 finite values are
        // really checked.
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = ShortestNumberText(value);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        ASSERT_EQ(text.find(','), std::string::npos) << text;
        ++checked;
    }
}

struct FieldCase {
    const char* text;
    const char* field;
};

// A field that needs quoting is wrapped whole and its inner quotes are doubled, so a lone quote
// becomes four. Blanks and an empty text need no quotes, but a single CR or LF is enough to
// require them.
TEST(SampleCsv, CsvField_QuotesOnlyWhatRfc4180Requires) {
    const FieldCase cases[] = {
        {"1010", "1010"},
        {"", ""},
        {" 1 0 ", " 1 0 "},
        {"1,0", "\"1,0\""},
        {"a\"b", "\"a\"\"b\""},
        {"\"", "\"\"\"\""},
        {"1\n0", "\"1\n0\""},
        {"1\r0", "\"1\r0\""},
        {"x,\"y\"", "\"x,\"\"y\"\"\""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(c.text), c.field);
    }
}

TEST(SampleCsv, Latin1ToUtf8_KeepsAsciiAndEncodesTheUpperHalf) {
    EXPECT_EQ(Latin1ToUtf8("10a%"), "10a%");
    // A byte from 0x80 up becomes two: its top two bits go into the first and its low six into the
    // second, so 0xE9 gives 0xC3 0xA9.
    EXPECT_EQ(Latin1ToUtf8("\xE9"), "\xC3\xA9"); // é
    // The literal is split because a hex escape takes in all hex digits that follow; "\xB00" would
    // be one escape.
    EXPECT_EQ(Latin1ToUtf8("1\xB0"
                           "0"),
              "1\xC2\xB0"
              "0"); // °
    EXPECT_EQ(Latin1ToUtf8("\xFF\x80"), "\xC3\xBF\xC2\x80");
    // The length is given because a string made from the bare literal would end at the zero byte.
    EXPECT_EQ(Latin1ToUtf8(std::string("\0", 1)), std::string("\0", 1));
}

TEST(SampleCsv, SamplesCsv_WritesBothSeriesAsOneTableInTimeOrder) {
    const std::vector<double> analogTime = {0, 0.5, 1.23};
    const std::vector<double> analogVal = {12.5, -3, 0.1 * 3};
    const std::vector<double> binTime = {0.25, 0.8999999761581421, 1.23};
    const std::vector<std::string> binBits = {"1010\r", "1,\"0\"\r", "0011\r"};
    struct SeriesCase {
        const char* name;
        SampleSeries series;
        const char* csv;
    };
    // Each row fills one of the two value columns and leaves the other empty. At 1.23 both series
    // have a sample, and the analog row comes first. Without samples the result is empty, with no
    // header either. In the last case two values for three times give two analog rows, and one
    // time for three bit lines gives one binary row.
    const SeriesCase cases[] = {
        {"both, an analog sample first at the same time",
         {analogTime, analogVal, binTime, binBits},
         "time_s,analog_value,binary_line\n"
         "0.00,12.5,\n"
         "0.25,,%1010\n"
         "0.50,-3,\n"
         "0.90,,\"%1,\"\"0\"\"\"\n"
         "1.23,0.30000000000000004,\n"
         "1.23,,%0011\n"},
        {"analog only",
         {analogTime, analogVal, {}, {}},
         "time_s,analog_value,binary_line\n0.00,12.5,\n0.50,-3,\n1.23,0.30000000000000004,\n"},
        {"binary only",
         {{}, {}, binTime, binBits},
         "time_s,analog_value,binary_line\n0.25,,%1010\n0.90,,\"%1,\"\"0\"\"\"\n1.23,,%0011\n"},
        {"none", {}, ""},
        {"unequal spans stop at the shorter",
         {std::span(analogTime), std::span(analogVal).first(2), std::span(binTime).first(1),
          binBits},
         "time_s,analog_value,binary_line\n0.00,12.5,\n0.25,,%1010\n0.50,-3,\n"},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SamplesCsv(c.series), c.csv);
    }
}

TEST(SampleCsv, SamplesCsv_TimesHaveTwoDecimalsWhateverTheirSize) {
    // Times are rounded, not cut, and do not wrap at midnight: 86399.996 becomes 86400.00. A
    // million is written in full, without an exponent.
    const std::vector<double> times = {0.004, 0.006, 1.30078125, 86399.996, 1e6};
    // The parentheses matter: they make a 1 for each time, where braces would ask for a list of
    // two elements.
    const std::vector<double> values(times.size(), 1);
    EXPECT_EQ(SamplesCsv({times, values, {}, {}}), "time_s,analog_value,binary_line\n"
                                                   "0.00,1,\n"
                                                   "0.01,1,\n"
                                                   "1.30,1,\n"
                                                   "86400.00,1,\n"
                                                   "1000000.00,1,\n");
}

TEST(SampleCsv, SamplesCsv_BinaryLinesLoseOnlyTheirTrailingCrAndBecomeUtf8) {
    const std::vector<double> times = {1, 2, 3, 4, 5};
    // Just one CR is taken off the end, so "\r\r" keeps one and has to be quoted, and "\r" leaves
    // only the percent sign. An LF inside the line stays and is quoted too.
    const std::vector<std::string> bits = {"\r", "10", "1\xE9\r", "1\n0\r", "\r\r"};
    EXPECT_EQ(SamplesCsv({{}, {}, times, bits}), "time_s,analog_value,binary_line\n"
                                                 "1.00,,%\n"
                                                 "2.00,,%10\n"
                                                 "3.00,,%1\xC3\xA9\n"
                                                 "4.00,,\"%1\n0\"\n"
                                                 "5.00,,\"%\r\"\n");
}

} // namespace
} // namespace trazeline
