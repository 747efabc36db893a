#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

QList<FilterSpec> numberFilters()
{
    return {};
}

} // namespace Vorlin
