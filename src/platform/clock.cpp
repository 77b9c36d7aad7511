// The time-of-day clock and its text, and the steady clock.
#include "platform/clock.h"

#include "platform/os.h"

#include <QRegularExpression>

namespace trazeline {

namespace {
bool IsLatin1(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return false;
        }
    }
    return true;
}

// The locale's long time format (the one that always has seconds) without its time-zone field,
// or a plain numeric one when the locale's format writes letters outside Latin-1.
QString TimeFormatOf(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("[\\s,]*\\(?t+\\)?")));
    format = format.trimmed();
    // The format is written with the C locale (Latin digits, AM/PM), so only its literal text
    // can still lie outside Latin-1.
    if (!IsLatin1(QLocale::c().toString(QTime(15, 4, 5), format))) {
        const bool twelveHours = format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
        format = twelveHours ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss");
    }
    return format;
}
} // namespace

QTime Clock::now() const {
    return os::LocalTimeOfDay();
}

std::int64_t Clock::SteadyUs() const {
    return os::BootClockUs();
}

QDate Clock::today() const {
    return QDate::currentDate();
}

QLocale Clock::locale() const {
    return QLocale::system();
}

QString Clock::TimeOfDayText() const {
    return FormatTimeOfDay(now(), locale());
}

QString FormatTimeOfDay(const QTime& time, const QLocale& locale) {
    // The system locale is asked for on every time stamp; its format is worked out once.
    static const QLocale systemLocale = QLocale::system();
    static const QString systemFormat = TimeFormatOf(systemLocale);
    const QString format = locale == systemLocale ? systemFormat : TimeFormatOf(locale);
    return QLocale::c().toString(time, format);
}

} // namespace trazeline
