// Choosing a port and connecting, over real pseudo-terminals offered as virtual ports: which
// device an entry opens, failed connects, the port list's tooltips, and a device that goes away
// and comes back.
#include "platform/port_list.h"
#include "platform/tarnik_comm.h"
#include "support/port_window_fixture.h"
#include "support/pseudo_terminal.h"
#include "view/message_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QSerialPort>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <memory>

namespace trazeline::testing {
namespace {

// Drives the window's connect check box and port list against pseudo-terminals, which stand in for
// serial devices. A test links a terminal as a port, ticks chkConnect and writes to the terminal
// as the device would; what the window made of it is read back through Values(), MessageTexts()
// and the beeps and boxes kept in reporter. Input and hang-ups are handled in the event loop, so
// the tests wait with qWaitFor for something to happen, and with a fixed qWait to show that
// nothing more does.
constexpr int Eventually = 5000; // ms: generous, for conditions that come true at once normally
const QString NotAvailable = QStringLiteral("The selected COM port is not available.");

// Sums the CPU time of all threads in this process, so only the difference of two readings says
// anything. A reading of 3 s and 250000000 ns gives 3.25.
double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class ConnectionTest : public PortWindowTest {
protected:
    /// Connect ended in the beep and the box, and the window is back to disconnected.
    void ExpectRefused(const char* reason) {
        EXPECT_EQ(reporter->beeps, 1);
        ASSERT_EQ(reporter->boxes.size(), 1u);
        EXPECT_EQ(reporter->boxes[0].caption, QStringLiteral("Trazeline"));
        EXPECT_EQ(reporter->boxes[0].text, NotAvailable);
        EXPECT_TRUE(reporter->boxes[0].detail.contains(QString::fromLatin1(reason)))
            << reporter->boxes[0].detail.toStdString();
        EXPECT_FALSE(probe->ui.chkConnect->isChecked());
        EXPECT_TRUE(probe->ui.cboCom->isEnabled());
        EXPECT_FALSE(probe->comm->PortOpen());
    }
};

TEST_F(ConnectionTest, Connect_ChosenEntryOpensItsDeviceAndLocksTheListUntilDisconnect) {
    PseudoTerminal second;
    PseudoTerminal third;
    ASSERT_TRUE(second.isValid() && third.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik2"), second.device()));
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik3"), third.device()));

    probe->ui.cboCom->setCurrentIndex(2);
    probe->ui.chkConnect->setChecked(true);
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_FALSE(probe->ui.cboCom->isEnabled());
    EXPECT_EQ(reporter->boxes.size(), 0u);
    EXPECT_EQ(reporter->beeps, 0);

    ASSERT_TRUE(pty.write("9\r"));
    ASSERT_TRUE(third.write("5\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), std::vector<double>{5}) << "only COM 3's device is read";

    probe->ui.chkConnect->setChecked(false);
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.cboCom->isEnabled());
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), 2);
    QSerialPort again; // released: another program may open it now
    again.setPortName(third.device());
    EXPECT_TRUE(again.open(QIODevice::ReadWrite));
}

TEST_F(ConnectionTest, Connect_TypingIntoThePortListMeansNoEntryIsSelected) {
    QTest::keyClicks(probe->ui.cboCom->lineEdit(), QStringLiteral("x"));
    ASSERT_EQ(probe->ui.cboCom->currentText(), QStringLiteral("COM 1x"));
    probe->ui.chkConnect->setChecked(true);
    ExpectRefused("No device for this number");
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), -1);

    // Typing an entry's own text selects nothing either: the text part is the user's.
    reporter->boxes.clear();
    reporter->beeps = 0;
    probe->ui.cboCom->lineEdit()->selectAll();
    QTest::keyClicks(probe->ui.cboCom->lineEdit(), QStringLiteral("COM 1"));
    probe->ui.chkConnect->setChecked(true);
    ExpectRefused("No device for this number");

    // Choosing the entry from the list selects it: COM 1 is the virtual port.
    probe->ui.cboCom->setCurrentIndex(0);
    probe->ui.chkConnect->setChecked(true);
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(ConnectionTest, Connect_PortInUseIsRefusedAndTheSameEntryWorksOnceItIsFree) {
    auto other = std::make_unique<QSerialPort>();
    other->setPortName(pty.device());
    ASSERT_TRUE(other->open(QIODevice::ReadWrite));
    probe->ui.chkConnect->setChecked(true);
    ExpectRefused("in use by another program");
    EXPECT_EQ(probe->ui.cboCom->currentIndex(), 0) << "the chosen entry stays selected";

    other.reset();
    probe->ui.chkConnect->setChecked(true);
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(ConnectionTest, Connect_TextWaitingAtTheMomentOfConnectingIsDropped) {
    ASSERT_TRUE(pty.write("99\rold news\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pty.queued() == 12; }, Eventually));
    probe->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(probe->comm->PortOpen());
    ASSERT_TRUE(pty.write("5\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), std::vector<double>{5});
    EXPECT_EQ(MessageTexts(), QStringList());
}

TEST_F(ConnectionTest, Disconnect_WithThePortClosedOnlyEnablesTheList) {
    probe->ui.cboCom->setEnabled(false);
    ASSERT_FALSE(probe->ui.chkConnect->isChecked());
    w->chkConnect_Click();
    EXPECT_TRUE(probe->ui.cboCom->isEnabled());
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(ConnectionTest, PortList_EachEntrysTooltipNamesItsDeviceAsTheListOpens) {
    const QString ownTip = probe->ui.cboCom->toolTip();
    const auto tip = [&](int position) {
        return probe->ui.cboCom->itemData(position, Qt::ToolTipRole).toString();
    };
    probe->ui.cboCom->showPopup();
    EXPECT_TRUE(tip(0).contains(pty.device())) << tip(0).toStdString();
    EXPECT_TRUE(tip(0).contains(QStringLiteral("tarnik")));
    probe->ui.cboCom->hidePopup();

    // A simulator that starts later and sorts first moves the others down; the tips follow the
    // next time the list opens.
    PseudoTerminal earlier;
    ASSERT_TRUE(earlier.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("a-earlier"), earlier.device()));
    probe->ui.cboCom->showPopup();
    const QList<PortDevice> devices = PortDevices();
    ASSERT_EQ(probe->ui.cboCom->count(), 4);
    for (int position = 0; position < 4; ++position) {
        if (position < devices.size()) {
            EXPECT_TRUE(tip(position).contains(devices[position].device))
                << tip(position).toStdString();
        } else {
            EXPECT_TRUE(tip(position).contains(QStringLiteral("no device")))
                << tip(position).toStdString();
        }
    }
    EXPECT_TRUE(tip(0).contains(earlier.device()));
    EXPECT_TRUE(tip(1).contains(pty.device()));
    probe->ui.cboCom->hidePopup();
    EXPECT_EQ(probe->ui.cboCom->toolTip(), ownTip);
    EXPECT_EQ(ownTip, QStringLiteral("Selects the COM port on which the Tarnik is connect"));
}

/// The records of a log file, without their CR LF ends.
QList<QByteArray> LogRecords(const QString& name) {
    QFile log(name);
    if (!log.open(QIODevice::ReadOnly)) {
        return {QByteArrayLiteral("<missing>")};
    }
    QList<QByteArray> records = log.readAll().split('\n');
    if (!records.isEmpty() && records.back().isEmpty()) {
        records.pop_back();
    }
    for (QByteArray& record : records) {
        record.chop(1); // the CR
    }
    return records;
}

class DeviceAwayTest : public ConnectionTest {
protected:
    /// How many pixels of the Connect check box, as drawn, have the light red of a mark.
    int MarkPixels() const {
        const QImage face = probe->ui.chkConnect->grab().toImage();
        int count = 0;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                count += face.pixel(x, y) == qRgb(255, 204, 204) ? 1 : 0;
            }
        }
        return count;
    }

    QString LinkPath() const { return rig.folder() + QStringLiteral("/tarnik"); }

    /// Connects to COM 1 and sees one sample through.
    void ConnectAndReceive(const QByteArray& first, std::size_t values) {
        probe->ui.chkConnect->setChecked(true);
        ASSERT_TRUE(probe->comm->PortOpen());
        ASSERT_TRUE(pty.write(first));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Values().size() == values; }, Eventually));
    }

    /// The device goes as a simulator does when it ends: its pty closed, its link removed.
    void DeviceGoes() {
        pty.closeMaster();
        ASSERT_TRUE(QFile::remove(LinkPath()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !probe->comm->Receiving(); }, Eventually));
    }

    /// The device comes back under its link as `back`, and the port has opened it again.
    void DeviceComesBackAs(const PseudoTerminal& back) {
        ASSERT_TRUE(rig.link(QStringLiteral("tarnik"), back.device()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe->comm->Receiving(); }, Eventually));
    }

    /// Counts every time Connect is unchecked from now on.
    void CountUnchecks() {
        QObject::connect(probe->ui.chkConnect, &QCheckBox::toggled, w, [this](bool on) {
            if (!on) {
                ++unchecks;
            }
        });
    }

    int unchecks = 0;
};

TEST_F(DeviceAwayTest, SameLinkNameBack_ReopenedWithinASecondWithoutABoxAndTheLogShowsTheGap) {
    const QString ownTip = probe->ui.chkConnect->toolTip();
    probe->ui.chkMsgTimeStamp->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1\r2\r", 2));
    CountUnchecks();

    const QString goneAt = clock->TimeOfDayText();
    ASSERT_NO_FATAL_FAILURE(DeviceGoes());
    QTest::qWait(500);
    EXPECT_TRUE(probe->ui.chkConnect->isChecked())
        << "Connect stays checked while the device is away";
    EXPECT_FALSE(probe->ui.cboCom->isEnabled());
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(probe->ui.chkConnect->toolTip().contains(QStringLiteral("went away")))
        << probe->ui.chkConnect->toolTip().toStdString();
    EXPECT_TRUE(probe->ui.chkConnect->toolTip().contains(goneAt)) << "and since when";
    EXPECT_TRUE(w->isMarked(probe->ui.chkConnect));
    EXPECT_GT(MarkPixels(), 0) << "the box is drawn light red";

    // Three seconds later the same name is back, on a new pty that already holds text: that is
    // dropped, as at any connect.
    clock->advance(3);
    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_TRUE(back.write("99\rstale\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.queued() == 9; }, Eventually));
    QElapsedTimer sinceBack;
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik"), back.device()));
    sinceBack.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->comm->Receiving(); }, Eventually));
    EXPECT_LT(sinceBack.elapsed(), 1000) << "reopened within a second of its return";
    EXPECT_EQ(probe->ui.chkConnect->toolTip(), ownTip) << "the mark clears";
    EXPECT_FALSE(w->isMarked(probe->ui.chkConnect));
    EXPECT_EQ(MarkPixels(), 0);

    // Its first line may be the rest of one cut by the loss: dropped.
    ASSERT_TRUE(back.write("42\r3\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Values().size() == 3; }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(MessageTexts(), QStringList());
    EXPECT_EQ(OwnLines(), QStringList() << "[The device was away from 12:00:00 to 12:00:03]")
        << "one line of the program's own tells the outage";
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_EQ(unchecks, 0);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);

    // Samples from before and after the drop are logged in the usual format; the time shows the
    // three seconds the device was away.
    probe->ui.chkSaveData->setChecked(false);
    const QList<QByteArray> records = LogRecords(QStringLiteral("tarnikdat.txt"));
    ASSERT_EQ(records.size(), 3) << records.join('|').toStdString();
    const std::vector<double> times = {0, 0, 3};
    for (qsizetype k = 0; k < records.size(); ++k) {
        const QList<QByteArray> fields = records[k].split(',');
        ASSERT_EQ(fields.size(), 6) << records[k].toStdString();
        EXPECT_EQ(fields[1].toDouble(), times[std::size_t(k)]) << records[k].toStdString();
        EXPECT_EQ(fields[2], " " + QByteArray::number(k + 1)) << "point count";
        EXPECT_EQ(fields[3], " " + QByteArray::number(k + 1)) << "value";
    }
}

TEST_F(DeviceAwayTest, AnOutageOverMidnightIsToldWithItsDatesInTheTooltipAndTheList) {
    const QDate day(2027, 1, 4);
    clock->setDate(day);
    clock->setSeconds(23 * 3600 + 59 * 60 + 58);
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1\r", 1));
    ASSERT_NO_FATAL_FAILURE(DeviceGoes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMarked(probe->ui.chkConnect); }, Eventually));
    const QString dayText = clock->locale().toString(day, QLocale::LongFormat);
    const QString nextDayText = clock->locale().toString(day.addDays(1), QLocale::LongFormat);
    auto hover = [&] {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2),
                         probe->ui.chkConnect->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(probe->ui.chkConnect, &event);
        return probe->ui.chkConnect->toolTip();
    };
    EXPECT_TRUE(hover().contains("went away at 23:59:58:")) << hover().toStdString();
    EXPECT_FALSE(hover().contains(dayText)) << "the same day: the time says it";

    clock->setSeconds(3); // five seconds later, past midnight
    EXPECT_TRUE(hover().contains("went away at 23:59:58 on " + dayText)) << hover().toStdString();

    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_NO_FATAL_FAILURE(DeviceComesBackAs(back));
    EXPECT_EQ(OwnLines(), QStringList() << "[The device was away from 23:59:58 on " + dayText +
                                               " to 00:00:03 on " + nextDayText + "]");
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(DeviceAwayTest, DeviceCutMidNumber_NoFragmentOnEitherSideOfTheOutageIsASample) {
    // The device goes away in the middle of 1000001 and, back, goes on with the rest of it: the
    // beginning is kept as what the device sent (a message), the rest is dropped, and neither
    // becomes a sample.
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1\r", 1));
    ASSERT_TRUE(pty.write("100"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe->receive.Framer.Holding(); }, Eventually));
    ASSERT_NO_FATAL_FAILURE(DeviceGoes());
    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_NO_FATAL_FAILURE(DeviceComesBackAs(back));
    ASSERT_TRUE(back.write("0001\r2\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Values().size() == 2; }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), (std::vector<double>{1, 2}));
    EXPECT_EQ(MessageTexts(), QStringList() << "100");
}

TEST_F(DeviceAwayTest, DeviceBack_TextUpToTheFirstLineEndIsDroppedWhicheverEndItHas) {
    // A device that streams at once on its return may start in the middle of a line: the
    // fragment ("0001" of 1000001) is never a sample. The first line end, CR LF included, ends
    // the fragment and starts nothing.
    struct Case {
        QByteArray afterReturn;
        double next;
    };
    const Case cases[] = {{"0001\r2\r", 2}, {"01\r\n3\r\n", 3}, {"1\n4\n", 4}};
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1000001\r", 1));
    std::vector<double> expected{1000001};
    PseudoTerminal* device = &pty;
    std::vector<std::unique_ptr<PseudoTerminal>> returns;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterReturn.toStdString());
        device->closeMaster();
        ASSERT_TRUE(QFile::remove(LinkPath()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !probe->comm->Receiving(); }, Eventually));
        device = returns.emplace_back(std::make_unique<PseudoTerminal>()).get();
        ASSERT_TRUE(device->isValid());
        ASSERT_NO_FATAL_FAILURE(DeviceComesBackAs(*device));
        ASSERT_TRUE(device->write(c.afterReturn));
        expected.push_back(c.next);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Values().size() >= expected.size(); }, Eventually));
        QTest::qWait(200);
        EXPECT_EQ(Values(), expected);
        EXPECT_EQ(MessageTexts(), QStringList());
    }
}

TEST_F(DeviceAwayTest, ADifferentDeviceAtTheSameListPositionIsNotTaken) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1\r", 1));
    ASSERT_NO_FATAL_FAILURE(DeviceGoes());

    // Another simulator's port is COM 1 now; it is not the device that went away.
    PseudoTerminal other;
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("other"), other.device()));
    ASSERT_EQ(PortDevices().value(0).device, other.device());
    ASSERT_TRUE(other.write("5\r"));
    QTest::qWait(1000);
    EXPECT_FALSE(probe->comm->Receiving());
    EXPECT_EQ(other.queued(), 2) << "nothing was read from it";
    QSerialPort free; // nor is it held
    free.setPortName(other.device());
    EXPECT_TRUE(free.open(QIODevice::ReadWrite));
    free.close();
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(reporter->boxes.empty());

    // The device itself comes back, now as COM 2: it is the one that is reopened.
    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_NO_FATAL_FAILURE(DeviceComesBackAs(back));
    ASSERT_TRUE(back.write("\r7\r")); // a line end first: what came before it is dropped
    ASSERT_TRUE(QTest::qWaitFor([&] { return Values().size() == 2; }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), (std::vector<double>{1, 7}));
    EXPECT_EQ(other.queued(), 2);
}

TEST_F(DeviceAwayTest, UncheckingConnectWhileAwayStopsWaitingAndClearsTheMark) {
    const QString ownTip = probe->ui.chkConnect->toolTip();
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1\r", 1));
    ASSERT_NO_FATAL_FAILURE(DeviceGoes());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return probe->ui.chkConnect->toolTip().contains(QStringLiteral("went away")); },
        Eventually));

    probe->ui.chkConnect->setChecked(false);
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.cboCom->isEnabled());
    EXPECT_EQ(probe->ui.chkConnect->toolTip(), ownTip);

    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik"), back.device()));
    QTest::qWait(1000);
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_FALSE(probe->comm->Receiving());
    EXPECT_FALSE(probe->ui.chkConnect->isChecked());
    QSerialPort free; // the device came back to nobody
    free.setPortName(back.device());
    EXPECT_TRUE(free.open(QIODevice::ReadWrite));
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);
}

TEST_F(DeviceAwayTest, MidLine_TheLineEndsWithTheDeviceAndTheEventLoopIdlesWhileWaiting) {
    probe->ui.chkSaveMsgs->setChecked(true);
    probe->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(probe->comm->PortOpen());
    CountUnchecks();
    ASSERT_TRUE(pty.write("one\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));

    // The device goes in the middle of a line, right after the port took in its beginning (a
    // hang-up discards whatever the port has not taken in yet). Its link stays behind, pointing
    // nowhere.
    ASSERT_TRUE(pty.write("tw"));
    ASSERT_TRUE(probe->comm->WaitForInput(Eventually));
    pty.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() == 2; }, Eventually));
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("tw")}));

    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(1000);
    EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.5 * double(wall.elapsed()) / 1000.0);
    EXPECT_TRUE(probe->ui.chkConnect->isChecked());
    EXPECT_TRUE(probe->comm->PortOpen());
    EXPECT_FALSE(probe->comm->Receiving());
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);

    // Back under the same name: its first text joins no line from before, and its first line,
    // which may be the rest of a cut one, is dropped.
    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_TRUE(QFile::remove(LinkPath()));
    ASSERT_NO_FATAL_FAILURE(DeviceComesBackAs(back));
    ASSERT_TRUE(back.write("o\rthree\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() == 3; }, Eventually));
    EXPECT_EQ(MessageTexts(),
              (QStringList{QStringLiteral("one"), QStringLiteral("tw"), QStringLiteral("three")}));
    EXPECT_EQ(unchecks, 0);
    EXPECT_TRUE(reporter->boxes.empty());

    probe->ui.chkSaveMsgs->setChecked(false);
    EXPECT_EQ(LogRecords(QStringLiteral("tarnikmsg.txt")),
              (QList<QByteArray>{"one", "tw", "three"}));
}

TEST_F(DeviceAwayTest, ALineStillCarriedAtTheReturnEndsBeforeTheNewText) {
    ASSERT_NO_FATAL_FAILURE(ConnectAndReceive("1\r", 1));
    ASSERT_NO_FATAL_FAILURE(DeviceGoes());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMarked(probe->ui.chkConnect); }, Eventually));
    // As a run held up by a box would leave it: the beginning of a line, not yet ended.
    std::vector<std::string> none;
    probe->receive.Framer.Take("tw", 0, none);

    PseudoTerminal back;
    ASSERT_TRUE(back.isValid());
    ASSERT_NO_FATAL_FAILURE(DeviceComesBackAs(back));
    ASSERT_TRUE(back.write("o\rthree\r")); // its first line may be the rest of a cut one
    ASSERT_TRUE(QTest::qWaitFor([&] { return MessageTexts().size() == 2; }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("tw"), QStringLiteral("three")}));
}

TEST_F(ConnectionTest, DeviceGone_WhileTheOverloadBoxIsOpenAddsNoSecondBox) {
    probe->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(probe->comm->PortOpen());
    probe->ui.Timer1->stop();
    probe->timeBase.LineCount = 0;
    reporter->onMessage = [&] {
        pty.closeMaster();
        QTest::qWait(300);
        EXPECT_EQ(reporter->boxes.size(), 1u) << "no box on top of the open one";
    };
    QByteArray burst;
    for (int k = 0; k < 400; ++k) {
        burst += "7\r";
    }
    ASSERT_TRUE(pty.write(burst));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !probe->ui.chkConnect->isChecked(); }, Eventually));
    reporter->onMessage = nullptr;
    QTest::qWait(300);
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_TRUE(reporter->boxes[0].text.startsWith(QStringLiteral("The program in unable")));
    EXPECT_FALSE(probe->comm->PortOpen());
    EXPECT_TRUE(probe->ui.cboCom->isEnabled());
}

} // namespace
} // namespace trazeline::testing
