// The time-of-day clock, replaceable so that tests can set the time (midnight included).
#pragma once

#include <QString>
#include <QTime>

namespace trazeline {

/// Wall-clock time of day. The default reads the system clock; tests install a settable one.
class Clock {
public:
    virtual ~Clock() = default;
    /// The local time of day (millisecond resolution).
    virtual QTime now() const;

    /// Seconds since local midnight with a fraction, as single precision.
    float SecondsSinceMidnight() const;
    /// Local time of day in the system's time format, hours, minutes and seconds, no time zone.
    QString TimeOfDayText() const;

private:
    mutable long long zoneCheckedAt_ = -1; ///< monotonic second of the last time-zone look-up
};

/// Formats a time of day with the system locale's long time format, its time-zone part removed.
QString FormatTimeOfDay(const QTime& time);

} // namespace trazeline
