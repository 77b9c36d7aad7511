// The collected samples as CSV text (RFC 4180, UTF-8, LF line ends): pure functions, no Qt.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace trazeline {

/// The shortest decimal text that reads back as exactly the same double, with "." as decimal
/// point in any locale: 12.5 -> "12.5", 0.1 * 3 -> "0.30000000000000004", 1e20 -> "1e+20",
/// -0.0 -> "-0". Infinities and NaN are written "inf", "-inf" and "nan".
std::string ShortestNumberText(double value);

/// Latin-1 bytes (as received from the serial line) as UTF-8 text.
std::string Latin1ToUtf8(std::string_view latin1);

/// One CSV field: unchanged, or enclosed in double quotes with its quotes doubled when it holds
/// a comma, a double quote, a CR or an LF.
std::string CsvField(std::string_view text);

/// The stored cells of both series in index order; a pair of spans of unequal length is read
/// up to the shorter one.
struct SampleSeries {
    std::span<const double> analogTime;
    std::span<const double> analogVal;
    std::span<const double> binTime;
    std::span<const std::string> binBits; ///< received text after "%", CR included
};

/// The samples as one CSV table "time_s,analog_value,binary_line", one record per sample of
/// either series, in time order (an analog sample first at the same time): the time in seconds
/// with two decimals, then the analog value (ShortestNumberText) or, for a binary sample, an
/// empty value and its line as received, "%" included (which keeps leading zeros text in a
/// spreadsheet) without its trailing CR, as UTF-8, quoted as CsvField does. Every line ends with
/// LF. Both series empty give "".
std::string SamplesCsv(const SampleSeries& series);

} // namespace trazeline
