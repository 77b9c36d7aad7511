// frmTrazeline: the green ten-by-ten grid.
#include "draw/plot_canvas.h"
#include "plot/plot_look.h"
#include "shell/frm_trazeline.h"

namespace trazeline {

// Aligned lines: on a fractional pixel ratio every line of the grid is equally thick.
void frmTrazeline::DrawGrid() {
    PlotCanvas& c = *ui.PicData;
    for (int i = 1; i <= 9; ++i) {
        const float y = c.ScaleTop() + float(i) * (c.ScaleHeight() / 10.0f);
        c.AlignedLine(c.ScaleLeft(), y, c.ScaleLeft() + c.ScaleWidth(), y, GridGreen);
    }
    for (int i = 1; i <= 9; ++i) {
        const float x = c.ScaleLeft() + float(i) * (c.ScaleWidth() / 10.0f);
        c.AlignedLine(x, c.ScaleTop(), x, c.ScaleTop() + c.ScaleHeight(), GridGreen);
    }
}

} // namespace trazeline
