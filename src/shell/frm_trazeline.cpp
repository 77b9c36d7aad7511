// frmTrazeline: construction and destruction of the main window.
#include "shell/frm_trazeline.h"

#include "draw/frame_pacer.h"
#include "platform/log_file.h"
#include "platform/tarnik_comm.h"
#include "shell/frm_about.h"
#include "shell/help_viewer.h"
#include "stream/stream_constants.h"

#include <QCloseEvent>
#include <QTimer>

namespace trazeline {

void InitResources();

frmTrazeline::frmTrazeline(Seams seamsIn, QWidget* parent)
    : QWidget(parent), seams(std::move(seamsIn)) {
    InitResources();
    comm = new TarnikComm(this);
    comm->setObjectName(QStringLiteral("TarnikComm"));
    BuildControls();
    // The retry of logs that cannot be written; it runs only while one fails (FlushLogs).
    ui.TmrLogRetry = new QTimer(this);
    ui.TmrLogRetry->setObjectName(QStringLiteral("TmrLogRetry"));
    ui.TmrLogRetry->setInterval(int(stream::LogRetryMs));
    BuildPlotMenu();
    WireEvents();
    // Live data repaints the window at most once per display frame; the field texts of the
    // received lines are set then too.
    pacer_ = new FramePacer(this);
    pacer_->setBeforePaint([this] { ShowHeldFields(); });
    ui.Timer1->start();
}

frmTrazeline::~frmTrazeline() {
    // Ending releases the port and the open log files; every record written stays written.
    if (comm->PortOpen()) {
        comm->setPortOpen(false);
    }
    DatFileNo.reset();
    MsgFileNo.reset();
    delete about_.data();
    delete help_.data();
}

QString frmTrazeline::ProgramTitle() {
    return QStringLiteral("Trazeline");
}

void frmTrazeline::closeEvent(QCloseEvent* event) {
    Form_UnLoad();
    event->accept();
}

} // namespace trazeline
