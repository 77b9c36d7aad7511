// What a stream from the port shows, and how often: fields, plot and list are repainted a few
// times a second however fast the lines come, the plot only where its pixels change, and
// nothing drawn or written is lost on the way.
#include "draw/frame_pacer.h"
#include "draw/plot_canvas.h"
#include "platform/tarnik_comm.h"
#include "support/every_piece_redraw.h"
#include "support/port_window_fixture.h"
#include "view/message_list.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

namespace trazeline::testing {
namespace {

constexpr int Eventually = 5000;   // ms: generous, for conditions that come true at once normally
constexpr int LineEveryMs = 20;    // 50 lines a second
constexpr int Lines = 100;         // two seconds of them
constexpr int ShownWithinMs = 100; // a field's latest value is on screen this soon
constexpr int MostPerSecond = 20;  // a readable rate of repaints
constexpr int StreamSeconds = Lines * LineEveryMs / 1000;

/// Counts a widget's paints and keeps when the last one happened, and (for a field) the text
/// each one showed.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) : widget_(widget) {
        widget->installEventFilter(this);
        clock_.start();
    }
    int count = 0;
    qint64 lastAt = -1;
    QStringList texts;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            lastAt = clock_.elapsed();
            if (auto* field = qobject_cast<QLineEdit*>(widget_)) {
                texts << field->text();
            }
        }
        return false;
    }
    qint64 now() const { return clock_.elapsed(); }

private:
    QWidget* widget_;
    QElapsedTimer clock_;
};

class PresentationTest : public PortWindowTest {
protected:
    void SetUp() override {
        PortWindowTest::SetUp();
        probe->ui.chkConnect->setChecked(true);
        ASSERT_TRUE(probe->comm->PortOpen());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QApplication::processEvents();
    }

    /// Sends line(i) for i = 1 .. Lines, one every LineEveryMs, the clock advancing with them
    /// as the device's time would; returns once the window has handled all of them, with the
    /// time (on `timing`'s clock) it handled the last of them. Of the lines, `analogLines` are
    /// samples.
    qint64 Stream(const std::function<std::string(int)>& line, const Paints& timing,
                  int analogLines = Lines) {
        int sent = 0;
        QTimer sender;
        sender.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sender, &QTimer::timeout, [&] {
            clock->advance(LineEveryMs / 1000.0);
            ++sent;
            pty.write(QByteArray::fromStdString(line(sent) + "\r"));
            if (sent == Lines) {
                sender.stop();
            }
        });
        // Looks at every turn of the event loop, so that the handling of the last line is seen
        // in the turn after it.
        qint64 handledAt = -1;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (handledAt < 0 && probe->samples.AnalogCount >= analogLines) {
                handledAt = timing.now();
                dueAtLastLine = probe->pacer->presentationDueMs();
            }
        });
        watch.start(0);
        sender.start(LineEveryMs);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return handledAt >= 0; }, Lines * LineEveryMs + Eventually));
        return handledAt;
    }

    /// When the last line of Stream was handled, how long its presentation still had to wait
    /// (milliseconds; -1: it was presented at once).
    int dueAtLastLine = -2;

    /// What the window's screen shows of the canvas's inside.
    QImage CanvasOnScreen() const {
        PlotCanvas* c = probe->ui.PicData;
        const QRect inside(c->mapTo(w, c->contentsRect().topLeft()), c->contentsRect().size());
        return w->screen()
            ->grabWindow(w->winId(), inside.x(), inside.y(), inside.width(), inside.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PresentationTest,
       AFieldChangingFiftyTimesASecondIsRepaintedAtAReadableRateAndEndsOnItsLast) {
    Paints value(probe->ui.txtDataVal);
    Paints plot(probe->ui.PicData);
    const qint64 handledAt = Stream([](int i) { return std::to_string(i); }, value);

    // The last value is on screen soon after it came, and stays there. The presentation that
    // shows it is due within the deadline less a frame (the repaint it asks for waits at most
    // one): the pacer's own schedule, so that a machine slowed down (sanitizers, a busy CI
    // host) does not fail what the program decides.
    ASSERT_NE(dueAtLastLine, -2);
    EXPECT_LE(dueAtLastLine, ShownWithinMs - probe->pacer->frameMs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return value.texts.endsWith("100"); }, Eventually));
    EXPECT_GE(value.lastAt, handledAt) << "the last value is painted after its line came";
    QTest::qWait(2 * ShownWithinMs);
    EXPECT_EQ(probe->ui.txtDataVal->text(), "100");
    EXPECT_EQ(value.texts.last(), "100");

    // One repaint per line would be 50 a second; a readable rate is 10 to 20.
    EXPECT_LE(value.count, MostPerSecond * StreamSeconds + 2)
        << value.texts.join(' ').toStdString();
    EXPECT_GE(value.count, 5) << "the field must show the stream as it goes";
    EXPECT_LE(plot.count, MostPerSecond * StreamSeconds + 2);
}

TEST_F(PresentationTest, FieldsKeepTheirRateWhenOtherLinesComeBetweenTheSamples) {
    // Each message or binary line needs the fields set before it is handled; set, they still
    // wait for the presentation to be repainted.
    Paints value(probe->ui.txtDataVal);
    Stream([](int i) { return i % 2 == 0   ? std::to_string(i)
                              : i % 4 == 1 ? "%1010"
                                           : "note"; },
           value, Lines / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return value.texts.endsWith("100"); }, Eventually));
    EXPECT_LE(value.count, MostPerSecond * StreamSeconds + 2)
        << value.texts.join(' ').toStdString();
    QTest::qWait(2 * ShownWithinMs);
    EXPECT_EQ(value.texts.last(), "100");
    EXPECT_EQ(probe->ui.txtDataVal->text(), "100");
    EXPECT_TRUE(probe->ui.txtDataVal->updatesEnabled());
}

TEST_F(PresentationTest, ThePlotShowsEveryPieceOfTheStreamAsTheFullRedrawDrawsIt) {
    // A noisy rising trace that crosses many rows and columns.
    Paints plot(probe->ui.PicData);
    Stream([](int i) { return std::to_string(20 + i + (i % 7) * 9); }, plot);
    QTest::qWait(2 * ShownWithinMs);

    const QImage drawn = probe->ui.PicData->image().copy();
    EXPECT_EQ(CanvasOnScreen(), drawn) << "every change is on screen once the stream stops";
    EveryPieceRedraw(*probe);
    EXPECT_EQ(probe->ui.PicData->image(), drawn) << "each sample's piece is in the image";
}

TEST_F(PresentationTest, ATraceCreepingAPixelAtATimeRepaintsThePlotOnlyForNewPixels) {
    // The default window is 100 s on 400 pixels: a level trace at 50 lines a second grows by a
    // pixel every quarter second, while the time field changes with every line.
    const int pixelsGrown = StreamSeconds * 4;
    Paints plot(probe->ui.PicData);
    Paints time(probe->ui.txtDataTime);
    Stream([](int) { return std::string("125"); }, time);
    ASSERT_TRUE(QTest::qWaitFor([&] { return time.texts.endsWith(probe->ui.txtDataTime->text()); },
                                Eventually));

    EXPECT_LE(plot.count, pixelsGrown + 2);
    EXPECT_GT(time.count, plot.count) << "the field is repainted more often than the plot";
    EXPECT_EQ(CanvasOnScreen(), probe->ui.PicData->image());
}

TEST_F(PresentationTest, MessagesOfAFastStreamAreListedInOrderAndTheNewestIsSelected) {
    Paints list(probe->ui.lstMsgs->viewport());
    int sent = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        clock->advance(LineEveryMs / 1000.0);
        pty.write(QByteArray("message ") + QByteArray::number(++sent) + "\r");
        if (sent == Lines) {
            sender.stop();
        }
    });
    sender.start(LineEveryMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->ui.lstMsgs->count() == Lines; },
                                Lines * LineEveryMs + Eventually));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return probe->ui.lstMsgs->currentRow() == Lines - 1; }, Eventually));

    EXPECT_EQ(w->MessageText(0), "message 1");
    EXPECT_EQ(w->MessageText(Lines - 1), "message 100");
    EXPECT_TRUE(probe->ui.lstMsgs->isRowSelected(Lines - 1));
    EXPECT_LE(list.count, MostPerSecond * StreamSeconds + 2);
}

} // namespace
} // namespace trazeline::testing
