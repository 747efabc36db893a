#ifndef VORLIN_PROPERTYLOOKUP_P_H
#define VORLIN_PROPERTYLOOKUP_P_H

#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// A property, an enumeration or a key of one, or a dynamic property of the
/// QObject that @p object holds or converts to; invalid when it has none.
/// "objectName" and "children" are the object's own.
QVariant lookupObjectProperty(const QVariant &object, const QString &property);

/// A property, an enumeration or a key of one of the gadget @p object
/// holds; empty when it has none of that name.
std::optional<QVariant> lookupGadgetProperty(const QVariant &object, const QString &property);

} // namespace Vorlin

#endif
