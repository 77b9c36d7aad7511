// TEMPORARY placeholders so the tree links while the line handlers are written.
// The helper implementing src/stream deletes each function here as it implements it.
#include "platform/log_file.h"
#include "shell/frm_trazeline.h"

namespace trazeline {
bool frmTrazeline::DispatchLines(const QByteArray&) { return true; }
void frmTrazeline::EnsureStartTime() {}
double frmTrazeline::ElapsedTime() const { return 0; }
void frmTrazeline::Timer1_Timer() {}
void frmTrazeline::TmrMidnight_Timer() {}
bool frmTrazeline::HandleAnalog(const std::string&) { return false; }
void frmTrazeline::ShiftTimeWindow(double) {}
void frmTrazeline::CheckSampleLimit() {}
void frmTrazeline::cmdClearMM_Click() {}
bool frmTrazeline::HandleBinary(const std::string&) { return false; }
void frmTrazeline::HandleDirective(const std::string&) {}
void frmTrazeline::HandleMessage(const std::string&) {}
void frmTrazeline::cmdClearMsgs_Click() {}
void frmTrazeline::chkSaveData_Click() {}
void frmTrazeline::chkSaveMsgs_Click() {}
void frmTrazeline::WriteDataRecord(double) {}
void frmTrazeline::WriteMessageRecord(const QString&) {}
void frmTrazeline::cmdDelDat_Click() {}
void frmTrazeline::cmdDelMsgFile_Click() {}
void frmTrazeline::DelDatFile() {}
void frmTrazeline::DelMsgFile() {}
void frmTrazeline::DrawBinarySegments(const std::string&, const std::string&, double, double) {}
LogFile::~LogFile() {}
} // namespace trazeline
