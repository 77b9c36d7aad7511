// A data log record's text, field by field, without a window.
#include "core/log_record.h"

#include <gtest/gtest.h>

namespace trazeline::core {
namespace {

// Compares whole records character by character, spaces included. Without a time stamp the elapsed
// time is left out too, so 7.2 shows only in stamped records. The counts and the value keep a
// leading space where a minus would stand, 0.5 loses its zero, and the binary text loses its CR.
TEST(LogRecord, DataRecordJoinsItsFieldsAsTheFileFormatSays) {
    struct Case {
        const char* name;
        DataRecordFields fields;
        const char* record;
    };
    const Case cases[] = {
        {"third sample after two binary ones",
         {std::nullopt, 7.2, 3, 12.5, 2, "1010\r"},
         " 3, 12.5, 2,1010"},
        {"the same with time stamps",
         {"15:04:05", 7.2, 3, 12.5, 2, "1010\r"},
         "15:04:05,7.2, 3, 12.5, 2,1010"},
        {"first sample, no binary one yet",
         {"15:04:05", 0.37, 1, 0.5, 0, ""},
         "15:04:05,.37, 1, .5, 0,"},
        {"negative value at time zero", {"15:04:05", 0, 1, -3, 0, ""}, "15:04:05,., 1,-3, 0,"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataRecord(c.fields), c.record) << c.name;
    }
}

TEST(LogRecord, RecordsAreCountedInWords) {
    EXPECT_EQ(RecordsText(0), "0 records");
    EXPECT_EQ(RecordsText(1), "1 record");
    EXPECT_EQ(RecordsText(1024), "1024 records");
}

} // namespace
} // namespace trazeline::core
