// Frame pacer: a window repaints at most once per frame, and nothing waits longer than that.
#include "draw/frame_pacer.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace trazeline {
namespace {

/// A widget that counts its paints.
class Counted : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FramePacer, RepaintsAtOnceThenHoldsTheRestOfTheFrameAndPaintsItAtTheFramesEnd) {
    QWidget window;
    window.resize(200, 100);
    auto* left = new Counted(&window);
    auto* right = new Counted(&window);
    left->setGeometry(0, 0, 100, 100);
    right->setGeometry(100, 0, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    // A long frame, so that nothing in the test can outlast it by accident.
    FramePacer pacer(&window, 400);
    left->paints = right->paints = 0;

    left->update();
    QApplication::processEvents();
    EXPECT_EQ(left->paints, 1) << "the first repaint after a quiet spell runs at once";
    EXPECT_TRUE(pacer.frameRunning());
    EXPECT_FALSE(pacer.repaintHeld()) << "no timer runs while nothing waits";

    for (int i = 0; i < 5; ++i) {
        left->update();
        right->update();
        QApplication::processEvents();
    }
    EXPECT_EQ(left->paints, 1) << "held until the frame ends";
    EXPECT_EQ(right->paints, 0);
    EXPECT_TRUE(pacer.repaintHeld());

    QTRY_COMPARE(right->paints, 1);
    EXPECT_EQ(left->paints, 2) << "everything marked during the frame is painted together";

    // Nothing more to paint: the next frame ends without a repaint and the pacer goes quiet.
    EXPECT_FALSE(pacer.repaintHeld());
    QTRY_VERIFY(!pacer.frameRunning());
    QApplication::processEvents();
    EXPECT_EQ(left->paints, 2);
    EXPECT_EQ(right->paints, 1);

    // A repaint asked for a frame or more after the last one runs at once.
    right->update();
    QApplication::processEvents();
    EXPECT_EQ(right->paints, 2);
    EXPECT_FALSE(pacer.repaintHeld());
}

/// A shown window whose pacer has frames of one second, just after a repaint.
class FramePacerOneSecondFrames : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        widget = new Counted(&window);
        widget->setGeometry(0, 0, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        pacer = std::make_unique<FramePacer>(&window, 1000);
        widget->paints = 0;
        widget->update();
        QApplication::processEvents();
        ASSERT_EQ(widget->paints, 1);
    }

    /// A change as a run of received lines makes it: noted, marked, and the event loop run.
    void change() {
        pacer->noteChange();
        widget->update();
        QApplication::processEvents();
    }

    QWidget window;
    Counted* widget = nullptr;
    std::unique_ptr<FramePacer> pacer;
};

TEST_F(FramePacerOneSecondFrames,
       HoldsLastAWholeFrameFromTheRequestOnlyWhileTheyGatherSeveralChanges) {
    // A change late in the frame, then another: the first hold ends with the frame, and
    // shows both changes.
    const auto changeLateInTheFrame = [&] {
        QTest::qWait(600);
        ASSERT_TRUE(pacer->frameRunning()) << "the machine stalled for the rest of the frame";
        change();
        ASSERT_TRUE(pacer->repaintHeld());
    };
    changeLateInTheFrame();
    EXPECT_LE(pacer->heldRepaintDueMs(), 450) << "ends with the running frame";
    pacer->noteChange();
    widget->update();
    QTRY_COMPARE(widget->paints, 2);

    // That repaint gathered two changes: the next hold runs a whole frame from its request.
    changeLateInTheFrame();
    EXPECT_GT(pacer->heldRepaintDueMs(), 700) << "a whole frame from the request";
    QTRY_COMPARE(widget->paints, 3);

    // That one showed a single change: holding longer did not pay, so holds end with the
    // frame again.
    changeLateInTheFrame();
    EXPECT_LE(pacer->heldRepaintDueMs(), 450);
    QTRY_COMPARE(widget->paints, 4);
    EXPECT_FALSE(pacer->repaintHeld());
    EXPECT_EQ(pacer->heldRepaintDueMs(), -1);
}

TEST_F(FramePacerOneSecondFrames, AChangeAfterTheFrameEndsAWholeFrameHoldAtOnce) {
    // Two changes in one held repaint: holds now last a whole frame from their request.
    QTest::qWait(600);
    change();
    change();
    QTRY_COMPARE(widget->paints, 2);

    // A sender slower than half a frame: its first change is held a whole frame...
    QTest::qWait(600);
    ASSERT_TRUE(pacer->frameRunning()) << "the machine stalled for the rest of the frame";
    change();
    ASSERT_TRUE(pacer->repaintHeld());
    ASSERT_GT(pacer->heldRepaintDueMs(), 700);
    EXPECT_EQ(widget->paints, 2);
    // ...and its next, once the frame is over, is painted with it as soon as it comes, long
    // before the hold would have ended.
    QTest::qWait(500);
    ASSERT_TRUE(pacer->repaintHeld()) << "the machine stalled until the hold ended";
    change();
    QApplication::processEvents();
    EXPECT_EQ(widget->paints, 3);
    EXPECT_FALSE(pacer->repaintHeld());

    // Within the frame a change joins the hold as before.
    QTest::qWait(600);
    change();
    ASSERT_TRUE(pacer->repaintHeld());
    change();
    EXPECT_TRUE(pacer->repaintHeld());
    EXPECT_EQ(widget->paints, 3);
    QTRY_COMPARE(widget->paints, 4);
}

/// A label that keeps the text it showed at each paint.
class ShownTexts : public QLabel {
public:
    using QLabel::QLabel;
    QStringList painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted << text();
        QLabel::paintEvent(event);
    }
};

TEST(FramePacer, WhatTheHookSetsBeforeARepaintIsPaintedInThatRepaint) {
    QWidget window;
    window.resize(200, 100);
    auto* label = new ShownTexts(QStringLiteral("old"), &window);
    label->setGeometry(0, 0, 200, 100);
    FramePacer pacer(&window, 400);
    QString pending;
    int hookRuns = 0;
    pacer.setBeforePaint([&] {
        ++hookRuns;
        if (!pending.isEmpty()) {
            label->setText(std::exchange(pending, QString()));
        }
    });

    // Shown, the window paints what the hook left, even though no repaint was asked for.
    pending = QStringLiteral("shown");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!label->painted.isEmpty());
    EXPECT_FALSE(label->painted.contains(QStringLiteral("old")));
    EXPECT_EQ(label->painted.last(), QStringLiteral("shown"));
    QTRY_VERIFY(!pacer.frameRunning());

    // A text left for the next repaint is in that repaint, not one frame later.
    label->painted.clear();
    const int runsBefore = hookRuns;
    pending = QStringLiteral("first");
    label->update();
    QApplication::processEvents();
    EXPECT_EQ(label->painted, QStringList{QStringLiteral("first")});
    EXPECT_GT(hookRuns, runsBefore);
}

} // namespace
} // namespace trazeline
