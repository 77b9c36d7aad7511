// A real tarnik-sim process for the end-to-end tests, in a runtime folder of the test's choosing.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace trazeline::testing {

/// Path of the built simulator and of the built program.
QString SimulatorPath();
QString ProgramPath();
/// A file of the end-to-end fixtures folder.
QString FixturePath(const QString& name);

/// Runs tarnik-sim with the given arguments; the runtime folder is the test's XDG_RUNTIME_DIR.
class SimProcess {
public:
    SimProcess(const QStringList& arguments, const QString& runtimeFolder);
    ~SimProcess();

    /// Waits until the simulator has offered its port; false if it ended or took too long.
    bool waitForPort(int msecs = 10000);
    /// The link through which the port is offered.
    QString linkPath() const;
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QString runtime_;
    QString name_ = QStringLiteral("sim");
};

} // namespace trazeline::testing
