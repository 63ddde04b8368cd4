/*
 * Builds the messages of the three error kinds. TypeError keeps its path and problem apart, so
 * within() can prefix a parent and rebuild the text.
 */
#include "domain/errors.h"

#include <utility>

namespace vorlane {

namespace {

std::string describe(const std::string &path, const std::string &problem)
{
    // With no path the message is the problem alone; with one it reads e.g. "colSpan: expected an
    // integer".
    return path.empty() ? problem : path + ": " + problem;
}

} // namespace

// The path stays empty, so within() makes the parent the whole path.
TypeError::TypeError(const std::string &message)
    : std::runtime_error(message)
    , problem_(message)
{
}

TypeError::TypeError(std::string path, std::string problem)
    : std::runtime_error(describe(path, problem))
    , path_(std::move(path))
    , problem_(std::move(problem))
{
}

TypeError TypeError::within(std::string_view parent) const
{
    std::string joined(parent);
    if (!path_.empty()) {
        // An index follows its array directly; a member name is joined with a dot.
        if (path_.front() != '[' && !joined.empty())
            joined += '.';
        joined += path_;
    }
    // E.g. "[2].x" within "keys" becomes "keys[2].x", and "steps[0]" within "action" becomes
    // "action.steps[0]".
    return TypeError(std::move(joined), problem_);
}

FormatError::FormatError(const std::string &message)
    : std::runtime_error(message)
{
}

ArgumentError::ArgumentError(const std::string &message)
    : std::runtime_error(message)
{
}

} // namespace vorlane
