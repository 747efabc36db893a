#ifndef VORLIN_METATYPE_H
#define VORLIN_METATYPE_H

#include "vorlin_export.h"
#include "metaenumvariable.h"

#include <QtCore/QVariant>

namespace Vorlin
{

/// Resolves one property name on a value of a registered type; an invalid
/// result means the value has no such property.
typedef QVariant (*LookUpOperator)(const QVariant &object, const QString &property);

/// Property lookup on template values and the registry of lookup operators.
class VORLIN_EXPORT MetaType
{
public:
    static QVariant lookup(const QVariant &object, const QString &property);

    static void registerLookUpOperator(int id, LookUpOperator op);
    static bool lookupAlreadyRegistered(int id);

    static void internalLock();
    static void internalUnlock();

private:
    MetaType() = delete;
};

} // namespace Vorlin

#endif
