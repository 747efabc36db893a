#ifndef VORLIN_PLUGINCOMMON_TAGCOMPILE_H
#define VORLIN_PLUGINCOMMON_TAGCOMPILE_H

#include <vorlin/exception.h>
#include <vorlin/filterexpression.h>
#include <vorlin/node.h>

#include <QtCore/QStringList>

#include <optional>
#include <utility>

namespace Vorlin
{

class Parser;
struct Token;

// Compiling a tag's arguments and body. Every error of a tag reads
// "'name' tag: what went wrong": the tag's own, and those that arrive from
// its arguments or its body (which keep their code), so that an unknown
// filter or a missing end tag says which tag it belongs to.

/// The message of an error of @p tag.
QString tagMessage(const QString &tag, const QString &what);

/// An error of @p tag.
Exception tagError(const QString &tag, const QString &what, int code = ErrSyntax);

/// Throws @p error again with the tag's name in front of its message.
[[noreturn]] void throwForTag(const QString &tag, const Exception &error);

/// What @p compile returns; its errors become errors of @p tag.
template<typename Compile>
auto compileForTag(const QString &tag, Compile compile) -> decltype(compile())
{
    try {
        return compile();
    } catch (const Exception &error) {
        throwForTag(tag, error);
    }
}

FilterExpression compileArgument(const QString &tag, const QString &text, Parser *p);
QList<FilterExpression> compileArguments(const QString &tag, const QStringList &texts, Parser *p);

/// The name and the value text of a name=value argument; nothing for an
/// argument of another form.
std::optional<std::pair<QString, QString>> splitBinding(const QString &argument);

/// Name and value of each name=value argument, in order.
using Bindings = QList<std::pair<QString, FilterExpression>>;

/// Takes the name=value arguments off the front of @p args, each value
/// compiled; stops at the first argument of another form.
Bindings takeBindings(const QString &tag, QStringList &args, Parser *p);

/// Takes a closing "as name" off @p args: the name, or an empty string when
/// the arguments do not end so.
QString takeTargetName(QStringList &args);

/// Parses a body up to one of @p stopTags; the stop tag is left for the
/// caller to take.
NodeList parseBody(const QString &tag, Node *node, const QStringList &stopTags, Parser *p);

/// The two bodies of a tag with an optional middle tag ({% for %} ...
/// {% empty %} ... {% endfor %}); the second is empty without the middle
/// tag. Takes the middle and end tags off.
std::pair<NodeList, NodeList> parseTwoBodies(const QString &tag, Node *node,
                                             const QString &middleTag, const QString &endTag,
                                             Parser *p);

/// Refuses a middle or end tag written with more than its name
/// ({% else junk %}, {% endif x %}), which would otherwise pass for the bare
/// tag. The error points at that tag.
void requireBareTag(const Token &token, const Parser *p);

/// The name of a block tag as the parser cuts it: the content up to the
/// first space. A view into @p tagContent.
QStringView tagName(const QString &tagContent);

} // namespace Vorlin

#endif
