// Modal message boxes and the beep, behind one replaceable seam so that tests answer them.
#pragma once

#include <QString>

class QWidget;

namespace trazeline {

/// Everything the program tells or asks the user in a modal box or dialog, and the system beep.
/// The default shows real message boxes and dialogs; tests install a scripted reporter.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void Beep();
    /// A modal box with one OK button. detail, when not empty, is shown as the box's detail line.
    virtual void Message(QWidget* parent, const QString& caption, const QString& text,
                         const QString& detail = QString());
    /// A modal Yes/No box; returns true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);
    /// A modal save-file dialog opened at proposedPath (folder and file name); returns the chosen
    /// path, or an empty text when the user cancels. It asks before an existing file is replaced,
    /// and a name typed without a suffix gets the proposed name's suffix.
    virtual QString SaveFileName(QWidget* parent, const QString& caption,
                                 const QString& proposedPath, const QString& filter);
};

} // namespace trazeline
