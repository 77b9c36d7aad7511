// Trazeline: a live serial strip-chart for the Tarnik microcontroller.
#include "shell/command_line.h"
#include "shell/frm_trazeline.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Before QApplication: --help and --version must work without a display.
    const trazeline::CommandLineAnswer answer = trazeline::ReadCommandLine(argc, argv);
    if (answer.action != trazeline::CommandLineAnswer::Action::Run) {
        std::fputs(answer.text.c_str(), answer.toStderr ? stderr : stdout);
        return answer.exitCode;
    }
    // A live plot repaints a few small rectangles every frame. On X11, handing each repaint to
    // the server through shared memory makes the program wait on the server every time; sending
    // the few pixels over the connection costs about a fifth less of the program's CPU and no
    // more of the server's. A value the user set is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(trazeline::frmTrazeline::ProgramTitle());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(TRAZELINE_VERSION_MAJOR)
                                            .arg(TRAZELINE_VERSION_MINOR)
                                            .arg(TRAZELINE_VERSION_PATCH));
    trazeline::frmTrazeline window;
    trazeline::Attempt([&] { window.Form_Load(); });
    return QApplication::exec();
}
