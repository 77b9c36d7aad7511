// Command-line reading: deliberately without Qt, so that it runs before QApplication exists.
#include "text/command_line.h"
#include "text/version.h"

namespace trazeline {

namespace {

// Sorts the command-line words into those left for Qt and the program's own, and turns the latter
// into one answer: run, help, version or refusal. The argv overload copies its words into strings
// and hands them to the vector overload, which walks them once, looks each up in the Qt tables
// through the small helpers and collects the rest. Only after that walk does the number of
// collected words decide the answer. Nothing is printed and the process is not ended here: text,
// exit code and choice of stream go back to the caller.
constexpr const char* Usage = "usage: trazeline [--help | --version]";
/// The help's first line, in the form man-page makers read as the synopsis.
constexpr const char* HelpUsage = "Usage: trazeline [--help | --version]";

/// The standard options of QGuiApplication, QApplication and the X11 platform plugin, as Qt
/// reads them (with one dash or two); those marked take the next argument as their value.
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption QtStandardOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"testability", false},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"nograb", false},
    {"dograb", false},
    {"qmljsdebugger", true},
};
/// Options Qt also reads as -option=value.
constexpr const char* QtJoinedOptions[] = {"style", "stylesheet", "qmljsdebugger"};

/// The option's name without its dashes, or empty when the word is no Qt option form.
std::string QtOptionName(const std::string& word) {
    // The length check comes first so that word[1] exists below; a lone "-" counts as no option.
    if (word.size() < 2 || word[0] != '-') {
        return {};
    }
    // "-style" and "--style" both give "style". A bare "--" gives an empty name, which matches no
    // table entry, so it is kept as one of the program's own words.
    return word.substr(word[1] == '-' ? 2 : 1);
}

// Matches the whole name only, so "style=x" is not found here and is left to IsJoinedQtOption. The
// pointer leads into the constant table and needs no freeing.
const QtOption* FindQtOption(const std::string& name) {
    for (const QtOption& option : QtStandardOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

bool IsJoinedQtOption(const std::string& name) {
    const auto equals = name.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    for (const char* joined : QtJoinedOptions) {
        // Compares just the part before "=" with the whole table name: "style=x" matches "style",
        // while "styles=x" and "=x" match nothing.
        if (name.compare(0, equals, joined) == 0) {
            return true;
        }
    }
    return false;
}

std::string VersionText() {
    return std::string("Trazeline ") + VersionNumber + "\n";
}

std::string HelpText() {
    return std::string(HelpUsage) +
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
           "  -v, --version  show the version and end\n"
           "\n"
           "Qt's standard options, such as -style NAME, -platform NAME or -display HOST:N,\n"
           "are passed on to Qt.\n";
}

} // namespace

CommandLineAnswer ReadCommandLine(const std::vector<std::string>& arguments, QtOptions qt) {
    using Action = CommandLineAnswer::Action;
    const auto refuse = [](const std::string& reason) {
        return CommandLineAnswer{
            Action::Refuse, "trazeline: " + reason + "; " + Usage + "\n", 2, true, {}};
    };
    // Qt's options are passed over (Qt reads them itself); what remains is the program's.
    std::vector<std::string> own;
    std::string display;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string name = QtOptionName(arguments[k]);
        // Once Qt has taken its options the lookup is skipped, so a leftover "-style" falls
        // through to the program's own words and is refused.
        const QtOption* option = qt == QtOptions::Pending ? FindQtOption(name) : nullptr;
        if (option) {
            // The increment steps onto the value, which is never examined itself: in "-title
            // --help" the second word is the title. At the end of the list k is already one too
            // far, hence k - 1 in the message.
            if (option->takesValue && ++k == arguments.size()) {
                return refuse("option \"" + arguments[k - 1] + "\" needs a value");
            }
            if (name == "display") {
                // A repeated option overwrites the earlier value, so the last one counts.
                display = arguments[k];
            }
        } else if (qt == QtOptions::Pending && IsJoinedQtOption(name)) {
            continue;
        } else {
            own.push_back(arguments[k]);
        }
    }
    // Words passed over for Qt do not count, so "-style x" alone still means a run.
    if (own.empty()) {
        CommandLineAnswer run;
        run.display = display;
        return run;
    }
    if (own.size() == 1) {
        const std::string& word = own.front();
        if (word == "--help" || word == "-h") {
            return {Action::Help, HelpText(), 0, false, {}};
        }
        if (word == "--version" || word == "-v") {
            return {Action::Version, VersionText(), 0, false, {}};
        }
    }
    return refuse(own.size() == 1 ? "unknown argument \"" + own.front() + "\""
                                  : std::string("too many arguments"));
}

CommandLineAnswer ReadCommandLine(int argc, const char* const* argv, QtOptions qt) {
    std::vector<std::string> arguments;
    // Starts at 1 to skip the program name; an argc of 0 or 1 gives an empty list, and so a run.
    for (int k = 1; k < argc; ++k) {
        arguments.emplace_back(argv[k]);
    }
    return ReadCommandLine(arguments, qt);
}

} // namespace trazeline
