// The numbers of the time base: elapsed seconds and hundredths, the time scroll bar's steps.
#include "core/time_base.h"
#include "text/failure.h"
#include "text/numbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace trazeline::core {
namespace {

constexpr std::int64_t Start = 259200000000; // three days after the machine started, in µs

TEST(TimeBaseNumbers, ElapsedTimeIsTheDifferenceOfTwoSteadyReadings) {
    EXPECT_EQ(ElapsedSeconds(Start, Start), 0.0);
    EXPECT_EQ(ElapsedSeconds(Start, Start + 12345000), 12.345);
    EXPECT_EQ(ElapsedSeconds(Start, Start + 1), 1e-6);
    // A year of recording keeps its microseconds.
    EXPECT_EQ(ElapsedSeconds(Start, Start + 31536000000001), 31536000.000001);
}

TEST(TimeBaseNumbers, HundredthsAreRoundedDownExactly) {
    struct Case {
        std::int64_t us;
        const char* text; ///< the two-decimal text of the result
        double value;
    };
    const std::vector<Case> cases = {
        {0, ".", 0},
        {9999, ".", 0},
        {10000, ".01", 0.01},
        {290000, ".29", 0.29}, // floor(0.29 × 100) on doubles gives 28
        {12345000, "12.34", 12.34},
        {7999999, "7.99", 7.99},
        {36000070000, "36000.07", 36000.07},
        {-1, "-.01", -0.01}, // before the start: still down, never towards zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.us);
        EXPECT_EQ(ElapsedHundredths(Start, Start + c.us), c.value);
        EXPECT_EQ(TwoDecimalText(ElapsedHundredths(Start, Start + c.us)), c.text);
    }
}

TEST(TimeBaseNumbers, ScrollRangeIsOneSecondAStepWhileTheRecordingFits) {
    struct Case {
        double t;
        int maximum;
    };
    for (const Case c : {Case{0, 0}, Case{3.2, 3}, Case{2.5, 2}, Case{3.5, 4}, Case{250.6, 251},
                         Case{-0.4, 0}, Case{-3, -3}, Case{32767.49, 32767}}) {
        SCOPED_TRACE(c.t);
        const TimeScrollRange range = TimeScrollRangeFor(c.t);
        EXPECT_EQ(range.secondsPerStep, 1);
        EXPECT_EQ(range.maximum, c.maximum);
    }
}

TEST(TimeBaseNumbers, LongerRecordingsTakeTheFewestWholeSecondsAStepThatFit) {
    struct Case {
        double t;
        std::int64_t step;
        int maximum;
    };
    const std::vector<Case> cases = {
        {32767.5, 2, 16383},  // 32768 when rounded: no longer fits one second a step
        {36000, 2, 18000},    // ten hours
        {36001.99, 2, 18000}, // the last step that starts at or before the sample
        {65535.99, 2, 32767}, // the last time two seconds a step can take
        {65536, 3, 21845},       {86400, 3, 28800},                      // a day
        {98303.99, 3, 32767},    {98304, 4, 24576}, {604800, 19, 31831}, // a week
        {1e12, 30517579, 32767},                                         // thirty thousand years
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const TimeScrollRange range = TimeScrollRangeFor(c.t);
        EXPECT_EQ(range.secondsPerStep, c.step);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_LE(TimeScrollSeconds(range.maximum, range.secondsPerStep), c.t);
        EXPECT_GT(double(TimeScrollSeconds(range.maximum + 1, range.secondsPerStep)), c.t);
        // One second less a step would not fit.
        EXPECT_GE(c.t, c.step == 2 ? TimeScrollPositions + 0.5
                                   : (TimeScrollPositions + 1) * double(c.step - 1));
    }
}

TEST(TimeBaseNumbers, ScrollRangeFailsForTimesNoStepCanTake) {
    for (const double t : {-32768.6, -1e9, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(TimeScrollRangeFor(t), Failure);
    }
}

TEST(TimeBaseNumbers, PositionIsTheNearestStepAndHalvesGoToTheEvenOne) {
    struct Case {
        double seconds;
        std::int64_t step;
        int position;
    };
    for (const Case c : {Case{101.3, 1, 101}, Case{2.5, 1, 2}, Case{3.5, 1, 4},
                         Case{35951.3, 2, 17976}, Case{39950, 2, 19975}, Case{39951, 2, 19976},
                         Case{39953, 2, 19976}, Case{100, 3, 33}, Case{0, 19, 0}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeScrollPositionFor(c.seconds, c.step), c.position);
    }
    EXPECT_THROW(TimeScrollPositionFor(32767.5, 1), Failure);
    EXPECT_EQ(TimeScrollPositionFor(32767.5, 2), 16384);
}

TEST(TimeBaseNumbers, APositionKeepsItsPlaceWhenTheStepChanges) {
    struct Case {
        int position;
        std::int64_t from, to;
        std::int64_t kept;
    };
    for (const Case c :
         {Case{30001, 1, 2, 15000}, Case{32767, 1, 2, 16383}, Case{15000, 2, 1, 30000},
          Case{21845, 3, 4, 16383}, Case{7, 5, 5, 7}, Case{0, 19, 1, 0}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(RescaledTimeScrollPosition(c.position, c.from, c.to), c.kept);
    }
}

} // namespace
} // namespace trazeline::core
