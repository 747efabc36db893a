/*
 * Takes tokens from the parser up to the matching end tag and joins them back into source text,
 * which becomes a single literal node. No token of the body is compiled.
 */
#include "verbatim.h"

#include "tagcompile.h"
#include "templatetag.h"

#include <vorlin/exception.h>
#include <vorlin/parser.h>

namespace Vorlin
{

namespace
{

QString sourceText(const Token &token)
{
    switch (token.tokenType) {
    case VariableToken:
        return QStringLiteral("{{ %1 }}").arg(token.content);
    case BlockToken:
        return QStringLiteral("{% %1 %}").arg(token.content);
    default:
        return token.content;
    }
}

} // namespace

Node *VerbatimNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QStringList parts = smartSplit(tagContent);
    // "verbatim x" is closed only by "endverbatim x"; a bare "endverbatim" inside it is then
    // ordinary text.
    QString endTag = QStringLiteral("endverbatim");
    if (parts.size() > 1)
        endTag += QLatin1Char(' ') + parts.mid(1).join(QLatin1Char(' '));

    QString text;
    while (p->hasNextToken()) {
        const Token token = p->takeNextToken();
        // The end tag has been taken already, so nothing is left to remove.
        if (token.tokenType == BlockToken && token.content == endTag)
            return new LiteralTextNode(text);
        text += sourceText(token);
    }
    throw tagError(QStringLiteral("verbatim"), QStringLiteral("is not closed, expected '%1'").arg(endTag),
                   ErrUnclosedBlockTag);
}

} // namespace Vorlin
