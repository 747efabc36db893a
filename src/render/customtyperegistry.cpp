/*
 * Answers property lookups on values of custom types by handing each value to the operator
 * registered for its meta type id. The constructor publishes an empty table and adds the two
 * built-in operators to it. Each registration copies the current table, changes the copy and
 * publishes that, so a lookup loads one pointer and takes no lock.
 */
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
    // Published before anything is registered: registerLookUpOperator() copies the table
    // m_operators points to.
    m_published.push_back(std::make_unique<const Operators>());
    m_operators.store(m_published.back().get(), std::memory_order_release);

    const int safeStringId = qRegisterMetaType<SafeString>();
    // The short name is what hosts and scripts know the type by.
    const int enumVariableId = qRegisterMetaType<MetaEnumVariable>("MetaEnumVariable");

    registerLookUpOperator(safeStringId, lookupStringMethod);
    registerLookUpOperator(enumVariableId, lookupEnumMember);
}

void CustomTypeRegistry::registerLookUpOperator(int id, LookUpOperator op)
{
    // Held from the copy to the publishing: two registrations starting from the same table would
    // each publish without the other's entry.
    const QMutexLocker locker(&m_registrationMutex);
    auto next = std::make_unique<Operators>(operators());
    next->insert(id, op);
    m_operators.store(next.get(), std::memory_order_release);
    m_published.push_back(std::move(next));
}

bool CustomTypeRegistry::lookupAlreadyRegistered(int id) const
{
    // An id registered with a null operator counts as not registered.
    return operators().value(id, nullptr) != nullptr;
}

QVariant CustomTypeRegistry::lookup(const QVariant &object, const QString &property) const
{
    const QMetaType type = object.metaType();
    if (!type.isValid())
        return {};

    const Operators &table = operators();
    const auto it = table.constFind(type.id());
    if (it == table.constEnd()) {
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
