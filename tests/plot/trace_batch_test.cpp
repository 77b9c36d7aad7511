// The trace batch of the full redraw: pieces drawn as they stand while samples are few, reduced
// per pixel column past that with exactly the pixels of every piece drawn on its own.
#include "plot/trace_batch.h"

#include <QColor>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace trazeline::testing {
namespace {

// Draws the same pieces on one canvas both through a TraceBatch and one by one with
// PlotCanvas::Line, then compares the two images pixel by pixel; direct drawing is checked through
// the canvas's recorded segments as well. The number given to countSamples before pieces are added
// decides whether the batch draws directly or reduces. Pen, pixel ratio and canvas are shared
// state, so a test sets them first and both drawings use them.
const QColor Blue(0, 0, 255);

struct Piece {
    float x1, y1, x2, y2;
};

class TraceBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = std::make_unique<PlotCanvas>();
        canvas->resize(404, 254); // an inside of 400 x 250 logical pixels
        // With 400 by 250 logical pixels inside, one unit of x is 4 logical pixels and one unit of
        // y is 1. The coordinates in the tests below are in these units.
        canvas->setScaleWidth(100);
        canvas->setScaleHeight(250);
        canvas->Cls();
    }
    /// Draws `pieces` through a batch after counting `samples`; returns whether it reduced.
    bool DrawBatched(const std::vector<Piece>& pieces, std::int64_t samples) {
        canvas->Cls();
        TraceBatch batch(*canvas, Blue);
        // The count is given before any piece is added and is independent of pieces.size(), so one
        // piece can stand for a crowded trace.
        batch.countSamples(samples);
        for (const Piece& p : pieces) {
            batch.add(0, p.x1, p.y1, p.x2, p.y2);
        }
        const bool reduced = batch.reducing();
        batch.draw();
        return reduced;
    }
    QImage DrawEachPiece(const std::vector<Piece>& pieces) {
        canvas->Cls();
        for (const Piece& p : pieces) {
            canvas->Line(p.x1, p.y1, p.x2, p.y2, Blue);
        }
        // The copy is deep: the next drawing clears and repaints this canvas, and the expected
        // image must not change with it.
        return canvas->image().copy();
    }
    std::unique_ptr<PlotCanvas> canvas;
};

/// A polyline of `n` points zigzagging across the canvas from x0 to x1.
std::vector<Piece> Zigzag(int n, float x0, float x1, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> y(-20, 270); // past both edges now and then
    std::vector<Piece> pieces;
    float px = x0, py = y(random);
    for (int i = 1; i < n; ++i) {
        // n points give n - 1 joined pieces, and at i = n - 1 the trace reaches x1. With n = 1 the
        // loop does not run, so nothing is divided by zero.
        const float x = x0 + (x1 - x0) * float(i) / float(n - 1);
        const float v = y(random);
        pieces.push_back({px, py, x, v});
        px = x;
        py = v;
    }
    return pieces;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    int differ = 0;
    // A size mismatch is reported above without ending the test, so the loops keep to the area
    // both images have.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            differ += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return differ;
}

TEST_F(TraceBatchTest, FewSamplesDrawEveryPieceAsItStandsInOrder) {
    canvas->setRecording(true);
    const std::vector<Piece> pieces = {{10, 20, 30, 40}, {30, 40, 50, 10}, {70, 5, 70, 5}};
    // At ratio 1 the 400 logical pixels are 400 device columns; a count of exactly this limit
    // still draws directly.
    const std::int64_t limit = std::int64_t(TraceBatch::SamplesPerColumn) * 400;
    EXPECT_FALSE(DrawBatched(pieces, limit));
    const auto& drawn = canvas->segments();
    ASSERT_EQ(drawn.size(), pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(drawn[i].x1, pieces[i].x1) << i;
        EXPECT_EQ(drawn[i].y1, pieces[i].y1) << i;
        EXPECT_EQ(drawn[i].x2, pieces[i].x2) << i;
        EXPECT_EQ(drawn[i].y2, pieces[i].y2) << i;
        EXPECT_EQ(drawn[i].color, Blue) << i;
    }
}

TEST_F(TraceBatchTest, OneSampleMoreThanAFewPerDeviceColumnSwitchesToTheReducedDrawing) {
    canvas->setRecording(true);
    const std::vector<Piece> pieces = {{10, 20, 30, 40}};
    for (const double ratio : {1.0, 1.5, 2.0}) {
        canvas->setPixelRatioOverride(ratio);
        // The limit follows device columns, not logical ones: at 1.5 it is SamplesPerColumn times
        // 600, at 2.0 times 800.
        const auto limit = std::int64_t(TraceBatch::SamplesPerColumn) * std::lround(400 * ratio);
        EXPECT_FALSE(DrawBatched(pieces, limit)) << ratio;
        EXPECT_TRUE(DrawBatched(pieces, limit + 1)) << ratio;
        EXPECT_TRUE(canvas->segments().empty()) << "the reduced drawing records nothing";
        EXPECT_EQ(DifferingPixels(canvas->image(), DrawEachPiece(pieces)), 0) << ratio;
    }
}

TEST_F(TraceBatchTest, ReducedDrawingLightsExactlyThePixelsOfEveryPiece) {
    struct Case {
        const char* name;
        double ratio;
        int pen;
        int points;
        float fromX, toX;
    };
    // Points per device column differ widely: 20000 over 400 columns are 50 each, 3000 over the
    // 800 columns at ratio 2 fewer than 4. The single column holds 500 points in 0.2 units, which
    // is 0.8 logical pixel.
    const Case cases[] = {
        {"crowded, pen 1", 1, 1, 20000, 0, 100},         {"crowded, pen 2", 1, 2, 20000, 0, 100},
        {"crowded at 150 %", 1.5, 1, 20000, 0, 100},     {"pen 3 at 125 %", 1.25, 3, 20000, 0, 100},
        {"past both time edges", 1, 2, 20000, -30, 130}, {"one column", 1, 1, 500, 40, 40.2f},
        {"a few per column", 2, 1, 3000, 0, 100},
    };
    for (const Case& c : cases) {
        canvas->setPixelRatioOverride(c.ratio);
        canvas->setDrawWidth(c.pen);
        const std::vector<Piece> pieces = Zigzag(c.points, c.fromX, c.toX, 7);
        const QImage expected = DrawEachPiece(pieces);
        ASSERT_TRUE(DrawBatched(pieces, 1'000'000)) << c.name;
        EXPECT_EQ(DifferingPixels(canvas->image(), expected), 0) << c.name;
    }
}

TEST_F(TraceBatchTest, ARunGivenByItsRangeDrawsWhatItsPiecesDraw) {
    // One column crowded with points, then a piece to the next column.
    std::vector<Piece> pieces;
    float px = 50, py = 100;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> y(60, 180);
    float low = py, high = py;
    for (int i = 0; i < 200; ++i) {
        const float v = y(random);
        pieces.push_back({px, py, 50.01f, v});
        px = 50.01f;
        py = v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    pieces.push_back({px, py, 60, 120});
    const QImage expected = DrawEachPiece(pieces);

    canvas->Cls();
    TraceBatch batch(*canvas, Blue);
    batch.countSamples(1'000'000);
    // The range handed to extendRun stands for pieces within one column, so both x values must
    // share a column before the drawings can be compared.
    ASSERT_EQ(batch.columnOf(50), batch.columnOf(50.01f));
    batch.start(0, 50, 100);
    batch.extend(0, pieces[0].x2, pieces[0].y2);
    // pieces holds 201 entries: the first is given above and the last below, so the run stands for
    // the 199 from index 1 to 199. Its last point is passed too, because the next extend goes on
    // from there.
    batch.extendRun(0, std::int64_t(pieces.size()) - 2, low, high, pieces[199].x2, pieces[199].y2);
    batch.extend(0, 60, 120);
    batch.draw();
    EXPECT_EQ(DifferingPixels(canvas->image(), expected), 0);
}

TEST_F(TraceBatchTest, ATraceEnteringFromTheLeftIntoACrowdedFirstColumnKeepsItsPixels) {
    // A wide pen lights device column 0 from the first stretch inside the left edge; the entry
    // point left of the canvas lights nothing there, so it starts no run with those points.
    for (const int pen : {2, 3}) {
        canvas->setDrawWidth(pen);
        std::vector<Piece> pieces;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> y(100, 150);
        // The crowd keeps to y 100 to 150. Were the entry point joined to its run, column 0 would
        // be lit as far as y 245 as well.
        float px = -5, py = 245; // far from the crowd's rows
        for (int i = 1; i <= 200; ++i) {
            const float x = 0.0005f * float(i); // up to a tenth of a logical pixel inside
            const float v = y(random);
            pieces.push_back({px, py, x, v});
            px = x;
            py = v;
        }
        pieces.push_back({px, py, 10, 125});
        const QImage expected = DrawEachPiece(pieces);
        ASSERT_TRUE(DrawBatched(pieces, 1'000'000));
        EXPECT_EQ(DifferingPixels(canvas->image(), expected), 0) << "pen " << pen;
    }
}

TEST_F(TraceBatchTest, PiecesWithANaNEndAreLeftOutAndTheTraceGoesOnAfterThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Piece> pieces = Zigzag(5000, 0, 100, 11);
    // One point is the end of a piece and the start of the next, so both copies of it are changed.
    pieces[1000].y2 = nan;
    pieces[1001].y1 = nan;
    pieces[3000].x2 = nan;
    pieces[3001].x1 = nan;
    const QImage expected = DrawEachPiece(pieces);
    ASSERT_TRUE(DrawBatched(pieces, 1'000'000));
    EXPECT_EQ(DifferingPixels(canvas->image(), expected), 0);
}

TEST_F(TraceBatchTest, ColumnsNeverDecreaseAcrossTheCanvasAndMarkBothSidesOfIt) {
    for (const double ratio : {1.0, 1.25, 2.0}) {
        for (const int pen : {1, 2}) {
            canvas->setPixelRatioOverride(ratio);
            canvas->setDrawWidth(pen);
            TraceBatch batch(*canvas, Blue);
            EXPECT_EQ(batch.columnOf(100.001f), std::numeric_limits<int>::max());
            int previous = batch.columnOf(0);
            EXPECT_NE(previous, batch.columnOf(-0.001f)) << "ratio " << ratio << " pen " << pen;
            int changes = 0;
            for (int i = 1; i <= 100000; ++i) {
                // Steps of 0.001 units are 125 to a device pixel at ratio 2 and more at the lower
                // ratios, so no column is stepped over.
                const int column = batch.columnOf(float(i) / 1000);
                EXPECT_GE(column, previous) << "x " << float(i) / 1000;
                changes += column != previous;
                previous = column;
            }
            EXPECT_LT(previous, std::numeric_limits<int>::max());
            // The lit columns change once or twice per device pixel, never more.
            const long devicePixels = std::lround(400 * ratio);
            // N device pixels have N - 1 borders between them: at 1.25 there are 500 pixels, and
            // 499 to 1000 changes are accepted.
            EXPECT_GE(changes, devicePixels - 1) << "ratio " << ratio << " pen " << pen;
            EXPECT_LE(changes, 2 * devicePixels) << "ratio " << ratio << " pen " << pen;
        }
    }
}

} // namespace
} // namespace trazeline::testing
