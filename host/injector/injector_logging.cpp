/*
 * Defines the injector's logging category, named "vorlane.host.injector".
 */
#include "host/injector/injector_logging.h"

namespace vorlane {

Q_LOGGING_CATEGORY(lcInjectorHost, "vorlane.host.injector")

} // namespace vorlane
