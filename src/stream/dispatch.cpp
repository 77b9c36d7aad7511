// frmTrazeline: handing each line to its handler, and the overload stop.
#include "core/framing.h"
#include "core/line_kind.h"
#include "shell/frm_trazeline.h"
#include "stream/stream_constants.h"

#include <QCheckBox>
#include <limits>
#include <utility>

namespace trazeline {

// Cuts the raw bytes into lines for the overload below and passes on its result.
bool frmTrazeline::DispatchLines(const QByteArray& text) {
    return DispatchLines(
        core::CutLines(std::string_view(text.constData(), std::size_t(text.size()))));
}

// Returns false only when the overload stop drops lines. With cutShort set, each line goes to the
// message handler whatever its text looks like.
bool frmTrazeline::DispatchLines(const std::vector<std::string>& lines, bool cutShort) {
    RunOfLines run(*this);
    for (const std::string& text : lines) {
        // The count stops at 32767 rather than growing past the 16-bit range.
        if (timeBase.LineCount < std::numeric_limits<std::int16_t>::max()) {
            ++timeBase.LineCount;
        }
        if (timeBase.LineCount > stream::OverloadLines) {
            // The rest of the lines, this one included, are dropped; the box lets the user act.
            run.Stop();
            // The former value is kept and put back, so a box opened while another is up does not
            // clear the flag for the outer one.
            const bool boxWasOpen = std::exchange(commBoxOpen_, true);
            seams.reporter->Message(this, ProgramTitle(),
                                    QString::fromLatin1(stream::OverloadText));
            commBoxOpen_ = boxWasOpen;
            ui.chkConnect->setChecked(false);
            return false;
        }
        // Whichever end the line had, its handler sees it ended by CR.
        const std::string line = text + '\r';
        const core::LineKind kind = cutShort ? core::LineKind::Message : core::KindOf(text);
        // Consecutive range directives pass without a flush; the first other line flushes before
        // its handler runs. AMAX, AMIN, then a sample flush once between AMIN and the sample.
        const bool range = kind == core::LineKind::Directive && IsRangeDirective(line);
        if (!range) {
            FlushRedraw();
        }
        HoldRedraws(range);

        // Stays true if a handler fails, so the limit is still checked; only a sample refused
        // because plotting is off skips the check.
        bool handled = true;
        Attempt([&] {
            if (kind != core::LineKind::Analog) {
                ShowHeldFields();
            }
            switch (kind) {
            case core::LineKind::Analog:
                handled = HandleAnalog(line);
                break;
            case core::LineKind::Directive:
                HandleDirective(line);
                break;
            case core::LineKind::Binary:
                handled = HandleBinary(line);
                break;
            case core::LineKind::Message:
                HandleMessage(line);
                break;
            }
        });
        if (handled) {
            // Runs after directives and messages too, so a PNTS that lowers the limit to the
            // current count takes effect before the next line.
            Attempt([&] { CheckSampleLimit(); });
        }
    }
    return true;
}

} // namespace trazeline
