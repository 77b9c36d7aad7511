// The simulator process helper.
#include "e2e/sim_process.h"

#include "platform/virtual_ports.h"

#include <QFileInfo>
#include <QTest>

namespace trazeline::testing {

// Runs the simulator as a child process for as long as its helper object lives, and lets a test
// wait until the link named after it leads to a device.
QString SimulatorPath() {
    return QStringLiteral(TARNIK_SIM_EXE);
}

QString ProgramPath() {
    return QStringLiteral(TRAZELINE_EXE);
}

QString FixturePath(const QString& name) {
    return QStringLiteral(E2E_FIXTURES) + QLatin1Char('/') + name;
}

SimProcess::SimProcess(const QStringList& arguments, const QString& runtimeFolder)
    : runtime_(runtimeFolder) {
    // The link follows the simulator's own arguments: "--name", "b" makes name_ "b", while a last
    // "--name" without a value leaves "sim".
    const qsizetype named = arguments.indexOf(QStringLiteral("--name"));
    if (named >= 0 && named + 1 < arguments.size()) {
        name_ = arguments[named + 1];
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    process_.setProcessEnvironment(environment);
    process_.setProgram(SimulatorPath());
    process_.setArguments(arguments);
    process_.start();
}

SimProcess::~SimProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // A simulator that ignores the polite request for 5 seconds is killed.
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

QString SimProcess::linkPath() const {
    return VirtualPortFolderIn(runtime_) + QLatin1Char('/') + name_;
}

bool SimProcess::waitForPort(int msecs) {
    return QTest::qWaitFor(
               [&] {
                   // An ended process stops the wait early, and the state check after it turns
                   // that into false. A dangling link has an empty canonical path, so it doesn't
                   // count as a port.
                   return process_.state() == QProcess::NotRunning ||
                          QFileInfo(linkPath())
                              .canonicalFilePath()
                              .startsWith(QStringLiteral("/dev/"));
               },
               msecs) &&
           process_.state() != QProcess::NotRunning;
}

} // namespace trazeline::testing
