/*
 * The text inside a SafeString: a QString that also points back to the SafeString holding it, so
 * that one call changes the text and settles the mark. An edit lets QString do the work, then
 * updates the owner's mark where its rule asks for it, and returns the owner so that calls can be
 * chained. The const methods leave the owner alone and wrap QString's result in a new SafeString,
 * except split(), which returns plain strings. QString's methods are not virtual, so an edit made
 * through a plain QString reference changes the text but not the mark.
 */
#include "safestring.h"

#include <QtCore/QRegularExpression>

namespace Vorlin
{

namespace
{

// Turns the yes or no of isSafe() into the enum value that setSafety() is given.
SafeString::Safety safetyOf(const SafeString &str)
{
    return str.isSafe() ? SafeString::Safe : SafeString::NotSafe;
}

SafeString &markedNotSafe(SafeString *owner)
{
    owner->setSafety(SafeString::NotSafe);
    return *owner;
}

// Can lower the owner's mark but never raise it: safe text added to a not safe owner leaves it not
// safe, and only safe added to safe stays safe.
SafeString &markedNotSafeUnlessSafe(SafeString *owner, const SafeString &added)
{
    if (!added.isSafe())
        owner->setSafety(SafeString::NotSafe);
    return *owner;
}

// Overwrites the owner's mark in either direction, whatever it was before, unlike
// markedNotSafeUnlessSafe().
SafeString &markedLike(SafeString *owner, const SafeString &source)
{
    owner->setSafety(safetyOf(source));
    return *owner;
}

// Hands the text on as a plain QString, so that the calls below pick QString's own overloads. The
// reference must not outlive @p str.
const QString &textOf(const SafeString &str)
{
    return str.string();
}

} // namespace

// The editing overloads share four rules for the owner's mark: a plain-text
// edit makes it not safe; adding a SafeString makes it not safe only when that
// string is not; a replacement hands over its own mark; a plain insertion
// leaves the mark alone.

SafeString::NestedString::NestedString(SafeString *safeString)
    : m_safeString(safeString)
{
}

// The owner is pointed to, not owned. Edits set its mark through the pointer and the copying
// methods read the mark from it, so it must be the SafeString that holds this text, and never
// null.
SafeString::NestedString::NestedString(const QString &content, SafeString *safeString)
    : QString(content)
    , m_safeString(safeString)
{
}

SafeString::NestedString &SafeString::NestedString::operator=(const NestedString &other)
{
    // Only the text is taken over. m_safeString stays as it is, or later edits here would mark the
    // owner of @p other. The owner's mark is not changed either; that is left to whoever assigns.
    QString::operator=(other);
    return *this;
}

SafeString &SafeString::NestedString::append(const SafeString &str)
{
    QString::append(textOf(str));
    return markedNotSafeUnlessSafe(m_safeString, str);
}

SafeString &SafeString::NestedString::append(const QString &str)
{
    // The QString:: prefix matters here and in the other methods that share a name with QString's:
    // a bare append(str) would find this same overload and call itself without end.
    QString::append(str);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::append(const QLatin1StringView &str)
{
    QString::append(str);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::append(const QChar ch)
{
    QString::append(ch);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::prepend(const SafeString &str)
{
    QString::prepend(textOf(str));
    return markedNotSafeUnlessSafe(m_safeString, str);
}

SafeString &SafeString::NestedString::prepend(const QString &str)
{
    QString::prepend(str);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::prepend(const QLatin1StringView &str)
{
    QString::prepend(str);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::prepend(const QChar ch)
{
    QString::prepend(ch);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::insert(qsizetype position, const SafeString &str)
{
    // QString fills the gap with spaces when the position lies past the end: "x" inserted at 3
    // into "a" gives "a", two spaces, then "x".
    QString::insert(position, textOf(str));
    return markedNotSafeUnlessSafe(m_safeString, str);
}

SafeString &SafeString::NestedString::insert(qsizetype position, const QString &str)
{
    QString::insert(position, str);
    return *m_safeString;
}

SafeString &SafeString::NestedString::insert(qsizetype position, const QLatin1StringView &str)
{
    QString::insert(position, str);
    return *m_safeString;
}

SafeString &SafeString::NestedString::insert(qsizetype position, const QChar *unicode, qsizetype size)
{
    QString::insert(position, unicode, size);
    return *m_safeString;
}

SafeString &SafeString::NestedString::insert(qsizetype position, QChar ch)
{
    QString::insert(position, ch);
    return *m_safeString;
}

// The result is a separate SafeString with the mark the owner has at the time of the call. The
// methods that follow work the same way, up to the case changes.
SafeString SafeString::NestedString::left(qsizetype n) const
{
    return SafeString(QString::left(n), m_safeString->m_safety);
}

SafeString SafeString::NestedString::right(qsizetype n) const
{
    return SafeString(QString::right(n), m_safeString->m_safety);
}

SafeString SafeString::NestedString::mid(qsizetype position, qsizetype n) const
{
    return SafeString(QString::mid(position, n), m_safeString->m_safety);
}

SafeString SafeString::NestedString::leftJustified(qsizetype width, QChar fill, bool truncate) const
{
    return SafeString(QString::leftJustified(width, fill, truncate), m_safeString->m_safety);
}

SafeString SafeString::NestedString::rightJustified(qsizetype width, QChar fill, bool truncate) const
{
    return SafeString(QString::rightJustified(width, fill, truncate), m_safeString->m_safety);
}

SafeString SafeString::NestedString::normalized(NormalizationForm mode) const
{
    return SafeString(QString::normalized(mode), m_safeString->m_safety);
}

SafeString SafeString::NestedString::normalized(NormalizationForm mode, QChar::UnicodeVersion version) const
{
    return SafeString(QString::normalized(mode, version), m_safeString->m_safety);
}

SafeString SafeString::NestedString::repeated(qsizetype times) const
{
    return SafeString(QString::repeated(times), m_safeString->m_safety);
}

SafeString SafeString::NestedString::section(QChar sep, qsizetype start, qsizetype end, SectionFlags flags) const
{
    // Sections count from 0 and both ends are included: "a,b,c" split at a comma, from 1 to 2,
    // gives "b,c".
    return SafeString(QString::section(QString(sep), start, end, flags), m_safeString->m_safety);
}

// The mark of @p sep plays no part: it only says where to cut, and what comes back is a piece of
// the owner's text.
SafeString SafeString::NestedString::section(const SafeString &sep, qsizetype start, qsizetype end, SectionFlags flags) const
{
    return SafeString(QString::section(textOf(sep), start, end, flags), m_safeString->m_safety);
}

SafeString SafeString::NestedString::section(const QString &sep, qsizetype start, qsizetype end, SectionFlags flags) const
{
    return SafeString(QString::section(sep, start, end, flags), m_safeString->m_safety);
}

SafeString SafeString::NestedString::section(const QRegularExpression &reg, qsizetype start, qsizetype end, SectionFlags flags) const
{
    return SafeString(QString::section(reg, start, end, flags), m_safeString->m_safety);
}

SafeString SafeString::NestedString::simplified() const
{
    return SafeString(QString::simplified(), m_safeString->m_safety);
}

SafeString SafeString::NestedString::trimmed() const
{
    return SafeString(QString::trimmed(), m_safeString->m_safety);
}

// The owner's mark is not carried over, as entity names depend on case: "&Eacute;" in lower case
// names another letter.
SafeString SafeString::NestedString::toLower() const
{
    return SafeString(QString::toLower(), SafeString::NotSafe);
}

// Not safe for the same reason as toLower(): "&eacute;" becomes "&EACUTE;", which is no HTML
// entity.
SafeString SafeString::NestedString::toUpper() const
{
    return SafeString(QString::toUpper(), SafeString::NotSafe);
}

// A cut may go through an entity, as "&lt;" less one character is "&lt". The mark is dropped
// whatever was cut, even when @p n is 0, while left() passes the owner's mark on to its copy.
SafeString &SafeString::NestedString::chop(qsizetype n)
{
    QString::chop(n);
    return markedNotSafe(m_safeString);
}

// Nothing of the old text is left, but the new text is plain, so a safe owner becomes not safe.
SafeString &SafeString::NestedString::fill(QChar ch, qsizetype size)
{
    QString::fill(ch, size);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::push_back(const SafeString &other)
{
    QString::push_back(textOf(other));
    return markedLike(m_safeString, other);
}

SafeString &SafeString::NestedString::push_front(const SafeString &other)
{
    QString::push_front(textOf(other));
    return markedLike(m_safeString, other);
}

SafeString &SafeString::NestedString::remove(qsizetype position, qsizetype n)
{
    QString::remove(position, n);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::remove(QChar ch, Qt::CaseSensitivity cs)
{
    QString::remove(ch, cs);
    return markedNotSafe(m_safeString);
}

// The mark of @p str does not help here, as taking out text can join what stood around it:
// "&amp;lt;" without "amp;" is "&lt;", which shows as another text.
SafeString &SafeString::NestedString::remove(const SafeString &str, Qt::CaseSensitivity cs)
{
    QString::remove(textOf(str), cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::remove(const QString &str, Qt::CaseSensitivity cs)
{
    QString::remove(str, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::remove(const QRegularExpression &rx)
{
    // Replacing each match with an empty string removes it. An invalid expression leaves the text
    // as it was, but the mark is dropped all the same.
    QString::replace(rx, QString());
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(qsizetype position, qsizetype n, const SafeString &after)
{
    QString::replace(position, n, textOf(after));
    return markedLike(m_safeString, after);
}

SafeString &SafeString::NestedString::replace(qsizetype position, qsizetype n, const QString &after)
{
    QString::replace(position, n, after);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(qsizetype position, qsizetype n, const QChar *unicode, qsizetype size)
{
    QString::replace(position, n, unicode, size);
    return markedNotSafe(m_safeString);
}

// All @p n characters give way to a single one: "abcd" with position 1, n 2 and 'x' becomes "axd".
SafeString &SafeString::NestedString::replace(qsizetype position, qsizetype n, QChar after)
{
    QString::replace(position, n, after);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(const SafeString &before, const SafeString &after, Qt::CaseSensitivity cs)
{
    QString::replace(textOf(before), textOf(after), cs);
    return markedLike(m_safeString, after);
}

// A search text given as a plain QString makes the owner not safe even when @p after is safe. The
// overloads that search for a SafeString, a character or Latin-1 text take the mark of @p after
// instead.
SafeString &SafeString::NestedString::replace(const QString &before, const SafeString &after, Qt::CaseSensitivity cs)
{
    QString::replace(before, textOf(after), cs);
    return markedNotSafe(m_safeString);
}

// The replacement is plain text and may bring in markup, so the mark of @p before does not count.
SafeString &SafeString::NestedString::replace(const SafeString &before, const QString &after, Qt::CaseSensitivity cs)
{
    QString::replace(textOf(before), after, cs);
    return markedNotSafe(m_safeString);
}

// The mark follows from the call, not from what it changed: looking for "x" in "abc" leaves the
// text alone and still makes the owner not safe.
SafeString &SafeString::NestedString::replace(const QString &before, const QString &after, Qt::CaseSensitivity cs)
{
    QString::replace(before, after, cs);
    return markedNotSafe(m_safeString);
}

// Both texts come with their lengths, so neither buffer needs a terminating null.
SafeString &SafeString::NestedString::replace(const QChar *before, qsizetype blen, const QChar *after, qsizetype alen, Qt::CaseSensitivity cs)
{
    QString::replace(before, blen, after, alen, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(QChar ch, const SafeString &after, Qt::CaseSensitivity cs)
{
    QString::replace(ch, textOf(after), cs);
    return markedLike(m_safeString, after);
}

SafeString &SafeString::NestedString::replace(QChar ch, const QString &after, Qt::CaseSensitivity cs)
{
    QString::replace(ch, after, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(QChar before, QChar after, Qt::CaseSensitivity cs)
{
    QString::replace(before, after, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(const QLatin1StringView &before, const QLatin1StringView &after, Qt::CaseSensitivity cs)
{
    QString::replace(before, after, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(const QLatin1StringView &before, const SafeString &after, Qt::CaseSensitivity cs)
{
    QString::replace(before, textOf(after), cs);
    return markedLike(m_safeString, after);
}

SafeString &SafeString::NestedString::replace(const QLatin1StringView &before, const QString &after, Qt::CaseSensitivity cs)
{
    QString::replace(before, after, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(const SafeString &before, const QLatin1StringView &after, Qt::CaseSensitivity cs)
{
    // The mark comes from the text searched for, not from the Latin-1 replacement.
    QString::replace(textOf(before), after, cs);
    return markedLike(m_safeString, before);
}

SafeString &SafeString::NestedString::replace(const QString &before, const QLatin1StringView &after, Qt::CaseSensitivity cs)
{
    QString::replace(before, after, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(QChar c, const QLatin1StringView &after, Qt::CaseSensitivity cs)
{
    QString::replace(c, after, cs);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::replace(const QRegularExpression &rx, const SafeString &after)
{
    QString::replace(rx, textOf(after));
    return markedLike(m_safeString, after);
}

SafeString &SafeString::NestedString::replace(const QRegularExpression &rx, const QString &after)
{
    // QString fills in backreferences in the replacement: "(a)(b)" replaced with "\2\1" turns "ab"
    // into "ba".
    QString::replace(rx, after);
    return markedNotSafe(m_safeString);
}

// The parts are plain QStrings without a mark, so a caller that needs the owner's mark has to put
// it on each part again. The mark of @p sep is not looked at.
QStringList SafeString::NestedString::split(const SafeString &sep, Qt::SplitBehavior behavior, Qt::CaseSensitivity cs) const
{
    return QString::split(textOf(sep), behavior, cs);
}

QStringList SafeString::NestedString::split(const QString &sep, Qt::SplitBehavior behavior, Qt::CaseSensitivity cs) const
{
    return QString::split(sep, behavior, cs);
}

QStringList SafeString::NestedString::split(const QChar &sep, Qt::SplitBehavior behavior, Qt::CaseSensitivity cs) const
{
    return QString::split(sep, behavior, cs);
}

QStringList SafeString::NestedString::split(const QRegularExpression &rx, Qt::SplitBehavior behavior) const
{
    return QString::split(rx, behavior);
}

// One body for the integer overloads, which differ only in the type of the number. The digits
// replace the whole text, and the owner ends up not safe like after any other plain-text edit.
#define VORLIN_SETNUM_INTEGER(Type)                                \
    SafeString &SafeString::NestedString::setNum(Type n, int base) \
    {                                                              \
        QString::setNum(n, base);                                  \
        return markedNotSafe(m_safeString);                        \
    }

// Each line defines one overload, which has to be declared in the class with the same type.
VORLIN_SETNUM_INTEGER(int)
VORLIN_SETNUM_INTEGER(uint)
VORLIN_SETNUM_INTEGER(long)
VORLIN_SETNUM_INTEGER(ulong)
VORLIN_SETNUM_INTEGER(qlonglong)
VORLIN_SETNUM_INTEGER(qulonglong)
VORLIN_SETNUM_INTEGER(short)
VORLIN_SETNUM_INTEGER(ushort)

SafeString &SafeString::NestedString::setNum(double n, char format, int precision)
{
    // Floating-point numbers take a format and a precision where the integers take a base, so they
    // are written out instead of using the macro.
    QString::setNum(n, format, precision);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::setNum(float n, char format, int precision)
{
    QString::setNum(n, format, precision);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::setUnicode(const QChar *unicode, qsizetype size)
{
    // QString copies the characters, so the caller's buffer may go away afterwards.
    QString::setUnicode(unicode, size);
    return markedNotSafe(m_safeString);
}

SafeString &SafeString::NestedString::setUtf16(const ushort *unicode, qsizetype size)
{
    QString::setUtf16(unicode, size);
    return markedNotSafe(m_safeString);
}

} // namespace Vorlin
