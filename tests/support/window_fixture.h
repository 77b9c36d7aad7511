// A started main window, offscreen, with a settable clock, a scripted reporter and its own
// working directory (so log files never collide between tests).
#pragma once

#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"
#include "support/fakes.h"
#include "support/window_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace trazeline::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the window with the clock at `clockSeconds`, without starting it.
    void CreateWindow(double clockSeconds = 12 * 3600.0);
    /// Creates and starts the window (Form_Load) with the clock at `clockSeconds`, closes the
    /// splash, and turns on segment recording on the canvas.
    void StartWindow(double clockSeconds = 12 * 3600.0);
    /// The same on another clock than the settable one (the system's, say).
    void StartWindowOn(std::shared_ptr<Clock> windowClock);
    /// Starts the window (StartWindow) and makes it the active one, with the keyboard focus.
    void StartActiveWindow();
    /// Writes both time fields and applies them, as code does (failures reach the caller).
    void SetTimeWindow(const QString& min, const QString& max);
    /// Writes both value fields and applies them, as code does (failures reach the caller).
    void SetValueRange(const QString& min, const QString& max);
    /// The whole texts of the device's messages in the list (as received, time stamps
    /// included), oldest first.
    QStringList MessageTexts() const;
    /// The program's own lines in the list, as shown, oldest first.
    QStringList OwnLines() const;
    /// Hands one received line (its text; a CR at its end is its line end) to the line
    /// classifier and handlers, as the receive loop would, without a serial port. The text is
    /// taken whole, whatever characters it holds.
    void Receive(const std::string& line);
    /// Hands the lines to the handlers in one run, as one read of the port would, or (oneRun
    /// false) in a run each.
    void ReceiveLines(const std::vector<std::string>& lines, bool oneRun);

    std::shared_ptr<SettableClock> clock = std::make_shared<SettableClock>();
    std::shared_ptr<ScriptedReporter> reporter = std::make_shared<ScriptedReporter>();
    /// The disk the window's logs are written to.
    std::shared_ptr<DiskThatFills> disk = std::make_shared<DiskThatFills>();
    std::unique_ptr<frmTrazeline> window;
    frmTrazeline* w = nullptr;          ///< window.get()
    std::unique_ptr<WindowProbe> probe; ///< the window's state and helpers
    QTemporaryDir workDir;
    QString previousDir;

private:
    void CreateWindowOn(std::shared_ptr<Clock> windowClock);
    void Start(); ///< Form_Load, the splash closed, segments recorded
};

} // namespace trazeline::testing
