#ifndef VORLIN_ENUMVARIABLELOOKUP_H
#define VORLIN_ENUMVARIABLELOOKUP_H

#include <QtCore/QVariant>

namespace Vorlin
{

/// The lookup operator of MetaEnumVariable: "key", "name", "scope",
/// "value", "keyCount" and numeric key indices.
QVariant lookupEnumMember(const QVariant &object, const QString &property);

} // namespace Vorlin

#endif
