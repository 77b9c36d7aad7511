// frmTrazeline: the data and message log files in the working directory.
#include "platform/log_file.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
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

// Opens a fresh handle (checked) or closes the current one; false when that failed. A log that
// is not open has nothing to close.
bool SwitchLog(std::unique_ptr<LogFile>& handle, bool checked, const char* name) {
    if (checked) {
        auto file = std::make_unique<LogFile>();
        const bool opened = file->Open(LogName(name));
        handle = std::move(file);
        return opened;
    }
    return !handle || !handle->isOpen() || handle->Close();
}

// Closes, deletes and, while saving is on, reopens a log; every failing step is silent.
void RestartLog(std::unique_ptr<LogFile>& handle, bool saving, const char* name) {
    if (handle) {
        handle->Close();
    }
    LogFile::Delete(LogName(name));
    if (saving) {
        handle = std::make_unique<LogFile>();
        handle->Open(LogName(name));
    }
}
} // namespace

void frmTrazeline::chkSaveData_Click() {
    FlushLogs();
    if (!SwitchLog(DatFileNo, ui.chkSaveData->isChecked(), stream::DataLogName)) {
        ShowFileError();
    }
}

void frmTrazeline::chkSaveMsgs_Click() {
    FlushLogs();
    if (!SwitchLog(MsgFileNo, ui.chkSaveMsgs->isChecked(), stream::MessageLogName)) {
        ShowFileError();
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
    WriteLogRecord(DatFileNo.get(), QByteArray::fromStdString(record), stream::DataLogName);
}

void frmTrazeline::WriteMessageRecord(const QString& message) {
    WriteLogRecord(MsgFileNo.get(), LogBytes(message), stream::MessageLogName);
}

void frmTrazeline::ShowFileError(const QString& detail) {
    FlushLogs();
    seams.reporter->Beep();
    seams.reporter->Message(this, ProgramTitle(), QString::fromLatin1(stream::FileErrorText),
                            detail);
}

void frmTrazeline::WriteLogRecord(LogFile* log, const QByteArray& record, const char* name) {
    if (!log || !log->isOpen()) {
        return; // a log that never opened was reported when its box was checked
    }
    if (holdFields_) { // DispatchLines runs
        log->Queue(record);
        return;
    }
    if (!log->WriteLine(record)) {
        ReportLogFailure(log, name);
    }
}

void frmTrazeline::FlushLogs() {
    const std::pair<LogFile*, const char*> logs[] = {{DatFileNo.get(), stream::DataLogName},
                                                     {MsgFileNo.get(), stream::MessageLogName}};
    for (const auto& [log, name] : logs) {
        if (log && log->hasQueued() && !log->Flush()) {
            ReportLogFailure(log, name);
        }
    }
}

void frmTrazeline::ReportLogFailure(LogFile* log, const char* name) {
    if (log->failureReported) {
        return;
    }
    // A full disk or a lost network share must not eat records in silence; once per opening is
    // enough, since every later record of it will most likely fail the same way.
    log->failureReported = true;
    ShowFileError(QStringLiteral("Writing to \"%1\" failed: %2. Records that cannot be written are "
                                 "lost; further failures of this log are not reported until it is "
                                 "opened again.")
                      .arg(LogName(name), log->LastError()));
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
    RestartLog(DatFileNo, ui.chkSaveData->isChecked(), stream::DataLogName);
}

void frmTrazeline::DelMsgFile() {
    FlushLogs();
    RestartLog(MsgFileNo, ui.chkSaveMsgs->isChecked(), stream::MessageLogName);
}

} // namespace trazeline
