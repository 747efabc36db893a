/*
 * Turns web and email addresses inside text into HTML links. The text is split into alternating
 * runs of separators and words, and each run goes through Urlizer::handleWord, which trims
 * punctuation, recognizes the kind of address, builds the target and writes the anchor, or returns
 * the run without a link. Both filters share this path and differ in the limit on the visible
 * text. Their result is marked safe, so text copied from the input has to pass the escaping
 * decision held in Urlizer before it is written out.
 */
#include "functionfilter.h"
#include "filterhelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QUrl>

#include <optional>

namespace Vorlin
{

namespace
{

// Compared with the trimmed word before its entities are decoded; a longer word is not linked as a
// URL or a bare domain.
constexpr qsizetype maximumUrlLength = 2048;
// Applies to the whole domain of an email address, not to its single labels.
constexpr qsizetype maximumDomainLength = 63;

// Angle brackets and quotes end a word, so in "<b>ab.org</b>" the address is seen apart from the
// tags around it.
bool isSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"')
        || c == QLatin1Char('\'');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Undoes the entities that text written into a page commonly carries.
QString unescapeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const std::pair<QLatin1String, QChar> entities[] = {
        {QLatin1String("&amp;"), QLatin1Char('&')},
        {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&gt;"), QLatin1Char('>')},
        {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&#39;"), QLatin1Char('\'')},
        {QLatin1String("&#x27;"), QLatin1Char('\'')},
    };
    QString out;
    out.reserve(text.size());
    // A single pass that does not look at its own output again: "&amp;lt;" becomes "&lt;", not
    // "<".
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text.at(i) == QLatin1Char('&')) {
            for (const auto &[entity, character] : entities) {
                if (QStringView(text).mid(i).startsWith(entity, Qt::CaseInsensitive)) {
                    out += character;
                    // One less than the entity's length, because the loop adds one itself.
                    i += entity.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text.at(i);
    }
    return out;
}

// Returns -1 for anything but a hex digit, which lets requoted() tell a real escape from a stray
// percent sign.
int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Percent-escapes what a URL may not hold, keeping its delimiters; escapes
// already present are decoded first so that they are not escaped twice.
QString requoted(const QString &text)
{
    // Decoding is done on bytes because one character may span several escapes: "%C3%A9" has to be
    // joined to two bytes before fromUtf8 can read it as "é".
    QByteArray decoded;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Both digits must be there and valid; otherwise the percent sign is taken literally and
        // gets encoded with the rest.
        if (utf8.at(i) == '%' && i + 2 < utf8.size()) {
            const int high = hexValue(QLatin1Char(utf8.at(i + 1)));
            const int low = hexValue(QLatin1Char(utf8.at(i + 2)));
            if (high >= 0 && low >= 0) {
                decoded.append(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.append(utf8.at(i));
    }
    return percentEncode(QString::fromUtf8(decoded), QByteArrayLiteral(":/?#[]@!$&'()*+,;=~"));
}

// The authority of a URL with its host name in ASCII form; user and port
// around it stay as they are.
QString asciiAuthority(const QString &authority)
{
    // Without an '@' lastIndexOf gives -1, so the host starts at 0.
    const qsizetype hostStart = authority.lastIndexOf(QLatin1Char('@')) + 1;
    qsizetype hostEnd = authority.size();
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    if (colon >= hostStart && !authority.mid(hostStart).startsWith(QLatin1Char('[')))
        hostEnd = colon;
    const QString host = authority.mid(hostStart, hostEnd - hostStart);
    const QByteArray ace = QUrl::toAce(host);
    // An empty result means that the host has no valid ASCII form; it is then percent-escaped
    // instead of being lost.
    const QString asciiHost = ace.isEmpty() ? requoted(host) : QString::fromLatin1(ace);
    return authority.left(hostStart) + asciiHost + authority.mid(hostEnd);
}

// The URL to link to: the scheme in lower case, the host in its ASCII
// form, the rest quoted.
QString linkTarget(const QString &url)
{
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return requoted(url);
    const qsizetype hostStart = schemeEnd + 3;
    qsizetype hostEnd = hostStart;
    // The authority ends at the first '/', '?' or '#'. It is handled apart from the rest because a
    // host name takes the ASCII form while path and query take percent escapes.
    while (hostEnd < url.size() && !QStringLiteral("/?#").contains(url.at(hostEnd)))
        ++hostEnd;
    return url.left(schemeEnd).toLower() + QLatin1String("://")
        + asciiAuthority(url.mid(hostStart, hostEnd - hostStart)) + requoted(url.mid(hostEnd));
}

bool isPlainUrl(const QString &word)
{
    if (!word.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !word.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    qsizetype i = word.indexOf(QLatin1String("://")) + 3;
    if (i < word.size() && word.at(i) == QLatin1Char('['))
        ++i;
    return i < word.size() && isWordChar(word.at(i));
}

// "www.example.com", or a bare domain of a well-known top-level domain.
// Anything with a scheme of its own is not bare.
bool isBareDomain(const QString &word)
{
    if (word.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    if (word.isEmpty() || word.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
        || !isWordChar(word.at(0)) || word.contains(QLatin1String("://")))
        return false;
    static const QStringList domains = {QStringLiteral("com"), QStringLiteral("edu"),
                                        QStringLiteral("gov"), QStringLiteral("int"),
                                        QStringLiteral("mil"), QStringLiteral("net"),
                                        QStringLiteral("org")};
    const qsizetype firstAt = word.indexOf(QLatin1Char('@'));
    // Starting at index 2 demands two characters before the first dot that counts: "ab.org" is
    // accepted, "a.org" is not.
    for (qsizetype dot = word.indexOf(QLatin1Char('.'), 2); dot >= 0;
         dot = word.indexOf(QLatin1Char('.'), dot + 1)) {
        // An '@' before the dot means an email address, which handleWord tests for afterwards. One
        // behind it, as in "ab.org/@me", does no harm.
        if (firstAt >= 0 && firstAt < dot)
            return false;
        // The dot plus three letters, which fits since all listed domains have three; one of
        // another length would need a different test here. In "docs.ab.org/x" the first dot fails,
        // as neither the end nor a '/' follows its three characters, and the second one matches
        // "org".
        const qsizetype end = dot + 4;
        if (end > word.size() || (end < word.size() && word.at(end) != QLatin1Char('/')))
            continue;
        if (domains.contains(word.mid(dot + 1, 3).toLower()))
            return true;
    }
    return false;
}

// Needs a single '@' with text on both sides and a dot inside the domain, so "me@localhost" is
// refused.
bool isEmail(const QString &word)
{
    if (word.count(QLatin1Char('@')) != 1 || word.startsWith(QLatin1Char('@'))
        || word.endsWith(QLatin1Char('@')))
        return false;
    const QString domain = word.section(QLatin1Char('@'), 1);
    return domain.size() <= maximumDomainLength && domain.contains(QLatin1Char('.'))
        && !domain.startsWith(QLatin1Char('.'));
}

// A ';' that ends an entity such as "&amp;" belongs to the word.
bool endsWithEntity(QStringView text)
{
    if (!text.endsWith(QLatin1Char(';')))
        return false;
    constexpr qsizetype longestEntity = 32;
    // Walks back from the character before the ';' to the '&', giving up at anything that cannot
    // be part of an entity or after 32 characters in all.
    for (qsizetype i = text.size() - 2; i >= 0 && text.size() - i <= longestEntity; --i) {
        const QChar c = text.at(i);
        // At least one character has to stand between the two, so "&;" is no entity.
        if (c == QLatin1Char('&'))
            return i < text.size() - 2;
        if (!c.isLetterOrNumber() && c != QLatin1Char('#'))
            return false;
    }
    return false;
}

struct TrimmedWord {
    QString lead;
    QString middle;
    QString trail;
};

// Splits off the punctuation around a word: opening brackets in front,
// closing brackets that have no partner inside, and trailing ".,:;!".
TrimmedWord trimPunctuation(const QString &word)
{
    qsizetype begin = 0;
    qsizetype end = word.size();
    // Openers are counted in [0] and closers in [1]. The counts start with the whole word and are
    // lowered for each bracket trimmed, so they keep describing the range from begin to end.
    qsizetype parens[2] = {word.count(QLatin1Char('(')), word.count(QLatin1Char(')'))};
    qsizetype brackets[2] = {word.count(QLatin1Char('[')), word.count(QLatin1Char(']'))};
    static const QString trailing = QStringLiteral(".,:;!");
    bool trimmed = true;
    // Each removal may expose punctuation of another kind, hence the restart. "(ab.org/x_(y))."
    // loses the "(", then the ".", then one ")" because two closers face one opener. The last ")"
    // now has its partner and stays, leaving "ab.org/x_(y)" as the middle.
    while (trimmed && begin < end) {
        trimmed = false;
        const QChar first = word.at(begin);
        if (first == QLatin1Char('(') || first == QLatin1Char('[')) {
            --(first == QLatin1Char('(') ? parens : brackets)[0];
            ++begin;
            trimmed = true;
            continue;
        }
        const QChar last = word.at(end - 1);
        if ((last == QLatin1Char(')') && parens[1] == parens[0] + 1)
            || (last == QLatin1Char(']') && brackets[1] == brackets[0] + 1)) {
            --(last == QLatin1Char(')') ? parens : brackets)[1];
            --end;
            trimmed = true;
            continue;
        }
        // The check sees only what is left of the word, so the ';' of a closing "&gt;" is kept
        // with its entity.
        if (trailing.contains(last) && !endsWithEntity(QStringView(word).mid(begin, end - begin))) {
            --end;
            trimmed = true;
        }
    }
    return {word.left(begin), word.mid(begin, end - begin), word.mid(end)};
}

// Holds the settings for one run over a text. The filter is kept by reference and must outlive the
// object, which both callers ensure by using it as a temporary. No limit means that link texts are
// shown in full.
class Urlizer
{
public:
    Urlizer(const Filter &filter, std::optional<qlonglong> limit, bool autoEscape, bool safeInput)
        : m_filter(filter)
        , m_limit(limit)
        , m_escape(autoEscape && !safeInput)
    {
    }

    QString urlize(const QString &text) const
    {
        QString out;
        qsizetype start = 0;
        while (start < text.size()) {
            // Each character falls into exactly one run, and the runs are written in order, so
            // spacing between words survives unchanged.
            const bool separator = isSeparator(text.at(start));
            qsizetype end = start + 1;
            while (end < text.size() && isSeparator(text.at(end)) == separator)
                ++end;
            out += handleWord(text.mid(start, end - start));
            start = end;
        }
        return out;
    }

private:
    QString escaped(const QString &text) const { return escapedIf(m_filter, text, m_escape); }

    QString handleWord(const QString &word) const
    {
        // All three kinds of address need at least one of these characters, so ordinary words and
        // separator runs leave early.
        if (!word.contains(QLatin1Char('.')) && !word.contains(QLatin1Char('@'))
            && !word.contains(QLatin1Char(':')))
            return escaped(word);
        const TrimmedWord parts = trimPunctuation(word);
        QString url;
        bool nofollow = true;
        // The order matters: a word is tried as a full URL, then as a bare domain, then as an
        // email address, and the first match sets the target.
        if (parts.middle.size() <= maximumUrlLength && isPlainUrl(parts.middle)) {
            url = linkTarget(unescapeEntities(parts.middle));
        } else if (parts.middle.size() <= maximumUrlLength && isBareDomain(parts.middle)) {
            url = linkTarget(QLatin1String("http://") + unescapeEntities(parts.middle));
        } else if (!parts.middle.contains(QLatin1Char(':')) && isEmail(parts.middle)) {
            const QString local = parts.middle.section(QLatin1Char('@'), 0, 0);
            const QString domain = parts.middle.section(QLatin1Char('@'), 1);
            const QByteArray ace = QUrl::toAce(domain);
            // Returns the whole word, not just the middle, so that trimmed punctuation is not
            // lost.
            if (ace.isEmpty())
                return escaped(word);
            url = QLatin1String("mailto:") + local + QLatin1Char('@') + QString::fromLatin1(ace);
            nofollow = false;
        }
        if (url.isEmpty())
            return escaped(word);
        // The target is escaped even for safe input, because linkTarget was given decoded text:
        // "&amp;" in a query became "&" and has to be written as an entity again. The other parts
        // follow m_escape.
        return escaped(parts.lead) + QLatin1String("<a href=\"") + QString(m_filter.escape(url))
            + QLatin1Char('"') + (nofollow ? QLatin1String(" rel=\"nofollow\"") : QLatin1String(""))
            + QLatin1Char('>') + escaped(shortened(parts.middle)) + QLatin1String("</a>")
            + escaped(parts.trail);
    }

    // Shortens the visible text alone; the target stays complete. The ellipsis counts towards the
    // limit: "ab.org/long" with 8 keeps seven characters and shows "ab.org/…".
    QString shortened(const QString &text) const
    {
        if (!m_limit || characterCount(text) <= *m_limit)
            return text;
        const qlonglong kept = qMax<qlonglong>(0, *m_limit - 1);
        return leftCharacters(text, clampedWidth(kept)) + QChar(0x2026);
    }

    const Filter &m_filter;
    const std::optional<qlonglong> m_limit;
    const bool m_escape;
};

} // namespace

static QVariant urlize(const Filter &filter, const QVariant &input, const QVariant &, bool autoEscape)
{
    const SafeString value = safeStringOf(input);
    return QVariant::fromValue(
        markSafe(SafeString(Urlizer(filter, std::nullopt, autoEscape, value.isSafe()).urlize(value))));
}

static QVariant urlizetrunc(const Filter &filter, const QVariant &input, const QVariant &argument, bool autoEscape)
{
    const std::optional<qlonglong> limit = toInteger(argument);
    // Without a usable limit the input comes back with no links at all, rather than with links in
    // full length.
    if (!limit)
        return input;
    const SafeString value = safeStringOf(input);
    return QVariant::fromValue(
        markSafe(SafeString(Urlizer(filter, limit, autoEscape, value.isSafe()).urlize(value))));
}

QList<FilterEntry> urlizeFilters()
{
    return {
        {"urlize", urlize, true, Argument::None},
        {"urlizetrunc", urlizetrunc, true, Argument::Required},
    };
}

} // namespace Vorlin
