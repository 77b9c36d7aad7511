// A log record's text.
#include "core/log_record.h"

#include "text/numbers.h"

namespace trazeline::core {

std::string DataRecord(const DataRecordFields& fields) {
    // The record leaves out the last character of these bits: "abcd" is written as "abc", and an
    // empty text stays empty.
    const std::string& bits = fields.lastBits;
    std::string record = BlankSignedText(double(fields.analogCount)) + ',' +
                         BlankSignedText(fields.value) + ',' +
                         BlankSignedText(double(fields.binaryCount)) + ',' +
                         bits.substr(0, bits.empty() ? 0 : bits.size() - 1);
    // The elapsed time is written only together with a time of day, both ahead of the counts.
    if (fields.timeOfDay) {
        record = *fields.timeOfDay + ',' + TwoDecimalText(fields.elapsed) + ',' + record;
    }
    return record;
}

std::string RecordsText(long long count) {
    // Zero takes the plural: "0 records".
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

} // namespace trazeline::core
