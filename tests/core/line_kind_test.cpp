// Telling a line's kind: the numeric-line test first, then the "!" and "%" markers.
#include "core/line_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace trazeline::core {
namespace {

// Runs sample lines through KindOf and IsNumericLine and compares both with one expected kind.
// White space around a number is allowed, but the rest must be a finite number, so "7.25 V" and
// "1e400" are messages. A marker counts only as the very first character: "!5" is a directive, "
// !PLOT ON" a message.
TEST(LineKinds, NumericLinesFirstThenTheMarkersThenMessages) {
    struct Case {
        std::string line;
        LineKind kind;
    };
    const Case cases[] = {
        {"123", LineKind::Analog},
        {" -4.5\r", LineKind::Analog},
        {"1E3", LineKind::Analog},
        {"-7.25\r", LineKind::Analog},
        {"\t+.5 ", LineKind::Analog},
        {"\n42", LineKind::Analog},
        {"7.25 V", LineKind::Message},
        {"1,5", LineKind::Message},
        {"0x10", LineKind::Message},
        {"1e400", LineKind::Message},
        {"inf", LineKind::Message},
        {"", LineKind::Message},
        {"\r", LineKind::Message},
        {"Tank full", LineKind::Message},
        {"!AMAX 300", LineKind::Directive},
        {"!", LineKind::Directive},
        {"!5", LineKind::Directive},
        {"%1010", LineKind::Binary},
        {"%", LineKind::Binary},
        {" !PLOT ON", LineKind::Message},
        {" %101", LineKind::Message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        EXPECT_EQ(KindOf(c.line), c.kind);
        // The numeric test must hold for the Analog rows and no others, so "%1010" has to fail it
        // despite its digits.
        EXPECT_EQ(IsNumericLine(c.line), c.kind == LineKind::Analog);
    }
}

} // namespace
} // namespace trazeline::core
