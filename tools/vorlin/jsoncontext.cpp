/*
 * Converts JSON text to template values while keeping object keys in written order. Each entry
 * point first lets QJsonDocument check the syntax, reports any error with line and column, and
 * only then runs JsonReader over the same bytes. The reader does no checking of its own, so it
 * must not be given text that has not passed that step.
 */
#include "jsoncontext.h"

#include "jsonobject.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <limits>

namespace Vorlin
{

namespace
{

// Reads JSON text that QJsonDocument has accepted into template values.
// QJsonObject sorts its keys, so objects are read here, in written order.
class JsonReader
{
public:
    explicit JsonReader(const QByteArray &text)
        : m_text(text)
        , m_position(text.startsWith("\xEF\xBB\xBF") ? 3 : 0) // a byte order mark
    {
    }

    // Dispatches on the first character after blanks and calls itself through object and array for
    // nested values. The literals true, false and null are skipped by length alone, as their
    // spelling has been checked.
    QVariant value()
    {
        skipSpace();
        switch (peek()) {
        case '{':
            return object();
        case '[':
            return array();
        case '"':
            return string();
        case 't':
            m_position += 4;
            return true;
        case 'f':
            m_position += 5;
            return false;
        case 'n':
            m_position += 4;
            return QVariant();
        default:
            return number();
        }
    }

private:
    // Gives '\0' at the end of the text, which the loops below use as their stop sign.
    char peek() const { return m_position < m_text.size() ? m_text.at(m_position) : '\0'; }

    void skipSpace()
    {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            ++m_position;
    }

    // Takes @p c after blanks when it comes next.
    bool take(char c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_position;
        return true;
    }

    QVariant object()
    {
        ++m_position;
        JsonObject object;
        // take(',') does nothing before the first member, so one loop serves first and later
        // members alike. The '\0' test ends the loop if the text runs out before the brace.
        while (!take('}') && peek() != '\0') {
            take(',');
            skipSpace();
            const QString key = string();
            take(':');
            object.insert(key, value());
        }
        return QVariant::fromValue(object);
    }

    QVariant array()
    {
        ++m_position;
        QVariantList list;
        while (!take(']') && peek() != '\0') {
            take(',');
            list.append(value());
        }
        return list;
    }

    // Expects the position to be on the opening quote and leaves it after the closing one.
    QString string()
    {
        ++m_position; // the opening quote
        QString text;
        qsizetype runStart = m_position;
        // Copies the plain bytes since runStart in one go, so a UTF-8 sequence of several bytes is
        // decoded whole. Quote and backslash bytes cannot occur inside such a sequence.
        const auto flush = [&] {
            text += QString::fromUtf8(m_text.constData() + runStart, m_position - runStart);
        };
        while (peek() != '"' && peek() != '\0') {
            if (peek() != '\\') {
                ++m_position;
                continue;
            }
            flush();
            ++m_position;
            const char escape = peek();
            ++m_position;
            switch (escape) {
            case 'b': text += QLatin1Char('\b'); break;
            case 'f': text += QLatin1Char('\f'); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'u':
                // A pair of \u escapes for one character needs no joining:
                // QString holds UTF-16.
                text += QChar(char16_t(m_text.mid(m_position, 4).toUShort(nullptr, 16)));
                m_position += 4;
                break;
            // Covers the quote, backslash and slash, which stand for themselves.
            default: text += QLatin1Char(escape); break;
            }
            runStart = m_position;
        }
        flush();
        ++m_position; // the closing quote
        return text;
    }

    QVariant number()
    {
        const qsizetype start = m_position;
        while (QByteArrayView("+-.0123456789eE").contains(peek()))
            ++m_position;
        if (m_position == start)
            ++m_position; // never stand still, whatever the text holds
        const QByteArray text = m_text.mid(start, m_position - start);
        // The narrowest fitting type is chosen: 12 becomes an int, 3000000000 a qlonglong. "1.5"
        // and "1e3" fail toLongLong and become doubles, as does an integer too large for 64 bits.
        bool integral = false;
        const qlonglong integer = text.toLongLong(&integral);
        if (!integral)
            return text.toDouble();
        if (integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max())
            return int(integer);
        return integer;
    }

    // A reference, so the text must outlive the reader; both callers use the reader within a
    // single expression.
    const QByteArray &m_text;
    qsizetype m_position;
};

QString describeError(const QByteArray &json, const QJsonParseError &error, int offsetShift)
{
    const int offset = qBound(0, error.offset - offsetShift, int(json.size()));
    const QByteArray before = json.left(offset);
    const int line = before.count('\n') + 1;
    const int column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("malformed JSON at line %1, column %2: %3")
        .arg(line)
        .arg(column)
        .arg(error.errorString());
}

} // namespace

JsonResult contextFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {QVariant(), describeError(json, error, 0)};
    if (!document.isObject())
        return {QVariant(), QStringLiteral("the top level of the JSON document is not an object")};
    JsonObject::registerType();
    return {JsonReader(json).value(), QString()};
}

// Empty input gives an array of size 0 and "1, 2" one of size 2, and both are refused. The reader
// then gets the text without the added brackets.
JsonResult valueFromJson(const QByteArray &json)
{
    // A document must be an object or an array, so a lone value is parsed
    // as the only element of an array.
    static const QByteArray prefix("[");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(prefix + json + "\n]", &error);
    if (error.error != QJsonParseError::NoError)
        return {QVariant(), describeError(json, error, int(prefix.size()))};
    if (document.array().size() != 1)
        return {QVariant(), QStringLiteral("expected exactly one JSON value")};
    JsonObject::registerType();
    return {JsonReader(json).value(), QString()};
}

} // namespace Vorlin
