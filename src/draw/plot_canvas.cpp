// The plot canvas: retained image, user coordinates, clipped aliased lines and pointer events.
#include "draw/plot_canvas.h"

#include "text/failure.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace trazeline {

// The per-pixel loops give a coverage-guided fuzzer nothing to learn from, and counting every
// comparison in them makes each redraw many times slower under it.
#if defined(__clang__)
#define TRAZELINE_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
// The pixel writes of a column are bounded by the explicit checks in front of them; checking
// each write again would make a dense redraw several times slower under the address sanitizer.
#define TRAZELINE_CHECKED_WRITES __attribute__((no_sanitize("address", "coverage")))
#else
#define TRAZELINE_PIXEL_LOOP
#define TRAZELINE_CHECKED_WRITES
#endif

namespace {

/// Stands in for an infinite pixel coordinate: far beyond any mapped finite value (a float
/// coordinate over the smallest float extent stays below 1e90), yet differences of two such
/// values do not overflow a double.
constexpr double FarCoordinate = 1e300;

struct PixelLine {
    double x1, y1, x2, y2;
};

enum OutCode : unsigned { Inside = 0, Left = 1, Right = 2, Top = 4, Bottom = 8 };

unsigned outCode(double x, double y, double w, double h) {
    unsigned code = Inside;
    if (x < 0) code |= Left;
    if (x > w) code |= Right;
    if (y < 0) code |= Top;
    if (y > h) code |= Bottom;
    return code;
}

double tameInfinity(double v) {
    return std::clamp(v, -FarCoordinate, FarCoordinate);
}

/// Cohen-Sutherland against the closed rectangle [0, w] x [0, h]. Each cut is interpolated from
/// the other end as a fraction in [0, 1] first, so that a far-off end loses no precision where
/// the line actually crosses the inside and nothing overflows.
bool clipToInside(PixelLine& line, double w, double h) {
    if (std::isnan(line.x1) || std::isnan(line.y1) || std::isnan(line.x2) || std::isnan(line.y2)) {
        return false;
    }
    line = {tameInfinity(line.x1), tameInfinity(line.y1), tameInfinity(line.x2),
            tameInfinity(line.y2)};
    unsigned code1 = outCode(line.x1, line.y1, w, h);
    unsigned code2 = outCode(line.x2, line.y2, w, h);
    // Each cut removes at least one outside side of one end; rounding may cost a few more.
    for (int cut = 0; cut < 12; ++cut) {
        if ((code1 | code2) == Inside) return true;
        if ((code1 & code2) != Inside) return false;
        const bool firstOutside = code1 != Inside;
        double& px = firstOutside ? line.x1 : line.x2;
        double& py = firstOutside ? line.y1 : line.y2;
        const double qx = firstOutside ? line.x2 : line.x1;
        const double qy = firstOutside ? line.y2 : line.y1;
        const unsigned code = firstOutside ? code1 : code2;
        if (code & (Top | Bottom)) {
            const double edge = (code & Top) ? 0.0 : h;
            const double t = (edge - qy) / (py - qy);
            // Kept between the ends: the cut end then lights the device columns of a line
            // lying wholly on its other end's side, wherever rounding would put it.
            px = std::clamp(qx + t * (px - qx), std::min(px, qx), std::max(px, qx));
            py = edge;
        } else {
            const double edge = (code & Left) ? 0.0 : w;
            const double t = (edge - qx) / (px - qx);
            py = std::clamp(qy + t * (py - qy), std::min(py, qy), std::max(py, qy));
            px = edge;
        }
        (firstOutside ? code1 : code2) = outCode(px, py, w, h);
    }
    return false;
}

// Bounds for the pixel loops, inlined there in an instrumented build too (a library template
// would be an instrumented call per pixel column).
TRAZELINE_PIXEL_LOOP inline double Lower(double a, double b) {
    return b < a ? b : a;
}
TRAZELINE_PIXEL_LOOP inline double Upper(double a, double b) {
    return a < b ? b : a;
}
TRAZELINE_PIXEL_LOOP inline int Lower(int a, int b) {
    return b < a ? b : a;
}
TRAZELINE_PIXEL_LOOP inline int Upper(int a, int b) {
    return a < b ? b : a;
}

/// Draws lines into the image with the canvas pen; Line and drawPixelSegments both draw through
/// it so that the same geometry always gives the same pixels. Each device column a line crosses
/// gets one run of rows. A line lying wholly in one column's band lights, in every column it
/// lights, exactly the rows the pen covers over its two ends' span, which lets the full redraw
/// stand in a few lines for a column crowded with pieces.
class LinePainter {
public:
    /// Draws into `image` by `map`, whose inside is the image's.
    LinePainter(QImage& image, const PixelMap& map)
        : bits_(image.bits()), stride_(image.bytesPerLine()), columns_(image.width()),
          rows_(image.height()), w_(map.insideWidth()), h_(map.insideHeight()), map_(map) {}

    /// Colour and width of the lines that follow; aligned ones are level and upright lines
    /// moved to cover a whole number of device pixels (PlotCanvas::AlignedLine).
    void setPen(const QColor& color, int width, bool aligned = false) {
        colour_ = color.rgb();
        map_ = map_.withPen(width);
        cover_ = map_.pen();
        aligned_ = aligned;
        wholePen_ = std::max(1L, std::lround(cover_.width()));
    }

    /// A line in logical pixel coordinates inside the border.
    TRAZELINE_PIXEL_LOOP void draw(PixelLine line) {
        if (!clipToInside(line, w_, h_)) return;
        double x1 = map_.deviceX(line.x1);
        double y1 = map_.deviceY(line.y1);
        double x2 = map_.deviceX(line.x2);
        double y2 = map_.deviceY(line.y2);
        if (aligned_) {
            // The pen covers wholePen_ pixels around a pixel boundary when that is even, around
            // a pixel centre when it is odd (its width is within half a pixel of wholePen_).
            const auto align = [this](double v) {
                return wholePen_ % 2 == 0 ? std::floor(v + 0.5) : std::floor(v) + 0.5;
            };
            if (y1 == y2) {
                y1 = y2 = align(y1);
            }
            if (x1 == x2) {
                x1 = x2 = align(x1);
            }
        }
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const double slope = x2 > x1 ? (y2 - y1) / (x2 - x1) : 0;
        const double yLow = std::min(y1, y2);
        const double yHigh = std::max(y1, y2);
        const auto yAt = [&](double x) { return Lower(Upper(y1 + (x - x1) * slope, yLow), yHigh); };
        // The columns lit from the left end, and those lit from the right end.
        const int leftLast = cover_.last(x1);
        const int rightFirst = cover_.first(x2);
        const int first = std::max(cover_.first(x1), 0);
        const int last = std::min(cover_.last(x2), columns_ - 1);
        // A column lit from both ends holds the whole line in its band: the pen covers the
        // line's whole span there. A level line's every column shows just the pen's rows.
        const int wholeTop = cover_.first(yLow);
        const int wholeBottom = cover_.last(yHigh);
        if (y1 == y2) {
            fillRect(first, last, wholeTop, wholeBottom);
            return;
        }
        for (int c = first; c <= last; ++c) {
            const bool fromLeft = c <= leftLast;
            const bool fromRight = c >= rightFirst;
            if (fromLeft && fromRight) {
                fillColumn(c, wholeTop, wholeBottom);
                continue;
            }
            // The line runs through the band: the rows whose centres its stretch there passes,
            // joined to the next column's, and the pen's rows where it comes nearest the
            // column's centre, so a slanted line stays as thin as a level one; and the pen's
            // rows at an end in the band, for a square end.
            const double xFrom = fromLeft ? x1 : cover_.bandStart(c);
            const double xTo = fromRight ? x2 : cover_.bandEnd(c);
            const double from = fromLeft ? y1 : yAt(xFrom);
            const double to = fromRight ? y2 : yAt(xTo);
            const double nearest = yAt(Lower(Upper(c + 0.5, xFrom), xTo));
            const double end = fromLeft ? y1 : fromRight ? y2 : nearest;
            const int top = Lower(
                Lower(static_cast<int>(std::ceil(Lower(from, to) - 0.5)), cover_.first(nearest)),
                cover_.first(end));
            const int bottom = Upper(
                Upper(static_cast<int>(std::floor(Upper(from, to) - 0.5)), cover_.last(nearest)),
                cover_.last(end));
            fillColumn(c, top, bottom);
        }
    }

    /// The device pixels whose colour the lines drawn so far changed, as their bounding
    /// rectangle; empty when they changed none.
    QRect changed() const {
        if (changedRight_ < changedLeft_) return {};
        return QRect(QPoint(changedLeft_, changedTop_), QPoint(changedRight_, changedBottom_));
    }

private:
    // The bounds below are plain comparisons: a library call would not be inlined into these
    // functions in an instrumented build, and would cost more than the writes it bounds.

    /// Lights rows `top` to `bottom` of device column c, as far as the image reaches.
    TRAZELINE_CHECKED_WRITES void fillColumn(int c, int top, int bottom) {
        if (c < 0 || c >= columns_) return;
        top = top < 0 ? 0 : top;
        bottom = bottom > rows_ - 1 ? rows_ - 1 : bottom;
        uchar* at = bits_ + qsizetype(top) * stride_ + qsizetype(c) * qsizetype(sizeof(QRgb));
        bool changed = false;
        for (int r = top; r <= bottom; ++r, at += stride_) {
            QRgb& pixel = *reinterpret_cast<QRgb*>(at);
            changed |= pixel != colour_;
            pixel = colour_;
        }
        if (changed) noteChanged(c, c, top, bottom);
    }

    /// Lights columns `left` to `right` of rows `top` to `bottom`, as far as the image reaches:
    /// the same pixels as fillColumn for each column, written a row at a time.
    TRAZELINE_CHECKED_WRITES void fillRect(int left, int right, int top, int bottom) {
        left = left < 0 ? 0 : left;
        right = right > columns_ - 1 ? columns_ - 1 : right;
        top = top < 0 ? 0 : top;
        bottom = bottom > rows_ - 1 ? rows_ - 1 : bottom;
        bool changed = false;
        for (int r = top; r <= bottom; ++r) {
            QRgb* row = reinterpret_cast<QRgb*>(bits_ + qsizetype(r) * stride_);
            for (int c = left; c <= right; ++c) {
                changed |= row[c] != colour_;
                row[c] = colour_;
            }
        }
        if (changed) noteChanged(left, right, top, bottom);
    }

    /// Device pixels that took a new colour since the painter was made lie within these bounds
    /// (a column's or a rectangle's whole run of rows counts once one of them changed).
    void noteChanged(int left, int right, int top, int bottom) {
        changedLeft_ = std::min(changedLeft_, left);
        changedRight_ = std::max(changedRight_, right);
        changedTop_ = std::min(changedTop_, top);
        changedBottom_ = std::max(changedBottom_, bottom);
    }

    uchar* bits_;
    qsizetype stride_;
    int columns_, rows_;
    double w_, h_;
    PixelMap map_;
    QRgb colour_ = 0;
    PixelMap::Pen cover_;
    bool aligned_ = false;
    long wholePen_ = 1;
    int changedLeft_ = std::numeric_limits<int>::max(), changedRight_ = -1;
    int changedTop_ = std::numeric_limits<int>::max(), changedBottom_ = -1;
};

/// The area a line can touch: its bounding box inside the surface, widened by the pen and a
/// pixel for rounding; empty for a line with a NaN end, which draws nothing.
QRect LineArea(const QPointF& from, const QPointF& to, QSize inside, int width) {
    const double w = inside.width();
    const double h = inside.height();
    const double xs[] = {from.x(), to.x()};
    const double ys[] = {from.y(), to.y()};
    for (const double v : {xs[0], xs[1], ys[0], ys[1]}) {
        if (std::isnan(v)) return {};
    }
    const double left = std::clamp(std::min(xs[0], xs[1]), 0.0, w);
    const double right = std::clamp(std::max(xs[0], xs[1]), 0.0, w);
    const double top = std::clamp(std::min(ys[0], ys[1]), 0.0, h);
    const double bottom = std::clamp(std::max(ys[0], ys[1]), 0.0, h);
    const double margin = width + 1;
    return QRectF(QPointF(left - margin, top - margin), QPointF(right + margin, bottom + margin))
        .toAlignedRect()
        .intersected(QRect(QPoint(0, 0), inside));
}

int shiftFlags(Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= ShiftMask;
    if (modifiers & Qt::ControlModifier) flags |= CtrlMask;
    if (modifiers & Qt::AltModifier) flags |= AltMask;
    return flags;
}

} // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QFrame(parent) {
    // paintEvent covers every pixel it is asked for: no background needs painting beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PlotCanvas::setScaleLeft(float value) {
    scaleLeft_ = value;
}

void PlotCanvas::setScaleTop(float value) {
    scaleTop_ = value;
}

void PlotCanvas::setScaleWidth(float value) {
    if (value == 0) throw Failure("The plot's time span cannot be zero.");
    scaleWidth_ = value;
}

void PlotCanvas::setScaleHeight(float value) {
    if (value == 0) throw Failure("The plot's value span cannot be zero.");
    scaleHeight_ = value;
}

void PlotCanvas::setDrawWidth(int pixels) {
    drawWidth_ = std::max(pixels, 1);
}

PixelMap PlotCanvas::pixelMap() const {
    ensureImage();
    return map(innerSize());
}

const PixelMap& PlotCanvas::map(QSize inside) const {
    const MapInputs inputs{scaleLeft_,   scaleTop_, scaleWidth_,
                           scaleHeight_, inside,    image_.devicePixelRatio(),
                           drawWidth_};
    if (mapInputs_ != inputs) {
        map_ = PixelMap(scaleLeft_, scaleTop_, scaleWidth_, scaleHeight_, inside, inputs.ratio,
                        drawWidth_);
        mapInputs_ = inputs;
    }
    return map_;
}

QSize PlotCanvas::innerSize() const {
    return contentsRect().size();
}

QPointF PlotCanvas::toPixel(double x, double y) const {
    return map(innerSize()).toPixel(x, y);
}

QPointF PlotCanvas::toUser(QPointF pixel) const {
    return map(innerSize()).toUser(pixel);
}

const QImage& PlotCanvas::image() const {
    ensureImage();
    flushPending();
    return image_;
}

void PlotCanvas::ensureImage() const {
    ensureImage(innerSize());
}

void PlotCanvas::ensureImage(QSize inside) const {
    const qreal dpr = pixelRatioOverride_ > 0 ? pixelRatioOverride_ : devicePixelRatioF();
    const QSize device(qRound(inside.width() * dpr), qRound(inside.height() * dpr));
    if (image_.size() == device && image_.devicePixelRatio() == dpr) return;
    // Lines waiting for the image belong to the old size: they go in before it is carried over.
    flushPending();
    pendingInside_ = inside;
    if (device.isEmpty()) {
        image_ = QImage();
        return;
    }
    QImage fresh(device, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(dpr);
    fresh.fill(backColor_);
    if (!image_.isNull()) {
        // Nothing redraws the plot on a resize or a screen change, so keep what was drawn.
        QPainter painter(&fresh);
        painter.drawImage(QPointF(0, 0), image_);
    }
    image_ = std::move(fresh);
}

void PlotCanvas::flushPending() const {
    if (clearPending_) {
        // The fill of the last Cls: a Cls that nothing read after it costs nothing.
        clearPending_ = false;
        if (!image_.isNull()) image_.fill(clearColour_);
        unshown_ = contentsRect();
    }
    if (pending_.empty()) return;
    if (!image_.isNull()) {
        LinePainter painter(image_, map(pendingInside_));
        for (const PendingLine& line : pending_) {
            painter.setPen(line.color, line.width, line.aligned);
            painter.draw({line.x1, line.y1, line.x2, line.y2});
        }
        noteUnshown(painter.changed());
    }
    pending_.clear();
}

void PlotCanvas::noteUnshown(const QRect& device) const {
    if (device.isEmpty()) return;
    // In logical pixels of the widget, a pixel wider for the rounding at a fractional ratio.
    const qreal ratio = image_.devicePixelRatio();
    const QRect inside = contentsRect();
    const QRect logical = QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio,
                                 device.height() / ratio)
                              .toAlignedRect()
                              .adjusted(-1, -1, 1, 1)
                              .translated(inside.topLeft())
                              .intersected(inside);
    unshown_ = unshown_.united(logical);
}

void PlotCanvas::setRepaintsHeld(bool held) {
    repaintsHeld_ = held;
}

void PlotCanvas::presentChanges() {
    if (std::exchange(insideDue_, false)) {
        update(contentsRect());
        insideUpdatePending_ = true;
        return;
    }
    ensureImage();
    flushPending();
    if (!unshown_.isEmpty()) update(unshown_);
}

void PlotCanvas::Cls() {
    ensureImage();
    pending_.clear(); // the fill covers them
    clearPending_ = true;
    clearColour_ = backColor_;
    segments_.clear();
    updateInside();
}

void PlotCanvas::updateInside() {
    if (repaintsHeld_) {
        insideDue_ = true;
        return;
    }
    update(contentsRect());
    insideUpdatePending_ = true;
}

void PlotCanvas::Line(float x1, float y1, float x2, float y2) {
    drawUserLine(x1, y1, x2, y2, foreColor_);
}

void PlotCanvas::Line(float x1, float y1, float x2, float y2, const QColor& color) {
    drawUserLine(x1, y1, x2, y2, color);
}

void PlotCanvas::AlignedLine(float x1, float y1, float x2, float y2, const QColor& color) {
    drawUserLine(x1, y1, x2, y2, color, true);
}

void PlotCanvas::drawUserLine(float x1, float y1, float x2, float y2, const QColor& color,
                              bool aligned) {
    if (recording_) segments_.push_back({x1, y1, x2, y2, color, drawWidth_});
    const QRect inside = contentsRect(); // asked once: the widget's geometry is not free
    ensureImage(inside.size());
    if (image_.isNull()) return;
    const PixelMap& pixels = map(inside.size());
    const QPointF from = pixels.toPixel(x1, y1);
    const QPointF to = pixels.toPixel(x2, y2);
    // The line joins the others waiting for the image; they go in together, in order, before
    // anything shows or reads the image.
    pending_.push_back({from.x(), from.y(), to.x(), to.y(), color, drawWidth_, aligned});
    if (pending_.size() >= MaxPendingLines) flushPending();
    if (insideUpdatePending_ || repaintsHeld_ || insideDue_) return;
    const QRect area = LineArea(from, to, pendingInside_, drawWidth_);
    if (!area.isEmpty()) update(area.translated(inside.topLeft()));
}

void PlotCanvas::drawPixelSegments(const std::vector<QLineF>& lines, const QColor& color) {
    ensureImage();
    flushPending();
    if (image_.isNull() || lines.empty()) return;
    {
        LinePainter painter(image_, pixelMap());
        painter.setPen(color, drawWidth_);
        for (const QLineF& line : lines)
            painter.draw({line.x1(), line.y1(), line.x2(), line.y2()});
    }
    updateInside();
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    insideUpdatePending_ = false;
    const QRect inside = contentsRect();
    // The border is drawn only when the update reaches it; the inside is always covered by
    // the image (the widget paints opaquely).
    if (!inside.contains(event->rect())) QFrame::paintEvent(event);
    ensureImage();
    flushPending();
    // What this paint shows is shown; changes elsewhere still wait for presentChanges.
    if (!unshown_.isEmpty()) unshown_ = (QRegion(unshown_) - event->region()).boundingRect();
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(inside.topLeft(), image_);
}

void PlotCanvas::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    ensureImage();
}

QPointF PlotCanvas::userPosition(const QMouseEvent* event) const {
    return toUser(event->position() - QPointF(contentsRect().topLeft()));
}

void PlotCanvas::mousePressEvent(QMouseEvent* event) {
    const QPointF at = userPosition(event);
    Q_EMIT mouseDown(static_cast<int>(event->button()), shiftFlags(event->modifiers()),
                     static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = userPosition(event);
    Q_EMIT mouseMove(static_cast<int>(event->buttons()), shiftFlags(event->modifiers()),
                     static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = userPosition(event);
    Q_EMIT mouseUp(static_cast<int>(event->button()), shiftFlags(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
    // Qt's double-click event stands for the second press; the first press and release have
    // been reported already and the second release follows as an ordinary release.
    Q_EMIT doubleClicked();
}

} // namespace trazeline
