// TEMPORARY placeholders so the tree links while the view commands are written.
// The helper implementing src/view deletes each function here as it implements it.
#include "shell/frm_trazeline.h"

namespace trazeline {
void frmTrazeline::cmdScaleUp_Click() {}
void frmTrazeline::cmdScaleDown_Click() {}
void frmTrazeline::cmdTimeUp_Click() {}
void frmTrazeline::cmdTimeDown_Click() {}
void frmTrazeline::cmdOffsetDown_Click() {}
void frmTrazeline::cmdOffsetUp_Click() {}
void frmTrazeline::cboASpans_Click() {}
void frmTrazeline::PicData_MouseMove(int, int, float, float) {}
void frmTrazeline::PicData_MouseDown(int, int, float, float) {}
void frmTrazeline::PicData_MouseUp(int, int, float, float) {}
void frmTrazeline::PicData_DblClick() {}
} // namespace trazeline
