#ifndef VORLIN_CONTEXT_H
#define VORLIN_CONTEXT_H

#include "vorlin_export.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtCore/QVariant>

#include <utility>

namespace Vorlin
{

class AbstractLocalizer;
class ContextPrivate;
class RenderContext;

/// The named values a template renders against, in a stack of scopes, with
/// the settings of one rendering.
///
/// Threads: a context belongs to one render at a time; renders running at
/// once each need their own. Values inserted into it may be shared between
/// contexts as long as nobody changes them during the renders. A localizer
/// is shared state: give each thread its own when templates switch locales.
class VORLIN_EXPORT Context
{
public:
    /// How tag libraries are to write media URLs.
    enum UrlType {
        AbsoluteUrls,
        RelativeUrls
    };

    Context();
    explicit Context(const QVariantHash &variantHash);
    Context(const Context &other);
    Context &operator=(const Context &other);
    ~Context();

    bool autoEscape() const;
    void setAutoEscape(bool autoescape);

    QVariant lookup(const QString &str) const;
    /// Whether a scope binds @p name, also to an empty value.
    bool contains(const QString &name) const;

    /// Under strict mode a variable that does not resolve is a render error
    /// instead of nothing. Off unless set, or the template's engine is strict.
    bool strictMode() const;
    /// Switches strict mode; see strictMode().
    void setStrictMode(bool strict);

    void push();
    void pop();

    void insert(const QString &name, const QVariant &variant);
    void insert(const QString &name, QObject *object);
    /// Sets @p name in the innermost scope that already holds it, or in the
    /// current scope when none does, so that the value outlives the scopes
    /// pushed since.
    void insertWhereDefined(const QString &name, const QVariant &variant);

    QVariantHash stackHash(int depth) const;

    bool isMutating() const;
    void setMutating(bool mutating);

    void addExternalMedia(const QString &absolutePart, const QString &relativePart);
    QList<std::pair<QString, QString>> externalMedia() const;
    void clearExternalMedia();

    void setUrlType(UrlType type);
    UrlType urlType() const;

    void setRelativeMediaPath(const QString &relativePath);
    QString relativeMediaPath() const;

    RenderContext *renderContext() const;

    void setLocalizer(QSharedPointer<AbstractLocalizer> localizer);
    QSharedPointer<AbstractLocalizer> localizer() const;

private:
    Q_DECLARE_PRIVATE(Context)
    ContextPrivate *const d_ptr;
    friend class ContextPrivate;
};

/// Sets one of a context's flags and restores the previous value on exit,
/// also when rendering throws.
template<bool (Context::*get)() const, void (Context::*set)(bool)>
class ContextFlagScope
{
public:
    /// Sets the flag of @p context to @p value until the scope ends.
    ContextFlagScope(Context *context, bool value)
        : m_context(context)
        , m_previous((context->*get)())
    {
        (m_context->*set)(value);
    }
    ~ContextFlagScope() { (m_context->*set)(m_previous); }

    ContextFlagScope(const ContextFlagScope &) = delete;
    ContextFlagScope &operator=(const ContextFlagScope &) = delete;

private:
    Context *const m_context;
    const bool m_previous;
};

/// Tests of whether a value exists look it up with strict mode off.
using StrictModeScope = ContextFlagScope<&Context::strictMode, &Context::setStrictMode>;

} // namespace Vorlin

#endif
