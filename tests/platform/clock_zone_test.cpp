// The system clock follows a change of time zone made through TZ (POSIX systems).
#include "platform/clock.h"

#include <QDateTime>
#include <QTest>
#include <QTime>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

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
