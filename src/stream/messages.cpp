// frmTrazeline: messages from the Tarnik in the message list, optionally time-stamped.
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QListWidget>
#include <cmath>
#include <utility>

namespace trazeline {

namespace {

/// The form in which a message shows in its one row: every control character drawn as its
/// visible symbol (a line feed as U+240A), and at most MaxShownMessage characters.
QString ShownMessageText(const QString& message, qsizetype limit) {
    QString shown;
    const qsizetype length = std::min(message.size(), limit);
    shown.reserve(length + 1);
    for (qsizetype k = 0; k < length; ++k) {
        const char16_t c = message[k].unicode();
        if (c < 0x20) {
            shown.append(QChar(char16_t(0x2400 + c)));
        } else if (c == 0x7F) {
            shown.append(QChar(char16_t(0x2421)));
        } else {
            shown.append(QChar(c));
        }
    }
    if (length < message.size()) {
        shown.append(QChar(0x2026));
    }
    return shown;
}

} // namespace

QString frmTrazeline::MessageText(int row) const {
    const QListWidgetItem* item = ui.lstMsgs->item(row);
    return item ? item->data(MessageRole).toString() : QString();
}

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
    Attempt([&] {
        // Every row has the same height and a bounded text, so adding a message costs the same
        // however long the messages in the list are; the whole text stays in the item.
        auto* item = new QListWidgetItem(ShownMessageText(message, stream::MaxShownMessage));
        item->setData(MessageRole, message);
        if (item->text() != message) {
            item->setToolTip(ShownMessageText(message, stream::MaxMessageToolTip));
        }
        ui.lstMsgs->addItem(item);
    });
    if (ui.chkSaveMsgs->isChecked()) {
        Attempt([&] { WriteMessageRecord(message); });
    }
    Attempt([&] {
        if (ui.lstMsgs->count() > stream::MaxMessages) {
            delete ui.lstMsgs->takeItem(0);
        }
    });
    // Selecting a row lays out the whole list: a run of lines (DispatchLines) selects its newest
    // message once, when the run ends, and nothing sees the list before that.
    newestMessagePending_ = true;
    if (!holdFields_) {
        SelectNewestMessage();
    }
}

void frmTrazeline::SelectNewestMessage() {
    if (!std::exchange(newestMessagePending_, false)) {
        return;
    }
    Attempt([&] {
        if (ui.lstMsgs->count() > 0) {
            ui.lstMsgs->setCurrentRow(ui.lstMsgs->count() - 1);
            ui.lstMsgs->scrollToItem(ui.lstMsgs->currentItem());
        }
    });
}

void frmTrazeline::cmdClearMsgs_Click() {
    ui.lstMsgs->clear();
}

} // namespace trazeline
