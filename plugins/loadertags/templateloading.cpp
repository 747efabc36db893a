/*
 * Turns the template argument of extends and include into a loaded template, and limits how deeply
 * templates nest. A quoted relative name is made absolute by resolveRelativeName() before the
 * argument is compiled. templateFromValue() takes the resolved value and passes strings on to
 * loadTemplate(), which asks the engine of the requesting template. NestingGuard objects keep a
 * per-thread list of the names entered, in stack order, which supplies the chain for the error at
 * the limit.
 */
#include "templateloading.h"

#include "tagcompile.h"

#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/valuehelpers.h>

namespace Vorlin
{

namespace
{

QString withSite(const QString &message, const QString &site)
{
    return site.isEmpty() ? message : QStringLiteral("%1, %2").arg(message, site);
}

// A template that a loader handed out but that holds nothing to render:
// one the engine made up for a missing name, or one whose compilation
// failed. A compiled template whose last rendering failed still has its
// nodes and is fine to use.
bool isUnusable(const TemplateImpl *t)
{
    return t->error() != ErrNone && t->nodeList().isEmpty();
}

// The origin is the template that the first entry was reached from; it has a meaning just while
// entered is not empty.
struct Nesting {
    QString origin;
    QStringList entered;
};

// Per thread, because nesting is a matter of one thread's stack.
thread_local Nesting nesting;

// The first loop in a chain ("a -> b -> a"), or the whole chain when
// nothing repeats.
QStringList loopOf(const QStringList &chain)
{
    // indexOf() gives -1 when the name does not repeat and at least i + 1 otherwise. In a, b, c, b
    // the name at 1 repeats at 3, so mid(1, 3) gives b, c, b.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        const qsizetype again = chain.indexOf(chain.at(i), i + 1);
        if (again > 0)
            return chain.mid(i, again - i + 1);
    }
    return chain;
}

} // namespace

QString templateName(const TemplateImpl *t)
{
    return t ? t->objectName() : QString();
}

QString resolveRelativeName(const QString &argument, const QString &currentName)
{
    const QChar quote = argument.isEmpty() ? QChar() : argument.front();
    // Two characters at least, or a lone quote would count as both the opening and the closing
    // one.
    const bool quoted = argument.size() >= 2 && (quote == QLatin1Char('"') || quote == QLatin1Char('\''))
        && argument.back() == quote;
    const QString name = quoted ? argument.mid(1, argument.size() - 2) : QString();
    // An unquoted argument has an empty name here and is returned as it came.
    if (!name.startsWith(QLatin1String("./")) && !name.startsWith(QLatin1String("../")))
        return argument;

    // From blog/post/list.html the name ../base.html starts at [blog, post]; the .. removes post,
    // and the result is blog/base.html.
    QStringList path = currentName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!path.isEmpty())
        path.removeLast(); // the current template's own file name
    const QStringList steps = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == QLatin1String("."))
            continue;
        if (step != QLatin1String("..")) {
            path.append(step);
            continue;
        }
        // From page.html the path is empty once the file name is off, so ../x.html fails here.
        if (path.isEmpty()) {
            throw Exception(ErrSyntax,
                            QStringLiteral("The relative name %1 climbs above the template root "
                                           "from template %2")
                                .arg(argument, currentName));
        }
        path.removeLast();
    }
    // The quotes go back on because the callers compile the result as a quoted argument.
    return quote + path.join(QLatin1Char('/')) + quote;
}

QString chainText(const QStringList &names)
{
    return names.join(QStringLiteral(" -> "));
}

Exception inheritanceCycle(const QStringList &names)
{
    return Exception(ErrSyntax,
                     QStringLiteral("Circular template inheritance: %1").arg(chainText(names)));
}

Exception nestedTooDeep(const QStringList &names)
{
    return Exception(ErrSyntax,
                     QStringLiteral("Templates nested more than %1 levels deep: %2")
                         .arg(NestingGuard::maxDepth)
                         .arg(chainText(names)));
}

Template loadTemplate(const TemplateImpl *from, const QString &name, const QString &site)
{
    const Engine *engine = from ? from->engine() : nullptr;
    if (!engine) {
        throw Exception(
            ErrSyntax,
            withSite(QStringLiteral("Couldn't load template %1: template %2 has no engine")
                         .arg(name, templateName(from)),
                     site));
    }
    const Template loaded = engine->loadByName(name);
    if (!loaded)
        throw Exception(ErrSyntax,
                        withSite(QStringLiteral("Template not found, %1").arg(name), site));
    if (isUnusable(loaded.data()))
        throw Exception(loaded->error(), withSite(loaded->errorString(), site), loaded->errorPosition());
    return loaded;
}

Template templateFromValue(const TemplateImpl *from, const QVariant &value, const QString &tagName,
                           const QString &argument, const QString &site)
{
    if (value.metaType() == QMetaType::fromType<Template>()) {
        const Template t = value.value<Template>();
        // A null Template, like an empty name below, falls through to the throw at the end.
        if (t)
            return t;
    } else if (isSafeString(value)) {
        const QString name = getSafeString(value);
        if (!name.isEmpty())
            return loadTemplate(from, name, site);
    }
    throw Exception(ErrSyntax,
                    withSite(tagMessage(tagName, QStringLiteral("%1 is neither a template nor a template name").arg(argument)),
                             site));
}

NestingGuard::NestingGuard(const TemplateImpl *from, const TemplateImpl *to)
{
    if (nesting.entered.isEmpty())
        nesting.origin = templateName(from);
    // Checked before the append, because a constructor that throws gets no destructor call to take
    // the name off again. With 64 names entered the next one throws; a template that includes
    // itself is reported as a -> a.
    if (nesting.entered.size() >= maxDepth) {
        const QStringList chain
            = QStringList{nesting.origin} + nesting.entered + QStringList{templateName(to)};
        throw nestedTooDeep(loopOf(chain));
    }
    nesting.entered.append(templateName(to));
}

NestingGuard::~NestingGuard()
{
    nesting.entered.removeLast();
}

} // namespace Vorlin
