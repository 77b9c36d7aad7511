// frmTrazeline: the span and offset buttons and the preset-range list.
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QComboBox>
#include <QLineEdit>

namespace trazeline {

namespace {
void WriteNumber(QLineEdit* field, double value) {
    field->setText(QString::fromStdString(NumberText(value)));
}
} // namespace

// Every command reads the form variables, not the field texts: a field the user was editing has
// already been applied by its focus-out when the button took the focus.

void frmTrazeline::cmdScaleUp_Click() {
    WriteNumber(ui.txtMax, limits.AMin + 2 * (limits.AMax - limits.AMin));
    txtMax_LostFocus();
}

void frmTrazeline::cmdScaleDown_Click() {
    WriteNumber(ui.txtMax, limits.AMin + (limits.AMax - limits.AMin) / 2);
    txtMax_LostFocus();
}

void frmTrazeline::cmdTimeUp_Click() {
    WriteNumber(ui.txtTimeMax, limits.TMin + 2 * (limits.TMax - limits.TMin));
    txtTimeMax_LostFocus();
}

void frmTrazeline::cmdTimeDown_Click() {
    WriteNumber(ui.txtTimeMax, limits.TMin + (limits.TMax - limits.TMin) / 2);
    txtTimeMin_LostFocus();
}

void frmTrazeline::cmdOffsetDown_Click() {
    const double step = (limits.AMax - limits.AMin) * 0.1;
    const double top = limits.AMax - step;
    const double bottom = limits.AMin - step;
    WriteNumber(ui.txtMax, top);
    WriteNumber(ui.txtMin, bottom);
    txtMax_LostFocus();
}

void frmTrazeline::cmdOffsetUp_Click() {
    const double step = (limits.AMax - limits.AMin) * 0.1;
    const double top = limits.AMax + step;
    const double bottom = limits.AMin + step;
    WriteNumber(ui.txtMax, top);
    WriteNumber(ui.txtMin, bottom);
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
    WriteNumber(ui.txtMin, low);
    WriteNumber(ui.txtMax, high);
    txtMin_LostFocus();
}

} // namespace trazeline
