// frmTrazeline: the apply operations of the axis and setting fields.
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QLineEdit>

namespace trazeline {

namespace {
std::string Text(const QLineEdit* field) { return field->text().toStdString(); }
} // namespace

// The analog-axis apply, under the name of either field: both fields are read.
void frmTrazeline::txtMax_LostFocus() {
    limits.AMin = LeadingNumber(Text(ui.txtMin));
    limits.AMax = LeadingNumber(Text(ui.txtMax));
    ui.PicData->setScaleTop(static_cast<float>(limits.AMin));
    const auto height = static_cast<float>(limits.AMax - limits.AMin);
    if (height == 0) {
        throw Failure("the lowest and highest analog values are equal", {"txtMin", "txtMax"});
    }
    ui.PicData->setScaleHeight(height);
    ClearFieldMark(ui.txtMin);
    ClearFieldMark(ui.txtMax);
    redraw();
}

void frmTrazeline::txtMin_LostFocus() { txtMax_LostFocus(); }

// The time-axis apply, under the name of either field. The canvas takes the strict reading,
// the limits the lenient one.
void frmTrazeline::txtTimeMax_LostFocus() {
    const auto left = WholeNumber(Text(ui.txtTimeMin));
    if (!left) {
        throw Failure("the lowest time is not a number", {"txtTimeMin"});
    }
    ui.PicData->setScaleLeft(static_cast<float>(*left));
    const auto right = WholeNumber(Text(ui.txtTimeMax));
    if (!right) {
        throw Failure("the highest time is not a number", {"txtTimeMax"});
    }
    const auto width = static_cast<float>(*right - *left);
    if (width == 0) {
        throw Failure("the lowest and highest times are equal", {"txtTimeMin", "txtTimeMax"});
    }
    ui.PicData->setScaleWidth(width);
    limits.TMin = LeadingNumber(Text(ui.txtTimeMin));
    limits.TMax = LeadingNumber(Text(ui.txtTimeMax));
    ClearFieldMark(ui.txtTimeMin);
    ClearFieldMark(ui.txtTimeMax);
    redraw();
}

void frmTrazeline::txtTimeMin_LostFocus() { txtTimeMax_LostFocus(); }

void frmTrazeline::txtMult_LostFocus() {
    limits.AMul = LeadingNumber(Text(ui.txtMult));
    ClearFieldMark(ui.txtMult);
    redraw();
}

void frmTrazeline::txtMaxSamples_LostFocus() {
    limits.MaxSamples = LeadingNumber(Text(ui.txtMaxSamples));
    cmdResetPlot_Click();
    ClearFieldMark(ui.txtMaxSamples);
}

} // namespace trazeline
