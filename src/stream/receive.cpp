// frmTrazeline: the receive loop, collecting what the Tarnik sent and handing it on in lines.
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace trazeline {

namespace {

using stream::QuietBudgetMs;
using stream::RunTextLimit;
using stream::RunTimeLimitMs;

/// Reads the port until the text ends with CR, the sender has been quiet for the budget, the run
/// has reached its limits, or the device is gone; the result always ends with CR.
QByteArray CollectText(TarnikComm& comm) {
    QElapsedTimer run;
    run.start();
    QElapsedTimer quiet; // monotonic: midnight and clock changes do not disturb the budget
    quiet.start();
    QByteArray buffer;
    qsizetype remembered = 0;
    for (;;) {
        buffer += comm.Input();
        if (buffer.size() != remembered) {
            quiet.restart();
            remembered = buffer.size();
        }
        if (buffer.endsWith('\r')) {
            break;
        }
        const qint64 quietLeft = QuietBudgetMs - quiet.elapsed();
        const qint64 runLeft = RunTimeLimitMs - run.elapsed();
        if (quietLeft <= 0 || runLeft <= 0 || buffer.size() >= RunTextLimit || !comm.Receiving()) {
            break;
        }
        comm.WaitForInput(int(std::min(quietLeft, runLeft)));
    }
    if (!buffer.endsWith('\r')) {
        buffer.append('\r');
    }
    return buffer;
}

} // namespace

void frmTrazeline::TarnikComm_OnComm() {
    if (receive.InComm) {
        // The active run reads this text itself, or hands it to a new run when it ends.
        return;
    }
    receive.InComm = true;
    struct EndOfRun {
        bool& active;
        ~EndOfRun() { active = false; }
    } endOfRun{receive.InComm};

    Attempt([&] { EnsureStartTime(); });
    if (!DispatchLines(CollectText(*comm))) {
        return; // overload stop: the port is closed and the rest of the text dropped
    }
    // Text that came while the lines were handled (a box of a handler may have been open) would
    // otherwise wait for the next arrival; another run takes it once this one has ended.
    if (comm->PortOpen() && comm->WaitForInput(0)) {
        QTimer::singleShot(0, this, [this] {
            if (!receive.InComm && comm->PortOpen() && comm->WaitForInput(0)) {
                TarnikComm_OnComm();
            }
        });
    }
}

} // namespace trazeline
