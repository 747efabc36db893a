#ifndef VORLIN_HELDTYPE_P_H
#define VORLIN_HELDTYPE_P_H

#include <QtCore/QVariant>

namespace Vorlin
{

// The type of the value a variant holds, read in line: QVariant::metaType()
// and isValid() are calls into QtCore, and rendering asks them of every value
// it looks up, tests and writes.
inline QMetaType heldType(const QVariant &value)
{
    return QMetaType(value.data_ptr().typeInterface());
}

inline int heldTypeId(const QVariant &value)
{
    return heldType(value).id();
}

inline bool holdsValue(const QVariant &value)
{
    return value.data_ptr().typeInterface() != nullptr;
}

// Compared by id: a type can have more than one interface in a process (one
// per library that names it), and comparing QMetaTypes asks both for theirs.
template<typename T>
bool holds(const QVariant &value)
{
    return heldTypeId(value) == qMetaTypeId<T>();
}

} // namespace Vorlin

#endif
