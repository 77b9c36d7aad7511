// Time-of-day clock and its text.
#include "platform/clock.h"

#include <QLocale>
#include <QRegularExpression>

namespace trazeline {

QTime Clock::now() const {
    return QTime::currentTime();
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
