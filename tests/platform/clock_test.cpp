// The system clock: the local time of day, and its text in Latin digits and Latin-1 characters
// whatever the locale.
#include "platform/clock.h"

#include <QDateTime>
#include <QTest>
#include <QTime>
#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

TEST(TimeOfDayText, IsWrittenInLatinDigitsWhateverTheLocale) {
    struct Case {
        const char* locale;
        const char* afternoon; // 15:04:05
        const char* morning;   // 03:04:05
    };
    for (const Case c : {
             Case{"en_US", "3:04:05 PM", "3:04:05 AM"},
             Case{"de_DE", "15:04:05", "03:04:05"},
             Case{"fi_FI", "15.04.05", "3.04.05"},
             Case{"fa_IR", "15:04:05", "3:04:05"},      // Persian digits
             Case{"ar_EG", "3:04:05 PM", "3:04:05 AM"}, // Arabic-Indic digits and AM/PM words
             Case{"mr_IN", "3:04:05 PM", "3:04:05 AM"}, // Devanagari digits
             Case{"ko_KR", "3:04:05 PM", "3:04:05 AM"}, // Hangul words in the format itself
             Case{"ja_JP", "15:04:05", "03:04:05"},     // "H時mm分ss秒"
             Case{"th_TH", "15:04:05", "03:04:05"},
         }) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(FormatTimeOfDay(QTime(15, 4, 5), locale), QString::fromLatin1(c.afternoon))
            << c.locale;
        EXPECT_EQ(FormatTimeOfDay(QTime(3, 4, 5), locale), QString::fromLatin1(c.morning))
            << c.locale;
    }
}

TEST(Clock, ReadsTheLocalTimeOfDay) {
    const Clock clock;
    // Read between two readings of Qt's own local time, a second either side at most (the
    // second can turn over in between, and midnight too).
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QTime before = QTime::currentTime();
        const QTime read = clock.now();
        const QTime after = QTime::currentTime();
        if (after < before) {
            continue; // midnight passed: read again
        }
        EXPECT_GE(read.msecsSinceStartOfDay(), before.msecsSinceStartOfDay() - 1000);
        EXPECT_LE(read.msecsSinceStartOfDay(), after.msecsSinceStartOfDay() + 1000);
        return;
    }
    ADD_FAILURE() << "the local time went back three times in a row";
}

} // namespace
} // namespace trazeline::testing
