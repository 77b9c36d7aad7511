// Cutting received bytes and their arrival times into lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trazeline::core {

using namespace std::chrono_literals;

/// A line may pause this long before what came of it counts as the whole line.
constexpr std::chrono::microseconds QuietBudget = 100ms; // on a monotonic clock
/// A line that never ends (a wrong baud rate, no line end at all) is cut at this much text. A
/// line is never cut for its age: a device may print a line slowly (progress dots) and still
/// mean one message.
constexpr std::size_t LineTextLimit = 64 * 1024; // characters, its line end not counted

/// Cuts a byte stream into lines. CR, LF and CR LF each end a line (an LF right after a CR
/// belongs to that CR's end, however late it comes); a line also ends when its sender has been
/// quiet for QuietBudget, and when it reaches LineTextLimit characters (a line end that follows
/// at once then ends nothing more). A line is its text without its end, so it is the same
/// whichever end it had. Times are microseconds on a monotonic clock.
class LineFramer {
public:
    /// Takes text that arrived at `nowUs` and appends every line it ends to `lines`, in order.
    void Take(std::string_view text, std::int64_t nowUs, std::vector<std::string>& lines);
    /// The kept text as a line, when its sender has been quiet for QuietBudget at `nowUs`.
    std::optional<std::string> EndIfQuiet(std::int64_t nowUs);
    /// The kept text as a line now, if there is any (its sender is gone).
    std::optional<std::string> EndNow();
    /// Drops the text up to and including the next line end, as it may be the rest of a line
    /// whose beginning was never received (a device that came back in the middle of a line).
    /// A dropped beginning that ends by the quiet or the size limit is dropped too. Text kept
    /// now goes with it: end that first (EndNow) to keep it.
    void DropFirstLine() {
        dropping_ = true;
        after_ = After::Text; // any line end ends the drop, an LF as well
    }
    /// Forgets everything kept: the next text starts a new line.
    void Reset() { *this = LineFramer(); }

    /// Whether text of an unfinished line is kept (or being dropped).
    bool Holding() const { return !kept_.empty(); }
    /// The text of the unfinished line.
    const std::string& Kept() const { return kept_; }
    /// When the unfinished line ends by the quiet, if no more text comes.
    std::int64_t QuietEndUs() const { return arrivedUs_ + QuietBudget.count(); }

private:
    /// What the last character taken was, as far as the next one's meaning depends on it.
    enum class After { Text, Cr, Limit };
    void EndLine(std::vector<std::string>& lines);

    std::string kept_;
    std::int64_t arrivedUs_ = 0; ///< when the kept text last grew
    After after_ = After::Text;
    bool dropping_ = false;
};

/// Every line of a text that holds whole lines, the last one ended even without a line end:
/// the lines a stream would give that sent the text and then went quiet.
std::vector<std::string> CutLines(std::string_view text);

} // namespace trazeline::core
