#pragma once

#include <QString>

#include <stdexcept>

namespace vorlane {

// The phone's socket failed under a read, write or listen; what() is the socket's own description.
class LinkSocketError : public std::runtime_error {
public:
    explicit LinkSocketError(const QString &description);
};

} // namespace vorlane
