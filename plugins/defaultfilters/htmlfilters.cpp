#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

QList<FilterSpec> htmlFilters()
{
    return {};
}

} // namespace Vorlin
