// The program's own help viewer for the manual shipped inside the program.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace trazeline {

/// A window that shows the user manual; topics are anchors "topicN" in the manual.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    /// Shows the manual at a topic (an unknown topic shows the contents).
    void ShowTopic(int topic);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};

} // namespace trazeline
