// frmTrazeline: the plot reset, a new recording at time zero.
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"

#include <QCheckBox>
#include <QLineEdit>

namespace trazeline {

void frmTrazeline::cmdResetPlot_Click() {
    // A point count the store cannot take stops the reset before it changes anything, and a
    // redraw held for range directives stays held. Otherwise the canvas is wiped below, and a
    // held redraw would be drawn only to be wiped.
    samples.store.Recreate(limits.MaxSamples);
    DropHeldRedraw();
    // Within a run of lines these fields are kept back with the ones the analog lines set
    // (SetFieldText): a run that restarts the plot at every few points shows them once.
    if (ui.chkRstMMClear->isChecked()) {
        cmdClearMM_Click();
    }
    ui.PicData->Cls();
    DrawGrid();
    samples.BinCount = 0;
    last.LastBits = std::string("0");
    samples.AnalogCount = 0;
    timeBase.StartTime = ReadClock();
    SetTimeScrollPosition(0);
    if (ui.txtTimeMin->text() != QLatin1String("0")) { // a new text is laid out anew
        SetFieldText(ui.txtTimeMin, QStringLiteral("0"), FieldWrite::AtOnce);
    }
    txtTimeMin_LostFocus();
    last.BinPrevTime.reset();
    SetReadout(ui.TxtCurrentSample, 0.0);
}

} // namespace trazeline
