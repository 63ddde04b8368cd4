/*
 * Defines the lcUi logging category under the name "vorlane.ui".
 */
#include "studio/ui/ui_logging.h"

namespace vorlane {

Q_LOGGING_CATEGORY(lcUi, "vorlane.ui")

} // namespace vorlane
