// Directive keyword and argument.
#include "core/directive_text.h"

#include <algorithm>

namespace trazeline::core {

namespace {

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        // Only ASCII a to z change, whatever the locale; bytes of UTF-8 text pass through.
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
        }
    }
    return upper;
}

} // namespace

std::string DirectiveKeyword(std::string_view line) {
    // An empty line gives an empty keyword: substr would throw if it started at 1 there.
    return UpperCase(line.substr(std::min<std::size_t>(1, line.size()), 4));
}

std::string DirectiveArgument(std::string_view line) {
    // The argument starts at index 5, so "!SPAN" alone has none.
    std::string_view argument = line.size() > 5 ? line.substr(5) : std::string_view();
    if (argument.ends_with('\r')) {
        argument.remove_suffix(1);
    }
    return std::string(argument);
}

bool ArgumentIsOn(std::string_view argument) {
    return UpperCase(argument).find("ON") != std::string::npos;
}

} // namespace trazeline::core
