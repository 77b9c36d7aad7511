// TEMPORARY placeholders so the tree links while the serial intake is written.
// The helper implementing the serial intake deletes each function here as it implements it.
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"

namespace trazeline {
TarnikComm::TarnikComm(QObject* parent) : QObject(parent) {}
TarnikComm::~TarnikComm() = default;
bool TarnikComm::PortOpen() const { return false; }
void TarnikComm::setPortOpen(bool) {}
void frmTrazeline::TarnikComm_OnComm() {}
void frmTrazeline::chkConnect_Click() {}
void frmTrazeline::ShowComPortError(const QString&) {}
void frmTrazeline::OnDeviceLost() {}
} // namespace trazeline
