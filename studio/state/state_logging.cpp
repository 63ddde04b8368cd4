/*
 * Defines the state layer's logging category, named vorlane.state.
 */
#include "studio/state/state_logging.h"

namespace vorlane {

Q_LOGGING_CATEGORY(lcState, "vorlane.state")

} // namespace vorlane
