// The one failure type of the program: a step that cannot be carried out.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace trazeline {

/// A step that could not be carried out. Operations that stop at a failing step throw it to
/// their caller; the receive path and the redraw catch it per step and go on (see Attempt).
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& what, std::vector<std::string> fields = {})
        : std::runtime_error(what), fields_(std::move(fields)) {}

    /// Object names of the entry fields whose text made the step fail (may be empty).
    const std::vector<std::string>& fields() const { return fields_; }

private:
    std::vector<std::string> fields_;
};

/// Runs one step and swallows its failure, for the places that must go on with their next step.
/// Returns whether the step completed.
template <typename Step> bool Attempt(Step&& step) {
    try {
        step();
        return true;
    } catch (const Failure&) {
        return false;
    }
}

} // namespace trazeline
