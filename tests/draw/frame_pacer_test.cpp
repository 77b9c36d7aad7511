// Frame pacer: a window repaints at most once per frame, and a stream's changes are presented at
// most once per interval, the last one always.
#include "draw/frame_pacer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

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

/// A window whose pacer presents at most once per 1.2 s, counting its presentations.
class FramePacerPresentations : public ::testing::Test {
protected:
    static constexpr int IntervalMs = 1200;

    void SetUp() override {
        pacer.setPresent([this] { ++presentations; });
    }

    QWidget window;
    FramePacer pacer{&window, 10, IntervalMs};
    int presentations = 0;
};

TEST_F(FramePacerPresentations, ChangesSoonAfterAPresentationWaitTogetherForTheNextOne) {
    pacer.noteChange();
    EXPECT_EQ(presentations, 1) << "a change after a quiet spell is presented at once";
    EXPECT_FALSE(pacer.presentationWaiting()) << "no timer runs while nothing waits";

    QElapsedTimer since;
    since.start();
    for (int i = 0; i < 5; ++i) {
        pacer.noteChange();
        QApplication::processEvents();
    }
    EXPECT_EQ(presentations, 1) << "held for the next presentation";
    ASSERT_TRUE(pacer.presentationWaiting());
    // With no change after the interval, the timer presents them half an interval later.
    EXPECT_LE(pacer.presentationDueMs(), IntervalMs * 3 / 2);
    EXPECT_GT(pacer.presentationDueMs(), IntervalMs) << "the machine stalled";

    QTRY_COMPARE_WITH_TIMEOUT(presentations, 2, 3 * IntervalMs);
    EXPECT_GE(since.elapsed(), IntervalMs - 1) << "the five changes were presented once";
    EXPECT_FALSE(pacer.presentationWaiting());
    QTest::qWait(IntervalMs / 4);
    EXPECT_EQ(presentations, 2) << "nothing more waited";

    // Once the interval is over, the next change is presented at once again.
    QTest::qWait(IntervalMs);
    pacer.noteChange();
    EXPECT_EQ(presentations, 3);
}

TEST_F(FramePacerPresentations, AChangeAfterTheIntervalIsPresentedAtOnceWithTheWaitingOnes) {
    pacer.noteChange();
    pacer.noteChange();
    ASSERT_EQ(presentations, 1);
    ASSERT_TRUE(pacer.presentationWaiting());
    QTest::qWait(IntervalMs + IntervalMs / 8);
    ASSERT_TRUE(pacer.presentationWaiting()) << "the machine stalled until the timer ran";
    EXPECT_EQ(presentations, 1);
    pacer.noteChange();
    EXPECT_EQ(presentations, 2) << "presented in the wake-up of the change, not in the timer's";
    EXPECT_FALSE(pacer.presentationWaiting());
}

} // namespace
} // namespace trazeline
