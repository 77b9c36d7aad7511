// Trazeline: a live serial strip-chart for the Tarnik microcontroller.
#include "shell/frm_trazeline.h"

#include <QApplication>

int main(int argc, char** argv) {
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
