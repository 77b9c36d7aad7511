// Time-of-day clock and its text.
#include "platform/clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <ctime>

namespace trazeline {

QTime Clock::now() const {
    // QTime::currentTime looks the time zone up in the file system on every call, which costs
    // more than the rest of an analog sample's time base; looking it up once a second still
    // follows a change of zone.
    timespec monotonic{};
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    if (monotonic.tv_sec != zoneCheckedAt_) {
        ::tzset();
        zoneCheckedAt_ = monotonic.tv_sec;
    }
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    const time_t seconds = real.tv_sec;
    tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return QTime::currentTime();
    }
    // A leap second (60) is shown as the last second of the minute.
    return QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                 int(real.tv_nsec / 1000000));
}

float Clock::SecondsSinceMidnight() const {
    const QTime t = now();
    return static_cast<float>(t.msecsSinceStartOfDay() / 1000.0);
}

QString Clock::TimeOfDayText() const {
    return FormatTimeOfDay(now());
}

QString FormatTimeOfDay(const QTime& time) {
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        // The long format is the one that always has seconds; drop its time-zone field.
        f.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
        return f.trimmed();
    }();
    return QLocale::system().toString(time, format);
}

} // namespace trazeline
