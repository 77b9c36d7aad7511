// The simulator's scenarios as step sequences: replay files, the demo, the flood, unended text.
#include "scenario.h"
#include "sim_port.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace tarniksim {
namespace {

// Plays the simulator's scenarios as plain lists of steps, with no port and no waiting, and
// compares their bytes, slot times and away marks. The replay line reader is checked directly; the
// other tests get a factory by name, start a scenario from it and pull a bounded number of steps,
// so that endless scenarios can be examined too. An empty Next() adds nothing to the list, so a
// result shorter than asked for means that the scenario ran out.
std::vector<Step> Take(Scenario& scenario, int count) {
    std::vector<Step> steps;
    for (int k = 0; k < count; ++k) {
        if (const std::optional<Step> step = scenario.Next()) {
            steps.push_back(*step);
        }
    }
    return steps;
}

// A refused name fails the test without stopping it, so the caller still needs a usable factory
// and gets the demo's. value_or evaluates its argument even when the name was accepted, so making
// the demo has to succeed on each call.
ScenarioFactory Factory(const QString& name, const QString& file = {}) {
    QString error;
    const std::optional<ScenarioFactory> factory = ScenarioFactory::Make(name, file, error);
    EXPECT_TRUE(factory.has_value()) << error.toStdString();
    return factory.value_or(*ScenarioFactory::Make(QStringLiteral("demo"), {}, error));
}

// One line end, LF or CR LF, is taken off and one CR put on, so "a\r\r\n" becomes "a\r\r". A last
// line without an end still counts. A pause or away line must match exactly, with lower case, one
// blank and a number not below zero; anything close to it, such as "#away5", goes out as ordinary
// text.
TEST(ReplaySteps, LineEndsBecomeCrPauseLinesPausesAndAwayLinesAwaySteps) {
    struct Case {
        QByteArray file;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"12\n", {{"12\r", 0}}},
        {"12\r\n", {{"12\r", 0}}},
        {"12", {{"12\r", 0}}},
        {"a\r\nb\nc", {{"a\r", 0}, {"b\r", 0}, {"c\r", 0}}},
        {"\n\n", {{"\r", 0}, {"\r", 0}}},
        {"a\r\r\n", {{"a\r\r", 0}}},
        {"#pause 250\n7\n", {{"", 250}, {"7\r", 0}}},
        {"#pause 0\r\n", {{"", 0}}},
        {"#pause later\n#Pause 5\n# pause 5\n#pause -5\n",
         {{"#pause later\r", 0}, {"#Pause 5\r", 0}, {"# pause 5\r", 0}, {"#pause -5\r", 0}}},
        {"1\n#away 3000\n2\n", {{"1\r", 0}, {"", 3000, true}, {"2\r", 0}}},
        {"#away 0\r\n#pause 5\n", {{"", 0, true}, {"", 5, false}}},
        {"#away\n#away soon\n#Away 5\n#away -1\n#away5\n",
         {{"#away\r", 0},
          {"#away soon\r", 0},
          {"#Away 5\r", 0},
          {"#away -1\r", 0},
          {"#away5\r", 0}}},
        {"%1010\n!PLOT ON\n Tank\tfull \n",
         {{"%1010\r", 0}, {"!PLOT ON\r", 0}, {" Tank\tfull \r", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(ReplaySteps(c.file), c.steps);
    }
}

TEST(Scenario, ReplayPlaysItsFileOnceAndEachStartBeginsAgain) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("one\n#pause 20\ntwo\n");
    // Closing writes the buffered text out before the factory is given the name; the file itself
    // stays until the object is destroyed.
    file.close();
    const ScenarioFactory factory = Factory(QStringLiteral("replay"), file.fileName());
    // Two plays from one factory show that the position belongs to the started scenario, not to
    // the factory.
    for (int play = 0; play < 2; ++play) {
        const std::unique_ptr<Scenario> scenario = factory.Start();
        EXPECT_EQ(Take(*scenario, 10), (std::vector<Step>{{"one\r", 0}, {"", 20}, {"two\r", 0}}));
        EXPECT_FALSE(scenario->Next().has_value());
    }
}

TEST(Scenario, ReplayHandsOnAnAwayStepInPlaceAndGoesOnAfterIt) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("one\n#away 1500\ntwo\n#away 800\nthree\n");
    file.close();
    // The factory is a temporary that is gone after this statement, so the started scenario has to
    // work without it.
    const std::unique_ptr<Scenario> scenario =
        Factory(QStringLiteral("replay"), file.fileName()).Start();
    EXPECT_EQ(Take(*scenario, 10),
              (std::vector<Step>{
                  {"one\r", 0}, {"", 1500, true}, {"two\r", 0}, {"", 800, true}, {"three\r", 0}}));
}

TEST(Scenario, DemoOpensWithItsDirectivesThenSamplesBitsAndMessagesAtTheirRates) {
    const std::unique_ptr<Scenario> demo = Factory(QStringLiteral("demo")).Start();
    const QList<QByteArray> opening = DemoOpening();
    // Fatal, because the next lines index the first two entries.
    ASSERT_GE(opening.size(), 2);
    EXPECT_EQ(opening[0], "!PNTS 6000") << "before the reset, which sizes the store";
    EXPECT_EQ(opening[1], "!RSET");
    const std::vector<Step> steps = Take(*demo, int(opening.size()) + 400);
    for (qsizetype k = 0; k < opening.size(); ++k) {
        EXPECT_EQ(steps[std::size_t(k)].bytes, opening[k] + '\r');
    }
    int samples = 0;
    int bits = 0;
    int messages = 0;
    double sampleTimeMs = 0;
    for (std::size_t k = std::size_t(opening.size()); k < steps.size(); ++k) {
        const QByteArray& line = steps[k].bytes;
        ASSERT_TRUE(line.endsWith('\r'));
        ASSERT_EQ(line.count('\r'), 1);
        bool numeric = false;
        const double value = line.chopped(1).toDouble(&numeric);
        if (numeric) {
            ++samples;
            sampleTimeMs += steps[k].slotMs;
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 200) << "inside the range the demo sets";
        } else if (line.startsWith('%')) {
            ++bits;
            // Ten characters: the percent sign, eight bits and the CR.
            EXPECT_EQ(line.size(), 10) << "eight bits";
            // The bits count upwards from 0, so the third binary line must read %00000010.
            EXPECT_EQ(line.mid(1, 8), QByteArray::number(bits - 1, 2).rightJustified(8, '0'));
        } else {
            ++messages;
            EXPECT_FALSE(line.startsWith('!')) << "no directive after the opening";
        }
    }
    EXPECT_EQ(sampleTimeMs / samples, 1000.0 / 20) << "20 samples a second";
    // The steps are cut off wherever the 400 end, perhaps in mid-cycle, so the ratio is only near
    // its nominal value.
    EXPECT_NEAR(double(bits) / samples, 1.0 / DemoBinaryEvery, 0.02);
    EXPECT_GE(messages, samples / DemoMessageEvery - 1);
    // Not covered by the line above, which accepts no message at all when its quotient is 1.
    EXPECT_GE(messages, 1);
}

TEST(Scenario, FloodOutrunsTheOverloadLimitAtNineHundredSixtyCharactersPerSecond) {
    const std::unique_ptr<Scenario> flood = Factory(QStringLiteral("flood")).Start();
    const std::vector<Step> steps = Take(*flood, 351);
    EXPECT_EQ(steps.front().bytes, "!PLOT ON\r");
    std::chrono::nanoseconds time{0};
    for (const Step& step : steps) {
        // A step lasts as long as its characters take on the line or as its slot, whichever is
        // longer, so short lines with long slots would fail the limit below.
        time += std::max<std::chrono::nanoseconds>(CharTime * step.bytes.size(),
                                                   std::chrono::milliseconds(step.slotMs));
        EXPECT_TRUE(step.bytes.endsWith('\r'));
    }
    EXPECT_LT(time, std::chrono::seconds(1)) << "351 lines within one second";
}

TEST(Scenario, NoCrNeverEndsALine) {
    const std::unique_ptr<Scenario> text = Factory(QStringLiteral("nocr")).Start();
    const std::vector<Step> steps = Take(*text, 50);
    ASSERT_EQ(steps.size(), 50u);
    for (const Step& step : steps) {
        EXPECT_FALSE(step.bytes.isEmpty());
        EXPECT_FALSE(step.bytes.contains('\r'));
        EXPECT_GT(step.slotMs, 0);
    }
}

} // namespace
} // namespace tarniksim
