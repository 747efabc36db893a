/*
 * Defines the logging category lcVorlin, enabled by default from debug messages up.
 */
#include "vorlinlogging_p.h"

namespace Vorlin
{
Q_LOGGING_CATEGORY(lcVorlin, "zeph.vorlin", QtDebugMsg)
}
