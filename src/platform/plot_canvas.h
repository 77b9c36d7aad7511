// The plot's drawing surface: a retained image with a user coordinate system.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <vector>

namespace trazeline {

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
/// A line at pixel coordinate p is drawn through pixel floor(p), except that the far edges
/// p = W and p = H belong to the last column and row, so a trace lying exactly on any edge of
/// the user rectangle (a value equal to AMin, say) stays visible: the column showing a point is
/// min(floor(p), W - 1). Wider pens spread around that pixel: width 2 covers floor(p - 0.5) and
/// floor(p + 0.5). On a high-DPI screen the same rules hold for p times the device pixel ratio,
/// with the pen DrawWidth logical pixels wide. Anything outside the closed rectangle is clipped
/// away before it reaches the painter, so far-off or infinite coordinates are harmless and NaN
/// draws nothing. Lines are aliased, with square caps (a line of zero length leaves a square
/// dot of the pen's width) and mitred joins.
///
/// Drawing only marks the widget for repainting (update), so any number of lines drawn in one
/// event-loop turn cost one repaint. The image follows the widget's size and device pixel
/// ratio; when either changes, what was drawn is carried over scaled, and new area shows the
/// background colour.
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

    QColor BackColor() const { return backColor_; }
    /// Takes effect at the next Cls, as on any retained surface.
    void setBackColor(const QColor& color) { backColor_ = color; }
    QColor ForeColor() const { return foreColor_; }
    int DrawWidth() const { return drawWidth_; }
    void setDrawWidth(int pixels);

    /// Size of the drawable inside of the border, in logical pixels.
    QSize innerSize() const;
    /// Maps user coordinates to logical pixel coordinates inside the border (0,0 = top-left).
    QPointF toPixel(double x, double y) const;
    /// Maps a logical pixel position inside the border back to user coordinates.
    QPointF toUser(QPointF pixel) const;

    /// The retained image (device pixels; devicePixelRatio set), sized to the current inside.
    const QImage& image() const;
    /// Keeps the image at this device pixel ratio instead of the screen's, for tests of drawing
    /// on fractional and high-DPI screens; 0 follows the screen again.
    void setPixelRatioOverride(qreal ratio) { pixelRatioOverride_ = ratio; }
    /// Records every line drawn since the last Cls, for tests; off by default.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<DrawnSegment>& segments() const { return segments_; }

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
    /// (Re)creates the image when the inside's size or the device pixel ratio changed.
    void ensureImage() const;
    void drawUserLine(float x1, float y1, float x2, float y2, const QColor& color);
    QPointF userPosition(const QMouseEvent* event) const;

    float scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 100, scaleHeight_ = 250;
    QColor backColor_{255, 255, 0};
    QColor foreColor_{0, 0, 0};
    int drawWidth_ = 1;
    mutable QImage image_;
    bool recording_ = false;
    qreal pixelRatioOverride_ = 0;
    std::vector<DrawnSegment> segments_;
};

} // namespace trazeline
