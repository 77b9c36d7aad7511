// The log file: appending, one record per write, and its failures.
#include "platform/log_file.h"
#include "stream_test_util.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace trazeline::testing {
namespace {

using LogFileTest = WindowTest; // for its own working directory

TEST_F(LogFileTest, AppendsLinesEndedByCarriageReturnAndLineFeed) {
    LogFile log;
    EXPECT_FALSE(log.isOpen());
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_TRUE(log.WriteLine("first"));
    // The length is given because the record holds a zero byte, at which a plain C string would
    // end.
    EXPECT_TRUE(log.WriteLine(QByteArray("\xB0\0x", 3)));
    // Read while still open: each record is handed to the system as it is written.
    EXPECT_EQ(ReadFile("log.txt"), QByteArray("first\r\n\xB0\0x\r\n", 12));
    EXPECT_TRUE(log.Close());

    LogFile again;
    ASSERT_TRUE(again.Open("log.txt"));
    EXPECT_TRUE(again.WriteLine(""));
    // An empty record adds just its line ending, so the 12 bytes from the first log grow to 14.
    EXPECT_EQ(ReadFile("log.txt"), QByteArray("first\r\n\xB0\0x\r\n\r\n", 14));
}

TEST_F(LogFileTest, ReopeningTakesAFreshHandleOnTheSameFile) {
    LogFile log;
    ASSERT_TRUE(log.Open("log.txt"));
    // Opening a log that is already open succeeds, and the record that follows is written once.
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_TRUE(log.WriteLine("one"));
    EXPECT_EQ(ReadFile("log.txt"), "one\r\n");
}

TEST_F(LogFileTest, ClosedOrUnopenableFilesRefuseWork) {
    LogFile log;
    EXPECT_FALSE(log.WriteLine("lost"));
    EXPECT_FALSE(log.Close());
    ASSERT_TRUE(QDir().mkdir("folder"));
    EXPECT_FALSE(log.Open("folder"));
    EXPECT_FALSE(log.isOpen());
    // Open creates a missing file but not a missing folder.
    EXPECT_FALSE(log.Open("missing/log.txt"));
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_TRUE(log.Close());
    // Close reports success once per opening; a second call has nothing to close and returns
    // false.
    EXPECT_FALSE(log.Close());
    EXPECT_FALSE(log.WriteLine("lost"));
    EXPECT_EQ(ReadFile("log.txt"), "");
}

TEST_F(LogFileTest, DeleteRemovesOnlyAnExistingFile) {
    EXPECT_FALSE(LogFile::Delete("log.txt"));
    // Closed before the delete, as the program does: Windows keeps the name of a file deleted
    // while it is open until it is closed.
    {
        LogFile log;
        ASSERT_TRUE(log.Open("log.txt"));
    }
    EXPECT_TRUE(LogFile::Delete("log.txt"));
    EXPECT_FALSE(FileExists("log.txt"));
    ASSERT_TRUE(QDir().mkdir("folder"));
    EXPECT_FALSE(LogFile::Delete("folder"));
}

TEST_F(LogFileTest, FailedWriteKeepsItsRecordsAndTheNextOneContinuesWhereItStopped) {
    LogFile log(disk);
    ASSERT_TRUE(log.Open("log.txt"));
    disk->room = 10; // the disk fills in the middle of the second record
    log.Queue("first");
    log.Queue("second");
    EXPECT_FALSE(log.Flush());
    EXPECT_TRUE(log.failing());
    EXPECT_EQ(log.LastError(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(log.waitingRecords(), 1) << "the first is whole in the file";
    EXPECT_EQ(ReadFile("log.txt"), "first\r\nsec");
    EXPECT_FALSE(log.WriteLine("third"));
    EXPECT_EQ(log.waitingRecords(), 2);

    disk->free();
    EXPECT_TRUE(log.Retry());
    EXPECT_FALSE(log.failing());
    EXPECT_EQ(log.waitingRecords(), 0);
    EXPECT_EQ(ReadFile("log.txt"), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(LogFileTest, AtMost64MiBWaitAndLaterRecordsAreDroppedAndCounted) {
    LogFile log(disk);
    ASSERT_TRUE(log.Open("log.txt"));
    disk->fill();
    const QByteArray record(64 * 1024 - 2, 'r'); // 64 KiB with its CR LF
    for (int k = 0; k < 1030; ++k) {
        log.Queue(record);
    }
    EXPECT_FALSE(log.Flush());
    EXPECT_EQ(log.waitingRecords(), 1024);
    EXPECT_EQ(log.lostRecords(), 6);

    disk->free();
    EXPECT_TRUE(log.Retry());
    EXPECT_EQ(log.waitingRecords(), 0);
    EXPECT_EQ(log.lostRecords(), 6) << "a loss stays counted when writing works again";
    EXPECT_EQ(QFileInfo(QStringLiteral("log.txt")).size(), 1024 * 64 * 1024);
}

TEST_F(LogFileTest, RetryOpensTheSameNameAgainWhenTheFileWentAway) {
    // A log on a device that fails every write (as a full disk), then goes away, and a writable
    // file of the same name comes back (the drive is put in again).
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("log.txt")));
    if (!QFileInfo(QStringLiteral("log.txt")).isSymbolicLink()) {
        GTEST_SKIP() << "no symbolic links to an always-full device here";
    }
    LogFile log;
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_FALSE(log.WriteLine("one"));
    EXPECT_FALSE(log.Retry()) << "the same file: no reopening";
    EXPECT_FALSE(log.WriteLine("two"));
    ASSERT_TRUE(QFile::remove(QStringLiteral("log.txt")));
    EXPECT_TRUE(log.Retry());
    EXPECT_EQ(ReadFile("log.txt"), "one\r\ntwo\r\n");
    EXPECT_TRUE(log.WriteLine("three"));
    EXPECT_EQ(ReadFile("log.txt"), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(LogFileTest, RetryOfAFileRemovedWhileItsFolderIsGoneWaitsForTheFolder) {
    ASSERT_TRUE(QDir().mkdir("drive"));
    LogFile log(disk);
    ASSERT_TRUE(log.Open("drive/log.txt"));
    disk->error = EIO;
    EXPECT_FALSE(log.WriteLine("one"));
    if (!QDir(QStringLiteral("drive")).removeRecursively()) { // the drive is pulled out
        GTEST_SKIP() << "this system does not remove a folder that holds an open file";
    }
    disk->error = 0;
    EXPECT_FALSE(log.Retry());
    EXPECT_TRUE(log.failing());
    EXPECT_EQ(log.waitingRecords(), 1);
    ASSERT_TRUE(QDir().mkdir("drive")); // and put in again
    EXPECT_TRUE(log.Retry());
    EXPECT_EQ(ReadFile("drive/log.txt"), "one\r\n");
}

TEST_F(LogFileTest, CloseMakesALastAttemptAndCountsWhatIsLost) {
    LogFile log(disk);
    ASSERT_TRUE(log.Open("log.txt"));
    disk->fill();
    EXPECT_FALSE(log.WriteLine("one"));
    disk->free();
    EXPECT_TRUE(log.Close());
    EXPECT_EQ(log.lostRecords(), 0);
    EXPECT_EQ(ReadFile("log.txt"), "one\r\n");

    ASSERT_TRUE(log.Open("log.txt"));
    disk->fill();
    EXPECT_FALSE(log.WriteLine("two"));
    EXPECT_FALSE(log.WriteLine("three"));
    EXPECT_FALSE(log.Close());
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.lostRecords(), 2);
    EXPECT_EQ(ReadFile("log.txt"), "one\r\n");
}

TEST_F(LogFileTest, ARecordCutShortInAFileThatWentAwayIsLostAndCountedNotCarriedOn) {
    LogFile log(disk);
    ASSERT_TRUE(log.Open("log.txt"));
    disk->room = 10; // the disk fills in the middle of the second record
    log.Queue("first");
    log.Queue("second");
    log.Queue("third");
    EXPECT_FALSE(log.Flush());
    ASSERT_TRUE(QFile::rename("log.txt", "log.txt.1"));
    // Still full: the rest of "second" cannot be written where its beginning is.
    EXPECT_TRUE(log.FollowName());
    EXPECT_EQ(log.lostRecords(), 1);
    EXPECT_FALSE(log.LossReason().isEmpty());
    EXPECT_EQ(log.waitingRecords(), 1);
    disk->free();
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(ReadFile("log.txt.1"), "first\r\nsec");
    EXPECT_EQ(ReadFile("log.txt"), "third\r\n");
}

TEST_F(LogFileTest, TheLineAClosedLogLeftUnfinishedIsEndedOnlyInThatFile) {
    LogFile log(disk);
    ASSERT_TRUE(log.Open("log.txt"));
    disk->room = 3;
    EXPECT_FALSE(log.WriteLine("first"));
    EXPECT_FALSE(log.Close());
    disk->free();

    ASSERT_TRUE(log.Open("other.txt")); // another file: nothing to end there
    EXPECT_TRUE(log.WriteLine("elsewhere"));
    EXPECT_TRUE(log.Close());
    EXPECT_EQ(ReadFile("other.txt"), "elsewhere\r\n");

    disk->room = 3;
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_FALSE(log.WriteLine("again"));
    EXPECT_FALSE(log.Close());
    disk->free();
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_EQ(log.waitingRecords(), 0) << "the line end is no record";
    EXPECT_TRUE(log.WriteLine("next"));
    EXPECT_EQ(ReadFile("log.txt"), "fir\r\na\r\nnext\r\n");
}

TEST_F(LogFileTest, TheLogKeepsItsFullPathWhenTheWorkingFolderChanges) {
    LogFile log;
    ASSERT_TRUE(log.Open("log.txt"));
    EXPECT_EQ(log.path(), workDir.filePath("log.txt"));
    ASSERT_TRUE(QDir().mkdir("elsewhere"));
    ASSERT_TRUE(QDir::setCurrent(workDir.filePath("elsewhere")));
    EXPECT_TRUE(log.FollowName());
    EXPECT_TRUE(log.WriteLine("kept"));
    ASSERT_TRUE(QDir::setCurrent(workDir.path()));
    EXPECT_EQ(ReadFile("log.txt"), "kept\r\n");
    EXPECT_FALSE(FileExists("elsewhere/log.txt"));
}

} // namespace
} // namespace trazeline::testing
