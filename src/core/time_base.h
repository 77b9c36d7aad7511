// The numbers of the time base: elapsed seconds from two readings of the steady clock, and the
// time scroll bar's steps of whole seconds.
#pragma once

#include <cstdint>

namespace trazeline::core {

/// Seconds from `startUs` to `nowUs`, two readings of the steady clock in microseconds.
double ElapsedSeconds(std::int64_t startUs, std::int64_t nowUs);
/// The same rounded down to whole hundredths, as analog samples and message stamps carry them:
/// the double nearest to that decimal (12.345 s gives 12.34, 0.29 s gives 0.29).
double ElapsedHundredths(std::int64_t startUs, std::int64_t nowUs);

/// The scroll bar's last 16-bit position.
inline constexpr int TimeScrollPositions = 32767;

/// The time scroll bar's range: position p stands for the window starting at p ×
/// secondsPerStep seconds.
struct TimeScrollRange {
    std::int64_t secondsPerStep = 1;
    int maximum = 0;
};

/// The range for a recording whose newest sample is at `t` seconds. While t rounded (halves to
/// the even neighbour) fits 16 bits, one second a step and that as the maximum. Beyond, the
/// fewest whole seconds a step that let the recording fit, and as the maximum the last step that
/// starts at or before t, so that the bar's end shows the newest sample. Failure for a t
/// that rounds below −32768, not a number, or too long for any step.
TimeScrollRange TimeScrollRangeFor(double t);
/// The position whose step starts nearest to `seconds` (halves to the even neighbour); Failure
/// when that lies outside 16 bits.
int TimeScrollPositionFor(double seconds, std::int64_t secondsPerStep);
/// The seconds at which the step of `position` starts.
std::int64_t TimeScrollSeconds(int position, std::int64_t secondsPerStep);
/// The position that stands for the same place when the step changes: the last new step that
/// starts at or before the old position's seconds.
std::int64_t RescaledTimeScrollPosition(int position, std::int64_t fromStep, std::int64_t toStep);

} // namespace trazeline::core
