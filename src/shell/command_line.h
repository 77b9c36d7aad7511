// The program's command line, read before any window system starts: --help and --version work
// without a display, and anything else is refused instead of being silently ignored.
#pragma once

#include <string>
#include <vector>

namespace trazeline {

/// What the command line asks for, and what to print before ending when it is not a run.
struct CommandLineAnswer {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    std::string text; ///< the whole output, ending in a line feed; empty for Run
    int exitCode = 0; ///< the process's exit status when it ends at once
    bool toStderr = false;
};

/// Reads the arguments after the program name.
CommandLineAnswer ReadCommandLine(const std::vector<std::string>& arguments);

/// Convenience for main: the arguments of argv after the program name.
CommandLineAnswer ReadCommandLine(int argc, const char* const* argv);

} // namespace trazeline
