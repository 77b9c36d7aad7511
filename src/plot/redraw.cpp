// frmTrazeline: the full redraw of labels, grid and both traces from the sample store.
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QApplication>
#include <QLabel>

namespace trazeline {

namespace {
const QColor BinaryBlue(0, 0, 255);

// A bit's level: a digit gives its value, any other character (or none) gives 0.
double Level(const std::string& bits, std::size_t k) {
    return k < bits.size() && bits[k] >= '0' && bits[k] <= '9' ? bits[k] - '0' : 0.0;
}
} // namespace

void frmTrazeline::redraw() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    PlotCanvas& c = *ui.PicData;
    Attempt([&] {
        for (int i = 1; i <= 9; ++i) {
            ui.lblAtick[i - 1]->setText(QString::fromStdString(
                TickText(limits.AMin + i * ((limits.AMax - limits.AMin) / 10))));
        }
    });
    Attempt([&] {
        for (int i = 1; i <= 4; ++i) {
            ui.lblTTick[i - 1]->setText(QString::fromStdString(
                TickText(limits.TMin + 2 * (i * ((limits.TMax - limits.TMin) / 10)))));
        }
    });
    handOver.ResumeFromRedraw = true;
    c.Cls();
    Attempt([&] { DrawGrid(); });

    // Analog trace: a piece is drawn when its right-hand sample lies strictly inside the window.
    const auto& values = samples.store.AnalogVal();
    const auto& times = samples.store.AnalogTime();
    const auto analogStored = std::min<std::int64_t>(
        samples.AnalogCount, std::int64_t(std::min(values.size(), times.size())));
    bool first = true;
    std::optional<double> px = handOver.PrevPointX;
    std::optional<double> py = handOver.PrevPointY;
    for (std::int64_t i = 0; i < analogStored; ++i) {
        const double y = limits.AMax + limits.AMin - values[i];
        const double t = times[i];
        if (first) {
            px = t;
            py = y;
            first = false;
        }
        const float left = c.ScaleLeft();
        if (left < float(t) && float(t) < left + c.ScaleWidth()) {
            c.Line(float(*px), float(*py), float(t), float(y));
        }
        px = t;
        py = y;
    }
    handOver.PrevPointX = px;
    handOver.PrevPointY = py;

    // Binary traces, one lane per bit, from the previous sample's levels to this one's.
    const auto& bitsStore = samples.store.BinBits();
    const auto& binTimes = samples.store.BinTime();
    const auto binStored = std::min<std::int64_t>(
        samples.BinCount, std::int64_t(std::min(bitsStore.size(), binTimes.size())));
    std::string prevText;
    std::optional<double> prevTime;
    for (std::int64_t j = 0; j < binStored; ++j) {
        const std::string& bits = bitsStore[j];
        const double t = binTimes[j];
        const float left = c.ScaleLeft();
        if (left < float(t) && float(t) < left + c.ScaleWidth() && !bits.empty()) {
            for (std::size_t k = 1; k + 1 <= bits.size() - 1; ++k) {
                const double cur = Level(bits, k - 1);
                double prev = Level(prevText, k - 1);
                if (prevText.empty()) {
                    prev = cur;
                }
                const float band = c.ScaleHeight() / 10.0f;
                const float half = c.ScaleHeight() / 20.0f;
                const float yCur = c.ScaleTop() + float(k) * band - float(cur) * half;
                const float yPrev = c.ScaleTop() + float(k) * band - float(prev) * half;
                if (!prevTime) {
                    prevTime = t;
                }
                c.Line(float(*prevTime), yPrev, float(t), yCur, BinaryBlue);
            }
        }
        prevText = bits;
        prevTime = t;
    }

    handOver.ResumeFromRedraw = true;
    handOver.RedrawLastX = px;
    handOver.RedrawLastY = py;
    QApplication::restoreOverrideCursor();
}

} // namespace trazeline
