/*
 * Answers a property of an enum value held in a variant: fixed names are tried first, and other
 * text is read as a key index.
 */
#include "enumvariablelookup_p.h"

#include "metatype.h"

namespace Vorlin
{

QVariant lookupEnumMember(const QVariant &object, const QString &property)
{
    const MetaEnumVariable variable = object.value<MetaEnumVariable>();
    const QMetaEnum &enumerator = variable.enumerator;

    // A value that matches no key gives a null string, since valueToKey() then returns null.
    if (property == QLatin1String("key"))
        return QString::fromLatin1(enumerator.valueToKey(variable.value));
    if (property == QLatin1String("name"))
        return QString::fromLatin1(enumerator.name());
    if (property == QLatin1String("scope"))
        return QString::fromLatin1(enumerator.scope());
    if (property == QLatin1String("value"))
        return variable.value;
    if (property == QLatin1String("keyCount"))
        return enumerator.keyCount();

    bool ok = false;
    const int index = property.toInt(&ok);
    // With three keys, "2" gives the last one, while "3" and text that is no number give an
    // invalid variant.
    if (!ok || index >= enumerator.keyCount())
        return {};
    return QVariant::fromValue(MetaEnumVariable(enumerator, enumerator.value(index)));
}

} // namespace Vorlin
