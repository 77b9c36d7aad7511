// frmTrazeline: cutting received text into lines and handing each to its handler.
#include "platform/frame_pacer.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <limits>
#include <utility>

namespace trazeline {

bool frmTrazeline::DispatchLines(const QByteArray& buffer) {
    QByteArray text = buffer;
    if (!text.endsWith('\r')) {
        text.append('\r');
    }
    // Runs of analog lines keep their field texts back until the run ends (SetFieldText), and
    // log records are queued and written together then (WriteLogRecord), before anything shows.
    struct HoldFields {
        frmTrazeline& window;
        const bool wasHolding = std::exchange(window.holdFields_, true);
        ~HoldFields() {
            window.holdFields_ = wasHolding;
            if (!wasHolding) {
                window.FlushLogs();
            }
            if (!window.fieldsToFrame_) {
                window.ShowHeldFields();
            } else {
                // Each run of port lines is one change for the pacer to gather into a repaint.
                window.pacer_->noteChange();
                if (!window.heldFields_.empty()) {
                    window.heldFields_.front().field->update(); // the repaint that shows them
                }
            }
            if (!wasHolding) {
                window.SelectNewestMessage();
            }
        }
    } holdFields{*this};
    // A row of range directives redraws once, when the next line or the run's end needs the
    // canvas (before the fields are shown above, as this is destroyed first).
    struct RedrawsHeld {
        frmTrazeline& window;
        ~RedrawsHeld() {
            window.HoldRedraws(false);
            window.FlushRedraw();
        }
    } redrawsHeld{*this};
    qsizetype from = 0;
    while (from < text.size()) {
        if (timeBase.LineCount < std::numeric_limits<std::int16_t>::max()) {
            ++timeBase.LineCount;
        }
        if (timeBase.LineCount > stream::OverloadLines) {
            // The rest of the buffer, this line included, is dropped; the box lets the user act.
            HoldRedraws(false);
            FlushRedraw();
            ShowHeldFields();
            SelectNewestMessage();
            FlushLogs();
            const bool boxWasOpen = std::exchange(commBoxOpen_, true);
            seams.reporter->Message(this, ProgramTitle(),
                                    QString::fromLatin1(stream::OverloadText));
            commBoxOpen_ = boxWasOpen;
            ui.chkConnect->setChecked(false);
            return false;
        }
        const qsizetype end = text.indexOf('\r', from) + 1;
        const std::string line = text.mid(from, end - from).toStdString();
        from = end;
        const bool range = IsRangeDirective(line);
        if (!range) {
            FlushRedraw();
        }
        HoldRedraws(range);

        bool handled = true;
        Attempt([&] {
            if (IsNumericLine(line)) {
                handled = HandleAnalog(line);
                return;
            }
            ShowHeldFields();
            if (line.front() == '!') {
                HandleDirective(line);
            } else if (line.front() == '%') {
                handled = HandleBinary(line);
            } else {
                HandleMessage(line);
            }
        });
        if (handled) {
            Attempt([&] { CheckSampleLimit(); });
        }
    }
    return true;
}

} // namespace trazeline
