#include "for.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "ifchanged.h"
#include "loopcounterreaders.h"
#include "sequences.h"
#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/parser.h>
#include <vorlin/rendercontext.h>
#include <vorlin/renderlimits.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Vorlin
{

namespace
{

// A name that a variable can reach again: ASCII letters, digits and
// underscores, not leading with an underscore.
bool isPlainName(QStringView name)
{
    const auto isAlnum = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    };
    return !name.isEmpty() && isAlnum(name.front())
        && std::all_of(name.cbegin() + 1, name.cend(), [&](QChar c) { return isAlnum(c) || c == u'_'; });
}

// The "forloop" value: one hash whose entries are rewritten every turn.
class ForLoopCounters
{
public:
    ForLoopCounters()
    {
        for (const QString &name : entryNames())
            m_loop.insert(name, QVariant());
        findEntries();
    }

    /// Whether a loop can take this one: nobody kept a copy of its hash.
    bool isFree() const { return m_loop.isDetached(); }

    void start(const QVariant &parentLoop) { *m_entries[ParentLoop] = parentLoop; }

    /// Lets go of the enclosing loop's value once the loop is done; a
    /// hash somebody kept stays as it was, and is not taken again.
    void finish()
    {
        if (m_loop.isDetached())
            *m_entries[ParentLoop] = QVariant();
    }

    void moveTo(qsizetype i, qsizetype count)
    {
        // Held elsewhere (a tag kept last turn's value), the hash is
        // copied by the first write and the entries are found again.
        if (!m_loop.isDetached())
            findEntries();
        set(Counter0, int(i));
        set(Counter, int(i + 1));
        set(RevCounter, int(count - i));
        set(RevCounter0, int(count - i - 1));
        set(First, i == 0);
        set(Last, i == count - 1);
    }

    const QVariantHash &value() const { return m_loop; }

private:
    enum Entry { Counter0,
                 Counter,
                 RevCounter,
                 RevCounter0,
                 First,
                 Last,
                 ParentLoop,
                 EntryCount };

    static const QStringList &entryNames()
    {
        static const QStringList names = {QStringLiteral("counter0"), QStringLiteral("counter"),
                                          QStringLiteral("revcounter"), QStringLiteral("revcounter0"),
                                          QStringLiteral("first"), QStringLiteral("last"),
                                          QStringLiteral("parentloop")};
        return names;
    }

    void findEntries()
    {
        for (int n = 0; n < EntryCount; ++n)
            m_entries[n] = &m_loop[entryNames().at(n)];
    }

    // Written into the value in place when it already holds that type:
    // numbers and flags are held inline, never shared between variants.
    template<typename T>
    void set(Entry entry, T value)
    {
        QVariant &held = *m_entries[entry];
        if (held.typeId() == qMetaTypeId<T>())
            *const_cast<T *>(static_cast<const T *>(held.constData())) = value;
        else
            held = QVariant::fromValue(value);
    }

    QVariantHash m_loop;
    QVariant *m_entries[EntryCount] = {};
};

// The counters of the loops running on this thread, one per level of
// nesting, kept from loop to loop: most loops are short, and building and
// freeing a hash for each one cost more than all of its turns.
class ForLoopCountersPool
{
public:
    class Lease
    {
    public:
        explicit Lease(ForLoopCountersPool &pool)
            : m_pool(pool)
            , m_counters(pool.take())
        {
        }
        ~Lease()
        {
            m_counters->finish();
            --m_pool.m_depth;
        }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ForLoopCounters &operator*() const { return *m_counters; }
        ForLoopCounters *operator->() const { return m_counters; }

    private:
        ForLoopCountersPool &m_pool;
        ForLoopCounters *const m_counters;
    };

    static ForLoopCountersPool &ofThisThread()
    {
        thread_local ForLoopCountersPool pool;
        return pool;
    }

private:
    ForLoopCounters *take()
    {
        if (m_levels.size() <= m_depth)
            m_levels.push_back(std::make_unique<ForLoopCounters>());
        // A tag that kept last loop's value keeps it as it was.
        else if (!m_levels[m_depth]->isFree())
            m_levels[m_depth] = std::make_unique<ForLoopCounters>();
        return m_levels[m_depth++].get();
    }

    std::vector<std::unique_ptr<ForLoopCounters>> m_levels;
    std::size_t m_depth = 0;
};

[[noreturn]] void throwFormatError(const QString &tagContent)
{
    throw tagError(QStringLiteral("for"), QStringLiteral("should look like 'for x in y [reversed]': %1").arg(tagContent));
}

} // namespace

Node *ForNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QStringList parts = smartSplit(tagContent);
    const bool reversed = parts.size() > 1 && parts.last() == QLatin1String("reversed");
    const qsizetype inPosition = parts.size() - (reversed ? 3 : 2);
    if (parts.size() < 4 || parts.at(inPosition) != QLatin1String("in"))
        throwFormatError(tagContent);

    // The names may be written "a,b", "a, b" or "a , b"; one part needs no joining.
    const QString joined = inPosition == 2 ? parts.at(1) : parts.mid(1, inPosition - 1).join(QLatin1Char(' '));
    QStringList loopVariables;
    for (const QStringView name : QStringView(joined).split(u',')) {
        const QStringView trimmed = name.trimmed();
        if (!isPlainName(trimmed)) {
            throw tagError(QStringLiteral("for"),
                           QStringLiteral("received an invalid loop variable \"%1\": %2").arg(trimmed, tagContent));
        }
        loopVariables.append(trimmed.size() == joined.size() ? joined : trimmed.toString());
    }

    const QString tag = QStringLiteral("for");
    auto node = compileForTag(tag, [&] {
        return std::make_unique<ForNode>(loopVariables, parts.at(inPosition + 1), p, reversed);
    });
    const auto [loop, empty] = parseTwoBodies(tag, node.get(), QStringLiteral("empty"),
                                              QStringLiteral("endfor"), p);
    node->setBodies(loop, empty);
    return node.release();
}

ForNode::ForNode(const QStringList &loopVariables, const QString &sequence, Parser *p, bool reversed,
                 QObject *parent)
    : Node(parent)
    , m_loopVariables(loopVariables)
    , m_sequence(sequence, p)
    , m_reversed(reversed)
{
}

void ForNode::setBodies(const NodeList &loop, const NodeList &empty)
{
    m_loop = loop;
    m_empty = empty;
    // Only ifchanged asks which run of its loop it is in.
    m_countsRuns = findChild<IfChangedNode *>() != nullptr;
    m_bindsCounters = mayReadLoopCounters(m_loop);
}

int ForNode::currentRun(const ForNode *loop, Context *c)
{
    return c->renderContext()->data(loop).toInt();
}

void ForNode::bindLoopVariables(const QVariant &item, Context *c) const
{
    if (m_loopVariables.size() == 1) {
        c->insert(m_loopVariables.first(), item);
        return;
    }
    const QVariantList values = unpackValues(item);
    if (values.size() != m_loopVariables.size()) {
        throw tagError(QStringLiteral("for"), QStringLiteral("needs %1 values to unpack, got %2").arg(m_loopVariables.size()).arg(values.size()));
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        c->insert(m_loopVariables.at(i), values.at(i));
}

void ForNode::render(OutputStream *stream, Context *c) const
{
    // Resolved once: the body sees the elements, never a fresh copy per turn.
    const QVariantList items = loopItems(m_sequence.resolve(c));
    if (items.isEmpty()) {
        m_empty.render(stream, c);
        return;
    }

    if (m_countsRuns) {
        QVariant &run = c->renderContext()->data(this);
        run = run.toInt() + 1;
    }

    // Given back after the scope has let go of the counters' value.
    std::optional<ForLoopCountersPool::Lease> loop;
    if (m_bindsCounters) {
        const QVariant parentLoop = c->lookup(loopCountersName());
        loop.emplace(ForLoopCountersPool::ofThisThread());
        (*loop)->start(parentLoop.isValid() ? parentLoop : QVariant(QVariantHash()));
    }
    const ContextScope scope(c);

    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        countLoopIteration();
        if (loop) {
            // The context lets go of the last turn's value first, so the
            // counters are updated in place rather than copied.
            c->insert(loopCountersName(), QVariant());
            (*loop)->moveTo(i, count);
            c->insert(loopCountersName(), (*loop)->value());
        }
        bindLoopVariables(items.at(m_reversed ? count - 1 - i : i), c);
        m_loop.render(stream, c);
    }
}

void ForNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_sequence);
    introspector.visitBody(m_loop, m_loopVariables + QStringList{loopCountersName()});
    introspector.visitBody(m_empty);
}

} // namespace Vorlin
