// The program's two clocks, replaceable so that tests can set them: the time of day, and a
// steady clock for elapsed times.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <cstdint>

namespace trazeline {

/// The wall clock's time of day, and beside it a steady clock. The default reads the system's
/// clocks; tests install settable ones.
class Clock {
public:
    virtual ~Clock() = default;
    /// The local time of day (millisecond resolution).
    virtual QTime now() const;
    /// Microseconds on a clock that no setting of the time and no time zone moves, and that
    /// keeps counting while the machine is suspended: elapsed times are differences of it.
    virtual std::int64_t SteadyUs() const;
    /// The locale whose time format the time-of-day text follows (the system's).
    virtual QLocale locale() const;
    /// The local date.
    virtual QDate today() const;

    /// Local time of day in the locale's time format, hours, minutes and seconds, no time zone.
    QString TimeOfDayText() const;
};

/// Formats a time of day after a locale's long time format without its time-zone part, always
/// in Latin digits and Latin-1 characters, so that the logs keep exactly the text shown: the
/// locale's order, separators and 12- or 24-hour form are kept; AM/PM are written "AM"/"PM";
/// a format that holds other letters (such as "H時mm分ss秒") gives "HH:mm:ss" or "h:mm:ss AP".
QString FormatTimeOfDay(const QTime& time, const QLocale& locale = QLocale::system());

} // namespace trazeline
