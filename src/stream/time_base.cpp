// frmTrazeline: the time base, elapsed seconds since the plot reset across midnights.
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace trazeline {

float frmTrazeline::ReadClock() {
    const float reading = seams.clock->SecondsSinceMidnight();
    // Every reading goes through here, so a midnight is noticed by the first reading after it,
    // however late that comes (a machine suspended over midnight, a busy window), and only once.
    if (timeBase.LastReading && reading < *timeBase.LastReading - stream::MidnightJumpOver) {
        Attempt([&] {
            if (timeBase.DayOffset >
                std::numeric_limits<std::int32_t>::max() - stream::SecondsPerDay) {
                throw Failure("the day offset does not fit");
            }
            timeBase.DayOffset += stream::SecondsPerDay;
        });
        ui.TmrMidnight->stop();
    }
    timeBase.LastReading = reading;
    return reading;
}

void frmTrazeline::EnsureStartTime() {
    if (!timeBase.StartTime) {
        timeBase.StartTime = ReadClock();
    }
}

double frmTrazeline::ElapsedTime() {
    // The clock reading is single precision, as is the start time; the sum is taken in double.
    const float reading = ReadClock();
    double elapsed =
        double(reading) + double(timeBase.DayOffset) - double(timeBase.StartTime.value_or(0.0f));
    // A clock set back (daylight-saving time, a correction) holds the time still until it has
    // caught up, rather than making samples run backwards.
    if (timeBase.LastElapsed) {
        elapsed = std::max(elapsed, *timeBase.LastElapsed);
    }
    timeBase.LastElapsed = elapsed;
    return elapsed;
}

void frmTrazeline::Timer1_Timer() {
    timeBase.LineCount = 0;
    if (ReadClock() > stream::MidnightWatchFrom && !ui.TmrMidnight->isActive()) {
        ui.TmrMidnight->start();
    }
}

// The watch reads the clock often near midnight so that the roll-over is counted promptly;
// the counting itself is ReadClock's.
void frmTrazeline::TmrMidnight_Timer() {
    if (ReadClock() < stream::AfterMidnightWithin) {
        ui.TmrMidnight->stop();
    }
}

} // namespace trazeline
