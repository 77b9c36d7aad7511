// The numeric-line test and the markers of directives and binary samples.
#include "core/line_kind.h"

#include "text/numbers.h"

namespace trazeline::core {

bool IsNumericLine(std::string_view line) {
    return WholeNumber(line).has_value();
}

LineKind KindOf(std::string_view line) {
    if (IsNumericLine(line)) {
        return LineKind::Analog;
    }
    if (line.starts_with('!')) {
        return LineKind::Directive;
    }
    if (line.starts_with('%')) {
        return LineKind::Binary;
    }
    return LineKind::Message;
}

} // namespace trazeline::core
