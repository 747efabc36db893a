#ifndef VORLIN_METAENUMVARIABLE_H
#define VORLIN_METAENUMVARIABLE_H

#include "vorlin_export.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QMetaType>

namespace Vorlin
{

/// One value of a meta-object enumeration; value -1 stands for the
/// enumeration as a whole.
struct VORLIN_EXPORT MetaEnumVariable {
    MetaEnumVariable() = default;
    MetaEnumVariable(QMetaEnum e, int v = -1)
        : enumerator(e)
        , value(v)
    {
    }

    bool operator==(const MetaEnumVariable &other) const;
    bool operator==(int otherValue) const { return value == otherValue; }
    bool operator<(const MetaEnumVariable &other) const { return value < other.value; }

    QMetaEnum enumerator;
    int value = -1;
};

} // namespace Vorlin

Q_DECLARE_METATYPE(Vorlin::MetaEnumVariable)

#endif
