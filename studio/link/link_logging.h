#pragma once

#include <QLoggingCategory>

namespace vorlane {

// Diagnostics of the phone link. Nothing logged here ever carries the pairing secret.
Q_DECLARE_LOGGING_CATEGORY(lcLink)

} // namespace vorlane
