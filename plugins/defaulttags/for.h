#ifndef VORLIN_DEFAULTTAGS_FOR_H
#define VORLIN_DEFAULTTAGS_FOR_H

#include "loopcounterreaders.h"

#include <vorlin/node.h>

namespace Vorlin
{

/// {% for x in seq [reversed] %} ... [{% empty %} ...] {% endfor %}, also
/// {% for a, b in pairs %}. Lists and other sequential containers give their
/// elements, associative containers their keys, strings their characters;
/// anything else counts as empty. Unpacking takes an element's sequence, or
/// a gadget's properties in declaration order. The loop variables and "forloop" (counter,
/// counter0, revcounter, revcounter0, first, last, parentloop) live in a
/// scope of their own.
class ForNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;

private:
    /// What a for tag names: its loop variables, its sequence and its order.
    struct Header {
        QStringList loopVariables;
        QString sequence;
        bool reversed = false;
    };
    Header headerOf(const QString &tagContent) const;

    /// The tag read last and what it names: loops are often written alike.
    QString m_lastContent;
    Header m_lastHeader;
};

class ForNode : public Node
{
    Q_OBJECT
public:
    /// Compiles @p sequence itself, sparing a copy of the expression.
    ForNode(const QStringList &loopVariables, const QString &sequence, Parser *p, bool reversed,
            QObject *parent = nullptr);

    void setBodies(const NodeList &loop, const NodeList &empty);
    void render(OutputStream *stream, Context *c) const override;
    void introspect(Introspector &introspector) const override;

    /// Tells apart the runs of a loop within one rendering: changes every
    /// time the loop starts over. Counted for loops with an ifchanged inside.
    static int currentRun(const ForNode *loop, Context *c);

private:
    void bindLoopVariables(const QVariant &item, Context *c) const;

    const QStringList m_loopVariables;
    const FilterExpression m_sequence;
    const bool m_reversed;
    bool m_countsRuns = false;
    LoopCountersUse m_countersUse = LoopCountersUse::Value;
    NodeList m_loop;
    NodeList m_empty;
};

} // namespace Vorlin

#endif
