#ifndef VORLIN_DEFAULTTAGS_LOOPCOUNTERREADERS_H
#define VORLIN_DEFAULTTAGS_LOOPCOUNTERREADERS_H

#include <vorlin/node.h>

namespace Vorlin
{

/// How a loop's body may use the "forloop" value the loop binds, as far as
/// can be told for certain; the least certain answer is Value.
enum class LoopCountersUse {
    /// Nothing in the body reads it: the loop leaves it out.
    None,
    /// Only its entries are read, and nothing can keep the value itself: the
    /// loop may change it in place from turn to turn.
    Entries,
    /// The value may be kept, or read where no expression shows it: every
    /// turn binds a value of its own.
    Value,
};

LoopCountersUse loopCountersUse(const NodeList &body);

} // namespace Vorlin

#endif
