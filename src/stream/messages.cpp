// frmTrazeline: messages from the Tarnik in the message list, optionally time-stamped.
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QListWidget>
#include <cmath>

namespace trazeline {

void frmTrazeline::HandleMessage(const std::string& line) {
    // The device's bytes are Latin-1, so every byte becomes one character and goes back unchanged.
    QString message;
    Attempt([&] {
        message = QString::fromLatin1(line.data(), qsizetype(line.empty() ? 0 : line.size() - 1));
    });
    if (ui.chkMsgTimeStamp->isChecked()) {
        Attempt([&] {
            const double t = std::floor(ElapsedTime() * 100) / 100;
            message = seams.clock->TimeOfDayText() + QStringLiteral(" (") +
                      QString::fromStdString(BlankSignedText(t)) + QStringLiteral(" ) ") + message;
        });
    }
    Attempt([&] { ui.lstMsgs->addItem(message); });
    if (ui.chkSaveMsgs->isChecked()) {
        Attempt([&] { WriteMessageRecord(message); });
    }
    Attempt([&] {
        if (ui.lstMsgs->count() > stream::MaxMessages) {
            delete ui.lstMsgs->takeItem(0);
        }
    });
    Attempt([&] {
        ui.lstMsgs->setCurrentRow(ui.lstMsgs->count() - 1);
        ui.lstMsgs->scrollToItem(ui.lstMsgs->currentItem());
    });
}

void frmTrazeline::cmdClearMsgs_Click() {
    ui.lstMsgs->clear();
}

} // namespace trazeline
