// The system clock: the local time of day, and its text in Latin digits and Latin-1 characters
// whatever the locale.
#include "platform/clock.h"

#include <QDateTime>
#include <QTest>
#include <QTime>
#include <cstdlib>
#include <ctime>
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

/// Milliseconds from a to b on a 24-hour dial, in (-12 h, 12 h].
int DialDifference(const QTime& a, const QTime& b) {
    constexpr int Day = 24 * 3600 * 1000;
    int d = (b.msecsSinceStartOfDay() - a.msecsSinceStartOfDay()) % Day;
    if (d > Day / 2) d -= Day;
    if (d <= -Day / 2) d += Day;
    return d;
}

TEST(Clock, ReadsTheLocalTimeOfDayAndFollowsAChangeOfZone) {
    const QByteArray previous = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    Clock clock;
    struct Zone {
        const char* tz;
        int offsetSeconds; ///< local time minus UTC
    };
    for (const Zone zone : {Zone{"UTC0", 0}, Zone{"XYZ-5:30", 19800}, Zone{"ABC+7", -25200}}) {
        SCOPED_TRACE(zone.tz);
        qputenv("TZ", zone.tz);
        // The clock looks the zone up itself, at most once a second: give it a few seconds.
        int difference = 0;
        for (int i = 0; i < 40; ++i) {
            const QTime expected =
                QDateTime::currentDateTimeUtc().time().addSecs(zone.offsetSeconds);
            difference = DialDifference(expected, clock.now());
            if (std::abs(difference) < 1000) break;
            QTest::qSleep(100);
        }
        EXPECT_LT(std::abs(difference), 1000);
    }
    if (hadZone) {
        qputenv("TZ", previous);
    } else {
        qunsetenv("TZ");
    }
    ::tzset();
}

} // namespace
} // namespace trazeline::testing
