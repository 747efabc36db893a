#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

QList<FilterSpec> listFilters()
{
    return {};
}

} // namespace Vorlin
