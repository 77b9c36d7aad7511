// frmTrazeline: the receive loop, collecting what the Tarnik sent and handing it on in lines.
#include "platform/byte_source.h"
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace trazeline {

namespace {

using stream::LineTextLimit;
using stream::QuietBudgetMs;
using stream::RunSliceMs;

// Monotonic: midnight and clock changes do not disturb the budgets. In microseconds: whole
// milliseconds read at the two ends of a pause could make it up to one millisecond shorter.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr std::int64_t QuietBudgetUs = QuietBudgetMs * 1000;
constexpr std::int64_t RunSliceUs = RunSliceMs * 1000;

/// A wait in whole milliseconds that lasts at least the time left.
int WaitMs(std::int64_t us) {
    return int((us + 999) / 1000);
}

/// What one run collected: whole lines (the text ends with CR), and an unfinished line to carry
/// over to the next run when the run gave the event loop back while the sender kept sending.
struct Collected {
    QByteArray lines;
    QByteArray carry;
    std::int64_t arrivedUs = 0;
};

/// Ends every line of the text at its size limit: a CR goes after each LineTextLimit characters
/// that hold none, so a read that brings more than the limit at once (the window fell behind a
/// sender without line ends) still gives lines of the limit at most.
void EndLongLines(QByteArray& text) {
    if (text.size() < LineTextLimit) {
        return; // no line of it can reach the limit
    }
    qsizetype lineFrom = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == '\r') {
            lineFrom = at + 1;
        } else if (at + 1 - lineFrom == LineTextLimit) {
            text.insert(at + 1, '\r');
            lineFrom = at + 2;
            ++at;
        }
    }
}

/// Reads the source until the text ends with CR, the sender has been quiet for the budget, the
/// unfinished line has reached its size limit, the source is gone, or the run's slice is used up.
Collected CollectText(ByteSource& source, const ReceiveState& carried) {
    const std::int64_t runFrom = NowUs();
    QByteArray buffer = QByteArray::fromStdString(carried.Carry);
    std::int64_t arrived = buffer.isEmpty() ? runFrom : carried.CarryArrivedUs;
    // A carried line whose sender went quiet while no run was reading ends now, before anything
    // that came after the pause can join it. Text already waiting means the window was late, not
    // the sender: it joins the line, as it would have had the window read at once.
    bool cut = !buffer.isEmpty() && runFrom - arrived >= QuietBudgetUs && !source.WaitForInput(0);
    while (!cut) {
        const QByteArray input = source.Input();
        const std::int64_t now = NowUs();
        if (!input.isEmpty()) {
            buffer += input;
            arrived = now;
        }
        if (buffer.endsWith('\r')) {
            break;
        }
        const qsizetype lineLength = buffer.size() - (buffer.lastIndexOf('\r') + 1);
        const std::int64_t quietLeft = QuietBudgetUs - (now - arrived);
        const std::int64_t sliceLeft = RunSliceUs - (now - runFrom);
        if (quietLeft <= 0 || !source.Receiving()) {
            cut = true;
            break;
        }
        if (sliceLeft <= 0 || lineLength >= LineTextLimit) {
            break; // a line at its size limit ends below, and what follows it is carried
        }
        source.WaitForInput(WaitMs(std::min(quietLeft, sliceLeft)));
    }
    EndLongLines(buffer);
    Collected collected;
    if (cut || buffer.endsWith('\r')) {
        if (!buffer.endsWith('\r')) {
            buffer.append('\r');
        }
        collected.lines = buffer;
        return collected;
    }
    const qsizetype split = buffer.lastIndexOf('\r') + 1;
    collected.lines = buffer.left(split);
    collected.carry = buffer.mid(split);
    collected.arrivedUs = arrived;
    return collected;
}

} // namespace

bool frmTrazeline::ReceiveFrom(ByteSource& source) {
    if (receive.InComm) {
        // The active run reads this text itself, or hands it to a new run when it ends.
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
    Collected collected = CollectText(source, receive);
    receive.Carry = collected.carry.toStdString();
    receive.CarryArrivedUs = collected.arrivedUs;
    if (!collected.lines.isEmpty() && !DispatchLines(collected.lines)) {
        receive.Carry.clear(); // overload stop: the rest of the text is dropped
        return false;
    }
    return !receive.Carry.empty();
}

void frmTrazeline::TarnikComm_OnComm() {
    if (receive.InComm) {
        return;
    }
    // A window that is not on screen paints nothing: its fields are set as the lines come.
    run_.fieldsToFrame = isVisible() && !isMinimized();
    const bool carried = ReceiveFrom(*comm);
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
    } else if (carried) {
        // The rest of an unfinished line comes with the next notification; if the sender stays
        // quiet instead, the line ends when the quiet budget is used up. Waiting for either keeps
        // the event loop idle between runs, so that its timers are not held back.
        const std::int64_t quietLeft = QuietBudgetUs - (NowUs() - receive.CarryArrivedUs);
        QTimer::singleShot(std::clamp(WaitMs(quietLeft), 1, int(QuietBudgetMs)), this, [this] {
            if (!receive.InComm && comm->PortOpen() && !receive.Carry.empty()) {
                TarnikComm_OnComm();
            }
        });
    }
}

} // namespace trazeline
