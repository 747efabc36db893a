#include "blocktranslate.h"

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

// Without a translation, the English forms are chosen as English chooses
// them, one for 1 and the other for every other count; a localizer falls
// back to the singular.
QString BlockTranslateNode::translatedPlural(qlonglong count, Context *c) const
{
    const QString &singular = m_parts.form.singular;
    const QString &plural = m_parts.form.plural;
    const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
    // A localizer without a locale translates nothing and has a rule of its own.
    if (localizer->currentLocale().isEmpty())
        return withCount(count == 1 ? singular : plural, count);
    const QVariantList arguments = {static_cast<int>(count)};
    const QString translation = m_parts.context
        ? localizer->localizePluralContextString(singular, plural,
                                                 getSafeString(m_parts.context->resolve(c)).string(), arguments)
        : localizer->localizePluralString(singular, plural, arguments);
    if (count != 1 && translation == withCount(singular, count))
        return withCount(plural, count);
    return translation;
}

QString BlockTranslateNode::message(OutputStream *stream, Context *c) const
{
    QVariantList bound;
    for (const auto &binding : m_parts.bindings)
        bound.append(binding.second.resolve(c));
    std::optional<qlonglong> count;
    QVariant countValue;
    if (!m_parts.countName.isEmpty()) {
        countValue = m_parts.count.resolve(c);
        if (!isNumber(countValue))
            throw Exception(ErrSyntax, QStringLiteral("'%1' argument to 'blocktranslate' tag must be a number.")
                                           .arg(m_parts.countName));
        count = countValue.toLongLong();
    }

    const ContextScope scope(c);
    for (qsizetype i = 0; i < m_parts.bindings.size(); ++i)
        c->insert(m_parts.bindings.at(i).first, bound.at(i));
    if (count)
        c->insert(m_parts.countName, countValue);
    QStringList values;
    for (const QString &name : m_parts.form.placeholders) {
        const QVariant value = c->lookup(name);
        values.append(renderToString(stream, [&](OutputStream *target) { streamValueInContext(target, value, c); }));
    }

    if (count)
        return fillMessage(translatedPlural(*count, c), values, count);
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

} // namespace Vorlin
