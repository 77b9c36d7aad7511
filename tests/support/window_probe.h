// The tests' one door into the window: its state and the helpers a test drives directly. The
// window's data is private; this class is its only friend.
#pragma once

#include "shell/frm_trazeline.h"

#include <array>
#include <memory>
#include <string>

namespace trazeline::testing {

class WindowProbe {
public:
    explicit WindowProbe(frmTrazeline& window)
        : ui(window.ui), limits(window.limits), samples(window.samples), last(window.last),
          handOver(window.handOver), receive(window.receive), timeBase(window.timeBase),
          flags(window.flags), logs(window.logs), comm(window.comm), plotMenu(window.plotMenu),
          pacer(window.pacer_), window_(window) {}

    // The state, by reference: a test reads and sets it as the topic files do.
    Controls& ui;
    PlotLimits& limits;
    PlotSamples& samples;
    LastSamples& last;
    RedrawHandOver& handOver;
    ReceiveState& receive;
    TimeBase& timeBase;
    ViewFlags& flags;
    std::array<Log, 2>& logs;
    TarnikComm*& comm;
    PlotMenu& plotMenu;
    FramePacer*& pacer;

    // The helpers a test calls on their own, outside the event that would run them.
    void redraw() { window_.redraw(); }
    void DrawGrid() { window_.DrawGrid(); }
    void EnsureStartTime() { window_.EnsureStartTime(); }
    double ElapsedTime() { return window_.ElapsedTime(); }
    void HandleDirective(const std::string& line) { window_.HandleDirective(line); }
    void FlushLogs() { window_.FlushLogs(); }
    void DelDatFile() { window_.DelDatFile(); }
    void DelMsgFile() { window_.DelMsgFile(); }
    void AddOwnLine(const QString& line) { window_.AddOwnLine(line); }
    void SetTimeScrollPosition(int position) { window_.SetTimeScrollPosition(position); }
    void SetTimeScrollMaximum(double t) { window_.SetTimeScrollMaximum(t); }
    template <typename Action> void RunUserAction(QLineEdit* field, Action&& action) {
        window_.RunUserAction(field, std::forward<Action>(action));
    }

private:
    frmTrazeline& window_;
};

} // namespace trazeline::testing
