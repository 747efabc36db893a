#include "if.h"

#include <vorlin/parser.h>

#include <memory>

namespace Vorlin
{

namespace
{

QString tagNameOf(const Token &token)
{
    return token.content.section(QLatin1Char(' '), 0, 0);
}

} // namespace

Node *IfNodeFactory::createNode(const QString &tagContent, Parser *p) const
{
    const QStringList branchEnds = {QStringLiteral("elif"), QStringLiteral("else"),
                                    QStringLiteral("endif")};
    auto node = std::make_unique<IfNode>();
    QSharedPointer<IfExpression> condition = IfExpression::compile(smartSplit(tagContent).mid(1), p);
    Token next;
    for (;;) {
        node->addBranch(condition, p->parse(node.get(), branchEnds));
        next = p->takeNextToken();
        if (tagNameOf(next) != QLatin1String("elif"))
            break;
        condition = IfExpression::compile(smartSplit(next.content).mid(1), p);
    }
    if (tagNameOf(next) == QLatin1String("else")) {
        node->addBranch({}, p->parse(node.get(), QStringLiteral("endif")));
        p->removeNextToken();
    }
    return node.release();
}

void IfNode::addBranch(const QSharedPointer<IfExpression> &condition, const NodeList &body)
{
    m_branches.append({condition, body});
}

void IfNode::render(OutputStream *stream, Context *c) const
{
    for (const auto &[condition, body] : m_branches) {
        if (!condition || condition->isTrue(c)) {
            body.render(stream, c);
            return;
        }
    }
}

} // namespace Vorlin
