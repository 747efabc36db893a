/*
 * Compiles the translate tag into a node and renders it. The factory splits the message from its
 * filters, because the message must be looked up untouched and the filters applied to its
 * translation. Rendering translates first, then runs the filters over the result under a temporary
 * name, and finally writes the value or stores it.
 */
#include "translate.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "tagcompile.h"
#include "translateoptions.h"

#include <vorlin/context.h>
#include <vorlin/localizer.h>
#include <vorlin/parser.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

Node *TranslateNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const TranslateOptions options = parseTranslateOptions(smartSplit(tagContent));
    TranslateNode::Parts parts;
    parts.message = compileArgument(options.tag, options.value, p).variable();
    // The filters still begin with their bar, so "|upper" compiles as "i18n_translated|upper", an
    // ordinary expression on the name that render() fills.
    if (!options.filters.isEmpty())
        parts.filters = compileArgument(options.tag, TranslateNode::translatedName() + options.filters, p);
    if (!options.context.isEmpty())
        parts.context = compileArgument(options.tag, options.context, p);
    parts.noop = options.noop;
    parts.asName = options.asName;
    return new TranslateNode(parts);
}

TranslateNode::TranslateNode(const Parts &parts, QObject *parent)
    : Node(parent)
    , m_parts(parts)
{
}

QString TranslateNode::translatedName()
{
    return QStringLiteral("i18n_translated");
}

QVariant TranslateNode::translated(Context *c) const
{
    const QVariant value = m_parts.message.resolve(c);
    const SafeString text = getSafeString(value);
    // The value goes back as it was resolved, without being turned into a string, and the
    // localizer is not asked about an empty text.
    if (m_parts.noop || !value.isValid() || text.string().isEmpty())
        return value;
    const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
    const QString translation = m_parts.context
        ? localizer->localizeContextString(text, getSafeString(m_parts.context->resolve(c)).string())
        : localizer->localizeString(text);
    // A literal is safe in any language; a variable's value is not.
    return QVariant::fromValue(SafeString(translation, text.isSafe()));
}

void TranslateNode::render(OutputStream *stream, Context *c) const
{
    QVariant value = translated(c);
    if (m_parts.filters) {
        // The scope must close before the "as" name is inserted below; inside it, that name would
        // go away together with the temporary one.
        const ContextScope scope(c);
        c->insert(translatedName(), value);
        value = m_parts.filters->resolve(c);
    }
    if (m_parts.asName.isEmpty())
        streamValueInContext(stream, value, c);
    else
        c->insert(m_parts.asName, value);
}

// Reports the parts the tag was written with, whatever noop says: a context is reported although
// translated() returns before resolving it when noop is set.
void TranslateNode::introspect(Introspector &introspector) const
{
    introspector.readsVariable(m_parts.message);
    if (m_parts.filters) {
        // The filters apply to the translation, under a name of the tag's own.
        introspector.bindsName(translatedName());
        introspector.readsExpression(*m_parts.filters);
    }
    if (m_parts.context)
        introspector.readsExpression(*m_parts.context);
    if (!m_parts.asName.isEmpty())
        introspector.bindsName(m_parts.asName);
}

} // namespace Vorlin
