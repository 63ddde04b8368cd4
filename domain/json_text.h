#pragma once

#include "domain/json.h"

#include <cstddef>
#include <string_view>

namespace vorlane {

// How deep arrays and objects may nest in JSON text read from outside. A layer needs fewer than ten levels; the bound
// keeps copying, writing and comparing a document, which recurse once per level, far from the end of the stack.
inline constexpr std::size_t maxJsonNesting = 128;

// Reads one JSON text in time linear in its length, however many members its objects have. Objects keep their
// members in the order of the text, and numbers keep their kind (2 is an integer, 2.0 is not); a member named twice
// keeps its first place and its last value. Throws FormatError, whose message begins with subject (e.g. "The phone's
// reply"), when the text is not JSON or nests deeper than maxJsonNesting. The message never quotes the text.
Json parseJson(std::string_view text, std::string_view subject);

} // namespace vorlane
