// frmTrazeline: the plot pointer readout, the Shift-drag zoom and the canvas look switch.
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"
#include "view/pointer_look.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QRubberBand>
#include <algorithm>
#include <utility>
#include <vector>

namespace trazeline {

namespace {
const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);

QString TwoDecimals(double value) {
    return QString::fromStdString(TwoDecimalText(value));
}

// A limit the zoom writes must read back as a number: the two-decimal text of 0 is ".", which
// the time-axis apply refuses, so a text without a digit is written "0".
QString ZoomLimit(double value) {
    const std::string text = TwoDecimalText(value);
    const bool digit = text.find_first_of("0123456789") != std::string::npos;
    return digit ? QString::fromStdString(text) : QStringLiteral("0");
}

void ShowCrosshair() {
    if (!CrosshairShown()) {
        QApplication::setOverrideCursor(Qt::CrossCursor);
    }
}

void ShowDefaultPointer() {
    if (CrosshairShown()) {
        QApplication::restoreOverrideCursor();
    }
}
} // namespace

void frmTrazeline::PicData_MouseMove(int button, int /*shift*/, float x, float y) {
    SetFieldText(ui.txtPlotTime, TwoDecimals(x), FieldWrite::AtOnce);
    SetFieldText(ui.txtPlotVal, TwoDecimals(limits.AMin + (limits.AMax - double(y))),
                 FieldWrite::AtOnce);
    if (zoomBand_ && zoomBand_->isVisible()) {
        if (button == Qt::NoButton) {
            zoomBand_->hide(); // the release went elsewhere
        } else {
            ShowZoomBand(x, y);
        }
    }
}

void frmTrazeline::PicData_MouseDown(int /*button*/, int shift, float x, float y) {
    if (shift != ShiftMask) {
        return;
    }
    ShowCrosshair();
    flags.ZoomStartX = x;
    flags.ZoomStartY = y;
    ShowZoomBand(x, y);
}

// The band is drawn from the start position in user coordinates, as the zoom reads it, so it
// shows the rectangle the release would zoom to even after the time window has moved on.
void frmTrazeline::ShowZoomBand(float x, float y) {
    PlotCanvas& canvas = *ui.PicData;
    if (!zoomBand_) {
        zoomBand_ = new QRubberBand(QRubberBand::Rectangle, &canvas);
        zoomBand_->setObjectName(QStringLiteral("zoomBand"));
    }
    const QRect inside = canvas.contentsRect();
    const auto widgetPoint = [&](float ux, float uy) {
        // A start the window has left far behind stays a representable point beyond the edge.
        const QPointF p = canvas.toPixel(ux, uy);
        const double reach = 4.0 * std::max(inside.width(), inside.height()) + 4;
        return QPointF(std::clamp(p.x(), -reach, reach), std::clamp(p.y(), -reach, reach))
                   .toPoint() +
               inside.topLeft();
    };
    const QRect marked(widgetPoint(*flags.ZoomStartX, *flags.ZoomStartY), widgetPoint(x, y));
    zoomBand_->setGeometry(marked.normalized().intersected(inside));
    zoomBand_->show();
}

void frmTrazeline::PicData_MouseUp(int /*button*/, int shift, float x, float y) {
    // The zoom's redraws end with the default pointer; dropping the crosshair first keeps the
    // override stack balanced, and a zoom whose apply fails does not leave the crosshair behind.
    ShowDefaultPointer();
    if (zoomBand_) {
        zoomBand_->hide();
    }
    auto& startX = flags.ZoomStartX;
    auto& startY = flags.ZoomStartY;
    if (shift != ShiftMask || !startX || !startY || x == *startX || y == *startY) {
        return;
    }
    if (x < *startX) {
        std::swap(x, *startX);
    }
    if (y < *startY) {
        std::swap(y, *startY);
    }
    // Both analog texts use the limits from before the zoom: the fields are read back only below.
    SetFieldText(ui.txtMax, ZoomLimit(limits.AMin + (limits.AMax - double(*startY))),
                 FieldWrite::AtOnce);
    SetFieldText(ui.txtMin, ZoomLimit(limits.AMin + (limits.AMax - double(y))), FieldWrite::AtOnce);
    SetFieldText(ui.txtTimeMax, ZoomLimit(x), FieldWrite::AtOnce);
    SetFieldText(ui.txtTimeMin, ZoomLimit(*startX), FieldWrite::AtOnce);
    bool analogApplied = false;
    try {
        txtMax_LostFocus();
        analogApplied = true;
        txtTimeMax_LostFocus();
    } catch (const Failure& failure) {
        // Every field the zoom wrote and could not apply is marked, not only the one that failed.
        std::vector<std::string> unapplied;
        for (const QLineEdit* f : {ui.txtMin, ui.txtMax, ui.txtTimeMin, ui.txtTimeMax}) {
            if (!analogApplied || f == ui.txtTimeMin || f == ui.txtTimeMax) {
                unapplied.push_back(f->objectName().toStdString());
            }
        }
        throw Failure(failure.what(), std::move(unapplied));
    }
}

void frmTrazeline::PicData_DblClick() {
    PlotCanvas& canvas = *ui.PicData;
    const bool white = canvas.BackColor().rgb() == White.rgb();
    canvas.setBackColor(white ? Yellow : White);
    canvas.setDrawWidth(white ? 1 : 2);
    ui.txtUserStatus->setStyleSheet(QString::fromLatin1(white ? YellowStyle : WhiteStyle));
    redraw();
}

} // namespace trazeline
