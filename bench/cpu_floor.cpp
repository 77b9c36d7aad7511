// The least a Qt program does that shows a serial stream line by line: the floor beneath the
// program's own figures in bench/cpu_load.sh. It opens the feeder's virtual port with
// QSerialPort, reads whatever arrives, and (unless TRAZELINE_FLOOR=read) shows the last line
// received in one line edit, so each read is one text layout and one small repaint. Nothing is
// plotted, stored or logged. Run it as cpu_load.sh's program:
//   TRAZELINE_BIN=build-release/bench/trazeline_cpu_floor bench/cpu_load.sh 50 300
#include "platform/virtual_ports.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSerialPort>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv) {
    // Repaints go to the X server as the program sends them (see apps/main.cpp).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication app(argc, argv);
    const bool showLines = qEnvironmentVariable("TRAZELINE_FLOOR") != QStringLiteral("read");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Trazeline floor"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    layout->addWidget(field);
    window.resize(240, 60);
    window.show();

    // The feeder links its pseudo-terminal here (bench/pty_feeder.py, the default name).
    const QString link = trazeline::VirtualPortFolderIn(qEnvironmentVariable("XDG_RUNTIME_DIR")) +
                         QStringLiteral("/feeder");
    QSerialPort port(QDir(link).canonicalPath());
    if (!port.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "cpu_floor: cannot open %s: %s\n", qPrintable(link),
                     qPrintable(port.errorString()));
        return 1;
    }
    QByteArray carry;
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        carry += port.readAll();
        if (!showLines) {
            carry.clear();
            return;
        }
        // The last whole line (CR-ended) of what has come so far.
        const qsizetype end = carry.lastIndexOf('\r');
        if (end < 0) {
            return;
        }
        const qsizetype start = carry.lastIndexOf('\r', end - 1) + 1;
        field->setText(QString::fromLatin1(carry.mid(start, end - start)));
        carry.remove(0, end + 1);
    });
    return QApplication::exec();
}
