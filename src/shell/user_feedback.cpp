// frmTrazeline: what the user sees when an action of theirs cannot be applied.
#include "shell/frm_trazeline.h"

#include <QLineEdit>

namespace trazeline {

namespace {
// A light red background marks a field whose text could not be applied, or a log's check box
// while the log cannot be written; its tooltip says why until the mark clears, then the
// control's own tooltip returns.
constexpr const char* MarkedProperty = "applyFailed";
constexpr const char* OwnToolTipProperty = "ownToolTip";
constexpr const char* OwnAutoFillProperty = "ownAutoFill";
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
        MarkField(f, Reason(failure));
    }
}

void frmTrazeline::MarkField(QWidget* field, const QString& reason) {
    if (!isFieldMarked(field)) {
        field->setProperty(OwnToolTipProperty, field->toolTip());
        field->setProperty(OwnAutoFillProperty, field->autoFillBackground());
    }
    field->setProperty(MarkedProperty, true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, MarkColour);
    palette.setColor(QPalette::Text, MarkTextColour);
    if (!qobject_cast<QLineEdit*>(field)) {
        // A check box draws its text on the window's colour: the whole control is marked.
        palette.setColor(QPalette::Window, MarkColour);
        palette.setColor(QPalette::WindowText, MarkTextColour);
        field->setAutoFillBackground(true);
    }
    if (palette != field->palette()) {
        field->setPalette(palette);
    }
    if (field->toolTip() != reason) {
        field->setToolTip(reason);
    }
}

void frmTrazeline::ClearFieldMark(QWidget* field) {
    if (!isFieldMarked(field)) {
        return;
    }
    field->setProperty(MarkedProperty, false);
    field->setPalette(QPalette());
    field->setAutoFillBackground(field->property(OwnAutoFillProperty).toBool());
    field->setToolTip(field->property(OwnToolTipProperty).toString());
}

bool frmTrazeline::isFieldMarked(const QWidget* field) const {
    return field && field->property(MarkedProperty).toBool();
}

} // namespace trazeline
