// frmTrazeline: the time base, elapsed seconds since the plot reset across midnights.
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"

#include <QTimer>
#include <limits>

namespace trazeline {

void frmTrazeline::EnsureStartTime() {
    if (!timeBase.StartTime) {
        timeBase.StartTime = seams.clock->SecondsSinceMidnight();
    }
}

double frmTrazeline::ElapsedTime() const {
    // The clock reading is single precision, as is the start time; the sum is taken in double.
    const float reading = seams.clock->SecondsSinceMidnight();
    return double(reading) + double(timeBase.DayOffset) - double(timeBase.StartTime.value_or(0.0f));
}

void frmTrazeline::Timer1_Timer() {
    timeBase.LineCount = 0;
    if (seams.clock->SecondsSinceMidnight() > stream::MidnightWatchFrom &&
        !ui.TmrMidnight->isActive()) {
        ui.TmrMidnight->start();
    }
}

void frmTrazeline::TmrMidnight_Timer() {
    if (seams.clock->SecondsSinceMidnight() < stream::AfterMidnightWithin) {
        Attempt([&] {
            if (timeBase.DayOffset >
                std::numeric_limits<std::int32_t>::max() - stream::SecondsPerDay) {
                throw Failure("the day offset does not fit");
            }
            timeBase.DayOffset += stream::SecondsPerDay;
        });
        ui.TmrMidnight->stop();
    }
}

} // namespace trazeline
