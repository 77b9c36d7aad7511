// LineFramer: line ends, the quiet end and the size limit.
#include "core/framing.h"

#include <algorithm>
#include <utility>

namespace trazeline::core {

void LineFramer::EndLine(std::vector<std::string>& lines) {
    if (std::exchange(dropping_, false)) {
        kept_.clear();
        return;
    }
    lines.push_back(std::exchange(kept_, std::string()));
}

void LineFramer::Take(std::string_view text, std::int64_t nowUs, std::vector<std::string>& lines) {
    if (text.empty()) {
        return;
    }
    arrivedUs_ = nowUs;
    while (!text.empty()) {
        const char c = text.front();
        if (c == '\r' || c == '\n') {
            text.remove_prefix(1);
            if (after_ == After::Cr && c == '\n') {
                after_ = After::Text; // the LF of a CR LF
            } else if (after_ == After::Limit) {
                after_ =
                    c == '\r' ? After::Cr : After::Text; // the end of the line cut at the limit
            } else {
                EndLine(lines);
                after_ = c == '\r' ? After::Cr : After::Text;
            }
            continue;
        }
        // Plain text up to the next line end or the limit, taken in one piece.
        const std::size_t room = LineTextLimit - kept_.size();
        const std::size_t run = std::min({text.find_first_of("\r\n"), text.size(), room});
        kept_.append(text.substr(0, run));
        text.remove_prefix(run);
        after_ = After::Text;
        if (kept_.size() == LineTextLimit) {
            EndLine(lines);
            after_ = After::Limit;
        }
    }
}

std::optional<std::string> LineFramer::EndIfQuiet(std::int64_t nowUs) {
    if (kept_.empty() || nowUs < QuietEndUs()) {
        return std::nullopt;
    }
    return EndNow();
}

std::optional<std::string> LineFramer::EndNow() {
    if (kept_.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    EndLine(lines);
    after_ = After::Text;
    if (lines.empty()) {
        return std::nullopt;
    }
    return std::move(lines.front());
}

std::vector<std::string> CutLines(std::string_view text) {
    LineFramer framer;
    std::vector<std::string> lines;
    framer.Take(text, 0, lines);
    if (std::optional<std::string> last = framer.EndNow()) {
        lines.push_back(std::move(*last));
    }
    return lines;
}

} // namespace trazeline::core
