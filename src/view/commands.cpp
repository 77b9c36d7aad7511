// frmTrazeline: the span and offset buttons and the preset-range list.
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QComboBox>
#include <QLineEdit>

namespace trazeline {

namespace {
QString Number(double value) {
    return QString::fromStdString(NumberText(value));
}
} // namespace

// Every command reads the form variables, not the field texts: a field the user was editing has
// already been applied by its focus-out when the button took the focus.

void frmTrazeline::cmdScaleUp_Click() {
    SetFieldText(ui.txtMax, Number(limits.AMin + 2 * (limits.AMax - limits.AMin)),
                 FieldWrite::AtOnce);
    txtMax_LostFocus();
}

void frmTrazeline::cmdScaleDown_Click() {
    SetFieldText(ui.txtMax, Number(limits.AMin + (limits.AMax - limits.AMin) / 2),
                 FieldWrite::AtOnce);
    txtMax_LostFocus();
}

void frmTrazeline::cmdTimeUp_Click() {
    SetFieldText(ui.txtTimeMax, Number(limits.TMin + 2 * (limits.TMax - limits.TMin)),
                 FieldWrite::AtOnce);
    txtTimeMax_LostFocus();
}

void frmTrazeline::cmdTimeDown_Click() {
    SetFieldText(ui.txtTimeMax, Number(limits.TMin + (limits.TMax - limits.TMin) / 2),
                 FieldWrite::AtOnce);
    txtTimeMin_LostFocus();
}

void frmTrazeline::cmdOffsetDown_Click() {
    const double step = (limits.AMax - limits.AMin) * 0.1;
    const double top = limits.AMax - step;
    const double bottom = limits.AMin - step;
    SetFieldText(ui.txtMax, Number(top), FieldWrite::AtOnce);
    SetFieldText(ui.txtMin, Number(bottom), FieldWrite::AtOnce);
    txtMax_LostFocus();
}

void frmTrazeline::cmdOffsetUp_Click() {
    const double step = (limits.AMax - limits.AMin) * 0.1;
    const double top = limits.AMax + step;
    const double bottom = limits.AMin + step;
    SetFieldText(ui.txtMax, Number(top), FieldWrite::AtOnce);
    SetFieldText(ui.txtMin, Number(bottom), FieldWrite::AtOnce);
    txtMax_LostFocus();
}

// The comma separates the two limits of a pair; it is never a decimal comma.
void frmTrazeline::cboASpans_Click() {
    if (flags.SpanListBusy) {
        return;
    }
    const std::string text = ui.cboASpans->currentText().toStdString();
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return;
    }
    const double low = LeadingNumber(std::string_view(text).substr(0, comma));
    const double high = LeadingNumber(std::string_view(text).substr(comma + 1));
    SetFieldText(ui.txtMin, Number(low), FieldWrite::AtOnce);
    SetFieldText(ui.txtMax, Number(high), FieldWrite::AtOnce);
    txtMin_LostFocus();
}

} // namespace trazeline
