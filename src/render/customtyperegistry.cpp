#include "customtyperegistry_p.h"

#include "enumvariablelookup_p.h"
#include "safestring.h"
#include "stringmethodlookup_p.h"

#include <QtCore/QLoggingCategory>

Q_LOGGING_CATEGORY(lcCustomTypeRegistry, "zeph.vorlin.customtyperegistry")

namespace Vorlin
{

CustomTypeRegistry &CustomTypeRegistry::instance()
{
    // Function-local static: created once, thread-safely, on first use.
    static CustomTypeRegistry registry;
    return registry;
}

CustomTypeRegistry::CustomTypeRegistry()
{
    const int safeStringId = qRegisterMetaType<SafeString>();
    // The short name is what hosts and scripts know the type by.
    const int enumVariableId = qRegisterMetaType<MetaEnumVariable>("MetaEnumVariable");

    registerLookUpOperator(safeStringId, lookupStringMethod);
    registerLookUpOperator(enumVariableId, lookupEnumMember);
}

void CustomTypeRegistry::registerLookUpOperator(int id, LookUpOperator op)
{
    m_operators.insert(id, op);
}

bool CustomTypeRegistry::lookupAlreadyRegistered(int id) const
{
    return m_operators.value(id, nullptr) != nullptr;
}

QVariant CustomTypeRegistry::lookup(const QVariant &object, const QString &property) const
{
    const QMetaType type = object.metaType();
    if (!type.isValid())
        return {};

    const auto it = m_operators.constFind(type.id());
    if (it == m_operators.constEnd()) {
        qCWarning(lcCustomTypeRegistry) << "Don't know how to handle metatype" << type.name();
        return {};
    }
    if (!it.value()) {
        qCWarning(lcCustomTypeRegistry) << "No lookup function for metatype" << type.name();
        return {};
    }
    return it.value()(object, property);
}

} // namespace Vorlin
