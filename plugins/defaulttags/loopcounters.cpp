#include "loopcounters.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace Vorlin
{

namespace
{

// In the order of ForLoopCounters::Entry.
const QStringList &entryNames()
{
    static const QStringList names = {QStringLiteral("counter0"), QStringLiteral("counter"),
                                      QStringLiteral("revcounter"), QStringLiteral("revcounter0"),
                                      QStringLiteral("first"), QStringLiteral("last"),
                                      QStringLiteral("parentloop")};
    return names;
}

} // namespace

bool isLoopCounterEntry(QStringView name)
{
    return std::any_of(entryNames().cbegin(), entryNames().cend(), [&](const QString &entry) { return entry == name; });
}

ForLoopCounters::ForLoopCounters()
    : m_value(QVariantHash())
{
    // Each entry holds its type from the start, so that a turn only writes
    // the numbers and flags in place.
    QVariantHash &entries = *static_cast<QVariantHash *>(m_value.data());
    for (int n = 0; n < EntryCount; ++n) {
        const bool flag = n == First || n == Last;
        entries.insert(entryNames().at(n), n == ParentLoop ? QVariant() : flag ? QVariant(false)
                                                                               : QVariant(0));
    }
    findEntries();
}

void ForLoopCounters::start(const QVariant &parentLoop, bool inPlace)
{
    m_inPlace = inPlace;
    m_mayBeKept = !inPlace;
    *m_entries[ParentLoop] = parentLoop;
}

void ForLoopCounters::finish()
{
    if (m_inPlace || hash().isDetached())
        *m_entries[ParentLoop] = QVariant();
}

void ForLoopCounters::moveTo(qsizetype i, qsizetype count)
{
    // Held elsewhere (a tag kept last turn's value), the hash is copied by
    // the first write and the entries are found again.
    if (!m_inPlace && !hash().isDetached())
        findEntries();
    set(Counter0, int(i));
    set(Counter, int(i + 1));
    set(RevCounter, int(count - i));
    set(RevCounter0, int(count - i - 1));
    set(First, i == 0);
    set(Last, i == count - 1);
}

void ForLoopCounters::findEntries()
{
    QVariantHash &entries = *static_cast<QVariantHash *>(m_value.data());
    for (int n = 0; n < EntryCount; ++n)
        m_entries[n] = &entries[entryNames().at(n)];
}

// Numbers and flags are held inline, never shared between variants.
template<typename T>
void ForLoopCounters::set(Entry entry, T value)
{
    QVariant &held = *m_entries[entry];
    Q_ASSERT(held.typeId() == qMetaTypeId<T>());
    *const_cast<T *>(static_cast<const T *>(held.constData())) = value;
}

ForLoopCountersPool::Lease::Lease(ForLoopCountersPool &pool, const QVariant &parentLoop, bool inPlace)
    : m_pool(pool)
    , m_counters(pool.take(inPlace))
{
    m_counters->start(parentLoop, inPlace);
}

ForLoopCountersPool::Lease::~Lease()
{
    m_counters->finish();
    --m_pool.m_depth;
}

ForLoopCountersPool &ForLoopCountersPool::ofThisThread()
{
    thread_local ForLoopCountersPool pool;
    return pool;
}

ForLoopCounters *ForLoopCountersPool::take(bool inPlace)
{
    if (m_levels.size() <= m_depth)
        m_levels.push_back(std::make_unique<ForLoopCounters>());
    // A tag that kept last loop's value keeps it as it was.
    else if (!m_levels[m_depth]->isFree(inPlace))
        m_levels[m_depth] = std::make_unique<ForLoopCounters>();
    return m_levels[m_depth++].get();
}

} // namespace Vorlin
