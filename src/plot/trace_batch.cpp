// Bulk drawing of the full redraw's traces, reduced per pixel column when samples are dense.
#include "plot/trace_batch.h"

#include "draw/plot_canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trazeline {

// Pieces wait in pieces_ until the sample count passes limit_; they are then replayed once into
// per-lane runs, which later pieces feed directly. A run becomes pixel segments when its lane
// enters another column, when its polyline breaks off, or in draw(). The segments of all lanes
// gather in out_ and go to the canvas in one call.
TraceBatch::TraceBatch(PlotCanvas& canvas, std::optional<QColor> colour)
    : canvas_(canvas), colour_(std::move(colour)), map_(canvas.pixelMap()) {
    // With 800 columns the 2401st sample starts the reduction; a canvas without columns counts as
    // one.
    limit_ = std::int64_t(SamplesPerColumn) * std::max(map_.deviceColumns(), 1);
}

void TraceBatch::switchToReducing() {
    // Set before the replay: otherwise add() would append to pieces_ while the loop iterates over
    // it.
    reducing_ = true;
    for (const Piece& piece : pieces_) {
        add(piece.lane, piece.from.x, piece.from.y, piece.to.x, piece.to.y);
    }
    pieces_.clear();
    pieces_.shrink_to_fit();
}

void TraceBatch::extendRun(std::size_t index, std::int64_t count, float lowY, float highY,
                           float lastX, float lastY) {
    Lane& l = lane(index);
    l.runSize += count;
    if (lowY < l.low.y) {
        // The x need not be the extreme's own, since flushRun uses only the y of low and high.
        l.low = Point{lastX, lowY};
    }
    if (highY > l.high.y) {
        l.high = Point{lastX, highY};
    }
    l.end = Point{lastX, lastY};
}

QPointF TraceBatch::toPixel(float x, float y) const {
    return map_.toPixel(x, y);
}

void TraceBatch::draw() {
    if (!reducing_) {
        for (const Piece& p : pieces_) {
            if (colour_) {
                canvas_.Line(p.from.x, p.from.y, p.to.x, p.to.y, *colour_);
            } else {
                canvas_.Line(p.from.x, p.from.y, p.to.x, p.to.y);
            }
        }
        return;
    }
    for (Lane& l : lanes_) {
        close(l);
    }
    canvas_.drawPixelSegments(out_, colour_.value_or(canvas_.ForeColor()));
}

void TraceBatch::open(Lane& l, Point start) {
    l.open = true;
    l.emitted = false;
    l.column = columnOf(start.x);
    l.runSize = 1;
    l.run[0] = start;
    l.first = l.low = l.high = l.end = start;
}

void TraceBatch::flushRun(Lane& l) {
    if (l.runSize <= RunKept) {
        for (std::int64_t i = 0; i < l.runSize; ++i) {
            emit(l, l.run[std::size_t(i)]);
        }
        return;
    }
    // Every x inside the column lights the same pixel columns, so the stand-ins are level and
    // upright lines: slanted ones would tilt the square ends of a wide pen across other rows.
    emit(l, l.first);
    // For y first 2, last 5, lowest 1, highest 9: level at 2, upright to 5, then a separate bar
    // from 1 to 9.
    if (l.first.y != l.end.y) {
        emit(l, Point{l.end.x, l.first.y});
    }
    emit(l, l.end);
    const float lowEnd = std::min(l.first.y, l.end.y);
    const float highEnd = std::max(l.first.y, l.end.y);
    if (l.low.y < lowEnd || l.high.y > highEnd) {
        // Bypasses emit(), so the polyline continues from the run's last point.
        out_.emplace_back(toPixel(l.end.x, l.low.y), toPixel(l.end.x, l.high.y));
    }
}

void TraceBatch::close(Lane& l) {
    if (l.open) {
        flushRun(l);
        l.open = false;
    }
}

void TraceBatch::emit(Lane& l, Point p) {
    const QPointF at = toPixel(p.x, p.y);
    // A polyline's first point only sets the position; emitted survives flushRun, which joins
    // consecutive columns.
    if (l.emitted) {
        out_.emplace_back(l.emittedAt, at);
    }
    l.emittedAt = at;
    l.emitted = true;
}

} // namespace trazeline
