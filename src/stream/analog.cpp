// frmTrazeline: analog samples, the time-window follow step and the sample-limit check.
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <utility>

namespace trazeline {

namespace {
std::string Text(const QLineEdit* field) {
    return field->text().toStdString();
}

QString Shown(double value) {
    return QString::fromStdString(NumberText(value));
}

// A value that overflowed to infinity does not fit where it would be stored.
double Fitting(double value) {
    if (!std::isfinite(value)) {
        throw Failure("the number does not fit");
    }
    return value;
}
} // namespace

bool frmTrazeline::HandleAnalog(const std::string& line) {
    if (!ui.chkPlot->isChecked()) {
        return false;
    }
    // Each step that fails is skipped and the next one runs; a skipped step leaves its result
    // at 0, as an unassigned number would be.
    double value = 0;
    double y = 0;
    double t = 0;
    Attempt([&] { value = Fitting(limits.AMul * LeadingNumber(line)); });
    Attempt([&] { last.LastValue = value; });
    Attempt([&] { samples.store.SetAnalogVal(samples.AnalogCount, value); });
    Attempt([&] { y = Fitting(limits.AMax + limits.AMin - value); });
    Attempt([&] { t = ElapsedHundredths(); });
    Attempt([&] { SetFieldText(ui.txtDataTime, Shown(t)); });
    Attempt([&] { SetFieldText(ui.txtDataVal, Shown(value)); });
    Attempt([&] {
        if (!readouts.Max || value > *readouts.Max) {
            SetReadout(ui.txtMaxVal, value);
            SetFieldText(ui.txtMaxTime, Shown(t));
        }
    });
    Attempt([&] {
        if (!readouts.Min || value < *readouts.Min) {
            SetReadout(ui.txtMinVal, value);
            SetFieldText(ui.txtMinTime, Shown(t));
        }
    });
    Attempt([&] { SetTimeScrollMaximum(t); });
    Attempt([&] { samples.store.SetAnalogTime(samples.AnalogCount, t); });
    if (handOver.ResumeFromRedraw) {
        // Join the piece to the trace the last full redraw left.
        receive.PrevY = handOver.RedrawLastY;
        receive.PrevX = handOver.RedrawLastX;
        handOver.ResumeFromRedraw = false;
    }
    if (samples.AnalogCount == 0) {
        receive.PrevX = t;
        receive.PrevY = y;
    }
    ui.PicData->Line(ToSingle(receive.PrevX.value_or(0)), ToSingle(receive.PrevY.value_or(0)),
                     ToSingle(t), ToSingle(y));
    receive.PrevX = t;
    receive.PrevY = y;
    ++samples.AnalogCount;
    Attempt([&] {
        if (double(samples.AnalogCount) > readouts.Count.value_or(0)) {
            SetReadout(ui.TxtCurrentSample, double(samples.AnalogCount));
        }
    });
    if (t > limits.TMax) {
        Attempt([&] { ShiftTimeWindow(t); });
    }
    if (ui.chkSaveData->isChecked()) {
        Attempt([&] { WriteDataRecord(t); });
    }
    return true;
}

void frmTrazeline::ShiftTimeWindow(double t) {
    if (ui.chkAutoShift->isChecked()) {
        // A time field that holds no number leaves the window where it is.
        Attempt([&] {
            const auto right = WholeNumber(Text(ui.txtTimeMax));
            const auto left = WholeNumber(Text(ui.txtTimeMin));
            if (!right || !left) {
                throw Failure("the time window's span cannot be read");
            }
            const double span = *right - *left;
            SetFieldText(ui.txtTimeMin, Shown(t - span / 2), FieldWrite::AtOnce);
            SetFieldText(ui.txtTimeMax, Shown(t + span / 2), FieldWrite::AtOnce);
            Attempt([&] { txtTimeMin_LostFocus(); });
        });
    }
    Attempt([&] { SetTimeScrollSeconds(limits.TMin); });
}

void frmTrazeline::CheckSampleLimit() {
    if (limits.MaxSamples <= readouts.Count.value_or(0)) {
        if (ui.optStop->isChecked()) {
            ui.chkPlot->setChecked(false);
        } else {
            Attempt([&] { cmdResetPlot_Click(); });
        }
    }
}

void frmTrazeline::cmdClearMM_Click() {
    SetReadout(ui.txtMaxVal, std::nullopt);
    SetReadout(ui.txtMinVal, std::nullopt);
    SetFieldText(ui.txtMaxTime, QString());
    SetFieldText(ui.txtMinTime, QString());
}

void frmTrazeline::SetReadout(QLineEdit* field, std::optional<double> value) {
    SetFieldText(field, value ? Shown(*value) : QString());
    *ReadoutNumber(field) = value;
}

std::optional<double>* frmTrazeline::ReadoutNumber(QLineEdit* field) {
    if (field == ui.txtMaxVal) {
        return &readouts.Max;
    }
    if (field == ui.txtMinVal) {
        return &readouts.Min;
    }
    return field == ui.TxtCurrentSample ? &readouts.Count : nullptr;
}

void frmTrazeline::Readout_Edited(QLineEdit* field) {
    if (std::optional<double>* number = ReadoutNumber(field)) {
        // As the comparison with the field's text always read it: leniently, empty for nothing.
        const QString text = field->text();
        *number = text.isEmpty() ? std::nullopt
                                 : std::optional<double>(LeadingNumber(text.toStdString()));
    }
}

} // namespace trazeline
