// frmTrazeline: the receive loop, taking what the Tarnik sent and handing it on in lines.
#include "core/framing.h"
#include "platform/byte_source.h"
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace trazeline {

namespace {

// Monotonic: midnight and clock changes do not disturb the quiet budget. In microseconds: whole
// milliseconds read at the two ends of a pause could make it up to one millisecond shorter.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// A wait in whole milliseconds that lasts at least the time left.
int WaitMs(std::int64_t us) {
    return int((us + 999) / 1000);
}

} // namespace

bool frmTrazeline::ReceiveFrom(ByteSource& source) {
    if (receive.InComm) {
        // The active run's caller looks for this text once the run has ended.
        return false;
    }
    receive.InComm = true;
    struct EndOfRun {
        bool& active;
        ~EndOfRun() { active = false; }
    } endOfRun{receive.InComm};

    Attempt([&] { EnsureStartTime(); });
    // Qt holds timer ticks back while the event loop never idles (a sender that never pauses): an
    // overdue one-second tick is taken here, so the overload count never spans more than its
    // second.
    if (ui.Timer1->isActive() && ui.Timer1->remainingTime() == 0) {
        ui.Timer1->start();
        Timer1_Timer();
    }
    // Text already waiting when the quiet budget ran out joins the kept line: the window was
    // late, not the sender.
    const QByteArray input = source.Input();
    const std::int64_t now = NowUs();
    std::vector<std::string> lines;
    receive.Framer.Take(std::string_view(input.constData(), std::size_t(input.size())), now, lines);
    if (std::optional<std::string> quiet = receive.Framer.EndIfQuiet(now)) {
        lines.push_back(std::move(*quiet));
    }
    if (!lines.empty() && !DispatchLines(lines)) {
        receive.Framer.Reset(); // overload stop: the rest of the text is dropped
        return false;
    }
    return receive.Framer.Holding();
}

void frmTrazeline::TarnikComm_OnComm() {
    if (receive.InComm) {
        return;
    }
    // A window that is not on screen paints nothing: its fields are set as the lines come.
    run_.fieldsToFrame = isVisible() && !isMinimized();
    const bool holding = ReceiveFrom(*comm);
    run_.fieldsToFrame = false;
    if (!comm->PortOpen()) {
        return;
    }
    if (comm->WaitForInput(0)) {
        // Text that came while the lines were handled (a box of a handler may have been open)
        // raised no notification of its own; another run takes it after the event loop's turn.
        QTimer::singleShot(0, this, [this] {
            if (!receive.InComm && comm->PortOpen() && comm->WaitForInput(0)) {
                TarnikComm_OnComm();
            }
        });
    } else if (holding && !receive.QuietEndArmed) {
        // The rest of the line comes with the next notification; if the sender stays quiet
        // instead, this run ends the line once the budget is used up. One such run waits at a
        // time: should text have come meanwhile, it looks again for the budget's new end.
        receive.QuietEndArmed = true;
        const std::int64_t left = receive.Framer.QuietEndUs() - NowUs();
        QTimer::singleShot(std::max(WaitMs(left), 1), Qt::PreciseTimer, this, [this] {
            receive.QuietEndArmed = false;
            if (!receive.InComm && comm->PortOpen() && receive.Framer.Holding()) {
                TarnikComm_OnComm();
            }
        });
    }
}

} // namespace trazeline
