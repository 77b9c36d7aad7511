// Test entry point: one offscreen QApplication for every GUI test of an executable.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The window is laid out in Arial. Where the font system has no alias for it (offscreen
    // without fontconfig, as on Windows), the metric-compatible Liberation Sans stands in, as
    // fontconfig makes it do on Linux.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
