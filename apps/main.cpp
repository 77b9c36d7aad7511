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
