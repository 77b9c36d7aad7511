// frmTrazeline: what the user sees when an action of theirs cannot be applied.
#include "shell/frm_trazeline.h"

#include <QLineEdit>

namespace trazeline {

namespace {
// A light red background marks a field whose text could not be applied.
constexpr const char* MarkedProperty = "applyFailed";
const QColor MarkColour(255, 204, 204);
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
        f->setProperty(MarkedProperty, true);
        QPalette palette = f->palette();
        palette.setColor(QPalette::Base, MarkColour);
        f->setPalette(palette);
        f->setStatusTip(QString::fromStdString(failure.what()));
    }
}

void frmTrazeline::ClearFieldMark(QLineEdit* field) {
    if (!isFieldMarked(field)) {
        return;
    }
    field->setProperty(MarkedProperty, false);
    field->setPalette(QPalette());
    field->setStatusTip(QString());
}

bool frmTrazeline::isFieldMarked(const QLineEdit* field) const {
    return field && field->property(MarkedProperty).toBool();
}

} // namespace trazeline
