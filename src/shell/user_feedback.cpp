// frmTrazeline: what the user sees when an action of theirs cannot be applied.
#include "shell/frm_trazeline.h"

#include <QLineEdit>

namespace trazeline {

namespace {
// A light red background marks a field whose text could not be applied, or a control whose work
// is held up (a log that cannot be written, a device that went away); its tooltip says why until
// the mark clears, then the control's own tooltip returns.
constexpr const char* MarkedProperty = "applyFailed";
constexpr const char* OwnToolTipProperty = "ownToolTip";
constexpr const char* OwnAutoFillProperty = "ownAutoFill";
const QColor MarkColour(255, 204, 204);
const QColor LossColour(255, 216, 150);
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

void frmTrazeline::MarkControl(QWidget* control, const QString& reason, MarkKind kind) {
    if (!isMarked(control)) {
        control->setProperty(OwnToolTipProperty, control->toolTip());
        control->setProperty(OwnAutoFillProperty, control->autoFillBackground());
    }
    control->setProperty(MarkedProperty, true);
    const QColor& colour = kind == MarkKind::Loss ? LossColour : MarkColour;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Text, MarkTextColour);
    if (!qobject_cast<QLineEdit*>(control)) {
        // A check box draws its text on the window's colour: the whole control is marked.
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::WindowText, MarkTextColour);
        control->setAutoFillBackground(true);
    }
    if (palette != control->palette()) {
        control->setPalette(palette);
    }
    if (control->toolTip() != reason) {
        control->setToolTip(reason);
    }
}

void frmTrazeline::ClearMark(QWidget* control) {
    if (!isMarked(control)) {
        return;
    }
    control->setProperty(MarkedProperty, false);
    control->setPalette(QPalette());
    control->setAutoFillBackground(control->property(OwnAutoFillProperty).toBool());
    control->setToolTip(control->property(OwnToolTipProperty).toString());
}

bool frmTrazeline::isMarked(const QWidget* control) const {
    return control && control->property(MarkedProperty).toBool();
}

} // namespace trazeline
