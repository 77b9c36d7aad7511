// frmTrazeline: what a run of lines holds back until it ends.
#include "draw/frame_pacer.h"
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"
#include "view/message_list.h"

#include <QLineEdit>
#include <algorithm>
#include <utility>

namespace trazeline {

frmTrazeline::RunOfLines::RunOfLines(frmTrazeline& window)
    : window_(window), outer_(!std::exchange(window.run_.active, true)) {
    if (outer_ && window.run_.fieldsToFrame) {
        window.HoldStreamRepaints(true);
    }
}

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
    if (stopped) {
        // The box that follows shows what the lines did, whoever runs around this run.
        w.HoldStreamRepaints(false);
        w.PresentStreamChanges();
        return;
    }
    if (!w.run_.fieldsToFrame) {
        w.ShowHeldFields();
        if (outer_) {
            w.SelectNewestMessage();
        }
        return;
    }
    if (outer_) {
        // Each run of port lines is one change for the pacer to gather into a presentation.
        w.HoldStreamRepaints(false);
        w.pacer_->noteChange();
    }
}

void frmTrazeline::HoldStreamRepaints(bool hold) {
    ui.PicData->setRepaintsHeld(hold);
    ui.lstMsgs->setRepaintsHeld(hold);
}

void frmTrazeline::PresentStreamChanges() {
    ShowHeldFields();
    for (QLineEdit* field : std::exchange(run_.unshownFields, {})) {
        field->setUpdatesEnabled(true); // which repaints it
    }
    ui.PicData->presentChanges();
    ui.lstMsgs->presentChanges();
    SelectNewestMessage();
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
    // Set now: a text still held for the field (for the next presentation, say) is older, and
    // so is a repaint left to the presentation.
    if (held != run_.heldFields.end()) {
        run_.heldFields.erase(held);
    }
    if (const auto unshown = std::find(run_.unshownFields.begin(), run_.unshownFields.end(), field);
        unshown != run_.unshownFields.end()) {
        run_.unshownFields.erase(unshown);
        field->setUpdatesEnabled(true);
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

void frmTrazeline::ShowHeldFields() {
    // Taken out first: setting a text runs no handler of ours, but nothing may see a half list.
    const std::vector<LineRun::HeldField> held = std::exchange(run_.heldFields, {});
    // Inside a run of port lines the texts are set for the lines that follow, but repainted at
    // the presentation, as though they had been held to the end.
    const bool toPresentation = run_.active && run_.fieldsToFrame;
    for (const LineRun::HeldField& entry : held) {
        Attempt([&] {
            if (entry.field->text() == entry.text) {
                return;
            }
            if (toPresentation && entry.field->updatesEnabled()) {
                entry.field->setUpdatesEnabled(false);
                run_.unshownFields.push_back(entry.field);
            }
            entry.field->setText(entry.text);
        });
    }
}

} // namespace trazeline
