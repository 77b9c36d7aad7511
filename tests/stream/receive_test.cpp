// The receive loop over a real pseudo-terminal: framing by CR and by the quiet budget, the
// overload stop, bounded runs, and no nested runs.
#include "platform/byte_source.h"
#include "platform/tarnik_comm.h"
#include "stream/stream_constants.h"
#include "stream_test_util.h"
#include "support/port_window_fixture.h"
#include "support/pseudo_terminal.h"
#include "view/message_list.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace trazeline::testing {
namespace {

using namespace std::chrono_literals;

constexpr int Eventually = 5000; // ms: generous, for conditions that come true at once normally
constexpr qint64 QuietBudgetMs = 100;
constexpr int RunTextLimit = 64 * 1024;

class ReceiveLoopTest : public PortWindowTest {
protected:
    void SetUp() override {
        PortWindowTest::SetUp();
        probe->ui.chkConnect->setChecked(true);
        ASSERT_TRUE(probe->comm->PortOpen());
        ASSERT_TRUE(reporter->boxes.empty());
    }

    QElapsedTimer clockOfTest;
};

TEST_F(ReceiveLoopTest, Framing_PauseWithinTheBudgetJoinsOneLine) {
    TarnikWriter writer(pty, [](PseudoTerminal& tarnik) {
        tarnik.write("12");
        std::this_thread::sleep_for(30ms);
        tarnik.write("3\r");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    QTest::qWait(250);
    EXPECT_EQ(Values(), std::vector<double>{123});
    EXPECT_EQ(MessageTexts(), QStringList());
}

TEST_F(ReceiveLoopTest, Framing_SilenceBeyondTheBudgetEndsTheLine) {
    clockOfTest.start();
    std::atomic<qint64> writtenAt{-1};
    std::atomic<qint64> handledAt{-1};
    QObject::connect(probe->ui.txtDataVal, &QLineEdit::textChanged, w, [&] {
        if (handledAt < 0) {
            handledAt = clockOfTest.elapsed();
        }
    });
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        writtenAt = clockOfTest.elapsed();
        tarnik.write("12");
        // The pause counts from when the window took "12" (seen waiting, then gone), not from
        // the write: an event loop that comes late to the port (busy, or slowed by load) would
        // otherwise find both parts waiting at once.
        QElapsedTimer waiting;
        waiting.start();
        for (bool seen = false; handledAt < 0 && waiting.elapsed() < Eventually;) {
            const bool waitingNow = tarnik.queued() > 0;
            if (seen && !waitingNow) {
                break;
            }
            seen = seen || waitingNow;
            std::this_thread::sleep_for(200us);
        }
        if (handledAt < 0) {
            std::this_thread::sleep_for(250ms);
        }
        tarnik.write("3\r");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Values().size() >= 2; }, Eventually));
    EXPECT_EQ(Values(), (std::vector<double>{12, 3}));
    EXPECT_GE(handledAt - writtenAt, QuietBudgetMs) << "the unfinished line waits out the budget";
    EXPECT_EQ(MessageTexts(), QStringList());
}

TEST_F(ReceiveLoopTest, Framing_SlowlyPrintedLineIsOneMessage) {
    // A device that prints progress dots while it works, and ends the line when done.
    TarnikWriter writer(pty, [](PseudoTerminal& tarnik) {
        tarnik.write("Calibrating");
        for (int dot = 0; dot < 60; ++dot) { // a dot every 50 ms for 3 s
            std::this_thread::sleep_for(50ms);
            tarnik.write(".");
        }
        tarnik.write(" done\r");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.finished(); }, 3 * Eventually));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));
    QTest::qWait(250);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("Calibrating") + QString(60, u'.') +
                                          QStringLiteral(" done")});
}

TEST_F(ReceiveLoopTest, Framing_LongLineSentOneCharacterAMillisecondIsOneMessage) {
    QByteArray line;
    for (int k = 0; k < 2000; ++k) {
        line += char('a' + k % 26);
    }
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        for (const char c : line) {
            tarnik.write(QByteArray(1, c));
            std::this_thread::sleep_for(1ms);
        }
        tarnik.write("\r");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.finished(); }, 3 * Eventually));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));
    QTest::qWait(250);
    EXPECT_EQ(MessageTexts(), QStringList{QString::fromLatin1(line)})
        << MessageTexts().join(u'|').toStdString();
}

TEST_F(ReceiveLoopTest, FieldsHeldForTheRepaintNeverOverwriteAClickMadeBeforeIt) {
    // Port lines that come soon after the window showed the last ones leave their field texts
    // to the window's next presentation; a click in between writes some of the same fields, and
    // the presentation must not bring the older texts back.
    struct Case {
        const char* name;
        QPushButton* Controls::*button;
    };
    const Case cases[] = {{"Reset", &Controls::cmdResetPlot},
                          {"Clear min/max", &Controls::cmdClearMM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->ui.chkRstMMClear->setChecked(true);
        probe->ui.cmdResetPlot->click();
        QTest::qWait(100);
        ASSERT_TRUE(pty.write("1\r"));
        ASSERT_TRUE(probe->comm->WaitForInput(Eventually));
        w->TarnikComm_OnComm(); // shown at once: the first lines after a quiet spell
        ASSERT_EQ(probe->ui.txtDataVal->text(), QStringLiteral("1"));
        ASSERT_TRUE(pty.write("5\r7\r"));
        ASSERT_TRUE(probe->comm->WaitForInput(Eventually));
        w->TarnikComm_OnComm(); // no turn of the event loop: nothing is shown before the click
        ASSERT_EQ(probe->samples.AnalogCount, 3);
        ASSERT_EQ(probe->ui.txtDataVal->text(), QStringLiteral("1")) << "the texts were not held";
        (probe->ui.*c.button)->click();
        QTest::qWait(100); // the repaint
        EXPECT_EQ(probe->ui.txtMaxVal->text(), QString());
        EXPECT_EQ(probe->ui.txtMinVal->text(), QString());
        EXPECT_EQ(probe->ui.txtMaxTime->text(), QString());
        EXPECT_EQ(probe->ui.txtDataVal->text(), QStringLiteral("7"));
        EXPECT_EQ(probe->ui.TxtCurrentSample->text(),
                  QLatin1String(c.button == &Controls::cmdResetPlot ? "0" : "3"));
    }
}

TEST_F(ReceiveLoopTest, Framing_SeveralLinesInOneWriteAreHandledInOrder) {
    probe->ui.Timer1->stop();
    probe->timeBase.LineCount = 0;
    ASSERT_TRUE(pty.write("1\r2\r3\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Values().size() >= 3; }, Eventually));
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(probe->timeBase.LineCount, 3);
}

TEST_F(ReceiveLoopTest, Framing_EventWithoutTextHandsOnNothingAndWaitsForNothing) {
    QElapsedTimer run;
    run.start();
    Q_EMIT probe->comm->OnComm();
    EXPECT_LT(run.elapsed(), QuietBudgetMs);
    QTest::qWait(250);
    EXPECT_EQ(MessageTexts(), QStringList());
    EXPECT_TRUE(Values().empty());
}

TEST_F(ReceiveLoopTest, LineEnds_CrLfAndLfEndALineAsCrDoesAndTheLineHoldsNoLineFeed) {
    // A device that prints with CR LF, one with LF alone and one with CR alone: the same lines.
    probe->ui.chkSaveMsgs->setChecked(true);
    ASSERT_TRUE(pty.write("Booting\r\n!AMAX 300\r\n5\r\n%101\r\n"
                          "Ready\n!TITL Mixed\n6\n%011\n"
                          "last\r!PNTS 900\r7\r%110\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() >= 3; }, Eventually));
    QTest::qWait(250);
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("Booting"), QStringLiteral("Ready"),
                                           QStringLiteral("last")}));
    EXPECT_EQ(Values(), (std::vector<double>{5, 6, 7}));
    EXPECT_EQ(probe->samples.BinCount, 3) << "the % lines are binary samples";
    EXPECT_EQ(probe->limits.AMax, 300);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Mixed")); // the argument as sent
    EXPECT_EQ(probe->limits.MaxSamples, 900);
    probe->ui.chkSaveMsgs->setChecked(false);
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "Booting\r\nReady\r\nlast\r\n");
}

TEST_F(ReceiveLoopTest, LineEnds_LineFeedOfACrLfIsPartOfItsEndWheneverItComes) {
    // The LF of a CR LF comes in a later read, after a pause longer than the quiet budget: it
    // starts no line, so no empty message appears between the lines.
    TarnikWriter writer(pty, [](PseudoTerminal& tarnik) {
        tarnik.write("first\r");
        std::this_thread::sleep_for(250ms);
        tarnik.write("\n");
        std::this_thread::sleep_for(250ms);
        tarnik.write("\n"); // an LF after an LF is an empty line of its own
        std::this_thread::sleep_for(250ms);
        tarnik.write("second\r\n\r\n");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.finished(); }, Eventually));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() >= 4; }, Eventually));
    QTest::qWait(250);
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("first"), QString(),
                                           QStringLiteral("second"), QString()}));
}

TEST_F(ReceiveLoopTest, LineEnds_ALineOfExactlyTheLimitAndItsEndIsOneLine) {
    probe->ui.Timer1->stop();
    const QByteArray atLimit(RunTextLimit, 'y');
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        tarnik.write(atLimit + "\r" + atLimit + "\n" + atLimit + "\r\n" + "z\r");
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() >= 4; }, Eventually));
    QTest::qWait(250);
    const QString line = QString::fromLatin1(atLimit);
    EXPECT_EQ(MessageTexts(), (QStringList{line, line, line, QStringLiteral("z")}));
}

TEST_F(ReceiveLoopTest, NeverWaits_AnEventQueuedDuringAnUnfinishedLineRunsBeforeTheLineEnds) {
    // The window takes "12" and goes back to its event loop: the queued event runs while the
    // line is still open, and the rest that comes 30 ms later joins it.
    std::vector<double> valuesAtEvent{-1};
    bool eventRan = false;
    ASSERT_TRUE(pty.write("12"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pty.queued() == 0; }, Eventually));
    QMetaObject::invokeMethod(
        w,
        [&] {
            eventRan = true;
            valuesAtEvent = Values();
            pty.write("3\r");
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    QTest::qWait(150);
    EXPECT_TRUE(eventRan);
    EXPECT_EQ(valuesAtEvent, std::vector<double>()) << "the event waited for the line to end";
    EXPECT_EQ(Values(), std::vector<double>{123});
}

TEST_F(ReceiveLoopTest, Framing_StartTimeIsTakenBeforeTheFirstLineIsHandled) {
    probe->timeBase.StartTime.reset();
    clock->advance(100);
    ASSERT_TRUE(pty.write("5\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    ASSERT_TRUE(probe->timeBase.StartTime.has_value());
    EXPECT_EQ(*probe->timeBase.StartTime, clock->SteadyUs());
    EXPECT_EQ(probe->samples.store.AnalogTime(), std::vector<double>{0});
}

TEST_F(ReceiveLoopTest, Overload_350LinesAreHandledThe351stStopsWithEventsIgnoredMeanwhile) {
    probe->ui.Timer1->stop(); // the whole burst falls into one counting period
    probe->timeBase.LineCount = 0;
    QByteArray burst;
    for (int k = 1; k <= 360; ++k) {
        burst += "m" + QByteArray::number(k) + "\r";
    }
    qsizetype handledWhileOpen = -1;
    reporter->onMessage = [&] {
        // While the box is open, more text arrives and the event loop runs: none of it is
        // handled, and the port is still open.
        EXPECT_TRUE(probe->comm->PortOpen());
        pty.write("late\r");
        QTest::qWait(200);
        handledWhileOpen = MessageTexts().size();
    };
    ASSERT_TRUE(pty.write(burst));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reporter->boxes.empty(); }, Eventually));
    reporter->onMessage = nullptr;

    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_EQ(reporter->boxes[0].text,
              QStringLiteral("The program in unable to process the data.\r\n"
                             "Please reduce the rate the Tarnik is transmitting data"));
    EXPECT_EQ(handledWhileOpen, 350);
    EXPECT_FALSE(probe->ui.chkConnect->isChecked());
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.cboCom->isEnabled());

    QTest::qWait(200);
    const QStringList messages = MessageTexts();
    ASSERT_EQ(messages.size(), 350);
    EXPECT_EQ(messages.front(), QStringLiteral("m1"));
    EXPECT_EQ(messages.back(), QStringLiteral("m350"));
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(ReceiveLoopTest, RunBound_SenderThatNeverEndsItsLineLeavesTheWindowResponsive) {
    clockOfTest.start();
    std::atomic<bool> streaming{true};
    std::atomic<qint64> postedAt{-1};
    qint64 handledAt = -1;
    bool handledWhileStreaming = false;
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        QElapsedTimer sending;
        sending.start();
        while (sending.elapsed() < 5000 && tarnik.write("x")) {
            std::this_thread::sleep_for(5ms);
            if (postedAt < 0 && sending.elapsed() >= 150) {
                // An event for the window while a run is reading the endless line.
                postedAt = clockOfTest.elapsed();
                QMetaObject::invokeMethod(
                    w,
                    [&] {
                        handledAt = clockOfTest.elapsed();
                        handledWhileStreaming = streaming;
                    },
                    Qt::QueuedConnection);
            }
        }
        streaming = false;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return handledAt >= 0; }, 3 * Eventually));
    EXPECT_TRUE(handledWhileStreaming) << "the window waited for the sender to stop";
    EXPECT_LT(handledAt - postedAt, 2500) << "a run lasts about a second at most";
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.finished(); }, 3 * Eventually));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));
    QTest::qWait(250);
    // The line is never cut while the sender keeps sending: it ends when the sender goes quiet.
    ASSERT_EQ(MessageTexts().size(), 1);
    EXPECT_GT(MessageTexts().front().size(), 100);
    EXPECT_EQ(MessageTexts().front().count(QLatin1Char('x')), MessageTexts().front().size());
}

TEST_F(ReceiveLoopTest, RunBound_64KiBWithoutCrEndsTheRun) {
    const QByteArray block(4096, 'y');
    TarnikWriter writer(pty, [&](PseudoTerminal& tarnik) {
        for (int k = 0; k < 256 && tarnik.write(block); ++k) {
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));
    const qsizetype first = MessageTexts().front().size();
    EXPECT_GE(first, RunTextLimit);
    EXPECT_LT(first, 3 * RunTextLimit) << "the run did not stop at its text limit";
}

TEST_F(ReceiveLoopTest, Nesting_NotificationsDuringARunStartNoSecondRunAndNoTextIsLeftWaiting) {
    int nestedRuns = 0;
    bool nestedOnce = false;
    QObject::connect(probe->ui.lstMsgs->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        if (nestedOnce) {
            return;
        }
        nestedOnce = true;
        // A handler inside the run lets the event loop turn (as a box would) while more text
        // arrives and a notification is raised: neither starts a second run.
        pty.write("second\r");
        QTest::qWait(150);
        Q_EMIT probe->comm->OnComm();
        nestedRuns = int(MessageTexts().size()) - 1;
    });
    ASSERT_TRUE(pty.write("first\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() >= 2; }, Eventually))
        << "the text that came during the run was left waiting";
    EXPECT_EQ(nestedRuns, 0);
    QTest::qWait(250);
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

/// Hands out prepared pieces of text, one per read, and never waits.
class ScriptedSource : public ByteSource {
public:
    explicit ScriptedSource(QList<QByteArray> pieces) : pieces_(std::move(pieces)) {}
    QByteArray Input() override { return pieces_.isEmpty() ? QByteArray() : pieces_.takeFirst(); }

private:
    QList<QByteArray> pieces_;
};

TEST_F(ReceiveLoopTest, NeverWaits_ARunTakesWhatHasArrivedHandsOnItsLinesAndKeepsTheRest) {
    probe->ui.Timer1->stop();
    // The source offers no way to wait (ByteSource): each run takes one read and returns.
    ScriptedSource source({"5\r1", "2\r\n3"});
    w->ReceiveFrom(source);
    EXPECT_EQ(Values(), std::vector<double>{5});
    w->ReceiveFrom(source);
    EXPECT_EQ(Values(), (std::vector<double>{5, 12}));
    EXPECT_EQ(probe->receive.Framer.Kept(), "3");
}

TEST_F(ReceiveLoopTest, Framing_QuietBudgetIsWholeWhereverInItsMillisecondTheLineStopped) {
    // A line whose text stopped late in a millisecond of the clock still waits the whole budget
    // before it ends: counting in whole milliseconds would end it up to one early.
    using Clock = std::chrono::steady_clock;
    probe->ui.Timer1->stop();
    for (const auto phase : {0us, 500us, 950us}) {
        SCOPED_TRACE(phase.count());
        probe->ui.lstMsgs->clear();
        while (Clock::now().time_since_epoch() % 1ms < phase ||
               Clock::now().time_since_epoch() % 1ms >= phase + 40us) {
        }
        const Clock::time_point from = Clock::now();
        ScriptedSource source({"quiet"});
        while (w->ReceiveFrom(source)) {
        }
        const auto quiet =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from);
        EXPECT_GE(quiet.count(), QuietBudgetMs * 1000);
        EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("quiet")});
    }
}

TEST_F(ReceiveLoopTest, OverdueOneSecondTickIsTakenBeforeLinesAreCounted) {
    // A sender that never pauses can keep Qt from running the tick on time; the line count of
    // the last second must not grow into the next.
    probe->ui.Timer1->start(1);
    std::this_thread::sleep_for(20ms); // the tick is overdue, and no event loop ran it
    probe->timeBase.LineCount = stream::OverloadLines;
    ScriptedSource source({"7\r"});
    w->ReceiveFrom(source);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(probe->timeBase.LineCount, 1);
    EXPECT_EQ(Values(), std::vector<double>{7});
    EXPECT_EQ(probe->ui.Timer1->interval(), 1);
}

TEST_F(ReceiveLoopTest, RunBound_TextBeyondTheLimitInOneReadIsCutAtTheLimit) {
    // The window fell behind while a sender without CR went on: one read brings several times
    // the limit, or a line longer than it that ends with CR. Each line holds at most the limit.
    probe->ui.Timer1->stop();
    struct Case {
        QList<QByteArray> reads;
        std::vector<qsizetype> lines;
        qsizetype inTheFirstRun; ///< lines that end at once: a line at the limit waits for nothing
    };
    const Case cases[] = {
        {{QByteArray(3 * RunTextLimit + 100, 'y')},
         {RunTextLimit, RunTextLimit, RunTextLimit, 100},
         3},
        {{QByteArray(RunTextLimit + 10, 'y') + "\r"}, {RunTextLimit, 10}, 2},
        {{QByteArray(RunTextLimit, 'y')}, {RunTextLimit}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads.front().size());
        probe->ui.lstMsgs->clear();
        ScriptedSource source(c.reads);
        bool more = w->ReceiveFrom(source);
        EXPECT_EQ(MessageTexts().size(), c.inTheFirstRun);
        while (more) {
            more = w->ReceiveFrom(source);
        }
        std::vector<qsizetype> lines;
        for (const QString& text : MessageTexts()) {
            lines.push_back(text.size());
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ReceiveLoopTest, UnfinishedLineIsKeptAcrossRunsAndNeverCutForItsAge) {
    // One piece a run, a run every 20 ms: the line goes on for longer than the quiet budget.
    probe->ui.Timer1->stop();
    ScriptedSource source({"5\r1", "2", "2", "2", "2", "2", "2", "2", "2", "3\r"});
    EXPECT_TRUE(w->ReceiveFrom(source)) << "the run kept the unfinished line";
    EXPECT_EQ(Values(), std::vector<double>{5});
    do {
        std::this_thread::sleep_for(20ms);
    } while (w->ReceiveFrom(source));
    EXPECT_EQ(Values(), (std::vector<double>{5, 1222222223}));
    EXPECT_EQ(MessageTexts(), QStringList());
}

TEST_F(ReceiveLoopTest, LateRunJoinsTheKeptLineToItsWaitingRest) {
    probe->ui.Timer1->stop();
    // A sender that keeps one number going for a second, a digit every 20 ms.
    ScriptedSource source(QList<QByteArray>(50, QByteArrayLiteral("1")) << "2\r");
    for (int digit = 0; digit < 50; ++digit) {
        ASSERT_TRUE(w->ReceiveFrom(source));
        std::this_thread::sleep_for(20ms);
    }
    // The window comes late (a long redraw, a busy machine) while the rest is already waiting:
    // the rest belongs to the kept line, however long that line has been going.
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(w->ReceiveFrom(source));
    ASSERT_EQ(Values().size(), 1u) << "one number, not two samples";
    EXPECT_DOUBLE_EQ(Values()[0], std::stod(std::string(50, '1') + '2'));
    EXPECT_EQ(MessageTexts(), QStringList());
}

} // namespace
} // namespace trazeline::testing
