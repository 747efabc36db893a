/*
 * Reports the VORLIN_VERSION_STR that this code was compiled with.
 */
#include "version.h"

const char *Vorlin::version() noexcept
{
    return VORLIN_VERSION_STR;
}
