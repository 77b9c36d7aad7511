// frmTrazeline: the full redraw of labels, grid and both traces from the sample store, and the
// redraw a row of range directives holds.
#include "draw/plot_canvas.h"
#include "plot/plot_look.h"
#include "plot/trace_walk.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace trazeline {

namespace {
/// The busy pointer for the whole redraw, restored however the redraw ends.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

/// One step of the redraw: a failure (or a batch that cannot get memory) skips just this step.
template <typename Step> void RedrawStep(Step&& step) {
    try {
        step();
    } catch (const Failure&) {
    } catch (const std::bad_alloc&) {
    }
}

} // namespace

void frmTrazeline::redraw() {
    if (!NoteHeldRedraw()) {
        DrawEverything();
    }
}

void frmTrazeline::ShowTickLabels() {
    // The labels change only with the limits; those written in full are not worked out again.
    const std::array<double, 2> valueLimits{limits.AMin, limits.AMax};
    const std::array<double, 2> timeLimits{limits.TMin, limits.TMax};
    if (plotRedraw.labelsShown.values != valueLimits) {
        plotRedraw.labelsShown.values.reset();
        RedrawStep([&] {
            for (int i = 1; i <= 9; ++i) {
                ui.lblAtick[i - 1]->setText(QString::fromStdString(
                    TickText(limits.AMin + i * ((limits.AMax - limits.AMin) / 10))));
            }
            plotRedraw.labelsShown.values = valueLimits;
        });
    }
    if (plotRedraw.labelsShown.times != timeLimits) {
        plotRedraw.labelsShown.times.reset();
        RedrawStep([&] {
            for (int i = 1; i <= 4; ++i) {
                ui.lblTTick[i - 1]->setText(QString::fromStdString(
                    TickText(limits.TMin + 2 * (i * ((limits.TMax - limits.TMin) / 10)))));
            }
            plotRedraw.labelsShown.times = timeLimits;
        });
    }
}

void frmTrazeline::DrawEverything() {
    const BusyPointer busy;
    PlotCanvas& c = *ui.PicData;
    ShowTickLabels();
    handOver.ResumeFromRedraw = true;
    RedrawStep([&] { c.Cls(); });
    RedrawStep([&] { DrawGrid(); });
    RedrawStep([&] { DrawAnalogTrace(c, limits, samples, TraceWalk::Summarised); });
    RedrawStep([&] { DrawBinaryTraces(c, samples, TraceWalk::Summarised); });

    // The hand-over point is the last analog sample walked, whatever was drawn; with none it is
    // what the previous redraw left.
    const auto& values = samples.store.AnalogVal();
    const auto& times = samples.store.AnalogTime();
    const std::size_t walked = WalkedSamples(samples.AnalogCount, values.size(), times.size());
    if (walked > 0) {
        const std::size_t last = walked - 1;
        handOver.PrevPointX = times[last];
        handOver.PrevPointY = limits.AMax + limits.AMin - values[last];
    }
    handOver.ResumeFromRedraw = true;
    handOver.RedrawLastX = handOver.PrevPointX;
    handOver.RedrawLastY = handOver.PrevPointY;
}

bool frmTrazeline::NoteHeldRedraw() {
    if (!plotRedraw.hold) {
        return false;
    }
    const PlotCanvas& c = *ui.PicData;
    plotRedraw.held = {true, limits, c.ScaleLeft(), c.ScaleTop(), c.ScaleWidth(), c.ScaleHeight()};
    return true;
}

void frmTrazeline::FlushRedraw() {
    if (!plotRedraw.held.pending) {
        return;
    }
    plotRedraw.held.pending = false;
    PlotCanvas& c = *ui.PicData;
    const RedrawState::Held now{false,        limits,         c.ScaleLeft(),
                                c.ScaleTop(), c.ScaleWidth(), c.ScaleHeight()};
    const auto apply = [&](const RedrawState::Held& range) {
        limits = range.limits;
        c.setScaleLeft(range.left);
        c.setScaleTop(range.top);
        c.setScaleWidth(range.width); // the canvas held them, so they are not zero
        c.setScaleHeight(range.height);
    };
    apply(plotRedraw.held);
    DrawEverything();
    apply(now);
}

void frmTrazeline::DropHeldRedraw() {
    if (!plotRedraw.held.pending) {
        return;
    }
    plotRedraw.held.pending = false;
    const PlotLimits now = limits;
    limits = plotRedraw.held.limits;
    ShowTickLabels();
    limits = now;
}

} // namespace trazeline
