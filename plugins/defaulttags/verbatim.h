#ifndef VORLIN_DEFAULTTAGS_VERBATIM_H
#define VORLIN_DEFAULTTAGS_VERBATIM_H

#include <vorlin/node.h>

namespace Vorlin
{

/// {% verbatim [name] %} ... {% endverbatim [name] %}: writes the body as
/// template text without interpreting it. Tags in the body are written back
/// with single spaces inside their delimiters ("{{ a }}", "{% b %}"), and
/// {# comments #} are gone, as the lexer drops them before any tag sees them.
class VerbatimNodeFactory : public AbstractNodeFactory
{
    Q_OBJECT
public:
    Node *createNode(const QString &tagContent, Parser *p) override;
};

} // namespace Vorlin

#endif
