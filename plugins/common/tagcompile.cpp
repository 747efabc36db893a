/*
 * Helpers for compiling tags: they turn argument texts into filter expressions, split off
 * "name=value" and "as name" parts, and parse the bodies up to a stop tag. Functions that take the
 * argument list by reference remove what they consume, so the order of calls decides what the next
 * one sees. Errors are reworded through tagMessage to name the tag.
 */
#include "tagcompile.h"

#include <vorlin/parser.h>
#include <vorlin/template.h>

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace Vorlin
{

QString tagMessage(const QString &tag, const QString &what)
{
    return QStringLiteral("'%1' tag: %2").arg(tag, what);
}

Exception tagError(const QString &tag, const QString &what, int code)
{
    return Exception(code, tagMessage(tag, what));
}

void throwForTag(const QString &tag, const Exception &error)
{
    // The code is kept so that callers can still tell the kind of error; the position is not
    // carried over.
    throw Exception(error.code(), tagMessage(tag, error.message()));
}

FilterExpression compileArgument(const QString &tag, const QString &text, Parser *p)
{
    return compileForTag(tag, [&] { return FilterExpression(text, p); });
}

QList<FilterExpression> compileArguments(const QString &tag, const QStringList &texts, Parser *p)
{
    QList<FilterExpression> expressions;
    expressions.reserve(texts.size());
    for (const QString &text : texts)
        expressions.append(compileArgument(tag, text, p));
    return expressions;
}

std::optional<std::pair<QString, QString>> splitBinding(const QString &argument)
{
    // The name cannot contain "=", so the split is at the first one: "a=b=c" gives "a" and "b=c".
    // Neither "=x" nor "a=" is a binding.
    static const QRegularExpression binding(QStringLiteral("^(\\w+)=(.+)$"));
    const QRegularExpressionMatch match = binding.match(argument);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.captured(1), match.captured(2)};
}

Bindings takeBindings(const QString &tag, QStringList &args, Parser *p)
{
    Bindings bindings;
    // Stops at the first argument that is not a binding and leaves it and all that follow: from
    // "a=1 b=2 only" the list keeps "only".
    while (!args.isEmpty()) {
        const std::optional<std::pair<QString, QString>> binding = splitBinding(args.first());
        if (!binding)
            break;
        bindings.append({binding->first, compileArgument(tag, binding->second, p)});
        args.removeFirst();
    }
    return bindings;
}

QString takeTargetName(QStringList &args)
{
    const qsizetype n = args.size();
    // Only an "as" in the second-to-last place counts: "x as y" returns "y" and leaves "x".
    // Otherwise the list is untouched and the name is empty.
    if (n < 2 || args.at(n - 2) != QLatin1String("as"))
        return {};
    const QString name = args.last();
    args.resize(n - 2);
    return name;
}

NodeList parseBody(const QString &tag, Node *node, const QStringList &stopTags, Parser *p)
{
    try {
        // The stop tag that ended the body is still the parser's next token afterwards, and the
        // caller has to take it.
        return p->parse(node, stopTags);
    } catch (const Exception &error) {
        // Only the innermost open tag names itself: the parser's own
        // unclosed-tag error has no position yet, while an error that left a
        // nested tag got its tag's position on the way out.
        if (error.code() != ErrUnclosedBlockTag || error.position().isValid())
            throw;
        // Always throws, so control does not run off the end without a node list.
        throwForTag(tag, error);
    }
}

std::pair<NodeList, NodeList> parseTwoBodies(const QString &tag, Node *node,
                                             const QString &middleTag, const QString &endTag,
                                             Parser *p)
{
    std::pair<NodeList, NodeList> bodies;
    bodies.first = parseBody(tag, node, {middleTag, endTag}, p);
    // This is either tag. If it is the end tag, the second body stays empty and nothing is left to
    // remove; after a middle tag, the end tag is still waiting and is removed below.
    const Token stop = p->takeNextToken();
    if (tagName(stop.content) == middleTag) {
        requireBareTag(stop, p);
        bodies.second = parseBody(tag, node, {endTag}, p);
        p->removeNextToken();
    }
    return bodies;
}

void requireBareTag(const Token &token, const Parser *p)
{
    // Once the ends are trimmed, any space left means that something follows the tag name: " else
    // " passes and "else x" throws.
    const QStringView content = QStringView(token.content).trimmed();
    if (std::none_of(content.cbegin(), content.cend(), [](QChar c) { return c.isSpace(); }))
        return;
    // The cast gives null when the parser's parent is not a template; the position then has an
    // empty name but keeps line and column.
    const auto *t = qobject_cast<const TemplateImpl *>(p->parent());
    throw Exception(ErrSyntax,
                    QStringLiteral("Malformed template tag on line %1: \"%2\"").arg(token.line).arg(token.content),
                    {t ? t->objectName() : QString(), token.line, token.column});
}

QStringView tagName(const QString &tagContent)
{
    // Without a space indexOf gives -1, for which left() returns the whole view. The result points
    // into tagContent, which must outlive it.
    return QStringView(tagContent).left(tagContent.indexOf(QLatin1Char(' ')));
}

} // namespace Vorlin
