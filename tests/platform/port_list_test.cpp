// The port list's order: the names of the system's serial devices in natural order.
#include "platform/port_list.h"

#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

TEST(NaturalNameOrder, DigitRunsCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        // Must be false for equal names and for the reverse of a true pair: std::sort needs a
        // strict ordering.
        bool less;
    };
    // Plain text order would put "ttyACM10" before "ttyACM2", as '1' < '2'; by value 2 < 10. In
    // "ttyUSB10b" against "ttyUSB2a" the number decides before the letter after it.
    const Case cases[] = {
        {"ttyACM2", "ttyACM10", true},  {"ttyACM10", "ttyACM2", false},
        {"ttyACM0", "ttyACM10", true},  {"ttyACM10", "ttyUSB0", true},
        {"ttyS9", "ttyS10", true},      {"ttyUSB0", "ttyUSB0", false},
        {"ttyS", "ttyS0", true},        {"ttyS0", "ttyS", false},
        {"ttyS02", "ttyS10", true},     {"rfcomm1", "ttyACM0", true},
        {"ttyUSB1a", "ttyUSB1b", true}, {"ttyUSB10b", "ttyUSB2a", false},
        {"COM2", "COM10", true},        {"COM10", "COM9", false},
    };
    for (const Case& c : cases) {
        // The names are streamed because a failure would otherwise show just two booleans.
        EXPECT_EQ(NaturalNameLess(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.less)
            << c.a << " < " << c.b;
    }
}

} // namespace
} // namespace trazeline::testing
