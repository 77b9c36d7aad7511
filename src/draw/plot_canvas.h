// The plot's drawing surface: a retained image with a user coordinate system.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace trazeline {

/// The canvas's pixel rules for one scale, inside, device pixel ratio and pen, as a value: user
/// coordinates to logical pixels, logical pixels to where a line end is drawn in device pixels,
/// and the device pixel columns the pen lights from there. The canvas draws through it, and the
/// full redraw reduces its traces with it, so that both count pixels alike.
class PixelMap {
public:
    /// The device pixels a pen `pen` device pixels wide covers around a coordinate v on one
    /// axis: those whose centres lie in (v - pen/2, v + pen/2], that is first(v) to last(v). A
    /// pixel c is covered from every v in [c + 0.5 - pen/2, c + 0.5 + pen/2), its band.
    class Pen {
    public:
        explicit Pen(double pen = 1) : pen_(pen), below_(pen / 2 + 0.5), above_(pen / 2 - 0.5) {}
        /// v must be finite and within the range of an int.
        int first(double v) const { return static_cast<int>(std::floor(v - below_)) + 1; }
        int last(double v) const { return static_cast<int>(std::floor(v + above_)); }
        double bandStart(int c) const { return c + 0.5 - pen_ / 2; }
        double bandEnd(int c) const { return c + 0.5 + pen_ / 2; }
        double width() const { return pen_; }

    private:
        double pen_, below_, above_;
    };

    PixelMap() = default;
    /// The user rectangle (left, top, width, height; the extents not zero) on an inside of
    /// `inside` logical pixels, drawn at `ratio` device pixels per logical one with a pen
    /// `penWidth` logical pixels wide.
    PixelMap(float left, float top, float width, float height, QSize inside, double ratio = 1,
             int penWidth = 1)
        : left_(left), top_(top), width_(width), height_(height), insideWidth_(inside.width()),
          insideHeight_(inside.height()), farX_(insideWidth_ - FarEdgeInset),
          farY_(insideHeight_ - FarEdgeInset), ratio_(ratio),
          // Thinner than a device pixel, a pen could miss a steep line's every pixel centre.
          pen_(std::max(penWidth * ratio, 1.0)) {}
    /// The same map with a pen `penWidth` logical pixels wide.
    PixelMap withPen(int penWidth) const {
        PixelMap map = *this;
        map.pen_ = Pen(std::max(penWidth * ratio_, 1.0));
        return map;
    }

    /// Maps user coordinates to logical pixel coordinates: the user edges fall on the outer
    /// pixel boundaries 0 and the inside's width or height.
    QPointF toPixel(double x, double y) const {
        return {(x - left_) * insideWidth_ / width_, (y - top_) * insideHeight_ / height_};
    }
    /// Maps logical pixel coordinates back to user coordinates; along an axis the inside has no
    /// pixels on, everything is at the user rectangle's left (top) edge.
    QPointF toUser(QPointF pixel) const {
        return {insideWidth_ > 0 ? left_ + pixel.x() * width_ / insideWidth_ : left_,
                insideHeight_ > 0 ? top_ + pixel.y() * height_ / insideHeight_ : top_};
    }
    /// Where a line end at logical x (y) inside the inside is drawn, in device pixels: the far
    /// edge pulled in by FarEdgeInset, so that it lights the last column (row), and then put on
    /// the nearest step of the device grid, so that ends a rounding error apart (a clipped
    /// far-off end and the same point given directly) light the same pixels. Halves go up.
    double deviceX(double logical) const { return OnDeviceGrid(std::min(logical, farX_)); }
    double deviceY(double logical) const { return OnDeviceGrid(std::min(logical, farY_)); }
    /// The device pixels the pen covers.
    const Pen& pen() const { return pen_; }
    double ratio() const { return ratio_; }
    /// The inside's size in logical pixels.
    double insideWidth() const { return insideWidth_; }
    double insideHeight() const { return insideHeight_; }
    /// Device pixel columns of the inside.
    int deviceColumns() const { return static_cast<int>(std::lround(insideWidth_ * ratio_)); }
    /// The stretch of user x, as the canvas draws it, over which the pen lights the same device
    /// pixel columns (a pixel wide for a whole pen, two stretches per pixel otherwise), numbered
    /// from the left; one number for all of the left of the inside, and one for all of the right
    /// of it. Never decreases as x grows when the time axis is not mirrored.
    int columnOf(double x) const {
        const double p = toPixel(x, top_).x();
        if (!(p >= 0)) {
            // Below every stretch inside: a wide pen's first stretch numbers below zero already.
            return std::numeric_limits<int>::min();
        }
        if (p > insideWidth_) {
            return std::numeric_limits<int>::max();
        }
        const double device = deviceX(p);
        return pen_.first(device) + pen_.last(device);
    }

private:
    /// Steps per device pixel of the grid that line ends are put on before they are drawn.
    static constexpr double DeviceSteps = 256;
    /// How far (logical pixels) the far edges are pulled in before a line is drawn.
    static constexpr double FarEdgeInset = 1.0 / 32;
    double OnDeviceGrid(double logical) const {
        return std::floor(logical * ratio_ * DeviceSteps + 0.5) / DeviceSteps;
    }

    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    double insideWidth_ = 0, insideHeight_ = 0;
    double farX_ = 0, farY_ = 0;
    double ratio_ = 1;
    Pen pen_;
};

/// Pointer modifier flags as the plot handlers see them.
enum ShiftFlags : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

/// One line drawn since the last Cls, in user coordinates (recorded only when enabled).
struct DrawnSegment {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    QColor color;
    int width = 1;
};

/// A widget that keeps its own image of everything drawn on it until Cls. Coordinates are user
/// coordinates: x runs from ScaleLeft to ScaleLeft + ScaleWidth across the inside of the border,
/// y from ScaleTop to ScaleTop + ScaleHeight downwards; a negative extent mirrors that axis.
/// The image is kept at device resolution so lines stay crisp on high-DPI screens.
///
/// Pixels. toPixel maps the user rectangle onto the closed rectangle [0, W] x [0, H] of logical
/// pixel coordinates (W x H = innerSize()): the user edges fall on the outer pixel boundaries.
/// Lines are drawn in device pixels (logical ones times the device pixel ratio), aliased, with a
/// square pen DrawWidth logical pixels wide (at least one device pixel). On either axis the pen
/// at p covers the pixels whose centres lie in (p - pen/2, p + pen/2], see PixelMap: width 1 at
/// ratio 1 lights pixel floor(p), width 2 floor(p - 0.5) and floor(p + 0.5). A line lights the
/// device columns the pen covers anywhere along it (so its ends are square, and a line of zero
/// length leaves a square dot of the pen's width), and in each of them one unbroken run of
/// rows: for a line lying wholly in the column's band (the x from which the pen covers it), the
/// rows the pen covers over the line's whole span; otherwise the rows whose centres the line
/// passes in the band, together with the rows the pen covers where the line comes nearest the
/// column's centre, which keeps slanted lines thin. Line ends are first put on a grid of
/// 1/256 device pixel. The far edges p = W and p = H are pulled in a little, so a
/// trace lying exactly on any edge of the user rectangle (a value equal to AMin, say) stays
/// visible. Anything outside the closed rectangle is clipped away first, and a cut end never
/// leaves the span of the line's ends on the other axis, so far-off or infinite coordinates are
/// harmless and NaN draws nothing.
///
/// Drawing is cheap and shows at the next repaint: a line joins a short queue that goes into the
/// image, all at once and in order, before anything shows or reads the image (paintEvent,
/// image(), a resize, drawPixelSegments); Cls drops the queue and its fill waits the same way,
/// so a plot cleared again before anything showed it costs no drawing. Only the area the line can
/// touch is marked for repainting, so any number of lines drawn in one event-loop turn cost one
/// small repaint. The image follows the widget's size and device pixel ratio; when either
/// changes, what was drawn is carried over scaled, and new area shows the background colour.
///
/// Pointer. Press, move and release report the button (Qt::MouseButton; for a move, the
/// buttons held), the ShiftFlags and the position in user coordinates; moves are reported
/// whether or not a button is held. A double-click arrives as press, release, doubleClicked,
/// release: the second press of the pair is reported only as doubleClicked().
class PlotCanvas : public QFrame {
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    float ScaleLeft() const { return scaleLeft_; }
    float ScaleTop() const { return scaleTop_; }
    float ScaleWidth() const { return scaleWidth_; }
    float ScaleHeight() const { return scaleHeight_; }
    void setScaleLeft(float value);
    void setScaleTop(float value);
    /// Throws Failure for 0 and keeps the old value.
    void setScaleWidth(float value);
    /// Throws Failure for 0 and keeps the old value.
    void setScaleHeight(float value);

    /// Fills the whole surface with the background colour and forgets the drawn segments.
    void Cls();
    /// One straight line in the current width, clipped to the surface; in the foreground colour
    /// when no colour is given. A line of zero length leaves a dot.
    void Line(float x1, float y1, float x2, float y2);
    void Line(float x1, float y1, float x2, float y2, const QColor& color);
    /// A level or upright line (the grid's) as thick as the pen rounded to whole device pixels
    /// wherever it stands: on a fractional pixel ratio a pen covers one pixel more or less
    /// depending on where a line falls, so the line is moved (less than half a device pixel)
    /// to where it covers that whole number. Any other line is drawn as Line draws it.
    void AlignedLine(float x1, float y1, float x2, float y2, const QColor& color);

    QColor BackColor() const { return backColor_; }
    /// Takes effect at the next Cls, as on any retained surface.
    void setBackColor(const QColor& color) { backColor_ = color; }
    QColor ForeColor() const { return foreColor_; }
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels);
    /// The pixel rules the canvas draws with now: its scale, inside, pen and the device pixel
    /// ratio of its image (without drawing the lines still waiting).
    PixelMap pixelMap() const;

    /// Size of the drawable inside of the border, in logical pixels.
    QSize innerSize() const;
    /// Maps user coordinates to logical pixel coordinates inside the border (0,0 = top-left).
    QPointF toPixel(double x, double y) const;
    /// Maps a logical pixel position inside the border back to user coordinates.
    QPointF toUser(QPointF pixel) const;

    /// The retained image (device pixels; devicePixelRatio set), sized to the current inside,
    /// with every line drawn so far.
    const QImage& image() const;
    /// Keeps the image at this device pixel ratio instead of the screen's, for tests of drawing
    /// on fractional and high-DPI screens; 0 follows the screen again.
    void setPixelRatioOverride(qreal ratio) { pixelRatioOverride_ = ratio; }
    /// Records every line drawn since the last Cls, for tests; off by default.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<DrawnSegment>& segments() const { return segments_; }

    /// While held, drawing asks for no repaint: what it changes in the image waits for
    /// presentChanges. A stream's lines are drawn held, and shown a few times a second.
    void setRepaintsHeld(bool held);
    /// Draws what waits into the image and asks for a repaint of the area whose pixels changed
    /// and are not shown yet (the whole inside after a Cls); nothing when no pixel changed, so a
    /// trace that creeps along a pixel at a time repaints once per pixel at most.
    void presentChanges();

    /// Draws many pixel-space segments in one go (used by the full redraw); coordinates are
    /// logical pixels inside the border, already in drawing order. Each segment gives exactly the
    /// pixels Line gives for the same geometry, in the current width. Nothing is recorded.
    void drawPixelSegments(const std::vector<QLineF>& lines, const QColor& color);

Q_SIGNALS:
    /// button: Qt mouse button; shift: ShiftFlags; x, y in user coordinates.
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// A line waiting to go into the image, in logical pixels of the inside it was drawn on.
    struct PendingLine {
        double x1, y1, x2, y2;
        QColor color;
        int width;
        bool aligned = false;
    };
    /// Lines kept waiting at most; more go into the image at once (a window never shown).
    static constexpr std::size_t MaxPendingLines = 4096;

    /// (Re)creates the image when the inside's size or the device pixel ratio changed.
    void ensureImage() const;
    void ensureImage(QSize inside) const;
    /// Draws the waiting lines into the image, in the order they were drawn.
    void flushPending() const;
    void drawUserLine(float x1, float y1, float x2, float y2, const QColor& color,
                      bool aligned = false);
    /// Asks for a repaint of the whole inside (while held, at presentChanges).
    void updateInside();
    /// The canvas's pixel map for an inside of `inside` logical pixels, made again only when
    /// the scale, the inside, the image's device pixel ratio or the pen changed since.
    const PixelMap& map(QSize inside) const;
    /// Notes device pixels that changed in the image as waiting to be shown.
    void noteUnshown(const QRect& device) const;
    QPointF userPosition(const QMouseEvent* event) const;

    float scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 100, scaleHeight_ = 250;
    QColor backColor_{255, 255, 0};
    QColor foreColor_{0, 0, 0};
    int drawWidth_ = 1;
    mutable QImage image_;
    mutable std::vector<PendingLine> pending_;
    /// A Cls waits to fill the image, in this colour, until something draws into or reads it.
    mutable bool clearPending_ = false;
    QColor clearColour_;
    /// The whole inside waits for a repaint (since Cls or a bulk drawing): a line need not ask
    /// for its own area.
    bool insideUpdatePending_ = false;
    bool repaintsHeld_ = false;
    /// The whole inside is to be repainted at presentChanges (a Cls while held).
    bool insideDue_ = false;
    /// Where the image changed since a repaint last showed that area (widget coordinates).
    mutable QRect unshown_;
    mutable QSize pendingInside_; ///< the inside the image was made for
    /// What the pixel map was made for, and the map.
    struct MapInputs {
        float left, top, width, height;
        QSize inside;
        qreal ratio;
        int pen;
        bool operator==(const MapInputs&) const = default;
    };
    mutable std::optional<MapInputs> mapInputs_;
    mutable PixelMap map_;
    bool recording_ = false;
    qreal pixelRatioOverride_ = 0;
    std::vector<DrawnSegment> segments_;
};

} // namespace trazeline
