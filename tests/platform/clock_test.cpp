// The time-of-day text: the locale's format, always in Latin digits and Latin-1 characters.
#include "platform/clock.h"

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

} // namespace
} // namespace trazeline::testing
