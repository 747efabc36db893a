/*
 * Checks a template without rendering it and returns what it found as a list of diagnostics. A
 * template that does not compile yields only its compile errors, because there is no usable node
 * list to inspect. Otherwise one introspection of the template feeds the checks of blocks,
 * includes and, in strict mode, variables, which append to the same list. Where a name is computed
 * at render time, the checks stay silent rather than guess.
 */
#include "templatelint.h"

#include "commandline.h"

#include <vorlin/context.h>
#include <vorlin/introspection.h>
#include <vorlin/template.h>
#include <vorlin/variable.h>

#include <QtCore/QSet>

namespace Vorlin
{

namespace
{

// Inheritance deeper than this is a loop, which compiling reports.
constexpr int maxParents = 50;

/// The blocks of @p parentName and of its own parents; nullopt when a
/// parent cannot be known (computed, or failing to load, which its own check
/// reports).
std::optional<QSet<QString>> inheritedBlocks(const ToolEngine &engine, QString parentName)
{
    QSet<QString> blocks;
    // Each round adds the blocks of one parent and moves on to the next. Only a parent that
    // extends nothing ends the walk with a result, since a partial set would make inherited blocks
    // look undefined.
    for (int depth = 0; depth < maxParents; ++depth) {
        const Template parent = engine.loadRelated(parentName);
        if (parent->error() != 0)
            return std::nullopt;
        const TemplateIntrospection info = Introspector::inspect(parent->nodeList(), parentName);
        // Blocks nested in other blocks are included, as a child may override those too.
        for (const TemplateUse &block : info.blocks)
            blocks.insert(block.name);
        if (info.extends.isEmpty())
            return blocks;
        if (info.extends.first().computed)
            return std::nullopt;
        parentName = info.extends.first().name;
    }
    return std::nullopt;
}

// A use knows only its line and column, so the template's name has to be supplied.
SourcePosition positionOf(const TemplateUse &use, const QString &templateName)
{
    return {templateName, use.line, use.column};
}

void checkBlocks(const ToolEngine &engine, const TemplateIntrospection &info, const QString &file,
                 QList<Diagnostic> &found)
{
    // Without a parent the template's blocks are its own definitions and render in place.
    if (info.extends.isEmpty() || info.extends.first().computed)
        return;
    const QString parentName = info.extends.first().name;
    const std::optional<QSet<QString>> inherited = inheritedBlocks(engine, parentName);
    if (!inherited)
        return;
    // If the parents define only "title" and this template has "title" and "sidebar", then
    // "sidebar" is reported at its own position.
    for (const TemplateUse &block : info.blocks) {
        // A block inside another one renders with it.
        if (!block.inBlock.isEmpty() || inherited->contains(block.name))
            continue;
        found.append({file, positionOf(block, info.templateName), QStringLiteral("error"),
                      QStringLiteral("Block '%1' is not defined in '%2' or its parents, so it is never rendered")
                          .arg(block.name, parentName)});
    }
}

// Included templates load when they render; a quoted name can be tried now.
// One that loads but fails to compile is reported by its own check.
void checkIncludes(const ToolEngine &engine, const TemplateIntrospection &info, const QString &file,
                   QList<Diagnostic> &found)
{
    for (const TemplateUse &include : info.includes) {
        if (include.computed)
            continue;
        const Template included = engine.loadRelated(include.name);
        // A compile error has a position in the included template. An error without one means that
        // the template could not be loaded at all, and only that is reported here.
        if (included->error() != 0 && !included->errorPosition().isValid())
            found.append({file, positionOf(include, info.templateName), QStringLiteral("error"),
                          QStringLiteral("Included template '%1': %2").arg(include.name, included->errorString())});
    }
}

void checkVariables(const TemplateIntrospection &info, const LintOptions &options, const QString &file,
                    QList<Diagnostic> &found)
{
    // Without a context nothing can be resolved, so each root name gets one warning, at its first
    // use that is not optional: "user.name" and "user.email" together give one for "user". An
    // optional use does not mark the root as reported, so a later required use still counts.
    if (!options.context) {
        QSet<QString> reported;
        for (const TemplateUse &use : info.variables) {
            const QString root = use.name.section(QLatin1Char('.'), 0, 0);
            if (use.optional || reported.contains(root))
                continue;
            reported.insert(root);
            found.append({file, positionOf(use, info.templateName), QStringLiteral("warning"),
                          QStringLiteral("Undeclared variable '%1': read as '%2', bound nowhere in the template")
                              .arg(root, use.name)});
        }
        return;
    }
    Context context(*options.context);
    // Strict mode makes resolve() throw for a missing value. Without it a missing name would pass
    // unnoticed.
    context.setStrictMode(true);
    for (const TemplateUse &use : info.variables) {
        if (use.optional)
            continue;
        // Caught per use, so one missing value does not hide the next. Here "user.name" and
        // "user.email" are reported separately if both are missing.
        try {
            Variable(use.name).resolve(&context);
        } catch (const Exception &e) {
            found.append({file, positionOf(use, info.templateName), QStringLiteral("error"), e.message()});
        }
    }
}

} // namespace

QList<Diagnostic> lintTemplate(ToolEngine &engine, const QString &nameOrPath, const LintOptions &options)
{
    const Template t = engine.load(nameOrPath);
    if (t->error() != 0) {
        // A template that was not found has no compile errors, only its error().
        const QList<Exception> errors = t->compileErrors().isEmpty()
            ? QList<Exception>{Exception(t->error(), t->errorString(), t->errorPosition())}
            : t->compileErrors();
        QList<Diagnostic> found;
        // Each error is tied to the file of the template it occurred in, which need not be the one
        // asked for.
        for (const Exception &e : errors)
            found.append({engine.fileFor(e.position().templateName, nameOrPath), e.position(), QStringLiteral("error"),
                          e.message()});
        return found;
    }
    const TemplateIntrospection info = Introspector::inspect(t->nodeList(), t->objectName());
    const QString file = engine.fileFor(info.templateName, nameOrPath);
    QList<Diagnostic> found;
    // Findings are grouped by check and not sorted by position. An empty list means that nothing
    // was found.
    checkBlocks(engine, info, file, found);
    checkIncludes(engine, info, file, found);
    if (options.strict)
        checkVariables(info, options, file, found);
    return found;
}

} // namespace Vorlin
