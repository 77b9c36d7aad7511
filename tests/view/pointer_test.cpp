// The plot pointer readout, the Shift-drag zoom and the look switch, driven by pointer events.
#include "support/window_fixture.h"
#include "text/numbers.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QRubberBand>
#include <QTest>
#include <QWindow>

namespace trazeline::testing {
namespace {

const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

/// The texts of the four limit fields.
struct Fields {
    QString min, max, timeMin, timeMax;
    // The defaulted operator compares all four texts, so one EXPECT_EQ covers the whole set of
    // limits.
    bool operator==(const Fields&) const = default;
};

// GoogleTest finds this function by argument lookup and uses it in failure messages. Without it a
// mismatch would be printed as raw bytes.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << '{' << f.min.toStdString() << ", " << f.max.toStdString() << ", "
        << f.timeMin.toStdString() << ", " << f.timeMax.toStdString() << '}';
}

// Drives the canvas of a started, active window with pointer events and compares the readout, the
// four limit fields, the applied limits and the canvas scale. A zoom runs from a press with Shift,
// which stores the start and shows the crosshair, over the moves to a release with Shift, which
// writes the fields and applies them. Tests that need coordinates no pixel can hit call the
// window's handlers directly.
class PlotPointerTest : public WindowTest {
protected:
    void SetUp() override {
        // The base class builds the window that the next call starts, so the order is fixed.
        WindowTest::SetUp();
        StartActiveWindow();
    }
    void TearDown() override {
        // A test that fails half-way must not leave its pointer shape to the next one.
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
        }
        WindowTest::TearDown();
    }

    PlotCanvas* canvas() const { return probe->ui.PicData; }

    /// The canvas widget position under the user coordinates (x, y).
    QPoint PixelOf(double x, double y) const {
        // The canvas converts relative to its contents rectangle, while events are relative to the
        // widget, so the rectangle's corner is added. Rounding follows, which is why UserAt may
        // return slightly different coordinates than those given here.
        const QPointF inside = canvas()->toPixel(x, y);
        return (inside + QPointF(canvas()->contentsRect().topLeft())).toPoint();
    }
    /// The user coordinates the canvas reports for a widget position.
    QPointF UserAt(QPoint pixel) const {
        const QPointF at = canvas()->toUser(QPointF(pixel - canvas()->contentsRect().topLeft()));
        // The coordinates go through float, the type in which the tests also hand coordinates to
        // the handlers. An expected readout is thus computed from the same rounded number.
        return {float(at.x()), float(at.y())};
    }

    // The keys are given separately for press and release, because the zoom looks at Shift at both
    // ends: the press arms it and the release decides whether it is applied.
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers pressKeys,
              Qt::KeyboardModifiers releaseKeys) {
        const QPoint a = PixelOf(from.x(), from.y());
        const QPoint b = PixelOf(to.x(), to.y());
        QTest::mousePress(canvas(), Qt::LeftButton, pressKeys, a);
        QTest::mouseMove(canvas(), b);
        QTest::mouseRelease(canvas(), Qt::LeftButton, releaseKeys, b);
    }

    /// A user's double-click, delivered through the window so that Qt makes the pair a
    /// double-click: press, release, double-click, release.
    void DoubleClick(QPointF at, Qt::KeyboardModifiers keys = {}) {
        // The event goes to the window, so the position must be converted from canvas to window
        // coordinates.
        const QPoint inWindow = canvas()->mapTo(w, PixelOf(at.x(), at.y()));
        QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, keys, inWindow);
    }

    static bool CrosshairShown() {
        // Without an override there is no cursor object, so the pointer is tested before its shape
        // is read.
        const QCursor* shown = QApplication::overrideCursor();
        return shown && shown->shape() == Qt::CrossCursor;
    }

    Fields Limits() const {
        return {probe->ui.txtMin->text(), probe->ui.txtMax->text(), probe->ui.txtTimeMin->text(),
                probe->ui.txtTimeMax->text()};
    }
};

// One reading: the two limits as typed, a position in user coordinates and the two expected texts.
// The value is the sum of the limits minus y, since y grows downwards while values grow upwards.
struct ReadoutCase {
    const char* aMin;
    const char* aMax;
    float x, y;
    const char* time;
    const char* value;
};

const ReadoutCase ReadoutCases[] = {
    {"0", "250", 20, 50, "20.", "200."},       {"0", "250", 0, 249.5f, ".", ".5"},
    {"0", "250", 33.333f, 0, "33.33", "250."}, {"0", "250", 99.996f, 125.004f, "100.", "125."},
    {"-10", "10", 0.5f, 15, ".5", "-15."},     {"50", "150", 12.25f, 75.5f, "12.25", "124.5"},
    {"300", "250", 1, 260, "1.", "290."},
};

TEST_F(PlotPointerTest, Readout_ShowsTimeAndValueUnderThePointer) {
    for (const ReadoutCase& c : ReadoutCases) {
        SCOPED_TRACE(::testing::Message()
                     << c.aMin << ".." << c.aMax << " at " << c.x << ", " << c.y);
        probe->ui.txtMin->setText(QString::fromLatin1(c.aMin));
        probe->ui.txtMax->setText(QString::fromLatin1(c.aMax));
        w->txtMax_LostFocus();
        // Puts a foreign text into the field, so the check fails unless the move overwrites it.
        probe->ui.txtPlotVal->setText(QStringLiteral("typed"));
        // Calls the handler directly because a position such as 99.996 s falls between pixels and
        // could not be reached by a real event.
        w->PicData_MouseMove(Qt::NoButton, 0, c.x, c.y);
        EXPECT_EQ(probe->ui.txtPlotTime->text().toStdString(), c.time);
        EXPECT_EQ(probe->ui.txtPlotVal->text().toStdString(), c.value);
    }
}

TEST_F(PlotPointerTest, Readout_FollowsTheRealPointerWithOrWithoutAButton) {
    const QPoint over = PixelOf(37.3, 50);
    // The expected time comes from the pixel that was really hit: at 4 pixels a second, 37.3 s
    // rounds to column 149, which is 37.25 s.
    const QPointF user = UserAt(over);
    QTest::mouseMove(canvas(), over);
    EXPECT_EQ(probe->ui.txtPlotTime->text().toStdString(), TwoDecimalText(user.x()));
    EXPECT_EQ(probe->ui.txtPlotVal->text().toStdString(), TwoDecimalText(250 - user.y()));
    EXPECT_EQ(probe->ui.txtPlotVal->text(), QStringLiteral("200."));

    // Dragging without Shift reads out on the way and zooms nothing.
    const QPoint from = PixelOf(10, 10);
    const QPoint to = PixelOf(90, 240);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    // A plain press arms nothing, so the crosshair must not appear even though the button is held.
    EXPECT_FALSE(CrosshairShown());
    QTest::mouseMove(canvas(), to);
    EXPECT_EQ(probe->ui.txtPlotTime->text().toStdString(), TwoDecimalText(UserAt(to).x()));
    EXPECT_EQ(probe->ui.txtPlotVal->text().toStdString(), TwoDecimalText(250 - UserAt(to).y()));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlotPointerTest, ShiftDrag_EitherWayZoomsOntoTheMarkedRectangle) {
    // On the default 0..100 s by 0..250 canvas these corners fall on whole pixels.
    const QPointF corners[][2] = {{{20, 100}, {60, 200}}, {{60, 200}, {20, 100}}};
    for (const auto& drag : corners) {
        SCOPED_TRACE(::testing::Message() << "from " << drag[0].x() << ", " << drag[0].y());
        // The limits expected below are exact, so both corners must survive the trip to a pixel
        // and back. On another canvas size this assertion fails first and points at the cause.
        ASSERT_EQ(UserAt(PixelOf(drag[0].x(), drag[0].y())), drag[0]);
        ASSERT_EQ(UserAt(PixelOf(drag[1].x(), drag[1].y())), drag[1]);

        QTest::mousePress(canvas(), Qt::LeftButton, Qt::ShiftModifier,
                          PixelOf(drag[0].x(), drag[0].y()));
        EXPECT_TRUE(CrosshairShown());
        QTest::mouseMove(canvas(), PixelOf(drag[1].x(), drag[1].y()));
        // The crosshair has to last for the whole drag, not just for the press.
        EXPECT_TRUE(CrosshairShown());
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::ShiftModifier,
                            PixelOf(drag[1].x(), drag[1].y()));

        // The rows 100 and 200 stand for 250 - 100 = 150 and 250 - 200 = 50, so the lower edge of
        // the rectangle becomes the minimum. The drag in the other direction must give the same
        // texts.
        EXPECT_EQ(Limits(), (Fields{"50.", "150.", "20.", "60."}));
        EXPECT_DOUBLE_EQ(probe->limits.AMin, 50);
        EXPECT_DOUBLE_EQ(probe->limits.AMax, 150);
        EXPECT_DOUBLE_EQ(probe->limits.TMin, 20);
        EXPECT_DOUBLE_EQ(probe->limits.TMax, 60);
        // The canvas scale starts at the lower limit and spans the difference: top 50 and height
        // 150 - 50 = 100, left 20 and width 60 - 20 = 40.
        EXPECT_FLOAT_EQ(canvas()->ScaleTop(), 50);
        EXPECT_FLOAT_EQ(canvas()->ScaleHeight(), 100);
        EXPECT_FLOAT_EQ(canvas()->ScaleLeft(), 20);
        EXPECT_FLOAT_EQ(canvas()->ScaleWidth(), 40);
        // The first value label lies a tenth of the way up, 50 + 100 / 10 = 60, and the first time
        // label a fifth along, 20 + 40 / 5 = 28.
        EXPECT_EQ(probe->ui.lblAtick[0]->text(), QStringLiteral("60."));
        EXPECT_EQ(probe->ui.lblTTick[0]->text(), QStringLiteral("28."));
        // The ordered corners stay as the start position.
        EXPECT_EQ(probe->flags.ZoomStartX, 20.0f);
        EXPECT_EQ(probe->flags.ZoomStartY, 100.0f);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(reporter->beeps, 0);

        // Back to the full view for the next drag.
        probe->ui.txtMin->setText(QStringLiteral("0"));
        probe->ui.txtMax->setText(QStringLiteral("250"));
        probe->ui.txtTimeMin->setText(QStringLiteral("0"));
        probe->ui.txtTimeMax->setText(QStringLiteral("100"));
        // Each axis is applied by its own handler, so both calls are needed. Otherwise the second
        // drag would start from a zoomed view and its corners would no longer match.
        w->txtMax_LostFocus();
        w->txtTimeMax_LostFocus();
    }
}

TEST_F(PlotPointerTest, ShiftDrag_ShowsTheRectangleItWillZoomToWhileTheButtonIsHeld) {
    // Looks for a visible band, because a hidden one may remain a child of the canvas after a
    // zoom.
    const auto band = [&]() -> QRubberBand* {
        for (QRubberBand* b : canvas()->findChildren<QRubberBand*>()) {
            if (b->isVisible()) {
                return b;
            }
        }
        return nullptr;
    };
    // The explicit copy keeps the pixels as they are now, so that drawing done later on the canvas
    // cannot change the image compared with.
    const QImage before = canvas()->image().copy();
    const QPoint from = PixelOf(20, 100);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ShiftModifier, from);
    // On the way, and back across the start: the band always spans the start and the pointer.
    for (const QPointF& to : {QPointF(40, 150), QPointF(60, 200), QPointF(10, 50)}) {
        SCOPED_TRACE(::testing::Message() << "at " << to.x() << ", " << to.y());
        const QPoint at = PixelOf(to.x(), to.y());
        QTest::mouseMove(canvas(), at);
        ASSERT_NE(band(), nullptr);
        // The last position lies up and to the left of the start, which gives a rectangle of
        // negative size. normalized() swaps its corners so that it can be compared with the band's
        // geometry.
        EXPECT_EQ(band()->geometry(), QRect(from, at).normalized());
        EXPECT_EQ(band()->shape(), QRubberBand::Rectangle);
    }
    // Returns to the lower right after the move across the start, so the release zooms onto the
    // usual rectangle.
    QTest::mouseMove(canvas(), PixelOf(60, 200));
    // The band is drawn over the plot, never into it.
    EXPECT_TRUE(canvas()->image() == before);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(60, 200));
    EXPECT_EQ(band(), nullptr);
    EXPECT_EQ(Limits(), (Fields{"50.", "150.", "20.", "60."}));

    // A release without Shift zooms nothing and takes the band away as well.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(30, 60));
    QTest::mouseMove(canvas(), PixelOf(50, 120));
    EXPECT_NE(band(), nullptr);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, PixelOf(50, 120));
    EXPECT_EQ(band(), nullptr);
    // These are the limits of the first zoom; the abandoned one must not have touched them.
    EXPECT_EQ(Limits(), (Fields{"50.", "150.", "20.", "60."}));
}

TEST_F(PlotPointerTest, PlainDrag_ShowsNoRectangle) {
    QTest::mousePress(canvas(), Qt::LeftButton, {}, PixelOf(20, 100));
    QTest::mouseMove(canvas(), PixelOf(60, 200));
    // Goes through all bands, so the test holds whether the canvas creates its band in advance or
    // on the first zoom.
    for (QRubberBand* b : canvas()->findChildren<QRubberBand*>()) {
        EXPECT_FALSE(b->isVisible());
    }
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, PixelOf(60, 200));
}

TEST_F(PlotPointerTest, ShiftDrag_EndingInTheSameColumnOrRowChangesNothing) {
    // The three ends give a rectangle without width, one without height and one with neither. A
    // zoom onto any of them would make an axis of zero length.
    const QPointF ends[] = {{20, 200}, {60, 100}, {20, 100}};
    for (const QPointF& end : ends) {
        SCOPED_TRACE(::testing::Message() << "to " << end.x() << ", " << end.y());
        Drag({20, 100}, end, Qt::ShiftModifier, Qt::ShiftModifier);
        EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
        EXPECT_FLOAT_EQ(canvas()->ScaleHeight(), 250);
        EXPECT_FLOAT_EQ(canvas()->ScaleWidth(), 100);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Such a drag is ignored silently, unlike the one with equal rounded limits further down,
    // which beeps.
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(PlotPointerTest, ShiftPress_WithASecondButtonStillLeavesTheDefaultPointerAtTheEnd) {
    const QPoint at = PixelOf(20, 100);
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ShiftModifier, at);
    // A second press with Shift while the first button is still held. If each press pushed a
    // cursor and one release popped one, a crosshair would be left over.
    QTest::mousePress(canvas(), Qt::RightButton, Qt::ShiftModifier, at);
    EXPECT_TRUE(CrosshairShown());
    QTest::mouseRelease(canvas(), Qt::RightButton, Qt::ShiftModifier, at);
    // The first release already ends the zoom and brings the default pointer back, although the
    // left button is still down.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::ShiftModifier, at);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Both releases happen where the presses were, so there is no rectangle to zoom onto.
    EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
}

TEST_F(PlotPointerTest, ShiftRelease_WithoutAShiftPressSinceStartChangesNothing) {
    // Neither a plain press nor one with Ctrl as well arms the zoom.
    for (Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::NoModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier)}) {
        SCOPED_TRACE(int(keys));
        // The release carries Shift alone and would zoom if a start were known, so the unchanged
        // limits show that the press did not store one.
        Drag({20, 100}, {60, 200}, keys, Qt::ShiftModifier);
        // The start is optional and stays empty until a press with Shift alone. The loop relies on
        // this, since a start stored in one round would let the release in the next one zoom.
        EXPECT_FALSE(probe->flags.ZoomStartX.has_value());
        EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(PlotPointerTest, ShiftPress_ThenOtherRelease_DisarmsButKeepsTheStart) {
    // Released with Ctrl as well, or without Shift: no zoom, the default pointer comes back.
    for (Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::NoModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
        SCOPED_TRACE(int(keys));
        // The press arms the zoom, but a release needs Shift alone to apply it. With other keys
        // the drag ends without a change to the limits.
        Drag({20, 100}, {60, 200}, Qt::ShiftModifier, keys);
        EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // The start of the last Shift-press is never cleared: a plain press does not replace it,
    // and a later release with Shift alone zooms from it.
    const QPoint plain = PixelOf(80, 10);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, plain);
    EXPECT_FALSE(CrosshairShown());
    // Zooms from the remembered start at 20 s, row 100. Had the plain press at 80 s, row 10
    // replaced it, the result would be 60 to 80 s and 50 to 240.
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(60, 200));
    EXPECT_EQ(Limits(), (Fields{"50.", "150.", "20.", "60."}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlotPointerTest, ShiftDrag_TooNarrowToApplyBeepsAndLeavesTheTimeAxis) {
    // On a 0..1 value axis one pixel row is 0.004: both edges read ".6".
    probe->ui.txtMax->setText(QStringLiteral("1"));
    w->txtMax_LostFocus();
    // The rows 0.4 and 0.404 stand for the values 0.6 and 0.596. With two decimals both give ".6",
    // so the zoom asks for a range without height.
    Drag({20, 0.4}, {60, 0.404}, Qt::ShiftModifier, Qt::ShiftModifier);

    EXPECT_EQ(Limits(), (Fields{".6", ".6", "20.", "60."}));
    EXPECT_DOUBLE_EQ(probe->limits.AMin, 0.6);
    EXPECT_DOUBLE_EQ(probe->limits.AMax, 0.6);
    // The limits took over the equal values, but the canvas keeps its former scale, so the plot
    // never gets a height of zero.
    EXPECT_FLOAT_EQ(canvas()->ScaleHeight(), 1);
    // The time axis was not applied after the analog one failed.
    EXPECT_DOUBLE_EQ(probe->limits.TMin, 0);
    EXPECT_DOUBLE_EQ(probe->limits.TMax, 100);
    EXPECT_FLOAT_EQ(canvas()->ScaleLeft(), 0);
    EXPECT_FLOAT_EQ(canvas()->ScaleWidth(), 100);
    // The failure is signalled by one beep and the marked fields, without a message box.
    EXPECT_EQ(reporter->beeps, 1);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_TRUE(w->isMarked(probe->ui.txtMax));
    // The time fields hold the zoom's texts, never applied: they are marked too.
    for (QLineEdit* f : {probe->ui.txtMin, probe->ui.txtTimeMin, probe->ui.txtTimeMax}) {
        EXPECT_TRUE(w->isMarked(f)) << f->objectName().toStdString();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlotPointerTest, ShiftDrag_FromAnEdgeAtZeroWritesZero) {
    // Right after a reset the left edge is time 0 and the bottom edge value 0: the two-decimal
    // text of 0 is ".", which holds no number, so the zoom writes "0" there.
    struct Case {
        QPointF from, to;
        Fields fields;
    };
    // The rows 50 and 200 give the values 200 and 50. Row 250 is the bottom edge and gives 0, and
    // row 0 is the top edge and gives 250. The last case drags from the lower right to the upper
    // left corner, so the zeros must also be right after the corners are ordered.
    for (const Case& c : {Case{{0, 50}, {40, 200}, {"50.", "200.", "0", "40."}},
                          Case{{10, 100}, {60, 250}, {"0", "150.", "10.", "60."}},
                          Case{{60, 250}, {0, 0}, {"0", "250.", "0", "60."}}}) {
        // The previous case left the plot zoomed, and the expected texts assume the full view.
        SetTimeWindow(QStringLiteral("0"), QStringLiteral("100"));
        SetValueRange(QStringLiteral("0"), QStringLiteral("250"));
        probe->RunUserAction(probe->ui.txtMax, [&] {
            // The handlers are called directly because row 250 is one past the last pixel row, so
            // no pointer event inside the canvas could deliver it.
            w->PicData_MouseDown(1, ShiftMask, float(c.from.x()), float(c.from.y()));
            w->PicData_MouseUp(1, ShiftMask, float(c.to.x()), float(c.to.y()));
        });
        EXPECT_EQ(Limits(), c.fields);
        EXPECT_DOUBLE_EQ(probe->limits.TMin, probe->ui.txtTimeMin->text().toDouble());
        EXPECT_DOUBLE_EQ(probe->limits.TMax, probe->ui.txtTimeMax->text().toDouble());
        EXPECT_DOUBLE_EQ(probe->limits.AMin, probe->ui.txtMin->text().toDouble());
        EXPECT_FLOAT_EQ(canvas()->ScaleLeft(), float(probe->limits.TMin));
        EXPECT_FLOAT_EQ(canvas()->ScaleWidth(), float(probe->limits.TMax - probe->limits.TMin));
    }
    EXPECT_EQ(reporter->beeps, 0);
    for (QLineEdit* f :
         {probe->ui.txtMin, probe->ui.txtMax, probe->ui.txtTimeMin, probe->ui.txtTimeMax}) {
        // A marked field would mean that its text was not applied, which is what a lone "." would
        // have caused.
        EXPECT_FALSE(w->isMarked(f)) << f->objectName().toStdString();
    }
}

TEST_F(PlotPointerTest, DoubleClick_SwitchesBetweenTheTwoLooks) {
    const QPoint blank = PixelOf(5, 5); // between grid lines
    const auto background = [&] {
        const QImage& image = canvas()->image();
        const QPoint inside = blank - canvas()->contentsRect().topLeft();
        // The image is measured in device pixels and the pointer in widget pixels, so the position
        // is scaled by the ratio. Otherwise the wrong pixel would be read on a high-density
        // screen.
        return image.pixelColor(int(inside.x() * image.devicePixelRatio()),
                                int(inside.y() * image.devicePixelRatio()));
    };
    ASSERT_EQ(canvas()->BackColor(), Yellow);
    ASSERT_EQ(background(), Yellow);

    struct Look {
        QColor colour;
        int width;
        const char* status;
    };
    // Three switches lead to the other look, back, and there again, so a switch that works just
    // once or does not restore the first look is noticed.
    const Look looks[] = {{White, 2, "background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);"},
                          {Yellow, 1, "background-color: rgb(255, 255, 0); color: rgb(0, 0, 0);"},
                          {White, 2, "background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);"}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.status);
        DoubleClick({5, 5});
        EXPECT_EQ(canvas()->BackColor(), look.colour);
        EXPECT_EQ(canvas()->DrawWidth(), look.width);
        EXPECT_EQ(probe->ui.txtUserStatus->styleSheet().toStdString(), look.status);
        // Redrawn in the new look: background and every line of the grid.
        EXPECT_EQ(background(), look.colour);
        // The loop below would pass without checking anything if no segments had been drawn.
        ASSERT_FALSE(canvas()->segments().empty());
        for (const DrawnSegment& s : canvas()->segments()) {
            EXPECT_EQ(s.width, look.width);
        }
    }
    // A double-click consists of presses and releases on the canvas, and none of them may change
    // the limits.
    EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
}

TEST_F(PlotPointerTest, DoubleClick_WithShiftSwitchesTheLookWithoutZooming) {
    // Both presses hold Shift and so arm a zoom, but the pointer stays in place and the rectangle
    // has no extent. The look changes while the limits do not.
    DoubleClick({20, 100}, Qt::ShiftModifier);
    EXPECT_EQ(canvas()->BackColor(), White);
    EXPECT_EQ(canvas()->DrawWidth(), 2);
    EXPECT_EQ(Limits(), (Fields{"0", "250", "0", "100"}));
    // The stored start shows that the press did reach the zoom, so the unchanged limits are due to
    // the empty rectangle and not to a press that was ignored.
    EXPECT_EQ(probe->flags.ZoomStartX, 20.0f);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(reporter->beeps, 0);
}

} // namespace
} // namespace trazeline::testing
