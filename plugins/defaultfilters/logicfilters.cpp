#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

QList<FilterSpec> logicFilters()
{
    return {};
}

} // namespace Vorlin
