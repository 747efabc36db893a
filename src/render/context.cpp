/*
 * Holds what a template sees while it renders: variables in nested scopes, flags, media paths and
 * a localizer. Context forwards to ContextPrivate, whose ContextScopes does the name lookup from
 * the innermost scope outwards. Each push opens a scope that a matching pop drops with its names.
 * A render context and a localizer exist from construction on, so callers get both without a null
 * check.
 */
#include "context.h"
#include "context_p.h"

#include "nulllocalizer_p.h"
#include "valuehelpers.h"

namespace Vorlin
{

ContextPrivate::ContextPrivate(Context *context)
    : q_ptr(context)
    , m_renderContext(new RenderContext)
    , m_localizer(new NullLocalizer)
{
}

ContextPrivate::~ContextPrivate()
{
    delete m_renderContext;
}

Context::Context()
    : d_ptr(new ContextPrivate(this))
{
}

Context::Context(const QVariantHash &variantHash)
    : d_ptr(new ContextPrivate(this))
{
    // The hash becomes the outermost scope, below everything pushed later.
    d_ptr->m_scopes = ContextScopes(variantHash);
}

Context::Context(const Context &other)
    : Context()
{
    *this = other;
}

Context &Context::operator=(const Context &other)
{
    if (&other == this)
        return *this;
    Q_D(Context);
    d->m_autoescape = other.d_ptr->m_autoescape;
    d->m_strict = other.d_ptr->m_strict;
    d->m_externalMedia = other.d_ptr->m_externalMedia;
    d->m_mutating = other.d_ptr->m_mutating;
    // Copied by value: later inserts in one context do not show in the other.
    d->m_scopes = other.d_ptr->m_scopes;
    d->m_urlType = other.d_ptr->m_urlType;
    d->m_relativeMediaPath = other.d_ptr->m_relativeMediaPath;
    // The render context and the localizer stay this context's own.
    return *this;
}

Context::~Context()
{
    delete d_ptr;
}

bool Context::autoEscape() const
{
    Q_D(const Context);
    return d->m_autoescape;
}

void Context::setAutoEscape(bool autoescape)
{
    Q_D(Context);
    d->m_autoescape = autoescape;
}

const QVariant *ContextPrivate::find(const QString &name) const
{
    return m_scopes.find(name);
}

QVariant Context::lookup(const QString &str) const
{
    Q_D(const Context);
    // A missing name gives an invalid QVariant, as does a stored invalid one; contains tells them
    // apart.
    const QVariant *stored = d->find(str);
    if (!stored)
        return {};
    // Plain strings come out as SafeStrings, so escaping sees their marks.
    if (stored->typeId() == QMetaType::QString)
        return QVariant::fromValue(getSafeString(*stored));
    return *stored;
}

bool Context::contains(const QString &name) const
{
    Q_D(const Context);
    return d->find(name) != nullptr;
}

bool Context::strictMode() const
{
    Q_D(const Context);
    return d->m_strict;
}

void Context::setStrictMode(bool strict)
{
    Q_D(Context);
    d->m_strict = strict;
}

void Context::push()
{
    Q_D(Context);
    d->m_scopes.push();
}

void Context::pop()
{
    Q_D(Context);
    // An unbalanced pop must not take the context apart.
    d->m_scopes.pop();
}

void Context::insert(const QString &name, const QVariant &variant)
{
    Q_D(Context);
    // The innermost scope takes the value and hides an outer one of the same name until it is
    // popped.
    d->m_scopes.insert(name, variant);
}

void Context::insert(const QString &name, QObject *object)
{
    // Only the pointer is stored; the object stays the caller's to delete.
    insert(name, QVariant::fromValue(object));
}

void Context::insertWhereDefined(const QString &name, const QVariant &variant)
{
    Q_D(Context);
    // The change is made where the name lives, so it outlasts a pop: with x = 1 outside and 2 set
    // here from an inner scope, x is still 2 after the pop.
    if (QVariant *stored = d->m_scopes.findToChange(name))
        *stored = variant;
    else
        insert(name, variant);
}

QVariantHash Context::stackHash(int depth) const
{
    Q_D(const Context);
    // Depth 0 is the innermost scope; a depth outside the stack gives an empty hash.
    return d->m_scopes.hash(depth);
}

bool Context::isMutating() const
{
    Q_D(const Context);
    return d->m_mutating;
}

void Context::setMutating(bool mutating)
{
    Q_D(Context);
    d->m_mutating = mutating;
}

void Context::addExternalMedia(const QString &absolutePart, const QString &relativePart)
{
    Q_D(Context);
    d->m_externalMedia.append({absolutePart, relativePart});
}

QList<std::pair<QString, QString>> Context::externalMedia() const
{
    Q_D(const Context);
    return d->m_externalMedia;
}

void Context::clearExternalMedia()
{
    Q_D(Context);
    d->m_externalMedia.clear();
}

void Context::setUrlType(UrlType type)
{
    Q_D(Context);
    d->m_urlType = type;
}

Context::UrlType Context::urlType() const
{
    Q_D(const Context);
    return d->m_urlType;
}

void Context::setRelativeMediaPath(const QString &relativePath)
{
    Q_D(Context);
    d->m_relativeMediaPath = relativePath;
}

QString Context::relativeMediaPath() const
{
    Q_D(const Context);
    return d->m_relativeMediaPath;
}

RenderContext *Context::renderContext() const
{
    Q_D(const Context);
    // The context owns it, so the pointer is valid only as long as the context.
    return d->m_renderContext;
}

void Context::setLocalizer(QSharedPointer<AbstractLocalizer> localizer)
{
    Q_D(Context);
    // A null pointer brings back a NullLocalizer, which keeps localizer() from returning null.
    if (localizer)
        d->m_localizer = localizer;
    else
        d->m_localizer.reset(new NullLocalizer);
}

QSharedPointer<AbstractLocalizer> Context::localizer() const
{
    Q_D(const Context);
    return d->m_localizer;
}

} // namespace Vorlin
