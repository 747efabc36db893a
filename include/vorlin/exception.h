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
    ErrSyntax = 6
};

/// The one error object of compilation, library loading and rendering.
/// Thrown by value and caught by TemplateImpl, which keeps code and message.
class VORLIN_EXPORT Exception
{
public:
    Exception(int errorCode, const QString &message);
    virtual ~Exception();

    int code() const;
    QString message() const;

private:
    int m_errorCode;
    QString m_message;
};

} // namespace Vorlin

#endif
