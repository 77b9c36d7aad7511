// The command line: what each argument list asks for and prints.
#include "text/command_line.h"

#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

using Action = CommandLineAnswer::Action;

// Feeds argument lists to ReadCommandLine and checks the answer it returns: action, exit code,
// output stream and text. The main table uses the default mode, in which Qt's own options are
// still in the list and must be stepped over with their values. A second test passes
// QtOptions::Taken, for the list that remains once Qt has removed its options, and there the same
// words are refused. The other tests cover the help's contents, the argc and argv form, and the
// display name.
struct CommandLineCase {
    std::vector<std::string> arguments;
    Action action;
    int exitCode;
    bool toStderr;
    std::string textStart;
};

// An option that takes a value consumes the next word whatever it is, so "-style --help" runs the
// program instead of showing help, and a last "-display" without a value is refused. Qt's options
// do not count towards "too many arguments": "-platform offscreen --version" still prints the
// version.
TEST(CommandLine, EachArgumentListGetsItsAnswer) {
    const std::vector<CommandLineCase> cases = {
        {{}, Action::Run, 0, false, ""},
        {{"--help"}, Action::Help, 0, false, "Usage: trazeline [--help | --version]\n"},
        {{"-h"}, Action::Help, 0, false, "Usage: trazeline [--help | --version]\n"},
        {{"--version"}, Action::Version, 0, false, "Trazeline 1.1.0\n"},
        {{"-v"}, Action::Version, 0, false, "Trazeline 1.1.0\n"},
        {{"--verbose"}, Action::Refuse, 2, true, "trazeline: unknown argument \"--verbose\";"},
        {{"COM1"}, Action::Refuse, 2, true, "trazeline: unknown argument \"COM1\";"},
        {{""}, Action::Refuse, 2, true, "trazeline: unknown argument \"\";"},
        {{"--help", "--version"}, Action::Refuse, 2, true, "trazeline: too many arguments;"},
        {{"--help", "extra"}, Action::Refuse, 2, true, "trazeline: too many arguments;"},
        // Qt's standard options are left for Qt, with their values, in either dash form.
        {{"-style", "fusion"}, Action::Run, 0, false, ""},
        {{"--style", "fusion", "-platform", "xcb", "-display", ":1"}, Action::Run, 0, false, ""},
        {{"-style=fusion", "-reverse", "-widgetcount"}, Action::Run, 0, false, ""},
        {{"-testability"}, Action::Run, 0, false, ""},
        {{"--testability", "-style", "fusion"}, Action::Run, 0, false, ""},
        {{"-qwindowgeometry", "640x480+10+10", "-qwindowtitle", "T", "-stylesheet", "a.qss"},
         Action::Run,
         0,
         false,
         ""},
        {{"-platform", "offscreen", "--version"}, Action::Version, 0, false, "Trazeline 1.1.0\n"},
        {{"-style", "--help"}, Action::Run, 0, false, ""}, // "--help" is the style's name
        {{"-display"}, Action::Refuse, 2, true, "trazeline: option \"-display\" needs a value;"},
        {{"-style", "fusion", "--bogus"},
         Action::Refuse,
         2,
         true,
         "trazeline: unknown argument \"--bogus\";"},
        {{"-platform=xcb"},
         Action::Refuse,
         2,
         true,
         "trazeline: unknown argument \"-platform=xcb\";"},
        {{"-stylefusion"},
         Action::Refuse,
         2,
         true,
         "trazeline: unknown argument \"-stylefusion\";"},
    };
    for (const CommandLineCase& c : cases) {
        std::string shown;
        // The brackets make an empty argument visible, so that the rows {} and {""} have different
        // traces.
        for (const std::string& word : c.arguments) {
            shown += " [" + word + "]";
        }
        SCOPED_TRACE("arguments:" + shown);
        const CommandLineAnswer answer = ReadCommandLine(c.arguments);
        EXPECT_EQ(answer.action, c.action);
        EXPECT_EQ(answer.exitCode, c.exitCode);
        EXPECT_EQ(answer.toStderr, c.toStderr);
        // Only the start is compared, so a row needs no full help text. An empty start matches any
        // text, which is why the Run rows are checked again below.
        EXPECT_EQ(answer.text.substr(0, c.textStart.size()), c.textStart) << answer.text;
        if (c.action == Action::Refuse) {
            // One line: the reason and the usage together.
            EXPECT_EQ(answer.text.find('\n'), answer.text.size() - 1) << answer.text;
            // Also catches an empty text: there find gives npos and size() - 1 wraps round to the
            // same value, so the check above would pass.
            EXPECT_NE(answer.text.find("usage: trazeline"), std::string::npos);
        }
        if (c.action == Action::Run) {
            EXPECT_TRUE(answer.text.empty());
        }
    }
}

TEST(CommandLine, WhatQtLeftIsRefusedLikeAnyOtherArgument) {
    // After the QApplication is made, Qt has taken the options it understands.
    EXPECT_EQ(ReadCommandLine({}, QtOptions::Taken).action, Action::Run);
    // Only the first list needs its type written out; it settles the element type, and the other
    // braces convert to it. "-display :1" runs in the main table but is refused here, since Qt
    // would already have removed it.
    for (const std::vector<std::string>& left :
         {std::vector<std::string>{"-display"}, {"-display", ":1"}, {"--bogus"}}) {
        SCOPED_TRACE(left.front());
        const CommandLineAnswer answer = ReadCommandLine(left, QtOptions::Taken);
        EXPECT_EQ(answer.action, Action::Refuse);
        EXPECT_EQ(answer.exitCode, 2);
        EXPECT_TRUE(answer.toStderr);
    }
    // The program's own options must still be read after Qt has had its turn.
    EXPECT_EQ(ReadCommandLine({"--version"}, QtOptions::Taken).action, Action::Version);
}

TEST(CommandLine, HelpNamesTheOptionsAndWhereVirtualPortsAreFound) {
    const std::string help = ReadCommandLine({"--help"}).text;
    // Each part may stand anywhere in the help, so its order and wording can change as long as
    // these names stay.
    for (const char* part :
         {"--help", "--version", "$XDG_RUNTIME_DIR/trazeline/ports/", "tarnik-sim", "tarnikdat.txt",
          "tarnikmsg.txt", "-style", "-platform", "-display"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(help.back(), '\n');
}

// The count decides how much is read. With a count of 1 the only word is the program's name, so
// even a program called "--version" simply runs.
TEST(CommandLine, ArgvSkipsTheProgramName) {
    const char* argv[] = {"trazeline", "--version", nullptr};
    EXPECT_EQ(ReadCommandLine(2, argv).action, Action::Version);
    const char* alone[] = {"--version", nullptr};
    EXPECT_EQ(ReadCommandLine(1, alone).action, Action::Run);
}

// The display is reported just as written, with one dash or two before the option and also behind
// other options; it is empty when none was asked for.
TEST(CommandLine, TheDisplayQtIsToUseIsKnownBeforeQtStarts) {
    EXPECT_EQ(ReadCommandLine({"-display", ":1"}).display, ":1");
    EXPECT_EQ(ReadCommandLine({"-style", "fusion", "--display", "host:2"}).display, "host:2");
    EXPECT_EQ(ReadCommandLine({"-style", "fusion"}).display, "");
}

} // namespace
} // namespace trazeline::testing
