#include "scriptablelogging.h"

// Logging rules address this category by the quoted name.
Q_LOGGING_CATEGORY(VORLIN_SCRIPT, "zeph.vorlin.script")
