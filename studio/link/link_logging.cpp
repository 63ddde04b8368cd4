/*
 * Defines the lcLink logging category, named vorlane.link, that the header declares.
 */
#include "studio/link/link_logging.h"

namespace vorlane {

Q_LOGGING_CATEGORY(lcLink, "vorlane.link")

} // namespace vorlane
