// Binary samples: one stacked blue trace per bit, slanted between samples.
#include "stream_test_util.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QScrollBar>

namespace trazeline::testing {
namespace {

// Seconds since midnight, 12 * 3600 = 43200. Sample times in the tests are offsets from this
// value, so a clock at Noon + 5 reads 12:00:05.
constexpr double Noon = 12 * 3600;

// With the default axes (top 0, height 250) a lane is 25 high and a level lifts half a lane.
float LaneY(int bit, int level) {
    // Bits count from 1 and y grows downwards. Bit 3 at level 1 gives 75 - 12.5 = 62.5. The level
    // is not clamped to the lane: bit 4 at level 9 gives 100 - 112.5 = -12.5, above the top of the
    // canvas.
    return float(bit) * 25.0f - float(level) * 12.5f;
}

struct Expected {
    float x1, y1, x2, y2;
};

// Each test starts at noon with plotting on. SampleAt sends one line and cuts out the blue
// segments that line added; ExpectSegments compares them with the expected ones in drawing order,
// so a test also fixes the order of the lanes.
class BinarySamples : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow(Noon);
        PlotOn(*probe);
    }
    /// Receives a line `seconds` after the reset and returns the blue segments it drew.
    std::vector<DrawnSegment> SampleAt(double seconds, const std::string& line) {
        // The clock is set to an absolute time, not moved on. `seconds` equals the plot's x only
        // while time zero is still Noon: after a reset at Noon + 5, SampleAt(7) is plotted at x =
        // 2.
        clock->setSeconds(Noon + seconds);
        const auto before = SegmentsIn(*probe, Blue).size();
        Receive(line);
        const auto all = SegmentsIn(*probe, Blue);
        // A restart of the plot during Receive can leave fewer blue segments than were counted
        // before it. Without the min, the start would then lie past the end: with 4 before and 1
        // after, it is held at 1 and the result is empty.
        return {all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end()};
    }
    static void ExpectSegments(const std::vector<DrawnSegment>& drawn,
                               const std::vector<Expected>& expected) {
        // The assertion leaves this helper before the loop can index past the shorter list. It
        // does not end the calling test, which goes on with its next statement.
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_FLOAT_EQ(drawn[i].x1, expected[i].x1) << "segment " << i;
            EXPECT_FLOAT_EQ(drawn[i].y1, expected[i].y1) << "segment " << i;
            EXPECT_FLOAT_EQ(drawn[i].x2, expected[i].x2) << "segment " << i;
            EXPECT_FLOAT_EQ(drawn[i].y2, expected[i].y2) << "segment " << i;
            EXPECT_EQ(drawn[i].color, Blue);
        }
    }
};

TEST_F(BinarySamples, FirstSampleEverDrawsDotsInItsLanes) {
    // A first sample has nothing to be joined to, so both ends of each segment are the same point.
    ExpectSegments(SampleAt(2, "%1010"), {{2, LaneY(1, 1), 2, LaneY(1, 1)},
                                          {2, LaneY(2, 0), 2, LaneY(2, 0)},
                                          {2, LaneY(3, 1), 2, LaneY(3, 1)},
                                          {2, LaneY(4, 0), 2, LaneY(4, 0)}});
    EXPECT_EQ(probe->samples.BinCount, 1);
    ASSERT_EQ(probe->samples.store.BinBits().size(), 1u);
    // The '%' is dropped but the carriage return stays in the stored text. It is not a bit: the
    // five characters here gave four segments.
    EXPECT_EQ(probe->samples.store.BinBits()[0], "1010\r");
    EXPECT_EQ(probe->samples.store.BinTime()[0], 2);
    EXPECT_EQ(probe->last.LastBits, "1010\r");
    EXPECT_EQ(probe->receive.PrevBits, "1010\r");
    EXPECT_EQ(probe->last.BinPrevTime, 2);
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "1");
    EXPECT_EQ(probe->ui.hscTime->maximum(), 2);
}

TEST_F(BinarySamples, ChangesAreSlantedFromThePreviousSample) {
    SampleAt(2, "%1010");
    // Bits 1 and 2 change and slope from x = 2 to x = 4. Bits 3 and 4 keep their levels but still
    // get a level stroke, so a trace has no gaps while nothing changes.
    ExpectSegments(SampleAt(4, "%0110"), {{2, LaneY(1, 1), 4, LaneY(1, 0)},
                                          {2, LaneY(2, 0), 4, LaneY(2, 1)},
                                          {2, LaneY(3, 1), 4, LaneY(3, 1)},
                                          {2, LaneY(4, 0), 4, LaneY(4, 0)}});
}

TEST_F(BinarySamples, LevelsAreDigitValuesAndOtherCharactersAreZero) {
    SampleAt(1, "%00000");
    // The blank, the 'a' and the '-' each keep their lane and count as level 0, so the 9 is still
    // bit 4. Level 5 in lane 1 ends at 25 - 62.5 = -37.5.
    ExpectSegments(SampleAt(2, "%5 a9-"), {{1, LaneY(1, 0), 2, LaneY(1, 5)},
                                           {1, LaneY(2, 0), 2, LaneY(2, 0)},
                                           {1, LaneY(3, 0), 2, LaneY(3, 0)},
                                           {1, LaneY(4, 0), 2, LaneY(4, 9)},
                                           {1, LaneY(5, 0), 2, LaneY(5, 0)}});
}

TEST_F(BinarySamples, EmptySampleIsCountedAndTheNextStartsFromLevelZero) {
    SampleAt(1, "%11");
    EXPECT_TRUE(SampleAt(2, "%").empty());
    EXPECT_EQ(probe->samples.BinCount, 2);
    EXPECT_EQ(probe->samples.store.BinBits()[1], "\r");
    // The empty sample draws nothing but still becomes the previous sample. The strokes start at
    // its time, x = 2, and at level 0, although "%11" had left both bits at 1.
    ExpectSegments(SampleAt(3, "%11"),
                   {{2, LaneY(1, 0), 3, LaneY(1, 1)}, {2, LaneY(2, 0), 3, LaneY(2, 1)}});
}

TEST_F(BinarySamples, FewerBitsStopTracesAndMoreBitsStartFromLevelZero) {
    SampleAt(1, "%111");
    ExpectSegments(SampleAt(2, "%1"), {{1, LaneY(1, 1), 2, LaneY(1, 1)}});
    // Bit 1 goes on from level 1 of the sample "%1". Bits 2 and 3 were absent from it and start at
    // 0, because the levels of the sample before that are not remembered.
    ExpectSegments(SampleAt(3, "%111"), {{2, LaneY(1, 1), 3, LaneY(1, 1)},
                                         {2, LaneY(2, 0), 3, LaneY(2, 1)},
                                         {2, LaneY(3, 0), 3, LaneY(3, 1)}});
}

TEST_F(BinarySamples, FirstSampleAfterAResetIsAStrokeFromTheLevelsBefore) {
    SampleAt(1, "%10");
    clock->setSeconds(Noon + 5);
    w->cmdResetPlot_Click(); // the new time zero is 12:00:05
    // The reset puts LastBits back to "0", the value it also has before a first sample. The
    // strokes below still start from the 1 and 0 of "%10", so those start levels cannot come from
    // LastBits.
    EXPECT_EQ(probe->last.LastBits, "0");
    // Noon + 7 less the new time zero Noon + 5 is x = 2. Both ends share that x, which makes the
    // strokes vertical.
    ExpectSegments(SampleAt(7, "%01"),
                   {{2, LaneY(1, 1), 2, LaneY(1, 0)}, {2, LaneY(2, 0), 2, LaneY(2, 1)}});
}

TEST_F(BinarySamples, LanesFollowTheCanvasCoordinatesNotTheValues) {
    probe->ui.txtMin->setText("100");
    probe->ui.txtMax->setText("300");
    w->txtMax_LostFocus(); // top 100, height 200: a lane is 20
    // Here y = 100 + 20 * bit - 10 * level. Bit 1 at level 1 gives 110 and bit 2 at level 0 gives
    // 140. Lanes that fall outside the canvas are still drawn, not skipped.
    ExpectSegments(SampleAt(1, "%1" + std::string(11, '0')),
                   {{1, 110, 1, 110},
                    {1, 140, 1, 140},
                    {1, 160, 1, 160},
                    {1, 180, 1, 180},
                    {1, 200, 1, 200},
                    {1, 220, 1, 220},
                    {1, 240, 1, 240},
                    {1, 260, 1, 260},
                    {1, 280, 1, 280},
                    {1, 300, 1, 300}, // bit 10 at level 0 lies on the bottom edge
                    {1, 320, 1, 320}, // bits 11 and 12 lie below the canvas
                    {1, 340, 1, 340}});
}

TEST_F(BinarySamples, LinesUseTheCurrentLineWidth) {
    probe->ui.PicData->setDrawWidth(2);
    const auto drawn = SampleAt(1, "%1");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].width, 2);
}

TEST_F(BinarySamples, WithPlottingOffTheLineIsIgnored) {
    const auto startTime = probe->timeBase.StartTime;
    probe->ui.chkPlot->setChecked(false);
    probe->limits.MaxSamples = 0; // a limit check would reset the plot
    EXPECT_TRUE(SampleAt(1, "%1").empty());
    EXPECT_EQ(probe->samples.BinCount, 0);
    EXPECT_TRUE(probe->receive.PrevBits.empty());
    EXPECT_EQ(probe->last.LastBits, "0");
    // SampleAt moved the clock on by one second, so a reset would have shown up as a different
    // StartTime.
    EXPECT_EQ(probe->timeBase.StartTime, startTime);
}

TEST_F(BinarySamples, SampleBeyondTheRightEdgeMovesTheWindowAsAnAnalogOneDoes) {
    probe->ui.chkAutoShift->setChecked(true);
    SampleAt(100.5, "%1");
    // The window is 100 wide and moves by 50, which brings 100.5 inside the new range of 50 to
    // 150.
    EXPECT_EQ(probe->ui.hscTime->value(), 50);
    EXPECT_EQ(probe->limits.TMin, 50);
    EXPECT_EQ(probe->limits.TMax, 150);
    EXPECT_EQ(probe->ui.hscTime->maximum(), 100); // 100.5 goes to the even neighbour
}

TEST_F(BinarySamples, SampleBeyondTheStoreIsCountedAndDrawnButNotStored) {
    // A reset sizes the store to the point count plus one, here two cells. The later "!PNTS 10"
    // raises the limit without resizing the store, so three samples can arrive without restarting
    // the plot.
    Receive("!PNTS 1");
    w->cmdResetPlot_Click(); // two cells
    Receive("!PNTS 10");
    SampleAt(1, "%1");
    SampleAt(2, "%0");
    ExpectSegments(SampleAt(3, "%1"), {{2, LaneY(1, 0), 3, LaneY(1, 1)}});
    // BinCount runs past the size of the store, so it cannot serve as an index into BinBits or
    // BinTime without a check.
    EXPECT_EQ(probe->samples.BinCount, 3);
    EXPECT_EQ(probe->samples.store.BinBits().size(), 2u);
    EXPECT_EQ(probe->samples.store.BinTime().size(), 2u);
    EXPECT_EQ(probe->ui.TxtCurrentSample->text(), "3");
    EXPECT_EQ(probe->last.LastBits, "1\r");
}

TEST_F(BinarySamples, TimeBeyondSixteenBitsScrollsInStepsOfTwoSeconds) {
    SampleAt(10, "%1");
    ExpectSegments(SampleAt(40000, "%0"), {{10, LaneY(1, 1), 40000, LaneY(1, 0)}});
    // 40000 seconds is more than a signed 16-bit value holds (32767), so the scroll bar counts in
    // twos: 40000 / 2 = 20000. The stored time keeps the full 40000.
    EXPECT_EQ(probe->ui.hscTime->maximum(), 20000);
    EXPECT_EQ(probe->samples.store.BinTime()[1], 40000);
}

} // namespace
} // namespace trazeline::testing
