/*
 * Compiles template text into a node list and renders that list, turning an Exception or a failed
 * allocation in either step into an error recorded with the template. setContent() runs the lexer
 * and parser and records one compile outcome, while render() walks the nodes and records a failure
 * for the calling thread. The error getters read both through outcome() under one mutex, so
 * threads rendering the same template each see their own result.
 */
#include "template.h"
#include "template_p.h"

#include "context.h"
#include "exception.h"
#include "lexer_p.h"
#include "lookupcache_p.h"
#include "outputstream.h"
#include "outputtarget_p.h"
#include "parser.h"
#include "rendercontext.h"
#include "renderbudget_p.h"
#include "vorlinlogging_p.h"

#include <QtCore/QTextStream>
#include <QtCore/QThread>

#include <new>

using namespace Vorlin;

TemplatePrivate::Outcome TemplatePrivate::outcome() const
{
    const QMutexLocker lock(&m_outcomeMutex);
    const auto failure = m_renderFailures.constFind(QThread::currentThreadId());
    return failure != m_renderFailures.cend() ? *failure : m_compiled;
}

void TemplatePrivate::setCompiled(const Outcome &outcome)
{
    const QMutexLocker lock(&m_outcomeMutex);
    m_compiled = outcome;
    m_renderFailures.clear();
}

void TemplatePrivate::setRenderFailure(const Outcome &failure) const
{
    const QMutexLocker lock(&m_outcomeMutex);
    m_renderFailures.insert(QThread::currentThreadId(), failure);
}

void TemplatePrivate::clearRenderFailure() const
{
    const QMutexLocker lock(&m_outcomeMutex);
    m_renderFailures.remove(QThread::currentThreadId());
}

TemplateImpl::TemplateImpl(const Engine *engine, QObject *parent)
    : TemplateImpl(engine, false, parent)
{
}

TemplateImpl::TemplateImpl(const Engine *engine, bool smartTrim, QObject *parent)
    : QObject(parent)
    , d_ptr(new TemplatePrivate(engine, smartTrim, this))
{
}

TemplateImpl::~TemplateImpl()
{
    delete d_ptr;
}

void TemplateImpl::setContent(const QString &templateString)
{
    Q_D(Template);
    // An empty text is not compiled: the nodes and the recorded outcome stay as they were.
    if (templateString.isEmpty())
        return;

    // Declared outside the try block so that the handler can tell errors the parser recovered from
    // apart from a single thrown one.
    QList<Exception> found;
    try {
        // The parser loads its libraries through the engine; without one there
        // is nothing to compile with.
        if (!d->m_engine)
            throw Exception(ErrSyntax,
                            QStringLiteral("Cannot compile template '%1': it has no engine, or its engine has been destroyed.")
                                .arg(objectName()));

        Lexer lexer(templateString);
        // The parser holds the only copy of the tokens, so taking them one by
        // one never copies the list.
        Parser parser(lexer.tokenize(d->m_smartTrim ? SmartTrim : NoSmartTrim), this);
        const NodeList nodes = parser.parse(this);
        found = parser.recoveredErrors();
        // Recovered errors still fail the compilation. The throw comes before m_nodeList is
        // assigned, so the new nodes are dropped.
        if (!found.isEmpty())
            throw found.first();
        d->m_compileErrors.clear();
        d->m_nodeList = nodes;
        setCompileError(ErrNone, QString());
    } catch (const Exception &e) {
        qCWarning(lcVorlin) << e.message();
        // With three recovered errors the list keeps all three while errorString() gives the
        // first; an exception from the lexer or parser leaves found empty and makes a list of one.
        d->m_compileErrors = found.isEmpty() ? QList<Exception>{e} : found;
        setCompileError(e.code(), e.message(), e.position());
    } catch (const std::bad_alloc &) {
        const QString message = QStringLiteral("Out of memory while compiling template %1").arg(objectName());
        qCWarning(lcVorlin) << message;
        setCompileError(ErrSyntax, message);
    }
}

QString TemplateImpl::render(Context *c) const
{
    Q_D(const Template);
    QString output;
    // Relaxed order is enough, since the value is only a size hint: a stale one costs a regrowth
    // or some spare room.
    output.reserve(d->m_lastOutputSize.load(std::memory_order_relaxed));
    {
        // The block ends both streams before the string is measured, squeezed and returned.
        QTextStream textStream(&output);
        OutputStream outputStream(&textStream);
        render(&outputStream, c);
    }
    // An output of 1000 characters is squeezed below only if its capacity exceeds 2 * 1000 + 4096
    // = 6096.
    d->m_lastOutputSize.store(output.size(), std::memory_order_relaxed);
    // Room kept for a longer output before is not handed out with a short one.
    if (output.capacity() > 2 * output.size() + 4096)
        output.squeeze();
    // After a failed render this may be a partial text, so callers need error() to tell.
    return output;
}

OutputStream *TemplateImpl::render(OutputStream *stream, Context *c) const
{
    Q_D(const Template);
    c->clearExternalMedia();
    // Matched by the pop() at the end, which both handlers reach because they do not rethrow.
    c->renderContext()->push();
    // A destroyed engine reads as null, so rendering goes on with the context's own strict mode
    // and default limits.
    const StrictModeScope strict(c, c->strictMode() || (d->m_engine && d->m_engine->strictMode()));
    try {
        const RenderBudget::Scope budget(d->m_engine ? d->m_engine->renderLimits() : RenderLimits());
        const LookupCache::Scope lookups;
        // After the budget, which the target charges.
        const OutputTarget::Scope target(stream);
        d->m_nodeList.render(stream, c);
        // Reached only when no node threw, so a compile error hidden by this thread's earlier
        // failure shows again.
        d->clearRenderFailure();
    } catch (const Exception &e) {
        qCWarning(lcVorlin) << e.message();
        setError(e.code(), e.message(), e.position());
    } catch (const std::bad_alloc &) {
        // What the render built so far is gone with the stack; the process
        // and the template live on.
        const QString message = QStringLiteral("Out of memory while rendering template %1").arg(objectName());
        qCWarning(lcVorlin) << message;
        setError(ErrRenderLimit, message);
    }
    c->renderContext()->pop();
    return stream;
}

NodeList TemplateImpl::nodeList() const
{
    Q_D(const Template);
    return d->m_nodeList;
}

void TemplateImpl::setNodeList(const NodeList &list)
{
    Q_D(Template);
    // The recorded outcome is left alone, so an earlier compile error is still reported.
    d->m_nodeList = list;
}

int TemplateImpl::error() const
{
    Q_D(const Template);
    return d->outcome().code;
}

QString TemplateImpl::errorString() const
{
    Q_D(const Template);
    return d->outcome().message;
}

QList<Exception> TemplateImpl::compileErrors() const
{
    Q_D(const Template);
    return d->m_compileErrors;
}

SourcePosition TemplateImpl::errorPosition() const
{
    Q_D(const Template);
    return d->outcome().position;
}

const Engine *TemplateImpl::engine() const
{
    Q_D(const Template);
    // Null once the engine has been destroyed.
    return d->m_engine.data();
}

void TemplateImpl::setCompileError(int type, const QString &message, const SourcePosition &position)
{
    d_ptr->setCompiled({type, message, position});
}

void TemplateImpl::setError(int type, const QString &message, const SourcePosition &position) const
{
    // Rendering is const but records its failure, for the rendering thread.
    d_ptr->setRenderFailure({type, message, position});
}
