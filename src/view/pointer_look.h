// The looks the plot's pointer work shares: the status line's backgrounds and the armed zoom's
// crosshair.
#pragma once

#include <QApplication>
#include <QCursor>

namespace trazeline {

// The status line's fixed backgrounds carry black text, readable in a dark theme as well.
inline constexpr const char* YellowStyle =
    "background-color: rgb(255, 255, 0); color: rgb(0, 0, 0);";
inline constexpr const char* WhiteStyle =
    "background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);";

/// Whether the armed zoom's crosshair shows: a Shift-press arms the zoom and shows it until the
/// next release. The application's pointer shapes live on Qt's override stack, which the redraw
/// also pushes its busy pointer onto and pops again; the armed zoom keeps at most one crosshair
/// there.
inline bool CrosshairShown() {
    const QCursor* shown = QApplication::overrideCursor();
    return shown && shown->shape() == Qt::CrossCursor;
}

} // namespace trazeline
