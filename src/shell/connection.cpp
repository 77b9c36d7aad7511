// frmTrazeline: port choice and connection (cboCom, chkConnect), and a device that went away
// and came back.
#include "platform/port_list.h"
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"

#include <QCheckBox>
#include <QComboBox>
#include <optional>
#include <utility>

namespace trazeline {

namespace {

/// The selected position of the port list; -1 when the user has typed into its text part so
/// that it no longer shows the selected entry.
int SelectedPosition(const QComboBox& list) {
    const int index = list.currentIndex();
    if (index < 0 || list.currentText() != list.itemText(index)) {
        return -1;
    }
    return index;
}

/// A moment's time of day as the clock writes it, and its date when that is not `otherDay`.
QString Moment(const QDateTime& moment, const Clock& clock, const QDate& otherDay) {
    const QString time = FormatTimeOfDay(moment.time(), clock.locale());
    if (moment.date() == otherDay) {
        return time;
    }
    return QStringLiteral("%1 on %2")
        .arg(time, clock.locale().toString(moment.date(), QLocale::LongFormat));
}

} // namespace

void frmTrazeline::chkConnect_Click() {
    awaySince_.reset();
    receive.Framer.Reset();   // an unfinished line never joins text of another connection
    ClearMark(ui.chkConnect); // a new connection, or none: no longer waiting for a device
    try {
        if (ui.chkConnect->isChecked()) {
            comm->setCommPort(SelectedPosition(*ui.cboCom) + 1);
            comm->setPortOpen(true);
            comm->Input(); // whatever the port held at the moment of opening is never handled
            ui.cboCom->setEnabled(false);
        } else {
            ui.cboCom->setEnabled(true);
            if (comm->PortOpen()) {
                comm->setPortOpen(false);
            }
        }
    } catch (const Failure& failure) {
        ShowComPortError(QString::fromStdString(failure.what()));
    }
}

void frmTrazeline::ShowComPortError(const QString& detail) {
    seams.reporter->Beep();
    const bool boxWasOpen = std::exchange(commBoxOpen_, true);
    seams.reporter->Message(this, ProgramTitle(),
                            QStringLiteral("The selected COM port is not available."), detail);
    commBoxOpen_ = boxWasOpen;
    // Runs the handler again on its disconnect branch, which closes what the attempt left open.
    ui.chkConnect->setChecked(false);
}

void frmTrazeline::OnDeviceLost() {
    if (!ui.chkConnect->isChecked() || !comm->Away()) {
        return; // disconnected meanwhile, or the device is back already
    }
    awaySince_ = QDateTime(seams.clock->today(), seams.clock->now());
    EndCutLine();
    // No box: a recording left running overnight goes on by itself once the device is back.
    ShowAwayMark();
}

void frmTrazeline::ShowAwayMark() {
    if (!awaySince_ || !ui.chkConnect->isChecked() || !comm->Away()) {
        return;
    }
    MarkControl(
        ui.chkConnect,
        QStringLiteral("The device went away at %1: it was unplugged, or the program at "
                       "its other end closed it. It is opened again as soon as the same "
                       "device (%2) is back; uncheck Connect to stop waiting.")
            .arg(Moment(*awaySince_, *seams.clock, seams.clock->today()), comm->StableName()));
}

void frmTrazeline::OnDeviceBack() {
    // The device may come back in the middle of a line, whose rest is dropped.
    EndCutLine();
    receive.Framer.DropFirstLine();
    ClearMark(ui.chkConnect);
    if (const std::optional<QDateTime> since = std::exchange(awaySince_, std::nullopt)) {
        const QDateTime now(seams.clock->today(), seams.clock->now());
        AddOwnLine(QStringLiteral("The device was away from %1 to %2")
                       .arg(Moment(*since, *seams.clock, now.date()),
                            Moment(now, *seams.clock, since->date())));
    }
}

void frmTrazeline::EndCutLine() {
    // A line left unfinished when the device went away ended with it, and nothing the device
    // sends later may join it. Only its beginning came: a cut 1000001 must not plot as 100.
    if (receive.InComm) {
        return;
    }
    if (std::optional<std::string> line = receive.Framer.EndNow()) {
        DispatchLines(std::vector<std::string>{*line}, true);
    }
}

void frmTrazeline::cboCom_DropDown() {
    const QList<PortDevice> devices = PortDevices();
    for (int position = 0; position < ui.cboCom->count(); ++position) {
        const int n = position + 1;
        const QString tip =
            position < devices.size()
                ? QStringLiteral("COM %1: %2").arg(n).arg(devices[position].description)
                : QStringLiteral("COM %1: no device for this number right now").arg(n);
        ui.cboCom->setItemData(position, tip, Qt::ToolTipRole);
    }
}

} // namespace trazeline
