// frmTrazeline: the time base, elapsed seconds since the plot reset on the steady clock.
#include "core/time_base.h"
#include "shell/frm_trazeline.h"

namespace trazeline {

// Elapsed times are differences of the steady clock, which neither midnight, nor a clock set by
// hand or by time sync, nor a change of daylight-saving time moves, and which counts on through
// a suspend: they rise at the real rate whatever the time of day does. The time of day in the
// stamps and logs is the wall clock's own (Clock::TimeOfDayText).
std::int64_t frmTrazeline::ReadClock() {
    return seams.clock->SteadyUs();
}

void frmTrazeline::EnsureStartTime() {
    if (!timeBase.StartTime) {
        timeBase.StartTime = ReadClock();
    }
}

double frmTrazeline::ElapsedTime() {
    const std::int64_t now = ReadClock();
    return core::ElapsedSeconds(timeBase.StartTime.value_or(now), now);
}

double frmTrazeline::ElapsedHundredths() {
    const std::int64_t now = ReadClock();
    return core::ElapsedHundredths(timeBase.StartTime.value_or(now), now);
}

void frmTrazeline::Timer1_Timer() {
    timeBase.LineCount = 0;
}

} // namespace trazeline
