// Small helpers shared by the stream tests: log file contents and the traces drawn on the plot.
#pragma once

#include "draw/plot_canvas.h"
#include "support/window_probe.h"

#include <QCheckBox>
#include <QFile>
#include <vector>

namespace trazeline::testing {

/// The whole file as bytes; empty when it does not exist.
inline QByteArray ReadFile(const char* name) {
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

inline bool FileExists(const char* name) {
    return QFile::exists(QString::fromLatin1(name));
}

/// The colour a log's check box is marked with while its writes fail.
inline const QColor MarkColour(255, 204, 204);

/// Whether the check box is marked as failing: its colour and a tooltip that says why.
inline bool ShownAsFailing(const QCheckBox* box) {
    return box->palette().color(QPalette::Window) == MarkColour && box->autoFillBackground() &&
           !box->toolTip().isEmpty();
}

/// Lines of one colour drawn since the last Cls (the analog trace is black, binary blue).
inline std::vector<DrawnSegment> SegmentsIn(const WindowProbe& w, const QColor& color) {
    std::vector<DrawnSegment> found;
    for (const DrawnSegment& s : w.ui.PicData->segments()) {
        if (s.color == color) {
            found.push_back(s);
        }
    }
    return found;
}

inline const QColor Black(0, 0, 0);
inline const QColor Blue(0, 0, 255);

/// Switches plotting on as the user would.
inline void PlotOn(WindowProbe& w) {
    w.ui.chkPlot->setChecked(true);
}

} // namespace trazeline::testing
