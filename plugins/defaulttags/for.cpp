#include "for.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "ifchanged.h"
#include "loopcounterreaders.h"
#include "loopcounters.h"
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

[[noreturn]] void throwFormatError(const QString &tagContent)
{
    throw tagError(QStringLiteral("for"), QStringLiteral("should look like 'for x in y [reversed]': %1").arg(tagContent));
}

} // namespace

ForNodeFactory::Header ForNodeFactory::headerOf(const QString &tagContent) const
{
    const QStringList parts = smartSplit(tagContent);
    Header header;
    header.reversed = parts.size() > 1 && parts.last() == QLatin1String("reversed");
    const qsizetype inPosition = parts.size() - (header.reversed ? 3 : 2);
    if (parts.size() < 4 || parts.at(inPosition) != QLatin1String("in"))
        throwFormatError(tagContent);

    // The names may be written "a,b", "a, b" or "a , b"; one part needs no joining.
    const QString joined = inPosition == 2 ? parts.at(1) : parts.mid(1, inPosition - 1).join(QLatin1Char(' '));
    for (const QStringView name : QStringView(joined).tokenize(u',')) {
        const QStringView trimmed = name.trimmed();
        if (!isPlainName(trimmed)) {
            throw tagError(QStringLiteral("for"),
                           QStringLiteral("received an invalid loop variable \"%1\": %2").arg(trimmed, tagContent));
        }
        header.loopVariables.append(trimmed.size() == joined.size() ? joined : trimmed.toString());
    }
    header.sequence = parts.at(inPosition + 1);
    return header;
}

Node *ForNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    // Read anew only when it differs from the last: a copy, as the body may
    // hold loops of its own.
    if (tagContent != m_lastContent) {
        m_lastHeader = headerOf(tagContent);
        m_lastContent = tagContent;
    }
    const Header header = m_lastHeader;

    const QString tag = QStringLiteral("for");
    auto node = compileForTag(tag, [&] {
        return std::make_unique<ForNode>(header.loopVariables, header.sequence, p, header.reversed);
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
    m_countersUse = loopCountersUse(m_loop);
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
    if (m_countersUse != LoopCountersUse::None) {
        const QVariant parentLoop = c->lookup(loopCountersName());
        loop.emplace(ForLoopCountersPool::ofThisThread(), parentLoop.isValid() ? parentLoop : QVariant(QVariantHash()),
                     m_countersUse == LoopCountersUse::Entries);
    }
    const ContextScope scope(c);

    const qsizetype count = items.size();
    for (qsizetype i = 0; i < count; ++i) {
        countLoopIteration();
        if (loop) {
            // A value that may be kept is let go of by the context first,
            // so the counters are updated in place rather than copied.
            if (m_countersUse == LoopCountersUse::Value)
                c->insert(loopCountersName(), QVariant());
            (*loop)->moveTo(i, count);
            // Bound every turn: the body may have bound the name to another value.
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
