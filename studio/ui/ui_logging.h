#pragma once

#include <QLoggingCategory>

namespace vorlane {

// Diagnostics of the screens and their resources (icon font, theme).
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace vorlane
