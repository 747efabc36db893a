/*
 * Gathers the state behind Context in one object, which the Context creates, owns and deletes, so
 * the scopes and settings share its lifetime.
 */
#ifndef VORLIN_CONTEXT_P_H
#define VORLIN_CONTEXT_P_H

#include "context.h"
#include "contextscopes_p.h"
#include "localizer.h"
#include "rendercontext.h"

namespace Vorlin
{

class ContextPrivate
{
public:
    explicit ContextPrivate(Context *context);
    ~ContextPrivate();

    Context *q_ptr;
    ContextScopes m_scopes;

    /// The value where the innermost scope holding the name stores it.
    const QVariant *find(const QString &name) const;
    static const ContextPrivate *get(const Context *c) { return c->d_ptr; }
    bool m_autoescape = true;
    bool m_mutating = false;
    bool m_strict = false;
    QList<std::pair<QString, QString>> m_externalMedia;
    Context::UrlType m_urlType = Context::AbsoluteUrls;
    QString m_relativeMediaPath;
    // Set once at construction and deleted by the destructor; assigning one context to another
    // leaves it alone.
    RenderContext *const m_renderContext;
    QSharedPointer<AbstractLocalizer> m_localizer;

    Q_DECLARE_PUBLIC(Context)
};

} // namespace Vorlin

#endif
