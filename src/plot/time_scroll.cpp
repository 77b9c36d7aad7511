// frmTrazeline: the time scroll bar, which moves the time window keeping its span.
#include "shell/frm_trazeline.h"
#include "text/numbers.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace trazeline {

void frmTrazeline::hscTime_Change() {
    // While data is plotted without following, the scroll bar does not move the window.
    if (!ui.chkAutoShift->isChecked() && ui.chkPlot->isChecked()) {
        return;
    }
    const double span = limits.TMax - limits.TMin;
    ui.txtTimeMin->setText(QString::number(ui.hscTime->value()));
    const double left = LeadingNumber(ui.txtTimeMin->text().toStdString());
    ui.txtTimeMax->setText(QString::fromStdString(NumberText(span + left)));
    txtTimeMin_LostFocus();
}

void frmTrazeline::SetTimeScrollPosition(int position) {
    QScrollBar& bar = *ui.hscTime;
    if (position < bar.minimum() || position > bar.maximum()) {
        throw Failure("scroll position outside the scroll bar's range");
    }
    if (position == bar.value()) {
        return;
    }
    {
        const QSignalBlocker quiet(&bar);
        bar.setValue(position);
    }
    hscTime_Change();
}

void frmTrazeline::SetTimeScrollMaximum(double t) {
    const int maximum = RoundInt16(t);
    QScrollBar& bar = *ui.hscTime;
    if (maximum < bar.minimum()) {
        throw Failure("scroll maximum below the scroll bar's minimum");
    }
    if (bar.value() > maximum) {
        // Lowering the maximum below the position moves the thumb, which is a change.
        {
            const QSignalBlocker quiet(&bar);
            bar.setMaximum(maximum);
        }
        hscTime_Change();
        return;
    }
    bar.setMaximum(maximum);
}

} // namespace trazeline
