// frmTrazeline: every signal connection of the main window, in one place.
#include "draw/plot_canvas.h"
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>

namespace trazeline {

void frmTrazeline::WireEvents() {
    // Check boxes: `toggled` fires for the user's click and for a change made by code alike.
    connect(ui.chkConnect, &QCheckBox::toggled, this, [this] { chkConnect_Click(); });
    connect(ui.chkSaveData, &QCheckBox::toggled, this, [this] { chkSaveData_Click(); });
    connect(ui.chkSaveMsgs, &QCheckBox::toggled, this, [this] { chkSaveMsgs_Click(); });

    // Buttons.
    connect(ui.cmdResetPlot, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtMaxSamples, [this] { cmdResetPlot_Click(); }); });
    connect(ui.cmdClearMM, &QPushButton::clicked, this, [this] { cmdClearMM_Click(); });
    for (QLineEdit* readout : {ui.txtMaxVal, ui.txtMinVal, ui.TxtCurrentSample}) {
        connect(readout, &QLineEdit::textEdited, this,
                [this, readout] { Readout_Edited(readout); });
    }
    connect(ui.cmdClearMsgs, &QPushButton::clicked, this, [this] { cmdClearMsgs_Click(); });
    connect(ui.cmdDelDat, &QPushButton::clicked, this, [this] { cmdDelDat_Click(); });
    connect(ui.cmdDelMsgFile, &QPushButton::clicked, this, [this] { cmdDelMsgFile_Click(); });
    connect(ui.cmdScaleUp, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtMax, [this] { cmdScaleUp_Click(); }); });
    connect(ui.cmdScaleDown, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtMax, [this] { cmdScaleDown_Click(); }); });
    connect(ui.cmdOffsetUp, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtMax, [this] { cmdOffsetUp_Click(); }); });
    connect(ui.cmdOffsetDown, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtMax, [this] { cmdOffsetDown_Click(); }); });
    connect(ui.cmdTimeUp, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtTimeMax, [this] { cmdTimeUp_Click(); }); });
    connect(ui.cmdTimeDown, &QPushButton::clicked, this,
            [this] { RunUserAction(ui.txtTimeMax, [this] { cmdTimeDown_Click(); }); });

    // The preset list: every pick by the user, also of the entry already shown (the plot may
    // have left that range since). The SPAN directive selects by code and then runs the handler
    // itself; its selections on the way are ignored anyway.
    connect(ui.cboASpans, &QComboBox::activated, this,
            [this] { RunUserAction(ui.txtMin, [this] { cboASpans_Click(); }); });

    // The time scroll bar: the user's moves. Code sets the position through
    // SetTimeScrollPosition, which runs the handler itself so that its failure reaches the caller.
    connect(ui.hscTime, &QScrollBar::valueChanged, this,
            [this] { RunUserAction(ui.txtTimeMin, [this] { hscTime_Change(); }); });

    // The plot canvas.
    connect(ui.PicData, &PlotCanvas::mouseMove, this, &frmTrazeline::PicData_MouseMove);
    connect(ui.PicData, &PlotCanvas::mouseDown, this, &frmTrazeline::PicData_MouseDown);
    connect(ui.PicData, &PlotCanvas::mouseUp, this,
            [this](int button, int shift, float x, float y) {
                RunUserAction(ui.txtMax, [&] { PicData_MouseUp(button, shift, x, y); });
            });
    connect(ui.PicData, &PlotCanvas::doubleClicked, this, &frmTrazeline::PicData_DblClick);

    // The plot's context menu: a plain right press (after the zoom's handler has seen the press)
    // or the Menu key on the focused plot; then its four actions.
    connect(ui.PicData, &PlotCanvas::mouseDown, this, &frmTrazeline::PicData_ContextMenu);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_Menu), ui.PicData);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, &frmTrazeline::PicData_MenuKey);
    connect(plotMenu.mnuCopyImage, &QAction::triggered, this, &frmTrazeline::mnuCopyImage_Click);
    connect(plotMenu.mnuSaveImage, &QAction::triggered, this, &frmTrazeline::mnuSaveImage_Click);
    connect(plotMenu.mnuSaveCsv, &QAction::triggered, this, &frmTrazeline::mnuSaveCsv_Click);
    connect(plotMenu.mnuCopyPointer, &QAction::triggered, this,
            &frmTrazeline::mnuCopyPointer_Click);

    // Entry fields apply on focus-out (eventFilter); the logo opens About on a click.
    for (const FieldApply& entry : EntryFields()) {
        entry.field->installEventFilter(this);
    }
    ui.Picture1->installEventFilter(this);
    // Access keys move the focus before they click; Enter clicks a focused push button; the
    // wheel leaves a drop-down list alone unless it has the focus.
    for (QAbstractButton* button :
         findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text().contains(QLatin1Char('&')) || qobject_cast<QPushButton*>(button)) {
            button->installEventFilter(this);
        }
    }
    for (QComboBox* list : {ui.cboCom, ui.cboASpans}) {
        list->installEventFilter(this);
    }
    // Typing into the port list's text part deselects its entry, and Enter selects none.
    connect(ui.cboCom->lineEdit(), &QLineEdit::textEdited, this, &frmTrazeline::cboCom_Change);
    ui.cboCom->lineEdit()->installEventFilter(this);
    // The port list's drop-down (its popup window) refreshes the entries' tooltips as it opens.
    ui.cboCom->view()->window()->installEventFilter(this);

    // Timers.
    connect(ui.Timer1, &QTimer::timeout, this, &frmTrazeline::Timer1_Timer);
    connect(ui.Timer2, &QTimer::timeout, this, &frmTrazeline::Timer2_Timer);
    connect(ui.TmrLogRetry, &QTimer::timeout, this, &frmTrazeline::TmrLogRetry_Timer);

    // The serial port.
    connect(comm, &TarnikComm::OnComm, this, &frmTrazeline::TarnikComm_OnComm);
    connect(comm, &TarnikComm::deviceLost, this, &frmTrazeline::OnDeviceLost, Qt::QueuedConnection);
    // At once: the line kept from before the loss ends, and the drop of the first line after the
    // return begins, before the device's new text comes.
    connect(comm, &TarnikComm::deviceBack, this, &frmTrazeline::OnDeviceBack);

    // F1 anywhere in the main window opens the help at topic 10.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(10); });
}

bool frmTrazeline::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == ui.chkConnect) {
        ShowAwayMark(); // "since" gives the date once the outage spans midnight
    } else if (event->type() == QEvent::Shortcut && qobject_cast<QAbstractButton*>(watched)) {
        AccessKey_Shortcut(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QPushButton*>(watched)) {
        if (PushButton_KeyPress(static_cast<QPushButton*>(watched),
                                *static_cast<QKeyEvent*>(event))) {
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == ui.cboCom->lineEdit()) {
        if (cboCom_KeyPress(*static_cast<QKeyEvent*>(event))) {
            return true;
        }
    } else if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched)) {
        if (DropDown_Wheel(static_cast<QComboBox*>(watched), *static_cast<QWheelEvent*>(event))) {
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Switching to another window or opening a popup is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Each entry field of the control table runs its apply.
            for (const auto& [field, apply] : EntryFields()) {
                if (watched == field) {
                    RunUserAction(field, [this, apply = apply] { (this->*apply)(); });
                }
            }
        }
    } else if (event->type() == QEvent::Show && watched == ui.cboCom->view()->window()) {
        cboCom_DropDown();
    } else if (watched == ui.Picture1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            ui.Picture1->rect().contains(mouse->position().toPoint())) {
            Picture1_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace trazeline
