#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlane {

// A value of the wrong JSON kind, or a required value that is missing. The text names the field by its path inside
// the document, e.g. "keys[3].action.steps[0].delayAfterMs: expected an integer", because screens show it as it is.
class TypeError : public std::runtime_error {
public:
    explicit TypeError(const std::string &message);
    TypeError(std::string path, std::string problem);

    // Where in the document the fault is ("" when it is the value handed to the reader itself).
    const std::string &path() const { return path_; }
    // What is wrong with it, e.g. "expected an integer".
    const std::string &problem() const { return problem_; }

    // The same fault seen from the enclosing value: within("keys[3]") turns "colSpan" into "keys[3].colSpan".
    TypeError within(std::string_view parent) const;

private:
    std::string path_;
    std::string problem_;
};

// A document whose format this studio does not understand, e.g. "Layer schema v3 not supported".
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string &message);
};

// A value of the right kind that names nothing known, e.g. "Unknown action type: Keystroke".
class ArgumentError : public std::runtime_error {
public:
    explicit ArgumentError(const std::string &message);
};

} // namespace vorlane
