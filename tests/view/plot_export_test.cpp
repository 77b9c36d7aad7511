// The plot's context menu on the real canvas: opening it, the plot image, the samples as CSV,
// a failed write, the pointer value, and the Shift-zoom left as it was.
#include "support/window_fixture.h"
#include "text/numbers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>

namespace trazeline::testing {
namespace {

// The pixel checks compare with these exact colours, which works because the image is read back
// without scaling or lossy compression. Yellow is the plot background, green the grid, black the
// trace and white the paper around the plot.
const QColor Yellow(255, 255, 0);
const QColor Green(0, 255, 0);
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);

// Runs each test against a started, active window and reaches the canvas, menu and text fields
// through the probe. Most tests send mouse or key events to the canvas or trigger a menu action,
// then read the outcome from the menu, the clipboard, the written file or the reporter. The
// reporter also stands for the save dialog: a path placed in saveAnswers is the user's choice, and
// an empty list acts as a cancelled dialog.
class PlotMenuTest : public WindowTest {
protected:
    // The base class has to build the window before it can be started and made active. The tests
    // on the menu key depend on an active window, since the canvas could not hold the keyboard
    // focus without one.
    void SetUp() override {
        WindowTest::SetUp();
        StartActiveWindow();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so there may be no window
        // here. The menu has to close before the base class takes the window away.
        if (w) {
            probe->plotMenu.menu->hide();
        }
        // Override cursors form a stack in QApplication, and a test that stops during a zoom can
        // leave entries on it. The loop empties the stack, so the next test starts with a null
        // override cursor.
        while (QApplication::overrideCursor()) {
            QApplication::restoreOverrideCursor();
        }
        WindowTest::TearDown();
    }

    PlotCanvas* canvas() const { return probe->ui.PicData; }
    QMenu* menu() const { return probe->plotMenu.menu; }

    /// The canvas widget position under the user coordinates (x, y).
    QPoint PixelOf(double x, double y) const {
        // toPixel counts from the corner of the contents rectangle, while mouse events count from
        // the corner of the widget. Adding the rectangle's top left bridges the two, and toPoint
        // rounds to a whole pixel, so a position such as 37.3 s is not hit exactly.
        const QPointF inside = canvas()->toPixel(x, y);
        return (inside + QPointF(canvas()->contentsRect().topLeft())).toPoint();
    }

    /// The texts of the four limit fields: min, max, time min, time max.
    QStringList Limits() const {
        // The order matters to the callers, which compare the whole list at once: {"50.", "150.",
        // "20.", "60."} means values 50 to 150 over 20 to 60 s.
        return {probe->ui.txtMin->text(), probe->ui.txtMax->text(), probe->ui.txtTimeMin->text(),
                probe->ui.txtTimeMax->text()};
    }

    /// Receives a line with the clock set to `seconds` after the reset (noon).
    void ReceiveAt(double seconds, const std::string& line) {
        // The clock counts seconds of the day, so ReceiveAt(2, ...) sets 43202, which a proposed
        // file name shows as 120002. The clock is set first because the line is stamped as it
        // arrives.
        clock->setSeconds(12 * 3600.0 + seconds);
        Receive(line);
    }

    QString PathInWorkDir(const QString& name) const { return QDir(workDir.path()).filePath(name); }

    static QByteArray ReadFile(const QString& path) {
        // A file that cannot be opened gives an empty array, just like an empty file. Comparing
        // with the full expected text therefore also fails when nothing was written.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PlotMenuTest, PlainRightPress_OpensTheMenuWithItsFourActions) {
    // Rules out a menu that is already showing, which would make the check after the press
    // meaningless.
    ASSERT_FALSE(menu()->isVisible());
    QTest::mousePress(canvas(), Qt::RightButton, {}, PixelOf(30, 100));
    ASSERT_TRUE(menu()->isVisible());
    QStringList texts;
    for (const QAction* action : menu()->actions()) {
        texts << action->text();
    }
    // Comparing complete lists pins the order and the number of actions as well as their texts.
    // The two actions that ask for a file name end in an ellipsis character, not in three dots.
    EXPECT_EQ(texts, (QStringList{"Copy Plot Image", QStringLiteral("Save Plot Image\u2026"),
                                  QStringLiteral("Save Samples as CSV\u2026"),
                                  "Copy Plot Pointer Value"}));
    // The menu stands where the pointer pressed.
    EXPECT_EQ(menu()->pos(), canvas()->mapToGlobal(PixelOf(30, 100)));
    QTest::mouseRelease(canvas(), Qt::RightButton, {}, PixelOf(30, 100));
    // A plain right press and release must not start a zoom, so no crosshair is left and the
    // limits keep their start-up texts.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Limits(), (QStringList{"0", "250", "0", "100"}));
}

TEST_F(PlotMenuTest, OtherPresses_LeaveTheMenuClosed) {
    struct Press {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
    };
    // The right button opens the menu when no modifier is held. Ctrl, Alt and Shift are tried one
    // at a time, because each of them must keep it closed.
    const Press presses[] = {
        {"left", Qt::LeftButton, Qt::NoModifier},
        {"middle", Qt::MiddleButton, Qt::NoModifier},
        {"right with Ctrl", Qt::RightButton, Qt::ControlModifier},
        {"right with Alt", Qt::RightButton, Qt::AltModifier},
        {"right with Shift", Qt::RightButton, Qt::ShiftModifier},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        QTest::mousePress(canvas(), press.button, press.keys, PixelOf(30, 100));
        EXPECT_FALSE(menu()->isVisible());
        // Each press gets its release with the same keys, so the next case starts with no button
        // held. For Shift this also ends the zoom, which has no extent because the pointer did not
        // move.
        QTest::mouseRelease(canvas(), press.button, press.keys, PixelOf(30, 100));
    }
}

// The right button zooms just as the left one does. User y grows downwards on the 0 to 250 axis,
// so the rows 100 and 200 stand for the values 150 and 50, and the drag gives 50 to 150 over 20 to
// 60 s.
TEST_F(PlotMenuTest, ShiftDragWithTheRightButton_ZoomsAsBeforeAndOpensNoMenu) {
    const QPoint from = PixelOf(20, 100);
    const QPoint to = PixelOf(60, 200);
    QTest::mousePress(canvas(), Qt::RightButton, Qt::ShiftModifier, from);
    EXPECT_FALSE(menu()->isVisible());
    // An assertion rather than an expectation, since the next line dereferences the pointer.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QTest::mouseMove(canvas(), to);
    QTest::mouseRelease(canvas(), Qt::RightButton, Qt::ShiftModifier, to);
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_EQ(Limits(), (QStringList{"50.", "150.", "20.", "60."}));
    // The fields hold text; these two checks show that the numbers were applied to the limits as
    // well.
    EXPECT_DOUBLE_EQ(probe->limits.AMin, 50);
    EXPECT_DOUBLE_EQ(probe->limits.TMax, 60);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PlotMenuTest, ArmedZoom_KeepsTheMenuClosedForARightPressAndTheMenuKey) {
    // QTest sends the key straight to the canvas, but the focus is set so that the test matches
    // how a user reaches the plot by keyboard.
    canvas()->setFocus();
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::ShiftModifier, PixelOf(20, 100));
    // Shift let go while the left button is still held: the zoom is still under way.
    QTest::mousePress(canvas(), Qt::RightButton, {}, PixelOf(40, 150));
    EXPECT_FALSE(menu()->isVisible());
    QTest::keyClick(canvas(), Qt::Key_Menu);
    EXPECT_FALSE(menu()->isVisible());
    QTest::mouseRelease(canvas(), Qt::RightButton, {}, PixelOf(40, 150));
    // This release comes without Shift, so it ends the zoom without applying it and the limits
    // stay at the full view.
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, PixelOf(40, 150));
    EXPECT_EQ(Limits(), (QStringList{"0", "250", "0", "100"}));

    // Once the zoom is over, both open the menu again.
    QTest::keyClick(canvas(), Qt::Key_Menu);
    EXPECT_TRUE(menu()->isVisible());
    // Without hiding the menu first, the check after the right press would pass on the menu that
    // the key had opened.
    menu()->hide();
    QTest::mousePress(canvas(), Qt::RightButton, {}, PixelOf(40, 150));
    EXPECT_TRUE(menu()->isVisible());
}

TEST_F(PlotMenuTest, MenuKey_OnTheFocusedPlotOpensTheMenuAtThePointerOrTheCentre) {
    canvas()->setFocus();
    ASSERT_TRUE(canvas()->hasFocus());
    struct Pointer {
        const char* name;
        QPoint at;    ///< in canvas widget coordinates
        QPoint where; ///< where the menu should stand, likewise
    };
    // The second pointer lies above and to the left of the canvas, where a menu would be detached
    // from the plot, so the centre of the contents is expected instead.
    const Pointer pointers[] = {
        {"over the plot", PixelOf(70, 50), PixelOf(70, 50)},
        {"away from the plot", QPoint(-40, -40), canvas()->contentsRect().center()},
    };
    for (const Pointer& pointer : pointers) {
        SCOPED_TRACE(pointer.name);
        QCursor::setPos(canvas()->mapToGlobal(pointer.at));
        // A platform may refuse to move the pointer. The assertion stops the test there instead of
        // reporting a wrong menu position.
        ASSERT_EQ(QCursor::pos(), canvas()->mapToGlobal(pointer.at));
        QTest::keyClick(canvas(), Qt::Key_Menu);
        ASSERT_TRUE(menu()->isVisible());
        // There, or moved left just enough to stay on the screen when it is wider than what is
        // left of the screen (as with wider fonts).
        QPoint expected = canvas()->mapToGlobal(pointer.where);
        const QRect screen = menu()->screen()->availableGeometry();
        // QRect::right() is the last column inside the rectangle, hence the + 1. On a screen with
        // columns 0 to 799 and a menu 150 wide, the largest x is 799 - 150 + 1 = 650, which puts
        // the menu's last column on 799.
        expected.setX(std::min(expected.x(), screen.right() - menu()->width() + 1));
        EXPECT_EQ(menu()->pos(), expected);
        menu()->hide();
    }
}

TEST_F(PlotMenuTest, CopyPlotPointerValue_CopiesTheReadoutFromTheOpenMenu) {
    // Clears what an earlier test may have copied, so the final comparison cannot pass on old
    // content.
    QGuiApplication::clipboard()->clear();
    const QPoint over = PixelOf(37.3, 50);
    // The readout is filled by this move, before the menu opens. Its texts are kept here, and the
    // copy must match them rather than a position the pointer takes later over the menu.
    QTest::mouseMove(canvas(), over);
    const QString time = probe->ui.txtPlotTime->text();
    const QString value = probe->ui.txtPlotVal->text();
    // Row 50 on the 0 to 250 axis reads 250 - 50 = 200. The time is only checked for being
    // present, because 37.3 s is rounded to a whole pixel first.
    ASSERT_EQ(value, QStringLiteral("200."));
    ASSERT_FALSE(time.isEmpty());

    QTest::mousePress(canvas(), Qt::RightButton, {}, over);
    ASSERT_TRUE(menu()->isVisible());
    QAction* copy = probe->plotMenu.mnuCopyPointer;
    ASSERT_TRUE(copy->isEnabled());
    // Clicks the item where it is drawn instead of calling trigger(), so the pointer event inside
    // the menu and the closing of the menu are covered too.
    QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(copy).center());
    EXPECT_FALSE(menu()->isVisible());
    // Time and value are joined by a tab, which spreadsheets take as two cells.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), time + '\t' + value);
}

TEST_F(PlotMenuTest, CopyPlotPointerValue_IsDisabledBeforeThePointerCrossedThePlot) {
    ASSERT_TRUE(probe->ui.txtPlotTime->text().isEmpty());
    canvas()->setFocus();
    // The key opens the menu without any mouse event on the canvas, so the readout stays empty.
    // With nothing to copy the pointer action is disabled, while the image action does not depend
    // on it.
    QTest::keyClick(canvas(), Qt::Key_Menu);
    ASSERT_TRUE(menu()->isVisible());
    EXPECT_FALSE(probe->plotMenu.mnuCopyPointer->isEnabled());
    EXPECT_TRUE(probe->plotMenu.mnuCopyImage->isEnabled());
}

/// The smallest rectangle holding every pixel of the colour.
QRect BoundsOf(const QImage& image, const QColor& colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                // Uniting with a null rectangle yields the other one, so the first match becomes
                // the bounds and later ones extend them. If no pixel matches, the null rectangle
                // is returned.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

/// Pixels in the rectangle that are darker than mid-grey: text.
int DarkPixels(const QImage& image, const QRect& rect) {
    int dark = 0;
    // QRect's bottom() and right() belong to the rectangle, so both loops include them. The
    // rectangle has to lie within the image, since the pixels are read without a range check here.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // The threshold of 100 keeps the frame out of the count, whose grey is 128, as well as
            // the light edges of smoothed letters.
            if (qGray(image.pixel(x, y)) < 100) {
                ++dark;
            }
        }
    }
    return dark;
}

TEST_F(PlotMenuTest, CopyPlotImage_PutsThePlotWithTitleAndLabelsOnTheClipboard) {
    probe->ui.chkPlot->setChecked(true);
    ReceiveAt(10, "110");
    ReceiveAt(20, "110");
    ReceiveAt(30, "200");
    // Two QImages are equal only if their formats match, so both the canvas and the clipboard
    // image are brought to the same format before they are compared.
    const QImage plot = canvas()->image().convertToFormat(QImage::Format_RGB32);
    // The pixel positions further down rest on this size: 400 columns for 100 s make 4 columns a
    // second, and 250 rows for 0 to 250 make one row a unit.
    ASSERT_EQ(plot.size(), QSize(400, 250)); // device pixels, offscreen at ratio 1

    probe->plotMenu.mnuCopyImage->trigger();
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage image = w->PlotImage();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied, image);

    // The yellow canvas lies whole and unchanged inside a larger image, with room around it.
    const QRect inside = BoundsOf(image, Yellow);
    // Yellow appears nowhere outside the plot, so its bounds are the plot area. A size other than
    // the canvas's would mean that the plot was scaled or cut.
    ASSERT_EQ(inside.size(), plot.size());
    EXPECT_EQ(image.copy(inside), plot);
    EXPECT_GT(inside.left(), 10);
    EXPECT_GT(inside.top(), 10);
    EXPECT_GT(image.height() - inside.bottom(), 10);
    // right() is the last plot column, so the difference is the margin plus one: at most 18
    // columns of paper at the right, where no labels stand.
    EXPECT_LT(image.width() - inside.right(), 20);
    EXPECT_EQ(image.devicePixelRatio(), plot.devicePixelRatio());

    // A few known pixels: the grid line at 10 s, the trace at value 110 between 10 and 20 s (row
    // 140 of 250), the grey frame, and white paper around it.
    const auto at = [&](int x, int y) {
        return image.pixelColor(inside.left() + x, inside.top() + y);
    };
    // Column 40 is 10 s at 4 columns a second. Column 60 is 15 s, between the two samples of 110,
    // and row 140 is 250 - 110. Column 20 is 5 s, before the first sample, so the background shows
    // there.
    EXPECT_EQ(at(40, 10), Green);
    EXPECT_EQ(at(60, 140), Black);
    EXPECT_EQ(at(20, 140), Yellow);
    EXPECT_EQ(image.pixelColor(inside.left() - 1, inside.top() - 1), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(0, 0), White);
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), White);

    // Text: the title above, the value labels at the left, the time labels under the plot.
    EXPECT_GT(DarkPixels(image, QRect(0, 0, image.width(), inside.top() - 2)), 20);
    EXPECT_GT(DarkPixels(image, QRect(0, inside.top(), inside.left() - 2, inside.height())), 100);
    EXPECT_GT(DarkPixels(image, QRect(inside.left(), inside.bottom() + 2, inside.width(),
                                      image.height() - inside.bottom() - 2)),
              40);
}

TEST_F(PlotMenuTest, PlotImage_FollowsTheTitleAndTheTimeLabels) {
    const QImage before = w->PlotImage();
    const QRect inside = BoundsOf(before, Yellow);
    // Both strips are cut from the first image and reused on the later ones. This works as long as
    // the plot stays in place, which the size and corner checks below confirm.
    const QRect titleStrip(0, 0, before.width(), inside.top() - 2);
    const QRect timeRow(0, inside.bottom() + 2, before.width(),
                        before.height() - inside.bottom() - 2);

    w->setWindowTitle(QStringLiteral("Pump test, run 7"));
    const QImage retitled = w->PlotImage();
    ASSERT_EQ(retitled.size(), before.size());
    EXPECT_NE(retitled.copy(titleStrip), before.copy(titleStrip));
    // A new title must leave the time labels untouched, and further down a new time window must
    // leave the title untouched.
    EXPECT_EQ(retitled.copy(timeRow), before.copy(timeRow));

    SetTimeWindow(QStringLiteral("1000"), QStringLiteral("3000"));
    // The first time label stands a fifth of the way along: 1000 + (3000 - 1000) / 5 = 1400.
    ASSERT_EQ(probe->ui.lblTTick[0]->text(), QStringLiteral("1400."));
    const QImage shifted = w->PlotImage();
    ASSERT_EQ(BoundsOf(shifted, Yellow).topLeft(), inside.topLeft());
    EXPECT_NE(shifted.copy(timeRow), retitled.copy(timeRow));
    EXPECT_EQ(shifted.copy(titleStrip), retitled.copy(titleStrip));
}

TEST_F(PlotMenuTest, SavePlotImage_WritesThePngTheDialogNamed) {
    // A folder of its own makes the remembered folder differ from the working directory, so the
    // second proposal can tell the two apart.
    QDir(workDir.path()).mkdir(QStringLiteral("shots"));
    const QString path = PathInWorkDir(QStringLiteral("shots/plot.png"));
    reporter->saveAnswers.push_back(path);
    probe->plotMenu.mnuSaveImage->trigger();

    ASSERT_EQ(reporter->saves.size(), 1u);
    const AskedSave& asked = reporter->saves[0];
    EXPECT_EQ(asked.caption, QStringLiteral("Save Plot Image"));
    EXPECT_EQ(asked.filter, QStringLiteral("PNG images (*.png)"));
    // A dated name in the working directory; the fixture's clock says noon.
    const QRegularExpression dated(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QDir::currentPath()) +
        QStringLiteral("/trazeline-plot-\\d{4}-\\d\\d-\\d\\d-120000\\.png")));
    EXPECT_TRUE(dated.match(asked.proposedPath).hasMatch()) << asked.proposedPath.toStdString();

    const QByteArray bytes = ReadFile(path);
    // The signature shows that the content is PNG, which the file name alone would not prove.
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              w->PlotImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);

    // The next save of this run proposes the folder saved into; a cancelled dialog writes nothing.
    probe->plotMenu.mnuSaveCsv->trigger(); // no samples: says so and asks nothing
    // The single answer was used up by the first save, so this dialog counts as cancelled. Its
    // proposal is recorded all the same.
    probe->plotMenu.mnuSaveImage->trigger();
    ASSERT_EQ(reporter->saves.size(), 2u);
    EXPECT_EQ(QFileInfo(reporter->saves[1].proposedPath).absolutePath(),
              QFileInfo(path).absolutePath());
    EXPECT_EQ(QDir(workDir.path() + QStringLiteral("/shots")).entryList(QDir::Files),
              QStringList{"plot.png"});
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(PlotMenuTest, SaveSamplesAsCsv_WritesTheStoreByteForByte) {
    probe->ui.txtMult->setText(QStringLiteral("3"));
    // Changing the text is not enough; the lost-focus handler applies the factor. From here on
    // each analog value is stored three times as large, so 4.25 becomes 12.75.
    w->txtMult_LostFocus();
    probe->ui.chkPlot->setChecked(true);
    ReceiveAt(0.5, "4.25");
    // This line holds a comma and a quote, so its field must be quoted and the inner quote
    // doubled. Its last byte is 0xE9, é in Latin-1, which appears in the file as the two UTF-8
    // bytes C3 A9.
    ReceiveAt(0.75, "%10,\"1\xE9");
    ReceiveAt(1.25, "0.1");
    // Received before the analog sample of the same time but written after it: when the times tie,
    // the analog row goes first.
    ReceiveAt(1.3, "%0011");
    ReceiveAt(1.3, "-1e20");
    ReceiveAt(2, "%");
    ASSERT_EQ(probe->samples.AnalogCount, 3);
    ASSERT_EQ(probe->samples.BinCount, 3);

    const QString path = PathInWorkDir(QStringLiteral("samples.csv"));
    reporter->saveAnswers.push_back(path);
    probe->plotMenu.mnuSaveCsv->trigger();

    ASSERT_EQ(reporter->saves.size(), 1u);
    EXPECT_EQ(reporter->saves[0].caption, QStringLiteral("Save Samples as CSV"));
    EXPECT_EQ(reporter->saves[0].filter, QStringLiteral("CSV files (*.csv)"));
    // The name carries the clock's time of day (two seconds after noon by now).
    EXPECT_TRUE(reporter->saves[0].proposedPath.endsWith(QStringLiteral("-120002.csv")));
    // One table in time order: analog times are stored rounded down to hundredths, binary
    // times unrounded, and both are written with two decimals.
    EXPECT_EQ(ReadFile(path).toStdString(), "time_s,analog_value,binary_line\n"
                                            "0.50,12.75,\n"
                                            "0.75,,\"%10,\"\"1\xC3\xA9\"\n"
                                            "1.25,0.30000000000000004,\n"
                                            "1.30,-3e+20,\n"
                                            "1.30,,%0011\n"
                                            "2.00,,%\n");
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(PlotMenuTest, SaveSamplesAsCsv_HoldsOnlyWhatTheStoreHolds) {
    // A store of three cells per series; a raised point count without a reset lets the counts run
    // past it. The samples beyond are counted and drawn, but not stored, so not saved.
    probe->ui.txtMaxSamples->setText(QStringLiteral("2"));
    w->txtMaxSamples_LostFocus();
    probe->ui.chkPlot->setChecked(true);
    Receive("!PNTS 10");
    // Analog samples fall on whole seconds and binary ones half a second later, so the two series
    // alternate in the file. Five of each arrive, and the first three of each are expected in it.
    for (int i = 1; i <= 5; ++i) {
        ReceiveAt(i, std::to_string(i * 10));
        ReceiveAt(i + 0.5, i % 2 ? "%1" : "%0");
    }
    ASSERT_EQ(probe->samples.AnalogCount, 5);
    ASSERT_EQ(probe->samples.BinCount, 5);

    const QString path = PathInWorkDir(QStringLiteral("cut.csv"));
    reporter->saveAnswers.push_back(path);
    probe->plotMenu.mnuSaveCsv->trigger();
    EXPECT_EQ(ReadFile(path).toStdString(), "time_s,analog_value,binary_line\n"
                                            "1.00,10,\n1.50,,%1\n2.00,20,\n2.50,,%0\n"
                                            "3.00,30,\n3.50,,%1\n");
}

TEST_F(PlotMenuTest, SaveSamplesAsCsv_WithNothingRecordedSaysSoAndWritesNothing) {
    probe->ui.chkPlot->setChecked(true);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after start-up" : "after a reset");
        reporter->boxes.clear();
        // An answer is provided although no dialog should open. If one did, the export would write
        // this file and the checks below would notice.
        reporter->saveAnswers = {PathInWorkDir(QStringLiteral("empty.csv"))};
        probe->plotMenu.mnuSaveCsv->trigger();
        ASSERT_EQ(reporter->boxes.size(), 1u);
        EXPECT_EQ(reporter->boxes[0].caption, QStringLiteral("Trazeline"));
        EXPECT_EQ(reporter->boxes[0].text,
                  QStringLiteral("There are no samples to save: nothing has been recorded since "
                                 "the last reset."));
        EXPECT_TRUE(reporter->saves.empty());
        EXPECT_FALSE(QFile::exists(PathInWorkDir(QStringLiteral("empty.csv"))));

        // Records a sample and resets, so the second round meets a store that has been used and
        // emptied, not one that was never filled.
        ReceiveAt(1, "5");
        w->cmdResetPlot_Click();
    }
}

TEST_F(PlotMenuTest, FailedWrite_BeepsAndShowsTheFileErrorWithItsReason) {
    probe->ui.chkPlot->setChecked(true);
    // Without a sample the CSV export would stop at its message about an empty store and never
    // reach the file.
    ReceiveAt(1, "5");
    // A folder bearing the name of the file cannot be opened for writing, which makes the second
    // case fail even though its parent folder exists.
    QDir(workDir.path()).mkdir(QStringLiteral("taken.csv"));
    struct Failing {
        const char* name;
        QAction* action;
        QString path;
    };
    const Failing cases[] = {
        {"CSV into a missing folder", probe->plotMenu.mnuSaveCsv,
         PathInWorkDir(QStringLiteral("missing/samples.csv"))},
        {"CSV over a folder", probe->plotMenu.mnuSaveCsv,
         PathInWorkDir(QStringLiteral("taken.csv"))},
        {"image into a missing folder", probe->plotMenu.mnuSaveImage,
         PathInWorkDir(QStringLiteral("missing/plot.png"))},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.name);
        // The reporter gathers boxes and beeps over the whole test, so both are cleared to count
        // this case alone.
        reporter->boxes.clear();
        reporter->beeps = 0;
        reporter->saveAnswers = {c.path};
        c.action->trigger();
        EXPECT_EQ(reporter->beeps, 1);
        ASSERT_EQ(reporter->boxes.size(), 1u);
        const ShownBox& box = reporter->boxes[0];
        EXPECT_EQ(box.caption, QStringLiteral("Trazeline"));
        EXPECT_EQ(box.text, QStringLiteral("A file error occurred"));
        // The detail names the path in the platform's own notation. The reason after it comes from
        // the system and varies, so the test asks only that there is some text.
        const QString prefix = QDir::toNativeSeparators(c.path) + QStringLiteral(": ");
        EXPECT_TRUE(box.detail.startsWith(prefix)) << box.detail.toStdString();
        EXPECT_GT(box.detail.size(), prefix.size()) << "the reason is missing";
    }
    // A failed save must not create the missing folder, nor replace the folder that stood in the
    // way.
    EXPECT_FALSE(QDir(PathInWorkDir(QStringLiteral("missing"))).exists());
    EXPECT_TRUE(QFileInfo(PathInWorkDir(QStringLiteral("taken.csv"))).isDir());
    // A failed save does not become the folder proposed next.
    reporter->saveAnswers.clear();
    // The last failing path lay in the missing folder, so a wrongly remembered folder would show
    // up in this proposal. The dialog is cancelled, as no answer is left.
    probe->plotMenu.mnuSaveCsv->trigger();
    EXPECT_EQ(QFileInfo(reporter->saves.back().proposedPath).absolutePath(), QDir::currentPath());
}

TEST_F(PlotMenuTest, CancelledDialog_WritesNothingAndSaysNothing) {
    probe->ui.chkPlot->setChecked(true);
    ReceiveAt(1, "5");
    // No answer is queued, so both dialogs are cancelled. The sample received before is needed for
    // the CSV export to ask at all.
    probe->plotMenu.mnuSaveCsv->trigger();
    probe->plotMenu.mnuSaveImage->trigger();
    EXPECT_EQ(reporter->saves.size(), 2u);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);
    // Folders are listed as well as files, so a directory made ahead of the dialog would also be
    // found.
    EXPECT_EQ(QDir(workDir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList());
}

} // namespace
} // namespace trazeline::testing
