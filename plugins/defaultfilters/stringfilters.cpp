/*
 * Implements the text filters as free functions with one common signature, listed in the table
 * that stringFilters() returns. A filter first turns its input into text with textOf or
 * safeStringOf, then builds a new value from it. Filters with a numeric argument hand the input
 * back untouched when that argument is not an integer. Nothing is remembered between calls, so the
 * filters can run in any order.
 */
#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

namespace Vorlin
{

// Builds a new string, so the safe mark and the needs-escape flag of the input have to be carried
// over by hand. "it's" becomes "it\'s".
static QVariant addslashes(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const SafeString value = safeStringOf(input);
    SafeString slashed(replacedUnits(value, {{u'\\', QLatin1String("\\\\")}, {u'"', QLatin1String("\\\"")}, {u'\'', QLatin1String("\\'")}}),
                       value.isSafe());
    slashed.setNeedsEscape(value.needsEscape());
    return QVariant::fromValue(slashed);
}

static QVariant capfirst(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const QString value = textOf(input);
    // The first character may need two code units ("𐐨") or become two
    // letters ("ß").
    const qsizetype first = value.size() > 1 && value.at(0).isHighSurrogate() ? 2 : 1;
    // The rest is copied as it is: "ßA" gives "SSA". Empty text stays empty, because left and mid
    // tolerate positions past the end.
    return value.left(first).toUpper() + value.mid(first);
}

// Padding past this many characters serves no layout, only an attempt to
// exhaust memory; such widths are refused like any other unusable one.
constexpr qlonglong maximumPaddedWidth = 1 << 20;

// Nullopt tells the callers to return their input unchanged. The limit itself is still accepted.
// Small and negative widths are not refused here; the callers add no padding when the width does
// not exceed the length of the text.
static std::optional<qsizetype> paddedWidth(const QVariant &argument)
{
    const std::optional<qlonglong> width = toInteger(argument);
    if (!width || *width > maximumPaddedWidth)
        return std::nullopt;
    return clampedWidth(*width);
}

static QVariant center(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qsizetype> target = paddedWidth(argument);
    if (!target)
        return input;
    const QString value = textOf(input);
    const qsizetype margin = *target - characterCount(value);
    if (margin <= 0)
        return value;
    // An odd margin puts the extra space where str.center would.
    const qsizetype left = margin / 2 + (margin & *target & 1);
    // "ab" in width 5 has a margin of 3 and gets two spaces on the left, one on the right. "abc"
    // in width 6 has the same margin but gets one on the left and two on the right, because the
    // extra space goes left only if the width is odd as well.
    return QString(left, QLatin1Char(' ')) + value + QString(margin - left, QLatin1Char(' '));
}

static QVariant ljust(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qsizetype> width = paddedWidth(argument);
    if (!width)
        return input;
    const QString value = textOf(input);
    // Text that is already wide enough gets zero spaces; it is never cut down to the width.
    return value + QString(qMax<qsizetype>(0, *width - characterCount(value)), QLatin1Char(' '));
}

static QVariant rjust(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qsizetype> width = paddedWidth(argument);
    if (!width)
        return input;
    const QString value = textOf(input);
    return QString(qMax<qsizetype>(0, *width - characterCount(value)), QLatin1Char(' ')) + value;
}

static QVariant cut(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    SafeString value = safeStringOf(input);
    const QString removed = textOf(argument);
    // Read before the text is edited, so that the decision below rests on the state in which the
    // input arrived.
    const bool wasSafe = value.isSafe();
    value.string().remove(removed);
    // Cutting ';' could break an entity apart, so only that loses the mark.
    if (wasSafe && removed != QLatin1String(";"))
        return QVariant::fromValue(markSafe(value));
    return QVariant::fromValue(value);
}

static QVariant lower(const Filter &, const QVariant &input, const QVariant &, bool)
{
    return toLowerCase(textOf(input));
}

static QVariant upper(const Filter &, const QVariant &input, const QVariant &, bool)
{
    return toUpperCase(textOf(input));
}

// Letters without case, such as Chinese ones, do not count, so title() treats them as word
// boundaries just like digits and punctuation.
static bool isCased(char32_t c)
{
    return QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c);
}

static bool isAsciiLower(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z');
}

static bool isAsciiUpper(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Works in two passes: the first capitalizes each run of cased letters, the second lowers the
// capitals that the first one put after an apostrophe or a digit.
static QVariant title(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const QString value = textOf(input);
    QString titled;
    titled.reserve(value.size());
    bool inWord = false;
    // By code point, so that letters outside the BMP start words too.
    const QList<uint> codePoints = value.toUcs4();
    for (const char32_t c : codePoints) {
        if (isCased(c)) {
            titled.append(QChar::fromUcs4(inWord ? QChar::toLower(c) : QChar::toTitleCase(c)));
            inWord = true;
        } else {
            titled.append(QChar::fromUcs4(c));
            inWord = false;
        }
    }
    // Letters after an apostrophe inside a word ("they're") and after a
    // digit ("1st") are not word starts.
    QString result;
    result.reserve(titled.size());
    for (qsizetype i = 0; i < titled.size(); ++i) {
        const QChar c = titled.at(i);
        // "they're" leaves the first pass as "They'Re"; here y, apostrophe and R are taken
        // together and written as "y're" begins, giving "They're". The second branch turns "1St"
        // back into "1st" in the same way. Just ASCII letters are repaired.
        if (isAsciiLower(c) && i + 2 < titled.size() && titled.at(i + 1) == QLatin1Char('\'')
            && isAsciiUpper(titled.at(i + 2))) {
            result.append(c).append(QLatin1Char('\'')).append(titled.at(i + 2).toLower());
            i += 2;
        } else if (c.isDigit() && i + 1 < titled.size() && isAsciiUpper(titled.at(i + 1))) {
            result.append(c).append(titled.at(i + 1).toLower());
            ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

static QVariant phone2numeric(const Filter &, const QVariant &input, const QVariant &, bool)
{
    // Indexed by distance from 'a', one entry for each of the 26 ASCII letters: 'q' is entry 16
    // and yields '7'.
    static const char keypad[] = "22233344455566677778889999";
    QString value = textOf(input).toLower();
    for (QChar &c : value) {
        // The ASCII test keeps the index within the table. Other characters stay, though the whole
        // text has been lowered by then.
        if (isAsciiLower(c))
            c = QLatin1Char(keypad[c.unicode() - 'a']);
    }
    return value;
}

static bool isSlugEdge(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('_');
}

static QVariant slugify(const Filter &, const QVariant &input, const QVariant &, bool)
{
    // Letters lose their accents; whatever is still not ASCII goes.
    const QString decomposed = textOf(input).normalized(QString::NormalizationForm_KD).toLower();
    QString slug;
    slug.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // After decomposition "é" is an "e" followed by a combining accent, so the letter stays
        // and the accent is dropped here.
        if (c.unicode() >= 0x80)
            continue;
        if (c.isSpace() || c == QLatin1Char('-')) {
            // Looking at the end of the slug folds a run of spaces and dashes into one dash, even
            // across dropped characters: "a & b" becomes "a-b". Underscores are not folded.
            if (!slug.endsWith(QLatin1Char('-')))
                slug.append(QLatin1Char('-'));
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            slug.append(c);
        }
    }
    qsizetype start = 0;
    qsizetype end = slug.size();
    // "  __Hi!  " has become "-__hi-" by now and is cut to "hi". The start < end test lets a slug
    // made of edge characters alone shrink to an empty string.
    while (start < end && isSlugEdge(slug.at(start)))
        ++start;
    while (end > start && isSlugEdge(slug.at(end - 1)))
        --end;
    return slug.mid(start, end - start);
}

static QVariant truncatechars(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> length = toInteger(argument);
    if (!length)
        return input;
    // Text that is short enough to stay whole also comes back in this composed form.
    const QString value = textOf(input).normalized(QString::NormalizationForm_C);
    const QString ellipsis(QChar(0x2026));
    // Characters count by code point; combining marks ride on their base.
    // The ellipsis takes the place of the last character kept, so a length
    // below two leaves the ellipsis alone.
    qlonglong count = 0;
    qsizetype cutAt = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A surrogate pair has been counted at its high half already.
        if (c.isLowSurrogate())
            continue;
        char32_t codePoint = c.unicode();
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(c, value.at(i + 1));
        if (QChar::combiningClass(codePoint) != 0)
            continue;
        ++count;
        // Only a character beyond the limit proves that a cut is needed, so the position is noted
        // now and used later. "abcdef" with 4 notes index 3 at "d", then "e" makes the count 5 and
        // the result is "abc…". Text of exactly four characters leaves the loop and is returned
        // whole.
        if (count == *length)
            cutAt = i;
        if (count > *length)
            return value.left(cutAt) + ellipsis;
    }
    return value;
}

static QVariant truncatewords(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> length = toInteger(argument);
    if (!length)
        return input;
    // Zero and negative lengths give empty text, unlike an argument that is no integer, which
    // leaves the input alone.
    if (*length <= 0)
        return QString();
    QStringList words = splitWords(textOf(input));
    // Even untruncated text is joined again with single spaces. Returning here also keeps resize()
    // below from growing the list with empty words.
    if (words.size() <= *length)
        return words.join(QLatin1Char(' '));
    words.resize(static_cast<qsizetype>(*length));
    QString result = words.join(QLatin1Char(' '));
    const QString ellipsis = QStringLiteral(" \u2026");
    // Kept words that already end in a separate ellipsis do not get a second one. Otherwise "one
    // two three" with 2 becomes "one two …".
    if (!result.endsWith(ellipsis))
        result += ellipsis;
    return result;
}

static QVariant wordcount(const Filter &, const QVariant &input, const QVariant &, bool)
{
    return splitWords(textOf(input)).size();
}

static bool isLineBreak(QChar character)
{
    const char16_t c = character.unicode();
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || (c >= 0x1c && c <= 0x1e)
        || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Lines with their line break, as str.splitlines(keepends) cuts them.
static QStringList linesWithBreaks(const QString &value)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (!isLineBreak(value.at(i)))
            continue;
        // "\r\n" is one break, so both characters stay on the same line instead of producing an
        // empty line between them.
        if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == QLatin1Char('\n'))
            ++i;
        lines.append(value.mid(start, i + 1 - start));
        start = i + 1;
    }
    // A break at the very end adds no empty last line, so joining the lines gives back the
    // original text.
    if (start < value.size())
        lines.append(value.mid(start));
    return lines;
}

// Wraps each existing line on its own, so breaks already in the text are kept and the width starts
// afresh after them.
static QVariant wordwrap(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> requested = toInteger(argument);
    if (!requested || *requested < 1)
        return input;
    const qsizetype width = clampedWidth(*requested);
    QString result;
    const QStringList lines = linesWithBreaks(textOf(input));
    for (const QString &line : lines) {
        // Widths count code points, so the line is cut as a list of them.
        const QList<uint> codePoints = line.toUcs4();
        const auto piece = [&codePoints](qsizetype from, qsizetype to) {
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()) + from,
                                     to - from);
        };
        // The line break takes no room on the line it ends.
        qsizetype end = codePoints.size();
        if (end > 0 && isLineBreak(line.back()))
            end -= line.endsWith(QLatin1String("\r\n")) ? 2 : 1;
        // Long words are never broken; a line breaks at the last space that
        // keeps it within the width, or at the first space after it.
        qsizetype start = 0;
        // For "aaa bb cc" and width 6 the search goes back from index 6, finds the space there,
        // writes "aaa bb" and goes on at "cc". A space exactly at start + width is usable, since
        // the text in front of it just fills the width. The start moves forward on each pass, so
        // the loop ends.
        while (end - start > width) {
            qsizetype space = codePoints.lastIndexOf(uint(' '), start + width);
            // Also true when nothing was found (-1) or the space lies on a part already written.
            if (space < start)
                space = codePoints.indexOf(uint(' '), start);
            if (space < 0)
                break;
            result += piece(start, space);
            result += QLatin1Char('\n');
            start = space + 1;
        }
        // Runs to the full size rather than to end, which puts the line break back.
        result += piece(start, codePoints.size());
    }
    return result;
}

// Ties each template name to its function. The argument setting has to match the function: those
// listed as Required read their argument, those listed as None ignore it.
QList<FilterEntry> stringFilters()
{
    return {
        {"addslashes", addslashes, true, Argument::None},
        {"capfirst", capfirst, true, Argument::None},
        {"center", center, true, Argument::Required},
        {"cut", cut, false, Argument::Required},
        {"ljust", ljust, true, Argument::Required},
        {"lower", lower, true, Argument::None},
        {"phone2numeric", phone2numeric, true, Argument::None},
        {"rjust", rjust, true, Argument::Required},
        {"slugify", slugify, true, Argument::None},
        {"title", title, true, Argument::None},
        {"truncatechars", truncatechars, true, Argument::Required},
        {"truncatewords", truncatewords, true, Argument::Required},
        {"upper", upper, false, Argument::None},
        {"wordcount", wordcount, false, Argument::None},
        {"wordwrap", wordwrap, true, Argument::Required},
    };
}

} // namespace Vorlin
