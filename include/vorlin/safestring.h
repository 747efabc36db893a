/*
 * Pairs a text with the marks that decide whether it is escaped on output. SafeString holds the
 * text as a NestedString, a QString with a pointer back to its owner, and callers reach it through
 * string(). The editing overloads there return a SafeString reference, so calls can be chained,
 * while the const ones return new values or, for split(), plain strings.
 */
#ifndef VORLIN_SAFESTRING_H
#define VORLIN_SAFESTRING_H

#include "vorlin_export.h"

#include <QtCore/QDebug>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QRegularExpression;
QT_END_NAMESPACE

namespace Vorlin
{

/// A string that carries a safe mark (no further escaping needed) and a
/// needs-escape flag (escape when written to an OutputStream).
class VORLIN_EXPORT SafeString
{
public:
    // Safe has the value 0 and NotSafe 1, so a Safety converted to bool reads the opposite way
    // from the bool constructor, where true means safe. Compare with the enumerators instead of
    // testing the value.
    enum Safety {
        Safe,
        NotSafe
    };

    /// The text part of a SafeString. Editing it through these overloads
    /// updates the owner's safe mark, so a filter cannot forget to.
    class VORLIN_EXPORT NestedString : public QString
    {
        friend class SafeString;
        // Not owned. It has to name the SafeString this string is a member of; if it named
        // another, an edit here would update the wrong object's mark.
        SafeString *m_safeString;

    public:
        explicit NestedString(SafeString *safeString);
        NestedString(const QString &content, SafeString *safeString);
        // Unlike the assignment below, this copies the owner pointer along with the text. A
        // NestedString copied out of a SafeString therefore still refers to that SafeString and
        // must not be edited after it is gone.
        NestedString(const NestedString &other) = default;
        /// Takes the text only: the owner stays the one this string belongs to.
        NestedString &operator=(const NestedString &other);

        // These overloads hide QString's functions of the same name, which are not virtual. An
        // edit made through a QString reference or pointer to this object runs Qt's version and
        // leaves the owner's mark as it was.
        SafeString &append(const SafeString &str);
        SafeString &append(const QString &str);
        SafeString &append(const QLatin1StringView &str);
        SafeString &append(const QChar ch);

        SafeString &prepend(const SafeString &str);
        SafeString &prepend(const QString &str);
        SafeString &prepend(const QLatin1StringView &str);
        SafeString &prepend(const QChar ch);

        SafeString &insert(qsizetype position, const SafeString &str);
        SafeString &insert(qsizetype position, const QString &str);
        SafeString &insert(qsizetype position, const QLatin1StringView &str);
        SafeString &insert(qsizetype position, const QChar *unicode, qsizetype size);
        SafeString &insert(qsizetype position, QChar ch);

        // From here to toUpper() the functions are const and return a new SafeString, so a call
        // whose result is dropped has no effect on the text.
        SafeString left(qsizetype n) const;
        SafeString right(qsizetype n) const;
        SafeString mid(qsizetype position, qsizetype n = -1) const;
        SafeString leftJustified(qsizetype width, QChar fill = QLatin1Char(' '), bool truncate = false) const;
        SafeString rightJustified(qsizetype width, QChar fill = QLatin1Char(' '), bool truncate = false) const;
        SafeString normalized(NormalizationForm mode) const;
        SafeString normalized(NormalizationForm mode, QChar::UnicodeVersion version) const;
        SafeString repeated(qsizetype times) const;

        // Fields are counted from 0, and negative numbers count from the right, with -1 the last.
        // With QString's rules, section(',', 1) on "a,b,c" runs from field 1 to the end and gives
        // "b,c".
        SafeString section(QChar sep, qsizetype start, qsizetype end = -1, SectionFlags flags = SectionDefault) const;
        SafeString section(const SafeString &sep, qsizetype start, qsizetype end = -1, SectionFlags flags = SectionDefault) const;
        SafeString section(const QString &sep, qsizetype start, qsizetype end = -1, SectionFlags flags = SectionDefault) const;
        SafeString section(const QRegularExpression &reg, qsizetype start, qsizetype end = -1, SectionFlags flags = SectionDefault) const;

        SafeString simplified() const;
        SafeString trimmed() const;
        SafeString toLower() const;
        SafeString toUpper() const;

        // Removing text matters to the safe mark as much as adding it: chopping one character from
        // "&lt;" leaves "&lt", which is no longer a complete entity.
        SafeString &chop(qsizetype n);
        SafeString &fill(QChar ch, qsizetype size = -1);

        // Only a SafeString is accepted, so a plain QString converts through the implicit
        // constructor and arrives marked NotSafe.
        SafeString &push_back(const SafeString &other);
        SafeString &push_front(const SafeString &other);

        SafeString &remove(qsizetype position, qsizetype n);
        SafeString &remove(QChar ch, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &remove(const SafeString &str, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &remove(const QString &str, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &remove(const QRegularExpression &rx);

        SafeString &replace(qsizetype position, qsizetype n, const SafeString &after);
        SafeString &replace(qsizetype position, qsizetype n, const QString &after);
        SafeString &replace(qsizetype position, qsizetype n, const QChar *unicode, qsizetype size);
        SafeString &replace(qsizetype position, qsizetype n, QChar after);
        // SafeString and QString convert into each other, so each mix of the two has its own
        // overload. Without the mixed ones, a call with one of each would match the two uniform
        // overloads equally well and be ambiguous.
        SafeString &replace(const SafeString &before, const SafeString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QString &before, const SafeString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const SafeString &before, const QString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QString &before, const QString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QChar *before, qsizetype blen, const QChar *after, qsizetype alen, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(QChar ch, const SafeString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(QChar ch, const QString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(QChar before, QChar after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QLatin1StringView &before, const QLatin1StringView &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QLatin1StringView &before, const SafeString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QLatin1StringView &before, const QString &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const SafeString &before, const QLatin1StringView &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QString &before, const QLatin1StringView &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(QChar c, const QLatin1StringView &after, Qt::CaseSensitivity cs = Qt::CaseSensitive);
        SafeString &replace(const QRegularExpression &rx, const SafeString &after);
        SafeString &replace(const QRegularExpression &rx, const QString &after);

        // The parts are plain QStrings and carry no mark; a caller that needs it has to wrap each
        // part again. By default empty parts are kept, so "a,,b" split at a comma gives three.
        QStringList split(const SafeString &sep, Qt::SplitBehavior behavior = Qt::KeepEmptyParts, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
        QStringList split(const QString &sep, Qt::SplitBehavior behavior = Qt::KeepEmptyParts, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
        QStringList split(const QChar &sep, Qt::SplitBehavior behavior = Qt::KeepEmptyParts, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
        QStringList split(const QRegularExpression &rx, Qt::SplitBehavior behavior = Qt::KeepEmptyParts) const;

        SafeString &setNum(int n, int base = 10);
        SafeString &setNum(uint n, int base = 10);
        SafeString &setNum(long n, int base = 10);
        SafeString &setNum(ulong n, int base = 10);
        SafeString &setNum(qlonglong n, int base = 10);
        SafeString &setNum(qulonglong n, int base = 10);
        SafeString &setNum(short n, int base = 10);
        SafeString &setNum(ushort n, int base = 10);
        // With the defaults, six significant digits are kept: 1234567.0 becomes "1.23457e+06"
        // under QString's rules. Pass a format and precision where more digits matter.
        SafeString &setNum(double n, char format = 'g', int precision = 6);
        SafeString &setNum(float n, char format = 'g', int precision = 6);

        // The size counts UTF-16 code units, not characters, so a surrogate pair counts as two.
        SafeString &setUnicode(const QChar *unicode, qsizetype size);
        SafeString &setUtf16(const ushort *unicode, qsizetype size);
    };

    SafeString();
    // A copy needs its own nested string pointing at the new object; a memberwise copy would leave
    // the pointer on the source.
    SafeString(const SafeString &safeString);
    SafeString(const QString &str, bool safe);
    /* implicit */ SafeString(const QString &str, Safety safety = NotSafe);
    ~SafeString();

    SafeString &operator=(const SafeString &str);

    // The reference is to a member, so it is valid only as long as this SafeString lives. On a
    // const object only the const functions can be reached.
    NestedString &string();
    const NestedString &string() const;

    bool isSafe() const;
    void setSafety(Safety safety);

    bool needsEscape() const;
    void setNeedsEscape(bool needsEscape);

    SafeString operator+(const QString &str);
    SafeString operator+(const SafeString &str);
    SafeString &operator+=(const QString &str);
    SafeString &operator+=(const SafeString &str);

    bool operator==(const SafeString &other) const;
    bool operator==(const QString &other) const;

    /// The text, for code that wants a plain QString.
    operator QString() const { return m_nestedString; }

private:
    // The conversion to QString above hands out this text alone; both fields below are left
    // behind.
    NestedString m_nestedString;
    Safety m_safety;
    bool m_needsEscape;
};

/// Writes the text, so SafeStrings in QVariants show up in debug output.
VORLIN_EXPORT QDebug operator<<(QDebug debug, const SafeString &safeString);

} // namespace Vorlin

// The nested string points back at its owner, so a SafeString must never be
// moved by raw memory copy.
Q_DECLARE_TYPEINFO(Vorlin::SafeString, Q_COMPLEX_TYPE);
// Lets a QVariant hold the text together with its marks. The macro specializes a Qt template, so
// it has to stand outside the namespace.
Q_DECLARE_METATYPE(Vorlin::SafeString)

#endif
