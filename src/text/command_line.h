// The program's command line, read before any window system starts: --help and --version work
// without a display, Qt's standard options (-style, -platform, -display, ...) are left for Qt,
// and anything else is refused instead of being silently ignored.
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
    std::string display; ///< the display named by Qt's -display option, empty without one
};

/// Whether Qt's standard options are still in the arguments (before the QApplication is made)
/// or Qt has taken those it understands (after): what Qt left is then refused like any other.
enum class QtOptions { Pending, Taken };

/// Reads the arguments after the program name.
CommandLineAnswer ReadCommandLine(const std::vector<std::string>& arguments,
                                  QtOptions qt = QtOptions::Pending);

/// Convenience for main: the arguments of argv after the program name.
CommandLineAnswer ReadCommandLine(int argc, const char* const* argv,
                                  QtOptions qt = QtOptions::Pending);

} // namespace trazeline
