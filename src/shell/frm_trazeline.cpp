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
    : QWidget(parent), seams(std::move(seamsIn)), logs{Log(seams.logWrites), Log(seams.logWrites)} {
    InitResources();
    comm = new TarnikComm(this);
    comm->setObjectName(QStringLiteral("TarnikComm"));
    BuildControls();
    logs[DataLog].box = ui.chkSaveData;
    logs[DataLog].name = stream::DataLogName;
    logs[DataLog].askDelete = stream::AskDeleteDataText;
    logs[MessageLog].box = ui.chkSaveMsgs;
    logs[MessageLog].name = stream::MessageLogName;
    logs[MessageLog].askDelete = stream::AskDeleteMessagesText;
    // The retry of logs that cannot be written and the watch over their names; it runs while a
    // log is open.
    ui.TmrLogRetry = new QTimer(this);
    ui.TmrLogRetry->setObjectName(QStringLiteral("TmrLogRetry"));
    ui.TmrLogRetry->setInterval(int(stream::LogRetryMs));
    BuildPlotMenu();
    WireEvents();
    // The window repaints at most once per display frame; what received lines change is shown
    // a few times a second.
    pacer_ = new FramePacer(this);
    pacer_->setPresent([this] { PresentStreamChanges(); });
    ui.Timer1->start();
}

frmTrazeline::~frmTrazeline() {
    // Ending releases the port and the open log files; every record written stays written.
    if (comm->PortOpen()) {
        comm->setPortOpen(false);
    }
    for (Log& log : logs) {
        log.file.Close();
    }
    delete about_.data();
    delete help_.data();
}

QString frmTrazeline::ProgramTitle() {
    return QStringLiteral("Trazeline");
}

void frmTrazeline::closeEvent(QCloseEvent* event) {
    // Records that still cannot be written would be lost with the program: the user decides.
    const QString lost = RecordsLostByClosing();
    if (!lost.isEmpty() && !seams.reporter->AskYesNo(this, ProgramTitle(), lost)) {
        event->ignore();
        return;
    }
    Form_UnLoad();
    event->accept();
}

} // namespace trazeline
