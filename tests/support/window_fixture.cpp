// The started-window fixture.
#include "support/window_fixture.h"
#include "view/message_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <utility>

namespace trazeline::testing {

void WindowTest::SetUp() {
    ASSERT_TRUE(workDir.isValid());
    previousDir = QDir::currentPath();
    QDir::setCurrent(workDir.path());
}

// The probe was built on the window, so it goes first; the working directory is switched back
// last, before workDir itself is destroyed.
void WindowTest::TearDown() {
    probe.reset();
    window.reset();
    w = nullptr;
    QApplication::processEvents();
    QDir::setCurrent(previousDir);
}

void WindowTest::CreateWindow(double clockSeconds) {
    // setSeconds only moves time forward: from noon, 36000 (10:00) makes 22 hours pass and the
    // date move on a day.
    clock->setSeconds(clockSeconds);
    CreateWindowOn(clock);
}

void WindowTest::CreateWindowOn(std::shared_ptr<Clock> windowClock) {
    Seams seams;
    seams.clock = std::move(windowClock);
    seams.reporter = reporter;
    seams.logWrites = disk;
    // When a test starts another window, the new one is built before the assignment destroys the
    // old one.
    window = std::make_unique<frmTrazeline>(seams);
    w = window.get();
    probe = std::make_unique<WindowProbe>(*w);
}

void WindowTest::StartWindow(double clockSeconds) {
    CreateWindow(clockSeconds);
    Start();
}

void WindowTest::StartWindowOn(std::shared_ptr<Clock> windowClock) {
    CreateWindowOn(std::move(windowClock));
    Start();
}

void WindowTest::StartActiveWindow() {
    StartWindow();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(w->isActiveWindow());
}

void WindowTest::Start() {
    w->Form_Load();
    w->Timer2_Timer();
    probe->ui.PicData->setRecording(true);
    probe->redraw();
}

// Both texts are in place before the one handler call, so it sees the new pair and not a mix of
// old and new.
void WindowTest::SetTimeWindow(const QString& min, const QString& max) {
    probe->ui.txtTimeMin->setText(min);
    probe->ui.txtTimeMax->setText(max);
    w->txtTimeMin_LostFocus();
}

void WindowTest::SetValueRange(const QString& min, const QString& max) {
    probe->ui.txtMin->setText(min);
    probe->ui.txtMax->setText(max);
    w->txtMax_LostFocus();
}

// Own lines are skipped, so an index here can differ from the list row: with an own line in row 0,
// the message in row 1 comes first.
QStringList WindowTest::MessageTexts() const {
    QStringList texts;
    for (int row = 0; row < probe->ui.lstMsgs->count(); ++row) {
        if (!probe->ui.lstMsgs->isOwnLine(row)) {
            texts << w->MessageText(row);
        }
    }
    return texts;
}

QStringList WindowTest::OwnLines() const {
    QStringList lines;
    for (int row = 0; row < probe->ui.lstMsgs->count(); ++row) {
        if (probe->ui.lstMsgs->isOwnLine(row)) {
            lines << probe->ui.lstMsgs->text(row);
        }
    }
    return lines;
}

// Drops one trailing carriage return, so "5\r" and "5" are dispatched alike; an empty line is
// still dispatched.
void WindowTest::Receive(const std::string& line) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    w->DispatchLines(std::vector<std::string>{text});
}

// Three lines make three dispatches, or a single one of all three when oneRun is set; that path
// passes a trailing carriage return on unchanged.
void WindowTest::ReceiveLines(const std::vector<std::string>& lines, bool oneRun) {
    if (!oneRun) {
        for (const std::string& line : lines) {
            Receive(line);
        }
        return;
    }
    w->DispatchLines(lines);
}

} // namespace trazeline::testing
