// frmTrazeline: what a run of lines holds back until it ends, and the redraw it holds.
#include "draw/frame_pacer.h"
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"

#include <QLineEdit>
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

void frmTrazeline::SetFieldText(QLineEdit* field, const QString& text) {
    if (!run_.active) {
        if (field->text() != text) {
            field->setText(text);
        }
        return;
    }
    for (LineRun::HeldField& held : run_.heldFields) {
        if (held.field == field) {
            held.text = text;
            return;
        }
    }
    run_.heldFields.push_back({field, text});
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

bool frmTrazeline::NoteHeldRedraw() {
    if (!run_.holdRedraws) {
        return false;
    }
    const PlotCanvas& c = *ui.PicData;
    run_.heldRedraw = {true, limits, c.ScaleLeft(), c.ScaleTop(), c.ScaleWidth(), c.ScaleHeight()};
    return true;
}

void frmTrazeline::FlushRedraw() {
    if (!run_.heldRedraw.pending) {
        return;
    }
    run_.heldRedraw.pending = false;
    PlotCanvas& c = *ui.PicData;
    const LineRun::HeldRedraw now{false,        limits,         c.ScaleLeft(),
                                  c.ScaleTop(), c.ScaleWidth(), c.ScaleHeight()};
    const auto apply = [&](const LineRun::HeldRedraw& range) {
        limits = range.limits;
        c.setScaleLeft(range.left);
        c.setScaleTop(range.top);
        c.setScaleWidth(range.width); // the canvas held them, so they are not zero
        c.setScaleHeight(range.height);
    };
    apply(run_.heldRedraw);
    DrawEverything();
    apply(now);
}

void frmTrazeline::DropHeldRedraw() {
    if (!run_.heldRedraw.pending) {
        return;
    }
    run_.heldRedraw.pending = false;
    const PlotLimits now = limits;
    limits = run_.heldRedraw.limits;
    ShowTickLabels();
    limits = now;
}

} // namespace trazeline
