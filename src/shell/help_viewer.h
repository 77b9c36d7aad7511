// The program's own help viewer for the manual shipped inside the program.
#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QTextBrowser;
class QTextDocument;
class QToolBar;

namespace trazeline {

/// A window that shows the user manual; topics are anchors "topicN" in the manual. It has Back,
/// Forward, Contents, Find (Ctrl+F) and Print, opens beside the window it belongs to and keeps
/// nothing between runs.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    /// Shows the manual at a topic (an unknown topic, such as 0, shows the contents). The first
    /// showing places the viewer beside its window and never over `keepVisible` (the plot).
    void ShowTopic(int topic, const QWidget* keepVisible = nullptr);

    /// Narrower than this the viewer is of little use: rather than that, it covers part of its
    /// window (never the part to be kept visible).
    static constexpr int MinimumUsefulWidth = 320; // pixels, frame included

    /// The frame rectangle for the viewer, from the screen's available area, the frame of the
    /// window it belongs to, the area of that window to keep visible and the frame size it
    /// would like (all in screen pixels). Beside the window where the screen has room for it;
    /// otherwise on the side with more room, narrowed to that room, or, where that would leave
    /// it narrower than MinimumUsefulWidth, reaching over the window as far as it must but never
    /// over `keep`. Always within the screen as far as its height allows.
    static QRect Placement(const QRect& screen, const QRect& owner, const QRect& keep,
                           QSize wanted);
    QTextBrowser* browser() const { return browser_; }

    /// Prints a document; the default asks with the system's print dialog. Tests replace it.
    std::function<void(QTextDocument&, QWidget*)> print = PrintWithDialog;
    static void PrintWithDialog(QTextDocument& document, QWidget* parent);

    QAction* backAction = nullptr;
    QAction* forwardAction = nullptr;
    QAction* contentsAction = nullptr;
    QAction* findAction = nullptr;
    QAction* printAction = nullptr;
    QLineEdit* findField = nullptr; ///< the Find bar's text; Enter finds the next match

    /// Finds the next match of the Find bar's text, wrapping round at the end; false if none.
    bool FindNext();

private:
    void ShowContents();
    void PlaceBeside(const QWidget* owner, const QWidget* keepVisible);

    QTextBrowser* browser_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QWidget* findBar_ = nullptr;
    bool placed_ = false;
};

} // namespace trazeline
