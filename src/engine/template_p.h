#ifndef VORLIN_TEMPLATE_P_H
#define VORLIN_TEMPLATE_P_H

#include "engine.h"
#include "exception.h"
#include "template.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QPointer>

#include <atomic>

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

    /// An error code with its message and place; code 0 and a null message
    /// for success.
    struct Outcome {
        int code = ErrNone;
        QString message;
        SourcePosition position;
    };

    /// What error() reports: the last render's failure on the calling
    /// thread, or else the outcome of the last load or compile. A render that
    /// succeeds must not hide that the template never compiled.
    Outcome outcome() const;
    /// A load or compile outcome replaces the render failures of all threads.
    void setCompiled(const Outcome &outcome);
    void setRenderFailure(const Outcome &failure) const;
    void clearRenderFailure() const;

    // Renders run on many threads at once, each reading back its own outcome.
    mutable QMutex m_outcomeMutex;
    /// The length of the last output rendered into a string, so that the
    /// next one is written into room made once.
    mutable std::atomic<qsizetype> m_lastOutputSize{0};
    Outcome m_compiled;
    mutable QHash<Qt::HANDLE, Outcome> m_renderFailures;
    QList<Exception> m_compileErrors;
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
