/*
 * Answers a lookup such as "upper" or "istitle" on a string value by computing the result at once.
 * lookupStringMethod turns the object into a SafeString, compares the property name with a fixed
 * chain of names and passes the text to the small helpers above it. The tests among them answer
 * with the strings "True" and "False", not with booleans. Nothing is kept between calls except the
 * two patterns, each built on first use.
 */
#include "stringmethodlookup_p.h"

#include "safestring.h"
#include "valuehelpers.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace Vorlin
{

namespace
{

// Compiled once; without Unicode properties, so "\b" sees ASCII words only.
const QRegularExpression &titleCasePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\b(.)"));
    return pattern;
}

const QRegularExpression &lowerAfterBoundaryPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\b[a-z]"));
    return pattern;
}

QString trueOrFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

template<typename Predicate>
bool allOf(const QString &text, Predicate predicate)
{
    return std::all_of(text.cbegin(), text.cend(), predicate);
}

QString capitalized(const QString &text)
{
    if (text.isEmpty())
        return QString();
    // Only the first character changes: "hELLO" becomes "HELLO".
    return text.at(0).toUpper() + text.mid(1);
}

QString titleCased(const QString &text)
{
    QString result = text;
    auto it = titleCasePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // A boundary also lies at the end of a word, where the captured space or sign has no upper
        // case and stays as it is. "it's ok" becomes "It'S Ok". One QChar replaces one QChar, so
        // positions found in text stay valid in result.
        const qsizetype position = match.capturedStart(1);
        result[position] = text.at(position).toUpper();
    }
    return result;
}

QString swappedCase(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.isUpper())
            result.append(ch.toLower());
        else if (ch.isLower())
            result.append(ch.toUpper());
        else
            result.append(ch);
    }
    return result;
}

QVariantList splitLines(const QString &text)
{
    QVariantList lines;
    // Empty parts are kept: "a\n" gives "a" and "", and an empty text gives one empty line.
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (const QString &part : parts)
        lines.append(part);
    return lines;
}

} // namespace

QVariant lookupStringMethod(const QVariant &object, const QString &property)
{
    const SafeString safeString = getSafeString(object);
    const QString &text = safeString.string();

    if (property == QLatin1String("lower"))
        return QVariant::fromValue(safeString.string().toLower());
    if (property == QLatin1String("upper"))
        return QVariant::fromValue(safeString.string().toUpper());
    if (property == QLatin1String("strip"))
        return QVariant::fromValue(safeString.string().trimmed());
    if (property == QLatin1String("capitalize"))
        return capitalized(text);
    if (property == QLatin1String("title"))
        return titleCased(text);
    if (property == QLatin1String("swapcase"))
        return swappedCase(text);
    if (property == QLatin1String("splitlines"))
        return splitLines(text);
    if (property == QLatin1String("isalnum"))
        return trueOrFalse(allOf(text, [](QChar ch) { return ch.isLetterOrNumber(); }));
    // std::all_of is true for an empty range, so emptiness is tested separately here.
    if (property == QLatin1String("isalpha"))
        return trueOrFalse(!text.isEmpty() && allOf(text, [](QChar ch) { return ch.isLetter(); }));
    if (property == QLatin1String("isdigit"))
        return trueOrFalse(allOf(text, [](QChar ch) { return ch.isNumber(); }));
    // Compares with the converted text, so characters without case do not matter: "abc1" passes,
    // "aBc" does not.
    if (property == QLatin1String("islower"))
        return trueOrFalse(text == text.toLower());
    if (property == QLatin1String("isupper"))
        return trueOrFalse(text == text.toUpper());
    if (property == QLatin1String("isspace"))
        return trueOrFalse(text.trimmed().isEmpty());
    if (property == QLatin1String("istitle"))
        return trueOrFalse(!lowerAfterBoundaryPattern().match(text).hasMatch());
    // Names match exactly, case included; any other name gives an invalid value.
    return {};
}

} // namespace Vorlin
