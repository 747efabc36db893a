/*
 * Renders a body under another locale, and stores the current locale's name in a variable. Both
 * tags work on the localizer of the context they render with, so a language change is a push
 * before the body and a pop after it.
 */
#include "language.h"

#include <vorlin/introspection.h>

#include "tagcompile.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/localizer.h>
#include <vorlin/parser.h>
#include <vorlin/valuehelpers.h>

#include <memory>

namespace Vorlin
{

namespace
{

// Keeps a locale pushed for as long as it lives, so that it is popped also
// when the body throws.
class PushedLocale
{
public:
    PushedLocale(AbstractLocalizer *localizer, const QString &locale)
        : m_localizer(localizer)
    {
        m_localizer->pushLocale(locale);
    }
    ~PushedLocale() { m_localizer->popLocale(); }

    // A copy would pop a second time for a single push.
    PushedLocale(const PushedLocale &) = delete;
    PushedLocale &operator=(const PushedLocale &) = delete;

private:
    // Not owned; the caller keeps the localizer alive for longer than this object.
    AbstractLocalizer *const m_localizer;
};

} // namespace

Node *LanguageNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("language");
    const QStringList bits = smartSplit(tagContent);
    if (bits.size() != 2)
        throw Exception(ErrSyntax, QStringLiteral("'%1' takes one argument (language)").arg(tag));
    auto node = std::make_unique<LanguageNode>(compileArgument(tag, bits.at(1), p));
    node->setBody(parseBody(tag, node.get(), {QStringLiteral("endlanguage")}, p));
    // Takes off the end tag that parseBody left and refuses extra words in it.
    requireBareTag(p->takeNextToken(), p);
    return node.release();
}

LanguageNode::LanguageNode(const FilterExpression &language, QObject *parent)
    : Node(parent)
    , m_language(language)
{
}

void LanguageNode::setBody(const NodeList &body)
{
    m_body = body;
}

void LanguageNode::render(OutputStream *stream, Context *c) const
{
    // Declared before the pushed locale and so destroyed after it, which keeps the localizer alive
    // for the pop.
    const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
    // The language expression is resolved before the push, so it is evaluated under the outer
    // locale.
    const PushedLocale pushed(localizer.data(), getSafeString(m_language.resolve(c)).string());
    m_body.render(stream, c);
}

Node *CurrentLanguageNodeFactory::createNode(const QString &tagContent, Parser *)
{
    const QStringList bits = smartSplit(tagContent);
    // The three pieces are the tag's name, "as" and the variable.
    if (bits.size() != 3 || bits.at(1) != QLatin1String("as"))
        throw Exception(ErrSyntax, QStringLiteral("'%1' requires 'as variable' (got '%2')").arg(bits.first(), tagContent));
    return new CurrentLanguageNode(bits.at(2));
}

CurrentLanguageNode::CurrentLanguageNode(const QString &name, QObject *parent)
    : Node(parent)
    , m_name(name)
{
}

void CurrentLanguageNode::render(OutputStream *, Context *c) const
{
    // Read at render time, as the locale can differ between renders.
    c->insert(m_name, c->localizer()->currentLocale());
}

void LanguageNode::introspect(Introspector &introspector) const
{
    introspector.readsExpression(m_language);
    introspector.visitBody(m_body);
}

void CurrentLanguageNode::introspect(Introspector &introspector) const
{
    introspector.bindsName(m_name);
}

} // namespace Vorlin
