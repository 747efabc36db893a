/*
 * Turns values into text for HTML, JavaScript strings, URLs and JSON inside a script element. The
 * filters fetch their text in two ways: safeStringOf keeps the mark that text is already safe,
 * textOf drops it. Output already in its final form is marked safe again, while the URL encoders
 * return an unmarked string. jsonScript drives writeJson, which recurses through sequences and
 * mappings and sends all text through writeJsonString.
 */
#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QDateTime>

#include <cmath>

namespace Vorlin
{

static QVariant escape(const Filter &filter, const QVariant &input, const QVariant &, bool)
{
    // Escapes once: a value that is already safe is not escaped again.
    return QVariant::fromValue(markSafe(filter.conditionalEscape(safeStringOf(input))));
}

static QVariant forceEscape(const Filter &filter, const QVariant &input, const QVariant &, bool)
{
    // textOf drops the mark, so text that is already marked safe is escaped once more; this is the
    // difference from escape.
    return QVariant::fromValue(markSafe(filter.escape(textOf(input))));
}

static QVariant safe(const Filter &, const QVariant &input, const QVariant &, bool)
{
    // Changes the mark only, not a character of the text.
    return QVariant::fromValue(markSafe(safeStringOf(input)));
}

static QVariant safeseq(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const std::optional<QVariantList> list = sequenceElements(input);
    // A value that is no sequence passes through as it came, without a mark.
    if (!list)
        return input;
    QVariantList result;
    result.reserve(list->size());
    // The mark goes on each element, since the list itself cannot carry one.
    for (const QVariant &element : *list)
        result.append(QVariant::fromValue(markSafe(safeStringOf(element))));
    return result;
}

static void appendUnicodeEscape(QString &out, char16_t unit, bool upperHex)
{
    out += QStringLiteral("\\u");
    // Padded because the escape takes exactly four digits: 0x3C is written 003C. It works on
    // UTF-16 units, so a character beyond the basic plane becomes two escapes, as JavaScript and
    // JSON expect.
    QString digits = QString::number(unit, 16).rightJustified(4, QLatin1Char('0'));
    out += upperHex ? digits.toUpper() : digits;
}

static QVariant escapejs(const Filter &, const QVariant &input, const QVariant &, bool)
{
    // The backslash is included so that one in the input cannot start an escape. The last two are
    // the Unicode line and paragraph separators, which older JavaScript does not allow inside a
    // string literal.
    static const QString special = QStringLiteral("\\'\"><&=-;`\u2028\u2029");
    const QString value = textOf(input);
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || special.contains(c))
            appendUnicodeEscape(out, c.unicode(), true);
        else
            out.append(c);
    }
    // The characters HTML escaping would change have already become escapes, so the mark loses
    // nothing.
    return QVariant::fromValue(markSafe(SafeString(out)));
}

static QVariant urlencode(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    // An argument replaces the default set and does not add to it, so a slash must be named again
    // to stay unencoded.
    const QByteArray safe = argument.isValid() ? textOf(argument).toUtf8() : QByteArrayLiteral("/");
    return percentEncode(textOf(input), safe);
}

static QVariant iriencode(const Filter &, const QVariant &input, const QVariant &, bool)
{
    // Keeps the characters that give a URL its structure, and the percent sign, so "%20" in the
    // input is not encoded a second time.
    return percentEncode(textOf(input), QByteArrayLiteral("/#%[]=:;$&()+,!?*@'~"));
}

// Strings in JSON that can sit inside a <script> element: markup
// characters and everything outside ASCII become \u escapes.
static void writeJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'<':
        case u'>':
        case u'&': appendUnicodeEscape(out, c.unicode(), true); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
                appendUnicodeEscape(out, c.unicode(), false);
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

static QString jsonNumber(double d)
{
    // JSON has no NaN or infinity; a page's JSON.parse would fail on them.
    if (!std::isfinite(d))
        return QStringLiteral("null");
    QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // 2.0 prints as "2" and gets ".0" back, so it still reads as a floating-point number. "1e+20"
    // is left alone, as ".0" after an exponent is not valid JSON.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

static QString isoText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        // Milliseconds appear only when there are some: 10:30:00, but 10:30:00.250.
        return time.toString(time.msec() ? Qt::ISODateWithMs : Qt::ISODate);
    }
    default: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.toString(dateTime.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
    }
    }
}

static void writeJson(QString &out, const QVariant &value, int depth)
{
    // Nesting this deep is not data a page needs; stop before the stack does.
    if (depth > 256 || isNone(value)) {
        // Only the value at this depth is replaced; the callers still close their brackets, so the
        // JSON stays well formed.
        out += QLatin1String("null");
        return;
    }
    // These types are settled before toInteger is asked, so true is written as a word and 2.5
    // keeps its fraction whatever that conversion accepts.
    switch (value.typeId()) {
    case QMetaType::Bool:
        out += value.toBool() ? QLatin1String("true") : QLatin1String("false");
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        out += jsonNumber(value.toDouble());
        return;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        writeJsonString(out, isoText(value));
        return;
    default:
        break;
    }
    // Comes before the integer test, so the string "42" stays a quoted string.
    if (isSafeString(value)) {
        writeJsonString(out, getSafeString(value));
        return;
    }
    if (std::optional<qlonglong> integer = toInteger(value)) {
        out += QString::number(*integer);
        return;
    }
    if (std::optional<QVariantList> list = sequenceElements(value)) {
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < list->size(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            writeJson(out, list->at(i), depth + 1);
        }
        out += QLatin1Char(']');
        return;
    }
    if (isMapping(value)) {
        const QList<std::pair<QVariant, QVariant>> members = mappingEntries(value);
        out += QLatin1Char('{');
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i > 0)
                out += QLatin1String(", ");
            // JSON keys must be strings, so an integer key 1 is written as "1".
            writeJsonString(out, textOf(members.at(i).first));
            out += QLatin1String(": ");
            writeJson(out, members.at(i).second, depth + 1);
        }
        out += QLatin1Char('}');
        return;
    }
    // Whatever matched none of the above is written as its text.
    writeJsonString(out, textOf(value));
}

static QVariant jsonScript(const Filter &filter, const QVariant &input, const QVariant &argument, bool)
{
    QString json;
    writeJson(json, input, 0);
    const SafeString id = safeStringOf(argument);
    QString out = QStringLiteral("<script");
    // Without an id the attribute is left out altogether. The id is escaped unless it is already
    // marked safe.
    if (!id.string().isEmpty())
        out += QStringLiteral(" id=\"") + QString(filter.conditionalEscape(id)) + QLatin1Char('"');
    // The JSON goes in without HTML escaping, because a browser does not decode entities inside a
    // script element. writeJsonString has already replaced the angle brackets and ampersands.
    out += QStringLiteral(" type=\"application/json\">") + json + QStringLiteral("</script>");
    return QVariant::fromValue(markSafe(SafeString(out)));
}

QList<FilterEntry> escapingFilters()
{
    return {
        {"escape", escape, true, Argument::None},
        {"escapejs", escapejs, false, Argument::None},
        {"force_escape", forceEscape, true, Argument::None},
        {"iriencode", iriencode, true, Argument::None},
        {"json_script", jsonScript, false, Argument::Optional},
        {"safe", safe, true, Argument::None},
        {"safeseq", safeseq, true, Argument::None},
        {"urlencode", urlencode, false, Argument::Optional},
    };
}

} // namespace Vorlin
