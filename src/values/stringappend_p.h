#ifndef VORLIN_STRINGAPPEND_P_H
#define VORLIN_STRINGAPPEND_P_H

#include <QtCore/QString>

#include <cstring>

namespace Vorlin
{

/// Writes into the string a render writes into, in line: a render makes
/// many thousands of short writes, and a call for each costs as much as the
/// copy.
namespace StringAppend
{

/// Grows @p out to @p size characters by resize, which keeps Qt's geometric
/// growth of the capacity; out of the way of the writes that fit.
QChar *growByResize(QString &out, qsizetype size);

/// Room for @p size more characters at the end of @p out, to be written.
inline QChar *grow(QString &out, qsizetype size)
{
    QString::DataPointer &data = out.data_ptr();
    const qsizetype start = data.size;
    // Most writes fit in the room the string has: its length moves on, and
    // the terminating null with it, as resize would do without a call.
    if (!data.needsDetach() && data.freeSpaceAtEnd() > size) {
        data.size = start + size;
        data.data()[data.size] = u'\0';
        return reinterpret_cast<QChar *>(data.data() + start);
    }
    return growByResize(out, start + size) + start;
}

/// Copies @p size characters. Most writes are short: up to sixteen
/// characters go as two fixed-size copies that meet or overlap, without a
/// call.
inline void copyCharacters(char16_t *to, const char16_t *from, qsizetype size)
{
    if (size >= 8 && size <= 16) {
        std::memcpy(to, from, 8 * sizeof(char16_t));
        std::memcpy(to + size - 8, from + size - 8, 8 * sizeof(char16_t));
    } else if (size >= 4 && size < 8) {
        std::memcpy(to, from, 4 * sizeof(char16_t));
        std::memcpy(to + size - 4, from + size - 4, 4 * sizeof(char16_t));
    } else if (size < 4) {
        for (qsizetype i = 0; i < size; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, size * sizeof(char16_t));
    }
}

/// Appends @p text to @p out.
inline void appendInPlace(QString &out, QStringView text)
{
    if (!text.isEmpty())
        copyCharacters(reinterpret_cast<char16_t *>(grow(out, text.size())), text.utf16(), text.size());
}

} // namespace StringAppend

} // namespace Vorlin

#endif
