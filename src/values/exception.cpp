#include "exception.h"

using namespace Vorlin;

Exception::Exception(int errorCode, const QString &message)
    : m_errorCode(errorCode)
    , m_message(message)
{
}

Exception::Exception(int errorCode, const QString &message, const SourcePosition &position)
    : m_errorCode(errorCode)
    , m_message(message)
    , m_position(position)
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

SourcePosition Exception::position() const
{
    return m_position;
}

void Exception::setPosition(const SourcePosition &position)
{
    m_position = position;
}
