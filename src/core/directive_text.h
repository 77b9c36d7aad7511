// Reading a directive line: "!", a four-character keyword, then the argument.
#pragma once

#include <string>
#include <string_view>

namespace trazeline::core {

/// The keyword of a directive line: the four characters after the "!" in upper case (fewer
/// when the line is shorter): "!span 0,5" -> "SPAN", "!AM" -> "AM".
std::string DirectiveKeyword(std::string_view line);

/// The argument of a directive line: everything after the keyword exactly as sent, blanks and
/// case kept, without the line's CR at its end: "!SPAN 0,200\r" -> " 0,200", "!TITLx\r" -> "x".
std::string DirectiveArgument(std::string_view line);

/// Whether an on/off argument says on: the two letters ON stand anywhere in it, in any case
/// (" ON", "on", "Cotton" are on; " OFF", "" are off).
bool ArgumentIsOn(std::string_view argument);

} // namespace trazeline::core
