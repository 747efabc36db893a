/*
 * An error that carries a code, a message and a source position which can be filled in after
 * construction, and a helper that shortens long text with an ellipsis.
 */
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

QString Vorlin::quotedExcerpt(const QString &text, qsizetype limit)
{
    // The limit counts UTF-16 units and leaves out the ellipsis: "abcdef" with a limit of 4
    // becomes "abcd…", five units long.
    if (text.size() <= limit)
        return text;
    // A surrogate pair is one character: cut before it or after it.
    const qsizetype cut = text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return text.left(cut) + QChar(0x2026);
}
