#include "exception.h"

using namespace Vorlin;

Exception::Exception(int errorCode, const QString &message)
    : m_errorCode(errorCode)
    , m_message(message)
{
}

Exception::~Exception() = default;

int Exception::code() const
{
    return m_errorCode;
}

QString Exception::message() const
{
    return m_message;
}
