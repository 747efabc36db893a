#ifndef VORLIN_METATYPE_H
#define VORLIN_METATYPE_H

#include "vorlin_export.h"

#include <QtCore/QMetaEnum>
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

/// One value of a meta-object enumeration; value -1 stands for the
/// enumeration as a whole.
struct VORLIN_EXPORT MetaEnumVariable {
    MetaEnumVariable() = default;
    MetaEnumVariable(QMetaEnum e, int v = -1) : enumerator(e), value(v) { }

    bool operator==(const MetaEnumVariable &other) const;
    bool operator==(int otherValue) const { return value == otherValue; }
    bool operator<(const MetaEnumVariable &other) const { return value < other.value; }

    QMetaEnum enumerator;
    int value = -1;
};

} // namespace Vorlin

Q_DECLARE_METATYPE(Vorlin::MetaEnumVariable)

#endif
