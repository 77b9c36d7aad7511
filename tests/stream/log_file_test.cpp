// The log file: appending, one record per write, and its failures.
#include "platform/log_file.h"
#include "stream_test_util.h"
#include "support/window_fixture.h"

#include <QDir>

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
    LogFile log;
    ASSERT_TRUE(log.Open("log.txt"));
    // The file can be deleted while a LogFile still has it open: the name goes, though the handle
    // has not been closed.
    EXPECT_TRUE(LogFile::Delete("log.txt"));
    EXPECT_FALSE(FileExists("log.txt"));
    ASSERT_TRUE(QDir().mkdir("folder"));
    EXPECT_FALSE(LogFile::Delete("folder"));
}

} // namespace
} // namespace trazeline::testing
