// The full redraw: which trace pieces are drawn, the binary lanes, labels, grid, the hand-over
// point, and the reduced drawing of dense traces against a piece-by-piece drawing.
#include "plot/trace_walk.h"
#include "support/every_piece_redraw.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace trazeline::testing {
namespace {

// Checks the full redraw by filling the sample store directly, redrawing, and looking at what the
// canvas recorded or painted. Sparse traces are checked through the recorded segments, picked out
// by colour: black for analog, blue for binary, green for the grid. Crowded traces are drawn
// without recording segments, so their image is compared pixel by pixel with a drawing of every
// piece from the same store. A test sizes the store, appends samples and then redraws, in that
// order; setting the time window or the value range redraws by itself.
const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 255, 0);

// Holds the end points of a recorded segment without its colour and width. The defaulted
// comparison is exact, so the expected tables use coordinates that a float holds exactly, such as
// 12.5 or 37.5.
struct Piece {
    float x1, y1, x2, y2;
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Piece. A failed comparison then lists coordinates instead of raw bytes.
void PrintTo(const Piece& p, std::ostream* os) {
    *os << "(" << p.x1 << ", " << p.y1 << ") -> (" << p.x2 << ", " << p.y2 << ")";
}

struct AnalogSample {
    double t, v;
};
struct BinarySample {
    double t;
    std::string bits; ///< without the CR, which is added when stored
};

class RedrawTest : public WindowTest {
protected:
    // GoogleTest calls only this override, so the base version has to be called by hand, before
    // the window is started.
    void SetUp() override {
        WindowTest::SetUp();
        StartWindow();
    }

    /// Makes the store hold room for `cells` samples per series and empties it.
    void ResizeStore(double maxSamples) {
        // A size of 2 leaves room for three samples, one more than asked for. The counts are kept
        // beside the store, so they are zeroed with it; otherwise the next append would start
        // behind the places of the old samples.
        probe->samples.store.Recreate(maxSamples);
        probe->samples.AnalogCount = 0;
        probe->samples.BinCount = 0;
    }
    // Appends at the current count, so a second call continues where the first stopped. Nothing is
    // redrawn here: the samples show up only after redraw() or a change of window or range.
    void StoreAnalog(const std::vector<AnalogSample>& samples) {
        for (const AnalogSample& s : samples) {
            probe->samples.store.SetAnalogVal(probe->samples.AnalogCount, s.v);
            probe->samples.store.SetAnalogTime(probe->samples.AnalogCount, s.t);
            ++probe->samples.AnalogCount;
        }
    }
    void StoreBinary(const std::vector<BinarySample>& samples) {
        for (const BinarySample& s : samples) {
            // The CR goes behind every text, even an empty one, so the tables can write one
            // character per lane and nothing else.
            probe->samples.store.SetBinBits(probe->samples.BinCount, s.bits + '\r');
            probe->samples.store.SetBinTime(probe->samples.BinCount, s.t);
            ++probe->samples.BinCount;
        }
    }
    // Keeps the order of drawing, so comparing the result with an expected vector checks the order
    // as well. A trace that was drawn reduced gives an empty result.
    std::vector<Piece> PiecesIn(const QColor& colour) const {
        std::vector<Piece> found;
        for (const DrawnSegment& s : probe->ui.PicData->segments()) {
            if (s.color == colour) {
                found.push_back({s.x1, s.y1, s.x2, s.y2});
            }
        }
        return found;
    }
    QStringList Labels() const {
        QStringList texts;
        for (QLabel* l : probe->ui.lblAtick) {
            texts << l->text();
        }
        for (QLabel* l : probe->ui.lblTTick) {
            texts << l->text();
        }
        return texts;
    }
};

// --- Analog trace -------------------------------------------------------------------------

struct AnalogCase {
    const char* name;
    QString tmin, tmax;
    std::vector<AnalogSample> samples;
    std::vector<Piece> pieces; ///< with AMin 0 and AMax 250: y = 250 - v
};

// A piece is decided by its right-hand sample alone: it is drawn when that time lies strictly
// between the window's edges, wherever the previous sample lies. With the window 20 to 80 and
// times 10, 30, 70, 90 and 95, the pieces ending at 30 and 70 are drawn, the first from x = 10
// outside the window. The very first sample has no predecessor and gives a piece of no length. For
// a window from 100 to 0 no time can meet both conditions.
TEST_F(RedrawTest, AnalogPiecesAreDrawnWhenTheirRightHandSampleLiesStrictlyInside) {
    const std::vector<AnalogCase> cases = {
        {"piece to a sample beyond the right edge is not drawn",
         "0",
         "100",
         {{0, 100}, {50, 200}, {150, 50}},
         {{0, 150, 50, 50}}},
        {"piece entering from the left is drawn",
         "60",
         "100",
         {{50, 100}, {70, 200}},
         {{50, 150, 70, 50}}},
        {"first sample inside leaves a dot", "0", "100", {{10, 100}}, {{10, 150, 10, 150}}},
        {"a sample on the right edge ends no piece but starts the next",
         "0",
         "100",
         {{50, 0}, {100, 0}, {99, 10}},
         {{50, 250, 50, 250}, {100, 250, 99, 240}}},
        {"window cutting the trace on both sides",
         "20",
         "80",
         {{10, 0}, {30, 10}, {70, 20}, {90, 30}, {95, 40}},
         {{10, 250, 30, 240}, {30, 240, 70, 230}}},
        {"a sample on the left edge ends no piece",
         "20",
         "80",
         {{10, 0}, {20, 10}, {30, 20}},
         {{20, 240, 30, 230}}},
        {"mirrored time axis has no inside", "100", "0", {{50, 100}, {60, 100}}, {}},
        {"times running back still pair each sample with the previous one",
         "0",
         "100",
         {{60, 0}, {40, 10}, {120, 20}, {30, 30}},
         {{60, 250, 60, 250}, {60, 250, 40, 240}, {120, 230, 30, 220}}},
    };
    for (const AnalogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty store, or its first sample would be joined to the last one of
        // the case before. The window is set while the store is still empty, hence the explicit
        // redraw below.
        ResizeStore(200);
        SetTimeWindow(c.tmin, c.tmax);
        StoreAnalog(c.samples);
        probe->redraw();
        EXPECT_EQ(PiecesIn(Black), c.pieces);
        EXPECT_TRUE(PiecesIn(Blue).empty());
    }
}

TEST_F(RedrawTest, AnalogValuesAreDrawnUpsideDownBetweenTheLimits) {
    // Reversed range: the top edge is y = 300, the bottom edge y = 250.
    SetValueRange("300", "250");
    StoreAnalog({{10, 300}, {20, 250}, {30, 275}});
    probe->redraw();
    // The canvas height of a value is AMin + AMax - v, here 550 - v: the value 300 lands at 250,
    // 250 lands at 300, and 275 stays where it is.
    EXPECT_EQ(PiecesIn(Black),
              (std::vector<Piece>{{10, 250, 10, 250}, {10, 250, 20, 300}, {20, 300, 30, 275}}));
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleTop(), 300);
    // The height carries a sign, AMax - AMin = 250 - 300, which is how a reversed range is told
    // from a normal one.
    EXPECT_FLOAT_EQ(probe->ui.PicData->ScaleHeight(), -50);
}

TEST_F(RedrawTest, WalkStopsAtTheStoresLastCell) {
    ResizeStore(2);
    StoreAnalog({{10, 0}, {20, 0}, {30, 0}});
    StoreBinary({{10, "1"}, {20, "1"}, {30, "1"}});
    // Counted beyond the store (a PNTS raised the count without a reset): nothing more to draw.
    probe->samples.AnalogCount = 7;
    probe->samples.BinCount = 7;
    probe->redraw();
    // Three filled cells give one dot and two lines. A walk that went by the count of 7 would read
    // on to index 6, past the last cell.
    EXPECT_EQ(PiecesIn(Black).size(), 3u);
    EXPECT_EQ(PiecesIn(Blue).size(), 3u);
    // The hand-over point is bounded by the store in the same way: it comes from the third cell,
    // not from the index the count suggests.
    EXPECT_EQ(probe->handOver.RedrawLastX, 30);
}

// --- Binary traces ------------------------------------------------------------------------

struct BinaryCase {
    const char* name;
    QString tmin, tmax;
    std::vector<BinarySample> samples;
    std::vector<Piece> pieces; ///< lane k: base 25 k, a "1" lifts it by 12.5
};

// Lanes count from 1, and a digit d in lane k lies at 25 k - 12.5 d. From "10" to "01", lane 1
// runs from 12.5 down to 25 and lane 2 from 50 up to 37.5, each as one slanted line. The newer
// text decides which lanes get a piece: after "1", the text "11" starts lane 2 at its zero level,
// 50. A 2 in lane 2 gives 50 - 25 = 25, the same height as a zero in lane 1.
TEST_F(RedrawTest, BinaryLanesFollowTheBitsFromTheirPreviousLevel) {
    const std::vector<BinaryCase> cases = {
        {"level changes are slanted lines; the first sample draws dots",
         "0",
         "100",
         {{1, "10"}, {2, "01"}},
         {{1, 12.5f, 1, 12.5f}, {1, 50, 1, 50}, {1, 12.5f, 2, 25}, {1, 50, 2, 37.5f}}},
        {"bits lie half a division above their grid line or on it",
         "0",
         "100",
         {{5, "1010"}},
         {{5, 12.5f, 5, 12.5f}, {5, 50, 5, 50}, {5, 62.5f, 5, 62.5f}, {5, 100, 5, 100}}},
        {"a sample on the left edge is not drawn but starts the next piece",
         "60",
         "100",
         {{60, "1"}, {70, "0"}},
         {{60, 12.5f, 70, 25}}},
        {"a missing bit of the previous sample reads as 0",
         "0",
         "100",
         {{1, "1"}, {2, "11"}},
         {{1, 12.5f, 1, 12.5f}, {1, 12.5f, 2, 12.5f}, {1, 50, 2, 37.5f}}},
        {"a letter reads as 0 and a 2 lifts a whole division",
         "0",
         "100",
         {{3, "a2"}},
         {{3, 25, 3, 25}, {3, 25, 3, 25}}},
        {"samples outside the window are skipped but remembered",
         "20",
         "80",
         {{10, "1"}, {30, "0"}, {90, "1"}, {95, "0"}},
         {{10, 12.5f, 30, 25}}},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeStore(200);
        SetTimeWindow(c.tmin, c.tmax);
        StoreBinary(c.samples);
        probe->redraw();
        EXPECT_EQ(PiecesIn(Blue), c.pieces);
        EXPECT_TRUE(PiecesIn(Black).empty());
    }
}

// Lanes are tied to grid lines, not to values. With the range 100 to 200 a division is 10 and a 1
// lifts by half of that, so lane 1 is drawn at 110 - 5 = 105.
TEST_F(RedrawTest, BinaryLanesKeepTheirPlaceWhenTheValueRangeChanges) {
    SetValueRange("100", "200");
    StoreBinary({{5, "10"}});
    probe->redraw();
    // Lane 1 on the first grid line from the top (y = 110), lane 2 on the second (y = 120).
    EXPECT_EQ(PiecesIn(Blue), (std::vector<Piece>{{5, 105, 5, 105}, {5, 120, 5, 120}}));
}

TEST_F(RedrawTest, TracesLieOnTopOfTheGridAndBinaryOnTopOfAnalog) {
    StoreAnalog({{10, 100}, {20, 100}});
    StoreBinary({{10, "1"}, {20, "1"}});
    probe->redraw();
    const auto& segments = probe->ui.PicData->segments();
    // Segments are recorded in drawing order, and later ones cover earlier ones. Two samples per
    // series give a dot and a line each, so the analog trace has indices 18 and 19 and the single
    // binary lane 20 and 21.
    ASSERT_EQ(segments.size(), 18u + 2u + 2u);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(segments[i].color, Green);
    }
    EXPECT_EQ(segments[18].color, Black);
    EXPECT_EQ(segments[20].color, Blue);
    EXPECT_EQ(segments[21].width, probe->ui.PicData->DrawWidth());
}

// --- Labels, grid, hand-over --------------------------------------------------------------

struct LabelCase {
    QString amin, amax, tmin, tmax;
    QStringList labels; ///< lblAtick(0) .. (8), lblTTick(0) .. (3)
};

// Value labels lie at tenths of the range and time labels at fifths: the window 10 to 70 has steps
// of 12 and shows 22, 34, 46 and 58. The sign of the span is kept, so 300 to 250 counts down from
// 295. Whole numbers keep their decimal point, as in "25.".
TEST_F(RedrawTest, TickLabelsShowTheValuesAtTheGridLines) {
    const std::vector<LabelCase> cases = {
        {"0",
         "250",
         "0",
         "100",
         {"25.", "50.", "75.", "100.", "125.", "150.", "175.", "200.", "225.", "20.", "40.", "60.",
          "80."}},
        {"0",
         "5",
         "10",
         "70",
         {"0.5", "1.", "1.5", "2.", "2.5", "3.", "3.5", "4.", "4.5", "22.", "34.", "46.", "58."}},
        {"300",
         "250",
         "-1",
         "0",
         {"295.", "290.", "285.", "280.", "275.", "270.", "265.", "260.", "255.", "-0.8", "-0.6",
          "-0.4", "-0.2"}},
        {"0",
         "1",
         "0",
         "0.1",
         {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "0.02", "0.04", "0.06",
          "0.08"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE((c.amin + "/" + c.amax + " " + c.tmin + "/" + c.tmax).toStdString());
        SetValueRange(c.amin, c.amax);
        SetTimeWindow(c.tmin, c.tmax);
        EXPECT_EQ(Labels(), c.labels);
    }
}

TEST_F(RedrawTest, GridHasNineHorizontalThenNineVerticalGreenLines) {
    SetTimeWindow("10", "70");
    SetValueRange("300", "250");
    const auto& segments = probe->ui.PicData->segments();
    ASSERT_EQ(segments.size(), 18u);
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        const DrawnSegment& h = segments[std::size_t(i - 1)];
        // The nine horizontal lines fill the indices 0 to 8, so vertical line i sits at i + 8.
        const DrawnSegment& v = segments[std::size_t(i + 8)];
        EXPECT_EQ(h.color, Green);
        EXPECT_EQ(v.color, Green);
        // The comparison is exact, so the expected value is worked out in float and with the tenth
        // taken first; the same sum in another order could round differently.
        EXPECT_EQ(h.y1, 300.0f + float(i) * (-50.0f / 10.0f));
        EXPECT_EQ(h.y2, h.y1);
        EXPECT_EQ(h.x1, 10.0f);
        EXPECT_EQ(h.x2, 70.0f);
        EXPECT_EQ(v.x1, 10.0f + float(i) * (60.0f / 10.0f));
        EXPECT_EQ(v.x2, v.x1);
        EXPECT_EQ(v.y1, 300.0f);
        EXPECT_EQ(v.y2, 250.0f);
    }
    // Worked out by hand as 10 + 6 and 10 + 9 * 6, as a check that does not lean on the formula in
    // the loop.
    EXPECT_EQ(segments[9].x1, 16.0f);
    EXPECT_EQ(segments[17].x1, 64.0f);
}

TEST_F(RedrawTest, WithNoSamplesOnlyGridAndLabelsAreDrawnAndTheRedrawStillHandsOver) {
    // Lowered first, so that finding it raised afterwards can only be the work of this redraw.
    probe->handOver.ResumeFromRedraw = false;
    probe->redraw();
    EXPECT_EQ(probe->ui.PicData->segments().size(), 18u);
    EXPECT_TRUE(probe->handOver.ResumeFromRedraw);
    EXPECT_FALSE(probe->handOver.RedrawLastX.has_value());
    EXPECT_EQ(Labels().first(), QStringLiteral("25."));
    // Qt keeps override cursors on a stack for the whole application, so one left behind by the
    // redraw would stay on show.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The second sample lies at 150, outside the window 0 to 100, and draws no piece, yet it is the
// one handed over. Its height is turned upside down like a drawn one: 250 - 40 = 210.
TEST_F(RedrawTest, HandOverIsTheLastStoredAnalogSampleWhereverItLies) {
    StoreAnalog({{10, 100}, {150, 40}});
    probe->handOver.ResumeFromRedraw = false;
    probe->redraw();
    EXPECT_TRUE(probe->handOver.ResumeFromRedraw);
    EXPECT_EQ(probe->handOver.RedrawLastX, 150);
    EXPECT_EQ(probe->handOver.RedrawLastY, 210);

    // An empty store keeps what the last redraw with samples left.
    ResizeStore(200);
    probe->redraw();
    EXPECT_EQ(probe->handOver.RedrawLastX, 150);
    EXPECT_EQ(probe->handOver.RedrawLastY, 210);
}

// --- Dense traces: reduced drawing against the piece-by-piece drawing ---------------------

int DifferingPixels(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differ += a.pixel(x, y) != b.pixel(x, y);
        }
    }
    return differ;
}

/// A noisy sine over 0 .. 100 s, with `n` samples.
std::vector<AnalogSample> NoisySine(int n, double periods = 4, double noise = 10) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    std::vector<AnalogSample> samples;
    samples.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = 100.0 * i / n;
        samples.push_back({t, 125 + 100 * std::sin(2 * M_PI * periods * t / 100) + jitter(random)});
    }
    return samples;
}

/// Ten bits over 0 .. 100 s; bit k changes with a probability that halves from lane to lane.
std::vector<BinarySample> RandomBits(int n) {
    std::mt19937 random(777);
    std::uniform_real_distribution<double> chance(0, 1);
    std::string bits(10, '0');
    std::vector<BinarySample> samples;
    samples.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < bits.size(); ++k) {
            // The chance is 1 for lane 0, which toggles at every sample, a half for the next lane,
            // and 1 in 512 for the tenth. One trace thus has both crowded and almost quiet lanes.
            // The bits carry over from sample to sample.
            if (chance(random) < std::ldexp(1.0, -int(k))) {
                bits[k] = bits[k] == '0' ? '1' : '0';
            }
        }
        samples.push_back({100.0 * i / n, bits});
    }
    return samples;
}

/// Flat with single-sample spikes up and down every few hundred samples.
std::vector<AnalogSample> Spikes(int n) {
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> gap(50, 900);
    std::vector<AnalogSample> samples;
    samples.reserve(std::size_t(n));
    int next = gap(random);
    for (int i = 0; i < n; ++i) {
        double v = 125;
        // A gap is at least 50, so the next spike always lies ahead of i and this test for
        // equality cannot step over it.
        if (i == next) {
            v = (i / 7) % 2 == 0 ? 245 : 3;
            next += gap(random);
        }
        samples.push_back({100.0 * i / n, v});
    }
    return samples;
}

/// Plateaus joined by upright edges: a square wave whose period is not a whole number of columns.
std::vector<AnalogSample> Steps(int n) {
    std::vector<AnalogSample> samples;
    samples.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = 100.0 * i / n;
        // One period is 1.9 s at 60 and 1.8 s at 190, about 27 periods in all. The jump happens
        // between two neighbouring samples, which makes the edge almost upright.
        samples.push_back({t, std::fmod(t, 3.7) < 1.9 ? 60.0 : 190.0});
    }
    return samples;
}

/// A fast sine that swings far beyond the value range, so the trace leaves and re-enters the
/// canvas through its top and bottom edges in nearly every column.
std::vector<AnalogSample> EdgeCrossing(int n) {
    std::vector<AnalogSample> samples;
    samples.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const double t = 100.0 * i / n;
        // The values swing from -275 to 525, while the value range of the tests using it is 0 to
        // 250.
        samples.push_back({t, 125 + 400 * std::sin(2 * M_PI * 23 * t / 100)});
    }
    return samples;
}

/// Bursts of fast toggling on every lane, each lane's bursts at other times, between quiet
/// stretches: level changes inside one column and from one column to the next.
std::vector<BinarySample> BitBursts(int n) {
    std::vector<BinarySample> samples;
    samples.reserve(std::size_t(n));
    std::string bits(10, '0');
    for (int i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < bits.size(); ++k) {
            // Lane k is cut into stretches of 700 + 130 k samples, and every third one is a burst:
            // lane 0 toggles during samples 0 to 699 and again from 2100. Within a burst the bit
            // changes at multiples of k + 2. The unequal lengths make the lanes drift apart after
            // their common start.
            const bool burst = (i / (700 + 130 * int(k))) % 3 == 0;
            if (burst && i % int(k + 2) == 0) {
                bits[k] = bits[k] == '0' ? '1' : '0';
            }
        }
        samples.push_back({100.0 * i / n, bits});
    }
    return samples;
}

// A count of 0 leaves that series empty. Entries that stop early take the defaults, which are the
// whole window, the range 0 to 250 and a pen of 1.
struct DenseCase {
    const char* name;
    int analog = 0;
    int binary = 0;
    QString tmin = "0", tmax = "100", amin = "0", amax = "250";
    int pen = 1;
};

TEST_F(RedrawTest, DenseTracesAreDrawnReducedWithThePixelsOfEveryPiece) {
    const std::vector<DenseCase> cases = {
        {"analog, whole window", 100000},
        {"analog, window cutting both sides", 100000, 0, "20", "80"},
        {"analog, odd window", 100000, 0, "33.3", "47.9"},
        {"analog, a few samples per column", 2500},
        {"analog, mirrored value axis", 100000, 0, "0", "100", "250", "0"},
        {"analog, range cutting the trace top and bottom", 100000, 0, "0", "100", "60", "190"},
        {"binary, whole window", 0, 100000},
        {"binary, window cutting both sides", 0, 100000, "20", "80"},
        {"both series", 50000, 50000, "10", "90"},
        {"analog, wide pen", 100000, 0, "0", "100", "0", "250", 2},
        {"binary, wide pen", 0, 100000, "20", "80", "0", "250", 2},
    };
    for (const DenseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeStore(std::max(c.analog, c.binary));
        StoreAnalog(NoisySine(c.analog));
        StoreBinary(RandomBits(c.binary));
        // The pen has to be set before the range and the window, because those calls redraw and
        // their picture is the one kept as the reduced drawing.
        probe->ui.PicData->setDrawWidth(c.pen);
        SetValueRange(c.amin, c.amax);
        SetTimeWindow(c.tmin, c.tmax);
        // image() refers to the canvas's own picture, which the next drawing paints over. Without
        // a deep copy the comparison below would set the second drawing against itself.
        const QImage reduced = probe->ui.PicData->image().copy();
        // The reduced drawing records no pieces; only the grid's lines are on record.
        EXPECT_EQ(probe->ui.PicData->segments().size(), 18u);

        EveryPieceRedraw(*probe);
        const QImage& full = probe->ui.PicData->image();
        EXPECT_EQ(DifferingPixels(reduced, full), 0);
        // Makes sure the reference really was drawn piece by piece. Even the narrow window from
        // 33.3 to 47.9 holds about 14600 of the 100000 samples.
        EXPECT_GT(probe->ui.PicData->segments().size(), 1000u);
    }
}

enum class Signal { Sine, Spikes, Steps, EdgeCrossing, RandomBits, BitBursts };

struct RatioCase {
    Signal signal;
    const char* name;
    QString tmin = "0", tmax = "100";
};

// On a fractional screen a pen of one logical pixel is, say, one and a half device pixels wide,
// and a steep line lights one or two device columns depending on where it runs: the reduction
// must cut its columns where the lit device columns change, not at logical pixels.
TEST_F(RedrawTest, DenseTracesHaveThePixelsOfEveryPieceAtAnyPixelRatio) {
    const std::vector<RatioCase> signals = {
        {Signal::Sine, "noisy sine"},
        {Signal::Spikes, "spikes", "10", "90"},
        {Signal::Steps, "steps"},
        {Signal::EdgeCrossing, "crossing the top and bottom edges", "33.3", "47.9"},
        {Signal::RandomBits, "random bits"},
        {Signal::BitBursts, "bursts of bit changes", "20", "80"},
    };
    constexpr int N = 60000;
    for (const RatioCase& c : signals) {
        // The store is filled once per signal and serves all twelve drawings of it, six ratios
        // with two pens each, since drawing only reads the samples.
        ResizeStore(N);
        switch (c.signal) {
        case Signal::Sine:
            StoreAnalog(NoisySine(N));
            break;
        case Signal::Spikes:
            StoreAnalog(Spikes(N));
            break;
        case Signal::Steps:
            StoreAnalog(Steps(N));
            break;
        case Signal::EdgeCrossing:
            StoreAnalog(EdgeCrossing(N));
            break;
        case Signal::RandomBits:
            StoreBinary(RandomBits(N));
            break;
        case Signal::BitBursts:
            StoreBinary(BitBursts(N));
            break;
        }
        for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
            for (const int pen : {1, 2}) {
                SCOPED_TRACE(std::string(c.name) + ", ratio " + std::to_string(ratio) + ", pen " +
                             std::to_string(pen));
                probe->ui.PicData->setPixelRatioOverride(ratio);
                probe->ui.PicData->setDrawWidth(pen);
                // Comes after the ratio and the pen so that its redraw uses both. It also replaces
                // the piece-by-piece picture left by the previous round, although the window's
                // texts are the same.
                SetTimeWindow(c.tmin, c.tmax);
                const QImage reduced = probe->ui.PicData->image().copy();
                ASSERT_EQ(reduced.devicePixelRatio(), ratio);
                // Without this check, a drawing that was not reduced would match the reference and
                // the test would pass without testing the reduction.
                ASSERT_EQ(probe->ui.PicData->segments().size(), 18u) << "not drawn reduced";
                EveryPieceRedraw(*probe);
                const QImage& full = probe->ui.PicData->image();
                EXPECT_EQ(DifferingPixels(reduced, full), 0);
            }
        }
    }
}

struct WalkCase {
    const char* name;
    std::vector<AnalogSample> analog;
    std::vector<BinarySample> binary;
    QString tmin = "0", tmax = "100";
    int pen = 1;
};

// The summary only saves work: where times are in order, drawing a crowded column from its
// first, last, lowest and highest sample gives exactly the lines of walking all of them.
TEST_F(RedrawTest, SummarisedTracesDrawExactlyWhatWalkingEverySampleDraws) {
    auto withNaN = NoisySine(50000);
    for (std::size_t i = 300; i < withNaN.size(); i += 4999) {
        withNaN[i].v = std::numeric_limits<double>::quiet_NaN();
    }
    auto clockStepsBack = NoisySine(50000);
    for (std::size_t i = 20000; i < clockStepsBack.size(); ++i) {
        // Sample 20000 lies at 40 s and is moved to 10 s. The two stretches overlap from 10 to 40
        // s, and both run through the window 10 to 60.
        clockStepsBack[i].t -= 30;
    }
    // Each stretch whose times never decrease is summarised on its own.
    auto clockTurnsBackOften = NoisySine(60000);
    for (std::size_t i = 0; i < clockTurnsBackOften.size(); ++i) {
        // The whole-number division makes this a staircase: 7000 samples span about 11.7 s, then
        // the clock drops by 9.5 s. Each stretch therefore covers most of the one before and ends
        // about 2.2 s later.
        clockTurnsBackOften[i].t -= double(i / 7000) * 9.5;
    }
    // A NaN compares false with every number, so this time is neither inside the window nor in
    // order with its neighbours, in the middle of a stretch.
    clockTurnsBackOften[33333].t = std::numeric_limits<double>::quiet_NaN();
    auto bitsClockBack = RandomBits(60000);
    for (std::size_t i = 0; i < bitsClockBack.size(); ++i) {
        // Gives three stretches of about 33.3 s that start at 0, -6.7 and -13.3 s, so the later
        // ones begin left of time zero.
        bitsClockBack[i].t -= double(i / 20000) * 40;
    }
    auto fewSamplesClockBack = NoisySine(1000);
    auto fewBitsClockBack = RandomBits(1000);
    for (std::size_t i = 500; i < 1000; ++i) {
        // The second half starts at 50 s and is moved to 0, so it runs over the same times as the
        // first half.
        fewSamplesClockBack[i].t -= 50;
        fewBitsClockBack[i].t -= 50;
    }
    auto oddTexts = RandomBits(50000);
    oddTexts[1234].bits = "1";
    oddTexts[20000].bits = "2010101010";
    oddTexts[30001].bits = "";
    auto manyBits = RandomBits(30000);
    for (auto& s : manyBits) {
        s.bits += "01";
    }
    auto repeatedTimes = NoisySine(40000);
    for (std::size_t i = 0; i < repeatedTimes.size(); ++i) {
        // With 400 samples to a second, rounding down to tenths leaves about forty samples on each
        // time, joined by upright lines.
        repeatedTimes[i].t = std::floor(repeatedTimes[i].t * 10) / 10;
    }
    const std::vector<WalkCase> cases = {
        {"analog, whole window", NoisySine(200000), {}},
        {"analog, window inside the trace", NoisySine(200000), {}, "12.34", "56.78"},
        {"analog, a window narrower than a column of samples", NoisySine(200000), {}, "50", "50.1"},
        {"analog, times repeated (rounded down)", repeatedTimes, {}, "0", "100", 2},
        {"analog, spikes, wide pen", Spikes(100000), {}, "0", "100", 2},
        {"analog, steps", Steps(100000), {}, "5", "95"},
        {"analog, NaN values", withNaN, {}},
        {"analog, the clock stepped back", clockStepsBack, {}, "10", "60"},
        {"analog, the clock turned back often, and a NaN time", clockTurnsBackOften, {}, "5", "95"},
        {"binary, the clock stepped back", {}, bitsClockBack, "10", "90"},
        {"both series, not crowded, the clock stepped back", fewSamplesClockBack, fewBitsClockBack},
        {"binary, whole window", {}, RandomBits(100000)},
        {"binary, bursts, wide pen", {}, BitBursts(100000), "20", "80", 2},
        {"binary, a few texts that are not plain bits", {}, oddTexts, "1", "99"},
        {"binary, twelve bits", {}, manyBits},
        {"both series, window after the last sample", NoisySine(20000), RandomBits(20000), "100",
         "200"},
        {"both series, not crowded: every piece on its own", NoisySine(1000), RandomBits(1000)},
    };
    PlotCanvas& canvas = *probe->ui.PicData;
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeStore(double(std::max(c.analog.size(), c.binary.size())));
        StoreAnalog(c.analog);
        StoreBinary(c.binary);
        canvas.setDrawWidth(c.pen);
        SetTimeWindow(c.tmin, c.tmax);
        for (const double ratio : {1.0, 1.5}) {
            canvas.setPixelRatioOverride(ratio);
            QImage drawn[2];
            std::size_t recorded[2]; // pieces drawn on their own are recorded, reduced ones not
            for (const TraceWalk walk : {TraceWalk::Every, TraceWalk::Summarised}) {
                // Empties both the picture and the record of segments, so each walk is judged by
                // its own pixels and its own count.
                canvas.Cls();
                DrawAnalogTrace(canvas, probe->limits, probe->samples, walk);
                DrawBinaryTraces(canvas, probe->samples, walk);
                // The comparison serves as the index: 0 holds the walk over every sample, 1 the
                // summarised one.
                drawn[walk == TraceWalk::Summarised] = canvas.image().copy();
                recorded[walk == TraceWalk::Summarised] = canvas.segments().size();
            }
            EXPECT_EQ(DifferingPixels(drawn[0], drawn[1]), 0) << "ratio " << ratio;
            // Both walks must also agree on when a trace is crowded enough to be drawn reduced,
            // which the pixels alone would not show.
            EXPECT_EQ(recorded[0], recorded[1]) << "ratio " << ratio;
        }
    }
}

TEST_F(RedrawTest, DenseTracesWithNonFiniteValuesAreDrawnSafely) {
    auto samples = NoisySine(50000);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < samples.size(); i += 997) {
        // Takes NaN, infinity and -1e300 in turn, starting with a NaN at the very first sample.
        // The last of them is finite as a double but far beyond what a float can hold.
        samples[i].v = (i / 997) % 3 == 0 ? nan : (i / 997) % 3 == 1 ? inf : -1e300;
    }
    ResizeStore(double(samples.size()));
    StoreAnalog(samples);
    probe->redraw();
    const QImage reduced = probe->ui.PicData->image().copy();
    EveryPieceRedraw(*probe);
    EXPECT_EQ(DifferingPixels(reduced, probe->ui.PicData->image()), 0);
    EXPECT_EQ(probe->handOver.RedrawLastX, samples.back().t);
}

TEST_F(RedrawTest, DenseTraceHandsOverItsLastSample) {
    const auto samples = NoisySine(20000);
    ResizeStore(20000);
    StoreAnalog(samples);
    // The last sample lies at 99.995 s, far right of this window. The hand-over must still find
    // it, so it cannot be taken from the last piece drawn or from the end of the visible part.
    SetTimeWindow("10", "20");
    EXPECT_EQ(probe->handOver.RedrawLastX, samples.back().t);
    EXPECT_EQ(probe->handOver.RedrawLastY, 250 - samples.back().v);
    EXPECT_TRUE(probe->handOver.ResumeFromRedraw);
}

} // namespace
} // namespace trazeline::testing
