/*
 * Turns text and lists into HTML, strips markup and shortens marked-up text without leaving
 * elements open. Stripping and truncating both read their input through HtmlScanner: one keeps
 * just the text tokens, the other counts them while tracking open elements. The filters that write
 * tags escape their input first and add the tags afterwards, then mark the result safe. The
 * registration table at the end hands the functions to the library.
 */
#include "functionfilter.h"
#include "filterhelpers.h"
#include "htmlscanner.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QHash>

#include <algorithm>

namespace Vorlin
{

// Copies the text tokens and drops tags and comments. The flag tells the caller whether anything
// was dropped, which is the only sign that another pass may be needed.
static QString stripOnce(const QString &text, bool &changed)
{
    QString out;
    out.reserve(text.size());
    HtmlScanner scanner(text);
    HtmlToken token;
    changed = false;
    while (scanner.next(token)) {
        if (token.kind == HtmlToken::Text)
            out += QStringView(text).mid(token.start, token.end - token.start);
        else
            changed = true;
    }
    return out;
}

// Wider than the scanner's own test: letters beyond ASCII count, and so does '/' whatever comes
// after it. Some '<' are therefore dropped that the scanner would have left as text.
static bool opensTag(QChar c)
{
    return c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

// Drops every '<' that would still open a tag. Working backwards, each
// decision sees the character that really follows in the result.
static QString withoutTagOpeners(const QString &text)
{
    QString reversed;
    reversed.reserve(text.size());
    QChar following;
    // The following character is updated only when one is kept, so a run of openers falls
    // together: in "a<<b" both '<' are judged against 'b', giving "ab". A '<' at the very end, or
    // before a space as in "1 < 2", stays.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<') && opensTag(following))
            continue;
        reversed.append(c);
        following = c;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

static QVariant striptags(const Filter &, const QVariant &input, const QVariant &, bool)
{
    // Removing a tag can join its neighbours into a new one ("<<b>i>"), so
    // strip again a few times; markup nested deeper than that loses its
    // remaining tag openers instead, keeping the work linear.
    constexpr int maximumPasses = 4;
    QString text = textOf(input);
    bool changed = true;
    for (int pass = 0; pass < maximumPasses && changed; ++pass)
        text = stripOnce(text, changed);
    // Still set here means that the last allowed pass removed something. A trial pass, its text
    // discarded, then tells whether any markup is left, so that harmless '<' are not dropped
    // needlessly.
    if (changed) {
        bool more = false;
        stripOnce(text, more);
        if (more)
            text = withoutTagOpeners(text);
    }
    return text;
}

static QString normalizedNewlines(const QString &text)
{
    QString out = text;
    // The pair has to go first. Otherwise "\r\n" would become two newlines, which linebreaks takes
    // for a paragraph break.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

static QString lineBreaksAsBr(const QString &text)
{
    return replacedUnits(text, {{u'\n', QLatin1String("<br>")}});
}

// Splits at runs of two or more newlines and wraps each piece in a paragraph; a single newline
// stays inside its piece and becomes a line break. Empty input still gives one empty paragraph.
static QVariant linebreaks(const Filter &filter, const QVariant &input, const QVariant &, bool autoEscape)
{
    const SafeString value = safeStringOf(input);
    const bool escape = autoEscape && !value.isSafe();
    const QString text = normalizedNewlines(value);
    QStringList paragraphs;
    qsizetype start = 0;
    qsizetype i = 0;
    // Runs up to and including the size, so that the last piece is added too. For "a\n\nb" the run
    // at 1 ends the piece "a" and moves start to 3; reaching 4, the size, adds "b".
    while (i <= text.size()) {
        if (i == text.size()) {
            paragraphs.append(text.mid(start));
            break;
        }
        qsizetype run = 0;
        while (i + run < text.size() && text.at(i + run) == QLatin1Char('\n'))
            ++run;
        if (run >= 2) {
            paragraphs.append(text.mid(start, i - start));
            start = i + run;
        }
        i += run > 0 ? run : 1;
    }
    QString out;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            out += QLatin1String("\n\n");
        // Escaping comes before the line breaks are inserted, or the new tags would be escaped as
        // well.
        const QString paragraph = lineBreaksAsBr(escapedIf(filter, paragraphs.at(p), escape));
        out += QLatin1String("<p>") + paragraph + QLatin1String("</p>");
    }
    return QVariant::fromValue(markSafe(SafeString(out)));
}

static QVariant linebreaksbr(const Filter &filter, const QVariant &input, const QVariant &, bool autoEscape)
{
    const SafeString value = safeStringOf(input);
    const QString text = escapedIf(filter, normalizedNewlines(value), autoEscape && !value.isSafe());
    return QVariant::fromValue(markSafe(SafeString(lineBreaksAsBr(text))));
}

static QVariant linenumbers(const Filter &filter, const QVariant &input, const QVariant &, bool autoEscape)
{
    const SafeString value = safeStringOf(input);
    const bool escape = autoEscape && !value.isSafe();
    QStringList lines = QString(value).split(QLatin1Char('\n'));
    // Numbers are padded to the digits of the highest one: with 10 lines the first reads "01. ",
    // with 9 it reads "1. ".
    const int width = static_cast<int>(QString::number(lines.size()).size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line's text is filled in last, so a "%1" or "%2" within it is not taken for a
        // placeholder.
        lines[i] = QStringLiteral("%1. %2")
                       .arg(i + 1, width, 10, QLatin1Char('0'))
                       .arg(escapedIf(filter, lines.at(i), escape));
    }
    return QVariant::fromValue(markSafe(SafeString(lines.join(QLatin1Char('\n')))));
}

namespace
{

// Walks markup, counting characters or words of text while keeping track
// of the elements open at the point where the text is to be cut.
class HtmlTruncator
{
public:
    HtmlTruncator(const QString &text, qlonglong length, qlonglong cutLength, bool words)
        : m_text(text)
        , m_length(length)
        , m_cutLength(cutLength)
        , m_words(words)
    {
    }

    // Returns the text unchanged when it fits. Otherwise it cuts at the remembered position, adds
    // the ellipsis and closes the open elements, innermost first. With a length of 5 and a cut
    // length of 4, "<b>abcd</b>ef" becomes "<b>abcd…</b>".
    QString truncate(const QString &ellipsis)
    {
        HtmlScanner scanner(m_text);
        HtmlToken token;
        // Counting ends one unit past the limit, which is enough to know that the text is too
        // long. Tags are tracked only before the cut is reached, since later ones are not in the
        // output; an end tag right after the cut must not count as written.
        while (m_count <= m_length && scanner.next(token)) {
            if (token.kind == HtmlToken::Text)
                countText(token);
            else if (token.kind == HtmlToken::Tag && m_count < m_cutLength)
                trackTag(HtmlTag::parse(QStringView(m_text).mid(token.start, token.end - token.start)));
        }
        if (m_count <= m_length)
            return m_text;
        QString out = m_text.left(m_cutAt) + ellipsis;
        for (const QString &name : std::as_const(m_openTags))
            out += QLatin1String("</") + name + QLatin1Char('>');
        return out;
    }

private:
    // The cut position is noted when its unit is counted, before it is known whether a cut is
    // needed. With a cut length of 0 or less it never matches, and the position stays 0.
    void countUnit(qsizetype end)
    {
        ++m_count;
        if (m_count == m_cutLength)
            m_cutAt = end;
    }

    void countText(const HtmlToken &token)
    {
        for (qsizetype i = token.start; i < token.end && m_count <= m_length; ++i) {
            if (!m_words) {
                const qsizetype end = characterEnd(i, token.end);
                countUnit(end);
                i = end - 1;
                continue;
            }
            if (isWordBreak(m_text.at(i)))
                continue;
            // A word also ends with its token, so "a<b>b</b>" counts as two words.
            qsizetype end = i;
            while (end < token.end && !isWordBreak(m_text.at(end)))
                ++end;
            countUnit(end);
            i = end - 1;
        }
    }

    // Where the character at i ends: a surrogate pair or an entity such as
    // "&amp;" is one character, never cut apart.
    qsizetype characterEnd(qsizetype i, qsizetype end) const
    {
        const QChar c = m_text.at(i);
        if (c.isHighSurrogate() && i + 1 < end && m_text.at(i + 1).isLowSurrogate())
            return i + 2;
        if (c != QLatin1Char('&'))
            return i + 1;
        // Limits the part between '&' and ';' to 31 code units. Without a ';' directly after the
        // name, the '&' counts alone and the letters behind it are counted one by one.
        constexpr qsizetype longestEntity = 32;
        qsizetype j = i + 1;
        if (j < end && m_text.at(j) == QLatin1Char('#'))
            ++j;
        const qsizetype nameStart = j;
        while (j < end && j - i < longestEntity && isAsciiAlphanumeric(m_text.at(j)))
            ++j;
        if (j > nameStart && j < end && m_text.at(j) == QLatin1Char(';'))
            return j + 1;
        return i + 1;
    }

    static bool isAsciiAlphanumeric(QChar c)
    {
        return c.unicode() < 0x80 && c.isLetterOrNumber();
    }

    static bool isWordBreak(QChar c)
    {
        return c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>');
    }

    void trackTag(const HtmlTag &tag)
    {
        if (tag.declaration || tag.name.isEmpty() || tag.selfClosing || tag.isVoid())
            return;
        if (!tag.closing) {
            m_openTags.prepend(tag.name);
            ++m_openCounts[tag.name];
            return;
        }
        // An end tag also closes the elements opened after its start tag.
        // Looking only for elements that are open keeps stray end tags cheap.
        if (m_openCounts.value(tag.name) == 0)
            return;
        // The list runs from the innermost element outwards, so the first match is the nearest
        // one. With i, b and p open, "</b>" is found at 1: i and b go, p stays. The counts are
        // lowered before the names are removed, because they are looked up by those names.
        const qsizetype index = m_openTags.indexOf(tag.name);
        for (qsizetype i = 0; i <= index; ++i)
            --m_openCounts[m_openTags.at(i)];
        m_openTags.remove(0, index + 1);
    }

    // Held by reference, so the string must outlive the truncator. A temporary will do only while
    // truncate is called within the same expression.
    const QString &m_text;
    const qlonglong m_length;
    const qlonglong m_cutLength;
    const bool m_words;
    qlonglong m_count = 0;
    qsizetype m_cutAt = 0;
    QStringList m_openTags; // innermost first
    // How often each name occurs in m_openTags; the two must change together.
    QHash<QString, qsizetype> m_openCounts;
};

} // namespace

static QVariant truncatecharsHtml(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> length = toInteger(argument);
    if (!length)
        return input;
    // Composing first makes a letter and its combining accent count as one character where a
    // composed form exists.
    const QString text = textOf(input).normalized(QString::NormalizationForm_C);
    // The ellipsis is one of the characters allowed; below two it stands alone.
    const qlonglong kept = qMax<qlonglong>(0, *length);
    return HtmlTruncator(text, kept, kept - 1, false).truncate(QString(QChar(0x2026)));
}

static QVariant truncatewordsHtml(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qlonglong> length = toInteger(argument);
    if (!length)
        return input;
    // No words allowed gives an empty string, without the ellipsis that truncatechars_html would
    // leave.
    if (*length <= 0)
        return QString();
    return HtmlTruncator(textOf(input), *length, *length, true).truncate(QStringLiteral(" \u2026"));
}

namespace
{

// Writes nested list items, indented by one tab per level. The outer list element is left to the
// template: at depth 1, "a" followed by a list of "b" gives an item "a" that contains a ul with
// the item "b".
class ListFormatter
{
public:
    ListFormatter(const Filter &filter, bool autoEscape)
        : m_filter(filter)
        , m_autoEscape(autoEscape)
    {
    }

    // A list item followed by a list holds that list as its sub-list.
    QString format(const QVariantList &items, int depth) const
    {
        const QString indent(depth, QLatin1Char('\t'));
        QStringList output;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QVariant &item = items.at(i);
            QString sublist;
            if (i + 1 < items.size()) {
                const std::optional<QVariantList> children = sequenceElements(items.at(i + 1));
                if (children && depth < maximumDepth) {
                    // Skips the list just taken as a sub-list, even an empty one, so that it is
                    // not written again as an item. A list that no item precedes is not taken this
                    // way and is written as its text.
                    ++i;
                    if (!children->isEmpty()) {
                        sublist = QLatin1Char('\n') + indent + QLatin1String("<ul>\n")
                            + format(*children, depth + 1) + QLatin1Char('\n') + indent
                            + QLatin1String("</ul>\n") + indent;
                    }
                }
            }
            output.append(indent + QLatin1String("<li>") + itemText(item) + sublist
                          + QLatin1String("</li>"));
        }
        return output.join(QLatin1Char('\n'));
    }

private:
    // Deeper nesting is written as text rather than risk the stack.
    static constexpr int maximumDepth = 200;

    QString itemText(const QVariant &item) const
    {
        // The item keeps its own safe mark here, so escaping is decided item by item and not by
        // the list as a whole.
        const SafeString text = safeStringOf(item);
        return m_autoEscape ? QString(m_filter.conditionalEscape(text)) : QString(text);
    }

    const Filter &m_filter;
    const bool m_autoEscape;
};

} // namespace

static QVariant unorderedList(const Filter &filter, const QVariant &input, const QVariant &, bool autoEscape)
{
    const std::optional<QVariantList> items = sequenceElements(input);
    if (!items)
        return input;
    return QVariant::fromValue(markSafe(SafeString(ListFormatter(filter, autoEscape).format(*items, 1))));
}

QList<FilterEntry> htmlFilters()
{
    // Only the two truncating filters need an argument; the other functions ignore theirs.
    return {
        {"linebreaks", linebreaks, true, Argument::None},
        {"linebreaksbr", linebreaksbr, true, Argument::None},
        {"linenumbers", linenumbers, true, Argument::None},
        {"striptags", striptags, true, Argument::None},
        {"truncatechars_html", truncatecharsHtml, true, Argument::Required},
        {"truncatewords_html", truncatewordsHtml, true, Argument::Required},
        {"unordered_list", unorderedList, true, Argument::None},
    };
}

} // namespace Vorlin
