// A log record's text: the data log's fields in order, and how records are counted in words.
#pragma once

#include <optional>
#include <string>

namespace trazeline::core {

/// What one data log record says: the analog sample just handled and the latest binary sample.
struct DataRecordFields {
    /// With time stamps on: the time of day as the message time stamps show it; none otherwise.
    std::optional<std::string> timeOfDay;
    double elapsed = 0;        ///< the sample's time, seconds (written with time stamps only)
    long long analogCount = 0; ///< the sample's number since the reset, this one counted
    double value = 0;          ///< the value after the multiplier
    long long binaryCount = 0; ///< binary samples since the reset
    std::string lastBits;      ///< the latest binary sample's line with its CR; empty for none
};

/// The record without its line end: [time of day,elapsed,]number,value,binary count,last bits,
/// the numbers blank-signed and the elapsed time in the "#.##" pattern
/// (" 3, 12.5, 2,1010" or "15:04:05,7.2, 3, 12.5, 2,1010").
std::string DataRecord(const DataRecordFields& fields);

/// "1 record", "2 records".
std::string RecordsText(long long count);

} // namespace trazeline::core
