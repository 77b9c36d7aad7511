// The About window and the logo that opens it.
#include "shell/frm_about.h"
#include "shell/frm_trazeline.h"
#include "text/version.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <cmath>

namespace trazeline {

namespace {

// Word wrap is switched on for every label made here, because FitTexts asks a wrapping label how
// tall its text is at the width it has. The parent owns the label, so callers that need no later
// access drop the returned pointer.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect at,
                  bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(at);
    label->setAlignment(align);
    label->setWordWrap(true);
    if (bold) {
        // The copy starts from the font inherited from the dialog, so only the weight changes and
        // the face and size stay those set in the constructor.
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QLabel* MakePicture(QWidget* parent, const char* name, const QString& resource, QRect at) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(at);
    // The image is requested at the label's own size, which the caller has already scaled to the
    // screen, so a vector resource is rendered for that size rather than stretched afterwards.
    picture->setPixmap(QIcon(resource).pixmap(at.size()));
    return picture;
}

// An etched separator: a grey line with a white line below it.
void MakeEtchedLine(QWidget* parent, const char* grey, const char* white, int top, int width,
                    int margin) {
    auto* dark = new QFrame(parent);
    dark->setObjectName(QString::fromLatin1(grey));
    // The margin is taken off both sides: at 96 dpi a width of 369 with a margin of 8 gives a line
    // from x = 8 that is 353 pixels wide.
    dark->setGeometry(margin, top, width - 2 * margin, 1);
    dark->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 128);"));
    auto* light = new QFrame(parent);
    light->setObjectName(QString::fromLatin1(white));
    light->setGeometry(margin, top + 1, width - 2 * margin, 2);
    light->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
}

// Grows every text that needs more room than its design place (larger fonts, other faces, a
// higher resolution) and moves what lies below it down by as much; returns the added height.
// Children are visited in the order they were made, top to bottom.
int FitTexts(QWidget* window) {
    int added = 0;
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget) {
            continue;
        }
        // Everything made after a grown label moves, pictures, lines and the button included. If
        // the title needs 26 pixels instead of 20, the version label below it goes from y = 74 to
        // y = 80.
        widget->move(widget->x(), widget->y() + added);
        auto* label = qobject_cast<QLabel*>(widget);
        // Picture labels hold no text, so they are moved but never resized.
        if (label && !label->text().isEmpty()) {
            // Text is measured within the label's side margins, and the top and bottom margins are
            // added back to get the full height.
            const QMargins frame = label->contentsMargins();
            const int width = label->width() - frame.left() - frame.right();
            const int needed =
                (label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height()) +
                frame.top() + frame.bottom();
            // A label only ever grows; one with room to spare keeps its design height, so the
            // spacing is unchanged when the texts fit.
            if (needed > label->height()) {
                added += needed - label->height();
                label->resize(label->width(), needed);
            }
        }
    }
    return added;
}

} // namespace

frmAbout::frmAbout(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.svg")));
    QFont base(QStringLiteral("Arial"), 8);
    base.setStyleHint(QFont::SansSerif);
    setFont(base);
    // Design sizes in pixels at 96 dpi, scaled to the screen's resolution.
    const double scale = logicalDpiY() / 96.0;
    const auto S = [scale](int pixels) { return int(std::lround(pixels * scale)); };
    const auto R = [&S](int x, int y, int w, int h) { return QRect(S(x), S(y), S(w), S(h)); };
    const int width = S(369);  // 5535 twips
    const int height = S(293); // 4395 twips

    MakePicture(this, "Picture1", QStringLiteral(":/images/banner.svg"), R(32, 6, 304, 43));
    lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("Title"), R(12, 54, 345, 20), true,
                         Qt::AlignCenter);
    lblVersion = MakeLabel(this, "lblVersion", QStringLiteral("Version"), R(12, 74, 345, 18), true,
                           Qt::AlignCenter);
    lblDescription = MakeLabel(
        this, "lblDescription",
        QStringLiteral("Trazeline is free software for plotting analog, digital and other data "
                       "sent by a Tarnik microcontroller over a serial line. You may copy and "
                       "pass it on unchanged and free of charge."),
        R(12, 94, 345, 46), false, Qt::AlignLeft | Qt::AlignTop);
    MakeLabel(this, "Label1", QStringLiteral("trazeline.example.org"), R(12, 142, 345, 18), true,
              Qt::AlignCenter);
    MakeEtchedLine(this, "Line1_1", "Line1_0", S(164), width, S(8));
    MakePicture(this, "Picture2", QStringLiteral(":/images/small.svg"), R(12, 172, 45, 46));
    MakeLabel(this, "Label2",
              QStringLiteral("Made for the Tarnik family of microcontroller boards."),
              R(66, 174, 291, 20));
    MakeLabel(this, "Label3", QStringLiteral("tarnik.example.org"), R(66, 196, 291, 18), true,
              Qt::AlignCenter);
    MakeEtchedLine(this, "Line1_4", "Line1_3", S(224), width, S(8));
    // The button first: it stands level with the disclaimer's top however tall that grows.
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    const int okWidth = std::max(S(75), cmdOK->sizeHint().width());
    cmdOK->setGeometry(S(357) - okWidth, S(232), okWidth,
                       std::max(S(26), cmdOK->sizeHint().height()));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    MakeLabel(this, "lblDisclaimer",
              QStringLiteral("No warranty: the makers are not liable for any damage or loss from "
                             "the use of this program."),
              QRect(S(12), S(230), cmdOK->x() - S(8) - S(12), S(34)), false,
              Qt::AlignLeft | Qt::AlignTop);
    auto* pressF1 = MakeLabel(this, "Label4", QStringLiteral("Press F1 for help"),
                              R(12, 270, 345, 18), true, Qt::AlignCenter);
    FitTexts(this);
    setFixedSize(width, std::max(height, pressF1->geometry().bottom() + 1 + S(5)));

    // OK is both the default button (Enter) and the cancel button (Esc; QDialog rejects on Esc).
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(this, &QDialog::rejected, this, &frmAbout::cmdOK_Click);
    // F1 here opens the help at its contents.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [mainWindow] {
        if (auto* main = qobject_cast<frmTrazeline*>(mainWindow)) {
            main->ShowHelp(0);
        }
    });
}

QString frmAbout::VersionText() {
    return QStringLiteral("Version ") + QString::fromLatin1(VersionNumber);
}

// Call once after construction and before showing: until then the title and version labels hold
// only placeholder words.
void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + frmTrazeline::ProgramTitle());
    lblVersion->setText(VersionText());
    lblTitle->setText(frmTrazeline::ProgramTitle());
}

void frmAbout::cmdOK_Click() {
    close();
}

frmAbout* frmTrazeline::aboutWindow() const {
    return about_;
}

void frmTrazeline::Picture1_Click() {
    if (!about_) {
        about_ = new frmAbout(this);
        about_->Form_Load();
        // Centred over the main window when it loads; once shown it stays where the user puts it.
        about_->move(geometry().center() - about_->rect().center());
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

} // namespace trazeline
