#ifndef VORLIN_DEFAULTTAGS_TAGCOMPILE_H
#define VORLIN_DEFAULTTAGS_TAGCOMPILE_H

#include <vorlin/filterexpression.h>
#include <vorlin/node.h>

#include <QtCore/QStringList>

#include <utility>

namespace Vorlin
{

class Exception;
class Parser;
struct Token;

// Compiling a tag's arguments and body. Errors leave with the tag's name in
// front of the message (and keep their code), so that an unknown filter or a
// missing end tag says which tag it belongs to.

/// Throws @p error again with the tag's name in front of its message.
[[noreturn]] void throwForTag(const QString &tag, const Exception &error);

FilterExpression compileArgument(const QString &tag, const QString &text, Parser *p);
QList<FilterExpression> compileArguments(const QString &tag, const QStringList &texts, Parser *p);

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
/// first space.
QString tagName(const QString &tagContent);

} // namespace Vorlin

#endif
