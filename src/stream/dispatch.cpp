// frmTrazeline: cutting received text into lines and handing each to its handler.
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <limits>
#include <utility>

namespace trazeline {

bool frmTrazeline::DispatchLines(const QByteArray& buffer) {
    QByteArray text = buffer;
    if (!text.endsWith('\r')) {
        text.append('\r');
    }
    RunOfLines run(*this);
    qsizetype from = 0;
    while (from < text.size()) {
        if (timeBase.LineCount < std::numeric_limits<std::int16_t>::max()) {
            ++timeBase.LineCount;
        }
        if (timeBase.LineCount > stream::OverloadLines) {
            // The rest of the buffer, this line included, is dropped; the box lets the user act.
            run.Stop();
            const bool boxWasOpen = std::exchange(commBoxOpen_, true);
            seams.reporter->Message(this, ProgramTitle(),
                                    QString::fromLatin1(stream::OverloadText));
            commBoxOpen_ = boxWasOpen;
            ui.chkConnect->setChecked(false);
            return false;
        }
        const qsizetype end = text.indexOf('\r', from) + 1;
        const std::string line = text.mid(from, end - from).toStdString();
        from = end;
        const bool range = IsRangeDirective(line);
        if (!range) {
            FlushRedraw();
        }
        HoldRedraws(range);

        bool handled = true;
        Attempt([&] {
            if (IsNumericLine(line)) {
                handled = HandleAnalog(line);
                return;
            }
            ShowHeldFields();
            if (line.front() == '!') {
                HandleDirective(line);
            } else if (line.front() == '%') {
                handled = HandleBinary(line);
            } else {
                HandleMessage(line);
            }
        });
        if (handled) {
            Attempt([&] { CheckSampleLimit(); });
        }
    }
    return true;
}

} // namespace trazeline
