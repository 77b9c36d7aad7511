// frmTrazeline: what a run of lines holds back until it ends.
#include "draw/frame_pacer.h"
#include "shell/frm_trazeline.h"

#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace trazeline {

frmTrazeline::RunOfLines::RunOfLines(frmTrazeline& window)
    : window_(window), outer_(!std::exchange(window.run_.active, true)) {}

void frmTrazeline::RunOfLines::End(bool stopped) {
    if (std::exchange(ended_, true)) {
        return;
    }
    frmTrazeline& w = window_;
    // A row of range directives redraws once, when the next line or the run's end needs the
    // canvas; before the fields are shown, as the redraw may write them too.
    w.HoldRedraws(false);
    w.FlushRedraw();
    w.run_.active = !outer_;
    // The records go to the files before anything shows, and before a stop's box.
    if (outer_ || stopped) {
        w.FlushLogs();
    }
    if (!w.run_.fieldsToFrame || stopped) {
        w.ShowHeldFields();
    }
    if (w.run_.fieldsToFrame) {
        // Each run of port lines is one change for the pacer to gather into a repaint.
        w.pacer_->noteChange();
        if (!w.run_.heldFields.empty()) {
            w.run_.heldFields.front().field->update(); // the repaint that shows them
        }
    }
    if (outer_ || stopped) {
        w.SelectNewestMessage();
    }
}

void frmTrazeline::SetFieldText(QLineEdit* field, const QString& text, FieldWrite write) {
    auto held = std::find_if(run_.heldFields.begin(), run_.heldFields.end(),
                             [field](const LineRun::HeldField& h) { return h.field == field; });
    if (run_.active && write == FieldWrite::Held) {
        if (held != run_.heldFields.end()) {
            held->text = text;
        } else {
            run_.heldFields.push_back({field, text});
        }
        return;
    }
    // Set now: a text still held for the field (for the next repaint, say) is older.
    if (held != run_.heldFields.end()) {
        run_.heldFields.erase(held);
    }
    if (write == FieldWrite::AtOnce || field->text() != text) {
        field->setText(text);
    }
}

void frmTrazeline::NowOrAtRunEnd(void (frmTrazeline::*step)()) {
    if (!run_.active) {
        (this->*step)();
    }
}

QString frmTrazeline::FieldText(const QLineEdit* field) const {
    for (const LineRun::HeldField& held : run_.heldFields) {
        if (held.field == field) {
            return held.text;
        }
    }
    return field->text();
}

void frmTrazeline::ShowHeldFields() {
    // Taken out first: setting a text runs no handler of ours, but nothing may see a half list.
    const std::vector<LineRun::HeldField> held = std::exchange(run_.heldFields, {});
    for (const LineRun::HeldField& entry : held) {
        Attempt([&] {
            if (entry.field->text() != entry.text) {
                entry.field->setText(entry.text);
            }
        });
    }
}

} // namespace trazeline
