// frmTrazeline: start-up with splash, the splash's end, and shutdown.
#include "draw/plot_canvas.h"
#include "shell/frm_about.h"
#include "shell/frm_trazeline.h"
#include "shell/help_viewer.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace trazeline {

namespace {
/// How far each further running instance opens from the one before, right and down.
constexpr int InstanceOffset = 30; // pixels
} // namespace

void frmTrazeline::Form_Load() {
    // Centred on the screen when first shown; a second instance running at the same time opens
    // offset from the first, so that neither hides the other.
    if (QScreen* s = screen()) {
        const QRect frame = frameGeometry();
        const QRect room = s->availableGeometry();
        const int step = InstanceOffset * seams.instances->Take();
        QPoint at =
            room.center() - QPoint(frame.width() / 2, frame.height() / 2) + QPoint(step, step);
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - frame.width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - frame.height())));
        move(at);
    }
    show();
    // The first control of the tab order, so that the first keystrokes edit no field.
    ui.PicData->setFocus(Qt::OtherFocusReason);
    Picture1_Click();
    ui.Timer2->start();

    for (int n = 1; n <= 4; ++n) {
        ui.cboCom->addItem(QStringLiteral("COM %1").arg(n));
    }
    ui.cboCom->setCurrentIndex(0);
    {
        // Filling the list selects nothing: its text keeps "Range".
        const QSignalBlocker quiet(ui.cboASpans);
        for (const char* range : {"0,5", "0,25", "0,200", "0,1000", "0,5000"}) {
            ui.cboASpans->addItem(QString::fromLatin1(range));
        }
        ui.cboASpans->setCurrentIndex(-1);
        ui.cboASpans->setEditText(QStringLiteral("Range"));
    }

    limits = PlotLimits{};
    cmdResetPlot_Click();
    DrawGrid();
}

void frmTrazeline::Timer2_Timer() {
    ui.Timer2->stop();
    if (about_) {
        about_->close();
    }
}

void frmTrazeline::Form_UnLoad() {
    if (unloading_) {
        return;
    }
    unloading_ = true;
    if (about_) {
        about_->close();
    }
    if (help_) {
        help_->close();
    }
}

} // namespace trazeline
