// frmTrazeline: binary samples, drawn as stacked blue traces, one lane per bit.
#include "draw/plot_canvas.h"
#include "plot/plot_look.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QLineEdit>

namespace trazeline {

bool frmTrazeline::HandleBinary(const std::string& line) {
    if (!ui.chkPlot->isChecked()) {
        return false;
    }
    const std::string bits = line.empty() ? std::string() : line.substr(1);
    double t = 0;
    Attempt([&] { samples.store.SetBinBits(samples.BinCount, bits); });
    Attempt([&] { t = ElapsedTime(); });
    Attempt([&] { samples.store.SetBinTime(samples.BinCount, t); });
    ++samples.BinCount;
    Attempt([&] {
        if (double(samples.BinCount) > readouts.Count.value_or(0)) {
            SetReadout(ui.TxtCurrentSample, double(samples.BinCount));
        }
    });
    Attempt([&] { DrawBinarySegments(bits, receive.PrevBits, last.BinPrevTime.value_or(t), t); });
    if (t > limits.TMax) {
        Attempt([&] { ShiftTimeWindow(t); });
    }
    receive.PrevBits = bits;
    last.LastBits = bits;
    last.BinPrevTime = t;
    Attempt([&] { SetTimeScrollMaximum(t); });
    return true;
}

// One segment per bit from the previous sample's level at prevTime to the new level at t. The
// bit text ends with the CR, which is not a bit. Before the first sample ever, each bit starts
// at its own new level (a dot).
void frmTrazeline::DrawBinarySegments(const std::string& bits, const std::string& prevBits,
                                      double prevTime, double t) {
    PlotCanvas& canvas = *ui.PicData;
    const BinaryLanes lanes(canvas.ScaleTop(), canvas.ScaleHeight());
    const std::size_t count = bits.empty() ? 0 : bits.size() - 1;
    for (std::size_t i = 1; i <= count; ++i) {
        const int level = BitLevel(bits, i);
        const int prevLevel = prevBits.empty() ? level : BitLevel(prevBits, i);
        canvas.Line(float(prevTime), lanes.laneY(i, prevLevel), float(t), lanes.laneY(i, level),
                    BinaryBlue);
    }
}

} // namespace trazeline
