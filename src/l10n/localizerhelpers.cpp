/*
 * Fills placeholders in texts for both localizers. The two passes are independent: replacePercentN
 * handles the count markers, substituteArguments the numbered ones. Callers run the count pass
 * first, so a %n inside an argument's text is not taken for a marker.
 */
#include "localizerhelpers_p.h"

#include "safestring.h"

#include <QtCore/QDateTime>

namespace Vorlin
{

namespace
{

QString argumentText(const QVariant &argument)
{
    // A SafeString has no registered conversion to QString; use its text.
    if (argument.metaType() == QMetaType::fromType<SafeString>())
        return argument.value<SafeString>().string();
    return argument.toString();
}

} // namespace

QString substituteArguments(const QString &input, const QVariantList &arguments)
{
    QString text = input;
    // Each arg call fills the lowest-numbered marker left: "%2 of %1" with 10 and 3 becomes "%2 of
    // 10", then "3 of 10".
    for (const QVariant &argument : arguments) {
        switch (argument.typeId()) {
        case QMetaType::Int:
            // The numeric overloads also format %L1 markers with the default locale, which the
            // string overload does not.
            text = text.arg(static_cast<qlonglong>(argument.toInt()), 0, 10, QLatin1Char(' '));
            break;
        case QMetaType::Double:
            text = text.arg(argument.toDouble(), 0, 'g', -1, QLatin1Char(' '));
            break;
        case QMetaType::QDateTime:
            text = text.arg(argument.toDateTime().toString(Qt::TextDate), 0, QLatin1Char(' '));
            break;
        default:
            text = text.arg(argumentText(argument), 0, QLatin1Char(' '));
            break;
        }
    }
    return text;
}

void replacePercentN(QString *result, int n)
{
    if (!result || n < 0)
        return;

    qsizetype position = result->indexOf(QLatin1Char('%'));
    while (position >= 0) {
        const bool localized = position + 1 < result->size()
            && result->at(position + 1) == QLatin1Char('L');
        const qsizetype markerLength = localized ? 3 : 2;
        const qsizetype last = position + markerLength - 1;

        qsizetype next;
        if (last < result->size() && result->at(last) == QLatin1Char('n')) {
            const QString digits = localized ? QStringLiteral("%L1").arg(n)
                                             : QStringLiteral("%1").arg(n);
            result->replace(position, markerLength, digits);
            next = position + digits.size();
        } else {
            // Scanning resumes on the last character just tested, so in "%%n" the second % is
            // still found: with 3 the result is "%3".
            next = position + markerLength - 1;
        }
        position = result->indexOf(QLatin1Char('%'), next);
    }
}

} // namespace Vorlin
