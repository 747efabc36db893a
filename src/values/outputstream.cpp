#include "outputstream.h"

#include "safestring.h"

#include <QtCore/QTextStream>

namespace Vorlin
{

OutputStream::OutputStream()
    : m_stream(nullptr)
{
}

OutputStream::OutputStream(QTextStream *stream)
    : m_stream(stream)
{
}

OutputStream::~OutputStream() = default;

QString OutputStream::escape(const QString &input) const
{
    QString output;
    // Most text has few special characters: one allocation covers it.
    output.reserve(qMax(qsizetype(0), qsizetype(input.size() * 1.1)));
    for (const QChar ch : input) {
        switch (ch.unicode()) {
        case u'&':
            output += QLatin1String("&amp;");
            break;
        case u'<':
            output += QLatin1String("&lt;");
            break;
        case u'>':
            output += QLatin1String("&gt;");
            break;
        case u'"':
            output += QLatin1String("&quot;");
            break;
        case u'\'':
            output += QLatin1String("&#39;");
            break;
        default:
            output += ch;
        }
    }
    output.squeeze();
    return output;
}

QString OutputStream::escape(const SafeString &input) const
{
    return escape(static_cast<const QString &>(input.string()));
}

QString OutputStream::conditionalEscape(const SafeString &input) const
{
    if (input.isSafe())
        return input.string();
    return escape(static_cast<const QString &>(input.string()));
}

QSharedPointer<OutputStream> OutputStream::clone(QTextStream *stream) const
{
    return QSharedPointer<OutputStream>(new OutputStream(stream));
}

OutputStream &OutputStream::operator<<(const QString &input)
{
    if (m_stream)
        *m_stream << input;
    return *this;
}

OutputStream &OutputStream::operator<<(const SafeString &input)
{
    if (!m_stream)
        return *this;
    if (input.needsEscape())
        *m_stream << escape(static_cast<const QString &>(input.string()));
    else
        *m_stream << static_cast<const QString &>(input.string());
    return *this;
}

OutputStream &OutputStream::operator<<(QTextStream *stream)
{
    // The source is read to its end even when there is no target to write to.
    const QString remainder = stream->readAll();
    if (m_stream)
        *m_stream << remainder;
    return *this;
}

} // namespace Vorlin
