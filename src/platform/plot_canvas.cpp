// The plot canvas: retained image, user coordinates, clipped aliased lines and pointer events.
#include "platform/plot_canvas.h"

#include "text/failure.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace trazeline {

namespace {

/// Stands in for an infinite pixel coordinate: far beyond any mapped finite value (a float
/// coordinate over the smallest float extent stays below 1e90), yet differences of two such
/// values do not overflow a double.
constexpr double FarCoordinate = 1e300;
/// The far edges are pulled in by this much (logical pixels) so that they light the last pixel
/// row or column; large enough to survive the rasteriser's 1/64-pixel fixed point.
constexpr double FarEdgeInset = 1.0 / 32;
/// Below this length in device pixels the rasteriser may drop a thin line entirely (both ends
/// round to the same fixed-point position), so such lines are drawn as dots.
constexpr double DotLength = 1.0 / 32;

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
            px = qx + t * (px - qx);
            py = edge;
        } else {
            const double edge = (code & Left) ? 0.0 : w;
            const double t = (edge - qx) / (px - qx);
            py = qy + t * (py - qy);
            px = edge;
        }
        (firstOutside ? code1 : code2) = outCode(px, py, w, h);
    }
    return false;
}

/// One painter over the image with the canvas pen; Line and drawPixelSegments both draw through
/// it so that the same geometry always gives the same pixels.
class LinePainter {
public:
    LinePainter(QImage& image, QSize inside, const QColor& color, int width)
        : painter_(&image), w_(inside.width()), h_(inside.height()), dpr_(image.devicePixelRatio()),
          color_(color), width_(width) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    }

    /// A line in logical pixel coordinates inside the border.
    void draw(PixelLine line) {
        if (!clipToInside(line, w_, h_)) return;
        const double farX = w_ - FarEdgeInset;
        const double farY = h_ - FarEdgeInset;
        line = {std::min(line.x1, farX), std::min(line.y1, farY), std::min(line.x2, farX),
                std::min(line.y2, farY)};
        if (std::abs(line.x2 - line.x1) * dpr_ < DotLength &&
            std::abs(line.y2 - line.y1) * dpr_ < DotLength) {
            dot(line.x1, line.y1);
        } else {
            painter_.drawLine(QLineF(line.x1, line.y1, line.x2, line.y2));
        }
    }

private:
    /// The square a square-capped pen leaves for a zero-length line: the device pixels whose
    /// centres lie in (c - pen/2, c + pen/2] on each axis, the rule the rasteriser follows for
    /// the sides of a wide line. Qt's own thin-pen point would round differently.
    void dot(double x, double y) {
        const double pen = width_ * dpr_;
        const auto span = [pen](double centre) {
            const double c = centre - 0.5;
            const int first = static_cast<int>(std::floor(c - pen / 2)) + 1;
            const int last = static_cast<int>(std::floor(c + pen / 2));
            return std::pair{first, last};
        };
        const auto [left, right] = span(x * dpr_);
        const auto [top, bottom] = span(y * dpr_);
        if (right < left || bottom < top) return;
        painter_.fillRect(
            QRectF(left / dpr_, top / dpr_, (right - left + 1) / dpr_, (bottom - top + 1) / dpr_),
            color_);
    }

    QPainter painter_;
    double w_, h_, dpr_;
    QColor color_;
    int width_;
};

int shiftFlags(Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= ShiftMask;
    if (modifiers & Qt::ControlModifier) flags |= CtrlMask;
    if (modifiers & Qt::AltModifier) flags |= AltMask;
    return flags;
}

} // namespace

PlotCanvas::PlotCanvas(QWidget* parent) : QFrame(parent) {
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

QSize PlotCanvas::innerSize() const {
    return contentsRect().size();
}

QPointF PlotCanvas::toPixel(double x, double y) const {
    const QSize inside = innerSize();
    return {(x - scaleLeft_) * inside.width() / scaleWidth_,
            (y - scaleTop_) * inside.height() / scaleHeight_};
}

QPointF PlotCanvas::toUser(QPointF pixel) const {
    const QSize inside = innerSize();
    const double x = inside.width() > 0
                         ? scaleLeft_ + pixel.x() * double(scaleWidth_) / inside.width()
                         : scaleLeft_;
    const double y = inside.height() > 0
                         ? scaleTop_ + pixel.y() * double(scaleHeight_) / inside.height()
                         : scaleTop_;
    return {x, y};
}

const QImage& PlotCanvas::image() const {
    ensureImage();
    return image_;
}

void PlotCanvas::ensureImage() const {
    const QSize inside = innerSize();
    const qreal dpr = pixelRatioOverride_ > 0 ? pixelRatioOverride_ : devicePixelRatioF();
    const QSize device(qRound(inside.width() * dpr), qRound(inside.height() * dpr));
    if (image_.size() == device && image_.devicePixelRatio() == dpr) return;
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

void PlotCanvas::Cls() {
    ensureImage();
    image_.fill(backColor_);
    segments_.clear();
    update(contentsRect());
}

void PlotCanvas::Line(float x1, float y1, float x2, float y2) {
    drawUserLine(x1, y1, x2, y2, foreColor_);
}

void PlotCanvas::Line(float x1, float y1, float x2, float y2, const QColor& color) {
    drawUserLine(x1, y1, x2, y2, color);
}

void PlotCanvas::drawUserLine(float x1, float y1, float x2, float y2, const QColor& color) {
    if (recording_) segments_.push_back({x1, y1, x2, y2, color, drawWidth_});
    ensureImage();
    if (image_.isNull()) return;
    const QPointF from = toPixel(x1, y1);
    const QPointF to = toPixel(x2, y2);
    {
        LinePainter painter(image_, innerSize(), color, drawWidth_);
        painter.draw({from.x(), from.y(), to.x(), to.y()});
    }
    update(contentsRect());
}

void PlotCanvas::drawPixelSegments(const std::vector<QLineF>& lines, const QColor& color) {
    ensureImage();
    if (image_.isNull() || lines.empty()) return;
    {
        LinePainter painter(image_, innerSize(), color, drawWidth_);
        for (const QLineF& line : lines)
            painter.draw({line.x1(), line.y1(), line.x2(), line.y2()});
    }
    update(contentsRect());
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    ensureImage();
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), image_);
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
