/*
 * Wraps a socket's failure text as a standard runtime error.
 */
#include "studio/link/link_socket_error.h"

namespace vorlane {

LinkSocketError::LinkSocketError(const QString &description)
    : std::runtime_error(description.toStdString())
{
}

} // namespace vorlane
