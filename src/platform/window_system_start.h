// Starting the window system: when it cannot start (no display), one clear line instead of Qt's
// messages and abort.
#pragma once

#include <QString>
#include <QStringList>

namespace trazeline {

/// The line that tells why the window system did not start, from the platform messages Qt gave
/// on the way (held back while it started) and its final fatal message.
/// `display` is the display Qt was told to use (its -display option, else DISPLAY).
QString WindowSystemFailureText(const QStringList& platformMessages, const QString& fatal,
                                const QString& display = {});

/// Watches the making of the QApplication: Qt's platform messages are held back meanwhile; if Qt
/// gives up (its fatal message, which would abort the program), the process prints
/// WindowSystemFailureText as its one line on stderr and ends with WindowSystemFailureExit.
/// Once started, the held messages are passed on as Qt gave them. A connection to the display
/// that breaks (a display that takes the connection but does not answer) ends the process the
/// same way as long as the object lives. One at a time.
class WindowSystemStart {
public:
    /// `display`: the display named on the command line, empty for the one DISPLAY names.
    explicit WindowSystemStart(const QString& display = {});
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

    /// The QApplication exists: the held messages go out, and messages flow as before.
    void Started();
};

/// The exit status when the window system cannot start.
inline constexpr int WindowSystemFailureExit = 1;

} // namespace trazeline
