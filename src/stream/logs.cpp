// frmTrazeline: the data and message log files in the working directory.
#include "core/log_record.h"
#include "platform/log_file.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"

#include <QCheckBox>
#include <QStringList>
#include <QTimer>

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

QString Records(qint64 count) {
    return QString::fromStdString(core::RecordsText(count));
}

/// "between 13:00:01 and 13:00:03", or "at 13:00:01" for one moment.
QString Between(const QString& from, const QString& to) {
    return from == to ? QStringLiteral("at %1").arg(from)
                      : QStringLiteral("between %1 and %2").arg(from, to);
}

/// Writes what a log holds to the file its name leads to now; a failing log is tried again only
/// when `retry`: a full disk would otherwise be asked once per run of lines, and a hung drive
/// could hold every run.
void WriteOut(LogFile& file, bool retry) {
    if (file.failing()) {
        if (retry) {
            file.Retry();
        }
    } else if (file.FollowName() && file.hasQueued()) {
        file.Flush();
    }
}
} // namespace

void frmTrazeline::chkSaveData_Click() {
    SwitchLog(logs[DataLog]);
}

void frmTrazeline::chkSaveMsgs_Click() {
    SwitchLog(logs[MessageLog]);
}

void frmTrazeline::SwitchLog(Log& log) {
    FlushLogs();
    if (!InRunOfLines()) {
        // The user switched the box, and so has seen the loss it showed. The device's own
        // switching (a directive in a run of lines) leaves the mark to tell.
        log.lost = 0;
    }
    if (log.box->isChecked()) {
        const bool opened = log.file.Open(LogName(log.name));
        ShowLogState(log);
        ui.TmrLogRetry->start();
        if (!opened) {
            ShowFileError();
        }
        return;
    }
    if (log.file.isOpen()) {
        const qint64 lostBefore = log.file.lostRecords();
        const bool closed = log.file.Close();
        const qint64 count = log.file.lostRecords() - lostBefore;
        ShowLogState(log);
        // The user who unchecked the box is told at once; a close from the device's own
        // directive must not hold the lines that follow it, and leaves the mark to tell.
        if (count > 0 && !InRunOfLines()) {
            ShowFileError(
                QStringLiteral("Closing \"%1\": %2 could not be written and %3 lost (%4).")
                    .arg(LogName(log.name), Records(count),
                         count == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         log.file.LastError()));
        } else if (count == 0 && !closed) {
            ShowFileError();
        }
    } else {
        ShowLogState(log); // a log that is not open has nothing to close
    }
    if (!logs[DataLog].file.isOpen() && !logs[MessageLog].file.isOpen()) {
        ui.TmrLogRetry->stop();
    }
}

void frmTrazeline::WriteDataRecord(double t) {
    core::DataRecordFields fields;
    if (ui.chkMsgTimeStamp->isChecked()) {
        fields.timeOfDay = LogBytes(seams.clock->TimeOfDayText()).toStdString();
    }
    fields.elapsed = t;
    fields.analogCount = samples.AnalogCount;
    fields.value = last.LastValue.value_or(0);
    fields.binaryCount = samples.BinCount;
    fields.lastBits = last.LastBits.value_or(std::string());
    WriteLogRecord(logs[DataLog], QByteArray::fromStdString(core::DataRecord(fields)));
}

void frmTrazeline::WriteMessageRecord(const QString& message) {
    WriteLogRecord(logs[MessageLog], LogBytes(message));
}

void frmTrazeline::ShowFileError(const QString& detail) {
    FlushLogs();
    seams.reporter->Beep();
    seams.reporter->Message(this, ProgramTitle(), QString::fromLatin1(stream::FileErrorText),
                            detail);
}

void frmTrazeline::WriteLogRecord(Log& log, const QByteArray& record) {
    if (!log.file.isOpen()) {
        return; // a log that never opened was reported when its box was checked
    }
    log.file.Queue(record);
    NowOrAtRunEnd(&frmTrazeline::FlushLogs);
}

void frmTrazeline::FlushLogs() {
    for (Log& log : logs) {
        if (log.file.isOpen()) {
            WriteOut(log.file, false);
            ShowLogState(log);
        }
    }
}

void frmTrazeline::TmrLogRetry_Timer() {
    bool open = false;
    for (Log& log : logs) {
        if (log.file.isOpen()) {
            open = true;
            WriteOut(log.file, true);
            ShowLogState(log);
        }
    }
    if (!open) {
        ui.TmrLogRetry->stop();
    }
}

QString frmTrazeline::RecordsLostByClosing() {
    QStringList waiting;
    for (Log& log : logs) {
        if (log.file.isOpen()) {
            WriteOut(log.file, true); // the last attempt
            ShowLogState(log);
            if (log.file.waitingRecords() > 0) {
                waiting << QStringLiteral("%1 of \"%2\"")
                               .arg(Records(log.file.waitingRecords()), LogName(log.name));
            }
        }
    }
    if (waiting.isEmpty()) {
        return {};
    }
    return QStringLiteral("%1 cannot be written (%2) and would be lost. Close anyway?")
        .arg(waiting.join(QStringLiteral(" and ")),
             (logs[DataLog].file.waitingRecords() > 0 ? logs[DataLog] : logs[MessageLog])
                 .file.LastError());
}

void frmTrazeline::ShowLogState(Log& log) {
    const qint64 newlyLost = log.file.lostRecords() - log.lostCounted;
    if (newlyLost > 0) {
        const QString now = seams.clock->TimeOfDayText();
        log.lostCounted = log.file.lostRecords();
        log.lostFrom = log.lost == 0 ? now : log.lostFrom;
        log.lostTo = now;
        log.lost += newlyLost;
        log.untoldFrom = log.untold == 0 ? now : log.untoldFrom;
        log.untold += newlyLost;
    }
    const bool failing = log.file.isOpen() && log.file.failing();
    if (log.untold > 0 && !failing) {
        // Told once the loss is over (the log writes again, or is closed): one line, however
        // many records a long failure cost.
        AddOwnLine(QStringLiteral("%1 of \"%2\" lost %3: %4")
                       .arg(Records(log.untold), LogName(log.name),
                            Between(log.untoldFrom, log.lostTo), log.file.LossReason()));
        log.untold = 0;
    }
    QString state;
    if (failing) {
        state =
            QStringLiteral("Writing to \"%1\" fails: %2. %3 %4 to be written; tried "
                           "again every second.")
                .arg(LogName(log.name), log.file.LastError(), Records(log.file.waitingRecords()),
                     log.file.waitingRecords() == 1 ? QStringLiteral("waits")
                                                    : QStringLiteral("wait"));
        ui.TmrLogRetry->start();
    }
    if (log.lost > 0) {
        const QString loss =
            QStringLiteral("%1 of \"%2\" could not be kept and %3 lost, %4 (the latest: %5). "
                           "Checking or unchecking the box clears this mark.")
                .arg(Records(log.lost), LogName(log.name),
                     log.lost == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                     Between(log.lostFrom, log.lostTo), log.file.LossReason());
        MarkControl(log.box, state.isEmpty() ? loss : loss + u'\n' + state, MarkKind::Loss);
    } else if (failing) {
        MarkControl(log.box, state);
    } else {
        ClearMark(log.box);
    }
}

void frmTrazeline::cmdDelDat_Click() {
    AskAndDeleteLog(logs[DataLog]);
}

void frmTrazeline::cmdDelMsgFile_Click() {
    AskAndDeleteLog(logs[MessageLog]);
}

void frmTrazeline::AskAndDeleteLog(Log& log) {
    if (seams.reporter->AskYesNo(this, ProgramTitle(), QString::fromLatin1(log.askDelete))) {
        RestartLog(log);
    }
}

void frmTrazeline::DelDatFile() {
    RestartLog(logs[DataLog]);
}

void frmTrazeline::DelMsgFile() {
    RestartLog(logs[MessageLog]);
}

void frmTrazeline::RestartLog(Log& log) {
    FlushLogs();
    // Every failing step is silent. What waited for the deleted file goes with it; the file is
    // where the log was last opened, if it was.
    const QString name = log.file.path().isEmpty() ? LogName(log.name) : log.file.path();
    log.file.Discard();
    log.file.Close();
    LogFile::Delete(name);
    if (log.box->isChecked()) {
        log.file.Open(name);
    }
    ShowLogState(log);
}

} // namespace trazeline
