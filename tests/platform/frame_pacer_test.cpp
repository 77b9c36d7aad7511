// Frame pacer: a window repaints at most once per frame, and nothing waits longer than that.
#include "platform/frame_pacer.h"

#include <QApplication>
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

    for (int i = 0; i < 5; ++i) {
        left->update();
        right->update();
        QApplication::processEvents();
    }
    EXPECT_EQ(left->paints, 1) << "held until the frame ends";
    EXPECT_EQ(right->paints, 0);

    QTRY_COMPARE(right->paints, 1);
    EXPECT_EQ(left->paints, 2) << "everything marked during the frame is painted together";

    // Nothing more to paint: the next frame ends without a repaint and the pacer goes quiet.
    QTRY_VERIFY(!pacer.frameRunning());
    QApplication::processEvents();
    EXPECT_EQ(left->paints, 2);
    EXPECT_EQ(right->paints, 1);
}

} // namespace
} // namespace trazeline
