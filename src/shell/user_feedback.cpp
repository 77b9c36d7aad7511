// frmTrazeline: what the user sees when an action of theirs cannot be applied.
#include "shell/frm_trazeline.h"

#include <QLineEdit>

namespace trazeline {

namespace {
// A light red background marks a field whose text could not be applied; its tooltip says why
// until the mark clears, then the field's own tooltip returns.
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
        if (!isFieldMarked(f)) {
            f->setProperty(OwnToolTipProperty, f->toolTip());
        }
        f->setProperty(MarkedProperty, true);
        QPalette palette = f->palette();
        palette.setColor(QPalette::Base, MarkColour);
        palette.setColor(QPalette::Text, MarkTextColour);
        f->setPalette(palette);
        f->setToolTip(Reason(failure));
    }
}

void frmTrazeline::ClearFieldMark(QLineEdit* field) {
    if (!isFieldMarked(field)) {
        return;
    }
    field->setProperty(MarkedProperty, false);
    field->setPalette(QPalette());
    field->setToolTip(field->property(OwnToolTipProperty).toString());
}

bool frmTrazeline::isFieldMarked(const QLineEdit* field) const {
    return field && field->property(MarkedProperty).toBool();
}

} // namespace trazeline
