// frmTrazeline: binary samples, drawn as stacked blue traces, one lane per bit.
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QLineEdit>

namespace trazeline {

namespace {
const QColor BinaryBlue(0, 0, 255);

// The level of bit i (counted from 1): a digit gives its value, anything else (or no such
// character) gives 0.
int Level(const std::string& bits, std::size_t i) {
    if (i == 0 || i > bits.size()) {
        return 0;
    }
    const char c = bits[i - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}
} // namespace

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
        if (double(samples.BinCount) > LeadingNumber(ui.TxtCurrentSample->text().toStdString())) {
            ui.TxtCurrentSample->setText(
                QString::fromStdString(NumberText(double(samples.BinCount))));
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
    const std::size_t count = bits.empty() ? 0 : bits.size() - 1;
    for (std::size_t i = 1; i <= count; ++i) {
        const int level = Level(bits, i);
        const int prevLevel = prevBits.empty() ? level : Level(prevBits, i);
        const float lane = canvas.ScaleHeight() / stream::BinaryLanes;
        const float halfLane = canvas.ScaleHeight() / (2 * stream::BinaryLanes);
        const float yNew = canvas.ScaleTop() + float(i) * lane - float(level) * halfLane;
        const float yOld = canvas.ScaleTop() + float(i) * lane - float(prevLevel) * halfLane;
        canvas.Line(float(prevTime), yOld, float(t), yNew, BinaryBlue);
    }
}

} // namespace trazeline
