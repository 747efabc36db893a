/*
 * Builds a message form from the pieces of a body and turns a form back into text. The builder
 * writes to the singular until startPlural() switches it to the plural, while both forms share one
 * list of placeholder names, so a number means the same name in each. fillMessage() later reads
 * the markers and undoes the escaping of % that addText() applied.
 */
#include "messageform.h"

#include <QtCore/QRegularExpression>

namespace Vorlin
{

MessageFormBuilder::MessageFormBuilder(const QString &countName)
    : m_countName(countName)
{
}

QString &MessageFormBuilder::current()
{
    return m_inPlural ? m_plural : m_singular;
}

void MessageFormBuilder::addText(const QString &text)
{
    // Doubling keeps literal text from reading as a marker: "5%1" becomes "5%%1", which
    // fillMessage() turns back into "5%1".
    QString escaped = text;
    current() += escaped.replace(QLatin1Char('%'), QLatin1String("%%"));
}

void MessageFormBuilder::addPlaceholder(const QString &name)
{
    // The count's name takes no entry in the list, so it leaves the numbering of the other names
    // alone.
    if (!m_countName.isEmpty() && name == m_countName) {
        current() += QLatin1String("%n");
        return;
    }
    // The names a, b, a give %1, %2, %1. A name first met in the plural continues the numbering of
    // the singular.
    qsizetype index = m_placeholders.indexOf(name);
    if (index < 0) {
        index = m_placeholders.size();
        m_placeholders.append(name);
    }
    current() += QLatin1Char('%') + QString::number(index + 1);
}

void MessageFormBuilder::startPlural()
{
    m_inPlural = true;
}

namespace
{

QString trimmedForm(const QString &text)
{
    // The whitespace on both sides may hold further newlines, so a run of blank lines also shrinks
    // to one space. Spaces within a line are kept.
    static const QRegularExpression lineBreak(QStringLiteral("\\s*\\n\\s*"));
    return text.trimmed().replace(lineBreak, QStringLiteral(" "));
}

} // namespace

MessageForm MessageFormBuilder::form(bool trimmed) const
{
    if (!trimmed)
        return {m_singular, m_plural, m_placeholders};
    return {trimmedForm(m_singular), trimmedForm(m_plural), m_placeholders};
}

QString withCount(const QString &text, qlonglong count)
{
    // A % before n still counts, so %%n is a % and the count.
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('n')) {
            result += QString::number(count);
            ++i;
        } else {
            result += text.at(i);
        }
    }
    return result;
}

QString fillMessage(const QString &form, const QStringList &values, const std::optional<QString> &count)
{
    QString result;
    result.reserve(form.size());
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar ch = form.at(i);
        // The null character after the last position matches no marker, so a % at the very end is
        // copied as it is.
        const QChar next = i + 1 < form.size() ? form.at(i + 1) : QChar();
        if (ch != QLatin1Char('%')) {
            result += ch;
        } else if (next == QLatin1Char('%')) {
            result += ch;
            ++i;
        } else if (next == QLatin1Char('n') && count) {
            result += *count;
            ++i;
        } else if (next.isDigit()) {
            // All the digits are read before the lookup, so %12 means the twelfth value and not
            // the first followed by a 2. With fewer values, or for %0, only the % is copied and
            // the digits follow as plain text.
            qsizetype end = i + 1;
            while (end < form.size() && form.at(end).isDigit())
                ++end;
            const qsizetype index = form.mid(i + 1, end - i - 1).toLongLong();
            if (index >= 1 && index <= values.size()) {
                result += values.at(index - 1);
                // The loop's own increment then moves past the last digit.
                i = end - 1;
            } else {
                result += ch;
            }
        } else {
            result += ch;
        }
    }
    return result;
}

} // namespace Vorlin
