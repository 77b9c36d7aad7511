// The data and message logs: formats byte for byte, switching, deleting and failing to open.
#include "platform/log_file.h"
#include "platform/tarnik_comm.h"
#include "stream_test_util.h"
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace trazeline::testing {
namespace {

// 54245 seconds since midnight, the reading behind "{54245}" in the examples and behind the
// literal "15:04:05" in the Persian test.
constexpr double At150405 = 15 * 3600 + 4 * 60 + 5;

using Logs = WindowTest;

// One received line and its time of arrival: the clock is set to clockSeconds before the line is
// handed over.
struct Step {
    double clockSeconds;
    const char* line;
};

// One run of the data log. Elapsed seconds count from resetAt, so a sample at 54240 after a reset
// at 54238 is written with "2.".
struct DataLogExample {
    const char* name;
    double resetAt;
    bool timeStamps;
    std::vector<Step> steps;
    /// The whole file; "{54240}" stands for the time-of-day text of the clock at 54240 s.
    const char* file;
};

/// Replaces each "{seconds}" by the clock's time-of-day text at that reading.
QByteArray WithTimesOfDay(QByteArray text, SettableClock& clock) {
    // The inserted time text holds no brace, so searching from the start again still ends. Each
    // "{" needs its "}": close is used without a check.
    for (qsizetype open = text.indexOf('{'); open >= 0; open = text.indexOf('{')) {
        const qsizetype close = text.indexOf('}', open);
        // This moves the shared clock and leaves it at the last reading replaced, so call it only
        // after the lines that depend on the clock were received.
        clock.setSeconds(text.mid(open + 1, close - open - 1).toDouble());
        text.replace(open, close - open + 1, clock.TimeOfDayText().toLatin1());
    }
    return text;
}

class DataLogExamples : public WindowTest, public ::testing::WithParamInterface<DataLogExample> {};

TEST_P(DataLogExamples, RecordsAreWrittenByteForByte) {
    const DataLogExample& example = GetParam();
    // The window starts with the clock at resetAt, which makes that reading the zero of the
    // elapsed field.
    StartWindow(example.resetAt);
    PlotOn(*probe);
    // The data log has no time stamp switch of its own. The message box's switch decides whether a
    // record starts with time of day and elapsed seconds.
    probe->ui.chkMsgTimeStamp->setChecked(example.timeStamps);
    probe->ui.chkSaveData->setChecked(true);
    for (const Step& step : example.steps) {
        clock->setSeconds(step.clockSeconds);
        Receive(step.line);
    }
    // Read while the log is still open: every record is already in the file.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), WithTimesOfDay(example.file, *clock));
}

// The third sample 7.2 s after a reset at 15:03:58, at 15:04:05.2.
const std::vector<Step> ThreeSamplesAfterTwoBinary = {
    {54239, "%11"}, {54240, "1"}, {54241, "%1010"}, {54242, "2"}, {54245.2, "12.5"}};

// A record holds the analog number, the value, the binary count and the latest binary text. The
// third one repeats "2,1010" because no binary sample came in between. Elapsed time is cut, not
// rounded: 0.375 s gives ".37", and zero leaves only the point. A minus sign takes the place of
// the blank before a value.
INSTANTIATE_TEST_SUITE_P(
    Examples, DataLogExamples,
    ::testing::Values(DataLogExample{"WithoutTimeStamps", 54238, false, ThreeSamplesAfterTwoBinary,
                                     " 1, 1, 1,11\r\n 2, 2, 2,1010\r\n 3, 12.5, 2,1010\r\n"},
                      DataLogExample{"WithTimeStamps", 54238, true, ThreeSamplesAfterTwoBinary,
                                     "{54240},2., 1, 1, 1,11\r\n{54242},4., 2, 2, 2,1010\r\n"
                                     "{54245},7.2, 3, 12.5, 2,1010\r\n"},
                      DataLogExample{"FirstSampleAfterReset",
                                     At150405,
                                     true,
                                     {{At150405 + 0.375, "0.5"}},
                                     "{54245},.37, 1, .5, 0,\r\n"},
                      DataLogExample{"NegativeValueAtTimeZero",
                                     At150405,
                                     true,
                                     {{At150405, "-3"}},
                                     "{54245},., 1,-3, 0,\r\n"}),
    [](const ::testing::TestParamInfo<DataLogExample>& info) { return info.param.name; });

// The expected stamp is taken from the clock itself, so this holds whatever format the clock's
// locale gives.
TEST_F(Logs, TimeOfDayFieldIsTheClocksText) {
    StartWindow(At150405);
    PlotOn(*probe);
    probe->ui.chkMsgTimeStamp->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("1");
    Receive("Tank full");
    const QByteArray time = clock->TimeOfDayText().toLatin1();
    // An empty text would let both file checks pass without any time of day in the records.
    EXPECT_FALSE(time.isEmpty());
    // Zero elapsed time is "." in the data log but "( 0 )" in a message: the two logs format the
    // same number differently.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), time + ",., 1, 1, 0,\r\n");
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), time + " ( 0 ) Tank full\r\n");
}

TEST_F(Logs, TimeOfDayKeepsLatinDigitsInListAndLogsUnderAPersianLocale) {
    // Persian writes its own digits, which have no Latin-1 byte and could not survive in these
    // one-byte-per-character logs.
    clock->setLocale(QLocale(QStringLiteral("fa_IR")));
    StartWindow(At150405);
    PlotOn(*probe);
    probe->ui.chkMsgTimeStamp->setChecked(true);
    probe->ui.chkSaveData->setChecked(true);
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("1");
    Receive("Tank \xE9t\xE9");
    // The expected texts are spelled out here instead of asking the clock, since a clock giving
    // Persian digits would otherwise agree with itself.
    EXPECT_EQ(probe->ui.lstMsgs->text(0), QString::fromUtf8("15:04:05 ( 0 ) Tank \u00E9t\u00E9"));
    EXPECT_EQ(ReadFile("tarnikdat.txt"), "15:04:05,., 1, 1, 0,\r\n");
    // The accented letters go back to the log as the single bytes E9 that came in, not as UTF-8
    // pairs.
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "15:04:05 ( 0 ) Tank \xE9t\xE9\r\n");
}

TEST_F(Logs, MessageLogHoldsExactlyWhatTheListShows) {
    StartWindow(At150405);
    probe->ui.chkSaveMsgs->setChecked(true);
    Receive("plain");
    // The literal is split because C is a hex digit and would be read as part of the escape.
    Receive("Temp 20\xB0"
            "C");
    Receive("");
    probe->ui.chkMsgTimeStamp->setChecked(true);
    // 12.345 s after the start shows as 12.34, as elapsed times are cut to hundredths.
    clock->setSeconds(At150405 + 12.345);
    Receive("Tank full");
    // Row 3 is the fourth message: the empty line before it took a row of its own.
    const QByteArray stamped = probe->ui.lstMsgs->text(3).toLatin1();
    EXPECT_EQ(stamped, clock->TimeOfDayText().toLatin1() + " ( 12.34 ) Tank full");
    // The empty message leaves a bare line end, and the lines from before the switch stay without
    // a stamp.
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "plain\r\nTemp 20\xB0"
                                         "C\r\n\r\n" +
                                             stamped + "\r\n");
}

// The list drops its oldest item beyond 500, so 501 messages are the fewest that can tell the file
// from the list.
TEST_F(Logs, MessageLogIsNotTrimmedWithTheList) {
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    for (int i = 1; i <= 501; ++i) {
        // True once, at 300, which splits the lines into 299 and 202. Without the tick the
        // overload limit, 350 lines in the messages tests, would stop the sending.
        if (i % 300 == 0) {
            w->Timer1_Timer(); // a second passes: under the overload limit
        }
        // The letter makes the line a message; a bare number would be taken as a sample and never
        // reach this log.
        Receive(std::to_string(i) + "x");
    }
    const QByteArray log = ReadFile("tarnikmsg.txt");
    EXPECT_EQ(log.count("\r\n"), 501);
    EXPECT_TRUE(log.startsWith("1x\r\n2x\r\n"));
    EXPECT_TRUE(log.endsWith("501x\r\n"));
}

TEST_F(Logs, ExistingLogKeepsItsLinesAndSwitchingOffAndOnContinuesIt) {
    {
        // The inner scope closes the file before the window opens it. Without the Text flag the
        // line end is written as given on every platform.
        QFile old("tarnikdat.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old line\r\n");
    }
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    Receive("1");
    probe->ui.chkSaveData->setChecked(false);
    // Unchecking closes the file at once and does not just hold back records.
    EXPECT_FALSE(probe->logs[DataLog].file.isOpen());
    Receive("2"); // not saved
    probe->ui.chkSaveData->setChecked(true);
    Receive("3");
    // The number jumps from 1 to 3: a sample received while saving is off is still counted, only
    // its record is left out.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), "old line\r\n 1, 1, 0,\r\n 3, 3, 0,\r\n");
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(Logs, RecordsOfARunAreInTheFileBeforeABoxOfThatRunOpensAndWhenItEnds) {
    StartWindow();
    PlotOn(*probe);
    // The folder is made before the run, so that "!SAVM ON" fails and brings up the box in the
    // middle of it.
    ASSERT_TRUE(QDir().mkdir("tarnikmsg.txt")); // the message log cannot open
    probe->ui.chkSaveData->setChecked(true);
    QByteArray atTheBox;
    // Runs while the box is being shown, so it catches what is on disk at that moment and not at
    // the end of the run.
    reporter->onMessage = [&] { atTheBox = ReadFile("tarnikdat.txt"); };

    // One run: samples, a box from the device's own directive, switching the data log off and on
    // again (records stay in order across the reopening), and more samples.
    ReceiveLines({"5", "6", "!SAVM ON", "7", "!SAVD OFF", "!SAVD ON", "8"}, true);
    ASSERT_EQ(reporter->boxes.size(), 1u);
    // Sample 7 comes after the directive that opened the box, so only the first two records may be
    // there.
    EXPECT_EQ(atTheBox, " 1, 5, 0,\r\n 2, 6, 0,\r\n");
    // Nothing arrives between "!SAVD OFF" and "!SAVD ON", so the numbers run on without a gap.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 5, 0,\r\n 2, 6, 0,\r\n 3, 7, 0,\r\n 4, 8, 0,\r\n");
}

TEST_F(Logs, BinarySamplesAppearOnlyInTheNextAnalogRecord) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    Receive("%10");
    Receive("%01");
    // Binary samples write no record of their own; they only change what the next analog record
    // will carry.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), "");
    Receive("4");
    // The count says two binary samples came, but only the latest text, 01, is written. The
    // earlier 10 is not in the file.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 4, 2,01\r\n");
    w->cmdResetPlot_Click();
    Receive("5");
    // The reset sets both counts back and empties the binary text, while the log goes on in the
    // same file.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 4, 2,01\r\n 1, 5, 0,\r\n");
}

TEST_F(Logs, DeleteButtonsAskFirst) {
    // The controls are given as pointers to members because each case starts a window of its own;
    // a widget's address would not outlast the first case.
    struct Case {
        QPushButton* Controls::*button;
        QCheckBox* Controls::*box;
        const char* file;
        const char* question;
        const char* line;
    };
    const Case cases[] = {
        {&Controls::cmdDelDat, &Controls::chkSaveData, "tarnikdat.txt",
         "Are you sure you wish to delete the date file?", "1"},
        {&Controls::cmdDelMsgFile, &Controls::chkSaveMsgs, "tarnikmsg.txt",
         "Are you sure you wish to delete the message file?", "note"},
    };
    for (const Case& c : cases) {
        StartWindow();
        PlotOn(*probe);
        ((probe->ui).*(c.box))->setChecked(true);
        Receive(c.line);
        const QByteArray before = ReadFile(c.file);
        // With an empty file the check after "No" could not tell a kept log from a deleted one.
        ASSERT_FALSE(before.isEmpty());

        reporter->boxes.clear();
        // The reporter's next answer is No. The box must be a question and the file must stay as
        // it was, byte for byte.
        reporter->answers = {false};
        ((probe->ui).*(c.button))->click();
        ASSERT_EQ(reporter->boxes.size(), 1u);
        EXPECT_TRUE(reporter->boxes[0].question);
        EXPECT_EQ(reporter->boxes[0].caption, "Trazeline");
        EXPECT_EQ(reporter->boxes[0].text, c.question);
        EXPECT_EQ(ReadFile(c.file), before) << "answered No";

        // With saving on, Yes replaces the log by an empty one that stays open, so the next line
        // can be recorded at once.
        reporter->answers = {true};
        ((probe->ui).*(c.button))->click();
        EXPECT_EQ(ReadFile(c.file), "") << "answered Yes while saving";
        Receive(c.line);
        EXPECT_FALSE(ReadFile(c.file).isEmpty()) << "records go to the new file";

        ((probe->ui).*(c.box))->setChecked(false);
        reporter->answers = {true};
        ((probe->ui).*(c.button))->click();
        EXPECT_FALSE(FileExists(c.file)) << "answered Yes while not saving";
        // Neither deleting an open log nor a closed one may count as a file error, which would
        // beep.
        EXPECT_EQ(reporter->beeps, 0);
    }
}

TEST_F(Logs, DeletingAMissingLogIsHarmless) {
    StartWindow();
    // Called directly and not through the buttons, so no question is asked: an empty list of boxes
    // means no error was reported either.
    probe->DelDatFile();
    probe->DelMsgFile();
    EXPECT_FALSE(FileExists("tarnikdat.txt"));
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_TRUE(reporter->boxes.empty());
}

// Opening fails when the name is taken by a folder, or the working folder has been removed.
TEST_F(Logs, UnopenableLogBeepsReportsAndStaysChecked) {
    StartWindow();
    PlotOn(*probe);
    // A folder of the log's name makes opening fail on every system, without changing any
    // permissions.
    ASSERT_TRUE(QDir().mkdir("tarnikdat.txt"));
    probe->ui.chkSaveData->setChecked(true);
    // The check mark shows what the user asked for, not whether the file is open, so it survives
    // the failure.
    EXPECT_TRUE(probe->ui.chkSaveData->isChecked());
    EXPECT_EQ(reporter->beeps, 1);
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_FALSE(reporter->boxes[0].question);
    EXPECT_EQ(reporter->boxes[0].caption, "Trazeline");
    EXPECT_EQ(reporter->boxes[0].text, "A file error occurred");

    // Records are lost without a word; everything else goes on.
    Receive("5");
    Receive("6");
    // Counting and showing a sample do not depend on its record being written.
    EXPECT_EQ(probe->samples.AnalogCount, 2);
    EXPECT_EQ(probe->ui.txtDataVal->text(), "6");
    EXPECT_EQ(reporter->boxes.size(), 1u);
    // Switching off what never opened is not an error.
    probe->ui.chkSaveData->setChecked(false);
    EXPECT_EQ(reporter->boxes.size(), 1u);
    EXPECT_EQ(reporter->beeps, 1);
}

TEST_F(Logs, LogsInARemovedWorkingFolderFailToOpen) {
    StartWindow();
    const QString gone = workDir.filePath("gone");
    ASSERT_TRUE(QDir().mkdir(gone));
    // The logs are opened by bare name, so they are looked for in the working folder, which is
    // removed next.
    ASSERT_TRUE(QDir::setCurrent(gone));
    if (!QDir().rmdir(gone)) {
        // The process goes back to the folder it came from before the test is left, as the skip
        // returns at once.
        QDir::setCurrent(workDir.path());
        GTEST_SKIP() << "this system does not remove a process's working folder";
    }

    Receive("!SAVM ON"); // from the device: the box shows in the middle of the receive path
    EXPECT_TRUE(probe->ui.chkSaveMsgs->isChecked());
    EXPECT_EQ(reporter->beeps, 1);
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_EQ(reporter->boxes[0].text, "A file error occurred");
    Receive("still shown");
    EXPECT_EQ(probe->ui.lstMsgs->count(), 1);
    EXPECT_EQ(probe->ui.lstMsgs->text(0), "still shown");
    // Deleting finds no file here, which is no error: the count of boxes stays at the one from
    // opening.
    probe->DelMsgFile();
    EXPECT_EQ(reporter->boxes.size(), 1u);
}

TEST_F(Logs, FailedWritesAskNothingMarkTheLogAndAreWrittenWhenTheDriveIsBack) {
    // Both logs on a device whose every write fails as a full disk's does; then the device goes
    // away and a writable file of the same name takes its place (a drive put in again).
    StartWindow();
    PlotOn(*probe);
    // This Linux device opens normally and then fails each write with ENOSPC, so the failure comes
    // after the log is already open.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("tarnikdat.txt")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("tarnikmsg.txt")));
    {
        // Hides the fixture's probe inside this block only. The trial log is closed at the end of
        // the block, before the window opens the same name.
        LogFile probe; // /dev/full is a device only where it refuses every write
        if (probe.Open(QStringLiteral("tarnikdat.txt")) && probe.WriteLine("probe")) {
            GTEST_SKIP() << "no device here that is always full";
        }
    }
    // The mark replaces the tooltip while writing fails; this copy is needed to check that the
    // original comes back.
    const QString ownTip = probe->ui.chkSaveData->toolTip();
    probe->ui.chkSaveData->setChecked(true);
    probe->ui.chkSaveMsgs->setChecked(true);
    // Opening alone must not set the mark. It has to come from the first refused write.
    ASSERT_FALSE(ShownAsFailing(probe->ui.chkSaveData));

    // The two runs bring samples 5, 6 and 7 and messages "note" and "again", hence 3 and 2 waiting
    // records below.
    ReceiveLines({"5", "note", "6"}, true);
    ReceiveLines({"again", "7"}, true);
    EXPECT_TRUE(reporter->boxes.empty());
    EXPECT_EQ(reporter->beeps, 0);
    EXPECT_EQ(probe->samples.AnalogCount, 3);
    EXPECT_EQ(probe->ui.lstMsgs->count(), 2);
    EXPECT_TRUE(probe->ui.chkSaveData->isChecked());
    ASSERT_TRUE(ShownAsFailing(probe->ui.chkSaveData));
    ASSERT_TRUE(ShownAsFailing(probe->ui.chkSaveMsgs));
    const QString tip = probe->ui.chkSaveData->toolTip();
    EXPECT_TRUE(tip.contains("tarnikdat.txt")) << tip.toStdString();
    // The system's own wording for a full disk is looked up at run time, since it differs between
    // systems and languages.
    EXPECT_TRUE(tip.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << tip.toStdString();
    EXPECT_TRUE(tip.contains("3 records wait")) << tip.toStdString();
    EXPECT_TRUE(probe->ui.chkSaveMsgs->toolTip().contains("2 records wait"));
    EXPECT_TRUE(probe->ui.TmrLogRetry->isActive());
    EXPECT_EQ(probe->ui.TmrLogRetry->interval(), 1000);

    // The handler is called by hand, so the test does not wait for the one-second interval.
    w->TmrLogRetry_Timer(); // still the same device: the records keep waiting
    EXPECT_TRUE(ShownAsFailing(probe->ui.chkSaveData));
    // Removes the link, not the device it points to, and frees the name for an ordinary file.
    ASSERT_TRUE(QFile::remove(QStringLiteral("tarnikdat.txt")));
    ASSERT_TRUE(QFile::remove(QStringLiteral("tarnikmsg.txt")));
    // The name is free now, yet the new record still joins the waiting ones, so it cannot get into
    // the file ahead of them.
    Receive("8");
    EXPECT_TRUE(probe->ui.chkSaveData->toolTip().contains("4 records wait"));

    w->TmrLogRetry_Timer();
    // The retry writes all four in the order they came, including the one received after the links
    // were gone.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 5, 0,\r\n 2, 6, 0,\r\n 3, 7, 0,\r\n 4, 8, 0,\r\n");
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "note\r\nagain\r\n");
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData));
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveMsgs));
    EXPECT_FALSE(probe->ui.chkSaveData->autoFillBackground());
    EXPECT_EQ(probe->ui.chkSaveData->toolTip(), ownTip);
    EXPECT_TRUE(probe->ui.TmrLogRetry->isActive()) << "the names are watched while saving";
    // With nothing left waiting, a record goes to the file directly again.
    Receive("9");
    EXPECT_TRUE(ReadFile("tarnikdat.txt").endsWith(" 5, 9, 0,\r\n"));
    EXPECT_TRUE(reporter->boxes.empty());
}

TEST_F(Logs, RecordsBeyond64MiBWaitingAreDroppedAndCountedInTheTooltip) {
    StartWindow();
    probe->ui.chkSaveMsgs->setChecked(true);
    disk->fill();
    // 65534 characters and the two bytes of the line end make 65536 bytes, so 1024 records fill 64
    // MiB exactly and 2 of the 1026 are too many.
    const std::string message(64 * 1024 - 2, 'm'); // 64 KiB a record
    for (int k = 1; k <= 1026; ++k) {
        if (k % 300 == 0) {
            w->Timer1_Timer(); // a second passes: under the overload limit
            // Emptying the list keeps it from holding hundreds of long texts. It does not touch
            // the records waiting for the file.
            w->cmdClearMsgs_Click();
        }
        Receive(message);
    }
    const QString tip = probe->ui.chkSaveMsgs->toolTip();
    EXPECT_TRUE(tip.contains("1024 records wait")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("2 records of \"tarnikmsg.txt\" could not be kept"))
        << tip.toStdString();
    disk->free();
    w->TmrLogRetry_Timer();
    // The two checks differ: failing means that records still wait, while the mark also covers
    // records already lost.
    EXPECT_FALSE(ShownAsFailing(probe->ui.chkSaveMsgs));
    EXPECT_TRUE(w->isMarked(probe->ui.chkSaveMsgs)) << "the loss stays shown";
    // 1024 records of 64 KiB: all that waited was written, and the two dropped ones left no part
    // behind.
    EXPECT_EQ(QFileInfo(QStringLiteral("tarnikmsg.txt")).size(), 1024 * 64 * 1024);
}

TEST_F(Logs, ClosingAFailingLogMakesALastAttempt) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    disk->fill();
    ReceiveLines({"1", "2"}, true);
    ASSERT_TRUE(ShownAsFailing(probe->ui.chkSaveData));

    // The disk has room again before the retry came: unchecking writes what waits.
    disk->free();
    // Closing writes the waiting records itself, without a retry by the timer.
    probe->ui.chkSaveData->setChecked(false);
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 1, 0,\r\n 2, 2, 0,\r\n");
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData));
    EXPECT_TRUE(reporter->boxes.empty());

    // Still full when the user unchecks: the user's own action is told, as a file error.
    probe->ui.chkSaveData->setChecked(true);
    disk->fill();
    ReceiveLines({"3", "4", "5"}, true);
    probe->ui.chkSaveData->click();
    ASSERT_FALSE(probe->ui.chkSaveData->isChecked());
    EXPECT_EQ(reporter->beeps, 1);
    ASSERT_EQ(reporter->boxes.size(), 1u);
    EXPECT_EQ(reporter->boxes[0].text, "A file error occurred");
    // The box counts the three records of this opening only; the two written earlier are not among
    // them.
    EXPECT_TRUE(reporter->boxes[0].detail.contains("3 records could not be written"))
        << reporter->boxes[0].detail.toStdString();
    EXPECT_TRUE(w->isMarked(probe->ui.chkSaveData)) << "the loss stays shown";

    // Still full when the device's directive closes it: no box holds the lines, the mark tells.
    probe->ui.chkSaveData->setChecked(true);
    // The disk is still full here. Opening succeeds all the same, so the old loss is cleared
    // before a new write can fail.
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData)) << "a new opening starts afresh";
    // Sample 6 waits and is lost when the directive closes the log, and the message after it must
    // still get through in the same run.
    ReceiveLines({"6", "!SAVD OFF", "still handled"}, true);
    EXPECT_EQ(reporter->boxes.size(), 1u);
    EXPECT_TRUE(
        probe->ui.chkSaveData->toolTip().contains("1 record of \"tarnikdat.txt\" could not"))
        << probe->ui.chkSaveData->toolTip().toStdString();
    EXPECT_TRUE(MessageTexts().contains("still handled"));
    // Records 3 to 6 were given up at the two closings and do not turn up later.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 1, 0,\r\n 2, 2, 0,\r\n");
}

TEST_F(Logs, RecordsWaitingAtTheEndOfTheProgramAreWrittenIfTheDiskHasRoom) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    probe->ui.chkSaveMsgs->setChecked(true);
    disk->fill();
    ReceiveLines({"1", "bye"}, true);
    disk->free();
    // Destroying the window is the last chance to write. From here on only the files may be looked
    // at, as the window's parts are gone.
    window.reset();
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 1, 1, 0,\r\n");
    EXPECT_EQ(ReadFile("tarnikmsg.txt"), "bye\r\n");
}

TEST_F(Logs, DeletingAFailingLogStartsAnEmptyOneWithoutTheMark) {
    StartWindow();
    PlotOn(*probe);
    probe->ui.chkSaveData->setChecked(true);
    Receive("1");
    disk->fill();
    // Sample 1 is already in the file and sample 2 waits in memory, so the deletion has to drop
    // both.
    Receive("2");
    ASSERT_TRUE(w->isMarked(probe->ui.chkSaveData));
    disk->free();
    // The device's directive deletes without the question that the button asks.
    Receive("!DELD");
    EXPECT_FALSE(w->isMarked(probe->ui.chkSaveData));
    EXPECT_EQ(ReadFile("tarnikdat.txt"), "") << "what waited was for the deleted file";
    Receive("3");
    // Deleting the log does not reset the count: the next record is number 3, though it is the
    // first in the new file.
    EXPECT_EQ(ReadFile("tarnikdat.txt"), " 3, 3, 0,\r\n");
}

} // namespace
} // namespace trazeline::testing
