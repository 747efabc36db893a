#ifndef VORLIN_CUSTOMTYPEREGISTRY_P_H
#define VORLIN_CUSTOMTYPEREGISTRY_P_H

#include "metatype.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

namespace Vorlin
{

/// The process-wide table of lookup operators, keyed by meta type id.
/// Created once on first use; the two built-in operators come with it.
class CustomTypeRegistry
{
public:
    static CustomTypeRegistry &instance();

    void registerLookUpOperator(int id, LookUpOperator op);
    bool lookupAlreadyRegistered(int id) const;

    /// Hands the value to its type's operator, warning when there is none.
    QVariant lookup(const QVariant &object, const QString &property) const;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    CustomTypeRegistry();
    Q_DISABLE_COPY(CustomTypeRegistry)

    QHash<int, LookUpOperator> m_operators;
    QMutex m_mutex;
};

} // namespace Vorlin

#endif
