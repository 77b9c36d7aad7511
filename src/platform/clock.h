// The time-of-day clock, replaceable so that tests can set the time (midnight included).
#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace trazeline {

/// Wall-clock time of day. The default reads the system clock; tests install a settable one.
class Clock {
public:
    virtual ~Clock() = default;
    /// The local time of day (millisecond resolution).
    virtual QTime now() const;
    /// The locale whose time format the time-of-day text follows (the system's).
    virtual QLocale locale() const;

    /// Seconds since local midnight with a fraction, as single precision.
    float SecondsSinceMidnight() const;
    /// Local time of day in the locale's time format, hours, minutes and seconds, no time zone.
    QString TimeOfDayText() const;
};

/// Formats a time of day after a locale's long time format without its time-zone part, always
/// in Latin digits and Latin-1 characters, so that the logs keep exactly the text shown: the
/// locale's order, separators and 12- or 24-hour form are kept; AM/PM are written "AM"/"PM";
/// a format that holds other letters (such as "H時mm分ss秒") gives "HH:mm:ss" or "h:mm:ss AP".
QString FormatTimeOfDay(const QTime& time, const QLocale& locale = QLocale::system());

} // namespace trazeline
