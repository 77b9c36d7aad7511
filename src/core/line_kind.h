// What a received line is: an analog sample, a directive, a binary sample or a message.
#pragma once

#include <string_view>

namespace trazeline::core {

enum class LineKind { Analog, Directive, Binary, Message };

/// Whether a line is an analog sample: the whole line, apart from surrounding white space (a
/// line end included), reads as one decimal number ("123", " -4.5", "1E3"; not "7.25 V").
bool IsNumericLine(std::string_view line);

/// The kind of a line, tested in this order: a numeric line is analog; else a line starting with
/// "!" is a directive, one starting with "%" a binary sample, and anything else (an empty line
/// too) a message.
LineKind KindOf(std::string_view line);

} // namespace trazeline::core
