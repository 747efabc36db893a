#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

QList<FilterSpec> dateFilters()
{
    return {};
}

} // namespace Vorlin
