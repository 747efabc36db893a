/*
 * Compiles an if tag with its elif and else parts into an ordered list of branches, and renders
 * the first one that applies. Conditions become IfExpression trees at compile time; rendering just
 * walks the list, and writes nothing when no condition holds and there is no else.
 */
#include "if.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/parser.h>

#include <memory>

namespace Vorlin
{

// The key is the whole tag text, so "if x" and "elif x" get separate entries with the same words.
QStringList IfNodeFactory::conditionOf(const QString &tagContent)
{
    // Conditions repeat, and finding one again costs less than reading it.
    const auto known = m_conditions.constFind(tagContent);
    if (known != m_conditions.cend())
        return *known;
    QStringList words = smartSplit(tagContent);
    words.removeFirst();
    m_conditions.insert(tagContent, words);
    return words;
}

Node *IfNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    static const QStringList branchEnds = {QStringLiteral("elif"), QStringLiteral("else"),
                                           QStringLiteral("endif")};
    static const QStringList end = {QStringLiteral("endif")};
    const QString tag = QStringLiteral("if");
    auto node = std::make_unique<IfNode>();
    QSharedPointer<IfExpression> condition = IfExpression::compile(conditionOf(tagContent), p);
    Token next;
    for (;;) {
        // Each turn pairs the condition read before with the body that follows it. For "if a, elif
        // b, else, endif" the loop adds a and b, then leaves with the else token in next.
        node->addBranch(condition, parseBody(tag, node.get(), branchEnds, p));
        next = p->takeNextToken();
        if (tagName(next.content) != QLatin1String("elif"))
            break;
        condition = IfExpression::compile(conditionOf(next.content), p);
    }
    if (tagName(next.content) == QLatin1String("else")) {
        requireBareTag(next, p);
        // Only endif ends this body, so no elif or second else can follow an else.
        node->addBranch({}, parseBody(tag, node.get(), end, p));
        next = p->takeNextToken();
    }
    // By now next is the endif token, whether or not there was an else.
    requireBareTag(next, p);
    return node.release();
}

void IfNode::addBranch(const QSharedPointer<IfExpression> &condition, const NodeList &body)
{
    m_branches.emplaceBack(condition, body);
}

// A condition asks whether values exist, so strict mode does not apply to it.
static bool conditionHolds(const IfExpression &condition, Context *c)
{
    const StrictModeScope lenient(c, false);
    return condition.isTrue(c);
}

void IfNode::render(OutputStream *stream, Context *c) const
{
    for (const auto &[condition, body] : m_branches) {
        // The null check must come first, as the else branch has no condition to dereference.
        if (!condition || conditionHolds(*condition, c)) {
            body.render(stream, c);
            return;
        }
    }
}

void IfNode::introspect(Introspector &introspector) const
{
    for (const auto &[condition, body] : m_branches) {
        if (condition)
            condition->introspect(introspector);
        introspector.visitBody(body);
    }
}

} // namespace Vorlin
