// The one line that tells why the window system did not start.
#include "platform/window_system_start.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

const QString Fatal = QStringLiteral(
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
    "offscreen, xcb.");

TEST(WindowSystemStart, FailureTextSaysWhyInOneLine) {
    struct Case {
        QStringList messages;
        QString expected;
        QString display = {};
    };
    const Case cases[] = {
        {{QStringLiteral("could not connect to display "),
          QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                         "was found.")},
         QStringLiteral("trazeline: no display available (DISPLAY is not set); start it from a "
                        "desktop session, or under xvfb-run.")},
        {{QStringLiteral("could not connect to display :987")},
         QStringLiteral("trazeline: no display available (cannot connect to display \":987\"); "
                        "start it from a desktop session, or under xvfb-run.")},
        // A display that takes the connection and then does not answer: Qt's connection breaks
        // once the program has started talking to it.
        {{QStringLiteral("The X11 connection broke: I/O error (code 1)")},
         QStringLiteral("trazeline: no display available (display \":1\" does not answer); "
                        "start it from a desktop session, or under xvfb-run."),
         QStringLiteral(":1")},
        {{QStringLiteral("Could not find the Qt platform plugin \"bogus\" in \"\"")},
         QStringLiteral("trazeline: the window system could not be started (Could not find the "
                        "Qt platform plugin \"bogus\" in \"\").")},
        {{},
         QStringLiteral("trazeline: the window system could not be started (This application "
                        "failed to start because no Qt platform plugin could be initialized. "
                        "Reinstalling the application may fix this problem.).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages.join(u'|').toStdString());
        const QString text = WindowSystemFailureText(c.messages, Fatal, c.display);
        EXPECT_EQ(text.toStdString(), c.expected.toStdString());
        EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    }
}

TEST(WindowSystemStartDeathTest, ADisplayThatStopsAnsweringEndsTheProcessWithTheOneLine) {
    // Qt's word when the display's connection breaks, which would be followed by the X library's
    // own messages and exit.
    EXPECT_EXIT(
        {
            WindowSystemStart start(QStringLiteral(":1"));
            qWarning("The X11 connection broke: I/O error (code 1)");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^trazeline: no display available \\(display \":1\" does not answer\\); start it from a "
        "desktop session, or under xvfb-run\\.\n$");
}

} // namespace
} // namespace trazeline::testing
