// Trazeline: a live serial strip-chart for the Tarnik microcontroller.
#include "platform/virtual_ports.h"
#include "platform/window_system_start.h"
#include "shell/frm_trazeline.h"
#include "text/command_line.h"
#include "text/version.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>

int main(int argc, char** argv) {
    // Before QApplication: --help and --version must work without a display, and an unknown
    // argument is refused without one.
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
    trazeline::SettleRuntimeFolder();
    // Without a display Qt would print its own advice and abort: one clear line instead.
    trazeline::WindowSystemStart start(QString::fromLocal8Bit(answer.display.c_str()));
    QApplication app(argc, argv);
    start.Started();
    // Qt took the standard options it understands; anything it left is refused.
    const trazeline::CommandLineAnswer rest =
        trazeline::ReadCommandLine(argc, argv, trazeline::QtOptions::Taken);
    if (rest.action == trazeline::CommandLineAnswer::Action::Refuse) {
        std::fputs(rest.text.c_str(), stderr);
        return rest.exitCode;
    }
    // Qt's painting splits a fill of more than about a hundred spans (a scroll bar's lines, a
    // cleared plot) across the global thread pool, one helper thread per core: on a live plot
    // that wakes a dozen threads several times a second for a few microseconds of work each.
    // With one helper a scroll bar's repaint takes half the CPU and a third of the wake-ups. The
    // program runs nothing else in the pool; the helper also takes Qt's image conversions.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setApplicationName(trazeline::frmTrazeline::ProgramTitle());
    QApplication::setApplicationVersion(QString::fromLatin1(trazeline::VersionNumber));
    trazeline::frmTrazeline window;
    trazeline::Attempt([&] { window.Form_Load(); });
    return QApplication::exec();
}
