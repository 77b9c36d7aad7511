// The About window, shown as the start-up splash and from the logo.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace trazeline {

/// The About window: title, version, description and credits. Closes on OK, Enter, Esc and its
/// close box; it deletes itself when closed, so each showing loads it afresh.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* mainWindow);

    /// Sets the caption, the version line and the title line.
    void Form_Load();
    void cmdOK_Click();

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QPushButton* cmdOK = nullptr;

    /// "Version major.minor.revision" of this build.
    static QString VersionText();
};

} // namespace trazeline
