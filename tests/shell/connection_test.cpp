// Choosing a port and connecting, over real pseudo-terminals offered as virtual ports: which
// device an entry opens, failed connects, the port list's tooltips and a device that goes away.
#include "platform/port_list.h"
#include "platform/tarnik_comm.h"
#include "support/pseudo_terminal.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSerialPort>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <memory>

namespace trazeline::testing {
namespace {

constexpr int Eventually = 5000; // ms: generous, for conditions that come true at once normally
const QString NotAvailable = QStringLiteral("The selected COM port is not available.");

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
        EXPECT_FALSE(w->ui.chkConnect->isChecked());
        EXPECT_TRUE(w->ui.cboCom->isEnabled());
        EXPECT_FALSE(w->comm->PortOpen());
    }
};

TEST_F(ConnectionTest, Connect_ChosenEntryOpensItsDeviceAndLocksTheListUntilDisconnect) {
    PseudoTerminal second;
    PseudoTerminal third;
    ASSERT_TRUE(second.isValid() && third.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik2"), second.device()));
    ASSERT_TRUE(rig.link(QStringLiteral("tarnik3"), third.device()));

    w->ui.cboCom->setCurrentIndex(2);
    w->ui.chkConnect->setChecked(true);
    EXPECT_TRUE(w->comm->PortOpen());
    EXPECT_FALSE(w->ui.cboCom->isEnabled());
    EXPECT_EQ(reporter->boxes.size(), 0u);
    EXPECT_EQ(reporter->beeps, 0);

    ASSERT_TRUE(pty.write("9\r"));
    ASSERT_TRUE(third.write("5\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), std::vector<double>{5}) << "only COM 3's device is read";

    w->ui.chkConnect->setChecked(false);
    EXPECT_FALSE(w->comm->PortOpen());
    EXPECT_TRUE(w->ui.cboCom->isEnabled());
    EXPECT_EQ(w->ui.cboCom->currentIndex(), 2);
    QSerialPort again; // released: another program may open it now
    again.setPortName(third.device());
    EXPECT_TRUE(again.open(QIODevice::ReadWrite));
}

TEST_F(ConnectionTest, Connect_TypingIntoThePortListMeansNoEntryIsSelected) {
    QTest::keyClicks(w->ui.cboCom->lineEdit(), QStringLiteral("x"));
    ASSERT_EQ(w->ui.cboCom->currentText(), QStringLiteral("COM 1x"));
    w->ui.chkConnect->setChecked(true);
    ExpectRefused("No device for this number");
    EXPECT_EQ(w->ui.cboCom->currentIndex(), -1);

    // Typing an entry's own text selects nothing either: the text part is the user's.
    reporter->boxes.clear();
    reporter->beeps = 0;
    w->ui.cboCom->lineEdit()->selectAll();
    QTest::keyClicks(w->ui.cboCom->lineEdit(), QStringLiteral("COM 1"));
    w->ui.chkConnect->setChecked(true);
    ExpectRefused("No device for this number");

    // Choosing the entry from the list selects it: COM 1 is the virtual port.
    w->ui.cboCom->setCurrentIndex(0);
    w->ui.chkConnect->setChecked(true);
    EXPECT_TRUE(w->comm->PortOpen());
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(ConnectionTest, Connect_PortInUseIsRefusedAndTheSameEntryWorksOnceItIsFree) {
    auto other = std::make_unique<QSerialPort>();
    other->setPortName(pty.device());
    ASSERT_TRUE(other->open(QIODevice::ReadWrite));
    w->ui.chkConnect->setChecked(true);
    ExpectRefused("in use by another program");
    EXPECT_EQ(w->ui.cboCom->currentIndex(), 0) << "the chosen entry stays selected";

    other.reset();
    w->ui.chkConnect->setChecked(true);
    EXPECT_TRUE(w->comm->PortOpen());
    EXPECT_TRUE(w->ui.chkConnect->isChecked());
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(ConnectionTest, Connect_TextWaitingAtTheMomentOfConnectingIsDropped) {
    ASSERT_TRUE(pty.write("99\rold news\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pty.queued() == 12; }, Eventually));
    w->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(w->comm->PortOpen());
    ASSERT_TRUE(pty.write("5\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Values().empty(); }, Eventually));
    QTest::qWait(200);
    EXPECT_EQ(Values(), std::vector<double>{5});
    EXPECT_EQ(MessageTexts(), QStringList());
}

TEST_F(ConnectionTest, Disconnect_WithThePortClosedOnlyEnablesTheList) {
    w->ui.cboCom->setEnabled(false);
    ASSERT_FALSE(w->ui.chkConnect->isChecked());
    w->chkConnect_Click();
    EXPECT_TRUE(w->ui.cboCom->isEnabled());
    EXPECT_FALSE(w->comm->PortOpen());
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(ConnectionTest, PortList_EachEntrysTooltipNamesItsDeviceAsTheListOpens) {
    const QString ownTip = w->ui.cboCom->toolTip();
    const auto tip = [&](int position) {
        return w->ui.cboCom->itemData(position, Qt::ToolTipRole).toString();
    };
    w->ui.cboCom->showPopup();
    EXPECT_TRUE(tip(0).contains(pty.device())) << tip(0).toStdString();
    EXPECT_TRUE(tip(0).contains(QStringLiteral("tarnik")));
    w->ui.cboCom->hidePopup();

    // A simulator that starts later and sorts first moves the others down; the tips follow the
    // next time the list opens.
    PseudoTerminal earlier;
    ASSERT_TRUE(earlier.isValid());
    ASSERT_TRUE(rig.link(QStringLiteral("a-earlier"), earlier.device()));
    w->ui.cboCom->showPopup();
    const QList<PortDevice> devices = PortDevices();
    ASSERT_EQ(w->ui.cboCom->count(), 4);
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
    w->ui.cboCom->hidePopup();
    EXPECT_EQ(w->ui.cboCom->toolTip(), ownTip);
    EXPECT_EQ(ownTip, QStringLiteral("Selects the COM port on which the Tarnik is connect"));
}

TEST_F(ConnectionTest, DeviceGone_DisconnectsOnceWithItsReasonAndTheEventLoopIdles) {
    w->ui.chkSaveMsgs->setChecked(true);
    w->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(w->comm->PortOpen());
    ASSERT_TRUE(pty.write("one\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !MessageTexts().empty(); }, Eventually));

    // The device goes in the middle of a line, right after the port took in its beginning (a
    // hang-up discards whatever the port has not taken in yet).
    ASSERT_TRUE(pty.write("tw"));
    ASSERT_TRUE(w->comm->WaitForInput(Eventually));
    QElapsedTimer sinceGone;
    qint64 uncheckedAfter = -1;
    QObject::connect(w->ui.chkConnect, &QCheckBox::toggled, w, [&](bool on) {
        if (!on && uncheckedAfter < 0) {
            uncheckedAfter = sinceGone.elapsed();
        }
    });
    sinceGone.start();
    pty.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ui.chkConnect->isChecked(); }, Eventually));
    EXPECT_LT(uncheckedAfter, 200);
    EXPECT_FALSE(w->comm->PortOpen());
    EXPECT_TRUE(w->ui.cboCom->isEnabled());
    ExpectRefused("went away");
    EXPECT_EQ(MessageTexts(), (QStringList{QStringLiteral("one"), QStringLiteral("tw")}));

    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(500);
    EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.5 * double(wall.elapsed()) / 1000.0);
    EXPECT_EQ(reporter->boxes.size(), 1u) << "one box only";
    EXPECT_EQ(reporter->beeps, 1);

    w->ui.chkSaveMsgs->setChecked(false);
    QFile log(QStringLiteral("tarnikmsg.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray records = log.readAll();
    EXPECT_TRUE(records.contains("one")) << records.toStdString();
    EXPECT_TRUE(records.contains("tw")) << records.toStdString();
}

TEST_F(ConnectionTest, DeviceGone_WhileTheOverloadBoxIsOpenAddsNoSecondBox) {
    w->ui.chkConnect->setChecked(true);
    ASSERT_TRUE(w->comm->PortOpen());
    w->ui.Timer1->stop();
    w->timeBase.LineCount = 0;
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->ui.chkConnect->isChecked(); }, Eventually));
    reporter->onMessage = nullptr;
    QTest::qWait(300);
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_TRUE(reporter->boxes[0].text.startsWith(QStringLiteral("The program in unable")));
    EXPECT_FALSE(w->comm->PortOpen());
    EXPECT_TRUE(w->ui.cboCom->isEnabled());
}

} // namespace
} // namespace trazeline::testing
