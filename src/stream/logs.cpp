// frmTrazeline: the data and message log files in the working directory.
#include "platform/log_file.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QTimer>
#include <tuple>
#include <utility>

namespace trazeline {

namespace {
// Text for a log, one byte per character. Received text is Latin-1 and goes back unchanged;
// a character the time format may bring from outside Latin-1 becomes a blank if it is a space
// of some kind, and "?" otherwise.
QByteArray LogBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() <= 0xFF) {
            bytes.append(char(c.unicode()));
        } else {
            bytes.append(c.isSpace() ? ' ' : '?');
        }
    }
    return bytes;
}

QString LogName(const char* name) {
    return QString::fromLatin1(name);
}

// Closes, deletes and, while saving is on, reopens a log; every failing step is silent. What
// waited for the deleted file goes with it.
void RestartLog(std::unique_ptr<LogFile>& handle, bool saving, const char* name,
                const std::shared_ptr<FileWrites>& writes) {
    if (handle) {
        handle->Discard();
        handle->Close();
    }
    LogFile::Delete(LogName(name));
    if (saving) {
        handle = std::make_unique<LogFile>(writes);
        handle->Open(LogName(name));
    }
}

QString Records(qint64 count) {
    return count == 1 ? QStringLiteral("1 record") : QStringLiteral("%1 records").arg(count);
}
} // namespace

void frmTrazeline::chkSaveData_Click() {
    SwitchLog(DatFileNo, ui.chkSaveData, stream::DataLogName);
}

void frmTrazeline::chkSaveMsgs_Click() {
    SwitchLog(MsgFileNo, ui.chkSaveMsgs, stream::MessageLogName);
}

void frmTrazeline::SwitchLog(std::unique_ptr<LogFile>& handle, QCheckBox* box, const char* name) {
    FlushLogs();
    if (box->isChecked()) {
        auto file = std::make_unique<LogFile>(seams.logWrites);
        const bool opened = file->Open(LogName(name));
        handle = std::move(file);
        ShowLogState(handle.get(), box, name); // a new opening starts without a mark
        if (!opened) {
            ShowFileError();
        }
        return;
    }
    if (!handle || !handle->isOpen()) {
        return; // a log that is not open has nothing to close
    }
    const bool closed = handle->Close();
    if (handle->lostRecords() == 0) {
        ClearMark(box);
        if (!closed) {
            ShowFileError();
        }
        return;
    }
    const qint64 count = handle->lostRecords();
    const QString lost =
        QStringLiteral("Closing \"%1\": %2 could not be written and %3 lost (%4).")
            .arg(LogName(name), Records(count),
                 count == 1 ? QStringLiteral("is") : QStringLiteral("are"), handle->LastError());
    MarkControl(box, lost);
    // The user who unchecked the box is told at once; a close from the device's own directive
    // must not hold the lines that follow it, and leaves the mark alone to tell.
    if (!InRunOfLines()) {
        ShowFileError(lost);
    }
}

void frmTrazeline::WriteDataRecord(double t) {
    const std::string bits = last.LastBits.value_or(std::string());
    std::string record = BlankSignedText(double(samples.AnalogCount)) + ',' +
                         BlankSignedText(last.LastValue.value_or(0)) + ',' +
                         BlankSignedText(double(samples.BinCount)) + ',' +
                         bits.substr(0, bits.empty() ? 0 : bits.size() - 1);
    if (ui.chkMsgTimeStamp->isChecked()) {
        record = LogBytes(seams.clock->TimeOfDayText()).toStdString() + ',' + TwoDecimalText(t) +
                 ',' + record;
    }
    WriteLogRecord(DatFileNo.get(), QByteArray::fromStdString(record));
}

void frmTrazeline::WriteMessageRecord(const QString& message) {
    WriteLogRecord(MsgFileNo.get(), LogBytes(message));
}

void frmTrazeline::ShowFileError(const QString& detail) {
    FlushLogs();
    seams.reporter->Beep();
    seams.reporter->Message(this, ProgramTitle(), QString::fromLatin1(stream::FileErrorText),
                            detail);
}

void frmTrazeline::WriteLogRecord(LogFile* log, const QByteArray& record) {
    if (!log || !log->isOpen()) {
        return; // a log that never opened was reported when its box was checked
    }
    log->Queue(record);
    NowOrAtRunEnd(&frmTrazeline::FlushLogs);
}

void frmTrazeline::FlushLogs() {
    const std::tuple<LogFile*, QCheckBox*, const char*> logs[] = {
        {DatFileNo.get(), ui.chkSaveData, stream::DataLogName},
        {MsgFileNo.get(), ui.chkSaveMsgs, stream::MessageLogName}};
    for (const auto& [log, box, name] : logs) {
        if (!log) {
            continue;
        }
        // A failing log is tried again by the retry timer only: a full disk would otherwise be
        // asked once per run of lines, and a hung drive could hold every run.
        if (!log->failing() && log->hasQueued()) {
            log->Flush();
        }
        ShowLogState(log, box, name);
    }
}

void frmTrazeline::TmrLogRetry_Timer() {
    const std::tuple<LogFile*, QCheckBox*, const char*> logs[] = {
        {DatFileNo.get(), ui.chkSaveData, stream::DataLogName},
        {MsgFileNo.get(), ui.chkSaveMsgs, stream::MessageLogName}};
    bool stillFailing = false;
    for (const auto& [log, box, name] : logs) {
        if (log && log->isOpen() && log->failing()) {
            log->Retry();
            ShowLogState(log, box, name);
            stillFailing = stillFailing || log->failing();
        }
    }
    if (!stillFailing) {
        ui.TmrLogRetry->stop();
    }
}

void frmTrazeline::ShowLogState(LogFile* log, QCheckBox* box, const char* name) {
    if (!log || !log->isOpen()) {
        return; // a closed log keeps what its closing showed
    }
    if (!log->failing()) {
        ClearMark(box);
        return;
    }
    QString state =
        QStringLiteral("Writing to \"%1\" fails: %2. %3 %4 to be written; tried "
                       "again every second.")
            .arg(LogName(name), log->LastError(), Records(log->waitingRecords()),
                 log->waitingRecords() == 1 ? QStringLiteral("waits") : QStringLiteral("wait"));
    if (log->droppedRecords() > 0) {
        state += QStringLiteral(" %1 dropped: no more than %2 MiB wait.")
                     .arg(Records(log->droppedRecords()))
                     .arg(LogFile::MaxWaitingBytes / (1024 * 1024));
    }
    MarkControl(box, state);
    if (!ui.TmrLogRetry->isActive()) {
        ui.TmrLogRetry->start();
    }
}

void frmTrazeline::cmdDelDat_Click() {
    if (seams.reporter->AskYesNo(this, ProgramTitle(),
                                 QString::fromLatin1(stream::AskDeleteDataText))) {
        DelDatFile();
    }
}

void frmTrazeline::cmdDelMsgFile_Click() {
    if (seams.reporter->AskYesNo(this, ProgramTitle(),
                                 QString::fromLatin1(stream::AskDeleteMessagesText))) {
        DelMsgFile();
    }
}

void frmTrazeline::DelDatFile() {
    FlushLogs();
    RestartLog(DatFileNo, ui.chkSaveData->isChecked(), stream::DataLogName, seams.logWrites);
    ClearMark(ui.chkSaveData);
}

void frmTrazeline::DelMsgFile() {
    FlushLogs();
    RestartLog(MsgFileNo, ui.chkSaveMsgs->isChecked(), stream::MessageLogName, seams.logWrites);
    ClearMark(ui.chkSaveMsgs);
}

} // namespace trazeline
