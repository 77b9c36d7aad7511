// Bulk drawing of the traces of a full redraw: pieces collected per lane and, when a series has
// more samples than a few per pixel column, reduced to what the pixel columns can show.
#pragma once

#include "draw/plot_canvas.h"
#include "text/numbers.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace trazeline {

/// Collects the trace pieces that a full redraw draws for one series in one colour (the analog
/// trace, or all binary lanes) and draws them at the end.
///
/// While at most SamplesPerColumn samples per device pixel column of the canvas have been counted,
/// every piece is drawn as it stands, in order, through PlotCanvas::Line (and so recorded like any
/// line). Past that, the lanes are drawn reduced, in one PlotCanvas::drawPixelSegments call.
/// Pieces that join end to start form a polyline; its points are cut into runs that fall in one
/// column (columnOf: PixelMap::columnOf, a stretch of device x over which the canvas's pen
/// lights the same device pixel columns, at any device pixel ratio). A run of up to RunKept points
/// is drawn as it stands. A longer run, which the full polyline fills with nearly vertical zigzags,
/// is drawn level from its first point to below its last one and upright to it, plus an upright bar
/// from its lowest to its highest point (first, lowest, highest, last). Pieces from one column to
/// the next are kept exactly.
///
/// The reduced drawing lights exactly the pixels of the full one: the canvas draws every line
/// lying wholly in one column as the rows its ends span, in each device pixel column it lights,
/// and those columns are the same for every such line (PlotCanvas, PixelMap); the lines of a run
/// in the full drawing then span, clipped to the canvas, the run's lowest to highest point, and
/// so do the stand-ins. A piece with a NaN end is not drawn, as the canvas would not draw it.
/// The cost is a few lines per column and lane.
///
/// The canvas's coordinate system, size and line width must not change between construction and
/// draw().
class TraceBatch {
public:
    /// Samples per device pixel column up to which every piece is drawn on its own.
    static constexpr int SamplesPerColumn = 3;
    /// Points of a run in one column that are drawn as they stand.
    static constexpr int RunKept = 16;

    /// `colour` empty draws in the canvas's foreground colour.
    TraceBatch(PlotCanvas& canvas, std::optional<QColor> colour);

    /// Counts one sample whose pieces are drawn; call it before adding them.
    void countSample();
    /// Counts `n` samples at once (as many countSample calls).
    void countSamples(std::int64_t n);
    /// Moves the pen of lane `lane` to (x, y) without drawing; a point where the lane's last piece
    /// ended changes nothing.
    void start(std::size_t lane, float x, float y);
    /// The piece of lane `lane` from where its pen is to (x, y); the pen then stays there.
    void extend(std::size_t lane, float x, float y);
    /// One piece of lane `lane` from (x1, y1) to (x2, y2), in user coordinates.
    void add(std::size_t lane, float x1, float y1, float x2, float y2) {
        start(lane, x1, y1);
        extend(lane, x2, y2);
    }
    /// While reducing: `count` more pieces of lane `lane` whose points all lie in the device
    /// column the lane's pen is in, as many extend calls would add them, given only their
    /// lowest and highest y and the last point. The lane's run must then hold more than RunKept
    /// points (the caller extends the column's first point on its own, then the rest here).
    void extendRun(std::size_t lane, std::int64_t count, float lowY, float highY, float lastX,
                   float lastY);
    /// Draws everything collected. Call once.
    void draw();

    /// The column of a point at x as the reduction counts them (PixelMap::columnOf).
    int columnOf(float x);

    /// Whether the batch has switched to the reduced drawing.
    bool reducing() const { return reducing_; }

private:
    struct Point {
        float x = 0, y = 0;
        bool operator==(const Point&) const = default;
        bool isNaN() const { return std::isnan(x) || std::isnan(y); }
    };
    struct Piece {
        std::size_t lane;
        Point from, to;
    };
    /// Reduction state of one lane: the open polyline and its run of points in one column.
    struct Lane {
        bool open = false; ///< a polyline is being collected; `end` is its last point
        Point end;
        int column = 0;
        std::int64_t runSize = 0;       ///< points in the run
        std::array<Point, RunKept> run; ///< its first RunKept points
        Point first, low, high;         ///< first, lowest and highest point of the run
        bool emitted = false;           ///< a point of this polyline has been emitted
        QPointF emittedAt;              ///< that point, in pixels
    };

    Lane& lane(std::size_t index) {
        if (lanes_.size() <= index) {
            lanes_.resize(index + 1);
        }
        return lanes_[index];
    }
    void switchToReducing();
    void open(Lane& lane, Point start);
    void push(Lane& lane, Point p);
    void flushRun(Lane& lane);
    void close(Lane& lane);
    void emit(Lane& lane, Point p);
    QPointF toPixel(float x, float y) const;

    PlotCanvas& canvas_;
    std::optional<QColor> colour_;
    PixelMap map_;           ///< the canvas's pixel rules, taken once
    std::int64_t limit_ = 0; ///< samples drawn piece by piece at most
    std::int64_t samples_ = 0;
    bool reducing_ = false;
    float cachedX_ = std::numeric_limits<float>::quiet_NaN(); ///< x of the last column found
    int cachedColumn_ = 0;
    std::vector<Piece> pieces_; ///< while drawing piece by piece
    std::vector<Point> pens_;   ///< while drawing piece by piece: each lane's pen
    std::vector<Lane> lanes_;   ///< while reducing
    std::vector<QLineF> out_;
};

// The per-piece path is inline: it runs once per sample and lane of a redraw.

inline void TraceBatch::countSample() {
    if (++samples_ > limit_ && !reducing_) {
        switchToReducing();
    }
}

inline void TraceBatch::countSamples(std::int64_t n) {
    samples_ += n;
    if (samples_ > limit_ && !reducing_) {
        switchToReducing();
    }
}

inline void TraceBatch::start(std::size_t index, float x, float y) {
    const Point p{x, y};
    if (!reducing_) {
        if (pens_.size() <= index) {
            pens_.resize(index + 1);
        }
        pens_[index] = p;
        return;
    }
    Lane& l = lane(index);
    if (l.open && p == l.end) {
        return;
    }
    close(l);
    l.end = p;
    if (!p.isNaN()) {
        open(l, p);
    }
}

inline void TraceBatch::extend(std::size_t index, float x, float y) {
    const Point p{x, y};
    if (!reducing_) {
        if (pens_.size() <= index) {
            pens_.resize(index + 1);
        }
        pieces_.push_back({index, pens_[index], p});
        pens_[index] = p;
        return;
    }
    Lane& l = lane(index);
    if (p.isNaN()) {
        close(l);
        l.end = p;
    } else if (!l.open) {
        // The piece from a NaN pen is not drawn, but the next one starts here.
        open(l, p);
    } else {
        push(l, p);
    }
}

inline int TraceBatch::columnOf(float x) {
    // The lanes of a binary sample share its x.
    if (x == cachedX_) {
        return cachedColumn_;
    }
    // The canvas's own rules, clipping and the far edge's inset included, so that a run never
    // straddles a change of the lit columns.
    const int column = map_.columnOf(x);
    cachedX_ = x;
    cachedColumn_ = column;
    return column;
}

inline void TraceBatch::push(Lane& l, Point p) {
    const int column = columnOf(p.x);
    if (column != l.column) {
        flushRun(l);
        l.column = column;
        l.runSize = 1;
        l.run[0] = p;
        l.first = l.low = l.high = l.end = p;
        return;
    }
    if (l.runSize < RunKept) {
        l.run[std::size_t(l.runSize)] = p;
    }
    ++l.runSize;
    if (p.y < l.low.y) {
        l.low = p;
    }
    if (p.y > l.high.y) {
        l.high = p;
    }
    l.end = p;
}

} // namespace trazeline
