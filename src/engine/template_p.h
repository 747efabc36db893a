#ifndef VORLIN_TEMPLATE_P_H
#define VORLIN_TEMPLATE_P_H

#include "engine.h"
#include "exception.h"
#include "template.h"

#include <QtCore/QPointer>

namespace Vorlin
{

class TemplatePrivate
{
public:
    TemplatePrivate(const Engine *engine, bool smartTrim, TemplateImpl *t)
        : q_ptr(t)
        , m_smartTrim(smartTrim)
        , m_engine(engine)
    {
    }

    /// A template that is not compiled and reports why.
    static Template errorTemplate(const Engine *engine, const QString &name, int code, const QString &message)
    {
        Template t(new TemplateImpl(engine));
        t->setObjectName(name);
        t->setCompileError(code, message);
        return t;
    }

    Q_DECLARE_PUBLIC(TemplateImpl)
    TemplateImpl *const q_ptr;

    /// What error() reports: the last render's failure, or else the outcome
    /// of the last load or compile.
    int m_error = ErrNone;
    QString m_errorString;
    SourcePosition m_errorPosition;
    /// The outcome of the last load or compile. A render that succeeds must
    /// not hide that the template never compiled.
    int m_compileError = ErrNone;
    QString m_compileErrorString;
    SourcePosition m_compileErrorPosition;
    NodeList m_nodeList;
    const bool m_smartTrim;
    // Guarded: templates must not keep their engine alive, nor dangle after it.
    QPointer<const Engine> m_engine;
};

/// What loaders hand out for a text: the engine's compilation, or, with no
/// engine to compile with, a template that reports exactly that.
inline Template compileTemplate(const Engine *engine, const QString &content, const QString &name)
{
    if (engine)
        return engine->newTemplate(content, name);
    Template t(new TemplateImpl(nullptr));
    t->setObjectName(name);
    t->setContent(content);
    return t;
}

} // namespace Vorlin

#endif
