// A program window that connects to the first port and logs what the device sends until it is
// killed: the other half of the stream test that kills a logging program.
#include "platform/tarnik_comm.h"
#include "shell/frm_trazeline.h"
#include "support/window_probe.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: logging_child WORKING_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        return 2;
    }
    trazeline::frmTrazeline window;
    trazeline::testing::WindowProbe probe(window);
    window.Form_Load();
    window.Timer2_Timer();
    probe.ui.chkConnect->setChecked(true);
    if (!probe.comm->PortOpen()) {
        return 3;
    }
    return app.exec();
}
