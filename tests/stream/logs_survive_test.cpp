// The logs outlast what happens to their files: a log moved away (rotated), deleted, replaced by
// a folder or on a drive mounted again is made again; records go out whole; every loss is told.
#include "platform/log_file.h"
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <unistd.h>

namespace trazeline::testing {
namespace {

using LogsSurvive = WindowTest;

/// A data record of the n-th sample of value n, without time stamps.
QByteArray DataRecord(int n) {
    // The first field is the sample's running number and the second its value, so the helper fits
    // only tests that send 1, 2, 3 and so on from a fresh window. DataRecord(3) gives " 3, 3, 0,"
    // with CR LF.
    return " " + QByteArray::number(n) + ", " + QByteArray::number(n) + ", 0,\r\n";
}

// A rename or a delete leaves an already open handle on the old file, so records would go on
// landing there without any error. Only a look at the name itself can show that the log has to be
// made again.
TEST_F(LogsSurvive, ALogMovedAwayOrDeletedIsMadeAgainAtTheEndOfTheNextRunOfLines) {
    struct Case {
        const char* name;
        std::function<bool()> goAway;
        const char* oldFile; ///< where the first records stay; none for a deleted log
    };
    const Case cases[] = {
        {"rotated", [] { return QFile::rename("tarnikdat.txt", "tarnikdat.1"); }, "tarnikdat.1"},
        {"deleted", [] { return QFile::remove("tarnikdat.txt"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWindow();
        PlotOn(*probe);
        probe->ui.chkSaveData->setChecked(true);
        ReceiveLines({"1", "2"}, true);
        ASSERT_TRUE(c.goAway());
        ReceiveLines({"3", "4"}, true);
        Receive("5");
        // The numbers go on from 3 because the sample count belongs to the window, not to the
        // file. Sample 5 comes in a run of its own and must follow in the same new file.
        EXPECT_EQ(ReadFile("tarnikdat.txt"), DataRecord(3) + DataRecord(4) + DataRecord(5));
        if (c.oldFile) {
            EXPECT_EQ(ReadFile(c.oldFile), DataRecord(1) + DataRecord(2));
        }
        EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData));
        EXPECT_TRUE(reporter->boxes.empty());
        // Saving ends before the file is removed, so the next case starts without a log of this
        // name. The log is appended to, and leftover records would stand ahead of the next
        // window's.
        probe->ui.chkSaveData->setChecked(false);
        QFile::remove("tarnikdat.txt");
    }
}

TEST_F(LogsSurvive, ALogMovedAwayWhileNoLinesArriveIsMadeAgainWithinASecond) {
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("before");
    ASSERT_TRUE(QFile::rename("tarnikmsg.txt", "tarnikmsg.1"));
    ASSERT_TRUE(probe->ui.TmrLogRetry->isActive()) << "watched every second while saving";
    EXPECT_LE(probe->ui.TmrLogRetry->interval(), 1000);
    // The slot is called directly instead of waiting for the timer. The two checks above, active
    // and at most 1000 ms, are what tie this call to the promised second.
    w->TmrLogRetry_Timer();
    EXPECT_TRUE(FileExists("tarnikmsg.txt"));
    Receive("after");
    EXPECT_EQ(ReadFile("tarnikmsg.1"), "before\r\n");
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "after\r\n");
    probe->ui.chkSaveMsgs->setChecked(false);
    EXPECT_FALSE(probe->ui.TmrLogRetry->isActive()) << "nothing to watch";
}

TEST_F(LogsSurvive, ANameTakenByAFolderHoldsTheRecordsMarkedUntilTheNameCanBeOpened) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    Receive("1");
    ASSERT_TRUE(QFile::remove("tarnikdat.txt"));
    ASSERT_TRUE(QDir().mkdir("tarnikdat.txt"));
    // Sample 1 was written before its file was deleted, so just these two records wait. That is
    // why the tool tip must say 2 and why the file made later starts with sample 2.
    ReceiveLines({"2", "3"}, true);
    ASSERT_TRUE(ShownAsFailing(probe->ui.chkSaveData));
    EXPECT_TRUE(probe->ui.chkSaveData->toolTip().contains("2 records wait"))
        << probe->ui.chkSaveData->toolTip().toStdString();
    w->TmrLogRetry_Timer();
    EXPECT_TRUE(ShownAsFailing(probe->ui.chkSaveData)) << "still a folder";
    EXPECT_TRUE(reporter->boxes.empty());

    // Once the folder is gone the name can be opened again, and a single retry must both create
    // the file and write the two waiting records in order.
    ASSERT_TRUE(QDir().rmdir("tarnikdat.txt"));
    w->TmrLogRetry_Timer();
    EXPECT_EQ(ReadFile("tarnikdat.txt"), DataRecord(2) + DataRecord(3));
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData));
    Receive("4");
    EXPECT_EQ(ReadFile("tarnikdat.txt"), DataRecord(2) + DataRecord(3) + DataRecord(4));
}

TEST_F(LogsSurvive, ALogWhoseFolderWasRemovedIsWrittenAgainOnceTheFolderIsBack) {
    ASSERT_TRUE(QDir().mkdir("drive"));
    ASSERT_TRUE(QDir::setCurrent(workDir.filePath("drive")));
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("one");
    ASSERT_TRUE(QDir(workDir.filePath("drive")).removeRecursively()); // still the working folder
    Receive("two");
    EXPECT_TRUE(ShownAsFailing(probe->ui.chkSaveMsgs));
    ASSERT_TRUE(QDir(workDir.path()).mkdir("drive"));
    // The new "drive" is another directory than the removed one, in which the process still
    // stands. Opening the bare name "tarnikmsg.txt" would therefore keep failing; the log is
    // reached only through its full path, as in the read below.
    w->TmrLogRetry_Timer();
    EXPECT_EQ(ReadFile(workDir.filePath("drive/tarnikmsg.txt").toLocal8Bit().constData()),
              "two\r\n");
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveMsgs));
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
}

// The working folder is on a drive that fails with input/output errors, and a new drive is
// mounted at the same path: the old folder lives on only for those who still hold it open.
TEST_F(LogsSurvive, ALogOnADriveMountedAgainAtTheSamePathIsWrittenOnTheNewDrive) {
    ASSERT_TRUE(QDir().mkdir("drive"));
    ASSERT_TRUE(QDir::setCurrent(workDir.filePath("drive")));
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("one");
    disk->error = EIO;
    Receive("two");
    ASSERT_TRUE(ShownAsFailing(probe->ui.chkSaveMsgs));
    // The rename moves the directory itself, so the open log and the process's working folder both
    // go along to "dead drive". The old path then names the fresh, empty folder made next.
    ASSERT_TRUE(QDir(workDir.path()).rename("drive", "dead drive"));
    ASSERT_TRUE(QDir(workDir.path()).mkdir("drive"));
    // Errors stop before the retry, so the old handle could take "two" as well. The record must
    // still go to the file that the path names now, which the last read of the dead drive checks.
    disk->error = 0;
    w->TmrLogRetry_Timer();
    Receive("three");
    EXPECT_EQ(ReadFile(workDir.filePath("drive/tarnikmsg.txt").toLocal8Bit().constData()),
              "two\r\nthree\r\n");
    EXPECT_EQ(ReadFile(workDir.filePath("dead drive/tarnikmsg.txt").toLocal8Bit().constData()),
              "one\r\n");
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveMsgs));
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
}

// The same with real file systems: a tmpfs taken away under the program and a new one mounted at
// the same path. Mounting needs root.
TEST_F(LogsSurvive, ALogOnATmpfsMountedAgainIsWrittenOnTheNewOne) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    ASSERT_TRUE(QDir().mkdir("mnt"));
    const QString mountPoint = workDir.filePath("mnt");
    // The first element is the program and the rest are its arguments. QProcess::execute returns a
    // negative number when the program cannot be started or crashes, so comparing with 0 covers
    // that as well as a failed mount.
    auto run = [](const QStringList& args) { return QProcess::execute(args[0], args.mid(1)); };
    if (run({"mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mountPoint}) != 0) {
        GTEST_SKIP() << "this system does not let root mount a tmpfs here (a container?)";
    }
    ASSERT_TRUE(QDir::setCurrent(mountPoint));
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("on the first drive");
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    // The log is still open on this file system, so a plain umount would report it busy. With -l
    // it leaves the path at once and lives on only for the handles that hold it.
    EXPECT_EQ(run({"umount", "-l", mountPoint}), 0);
    ASSERT_EQ(run({"mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mountPoint}), 0);
    Receive("on the second drive");
    // The content is read first because it vanishes with the tmpfs. Saving is then switched off so
    // that no open log keeps the ordinary umount from working.
    const QByteArray second = ReadFile((mountPoint + "/tarnikmsg.txt").toLocal8Bit().constData());
    probe->ui.chkSaveMsgs->setChecked(false);
    run({"umount", mountPoint});
    EXPECT_EQ(second, "on the second drive\r\n");
}

TEST_F(LogsSurvive, ARecordTornByAFullDiskIsNeverCarriedIntoTheNewFile) {
    struct Case {
        const char* name;
        std::function<bool()> goAway;
    };
    const Case cases[] = {
        {"rotated", [] { return QFile::rename("tarnikmsg.txt", "tarnikmsg.1"); }},
        {"deleted", [] { return QFile::remove("tarnikmsg.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWindow();
        probe->ui.chkSaveMsgs->setChecked(true);
        Receive("M0000001");
        // Of "M0000002" with its CR LF only "M0000" fits, and "002" with the line end is left
        // over. Written to a new file, that rest would look like a record of its own.
        disk->room = 5; // the second record stops in the middle
        Receive("M0000002");
        ASSERT_EQ(ReadFile("tarnikmsg.txt"), "M0000001\r\nM0000");
        ASSERT_TRUE(c.goAway());
        disk->free();
        w->TmrLogRetry_Timer();
        Receive("M0000003");
        EXPECT_EQ(ReadFile("tarnikmsg.txt"), "M0000003\r\n");
        // The name is a plain char pointer, so it is turned into a std::string to compare the text
        // and not the addresses. A deleted log has no old file left to read.
        if (std::string(c.name) == "rotated") {
            EXPECT_EQ(ReadFile("tarnikmsg.1"), "M0000001\r\nM0000002\r\n") << "finished there";
        }
        probe->ui.chkSaveMsgs->setChecked(false);
        QFile::remove("tarnikmsg.txt");
    }
}

TEST_F(LogsSurvive, TwoRecordsNeverShareALineAfterAFailingLogIsSwitchedOffAndOn) {
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("M0000001");
    disk->room = 5;
    Receive("M0000002");
    probe->ui.chkSaveMsgs->click(); // the user gives up on the full disk
    disk->free();
    probe->ui.chkSaveMsgs->click();
    Receive("M0000003");
    // Switching off gives up the rest of the second record. Reopening appends, so the torn "M0000"
    // must first get its line end, or the line would read "M0000M0000003".
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "M0000001\r\nM0000\r\nM0000003\r\n");
}

TEST_F(LogsSurvive, RecordsDroppedPastTheWaitingLimitStayMarkedAndToldUntilTheUserSwitches) {
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("kept");
    disk->fill();
    // With CR LF each record is 65536 bytes, so 1024 of them fill the 64 MiB that may wait. Of the
    // 1027 sent below, the last 3 are dropped.
    const std::string message(64 * 1024 - 2, 'm'); // 64 KiB a record
    clock->setSeconds(13 * 3600);
    for (int k = 1; k <= 1027; ++k) {
        // This happens at k = 300, 600 and 900, which moves the clock from 13:00:00 to 13:00:03.
        // The drops begin at k = 1025, hence the time expected in the tool tip.
        if (k % 300 == 0) {
            w->Timer1_Timer(); // a second passes: under the overload limit
            w->cmdClearMsgs_Click();
            clock->advance(1);
        }
        Receive(message);
    }
    disk->free();
    w->TmrLogRetry_Timer();
    // The 6 bytes are "kept" with its CR LF, written before the disk was full. The rest is the
    // 1024 records that waited.
    EXPECT_EQ(QFileInfo(QStringLiteral("tarnikmsg.txt")).size(), 6 + 1024 * 64 * 1024);
    ASSERT_TRUE(w->isMarked(probe->ui.chkSaveMsgs)) << "the loss is still shown";
    EXPECT_FALSE(ShownAsFailing(probe->ui.chkSaveMsgs)) << "marked otherwise than waiting";
    const QString tip = probe->ui.chkSaveMsgs->toolTip();
    EXPECT_TRUE(tip.contains("3 records")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("tarnikmsg.txt")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("13:00:03")) << tip.toStdString();
    const QStringList own = OwnLines();
    ASSERT_EQ(own.size(), 1) << own.join('\n').toStdString();
    EXPECT_TRUE(own[0].contains("tarnikmsg.txt")) << own[0].toStdString();
    EXPECT_EQ(QFileInfo(QStringLiteral("tarnikmsg.txt")).size(), 6 + 1024 * 64 * 1024)
        << "the program's own line is not logged";

    // Neither a retry with nothing waiting, nor a new record, nor the device's directives may
    // clear the mark. Only the click below does, and the loss is not told a second time.
    w->TmrLogRetry_Timer();
    Receive("more");
    ReceiveLines({"!SAVM OFF", "!SAVM ON"}, true); // the device's switching is not the user's
    EXPECT_TRUE(w->isMarked(probe->ui.chkSaveMsgs));
    probe->ui.chkSaveMsgs->click();
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveMsgs)) << "the user has seen it";
    EXPECT_EQ(OwnLines().size(), 1);
}

TEST_F(LogsSurvive, RecordsThrownAwayByUncheckingAFailingLogAreToldInTheListAndStayMarked) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    disk->fill();
    ReceiveLines({"1", "2"}, true);
    probe->ui.chkSaveData->click();
    ASSERT_EQ(reporter->boxes.size(), 1u);
    // The disk has room again before saving is switched back on, so sample 3 can be written and
    // the mark that remains can only stand for the two records thrown away.
    disk->free();
    Receive("!SAVD ON");
    Receive("3");
    EXPECT_TRUE(w->isMarked(probe->ui.chkSaveData)) << "the directive is not the user";
    EXPECT_TRUE(probe->ui.chkSaveData->toolTip().contains("2 records"))
        << probe->ui.chkSaveData->toolTip().toStdString();
    const QStringList own = OwnLines();
    ASSERT_EQ(own.size(), 1);
    EXPECT_TRUE(own[0].contains("2 records")) << own[0].toStdString();
    EXPECT_TRUE(own[0].contains("tarnikdat.txt")) << own[0].toStdString();
}

TEST_F(LogsSurvive, ClosingWithRecordsWaitingAsksAndNoKeepsTheWindowOpen) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    disk->fill();
    ReceiveLines({"1", "2", "3"}, true);
    // The scripted answer is No. close() then returns false because the window refuses the close
    // event, and the log must stay open with its three records still waiting.
    reporter->answers = {false};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_TRUE(reporter->boxes[0].question);
    EXPECT_TRUE(reporter->boxes[0].text.contains("3 records"))
        << reporter->boxes[0].text.toStdString();
    EXPECT_TRUE(reporter->boxes[0].text.contains("tarnikdat.txt"));

    // The disk is still full, so this record joins the three that wait. The second question must
    // count 4, which shows that the refused close threw nothing away.
    Receive("4");
    reporter->answers = {true};
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(reporter->boxes.back().text.contains("4 records"));
}

TEST_F(LogsSurvive, ClosingWritesWhatWaitsOnceMoreAndAsksNothingWhenThatWorks) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    disk->fill();
    ReceiveLines({"1", "2"}, true);
    // Room comes back, but no line arrives and the retry slot is not called before the close. The
    // two records can reach the file only through the attempt that closing makes itself.
    disk->free();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(ReadFile("tarnikdat.txt"), DataRecord(1) + DataRecord(2));
}

} // namespace
} // namespace trazeline::testing
