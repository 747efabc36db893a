/*
 * Defines the zeph.vorlin logging category, enabled from debug level up by default.
 */
#include "vorlinlogging.h"

namespace Vorlin
{
Q_LOGGING_CATEGORY(lcVorlin, "zeph.vorlin", QtDebugMsg)
}
