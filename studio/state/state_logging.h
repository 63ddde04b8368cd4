/*
 * Declares the logging category that the state layer's messages use.
 */
#pragma once

#include <QLoggingCategory>

namespace vorlane {

Q_DECLARE_LOGGING_CATEGORY(lcState)

} // namespace vorlane
