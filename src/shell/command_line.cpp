// Command-line reading: deliberately without Qt, so that it runs before QApplication exists.
#include "shell/command_line.h"

namespace trazeline {

namespace {

// Holds no line feed, because it is used both as the first line of the help and as the tail of a
// refusal; each user adds its own.
constexpr const char* Usage = "usage: trazeline [--help | --version]";

std::string VersionText() {
    return "Trazeline " + std::to_string(TRAZELINE_VERSION_MAJOR) + "." +
           std::to_string(TRAZELINE_VERSION_MINOR) + "." + std::to_string(TRAZELINE_VERSION_PATCH) +
           "\n";
}

std::string HelpText() {
    return std::string(Usage) +
           "\n"
           "\n"
           "A live serial strip-chart for the Tarnik microcontroller: numbers become a black\n"
           "trace, \"%\" lines stacked blue digital traces, \"!\" lines directives, anything\n"
           "else a message. Lines are read at 9600 baud, 8 data bits, ended by CR.\n"
           "\n"
           "Pick a port (COM 1 to COM 4), check Connect (Alt+C) and Plot Data. Port n is the\n"
           "n-th of: the virtual ports (links to pseudo-terminals in\n"
           "$XDG_RUNTIME_DIR/trazeline/ports/, such as the one tarnik-sim offers), then the\n"
           "system's serial devices. Logs go to tarnikdat.txt and tarnikmsg.txt in the working\n"
           "directory. Press F1 in the program for the manual.\n"
           "\n"
           "  -h, --help     show this text and end\n"
           "  -v, --version  show the version and end\n";
}

} // namespace

CommandLineAnswer ReadCommandLine(const std::vector<std::string>& arguments) {
    using Action = CommandLineAnswer::Action;
    // The default answer is Run with no text and exit status 0.
    if (arguments.empty()) {
        return {};
    }
    // An option counts only when it stands alone: "--help --version" falls through to the refusal
    // as too many arguments.
    if (arguments.size() == 1) {
        const std::string& word = arguments.front();
        if (word == "--help" || word == "-h") {
            return {Action::Help, HelpText(), 0, false};
        }
        if (word == "--version" || word == "-v") {
            return {Action::Version, VersionText(), 0, false};
        }
    }
    // For the single argument -x the output is: trazeline: unknown argument "-x"; usage: trazeline
    // [--help | --version]. It goes to stderr with exit status 2, so a script can tell it from the
    // help, which ends with 0.
    const std::string reason = arguments.size() == 1
                                   ? "unknown argument \"" + arguments.front() + "\""
                                   : std::string("too many arguments");
    return {Action::Refuse, "trazeline: " + reason + "; " + Usage + "\n", 2, true};
}

CommandLineAnswer ReadCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program name. With argc of 0 or 1 the list stays empty, which means
    // Run.
    for (int k = 1; k < argc; ++k) {
        arguments.emplace_back(argv[k]);
    }
    return ReadCommandLine(arguments);
}

} // namespace trazeline
