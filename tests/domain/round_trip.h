#pragma once

#include <ostream>

namespace vorlane::test {

// One document read and written again: the text given and the exact text expected back.
struct RoundTrip {
    const char *name;
    const char *input;
    const char *written;
};

// Names the case in test output instead of dumping its bytes.
inline void PrintTo(const RoundTrip &value, std::ostream *out)
{
    *out << value.name;
}

} // namespace vorlane::test
