// frmTrazeline: the plot reset, a new recording at time zero.
#include "shell/frm_trazeline.h"

#include <QCheckBox>
#include <QLineEdit>

namespace trazeline {

void frmTrazeline::cmdResetPlot_Click() {
    ShowHeldFields(); // the reset writes over what the last lines left
    samples.store.Recreate(limits.MaxSamples);
    if (ui.chkRstMMClear->isChecked()) {
        ui.txtMaxVal->clear();
        ui.txtMinVal->clear();
        ui.txtMaxTime->clear();
        ui.txtMinTime->clear();
    }
    ui.PicData->Cls();
    DrawGrid();
    samples.BinCount = 0;
    last.LastBits = std::string("0");
    samples.AnalogCount = 0;
    timeBase.StartTime = ReadClock();
    timeBase.LastElapsed.reset();
    SetTimeScrollPosition(0);
    ui.txtTimeMin->setText(QStringLiteral("0"));
    txtTimeMin_LostFocus();
    last.BinPrevTime.reset();
    ui.TxtCurrentSample->setText(QStringLiteral("0"));
    timeBase.DayOffset = 0;
}

} // namespace trazeline
