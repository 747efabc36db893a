#ifndef VORLIN_DEFAULTFILTERS_FILTERHELPERS_H
#define VORLIN_DEFAULTFILTERS_FILTERHELPERS_H

#include "numbers.h"
#include "sequences.h"

#include <vorlin/safestring.h>

#include <QtCore/QVariant>

#include <initializer_list>
#include <optional>

namespace Vorlin
{

class Filter;

/// The text of any value; lists read as they are written into a template.
QString textOf(const QVariant &value);

/// The value as a SafeString: strings keep their marks, anything else
/// becomes its text, not safe.
SafeString safeStringOf(const QVariant &value);

/// Whether the value stands for "nothing": invalid, a null pointer.
bool isNone(const QVariant &value);

/// The value at a dotted path below @p object, through property lookup.
QVariant lookupPath(const QVariant &object, const QString &path);

/// @p text in UTF-8 with every byte that is neither an ASCII letter or
/// digit, nor one of "_.-~", nor in @p safe written as %XX.
QString percentEncode(const QString &text, const QByteArray &safe);

/// The words of @p text: the runs of characters between whitespace.
QStringList splitWords(const QString &text);

/// The number of characters of @p text, counting a surrogate pair as one.
qsizetype characterCount(QStringView text);

/// The characters of @p text, each a string of one code point.
QStringList characters(const QString &text);

/// The first @p count characters of @p text; a surrogate pair is never split.
QString leftCharacters(const QString &text, qsizetype count);

/// A QString width clamped to what a QString can hold.
qsizetype clampedWidth(qlonglong width);

/// The text escaped through the filter's stream when @p escape is set,
/// unchanged otherwise; the safe mark of @p text decides nothing.
QString escapedIf(const Filter &filter, const QString &text, bool escape);

/// A code unit and the text that stands for it.
struct UnitReplacement {
    char16_t unit;
    QLatin1String text;
};

/// @p text with every listed code unit replaced, in one pass: replacing a
/// character with a longer text through QString::replace slows down with the
/// square of the length.
QString replacedUnits(const QString &text, std::initializer_list<UnitReplacement> replacements);

/// @p text in upper (or lower) case. Qt's own conversion slows down with the
/// square of the number of characters that grow ("ß" becomes "SS"), so
/// long texts are converted in slices of bounded length.
QString toUpperCase(const QString &text);
QString toLowerCase(const QString &text);

} // namespace Vorlin

#endif
