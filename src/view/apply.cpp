// frmTrazeline: the apply operations of the axis and setting fields.
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QLineEdit>
#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace trazeline {

namespace {
std::string Name(const QLineEdit* field) {
    return field->objectName().toStdString();
}

/// The names of the fields a failure is about (asked for only when something fails).
std::vector<std::string> Names(std::initializer_list<const QLineEdit*> fields) {
    std::vector<std::string> names;
    for (const QLineEdit* field : fields) {
        names.push_back(Name(field));
    }
    return names;
}

/// The lenient reading of a field; a number too large for a double fails, naming the field.
double Leading(const QLineEdit* field) {
    try {
        return LeadingNumber(field->text().toStdString());
    } catch (const Failure& failure) {
        throw Failure(failure.what(), {Name(field)});
    }
}

/// The strict reading of a field; a text that is not one number fails, naming the field.
double Strict(const QLineEdit* field) {
    const auto value = WholeNumber(field->text().toStdString());
    if (!value) {
        throw Failure("Not a number", {Name(field)});
    }
    return *value;
}

/// A canvas coordinate in single precision; a value beyond the single-precision range cannot be
/// one (the fields named are those it was read from).
float Coordinate(double value, std::initializer_list<const QLineEdit*> fields) {
    if (!(std::abs(value) <= double(FLT_MAX))) {
        throw Failure("The number " + NumberText(value) + " is too large for the plot",
                      Names(fields));
    }
    return ToSingle(value);
}

/// A canvas extent from the difference of two limits; equal limits (or a difference too small
/// for single precision) cannot define the canvas, and both fields are named.
float Extent(double difference, const QLineEdit* low, const QLineEdit* high) {
    const float extent = Coordinate(difference, {low, high});
    if (extent == 0) {
        throw Failure("The upper and lower limits are equal", Names({low, high}));
    }
    return extent;
}
} // namespace

// The analog-axis apply, under the name of either field: both fields are read.
void frmTrazeline::txtMax_LostFocus() {
    limits.AMin = Leading(ui.txtMin);
    limits.AMax = Leading(ui.txtMax);
    ui.PicData->setScaleTop(Coordinate(limits.AMin, {ui.txtMin}));
    ui.PicData->setScaleHeight(Extent(limits.AMax - limits.AMin, ui.txtMin, ui.txtMax));
    ClearMark(ui.txtMin);
    ClearMark(ui.txtMax);
    redraw();
}

void frmTrazeline::txtMin_LostFocus() {
    txtMax_LostFocus();
}

// The time-axis apply, under the name of either field. The canvas takes the strict reading,
// the limits the lenient one.
void frmTrazeline::txtTimeMax_LostFocus() {
    ui.PicData->setScaleLeft(Coordinate(Strict(ui.txtTimeMin), {ui.txtTimeMin}));
    const double right = Strict(ui.txtTimeMax);
    const double left = Strict(ui.txtTimeMin);
    ui.PicData->setScaleWidth(Extent(right - left, ui.txtTimeMin, ui.txtTimeMax));
    limits.TMin = Leading(ui.txtTimeMin);
    limits.TMax = Leading(ui.txtTimeMax);
    ClearMark(ui.txtTimeMin);
    ClearMark(ui.txtTimeMax);
    redraw();
}

void frmTrazeline::txtTimeMin_LostFocus() {
    txtTimeMax_LostFocus();
}

void frmTrazeline::txtMult_LostFocus() {
    limits.AMul = Leading(ui.txtMult);
    ClearMark(ui.txtMult);
    redraw();
}

void frmTrazeline::txtMaxSamples_LostFocus() {
    limits.MaxSamples = Leading(ui.txtMaxSamples);
    cmdResetPlot_Click();
    ClearMark(ui.txtMaxSamples);
}

} // namespace trazeline
