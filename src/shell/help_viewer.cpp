// The help viewer and F1.
#include "shell/help_viewer.h"
#include "draw/plot_canvas.h"
#include "shell/frm_trazeline.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace trazeline {

namespace {
// `Manual` is the URL form for the browser, while HasAnchor opens the same resource by its ":/"
// path; the two must change together.
const QString Manual = QStringLiteral("qrc:/help/trazeline.html");
const QString ContentsAnchor = QStringLiteral("contents");

// Whether the manual defines an anchor, looked up in its source text.
bool HasAnchor(const QString& anchor) {
    static const QString source = [] {
        QFile file(QStringLiteral(":/help/trazeline.html"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source.contains(QStringLiteral("name=\"%1\"").arg(anchor));
}

/// The manual joins "!" to the keyword after it with a word joiner, so that no line ends
/// between them; the joiner is invisible, and it is left out of what is copied and searched.
constexpr QChar WordJoiner(0x2060);

class ManualBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    QMimeData* createMimeDataFromSelection() const override {
        auto* data = new QMimeData;
        data->setText(textCursor().selection().toPlainText().remove(WordJoiner));
        return data;
    }
};
} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Trazeline Help"));
    browser_ = new ManualBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(false);
    // Lines break between words only: a narrow viewer beside its window must not cut "Connect"
    // into "Connec" and "t" (the manual is written to fit its useful width without doing so).
    browser_->setWordWrapMode(QTextOption::WordWrap);
    // The manual sets its own dark text colours, so it is shown on white paper in every theme.
    QPalette paper = browser_->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    browser_->setPalette(paper);
    browser_->setSource(QUrl(Manual));

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("helpToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    backAction = toolBar_->addAction(QStringLiteral("Back"), browser_, &QTextBrowser::backward);
    backAction->setShortcut(QKeySequence::Back);
    backAction->setEnabled(false);
    forwardAction =
        toolBar_->addAction(QStringLiteral("Forward"), browser_, &QTextBrowser::forward);
    forwardAction->setShortcut(QKeySequence::Forward);
    forwardAction->setEnabled(false);
    contentsAction =
        toolBar_->addAction(QStringLiteral("Contents"), this, &HelpViewer::ShowContents);
    findAction = toolBar_->addAction(QStringLiteral("Find"));
    findAction->setShortcut(QKeySequence::Find);
    printAction = toolBar_->addAction(QStringLiteral("Print..."));
    printAction->setShortcut(QKeySequence::Print);
    for (QAction* action : {backAction, forwardAction, contentsAction, findAction, printAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
    }

    findBar_ = new QWidget(this);
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("Find:"), findBar_));
    findField = new QLineEdit(findBar_);
    findField->setObjectName(QStringLiteral("helpFind"));
    findLayout->addWidget(findField);
    findBar_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(findBar_);
    layout->addWidget(browser_);
    resize(640, 560);

    connect(browser_, &QTextBrowser::backwardAvailable, backAction, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardAction, &QAction::setEnabled);
    connect(findAction, &QAction::triggered, this, [this] {
        findBar_->show();
        findField->setFocus(Qt::ShortcutFocusReason);
        findField->selectAll();
    });
    connect(findField, &QLineEdit::returnPressed, this, &HelpViewer::FindNext);
    connect(printAction, &QAction::triggered, this, [this] {
        if (print) {
            print(*browser_->document(), this);
        }
    });
}

// The dialog writes the user's choices into `printer`, which therefore has to outlive it; on
// cancel nothing is printed.
void HelpViewer::PrintWithDialog(QTextDocument& document, QWidget* parent) {
    QPrinter printer;
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted) {
        document.print(&printer);
    }
}

bool HelpViewer::FindNext() {
    const QString typed = findField->text();
    if (typed.isEmpty()) {
        return false;
    }
    // Found whether or not a word joiner stands between two of the typed characters.
    QStringList pieces;
    for (const QChar c : typed) {
        pieces << QRegularExpression::escape(QString(c));
    }
    const QRegularExpression text(pieces.join(QStringLiteral("\u2060?")),
                                  QRegularExpression::CaseInsensitiveOption);
    if (browser_->find(text)) {
        return true;
    }
    // From the top again once the end is reached.
    QTextCursor top = browser_->textCursor();
    top.movePosition(QTextCursor::Start);
    browser_->setTextCursor(top);
    return browser_->find(text);
}

void HelpViewer::ShowContents() {
    browser_->setSource(QUrl(Manual + QLatin1Char('#') + ContentsAnchor));
}

void HelpViewer::ShowTopic(int topic, const QWidget* keepVisible) {
    const QString anchor = QStringLiteral("topic%1").arg(topic);
    const bool known = HasAnchor(anchor);
    browser_->setSource(QUrl(Manual + QLatin1Char('#') + (known ? anchor : ContentsAnchor)));
    if (!placed_) {
        PlaceBeside(parentWidget(), keepVisible);
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

QRect HelpViewer::Placement(const QRect& screen, const QRect& owner, const QRect& keep,
                            QSize wanted) {
    const int height = std::min(wanted.height(), screen.height());
    const int top = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - height);
    const int roomRight = screen.right() - owner.right();
    const int roomLeft = owner.left() - screen.left();
    if (wanted.width() <= roomRight) {
        return {owner.right() + 1, top, wanted.width(), height};
    }
    if (wanted.width() <= roomLeft) {
        return {owner.left() - wanted.width(), top, wanted.width(), height};
    }
    // Not enough room beside the window: the side with more of it, narrowed to that room, or
    // reaching over the window, never over the area to keep visible.
    const bool right = roomRight >= roomLeft;
    const int room = std::max(0, right ? roomRight : roomLeft);
    const int reach = keep.isValid()
                          ? (right ? screen.right() - keep.right() : keep.left() - screen.left())
                          : screen.width();
    const int width =
        std::max(1, std::min({wanted.width(), std::max(room, MinimumUsefulWidth), reach}));
    const int left = right ? screen.right() + 1 - width : screen.left();
    return {left, top, width, height};
}

// The first showing puts the viewer beside its window, on the side with room for it, so that
// both stay readable; later showings leave it where the user moved it.
void HelpViewer::PlaceBeside(const QWidget* owner, const QWidget* keepVisible) {
    if (!owner) {
        return;
    }
    const QRect main = owner->frameGeometry();
    const QScreen* screen = owner->screen();
    const QRect room = screen ? screen->availableGeometry() : main.adjusted(-2000, 0, 2000, 0);
    // Not shown yet, the viewer has no frame: take the owner's frame as the measure of its own.
    const QSize frame = main.size() - owner->geometry().size();
    const QRect keep = keepVisible && keepVisible->isVisible()
                           ? QRect(keepVisible->mapToGlobal(QPoint(0, 0)), keepVisible->size())
                           : QRect();
    const QRect at = Placement(room, main, keep, size() + frame);
    resize((at.size() - frame).expandedTo(QSize(1, 1)));
    move(at.topLeft());
}

HelpViewer* frmTrazeline::helpViewer() const {
    return help_;
}

void frmTrazeline::ShowHelp(int topic) {
    if (!help_) {
        help_ = new HelpViewer(this);
    }
    help_->ShowTopic(topic, ui.PicData);
}

} // namespace trazeline
