// The serial port over real pseudo-terminals: which device a number stands for, the line
// settings, reading, waiting, failed opens and a device that goes away.
#include "platform/port_list.h"
#include "platform/tarnik_comm.h"
#include "support/pseudo_terminal.h"
#include "text/failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trazeline::testing {
namespace {

using namespace std::chrono_literals;

// Plays a serial device through pseudo-terminals and checks what TarnikComm makes of it. A test
// links a terminal into the rig's folder, which gives it a port number, then opens that number and
// writes at the terminal's other end. The links must exist before the open, because the number is
// a position in the list of ports. Text is announced by OnComm while the event loop runs, or
// awaited with WaitForInput; in both cases Input hands over the bytes. The last tests close the
// far end to see how a vanished device is told from a harmless read error.
constexpr int Eventually = 5000; // ms: generous, for conditions that come true at once normally

/// The Failure text of opening port n, or empty when it opened.
std::string OpenFailure(TarnikComm& comm, int n) {
    // Set outside the try block: a Failure thrown while choosing the number would leave this
    // helper instead of being returned as text. Other exception types from the open escape too and
    // fail the test.
    comm.setCommPort(n);
    try {
        comm.setPortOpen(true);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return {};
}

// Processor time used by the whole process, in seconds. Time spent asleep does not count, so the
// difference of two calls tells an idle event loop from a spinning one. 2 s and 500000000 ns give
// 2.5.
double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

TEST(StableDeviceName, AUsbDevicesByIdLinkElseTheDevicePath) {
    PseudoTerminal usb;
    PseudoTerminal plain;
    ASSERT_TRUE(usb.isValid() && plain.isValid());
    QTemporaryDir byId;
    ASSERT_TRUE(byId.isValid());
    const QString link = byId.filePath(QStringLiteral("usb-Maker_Board_A1B2C3-if00-port0"));
    ASSERT_TRUE(QFile::link(usb.device(), link));
    ASSERT_TRUE(QFile::link(byId.filePath(QStringLiteral("gone")),
                            byId.filePath(QStringLiteral("usb-dangling"))));

    EXPECT_EQ(StableDeviceName(usb.device(), byId.path()), link);
    EXPECT_EQ(StableDeviceName(plain.device(), byId.path()), plain.device());
    EXPECT_EQ(StableDeviceName(plain.device(), byId.filePath(QStringLiteral("none"))),
              plain.device());
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(), usb.device()) << "what the port looks up";
}

// GoogleTest builds a new fixture for each test, so links made by one test give no port numbers in
// the next.
class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.isValid());
        // The list holds references because a braced list of the terminals themselves would copy
        // them.
        for (const auto& pty : {std::cref(first), std::cref(second)}) {
            ASSERT_TRUE(pty.get().isValid());
        }
    }

    VirtualPortRig rig;
    PseudoTerminal first;
    PseudoTerminal second;
};

TEST_F(SerialPortTest, PortList_VirtualPortsFirstInNameOrderThenSystemDevicesInNaturalOrder) {
    PseudoTerminal third;
    ASSERT_TRUE(third.isValid());
    EXPECT_EQ(VirtualPortFolder(), rig.folder() + QLatin1Char('/'));
    // Linked out of name order on purpose: b before a, so a list in order of creation would fail
    // the checks on ports[0] and ports[1].
    ASSERT_TRUE(rig.link(QStringLiteral("b-second"), second.device()));
    ASSERT_TRUE(rig.link(QStringLiteral("a-first"), first.device()));
    // Neither this link without a target nor the plain file below may take a number. The file's
    // name starts with 0 and would sort first, pushing every expected device one place down.
    ASSERT_TRUE(rig.link(QStringLiteral("c-gone"), rig.folder() + QStringLiteral("/nothing")));
    ASSERT_TRUE(rig.link(QStringLiteral("d-third"), third.device()));
    QFile notALink(rig.folder() + QStringLiteral("/0-notes.txt"));
    ASSERT_TRUE(notALink.open(QIODevice::WriteOnly));
    notALink.close();

    const QList<PortDevice> ports = PortDevices();
    QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    // Stops the test on a wrong size, because the checks below index the list up to this length.
    ASSERT_EQ(ports.size(), 3 + system.size());
    EXPECT_EQ(ports[0].device, first.device());
    EXPECT_EQ(ports[1].device, second.device());
    EXPECT_EQ(ports[2].device, third.device());
    EXPECT_TRUE(ports[0].description.contains(first.device()));
    EXPECT_TRUE(ports[0].description.contains(QStringLiteral("a-first")));

    // The machine's own devices are unknown to the test, so the expected order is worked out here
    // with the same comparison. Without such devices the loop below checks nothing.
    std::sort(system.begin(), system.end(), [](const auto& a, const auto& b) {
        return NaturalNameLess(a.portName(), b.portName());
    });
    for (qsizetype k = 0; k < system.size(); ++k) {
        EXPECT_EQ(ports[3 + k].device, system[k].systemLocation());
    }
}

TEST_F(SerialPortTest, Open_NumberNStandsForTheNthPortWithTheTarniksLineSettings) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    ASSERT_TRUE(rig.link(QStringLiteral("b"), second.device()));
    TarnikComm comm;
    EXPECT_FALSE(comm.PortOpen());
    // Number 2 is the second link by name, b, and so the terminal called second.
    ASSERT_EQ(OpenFailure(comm, 2), "");
    EXPECT_TRUE(comm.PortOpen());
    EXPECT_TRUE(comm.Receiving());

    // Expected are 9600 baud both ways, eight data bits, no parity, one stop bit and no flow
    // control. The input flags must leave CR, LF and the eighth bit alone, and with ICANON off a
    // text is passed on without waiting for a line end.
    const termios settings = second.deviceSettings();
    EXPECT_EQ(cfgetispeed(&settings), speed_t(B9600));
    EXPECT_EQ(cfgetospeed(&settings), speed_t(B9600));
    EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(settings.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP), tcflag_t(0));
    EXPECT_EQ(settings.c_lflag & ICANON, tcflag_t(0));

    // Every byte arrives as sent: CR stays CR, LF stays LF, bytes above 127 are kept.
    QSignalSpy received(&comm, &TarnikComm::OnComm);
    // The eight bytes are 1, 2, CR, LF, 3, 0x01, 0xFF and CR.
    const QByteArray sent("12\r\n3\x01\xff\r", 8);
    // Written to the other terminal first: if the wrong port were open, this text would show up in
    // got and break the exact comparison.
    ASSERT_TRUE(first.write("not for this port\r"));
    ASSERT_TRUE(second.write(sent));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() >= 1; }, Eventually));
    QByteArray got;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The bytes may come in several reads, so each poll appends what is there. Input takes
            // away what it returns, which the empty result after the loop confirms.
            got += comm.Input();
            return got.size() >= sent.size();
        },
        Eventually));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(comm.Input(), QByteArray());

    comm.setPortOpen(false);
    EXPECT_FALSE(comm.PortOpen());
    EXPECT_FALSE(comm.Receiving());
    EXPECT_EQ(comm.Input(), QByteArray());
    comm.setPortOpen(false); // closing a closed port does nothing
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(SerialPortTest, WaitForInput_BlocksUntilTextArrivesWithoutRaisingTheNotification) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    TarnikComm comm;
    ASSERT_EQ(OpenFailure(comm, 1), "");
    QSignalSpy received(&comm, &TarnikComm::OnComm);

    EXPECT_FALSE(comm.WaitForInput(30)); // nothing comes: it times out
    {
        // The pause of 30 ms gives WaitForInput time to start blocking before the text is written,
        // so it does not simply find text ready.
        TarnikWriter writer(first, [](PseudoTerminal& pty) {
            std::this_thread::sleep_for(30ms);
            pty.write("7\r");
        });
        EXPECT_TRUE(comm.WaitForInput(Eventually));
    }
    QByteArray got = comm.Input();
    if (got != "7\r") { // the two bytes may come in two reads
        ASSERT_TRUE(comm.WaitForInput(Eventually));
        got += comm.Input();
    }
    EXPECT_EQ(got, "7\r");
    // Runs the event loop for a while, so that a notification still queued from the waits would be
    // delivered and counted.
    QTest::qWait(50);
    EXPECT_EQ(received.count(), 0) << "the waiting caller reads the text; no notification";
}

TEST_F(SerialPortTest, Open_FailuresSayWhyInPlainWords) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    TarnikComm comm;
    EXPECT_NE(OpenFailure(comm, 0).find("No device for this number"), std::string::npos);
    // One past the last port: with the single link and no system devices this is 2.
    const int beyond = int(PortDevices().size()) + 1;
    EXPECT_NE(OpenFailure(comm, beyond).find("No device for this number"), std::string::npos);
    EXPECT_FALSE(comm.PortOpen());

    // A second QSerialPort holds the device to provoke the in-use message. It is closed again
    // before the open that has to succeed.
    QSerialPort other;
    other.setPortName(first.device());
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    EXPECT_NE(OpenFailure(comm, 1).find("in use by another program"), std::string::npos);
    EXPECT_FALSE(comm.PortOpen());
    other.close();

    ASSERT_EQ(OpenFailure(comm, 1), "");
    // Opening twice is refused, but the refusal must leave the first opening in place, as the next
    // check shows.
    EXPECT_NE(OpenFailure(comm, 1).find("open already"), std::string::npos);
    EXPECT_TRUE(comm.PortOpen());
}

TEST_F(SerialPortTest, Open_RefusedDeviceSaysWhoMayGrantAccess) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    TarnikComm comm;
    std::string failure;
    if (::geteuid() == 0) {
        // Root may open anything: try as the unprivileged user, whom a pseudo-terminal of root's
        // refuses. The runtime folder must belong to that user too.
        constexpr uid_t Nobody = 65534;
        ASSERT_EQ(::chown(QFile::encodeName(QDir(rig.folder()).absoluteFilePath("../..")), Nobody,
                          Nobody),
                  0);
        ASSERT_EQ(::chown(QFile::encodeName(first.device()), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(first.device()), 0600), 0);
        ASSERT_EQ(::seteuid(Nobody), 0);
        failure = OpenFailure(comm, 1);
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(first.device()), 0), 0);
        failure = OpenFailure(comm, 1);
    }
    EXPECT_NE(failure.find("Permission denied"), std::string::npos) << failure;
    EXPECT_NE(failure.find("Only an administrator can grant access"), std::string::npos) << failure;
    EXPECT_EQ(failure.find("usermod"), std::string::npos) << "no group here gives access";
    EXPECT_FALSE(comm.PortOpen());
}

TEST(AccessDenied, OnlyAGroupThatMayReadAndWriteAndIsNotRootIsNamed) {
    // A group other than root to give the file: dialout where the test may (as root), else the
    // user's own group.
    const bool root = ::geteuid() == 0;
    const gid_t other = root ? 20 : ::getegid();
    if (other == 0) {
        GTEST_SKIP() << "this user's only group is root: no other group to give the file";
    }
    struct Case {
        mode_t mode;
        bool rootGroup;
        bool named;        ///< the group is named with the usermod advice
        const char* shown; ///< otherwise the permissions are shown as ls -l shows them
    };
    const Case cases[] = {
        {0600, true, false, "-rw------- "}, // as crw------- root root, a plain /dev/ttyS0
        {0660, true, false, "-rw-rw---- "}, // root's group may, but joining root is no advice
        {0660, false, true, ""},            // as crw-rw---- root dialout, the usual device
        {0666, false, true, ""},
        {0640, false, false, "-rw-r----- "}, // the group may only read
        {0620, false, false, "-rw--w---- "}, // or only write (a terminal's tty group)
        {0606, false, false, "-rw----rw- "}, // the others may; the group may not
        {0000, false, false, "---------- "},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.mode << (c.rootGroup ? " root" : ""));
        if (c.rootGroup && !root) {
            continue; // only root may give a file to root's group; the rest still runs
        }
        const QString path = folder.filePath(QStringLiteral("ttyTest"));
        QFile node(path);
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
        node.close();
        ASSERT_EQ(::chown(QFile::encodeName(path), ::geteuid(), c.rootGroup ? 0 : other), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path), c.mode), 0);
        const QString group = QFileInfo(path).group();
        const QString owner = QFileInfo(path).owner();
        const QString text = AccessDeniedText(path);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Permission denied"))) << text.toStdString();
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        if (c.named) {
            EXPECT_TRUE(text.contains(QStringLiteral("sudo usermod -aG %1 $USER").arg(group)))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Only an administrator")));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Only an administrator can grant access")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("udev rule"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.shown) + owner + u' ' + group))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("usermod"))) << text.toStdString();
        }
        QFile::remove(path);
    }
}

TEST_F(SerialPortTest, LockFile_NamedAsTheOpenPortTakesItAndLeftBehindOnlyWhenItsOwnerEnded) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    const QString lock = SerialLockFile(first.device());
    {
        TarnikComm comm;
        ASSERT_EQ(OpenFailure(comm, 1), "");
        EXPECT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();
        EXPECT_FALSE(LockLeftBehind(lock)) << "this process holds it";
    }
    EXPECT_FALSE(QFileInfo::exists(lock)) << "a closed port gives its lock back";
    EXPECT_FALSE(LockLeftBehind(lock)) << "no lock at all";

    // A lock whose process has ended: that of a child that was started and reaped.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    QFile stale(lock);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(child) + "\ntrazeline\nhost\n");
    stale.close();
    EXPECT_TRUE(LockLeftBehind(lock));
    QFile::remove(lock);
}

TEST_F(SerialPortTest, DeviceGone_ReleasedOnceWithItsTextKeptAndNoBusyLoop) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    TarnikComm comm;
    ASSERT_EQ(OpenFailure(comm, 1), "");
    QSignalSpy received(&comm, &TarnikComm::OnComm);
    QSignalSpy lost(&comm, &TarnikComm::deviceLost);

    ASSERT_TRUE(first.write("12\r"));
    // Waits until the text has arrived but leaves it unread, so that the hang-up below happens
    // with text still pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() >= 1; }, Eventually));
    first.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() >= 1; }, Eventually));
    EXPECT_FALSE(comm.Receiving());
    EXPECT_TRUE(comm.PortOpen()) << "the port counts as open until it is closed";

    // The event loop idles: a vanished device reports its failed read no more.
    const double cpuBefore = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(500);
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    // Over 500 ms of waiting this allows 0.25 s of processor time. A loop that kept waking for the
    // failed read would use about 0.5 s.
    EXPECT_LT(cpu, 0.5 * double(wall.elapsed()) / 1000.0);
    EXPECT_EQ(lost.count(), 1);

    EXPECT_EQ(comm.Input(), "12\r") << "text that was waiting is still delivered";
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(comm.WaitForInput(Eventually));
    EXPECT_LT(waited.elapsed(), Eventually / 2) << "a gone device is not waited for";
    comm.setPortOpen(false);
    EXPECT_FALSE(comm.PortOpen());
}

TEST_F(SerialPortTest, DeviceBack_TheSameLinkIsReopenedOnceAndItsWaitingTextDropped) {
    const QString linkPath = rig.folder() + QStringLiteral("/a");
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    TarnikComm comm;
    ASSERT_EQ(OpenFailure(comm, 1), "");
    EXPECT_EQ(comm.StableName(), QFileInfo(linkPath).absoluteFilePath());
    QSignalSpy lost(&comm, &TarnikComm::deviceLost);
    QSignalSpy back(&comm, &TarnikComm::deviceBack);
    first.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() == 1; }, Eventually));
    EXPECT_TRUE(comm.Away());
    ASSERT_TRUE(QFile::remove(linkPath));

    ASSERT_TRUE(second.write("old\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.queued() == 4; }, Eventually));
    ASSERT_TRUE(rig.link(QStringLiteral("a"), second.device()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.count() == 1; }, Eventually));
    EXPECT_FALSE(comm.Away());
    EXPECT_TRUE(comm.Receiving());
    EXPECT_EQ(comm.Input(), QByteArray()) << "what waited at the reopen is dropped";
    ASSERT_TRUE(second.write("5\r"));
    QByteArray got;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            got += comm.Input();
            return got.size() >= 2;
        },
        Eventually));
    EXPECT_EQ(got, "5\r");
    QTest::qWait(3 * TarnikComm::ReturnLookMs);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(SerialPortTest, DeviceBack_AnOldLinkThatNowLeadsToAnotherDeviceIsNotIt) {
    // The link of a simulator that was killed stays behind; the pseudo-terminal number it names
    // may be given to another program's device. Here the link leads through a second one that
    // the test points elsewhere, as the number given out again would.
    const QString via = rig.folder() + QStringLiteral("/../via");
    ASSERT_TRUE(QFile::link(first.device(), via));
    ASSERT_TRUE(rig.link(QStringLiteral("a"), via));
    TarnikComm comm;
    ASSERT_EQ(OpenFailure(comm, 1), "");
    QSignalSpy lost(&comm, &TarnikComm::deviceLost);
    QSignalSpy back(&comm, &TarnikComm::deviceBack);
    first.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() == 1; }, Eventually));

    ASSERT_TRUE(QFile::remove(via));
    ASSERT_TRUE(QFile::link(second.device(), via));
    QTest::qWait(4 * TarnikComm::ReturnLookMs);
    EXPECT_EQ(back.count(), 0);
    EXPECT_TRUE(comm.Away());

    // Its simulator, started again, makes its link anew: that is the device back.
    ASSERT_TRUE(QFile::remove(rig.folder() + QStringLiteral("/a")));
    ASSERT_TRUE(rig.link(QStringLiteral("a"), second.device()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return back.count() == 1; }, Eventually));
    EXPECT_TRUE(comm.Receiving());
}

TEST_F(SerialPortTest, DeviceGone_AFailedReadOnALivePortIsNoLoss) {
    ASSERT_TRUE(rig.link(QStringLiteral("a"), first.device()));
    TarnikComm comm;
    ASSERT_EQ(OpenFailure(comm, 1), "");
    QSignalSpy lost(&comm, &TarnikComm::deviceLost);
    // The port object is a child of comm, which lets the test raise its error signal by hand while
    // the terminal's other end is still open.
    auto* serial = comm.findChild<QSerialPort*>();
    ASSERT_NE(serial, nullptr);

    // Qt reports a read that found nothing (a notification that came after another read had
    // taken the text) as a failed read, with whatever the last system error was.
    for (const auto error : {QSerialPort::ReadError, QSerialPort::ResourceError}) {
        Q_EMIT serial->errorOccurred(error);
    }
    // Gives a deferred loss report time to arrive before the count is expected to be zero.
    QTest::qWait(50);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_TRUE(comm.Receiving());
    ASSERT_TRUE(first.write("5\r"));
    ASSERT_TRUE(comm.WaitForInput(Eventually));
    QByteArray got = comm.Input();
    if (got != "5\r") {
        ASSERT_TRUE(comm.WaitForInput(Eventually));
        got += comm.Input();
    }
    EXPECT_EQ(got, "5\r") << "the port still delivers";

    // The same report once the other end has hung up is the device going away.
    first.closeMaster();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost.count() >= 1; }, Eventually));
    EXPECT_FALSE(comm.Receiving());
    EXPECT_EQ(lost.count(), 1);
}

} // namespace
} // namespace trazeline::testing
