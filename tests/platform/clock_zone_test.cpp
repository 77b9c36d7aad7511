// The system clock follows a change of time zone made through TZ (POSIX systems); the steady
// clock, and the elapsed times measured on it, do not.
#include "platform/clock.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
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

/// Sets TZ for its lifetime and puts the one before back.
class ZoneSetting {
public:
    explicit ZoneSetting(const char* tz)
        : previous_(qgetenv("TZ")), hadZone_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", tz);
    }
    ~ZoneSetting() {
        if (hadZone_) {
            qputenv("TZ", previous_);
        } else {
            qunsetenv("TZ");
        }
        ::tzset();
    }
    ZoneSetting(const ZoneSetting&) = delete;
    ZoneSetting& operator=(const ZoneSetting&) = delete;

private:
    QByteArray previous_;
    bool hadZone_;
};

/// Waits (the clock looks the zone up at most once a second) until the clock's time of day is
/// UTC + offsetSeconds; false when it never gets there.
bool ShowsZone(const Clock& clock, int offsetSeconds) {
    for (int i = 0; i < 40; ++i) {
        const QTime expected = QDateTime::currentDateTimeUtc().time().addSecs(offsetSeconds);
        if (std::abs(DialDifference(expected, clock.now())) < 1000) {
            return true;
        }
        QTest::qSleep(100);
    }
    return false;
}

// The end of summer time in central Europe: the time of day goes from UTC+2 to UTC+1, an hour
// back. Zones given by rule, so that no time-zone data is needed.
constexpr const char* SummerTime = "CEST-2";
constexpr const char* WinterTime = "CET-1";

TEST(Clock, SteadyClockRunsAtTheRealRateThroughAChangeOfZone) {
    const ZoneSetting summer(SummerTime);
    const Clock clock;
    ASSERT_TRUE(ShowsZone(clock, 7200));
    const std::int64_t before = clock.SteadyUs();
    QElapsedTimer real;
    real.start();
    qputenv("TZ", WinterTime);
    ASSERT_TRUE(ShowsZone(clock, 3600));
    const std::int64_t realUs = real.nsecsElapsed() / 1000;
    const std::int64_t steadyUs = clock.SteadyUs() - before;
    EXPECT_GE(steadyUs, realUs);
    EXPECT_LT(steadyUs, realUs + 50000);
}

using ZoneChange = WindowTest;

TEST_F(ZoneChange, ElapsedTimesRunOnWhenSummerTimeEnds) {
    const ZoneSetting summer(SummerTime);
    const auto systemClock = std::make_shared<Clock>();
    ASSERT_TRUE(ShowsZone(*systemClock, 7200));
    StartWindowOn(systemClock);
    probe->ui.chkPlot->setChecked(true);
    probe->ui.chkMsgTimeStamp->setChecked(true);
    Receive("1");
    const double before = probe->ui.txtDataTime->text().toDouble();
    QElapsedTimer real;
    real.start();
    qputenv("TZ", WinterTime);
    ASSERT_TRUE(ShowsZone(*systemClock, 3600));
    Receive("2");
    const double passed = real.nsecsElapsed() / 1e9;
    const double after = probe->ui.txtDataTime->text().toDouble();
    EXPECT_GE(after - before, passed - 0.02);
    EXPECT_LT(after - before, passed + 0.1);
    // A message's stamp carries the same elapsed time.
    Receive("Tank full");
    const QRegularExpressionMatch stamp =
        QRegularExpression(QStringLiteral("\\( ?([.0-9]+) \\) Tank full$"))
            .match(MessageTexts().back());
    ASSERT_TRUE(stamp.hasMatch()) << MessageTexts().back().toStdString();
    EXPECT_GE(stamp.captured(1).toDouble(), after);
    EXPECT_LT(stamp.captured(1).toDouble(), after + 0.1);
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
