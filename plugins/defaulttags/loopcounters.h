#ifndef VORLIN_DEFAULTTAGS_LOOPCOUNTERS_H
#define VORLIN_DEFAULTTAGS_LOOPCOUNTERS_H

#include <QtCore/QVariant>

#include <memory>
#include <vector>

namespace Vorlin
{

/// The name a loop binds its counters under.
inline QString loopCountersName()
{
    return QStringLiteral("forloop");
}

/// Whether @p name is an entry of the counters.
bool isLoopCounterEntry(QStringView name);

/// The "forloop" value: one hash whose entries are rewritten every turn.
class ForLoopCounters
{
public:
    ForLoopCounters();

    /// Whether a loop can take this one: nobody can hold a copy of its hash
    /// that is to stay as it was. A loop that changes the hash in place
    /// takes it also while loops like it, which keep no copy, share it.
    bool isFree(bool inPlace) const { return hash().isDetached() || (inPlace && !m_mayBeKept); }

    /// @p inPlace: nothing can keep the value, so every holder of the hash
    /// is to see it change, and no turn copies it.
    void start(const QVariant &parentLoop, bool inPlace);
    /// Lets go of the enclosing loop's value once the loop is done; a
    /// hash somebody kept stays as it was, and is not taken again.
    void finish();

    void moveTo(qsizetype i, qsizetype count);

    /// The hash, as a value.
    const QVariant &value() const { return m_value; }

private:
    enum Entry { Counter0,
                 Counter,
                 RevCounter,
                 RevCounter0,
                 First,
                 Last,
                 ParentLoop,
                 EntryCount };

    const QVariantHash &hash() const { return *static_cast<const QVariantHash *>(m_value.constData()); }
    void findEntries();
    template<typename T>
    void set(Entry entry, T value);

    QVariant m_value;
    QVariant *m_entries[EntryCount] = {};
    bool m_inPlace = false;
    bool m_mayBeKept = false;
};

/// The counters of the loops running on this thread, one per level of
/// nesting, kept from loop to loop: most loops are short, and building and
/// freeing a hash for each one cost more than all of its turns.
class ForLoopCountersPool
{
public:
    /// The counters of one loop, while it runs.
    class Lease
    {
    public:
        Lease(ForLoopCountersPool &pool, const QVariant &parentLoop, bool inPlace);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ForLoopCounters &operator*() const { return *m_counters; }
        ForLoopCounters *operator->() const { return m_counters; }

    private:
        ForLoopCountersPool &m_pool;
        ForLoopCounters *const m_counters;
    };

    static ForLoopCountersPool &ofThisThread();

private:
    ForLoopCounters *take(bool inPlace);

    std::vector<std::unique_ptr<ForLoopCounters>> m_levels;
    std::size_t m_depth = 0;
};

} // namespace Vorlin

#endif
