#include "metaenumvariable.h"

namespace Vorlin
{

bool MetaEnumVariable::operator==(const MetaEnumVariable &other) const
{
    // The same meta-object enumeration hands out the same name strings.
    return enumerator.scope() == other.enumerator.scope()
        && enumerator.name() == other.enumerator.name()
        && value == other.value;
}

} // namespace Vorlin
