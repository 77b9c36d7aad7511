// CSV text of the collected samples.
#include "text/sample_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace trazeline {

namespace {
// NaN and the infinities are spelled here, not by std::to_chars, whose text for a NaN may carry a
// sign or a payload; this way every NaN reads "nan".
void AppendNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
    } else {
        // std::to_chars never consults the locale; without a format it gives the shortest text
        // that round-trips, choosing fixed or exponent form by length. 32 characters hold any
        // double.
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        // std::to_chars writes no terminating null, so the end of the text is the pointer it
        // returns.
        out.append(buffer, written.ptr);
    }
}

/// A time in seconds with two decimals and its comma: one format for both series, whatever
/// precision each was taken with.
void AppendTime(std::string& out, double seconds) {
    char buffer[352]; // the fixed form of the largest double with two decimals fits
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2);
    out.append(buffer, written.ptr);
    out += ',';
}

void AppendField(std::string& out, std::string_view text) {
    // A text without these four characters is copied as it is. Otherwise 1,"x" becomes "1,""x""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}
} // namespace

std::string ShortestNumberText(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        // Plain char may be signed: without this cast 0xE9 would be negative and pass the test for
        // ASCII below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Latin-1 codes equal the Unicode code points, so 0x80 to 0xFF take two UTF-8 bytes:
            // 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string CsvField(std::string_view text) {
    std::string field;
    AppendField(field, text);
    return field;
}

std::string SamplesCsv(const SampleSeries& series) {
    const std::size_t analog = std::min(series.analogTime.size(), series.analogVal.size());
    const std::size_t binary = std::min(series.binTime.size(), series.binBits.size());
    if (analog == 0 && binary == 0) {
        return {};
    }
    std::string csv = "time_s,analog_value,binary_line\n";
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < analog || j < binary) {
        if (j == binary || (i < analog && series.analogTime[i] <= series.binTime[j])) {
            AppendTime(csv, series.analogTime[i]);
            AppendNumber(csv, series.analogVal[i]);
            csv += ",\n";
            ++i;
        } else {
            std::string_view bits = series.binBits[j];
            if (!bits.empty() && bits.back() == '\r') {
                bits.remove_suffix(1);
            }
            AppendTime(csv, series.binTime[j]);
            csv += ',';
            AppendField(csv, '%' + Latin1ToUtf8(bits));
            csv += '\n';
            ++j;
        }
    }
    return csv;
}

} // namespace trazeline
