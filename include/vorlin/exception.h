#ifndef VORLIN_EXCEPTION_H
#define VORLIN_EXCEPTION_H

#include "vorlin_export.h"

#include <QtCore/QString>

namespace Vorlin
{

/// Error codes carried by Exception and stored by TemplateImpl::error().
enum Error {
    ErrNone = 0,
    ErrEmptyVariable = 1,
    ErrEmptyBlockTag = 2,
    ErrInvalidBlockTag = 3,
    ErrUnclosedBlockTag = 4,
    ErrUnknownFilter = 5,
    ErrSyntax = 6,
    /// A variable that does not resolve, under strict mode.
    ErrUndefinedVariable = 7,
    /// A render that went past its RenderLimits, or nested deeper than the
    /// thread's stack allows.
    ErrRenderLimit = 8
};

/// Where in a template an error was found. Lines and columns are counted
/// from 0, as token lines are; -1 when unknown.
struct VORLIN_EXPORT SourcePosition {
    QString templateName;
    int line = -1;
    int column = -1;

    bool isValid() const { return line >= 0; }
};

/// The one error object of compilation, library loading and rendering.
/// Thrown by value and caught by TemplateImpl, which keeps code and message.
class VORLIN_EXPORT Exception
{
public:
    Exception(int errorCode, const QString &message);
    Exception(int errorCode, const QString &message, const SourcePosition &position);
    virtual ~Exception();

    int code() const;
    QString message() const;

    /// The token the error was found at, where the thrower knew it.
    SourcePosition position() const;
    void setPosition(const SourcePosition &position);

private:
    int m_errorCode;
    QString m_message;
    SourcePosition m_position;
};

/// @p text the way an error message quotes it: whole when short, else its
/// first @p limit characters followed by "…", so that a huge name in a
/// template cannot make a huge message.
VORLIN_EXPORT QString quotedExcerpt(const QString &text, qsizetype limit = 60);

} // namespace Vorlin

#endif
