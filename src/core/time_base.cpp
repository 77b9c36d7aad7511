// The numbers of the time base.
#include "core/time_base.h"

#include "text/failure.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>

namespace trazeline::core {

namespace {
constexpr std::int64_t UsPerSecond = 1000000;
constexpr std::int64_t UsPerHundredth = 10000;
// The longest step: every step's seconds stay whole numbers a double holds exactly (below
// 2^53), for recordings of millions of years.
constexpr std::int64_t LongestStep = std::int64_t(1) << 31;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

double ElapsedSeconds(std::int64_t startUs, std::int64_t nowUs) {
    return double(nowUs - startUs) / double(UsPerSecond);
}

double ElapsedHundredths(std::int64_t startUs, std::int64_t nowUs) {
    // Rounded on the whole microseconds: floor(seconds × 100) on a double would turn 0.29 s
    // (28.999... hundredths in binary) into 0.28.
    return double(FloorDiv(nowUs - startUs, UsPerHundredth)) / 100;
}

TimeScrollRange TimeScrollRangeFor(double t) {
    constexpr double OneSecondSteps = TimeScrollPositions + 0.5; // rounds to 32768 and beyond
    if (t < OneSecondSteps) {
        return {1, RoundInt16(t)};
    }
    constexpr double Positions = TimeScrollPositions + 1;
    if (!(t < Positions * double(LongestStep))) {
        throw Failure("The recording is too long for the time scroll bar");
    }
    const std::int64_t step = std::max<std::int64_t>(2, std::int64_t(t / Positions) + 1);
    const double last = std::floor(t / double(step));
    return {step, int(std::min<double>(last, TimeScrollPositions))};
}

int TimeScrollPositionFor(double seconds, std::int64_t secondsPerStep) {
    return RoundInt16(seconds / double(secondsPerStep));
}

std::int64_t TimeScrollSeconds(int position, std::int64_t secondsPerStep) {
    return std::int64_t(position) * secondsPerStep;
}

std::int64_t RescaledTimeScrollPosition(int position, std::int64_t fromStep, std::int64_t toStep) {
    return FloorDiv(TimeScrollSeconds(position, fromStep), toStep);
}

} // namespace trazeline::core
