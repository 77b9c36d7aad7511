// Test doubles for the window's seams: settable clocks and a scripted reporter.
#pragma once

#include "draw/reporter.h"
#include "platform/clock.h"
#include "platform/log_file.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace trazeline::testing {

/// Both clocks, standing still until a test moves them: the time of day, and the steady clock
/// that elapsed times are measured on. Time that passes moves both; setting the time of day
/// (by hand, by time sync, by the change of daylight-saving time) moves only the first.
class SettableClock : public Clock {
public:
    QTime now() const override { return QTime::fromMSecsSinceStartOfDay(int(dayMs_)); }
    std::int64_t SteadyUs() const override { return steadyUs_; }
    QLocale locale() const override { return locale_; }
    QDate today() const override { return date_; }
    /// The date, for a test that needs one (time passing midnight moves it on).
    void setDate(const QDate& date) { date_ = date; }
    /// The locale whose time format the time-of-day text follows (the system's at first).
    void setLocale(const QLocale& locale) { locale_ = locale; }
    /// Time passes until the time of day reads `seconds` since midnight (milliseconds kept),
    /// past midnight when that is earlier than now.
    void setSeconds(double seconds) {
        advance(double(((Ms(seconds) - dayMs_) % DayMs + DayMs) % DayMs) / 1000);
    }
    /// Time passes: both clocks move on by `seconds`, the time of day past midnight too.
    void advance(double seconds) {
        steadyUs_ += std::llround(seconds * 1e6);
        const std::int64_t at = dayMs_ + Ms(seconds);
        const std::int64_t days = at >= 0 ? at / DayMs : -((-at + DayMs - 1) / DayMs);
        date_ = date_.addDays(days);
        dayMs_ = at - days * DayMs;
    }
    /// The time of day is set to `seconds` since midnight; no time passes.
    void setTimeOfDay(double seconds) { dayMs_ = ((Ms(seconds) % DayMs) + DayMs) % DayMs; }

private:
    static constexpr std::int64_t DayMs = 86400000;
    static std::int64_t Ms(double seconds) { return std::llround(seconds * 1000); }

    std::int64_t dayMs_ = 12 * 3600000;             ///< noon
    std::int64_t steadyUs_ = 3 * 86400 * 1000000LL; ///< the machine started three days ago
    QDate date_{2027, 1, 4};
    QLocale locale_ = QLocale::system();
};

/// One box the program showed.
struct ShownBox {
    QString caption;
    QString text;
    QString detail;
    bool question = false;
};

/// One save dialog the program opened.
struct AskedSave {
    QString caption;
    QString proposedPath;
    QString filter;
};

/// Records beeps, boxes and save dialogs; answers Yes/No questions from a queue (No when empty)
/// and save dialogs from another (cancelled when empty).
class ScriptedReporter : public Reporter {
public:
    void Beep() override { ++beeps; }
    void Message(QWidget*, const QString& caption, const QString& text,
                 const QString& detail) override {
        boxes.push_back({caption, text, detail, false});
        if (onMessage) {
            onMessage();
        }
    }
    bool AskYesNo(QWidget*, const QString& caption, const QString& text) override {
        boxes.push_back({caption, text, QString(), true});
        if (answers.empty()) {
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QString SaveFileName(QWidget*, const QString& caption, const QString& proposedPath,
                         const QString& filter) override {
        saves.push_back({caption, proposedPath, filter});
        if (saveAnswers.empty()) {
            return QString();
        }
        const QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    int beeps = 0;
    std::vector<ShownBox> boxes;
    std::deque<bool> answers;
    std::vector<AskedSave> saves;
    std::deque<QString> saveAnswers;
    /// Runs while a message box would be open (for tests of what happens meanwhile).
    std::function<void()> onMessage;
};

/// The log files' disk as a test sets it: room for so many more bytes, or for any amount. A
/// write takes what fits and fails with ENOSPC when nothing does, as a full disk's write does;
/// `error` makes writes fail with another reason (EIO, a drive pulled out). Safe to set from any
/// thread.
class DiskThatFills : public FileWrites {
public:
    long Write(int fd, const char* data, std::size_t size) override {
        if (error != 0) {
            errno = error;
            return -1;
        }
        long long left = room;
        if (left < 0) {
            return FileWrites::Write(fd, data, size);
        }
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        const long written = FileWrites::Write(fd, data, std::min<std::size_t>(size, left));
        if (written > 0) {
            room -= written;
        }
        return written;
    }
    void fill() { room = 0; }
    void free() { room = -1; }

    std::atomic<long long> room{-1}; ///< bytes that still fit; -1 for no limit
    std::atomic<int> error{0};
};

} // namespace trazeline::testing
