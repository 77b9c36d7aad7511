// What the simulated Tarnik says: each scenario is a sequence of steps, made afresh for every
// connection, with no knowledge of the port it is played on.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tarniksim {

/// Bytes to send, and how long after their first byte the next step may begin at the earliest.
/// A step without bytes is a plain pause; an away step instead takes the port away for slotMs
/// and offers it again under the same name (as a device that is unplugged and plugged back).
struct Step {
    QByteArray bytes;
    int slotMs = 0;
    bool away = false;
    bool operator==(const Step&) const = default;
};

/// One play of a scenario, from its first step.
class Scenario {
public:
    virtual ~Scenario() = default;
    /// The next step, or nothing when the scenario has ended (the port then stays quiet).
    virtual std::optional<Step> Next() = 0;
};

/// Builds fresh plays of the scenario chosen on the command line.
class ScenarioFactory {
public:
    /// The scenario names, in the order --help lists them.
    static QStringList Names();
    /// Checks the name and its argument (reading the replay file now, so that a wrong path is
    /// reported at start). On failure returns nothing and sets error.
    static std::optional<ScenarioFactory> Make(const QString& name, const QString& file,
                                               QString& error);
    std::unique_ptr<Scenario> Start() const;

private:
    QString name_;
    std::vector<Step> replay_;
};

/// A replay file's steps: each line, its LF or CR LF end replaced by one CR; a line
/// "#pause MS" becomes a pause of MS milliseconds, a line "#away MS" an away step of MS
/// milliseconds.
std::vector<Step> ReplaySteps(const QByteArray& file);

/// The directives the demo opens with, so that the plot shows at once.
QList<QByteArray> DemoOpening();

/// Demo rates.
constexpr int DemoSampleSlotMs = 50; ///< 20 analog samples per second
constexpr int DemoBinaryEvery = 5;   ///< one "%" line after every 5th sample
constexpr int DemoMessageEvery = 60; ///< one message every 60 samples (3 s)
constexpr int NoCrSlotMs = 500;      ///< a piece of unended text every half second

} // namespace tarniksim
