// The help viewer and F1.
#include "shell/help_viewer.h"
#include "shell/frm_trazeline.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace trazeline {

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Trazeline Help"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(false);
    browser_->setSource(QUrl(QStringLiteral("qrc:/help/trazeline.html")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

void HelpViewer::ShowTopic(int topic) {
    browser_->scrollToAnchor(QStringLiteral("topic%1").arg(topic));
    show();
    raise();
    activateWindow();
}

void frmTrazeline::ShowHelp(int topic) {
    if (!help_) {
        help_ = new HelpViewer(this);
    }
    help_->ShowTopic(topic);
}

} // namespace trazeline
