// The command line: what each argument list asks for and prints.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

using Action = CommandLineAnswer::Action;

// Feeds argument lists to ReadCommandLine and checks the answer it returns: the action, exit code,
// output stream and text. The refusals share one table, where a case passes when the answer's text
// begins with textStart, so usage details after that prefix can change freely. Separate tests look
// inside the full help text and check the argc/argv overload.
struct CommandLineCase {
    std::vector<std::string> arguments;
    Action action;
    int exitCode;
    bool toStderr;
    std::string textStart;
};

TEST(CommandLine, EachArgumentListGetsItsAnswer) {
    const std::vector<CommandLineCase> cases = {
        {{}, Action::Run, 0, false, ""},
        {{"--help"}, Action::Help, 0, false, "usage: trazeline [--help | --version]\n"},
        {{"-h"}, Action::Help, 0, false, "usage: trazeline [--help | --version]\n"},
        {{"--version"}, Action::Version, 0, false, "Trazeline 1.1.0\n"},
        {{"-v"}, Action::Version, 0, false, "Trazeline 1.1.0\n"},
        {{"--verbose"}, Action::Refuse, 2, true, "trazeline: unknown argument \"--verbose\";"},
        {{"COM1"}, Action::Refuse, 2, true, "trazeline: unknown argument \"COM1\";"},
        {{""}, Action::Refuse, 2, true, "trazeline: unknown argument \"\";"},
        {{"--help", "--version"}, Action::Refuse, 2, true, "trazeline: too many arguments;"},
        {{"--help", "extra"}, Action::Refuse, 2, true, "trazeline: too many arguments;"},
    };
    for (const CommandLineCase& c : cases) {
        // Each word gets brackets so that an empty argument shows in a failure: {""} traces as
        // "arguments: []", no arguments at all as "arguments:".
        std::string shown;
        for (const std::string& word : c.arguments) {
            shown += " [" + word + "]";
        }
        SCOPED_TRACE("arguments:" + shown);
        const CommandLineAnswer answer = ReadCommandLine(c.arguments);
        EXPECT_EQ(answer.action, c.action);
        EXPECT_EQ(answer.exitCode, c.exitCode);
        EXPECT_EQ(answer.toStderr, c.toStderr);
        EXPECT_EQ(answer.text.substr(0, c.textStart.size()), c.textStart) << answer.text;
        // find() gives the first newline, so equality with the last position means there is
        // exactly one.
        if (c.action == Action::Refuse) {
            // One line: the reason and the usage together.
            EXPECT_EQ(answer.text.find('\n'), answer.text.size() - 1) << answer.text;
            EXPECT_NE(answer.text.find("usage: trazeline"), std::string::npos);
        }
        // An empty textStart matches every text in the prefix check, so the silent start needs
        // this check of its own.
        if (c.action == Action::Run) {
            EXPECT_TRUE(answer.text.empty());
        }
    }
}

TEST(CommandLine, HelpNamesTheOptionsAndWhereVirtualPortsAreFound) {
    const std::string help = ReadCommandLine({"--help"}).text;
    for (const char* part : {"--help", "--version", "$XDG_RUNTIME_DIR/trazeline/ports/",
                             "tarnik-sim", "tarnikdat.txt", "tarnikmsg.txt"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
    const char* argv[] = {"trazeline", "--version", nullptr};
    EXPECT_EQ(ReadCommandLine(2, argv).action, Action::Version);
    // With argc 1 the only word stands in the program name's place, so "--version" must be ignored
    // and the answer is Run.
    const char* alone[] = {"--version", nullptr};
    EXPECT_EQ(ReadCommandLine(1, alone).action, Action::Run);
}

} // namespace
} // namespace trazeline::testing
