/*
 * Compiles the include tag and renders the named template in place. createNode() turns the tag
 * into a name expression, bindings and the only flag. render() finds the template first, reusing
 * what this node loaded earlier in the rendering, then resolves the bindings, and holds a
 * NestingGuard while the included nodes render. Without the flag they render in a new scope of the
 * same context; with it they get a separate context that takes over the settings and hands its
 * media back.
 */
#include "include.h"

#include <vorlin/introspection.h>

#include "blockcontext.h"
#include "contextscope.h"
#include "tagcompile.h"
#include "templateloading.h"

#include <vorlin/context.h>
#include <vorlin/exception.h>
#include <vorlin/parser.h>
#include <vorlin/rendercontext.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

namespace
{

// A render-context frame for a context made for one include.
class RenderFrame
{
public:
    explicit RenderFrame(RenderContext *renderContext)
        : m_renderContext(renderContext)
    {
        m_renderContext->push();
    }
    ~RenderFrame() { m_renderContext->pop(); }
    RenderFrame(const RenderFrame &) = delete;
    RenderFrame &operator=(const RenderFrame &) = delete;

private:
    RenderContext *const m_renderContext;
};

} // namespace

Node *IncludeNodeFactory::createNode(const QString &tagContent, Parser *p)
{
    const QString tag = QStringLiteral("include");
    QStringList args = smartSplit(tagContent).mid(1);
    if (args.isEmpty())
        throw tagError(tag, QStringLiteral("takes at least one argument, the template to include"));
    const auto *self = qobject_cast<const TemplateImpl *>(p->parent());
    const QString argument = resolveRelativeName(args.takeFirst(), Vorlin::templateName(self));
    const FilterExpression templateName = compileArgument(tag, argument, p);

    Bindings bindings;
    bool only = false;
    QStringList seen;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (seen.contains(option))
            throw tagError(tag, QStringLiteral("'%1' given twice").arg(option));
        seen.append(option);
        if (option == QLatin1String("with")) {
            // The bindings run up to the next option.
            bindings = takeBindings(tag, args, p);
            if (bindings.isEmpty())
                throw tagError(tag, QStringLiteral("'with' needs at least one name=value"));
        } else if (option == QLatin1String("only")) {
            only = true;
        } else {
            throw tagError(tag, QStringLiteral("unknown option '%1', expected 'with name=value' or 'only'").arg(option));
        }
    }
    return new IncludeNode(templateName, argument, bindings, only);
}

IncludeNode::IncludeNode(const FilterExpression &templateName, const QString &argument,
                         const QList<std::pair<QString, FilterExpression>> &bindings, bool only,
                         QObject *parent)
    : Node(parent)
    , m_templateName(templateName)
    , m_argument(argument)
    , m_bindings(bindings)
    , m_only(only)
{
}

Template IncludeNode::includedTemplate(const TemplateImpl *self, Context *c) const
{
    // Only a load needs it, and most includes are found among the loaded.
    const auto load = [&](const QVariant &value) {
        const QString site = QStringLiteral("included from %1").arg(templateName(self));
        return templateFromValue(self, value, QStringLiteral("include"), m_argument, site);
    };
    const QVariant value = m_templateName.resolve(c);
    // A value that is not a string has no name to look up: load() returns a Template as it is and
    // throws for other types.
    if (!isSafeString(value))
        return load(value);

    // Templates this node loaded during the current rendering, by name,
    // read where they are kept.
    using Loaded = QHash<QString, Template>;
    const QString name = getSafeString(value);
    // Kept in the render context under this node's address, because render() is const and the
    // state belongs to one rendering.
    QVariant &kept = c->renderContext()->data(this);
    // The exact type match makes the cast below valid and spares a copy of the hash; on the first
    // include nothing is kept yet.
    if (kept.metaType() == QMetaType::fromType<Loaded>()) {
        const auto &loaded = *static_cast<const Loaded *>(kept.constData());
        if (const auto found = loaded.constFind(name); found != loaded.cend())
            return *found;
    }
    const Template t = load(value);
    // When load() throws, nothing is stored. value() gives an empty hash the first time, and later
    // names join those already there: a loop over a.html, b.html and a.html again loads twice.
    Loaded loaded = kept.value<Loaded>();
    loaded.insert(name, t);
    kept = QVariant::fromValue(loaded);
    return t;
}

void IncludeNode::render(OutputStream *stream, Context *c) const
{
    // Found once: the search climbs the tree of nodes.
    const TemplateImpl *self = containerTemplate();
    const Template t = includedTemplate(self, c);
    // Resolved before the new scope opens, so the bindings do not see one another: with a=b b=a
    // swaps the two.
    QVariantHash values;
    for (const auto &binding : m_bindings)
        values.insert(binding.first, binding.second.resolve(c));

    const NestingGuard nesting(self, t.data());
    if (m_only) {
        renderIsolated(t.data(), values, stream, c);
        return;
    }
    // The scope comes first, so that the hiding of the block context and the bound names end with
    // the include.
    const ContextScope scope(c);
    BlockContext::install(c, nullptr);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        c->insert(it.key(), it.value());
    t->nodeList().render(stream, c);
}

void IncludeNode::renderIsolated(const TemplateImpl *t, const QVariantHash &values,
                                 OutputStream *stream, Context *c) const
{
    // A new context holds no block context, so there is none to hide. Its settings are its own
    // too, which is why escaping, localizer and the others are copied from c.
    Context isolated(values);
    isolated.setAutoEscape(c->autoEscape());
    isolated.setMutating(c->isMutating());
    isolated.setUrlType(c->urlType());
    isolated.setRelativeMediaPath(c->relativeMediaPath());
    isolated.setLocalizer(c->localizer());
    {
        const RenderFrame frame(isolated.renderContext());
        t->nodeList().render(stream, &isolated);
    }
    // Media collected in isolated would be lost with it, so they are passed on to c.
    for (const auto &media : isolated.externalMedia())
        c->addExternalMedia(media.first, media.second);
}

void IncludeNode::introspect(Introspector &introspector) const
{
    introspector.includesTemplate(m_templateName);
    for (const auto &binding : m_bindings)
        introspector.readsExpression(binding.second);
}

} // namespace Vorlin
