#ifndef VORLIN_DEFAULTTAGS_LOOPCOUNTERREADERS_H
#define VORLIN_DEFAULTTAGS_LOOPCOUNTERREADERS_H

#include <vorlin/node.h>

namespace Vorlin
{

/// The name a loop binds its counters under.
inline QString loopCountersName()
{
    return QStringLiteral("forloop");
}

/// Whether anything in a loop's body may read the "forloop" value the loop
/// binds: a loop whose body certainly does not can leave it out. Answers yes
/// whenever the body holds a node that could reach the value unseen.
bool mayReadLoopCounters(const NodeList &body);

} // namespace Vorlin

#endif
