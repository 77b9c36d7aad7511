// frmTrazeline: the time scroll bar, which moves the time window keeping its span.
#include "core/time_base.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace trazeline {

void frmTrazeline::hscTime_Change() {
    // While data is plotted without following, the scroll bar does not move the window.
    if (!ui.chkAutoShift->isChecked() && ui.chkPlot->isChecked()) {
        return;
    }
    const double span = limits.TMax - limits.TMin;
    const std::int64_t left =
        core::TimeScrollSeconds(ui.hscTime->value(), timeScroll.SecondsPerStep);
    SetFieldText(ui.txtTimeMin, QString::number(left), FieldWrite::AtOnce);
    SetFieldText(ui.txtTimeMax, QString::fromStdString(NumberText(span + double(left))),
                 FieldWrite::AtOnce);
    txtTimeMin_LostFocus();
}

void frmTrazeline::SetTimeScrollPosition(int position) {
    QScrollBar& bar = *ui.hscTime;
    if (position < bar.minimum() || position > bar.maximum()) {
        throw Failure("scroll position outside the scroll bar's range");
    }
    if (position == bar.value()) {
        return;
    }
    {
        const QSignalBlocker quiet(&bar);
        bar.setValue(position);
    }
    hscTime_Change();
}

void frmTrazeline::SetTimeScrollSeconds(double seconds) {
    SetTimeScrollPosition(core::TimeScrollPositionFor(seconds, timeScroll.SecondsPerStep));
}

void frmTrazeline::SetTimeScrollMaximum(double t) {
    const core::TimeScrollRange range = core::TimeScrollRangeFor(t);
    QScrollBar& bar = *ui.hscTime;
    if (range.maximum < bar.minimum()) {
        throw Failure("scroll maximum below the scroll bar's minimum");
    }
    std::int64_t position = bar.value();
    if (range.secondsPerStep != timeScroll.SecondsPerStep) {
        // A new step length: the thumb keeps its place in the recording, the window stays.
        position = core::RescaledTimeScrollPosition(bar.value(), timeScroll.SecondsPerStep,
                                                    range.secondsPerStep);
        timeScroll.SecondsPerStep = range.secondsPerStep;
    }
    const bool pulledBack = position > range.maximum;
    {
        const QSignalBlocker quiet(&bar);
        bar.setMaximum(range.maximum);
        bar.setValue(int(std::min<std::int64_t>(position, range.maximum)));
    }
    // Lowering the maximum below the position moves the thumb, which is a change.
    if (pulledBack) {
        hscTime_Change();
    }
}

} // namespace trazeline
