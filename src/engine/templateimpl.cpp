#include "template.h"
#include "template_p.h"

#include "context.h"
#include "exception.h"
#include "lexer_p.h"
#include "outputstream.h"
#include "parser.h"
#include "rendercontext.h"
#include "vorlinlogging_p.h"

#include <QtCore/QTextStream>

using namespace Vorlin;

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
    if (templateString.isEmpty())
        return;

    try {
        // The parser loads its libraries through the engine; without one there
        // is nothing to compile with.
        if (!d->m_engine)
            throw Exception(ErrSyntax,
                            QStringLiteral("Cannot compile template '%1': it has no engine, or its engine has been destroyed.")
                                .arg(objectName()));

        Lexer lexer(templateString);
        const QList<Token> tokens = lexer.tokenize(d->m_smartTrim ? SmartTrim : NoSmartTrim);
        Parser parser(tokens, this);
        const NodeList nodes = parser.parse(this);
        d->m_nodeList = nodes;
        setCompileError(ErrNone, QString());
    } catch (const Exception &e) {
        qCWarning(lcVorlin) << e.message();
        setCompileError(e.code(), e.message(), e.position());
    }
}

QString TemplateImpl::render(Context *c) const
{
    QString output;
    {
        QTextStream textStream(&output);
        OutputStream outputStream(&textStream);
        render(&outputStream, c);
    }
    return output;
}

OutputStream *TemplateImpl::render(OutputStream *stream, Context *c) const
{
    Q_D(const Template);
    c->clearExternalMedia();
    c->renderContext()->push();
    try {
        d->m_nodeList.render(stream, c);
        setError(d->m_compileError, d->m_compileErrorString, d->m_compileErrorPosition);
    } catch (const Exception &e) {
        qCWarning(lcVorlin) << e.message();
        setError(e.code(), e.message(), e.position());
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
    d->m_nodeList = list;
}

int TemplateImpl::error() const
{
    Q_D(const Template);
    return d->m_error;
}

QString TemplateImpl::errorString() const
{
    Q_D(const Template);
    return d->m_errorString;
}

SourcePosition TemplateImpl::errorPosition() const
{
    Q_D(const Template);
    return d->m_errorPosition;
}

const Engine *TemplateImpl::engine() const
{
    Q_D(const Template);
    return d->m_engine.data();
}

void TemplateImpl::setCompileError(int type, const QString &message, const SourcePosition &position)
{
    d_ptr->m_compileError = type;
    d_ptr->m_compileErrorString = message;
    d_ptr->m_compileErrorPosition = position;
    setError(type, message, position);
}

void TemplateImpl::setError(int type, const QString &message, const SourcePosition &position) const
{
    // Rendering is const but records its outcome.
    d_ptr->m_error = type;
    d_ptr->m_errorString = message;
    d_ptr->m_errorPosition = position;
}
