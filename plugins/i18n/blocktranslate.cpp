#include "blocktranslate.h"

#include <vorlin/introspection.h>

#include "contextscope.h"
#include "numbers.h"
#include "rendertostring.h"
#include "tagcompile.h"
#include "translateoptions.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/localizer.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

Node *BlockTranslateNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const BlockTranslateOptions options = parseBlockTranslateOptions(smartSplit(tagContent));
    BlockTranslateNode::Parts parts;
    for (const auto &binding : options.bindings)
        parts.bindings.append({binding.first, compileArgument(options.tag, binding.second, p)});
    parts.countName = options.countName;
    if (!options.countName.isEmpty())
        parts.count = compileArgument(options.tag, options.countValue, p);
    if (!options.context.isEmpty())
        parts.context = compileArgument(options.tag, options.context, p);
    parts.asVar = options.asVar;
    parts.form = readBlockBody(options, [p]() -> std::optional<Token> {
        if (!p->hasNextToken())
            return std::nullopt;
        return p->takeNextToken();
    });
    return new BlockTranslateNode(parts);
}

BlockTranslateNode::BlockTranslateNode(const Parts &parts, QObject *parent)
    : Node(parent)
    , m_parts(parts)
{
}

// The form for the count, %n left for the count as {{ }} writes it.
// Without a translation, the English forms are chosen as English chooses
// them, one for 1 and the other for every other count; a localizer falls
// back to the singular, with %n filled.
QString BlockTranslateNode::translatedPlural(const QVariant &count, Context *c) const
{
    const QString &singular = m_parts.form.singular;
    const QString &plural = m_parts.form.plural;
    const bool one = count.toDouble() == 1.0;
    const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
    // A localizer without a locale translates nothing and has a rule of its own.
    if (localizer->currentLocale().isEmpty())
        return one ? singular : plural;
    // Catalogs choose among their forms by a whole number.
    const qlonglong whole = count.typeId() == QMetaType::Double || count.typeId() == QMetaType::Float
        ? static_cast<qlonglong>(count.toDouble())
        : count.toLongLong();
    const QVariantList arguments = {static_cast<int>(whole)};
    const QString translation = m_parts.context
        ? localizer->localizePluralContextString(singular, plural,
                                                 getSafeString(m_parts.context->resolve(c)).string(), arguments)
        : localizer->localizePluralString(singular, plural, arguments);
    if (!one && translation == withCount(singular, whole))
        return plural;
    return translation;
}

QString BlockTranslateNode::message(OutputStream *stream, Context *c) const
{
    QVariantList bound;
    for (const auto &binding : m_parts.bindings)
        bound.append(binding.second.resolve(c));
    const bool counted = !m_parts.countName.isEmpty();
    const QVariant count = counted ? m_parts.count.resolve(c) : QVariant();
    if (counted && !isNumber(count))
        throw Exception(ErrSyntax, QStringLiteral("'%1' argument to 'blocktranslate' tag must be a number.").arg(m_parts.countName));

    const ContextScope scope(c);
    for (qsizetype i = 0; i < m_parts.bindings.size(); ++i)
        c->insert(m_parts.bindings.at(i).first, bound.at(i));
    if (counted)
        c->insert(m_parts.countName, count);
    const auto written = [&](const QVariant &value) {
        return renderToString(stream, [&](OutputStream *target) { streamValueInContext(target, value, c); });
    };
    QStringList values;
    for (const QString &name : m_parts.form.placeholders)
        values.append(written(c->lookup(name)));

    if (counted)
        return fillMessage(translatedPlural(count, c), values, written(count));
    const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
    const QString translation = m_parts.context
        ? localizer->localizeContextString(m_parts.form.singular,
                                           getSafeString(m_parts.context->resolve(c)).string())
        : localizer->localizeString(m_parts.form.singular);
    return fillMessage(translation, values);
}

void BlockTranslateNode::render(OutputStream *stream, Context *c) const
{
    // The values in it are escaped already; the message text is the
    // template's or the translator's, written as it is.
    const QString text = message(stream, c);
    if (m_parts.asVar.isEmpty())
        (*stream) << text;
    else
        c->insert(m_parts.asVar, QVariant::fromValue(markSafe(SafeString(text))));
}

void BlockTranslateNode::introspect(Introspector &introspector) const
{
    QStringList bound{m_parts.countName};
    for (const auto &[name, value] : m_parts.bindings) {
        introspector.readsExpression(value);
        bound << name;
    }
    if (m_parts.count.isValid())
        introspector.readsExpression(m_parts.count);
    if (m_parts.context)
        introspector.readsExpression(*m_parts.context);
    // Placeholders that no binding names come from the context.
    for (const QString &placeholder : m_parts.form.placeholders) {
        if (!bound.contains(placeholder))
            introspector.readsVariable(Variable(placeholder));
    }
    if (!m_parts.asVar.isEmpty())
        introspector.bindsName(m_parts.asVar);
}

} // namespace Vorlin
