// frmTrazeline: what the user sees when an action of theirs cannot be applied.
#include "shell/frm_trazeline.h"

#include <QLineEdit>

namespace trazeline {

namespace {
// A light red background marks a field whose text could not be applied, or a control whose
// operation is held up; its tooltip says why until the mark clears, then its own tooltip returns.
constexpr const char* MarkedProperty = "applyFailed";
constexpr const char* OwnToolTipProperty = "ownToolTip";
const QColor MarkColour(255, 204, 204);
const QColor MarkTextColour(0, 0, 0);

QString Reason(const Failure& failure) {
    QString reason = QString::fromStdString(failure.what());
    if (!reason.isEmpty()) {
        reason[0] = reason[0].toUpper();
    }
    return reason;
}
} // namespace

void frmTrazeline::ReportFailure(const Failure& failure, QLineEdit* field) {
    seams.reporter->Beep();
    std::vector<QLineEdit*> marked;
    for (const std::string& name : failure.fields()) {
        if (auto* named = findChild<QLineEdit*>(QString::fromStdString(name))) {
            marked.push_back(named);
        }
    }
    if (marked.empty() && field) {
        marked.push_back(field);
    }
    for (QLineEdit* f : marked) {
        MarkControl(f, Reason(failure));
    }
}

void frmTrazeline::MarkControl(QWidget* control, const QString& reason) {
    if (!isMarked(control)) {
        control->setProperty(OwnToolTipProperty, control->toolTip());
    }
    control->setProperty(MarkedProperty, true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, MarkColour);
    palette.setColor(QPalette::Text, MarkTextColour);
    if (!qobject_cast<QLineEdit*>(control)) {
        // A check box has no field of its own: its whole face takes the colour.
        palette.setColor(QPalette::Window, MarkColour);
        palette.setColor(QPalette::WindowText, MarkTextColour);
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
    control->setToolTip(reason);
}

void frmTrazeline::ClearMark(QWidget* control) {
    if (!isMarked(control)) {
        return;
    }
    control->setProperty(MarkedProperty, false);
    control->setPalette(QPalette());
    if (!qobject_cast<QLineEdit*>(control)) {
        control->setAutoFillBackground(false);
    }
    control->setToolTip(control->property(OwnToolTipProperty).toString());
}

void frmTrazeline::ClearFieldMark(QLineEdit* field) {
    ClearMark(field);
}

bool frmTrazeline::isFieldMarked(const QLineEdit* field) const {
    return isMarked(field);
}

bool frmTrazeline::isMarked(const QWidget* control) const {
    return control && control->property(MarkedProperty).toBool();
}

} // namespace trazeline
