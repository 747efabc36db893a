#ifndef VORLIN_LOADERTAGS_TEMPLATELOADING_H
#define VORLIN_LOADERTAGS_TEMPLATELOADING_H

#include <vorlin/exception.h>
#include <vorlin/template.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Vorlin
{

/// Loads @p name through the engine of @p from. Throws when the template
/// cannot be found or did not compile; @p site (for example "included from
/// page.html") is added to the message when not empty.
Template loadTemplate(const TemplateImpl *from, const QString &name, const QString &site = {});

/// The template a tag argument resolved to: a Template value as it is, a
/// string as the name of a template to load. Anything else throws, naming
/// @p tagName and the argument text @p argument.
Template templateFromValue(const TemplateImpl *from, const QVariant &value, const QString &tagName,
                           const QString &argument, const QString &site);

/// The name a template is known by in messages.
QString templateName(const TemplateImpl *t);

/// A quoted template name argument of include or extends written relative
/// to the template it appears in ("./x.html", "../x.html"), resolved against
/// @p currentName; any other argument unchanged. Throws when the name climbs
/// above the template root.
QString resolveRelativeName(const QString &argument, const QString &currentName);

/// Counts the templates entered through include and extends on this thread,
/// so that a template that includes itself, directly or through others, ends
/// with an error instead of exhausting the stack. Recursive includes that
/// stop by themselves (trees) are fine as long as they stay within the limit.
class NestingGuard
{
public:
    static constexpr int maxDepth = 64;

    /// Throws when entering @p to from @p from would go past the limit.
    NestingGuard(const TemplateImpl *from, const TemplateImpl *to);
    ~NestingGuard();

    NestingGuard(const NestingGuard &) = delete;
    NestingGuard &operator=(const NestingGuard &) = delete;
};

/// " -> "-joined names, the way chains are shown in messages.
QString chainText(const QStringList &names);

/// The error of a template that extends itself through @p names.
Exception inheritanceCycle(const QStringList &names);

/// The error of templates nested past NestingGuard::maxDepth through @p names.
Exception nestedTooDeep(const QStringList &names);

} // namespace Vorlin

#endif
