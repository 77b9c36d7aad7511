// frmTrazeline: messages from the Tarnik in the message list, optionally time-stamped.
#include "shell/frm_trazeline.h"
#include "text/numbers.h"
#include "view/message_list.h"

#include <QCheckBox>
#include <utility>

namespace trazeline {

QString frmTrazeline::MessageText(int row) const {
    return ui.lstMsgs->message(row);
}

void frmTrazeline::HandleMessage(const std::string& line) {
    // The device's bytes are Latin-1, so every byte becomes one character and goes back unchanged.
    QString message;
    Attempt([&] {
        message = QString::fromLatin1(line.data(), qsizetype(line.empty() ? 0 : line.size() - 1));
    });
    qsizetype stampLength = 0;
    if (ui.chkMsgTimeStamp->isChecked()) {
        Attempt([&] {
            const double t = ElapsedHundredths();
            const QString stamp = seams.clock->TimeOfDayText() + QStringLiteral(" (") +
                                  QString::fromStdString(BlankSignedText(t)) +
                                  QStringLiteral(" ) ");
            message = stamp + message;
            stampLength = stamp.size();
        });
    }
    // The list shows the message in a row of its own and keeps at most MaxMessages of them: once
    // it is full, the oldest goes as the newest comes.
    Attempt([&] { ui.lstMsgs->append(message, stampLength); });
    if (ui.chkSaveMsgs->isChecked()) {
        Attempt([&] { WriteMessageRecord(message); });
    }
    // A run of lines (DispatchLines) selects its newest message once, when the run ends: nothing
    // sees the list before that, and each selection repaints the rows it moves between.
    run_.newestMessagePending = true;
    NowOrAtRunEnd(&frmTrazeline::SelectNewestMessage);
}

void frmTrazeline::SelectNewestMessage() {
    if (!std::exchange(run_.newestMessagePending, false)) {
        return;
    }
    Attempt([&] {
        if (ui.lstMsgs->count() > 0) {
            ui.lstMsgs->setCurrentRow(ui.lstMsgs->count() - 1);
            ui.lstMsgs->scrollTo(ui.lstMsgs->currentIndex());
        }
    });
}

void frmTrazeline::AddOwnLine(const QString& line) {
    Attempt([&] { ui.lstMsgs->appendOwn(line); });
    run_.newestMessagePending = true;
    NowOrAtRunEnd(&frmTrazeline::SelectNewestMessage);
}

void frmTrazeline::cmdClearMsgs_Click() {
    ui.lstMsgs->clear();
}

} // namespace trazeline
