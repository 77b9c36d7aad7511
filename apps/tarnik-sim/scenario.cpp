// The scenarios: a noisy sine with a counter and messages, a flood, unended text, a replay.
#include "scenario.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace tarniksim {

namespace {

QByteArray Line(const QByteArray& text) {
    return text + '\r';
}

/// The milliseconds of a replay line "WORD MS" (MS a whole number, 0 or more), if it is one.
std::optional<int> TimedLine(const QByteArray& line, const char* word) {
    if (!line.startsWith(word)) {
        return std::nullopt;
    }
    bool ok = false;
    const int ms = line.mid(qsizetype(std::strlen(word))).trimmed().toInt(&ok);
    if (!ok || ms < 0) {
        return std::nullopt;
    }
    return ms;
}

/// Replays a prepared list of steps once.
class Replay : public Scenario {
public:
    explicit Replay(std::vector<Step> steps) : steps_(std::move(steps)) {}
    std::optional<Step> Next() override {
        if (next_ >= steps_.size()) {
            return std::nullopt;
        }
        return steps_[next_++];
    }

private:
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

/// The opening directives, then forever: a sample every slot, bits and messages now and then.
class Demo : public Scenario {
public:
    std::optional<Step> Next() override {
        if (opening_ < DemoOpening().size()) {
            return Step{Line(DemoOpening()[opening_++]), 0};
        }
        if (pending_ == Pending::Bits) {
            pending_ = Pending::None;
            QByteArray bits = "%";
            for (int bit = 7; bit >= 0; --bit) {
                bits += (counter_ >> bit) & 1 ? '1' : '0';
            }
            ++counter_;
            return Step{Line(bits), 0};
        }
        if (pending_ == Pending::Message) {
            pending_ = Pending::None;
            return Step{Line("Simulated Tarnik: " + QByteArray::number(samples_) +
                             " samples sent, counter at " + QByteArray::number(counter_)),
                        0};
        }
        const double t = samples_ * DemoSampleSlotMs / 1000.0;
        const double value = 100 + 70 * std::sin(2 * std::numbers::pi * t / 8) + noise_(random_);
        ++samples_;
        if (samples_ % DemoMessageEvery == 0) {
            pending_ = Pending::Message;
        } else if (samples_ % DemoBinaryEvery == 0) {
            pending_ = Pending::Bits;
        }
        return Step{Line(QByteArray::number(value, 'f', 1)), DemoSampleSlotMs};
    }

private:
    enum class Pending { None, Bits, Message };
    qsizetype opening_ = 0;
    int samples_ = 0;
    unsigned counter_ = 0; ///< 8 bits shown, wraps at 256
    Pending pending_ = Pending::None;
    std::mt19937 random_{20260101};
    std::uniform_real_distribution<double> noise_{-8.0, 8.0};
};

/// Plotting on, then one-digit samples back to back: at 9600 baud about 480 lines a second.
class Flood : public Scenario {
public:
    std::optional<Step> Next() override {
        if (!started_) {
            started_ = true;
            return Step{Line("!PLOT ON"), 0};
        }
        const int digit = next_;
        next_ = (next_ + 1) % 10;
        return Step{Line(QByteArray::number(digit)), 0};
    }

private:
    bool started_ = false;
    int next_ = 0;
};

/// Text that never ends a line.
class NoCr : public Scenario {
public:
    std::optional<Step> Next() override {
        return Step{"text without a line end " + QByteArray::number(++pieces_) + ' ', NoCrSlotMs};
    }

private:
    int pieces_ = 0;
};

} // namespace

QList<QByteArray> DemoOpening() {
    // The point count comes before the reset, which sizes the store for it: five minutes of
    // samples before the plot restarts, shown in a 20 s window that follows them.
    return {
        "!PNTS 6000", "!RSET",     "!PLOT ON", "!TITLTarnik simulator (demo)",
        "!AMIN 0",    "!AMAX 200", "!TMAX 20", "!USRSSimulated Tarnik: noisy sine, 8-bit counter",
        "!SHFT ON"};
}

std::vector<Step> ReplaySteps(const QByteArray& file) {
    std::vector<Step> steps;
    QList<QByteArray> lines = file.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.pop_back(); // the file's last line end, not an empty line
    }
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (const std::optional<int> ms = TimedLine(line, "#pause ")) {
            steps.push_back({QByteArray(), *ms});
            continue;
        }
        if (const std::optional<int> ms = TimedLine(line, "#away ")) {
            steps.push_back({QByteArray(), *ms, true});
            continue;
        }
        steps.push_back({Line(line), 0});
    }
    return steps;
}

QStringList ScenarioFactory::Names() {
    return {QStringLiteral("demo"), QStringLiteral("flood"), QStringLiteral("nocr"),
            QStringLiteral("replay")};
}

std::optional<ScenarioFactory> ScenarioFactory::Make(const QString& name, const QString& file,
                                                     QString& error) {
    if (!Names().contains(name)) {
        error = QStringLiteral("unknown scenario \"%1\" (choose one of: %2)")
                    .arg(name, Names().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    ScenarioFactory factory;
    factory.name_ = name;
    if (name == QStringLiteral("replay")) {
        if (file.isEmpty()) {
            error = QStringLiteral("replay needs a file: tarnik-sim replay FILE");
            return std::nullopt;
        }
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(file, input.errorString());
            return std::nullopt;
        }
        factory.replay_ = ReplaySteps(input.readAll());
    } else if (!file.isEmpty()) {
        error = QStringLiteral("the %1 scenario takes no file").arg(name);
        return std::nullopt;
    }
    return factory;
}

std::unique_ptr<Scenario> ScenarioFactory::Start() const {
    if (name_ == QStringLiteral("flood")) {
        return std::make_unique<Flood>();
    }
    if (name_ == QStringLiteral("nocr")) {
        return std::make_unique<NoCr>();
    }
    if (name_ == QStringLiteral("replay")) {
        return std::make_unique<Replay>(replay_);
    }
    return std::make_unique<Demo>();
}

} // namespace tarniksim
