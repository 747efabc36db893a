/*
 * Turns a delimiter's name into a node that writes the delimiter itself. The choice is made at
 * compile time from a fixed table, so rendering only streams the stored text.
 */
#include "templatetag.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/outputstream.h>

namespace Vorlin
{

namespace
{

struct Delimiter {
    const char *name;
    const char *text;
};

// The order here is also the order of the names in the error message.
const Delimiter delimiters[] = {
    {"openblock", "{%"},
    {"closeblock", "%}"},
    {"openvariable", "{{"},
    {"closevariable", "}}"},
    {"openbrace", "{"},
    {"closebrace", "}"},
    {"opencomment", "{#"},
    {"closecomment", "#}"},
};

} // namespace

Node *TemplateTagNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    Q_UNUSED(p)
    const QStringList parts = smartSplit(tagContent);
    QStringList names;
    // The loop both searches and collects the names for the error; with a wrong number of
    // arguments nothing matches and it runs to the end.
    for (const Delimiter &delimiter : delimiters) {
        const QString name = QString::fromLatin1(delimiter.name);
        // "templatetag openblock" returns a node that writes "{%".
        if (parts.size() == 2 && parts.at(1) == name)
            return new LiteralTextNode(QString::fromLatin1(delimiter.text));
        names.append(name);
    }
    throw tagError(QStringLiteral("templatetag"),
                   QStringLiteral("takes one argument, one of: %1").arg(names.join(QStringLiteral(", "))));
}

LiteralTextNode::LiteralTextNode(const QString &text, QObject *parent)
    : Node(parent)
    , m_text(text)
{
}

void LiteralTextNode::render(OutputStream *stream, Context *c) const
{
    Q_UNUSED(c)
    (*stream) << m_text;
}

void LiteralTextNode::introspect(Introspector &) const
{
}

} // namespace Vorlin
