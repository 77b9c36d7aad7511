// The About window and the logo that opens it.
#include "shell/frm_about.h"
#include "shell/frm_trazeline.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace trazeline {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect at,
                  bool bold = false, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(at);
    label->setAlignment(align);
    label->setWordWrap(true);
    if (bold) {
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
    picture->setPixmap(QIcon(resource).pixmap(at.size()));
    return picture;
}

// An etched separator: a grey line with a white line below it.
void MakeEtchedLine(QWidget* parent, const char* grey, const char* white, int top, int width) {
    auto* dark = new QFrame(parent);
    dark->setObjectName(QString::fromLatin1(grey));
    dark->setGeometry(8, top, width - 16, 1);
    dark->setStyleSheet(QStringLiteral("background-color: rgb(128, 128, 128);"));
    auto* light = new QFrame(parent);
    light->setObjectName(QString::fromLatin1(white));
    light->setGeometry(8, top + 1, width - 16, 2);
    light->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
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
    const int width = 369;  // 5535 twips
    const int height = 293; // 4395 twips
    setFixedSize(width, height);

    MakePicture(this, "Picture1", QStringLiteral(":/images/banner.svg"), QRect(32, 6, 304, 43));
    lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("Title"), QRect(12, 54, 345, 20), true,
                         Qt::AlignCenter);
    lblVersion = MakeLabel(this, "lblVersion", QStringLiteral("Version"), QRect(12, 74, 345, 18),
                           true, Qt::AlignCenter);
    lblDescription = MakeLabel(
        this, "lblDescription",
        QStringLiteral("Trazeline is free software for plotting analog, digital and other data "
                       "sent by a Tarnik microcontroller over a serial line. You may copy and "
                       "pass it on unchanged and free of charge."),
        QRect(12, 94, 345, 46), false, Qt::AlignLeft | Qt::AlignTop);
    MakeLabel(this, "Label1", QStringLiteral("trazeline.example.org"), QRect(12, 142, 345, 18),
              true, Qt::AlignCenter);
    MakeEtchedLine(this, "Line1_1", "Line1_0", 164, width);
    MakePicture(this, "Picture2", QStringLiteral(":/images/small.svg"), QRect(12, 172, 45, 46));
    MakeLabel(this, "Label2",
              QStringLiteral("Made for the Tarnik family of microcontroller boards."),
              QRect(66, 174, 291, 20));
    MakeLabel(this, "Label3", QStringLiteral("tarnik.example.org"), QRect(66, 196, 291, 18), true,
              Qt::AlignCenter);
    MakeEtchedLine(this, "Line1_4", "Line1_3", 224, width);
    MakeLabel(this, "lblDisclaimer",
              QStringLiteral("This program comes without warranty. Its makers are not liable for "
                             "any damage or loss that comes from its use."),
              QRect(12, 230, 260, 34), false, Qt::AlignLeft | Qt::AlignTop);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(282, 232, 75, 26);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    MakeLabel(this, "Label4", QStringLiteral("Press F1 for help"), QRect(12, 270, 345, 18), true,
              Qt::AlignCenter);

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
    return QStringLiteral("Version %1.%2.%3")
        .arg(TRAZELINE_VERSION_MAJOR)
        .arg(TRAZELINE_VERSION_MINOR)
        .arg(TRAZELINE_VERSION_PATCH);
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + frmTrazeline::ProgramTitle());
    lblVersion->setText(VersionText());
    lblTitle->setText(frmTrazeline::ProgramTitle());
}

void frmAbout::cmdOK_Click() {
    close();
}

void frmTrazeline::Picture1_Click() {
    if (!about_) {
        about_ = new frmAbout(this);
        about_->Form_Load();
    }
    // Centred over the main window.
    about_->move(geometry().center() - about_->rect().center());
    about_->show();
    about_->raise();
    about_->activateWindow();
}

} // namespace trazeline
