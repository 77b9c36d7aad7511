// Plot canvas: coordinates, retained image, clipped lines, recording and pointer events.
#include "draw/plot_canvas.h"
#include "text/failure.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trazeline {
namespace {

// Draws on real canvases and compares the retained image pixel by pixel with sets worked out by
// hand, or with a second canvas that was driven another way. The helpers set a scale in user units
// and collect the pixels of one exact colour, which the line tests compare with the expected
// shapes. Later tests show the canvas and watch its paint events through event filters, to see
// when and where it repaints. The last group sends pointer events and checks the signals they
// raise, with positions turned back into user units.
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 255, 0);

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

/// The canvas as the main window places it: 404 x 254 with its border, 400 x 250 inside.
std::unique_ptr<PlotCanvas> makeCanvas() {
    auto canvas = std::make_unique<PlotCanvas>();
    // The border takes 2 pixels on each side, which leaves 400 by 250. With the default scale of
    // 100 by 250, one x unit is therefore 4 pixels and one y unit is 1 pixel, which is how the
    // expected pixels below are worked out.
    canvas->resize(404, 254);
    return canvas;
}

// The defaults are the ones a new canvas has, so {} in a case means an untouched scale. A negative
// width or height mirrors that axis.
struct Scale {
    float left = 0, top = 0, width = 100, height = 250;
};

void applyScale(PlotCanvas& canvas, const Scale& scale) {
    canvas.setScaleLeft(scale.left);
    canvas.setScaleTop(scale.top);
    canvas.setScaleWidth(scale.width);
    canvas.setScaleHeight(scale.height);
}

using PixelSet = std::set<std::pair<int, int>>;

// The match is exact, so a blended edge pixel would be missing from the set. Positions are those
// of the image itself, which are device pixels when a pixel ratio is set.
PixelSet pixelsOf(const QImage& image, const QColor& color) {
    PixelSet found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) found.insert({x, y});
        }
    }
    return found;
}

// QRect's right() and bottom() are the last pixels inside, hence the inclusive loops: {0, 125,
// 400, 1} gives columns 0 to 399 of row 125.
PixelSet pixelsIn(const QRect& rect) {
    PixelSet pixels;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            pixels.insert({x, y});
    }
    return pixels;
}

TEST(PlotCanvas, Construction_StartsWithDefaultScaleLookAndBorder) {
    auto canvas = makeCanvas();
    EXPECT_EQ(canvas->ScaleLeft(), 0.0f);
    EXPECT_EQ(canvas->ScaleWidth(), 100.0f);
    EXPECT_EQ(canvas->ScaleTop(), 0.0f);
    EXPECT_EQ(canvas->ScaleHeight(), 250.0f);
    EXPECT_EQ(canvas->BackColor(), Yellow);
    EXPECT_EQ(canvas->ForeColor(), Black);
    EXPECT_EQ(canvas->DrawWidth(), 1);
    EXPECT_EQ(canvas->frameWidth(), 2);
    EXPECT_EQ(canvas->innerSize(), QSize(400, 250));
    EXPECT_EQ(canvas->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(canvas->hasMouseTracking());

    const QImage& image = canvas->image();
    ASSERT_EQ(image.size(), QSize(400, 250) * image.devicePixelRatio());
    // Yellow pixels filling the whole image show that nothing has been drawn yet.
    EXPECT_EQ(pixelsOf(image, Yellow).size(), size_t(image.width() * image.height()));
}

struct MappingCase {
    std::string name;
    Scale scale;
    double x, y;
    QPointF pixel;
};

// A pixel is (user - start) / extent * size, with no clamping, so x 150 maps to 600. In "shifted
// time axis", x 16 gives (16 - 10) / 60 * 400 = 40. In "mirrored inside", 75 gives (75 - 100) /
// -100 * 400 = 100 and 290 gives (290 - 300) / -50 * 250 = 50.
TEST(PlotCanvas, Mapping_UserCoordinatesSpanTheInsideInBothDirections) {
    const Scale mirrored{100, 300, -100, -50}; // time 100..0, values as AMin 300, AMax 250
    const std::vector<MappingCase> cases = {
        {"top-left corner", {}, 0, 0, {0, 0}},
        {"bottom-right corner", {}, 100, 250, {400, 250}},
        {"centre", {}, 50, 125, {200, 125}},
        {"beyond the right edge", {}, 150, -25, {600, -25}},
        {"shifted time axis", {10, 0, 60, 250}, 16, 50, {40, 50}},
        {"mirrored left edge", mirrored, 100, 300, {0, 0}},
        {"mirrored right edge", mirrored, 0, 250, {400, 250}},
        {"mirrored inside", mirrored, 75, 290, {100, 50}},
    };
    auto canvas = makeCanvas();
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        applyScale(*canvas, c.scale);
        const QPointF pixel = canvas->toPixel(c.x, c.y);
        EXPECT_DOUBLE_EQ(pixel.x(), c.pixel.x());
        EXPECT_DOUBLE_EQ(pixel.y(), c.pixel.y());
        const QPointF user = canvas->toUser(c.pixel);
        // The way back must land on the starting point, also for points outside the canvas; the
        // small tolerance allows for rounding in the two conversions.
        EXPECT_NEAR(user.x(), c.x, 1e-9);
        EXPECT_NEAR(user.y(), c.y, 1e-9);
    }
}

// A zero extent would make the mapping divide by zero. Negative zero compares equal to zero and
// must fail as well, while 1e-30 is tiny but valid.
TEST(PlotCanvas, ScaleExtent_ZeroFailsAndKeepsTheOldValue) {
    // The std::function members wrap member function pointers, with the canvas as first argument,
    // so one loop can test both extents.
    struct Extent {
        std::string name;
        std::function<void(PlotCanvas&, float)> set;
        std::function<float(const PlotCanvas&)> get;
    };
    const std::vector<Extent> extents = {
        {"width", &PlotCanvas::setScaleWidth, &PlotCanvas::ScaleWidth},
        {"height", &PlotCanvas::setScaleHeight, &PlotCanvas::ScaleHeight},
    };
    for (const Extent& extent : extents) {
        SCOPED_TRACE(extent.name);
        auto canvas = makeCanvas();
        extent.set(*canvas, -40);
        EXPECT_THROW(extent.set(*canvas, 0), Failure);
        EXPECT_THROW(extent.set(*canvas, -0.0f), Failure);
        // Both failed calls must leave the earlier -40 in place.
        EXPECT_EQ(extent.get(*canvas), -40.0f);
        extent.set(*canvas, 1e-30f);
        EXPECT_EQ(extent.get(*canvas), 1e-30f);
    }
}

TEST(PlotCanvas, DrawWidth_BelowOneBecomesOne) {
    auto canvas = makeCanvas();
    canvas->setDrawWidth(2);
    EXPECT_EQ(canvas->DrawWidth(), 2);
    canvas->setDrawWidth(0);
    EXPECT_EQ(canvas->DrawWidth(), 1);
    canvas->setDrawWidth(-5);
    EXPECT_EQ(canvas->DrawWidth(), 1);
}

TEST(PlotCanvas, Cls_FillsWithBackColourWhichChangesOnlyAtTheNextCls) {
    auto canvas = makeCanvas();
    // Assumes a pixel ratio of 1, where the image has exactly 400 by 250 pixels.
    const size_t all = 400 * 250;
    canvas->Line(0, 125, 100, 125);
    canvas->Cls();
    EXPECT_EQ(pixelsOf(canvas->image(), Yellow).size(), all);

    canvas->setBackColor(White);
    EXPECT_EQ(canvas->BackColor(), White);
    // Setting the colour alone leaves the image yellow; the Cls that follows turns it white.
    EXPECT_EQ(pixelsOf(canvas->image(), Yellow).size(), all);
    canvas->Cls();
    EXPECT_EQ(pixelsOf(canvas->image(), White).size(), all);
}

// The end points are in user units, but the expected pixels are image columns and rows.
struct LineCase {
    std::string name;
    Scale scale;
    float x1, y1, x2, y2;
    int width;
    PixelSet expected;
};

/// Draws each case on a fresh canvas and compares the set of black pixels.
void expectLines(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines add up on a canvas, so each case needs its own.
        auto canvas = makeCanvas();
        applyScale(*canvas, c.scale);
        canvas->setDrawWidth(c.width);
        canvas->Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(pixelsOf(canvas->image(), Black), c.expected);
    }
}

/// The pixels (column, first row + step * (column - first column) + k) for k in [0, thickness)
/// of the columns `from` to `to`.
PixelSet slantedRun(int from, int to, int firstRow, int step, int thickness) {
    PixelSet pixels;
    for (int x = from; x <= to; ++x) {
        for (int k = 0; k < thickness; ++k)
            pixels.insert({x, firstRow + step * (x - from) + k});
    }
    return pixels;
}

// Both parts are sets, so a pixel they share counts once.
PixelSet joined(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// In the 45-degree case x 25 and 50 become columns 100 and 200 while rows run from 50 to 150, so
// each of 101 columns has one pixel. In the steeper case 37.5 becomes column 150: columns 100 to
// 149 hold two rows each, and the square end adds (150, 150). With both end pixels covered, 25 to
// 75 lights columns 100 to 300, which is 201.
TEST(PlotCanvas, Line_LightsThePixelsUnderIt) {
    const Scale mirrored{100, 300, -100, -50};
    // User y 250 maps to row 250, one past the last, and a line there is shown on row 249; x 100
    // likewise shows on column 399. A pen of width 2 at 125 covers rows 124 and 125, so on the top
    // edge only its lower row is left. A fraction is cut off: 125.9 lights row 125.
    expectLines({
        {"slanted at 45 degrees: a pixel per column",
         {},
         25,
         50,
         50,
         150,
         1,
         slantedRun(100, 200, 50, 1, 1)},
        {"twice as steep: two pixels per column, then the square end",
         {},
         25,
         50,
         37.5f,
         150,
         1,
         joined(slantedRun(100, 149, 50, 2, 2), {{150, 150}})},
        {"horizontal across", {}, 0, 125, 100, 125, 1, pixelsIn({0, 125, 400, 1})},
        {"vertical across", {}, 50, 0, 50, 250, 1, pixelsIn({200, 0, 1, 250})},
        {"square caps cover both ends", {}, 25, 50, 75, 50, 1, pixelsIn({100, 50, 201, 1})},
        {"top edge", {}, 0, 0, 100, 0, 1, pixelsIn({0, 0, 400, 1})},
        {"bottom edge stays visible", {}, 0, 250, 100, 250, 1, pixelsIn({0, 249, 400, 1})},
        {"right edge stays visible", {}, 100, 0, 100, 250, 1, pixelsIn({399, 0, 1, 250})},
        {"mirrored axes", mirrored, 75, 290, 25, 290, 1, pixelsIn({100, 50, 201, 1})},
        {"fractional position", {}, 0, 125.9f, 100, 125.9f, 1, pixelsIn({0, 125, 400, 1})},
        {"width 2 is two rows", {}, 0, 125, 100, 125, 2, pixelsIn({0, 124, 400, 2})},
        {"width 2 on the top edge", {}, 0, 0, 100, 0, 2, pixelsIn({0, 0, 400, 1})},
        {"width 2 on the bottom edge", {}, 0, 250, 100, 250, 2, pixelsIn({0, 249, 400, 1})},
        {"just outside the top", {}, 0, -0.5f, 100, -0.5f, 2, {}},
    });
}

// Lines in every direction, whole and fractional pixel ratios and pens: each column between the
// ends shows one run of rows that meets the next column's, and both ends are lit.
TEST(PlotCanvas, Line_IsUnbrokenAtAnyPixelRatio) {
    // The fixed seed draws the same lines on each run, so a failure can be repeated from its trace
    // text.
    QRandomGenerator random(99u);
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (const int width : {1, 2}) {
            for (int i = 0; i < 40; ++i) {
                const float x1 = float(random.bounded(100.0));
                const float y1 = float(random.bounded(250.0));
                // Steep, slanted and nearly level lines, short and long.
                const double length = i % 2 ? 30.0 : 2.0;
                // The offset is drawn from -length to length. Clamping to 99 here and to 249 below
                // keeps the second end off the far edges, so the pixel under it exists and can be
                // checked.
                const float x2 =
                    std::clamp(x1 + float((random.bounded(2.0) - 1) * length), 0.f, 99.f);
                // The factor i % 5 + 0.1 runs from 0.1 to 4.1, which spreads the lines from nearly
                // level to steep. With length 30 the end moves at most 123 rows, against 120
                // pixels across.
                const float y2 = std::clamp(
                    y1 + float((random.bounded(2.0) - 1) * length * (i % 5 + 0.1)), 0.f, 249.f);
                SCOPED_TRACE("ratio " + std::to_string(ratio) + ", width " + std::to_string(width) +
                             ", (" + std::to_string(x1) + ", " + std::to_string(y1) + ") to (" +
                             std::to_string(x2) + ", " + std::to_string(y2) + ")");
                auto canvas = makeCanvas();
                // The ratio is set before drawing; the rows and columns collected afterwards are
                // device pixels.
                canvas->setPixelRatioOverride(ratio);
                canvas->setDrawWidth(width);
                canvas->Line(x1, y1, x2, y2);
                const PixelSet lit = pixelsOf(canvas->image(), Black);
                std::map<int, std::pair<int, int>> runs; // column -> first and last row lit
                for (const auto& [x, y] : lit) {
                    // emplace leaves an existing entry alone and returns it, so the next statement
                    // widens a run already begun and changes nothing for a new one.
                    auto [at, added] = runs.emplace(x, std::pair{y, y});
                    at->second = {std::min(at->second.first, y), std::max(at->second.second, y)};
                }
                for (const auto& [x, run] : runs) {
                    // A run from row 10 to row 14 spans 5 rows and must have 5 lit pixels; with 4
                    // there is a hole. The lambda copies x under its own name because C++17 does
                    // not let a lambda capture a structured binding directly.
                    EXPECT_EQ(run.second - run.first + 1,
                              std::count_if(lit.begin(), lit.end(),
                                            [x = x](const auto& p) { return p.first == x; }))
                        << "column " << x << " has a gap";
                    const auto next = runs.find(x + 1);
                    if (next != runs.end()) {
                        // Neighbouring runs may meet at a corner but not skip a row: after rows 10
                        // to 12 the next column may start at 13, not at 14. The second check is
                        // the same rule for a line that climbs.
                        EXPECT_LE(next->second.first, run.second + 1) << "column " << x;
                        EXPECT_LE(run.first, next->second.second + 1) << "column " << x;
                    }
                }
                // Fatal, because the next check reads the first and last entries of the map.
                ASSERT_FALSE(runs.empty());
                // With columns 100 to 109 lit there must be 10 entries; fewer means that a column
                // between the ends has no pixel.
                EXPECT_EQ(runs.rbegin()->first - runs.begin()->first + 1, int(runs.size()))
                    << "a column is missing";
                const PixelMap map = canvas->pixelMap();
                // toPixel gives a position in logical pixels, so the map turns it into device
                // pixels before it is rounded down to a column and row.
                for (const QPointF end : {canvas->toPixel(x1, y1), canvas->toPixel(x2, y2)}) {
                    // Ends are drawn on the device grid.
                    EXPECT_TRUE(lit.count({int(std::floor(map.deviceX(end.x()))),
                                           int(std::floor(map.deviceY(end.y())))}))
                        << "end (" << end.x() << ", " << end.y() << ") is not lit";
                }
            }
        }
    }
}

TEST(PlotCanvas, Line_ZeroLengthLeavesADotOfThePenSize) {
    // Width 2 covers columns 199 and 200 and rows 124 and 125; width 3 adds column 201 and row
    // 126. The mid-pixel point lies at (200.5, 125.5) and still lights (200, 125). The far corner
    // maps to (400, 250), just past the image, and shows on its last pixel. In the very short line
    // the ends are 0.004 pixels apart, and it must still leave a dot.
    expectLines({
        {"width 1", {}, 50, 125, 50, 125, 1, {{200, 125}}},
        {"width 1 mid-pixel", {}, 50.125f, 125.5f, 50.125f, 125.5f, 1, {{200, 125}}},
        {"width 2", {}, 50, 125, 50, 125, 2, pixelsIn({199, 124, 2, 2})},
        {"width 3", {}, 50, 125, 50, 125, 3, pixelsIn({199, 124, 3, 3})},
        {"far corner", {}, 100, 250, 100, 250, 1, {{399, 249}}},
        {"far corner width 2", {}, 100, 250, 100, 250, 2, {{399, 249}}},
        {"shorter than the rasteriser sees", {}, 50, 125, 50.001f, 125, 1, {{200, 125}}},
        {"outside", {}, 150, 125, 150, 125, 1, {}},
    });
}

TEST(PlotCanvas, Line_ClipsFarOffInfiniteAndUndefinedCoordinates) {
    // An infinite end is cut at the edge: from x 50 that leaves columns 200 to 399, and from above
    // down to y 125 rows 0 to 125, which is 126. An undefined coordinate drops the whole line,
    // even when the other end is valid.
    expectLines({
        {"far right end", {}, 50, 125, 1e30f, 125, 1, pixelsIn({200, 125, 200, 1})},
        {"infinite right end", {}, 50, 125, Inf, 125, 1, pixelsIn({200, 125, 200, 1})},
        {"infinite both ways", {}, -Inf, 125, Inf, 125, 1, pixelsIn({0, 125, 400, 1})},
        {"largest floats both ways", {}, -3e38f, 125, 3e38f, 125, 1, pixelsIn({0, 125, 400, 1})},
        {"far above and below", {}, 50, -1e30f, 50, 1e30f, 1, pixelsIn({200, 0, 1, 250})},
        {"infinitely far above", {}, 50, -Inf, 50, 125, 1, pixelsIn({200, 0, 1, 126})},
        {"wholly above-left", {}, -1e30f, -1e30f, -1, -1, 1, {}},
        {"wholly right", {}, 150, 125, 1e38f, 125, 1, {}},
        {"infinite point", {}, Inf, Inf, Inf, Inf, 1, {}},
        {"undefined start", {}, NaN, 125, 50, 125, 1, {}},
        {"undefined point", {}, 50, NaN, 50, NaN, 1, {}},
    });
}

TEST(PlotCanvas, Line_FarOffEndKeepsTheLinesDirection) {
    struct Pair {
        std::string name;
        float x1, y1, far2x, far2y, near2x, near2y;
    };
    // Each near end lies on the same ray as its far end, at or beyond the canvas edge, so both
    // lines show the same part. In "up-left" both slopes are 2.5 (250 / 100), and in "shallow"
    // both are -0.1 (-9 / 90).
    const std::vector<Pair> pairs = {
        {"down-right", 0, 0, 1e30f, 1e30f, 100, 100},
        {"up-left", 50, 125, 50 - 1e30f, 125 - 2.5e30f, -50, -125},
        {"shallow", 10, 200, 1e20f, 200 - 1e19f, 100, 191},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        auto far = makeCanvas();
        auto near = makeCanvas();
        far->Line(p.x1, p.y1, p.far2x, p.far2y);
        near->Line(p.x1, p.y1, p.near2x, p.near2y);
        // Guards the comparison below, which two empty images would also pass.
        EXPECT_GT(pixelsOf(near->image(), Black).size(), 10u);
        EXPECT_EQ(far->image(), near->image());
    }
}

TEST(PlotCanvas, Line_DrawsInTheGivenColourOrTheForeground) {
    auto canvas = makeCanvas();
    canvas->Line(0, 50, 100, 50, Blue);
    // A line without a colour is drawn in the foreground, which is black here; the blue given just
    // before must not carry over to it.
    canvas->Line(0, 100, 100, 100);
    canvas->Line(0, 150, 100, 150, Green);
    EXPECT_EQ(pixelsOf(canvas->image(), Blue), pixelsIn({0, 50, 400, 1}));
    EXPECT_EQ(pixelsOf(canvas->image(), Black), pixelsIn({0, 100, 400, 1}));
    EXPECT_EQ(pixelsOf(canvas->image(), Green), pixelsIn({0, 150, 400, 1}));
}

TEST(PlotCanvas, Line_IsCumulativeUntilCls) {
    auto canvas = makeCanvas();
    canvas->Line(0, 50, 100, 50);
    canvas->Line(50, 0, 50, 250, Blue);
    const QImage& image = canvas->image();
    EXPECT_EQ(image.pixelColor(10, 50), Black);
    EXPECT_EQ(image.pixelColor(200, 50), Blue); // the later line lies on top
    EXPECT_EQ(image.pixelColor(200, 10), Blue);
    // After Cls neither colour may be left, whichever line lay on top.
    canvas->Cls();
    EXPECT_TRUE(pixelsOf(canvas->image(), Black).empty());
    EXPECT_TRUE(pixelsOf(canvas->image(), Blue).empty());
}

TEST(PlotCanvas, DrawPixelSegments_GivesTheSamePixelsAsLine) {
    // The scales are the default, a mirrored one, and one with fractional start and extent, where
    // rounding in the conversion would show up as different pixels.
    const std::vector<Scale> scales = {{}, {100, 300, -100, -50}, {3.7f, -1, 0.3f, 7}};
    for (const Scale& scale : scales) {
        for (int width : {1, 2, 3}) {
            SCOPED_TRACE("scale left " + std::to_string(scale.left) + ", width " +
                         std::to_string(width));
            // Each width gets its own fixed sequence, so the lines differ between widths but
            // repeat from run to run.
            QRandomGenerator random(1234u + static_cast<unsigned>(width));
            const auto coordinate = [&](float from, float extent) {
                // Places a coordinate from 0.3 of the extent before the start to 0.3 past the end,
                // so a good part of the lines must be clipped.
                return from + extent * static_cast<float>(random.generateDouble() * 1.6 - 0.3);
            };
            auto byLine = makeCanvas();
            auto bySegments = makeCanvas();
            for (auto* canvas : {byLine.get(), bySegments.get()}) {
                applyScale(*canvas, scale);
                canvas->setDrawWidth(width);
            }
            std::vector<QLineF> segments;
            for (int i = 0; i < 80; ++i) {
                const float x1 = coordinate(scale.left, scale.width);
                const float y1 = coordinate(scale.top, scale.height);
                float x2 = coordinate(scale.left, scale.width);
                float y2 = coordinate(scale.top, scale.height);
                // The comma joins two assignments under the one if, so each ninth line is a dot.
                // Each thirteenth gets a far-off end on the next line; at i = 0 both apply, which
                // makes a vertical line running off the canvas.
                if (i % 9 == 0) x2 = x1, y2 = y1;
                if (i % 13 == 0) y2 = 1e30f;
                byLine->Line(x1, y1, x2, y2, Blue);
                // byLine does the conversion for both canvases, which is valid only because they
                // share scale and size.
                segments.emplace_back(byLine->toPixel(x1, y1), byLine->toPixel(x2, y2));
            }
            bySegments->drawPixelSegments(segments, Blue);
            // Makes sure that plenty was drawn, since two blank images would also be equal.
            EXPECT_GT(pixelsOf(byLine->image(), Blue).size(), 1000u);
            EXPECT_EQ(byLine->image(), bySegments->image());
        }
    }
}

// Recording starts and stops with the flag, and Cls empties the list. Segments given in pixels are
// drawn but not recorded: three draws below leave two entries.
TEST(PlotCanvas, Recording_KeepsUnclippedLinesOnlyWhenEnabledUntilCls) {
    auto canvas = makeCanvas();
    canvas->Line(1, 2, 3, 4);
    EXPECT_TRUE(canvas->segments().empty());

    canvas->setRecording(true);
    canvas->Line(1, 2, 3, 4);
    canvas->setDrawWidth(2);
    // The record must hold 1e30 and minus infinity as given, not the clipped ends that reach the
    // image.
    canvas->Line(5, 6, 1e30f, -Inf, Blue);
    canvas->drawPixelSegments({QLineF(0, 0, 10, 10)}, Green);
    ASSERT_EQ(canvas->segments().size(), 2u);
    const DrawnSegment& first = canvas->segments()[0];
    EXPECT_EQ(std::tuple(first.x1, first.y1, first.x2, first.y2), std::tuple(1.f, 2.f, 3.f, 4.f));
    EXPECT_EQ(first.color, Black);
    // The first entry keeps width 1 although the pen has been widened since, so each segment
    // stores the pen it was drawn with.
    EXPECT_EQ(first.width, 1);
    const DrawnSegment& second = canvas->segments()[1];
    EXPECT_EQ(std::tuple(second.x1, second.y1, second.x2, second.y2),
              std::tuple(5.f, 6.f, 1e30f, -Inf));
    EXPECT_EQ(second.color, Blue);
    EXPECT_EQ(second.width, 2);

    canvas->Cls();
    EXPECT_TRUE(canvas->segments().empty());
    canvas->setRecording(false);
    canvas->Line(1, 2, 3, 4);
    EXPECT_TRUE(canvas->segments().empty());
}

// The old picture stays at its pixel place and is not stretched: the line still ends at column
// 399, though x 100 now maps to 500.
TEST(PlotCanvas, Resize_KeepsWhatWasDrawnAndShowsBackgroundInNewArea) {
    auto canvas = makeCanvas();
    canvas->Line(0, 125, 100, 125);
    canvas->resize(504, 304);
    const QImage& image = canvas->image();
    ASSERT_EQ(image.size(), QSize(500, 300));
    EXPECT_EQ(pixelsOf(image, Black), pixelsIn({0, 125, 400, 1}));
    EXPECT_EQ(image.pixelColor(450, 125), Yellow);
    EXPECT_EQ(image.pixelColor(200, 280), Yellow);
}

TEST(PlotCanvas, Queue_EveryLineIsInTheImageInOrderWithItsOwnPenWhateverHappensBetween) {
    // Drawn lines wait for the image; reading the image after every step shows what each one
    // did alone, and must give the same picture as reading it once at the end.
    using Step = std::function<void(PlotCanvas&)>;
    const auto line = [](float x1, float y1, float x2, float y2, QColor color, int width) {
        // The captures are copies, as the step runs long after line has returned. Each step sets
        // its own width first, so neighbouring lines can differ in pen.
        return Step([=](PlotCanvas& c) {
            c.setDrawWidth(width);
            c.Line(x1, y1, x2, y2, color);
        });
    };
    // The steps between the lines are those that could lose or misplace waiting lines: a Cls, a
    // change of background, a resize, or segments that bypass Line. Each case ends with some black
    // in the image, which the check after the comparison relies on.
    const std::vector<std::pair<std::string, std::vector<Step>>> cases = {
        {"colours and widths change between lines; later lines lie on top",
         {line(0, 50, 100, 50, Black, 1), line(0, 50, 100, 60, Blue, 3),
          line(50, 0, 50, 250, Green, 2), line(20, 20, 20, 20, Black, 2),
          line(0, 60, 100, 40, Black, 1)}},
        {"Cls drops what waits, and drawing goes on after it",
         {line(0, 10, 100, 200, Blue, 2), [](PlotCanvas& c) { c.Cls(); },
          line(0, 200, 100, 10, Black, 1)}},
        {"Cls fills with the background it was called with, though it changes before a read",
         {line(0, 10, 100, 200, Blue, 2), [](PlotCanvas& c) { c.Cls(); },
          [](PlotCanvas& c) { c.setBackColor(White); }, line(0, 200, 100, 10, Black, 1)}},
        {"a resize and the full redraw's segments after Cls",
         {line(0, 10, 100, 200, Black, 2), [](PlotCanvas& c) { c.Cls(); },
          [](PlotCanvas& c) { c.resize(504, 304); },
          [](PlotCanvas& c) { c.drawPixelSegments({QLineF(0, 100, 400, 100)}, Blue); },
          [](PlotCanvas& c) { c.Cls(); }, line(0, 0, 100, 250, Black, 1)}},
        {"a resize takes what waits into the new image at its old place",
         {line(0, 125, 100, 125, Black, 1), [](PlotCanvas& c) { c.resize(504, 304); },
          line(0, 0, 100, 250, Blue, 1)}},
        {"the full redraw's segments come after the lines drawn before them",
         {line(0, 100, 100, 100, Black, 2),
          [](PlotCanvas& c) { c.drawPixelSegments({QLineF(0, 100, 400, 100)}, Blue); },
          line(0, 90, 100, 90, Black, 1)}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        auto eachRead = makeCanvas();
        auto endRead = makeCanvas();
        for (const Step& step : steps) {
            // Both canvases get the same steps, but only eachRead is read in between, which forces
            // its waiting lines into the image. endRead lets them pile up until the comparison.
            step(*eachRead);
            (void)eachRead->image();
            step(*endRead);
        }
        EXPECT_EQ(endRead->image(), eachRead->image());
        // Rules out two images that agree only because the lines were lost in both.
        EXPECT_FALSE(pixelsOf(endRead->image(), Black).empty());
    }

    // A canvas that is never shown keeps no endless queue, and loses nothing either.
    auto many = makeCanvas();
    // The pair (i % 100, i % 250) repeats after 500 steps, their least common multiple, so each
    // dot is drawn 20 times over.
    for (int i = 0; i < 10000; ++i)
        many->Line(float(i % 100), float(i % 250), float(i % 100), float(i % 250));
    EXPECT_EQ(pixelsOf(many->image(), Black).size(), 500u); // 500 different dots
}

/// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returning false lets the event go on to the canvas, which still has to paint itself.
        return false;
    }
};

TEST(PlotCanvas, Paint_ShowsTheImageInsideTheBorderOncePerEventLoopTurn) {
    auto canvas = makeCanvas();
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    QApplication::processEvents();

    // Counting begins after the events of showing the window are through, so its first paints are
    // left out.
    PaintCounter counter;
    canvas->installEventFilter(&counter);
    for (int i = 0; i < 50; ++i)
        canvas->Line(0, float(i), 100, float(i));
    canvas->Line(50, 0, 50, 250, Blue);
    // Line only asks for a repaint; painting waits for the event loop, where the requests of all
    // 51 lines become one paint event.
    EXPECT_EQ(counter.paints, 0);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    canvas->removeEventFilter(&counter);

    // QImage's comparison also looks at the format, so the grab is converted before it is compared
    // with the retained image.
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.copy(canvas->contentsRect()), canvas->image());
    // The loop filled rows 0 to 49, so inside pixel (10, 10) is black. The blue line stands in
    // column 200, and (10, 100) lies clear of both. The added 2 steps over the border.
    EXPECT_EQ(shot.pixelColor(2 + 10, 2 + 10), Black);
    EXPECT_EQ(shot.pixelColor(2 + 200, 2 + 100), Blue);
    EXPECT_EQ(shot.pixelColor(2 + 10, 2 + 100), Yellow);
    EXPECT_NE(shot.pixelColor(0, 0), Yellow); // the border
}

/// Collects the areas a widget is asked to repaint.
class PaintAreas : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        // The cast is valid because the event type was checked first. The regions are in widget
        // coordinates, so inside positions are shifted by the 2-pixel border.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(PlotCanvas, Paint_RepaintsOnlyTheAreaANewLineCanTouch) {
    auto canvas = makeCanvas();
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    QApplication::processEvents();
    // Lines drawn after Cls go with the repaint of the whole inside that it asks for...
    canvas->Cls();
    canvas->Line(0, 0, 100, 250);
    QApplication::processEvents();
    EXPECT_EQ(
        canvas->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(canvas->contentsRect()),
        canvas->image());

    // ...and once that is painted, each line asks for its own area again.
    PaintAreas areas;
    // Installed only now, so the full repaint asked for by Cls does not swell the collected area.
    canvas->installEventFilter(&areas);
    canvas->setDrawWidth(2);
    canvas->Line(10, 100, 12, 110, Blue); // pixels 40..48 across, 100..110 down
    // If this line asked for a repaint, the area would stretch from column 40 towards 240 and
    // break the width limit below.
    canvas->Line(50, NaN, 60, 10);        // draws nothing, asks for no repaint
    QApplication::processEvents();
    canvas->removeEventFilter(&areas);

    const QRect bounds = areas.painted.boundingRect();
    EXPECT_TRUE(bounds.contains(QRect(2 + 40, 2 + 100, 9, 11))) << "the whole line is repainted";
    // The line spans 9 by 11 pixels; up to 4 more on each side are allowed for the pen and
    // rounding.
    EXPECT_LE(bounds.width(), 9 + 2 * 4);
    EXPECT_LE(bounds.height(), 11 + 2 * 4);
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.copy(canvas->contentsRect()), canvas->image());
    EXPECT_EQ(shot.pixelColor(2 + 44, 2 + 105), Blue);
}

TEST(PlotCanvas, HeldRepaints_WaitForThePresentationAndAskOnlyForPixelsThatChanged) {
    auto canvas = makeCanvas();
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    QApplication::processEvents();
    // Grabs the canvas and cuts off the border, so the result can be compared directly with the
    // retained image.
    const auto onScreen = [&] {
        return canvas->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(canvas->contentsRect());
    };
    PaintAreas areas;
    canvas->installEventFilter(&areas);

    canvas->setRepaintsHeld(true);
    canvas->Line(10, 100, 12, 110); // pixels 40..48 across, 100..110 down
    QApplication::processEvents();
    EXPECT_TRUE(areas.painted.isEmpty()) << "held until the presentation";
    // The hold is lifted first and the changes are presented after it; the same order is kept in
    // the steps below.
    canvas->setRepaintsHeld(false);
    canvas->presentChanges();
    QApplication::processEvents();
    const QRect bounds = areas.painted.boundingRect();
    EXPECT_TRUE(bounds.contains(QRect(2 + 40, 2 + 100, 8, 10))) << "the changed pixels";
    // The margin is 2 pixels a side, tighter than the 4 allowed for a line that asks for its own
    // area, since only changed pixels count here.
    EXPECT_LE(bounds.width(), 8 + 2 * 2);
    EXPECT_LE(bounds.height(), 10 + 2 * 2);

    // A line over pixels already lit changes nothing: no repaint.
    areas.painted = QRegion();
    canvas->setRepaintsHeld(true);
    canvas->Line(10, 100, 12, 110);
    // The dot at (11, 105) falls on pixel (44, 105), halfway along the line from (40, 100) to (48,
    // 110), so it changes nothing.
    canvas->Line(11, 105, 11, 105);
    canvas->setRepaintsHeld(false);
    canvas->presentChanges();
    QApplication::processEvents();
    EXPECT_TRUE(areas.painted.isEmpty());

    // Changes that another repaint drew into the image but did not show are presented too.
    canvas->setRepaintsHeld(true);
    // Covers columns 360 to 380 of row 10, far from the corner that is repainted next.
    canvas->Line(90, 10, 95, 10, Blue);
    canvas->setRepaintsHeld(false);
    canvas->update(QRect(2, 2, 10, 10)); // a repaint elsewhere draws the waiting line
    QApplication::processEvents();
    EXPECT_EQ(canvas->image().pixelColor(370, 10), Blue);
    // Cleared after the corner's repaint, so that what is collected from here on comes from the
    // presentation alone.
    areas.painted = QRegion();
    canvas->presentChanges();
    QApplication::processEvents();
    EXPECT_TRUE(areas.painted.boundingRect().contains(QRect(2 + 360, 2 + 10, 20, 1)));

    // A Cls while held repaints the whole inside at the presentation.
    canvas->setRepaintsHeld(true);
    canvas->Cls();
    canvas->Line(0, 0, 100, 250);
    QApplication::processEvents();
    canvas->setRepaintsHeld(false);
    areas.painted = QRegion();
    canvas->presentChanges();
    QApplication::processEvents();
    EXPECT_TRUE(areas.painted.contains(canvas->contentsRect()));
    canvas->removeEventFilter(&areas);
    EXPECT_EQ(onScreen(), canvas->image());
}

/// A shown canvas at the size of the main window's, with a time axis from 10 to 70 seconds and a
/// value axis upside down from 300 to 250, so that pixel and user positions differ clearly.
class PlotCanvasPointer : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = makeCanvas();
        // Pixel x gives 10 + x / 400 * 60 seconds and pixel y gives 300 - y / 250 * 50, which are
        // the numbers expected in the tests below.
        applyScale(*canvas, {10, 300, 60, -50});
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        // Qt keeps the last pointer event's buttons and modifiers application-wide; start each
        // test from a plain click so that no earlier test's Shift or held button leaks in.
        QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, at(0, 0));
    }

    /// A position on the widget: the inside starts after the 2-pixel border.
    static QPoint at(int insideX, int insideY) { return {2 + insideX, 2 + insideY}; }

    static void expectEvent(const QList<QVariant>& args, int button, int shift, float x, float y) {
        // Fatal, since the arguments are read by index below. It leaves only this helper, so the
        // calling test goes on.
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args[0].toInt(), button);
        EXPECT_EQ(args[1].toInt(), shift);
        EXPECT_FLOAT_EQ(args[2].toFloat(), x);
        EXPECT_FLOAT_EQ(args[3].toFloat(), y);
    }

    std::unique_ptr<PlotCanvas> canvas;
};

// The press at (200, 125) is at 10 + 30 = 40 seconds and value 300 - 25 = 275; the release at (0,
// 250) is at 10 and 250. The flags add up, so Shift, Ctrl and Alt together give 7, while the Meta
// key adds nothing.
TEST_F(PlotCanvasPointer, PressAndRelease_ReportButtonModifierFlagsAndUserPosition) {
    struct Press {
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        int flags;
    };
    const std::vector<Press> cases = {
        {Qt::LeftButton, Qt::NoModifier, 0},
        {Qt::LeftButton, Qt::ShiftModifier, ShiftMask},
        {Qt::RightButton, Qt::ShiftModifier, ShiftMask},
        {Qt::LeftButton, Qt::ControlModifier, CtrlMask},
        {Qt::MiddleButton, Qt::AltModifier, AltMask},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 7},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::MetaModifier, ShiftMask},
    };
    for (const Press& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.button)) + " with flags " + std::to_string(c.flags));
        // New spies for each case, so the counts start from zero and must come to exactly one.
        QSignalSpy downs(canvas.get(), &PlotCanvas::mouseDown);
        QSignalSpy ups(canvas.get(), &PlotCanvas::mouseUp);
        QTest::mousePress(canvas.get(), c.button, c.keys, at(200, 125));
        QTest::mouseRelease(canvas.get(), c.button, c.keys, at(0, 250));
        ASSERT_EQ(downs.size(), 1);
        ASSERT_EQ(ups.size(), 1);
        expectEvent(downs[0], int(c.button), c.flags, 40, 275);
        expectEvent(ups[0], int(c.button), c.flags, 10, 250);
    }
}

TEST_F(PlotCanvasPointer, Move_ReportsHeldButtonsAndMovesWithoutAButton) {
    QSignalSpy moves(canvas.get(), &PlotCanvas::mouseMove);
    QTest::mouseMove(canvas.get(), at(100, 50));
    // At least one, as the platform may deliver further moves; the last one is checked. Pixel
    // (100, 50) is at 10 + 15 = 25 seconds and value 300 - 10 = 290.
    ASSERT_GE(moves.size(), 1);
    expectEvent(moves.last(), 0, 0, 25, 290);

    // Built by hand because QTest::mouseMove takes neither held buttons nor modifiers. A move has
    // no button of its own, so the held ones come from the buttons mask, and both must be reported
    // together.
    QMouseEvent drag(QEvent::MouseMove, QPointF(at(400, 0)),
                     canvas->mapToGlobal(QPointF(at(400, 0))), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
    QApplication::sendEvent(canvas.get(), &drag);
    expectEvent(moves.last(), int(Qt::LeftButton | Qt::RightButton), ShiftMask, 70, 300);
}

TEST_F(PlotCanvasPointer, DoubleClick_ReportsTheSecondPressOnlyAsDoubleClick) {
    QSignalSpy downs(canvas.get(), &PlotCanvas::mouseDown);
    QSignalSpy ups(canvas.get(), &PlotCanvas::mouseUp);
    QSignalSpy doubles(canvas.get(), &PlotCanvas::doubleClicked);
    // The order in which Qt delivers a double-click.
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::ShiftModifier, at(200, 125));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::ShiftModifier, at(200, 125));
    // Qt's default double-click handler calls the press handler, which would raise mouseDown a
    // second time. The counts below require one down and one double-click, while both releases
    // still report mouseUp.
    QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::ShiftModifier, at(200, 125));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::ShiftModifier, at(200, 125));
    EXPECT_EQ(downs.size(), 1);
    EXPECT_EQ(doubles.size(), 1);
    ASSERT_EQ(ups.size(), 2);
    expectEvent(ups[1], int(Qt::LeftButton), ShiftMask, 40, 275);
}

} // namespace
} // namespace trazeline
