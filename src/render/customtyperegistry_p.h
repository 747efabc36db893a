#ifndef VORLIN_CUSTOMTYPEREGISTRY_P_H
#define VORLIN_CUSTOMTYPEREGISTRY_P_H

#include "metatype.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <atomic>
#include <memory>
#include <vector>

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
    using Operators = QHash<int, LookUpOperator>;

    CustomTypeRegistry();
    Q_DISABLE_COPY(CustomTypeRegistry)

    const Operators &operators() const { return *m_operators.load(std::memory_order_acquire); }

    /// Registrations come at start-up, lookups on every rendering: readers
    /// take the current table without a lock, and a registration publishes
    /// a new table instead of changing the one readers may be using.
    std::atomic<const Operators *> m_operators;
    /// Every table published, kept for readers that still hold an old one.
    std::vector<std::unique_ptr<const Operators>> m_published;
    QMutex m_registrationMutex;
    /// Serialises a host's own sequences of calls (MetaType::internalLock).
    QMutex m_mutex;
};

} // namespace Vorlin

#endif
