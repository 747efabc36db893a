#ifndef VORLIN_TEMPLATE_H
#define VORLIN_TEMPLATE_H

#include "vorlin_export.h"
#include "exception.h"
#include "node.h"

#include <QtCore/QObject>
#include <QtCore/QSharedPointer>

namespace Vorlin
{

class Context;
class Engine;
class OutputStream;
class TemplateImpl;
class TemplatePrivate;

/// The shared handle through which templates are passed around; null means
/// no template.
typedef QSharedPointer<TemplateImpl> Template;

/// A compiled template. Errors of compilation and rendering stop here and
/// become error() and errorString().
///
/// Threads: once compiled, a template may be rendered from any number of
/// threads at once, each render with a Context of its own. error() and
/// errorString() answer for the calling thread: the failure of its last
/// render of this template if that render failed, or else the outcome of the
/// last load or compilation. Compiling (setContent) and setNodeList must not
/// overlap a render.
class VORLIN_EXPORT TemplateImpl : public QObject
{
    Q_OBJECT
public:
    explicit TemplateImpl(const Engine *engine, QObject *parent = nullptr);
    TemplateImpl(const Engine *engine, bool smartTrim, QObject *parent = nullptr);
    ~TemplateImpl() override;

    void setContent(const QString &templateString);

    QString render(Context *c) const;
    OutputStream *render(OutputStream *stream, Context *c) const;

    NodeList nodeList() const;
    void setNodeList(const NodeList &list);

    int error() const;
    QString errorString() const;
    /// Where the error reported by error() was found; invalid when it is not
    /// known, as for a template that was not found.
    SourcePosition errorPosition() const;
    /// Every error the last compilation found, the one error() reports first;
    /// more than one only when the engine recovers from compile errors.
    /// Empty after a successful compilation.
    QList<Exception> compileErrors() const;

    const Engine *engine() const;

private:
    void setError(int type, const QString &message, const SourcePosition &position = {}) const;
    void setCompileError(int type, const QString &message, const SourcePosition &position = {});

    Q_DECLARE_PRIVATE(Template)
    TemplatePrivate *const d_ptr;
    friend class Engine;
    friend class TemplatePrivate;
};

} // namespace Vorlin

#endif
