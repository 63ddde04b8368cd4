#pragma once

#include <QLoggingCategory>

namespace vorlane {

// The host's injector: its plug-in and every event back end.
Q_DECLARE_LOGGING_CATEGORY(lcInjectorHost)

} // namespace vorlane
