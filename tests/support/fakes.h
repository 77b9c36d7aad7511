// Test doubles for the window's seams: a settable clock and a scripted reporter.
#pragma once

#include "platform/clock.h"
#include "platform/log_file.h"
#include "platform/reporter.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <vector>

namespace trazeline::testing {

/// A clock that stands still until a test sets or advances it.
class SettableClock : public Clock {
public:
    QTime now() const override { return time_; }
    QLocale locale() const override { return locale_; }
    void set(const QTime& time) { time_ = time; }
    /// The locale whose time format the time-of-day text follows (the system's at first).
    void setLocale(const QLocale& locale) { locale_ = locale; }
    /// Sets the time of day from seconds since midnight (milliseconds kept).
    void setSeconds(double seconds) {
        time_ = QTime::fromMSecsSinceStartOfDay(int(seconds * 1000 + 0.5));
    }
    void advance(double seconds) { setSeconds(time_.msecsSinceStartOfDay() / 1000.0 + seconds); }

private:
    QTime time_{12, 0, 0};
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
