#include "outputstream.h"

#include "outputtarget_p.h"
#include "renderbudget_p.h"
#include "safestring.h"
#include "stringappend_p.h"

#include <QtCore/QTextStream>
#include <QtCore/qalgorithms.h>

#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The few functions every write passes through take in all they call: the
// compiler would otherwise keep Qt's small string helpers out of line there.
#ifdef __GNUC__
#define VORLIN_FLATTEN __attribute__((flatten))
#else
#define VORLIN_FLATTEN
#endif

namespace Vorlin
{

Q_NEVER_INLINE QChar *StringAppend::growByResize(QString &out, qsizetype size)
{
    out.resize(size);
    return out.data();
}

OutputStream::OutputStream()
    : m_stream(nullptr)
{
}

OutputStream::OutputStream(QTextStream *stream)
    : m_stream(stream)
{
}

OutputStream::~OutputStream() = default;

namespace
{

using StringAppend::appendInPlace;
using StringAppend::grow;

// The entity of each character that needs one, by character: all lie below 64.
constexpr auto entities = [] {
    std::array<QStringView, 64> table{};
    table[u'&'] = u"&amp;";
    table[u'<'] = u"&lt;";
    table[u'>'] = u"&gt;";
    table[u'"'] = u"&quot;";
    table[u'\''] = u"&#39;";
    return table;
}();

QStringView entityFor(char16_t ch)
{
    return ch < entities.size() ? entities[ch] : QStringView();
}

// The same characters as bits of one word, for the test of every character.
constexpr quint64 specialCharacters = [] {
    quint64 bits = 0;
    for (std::size_t ch = 0; ch < entities.size(); ++ch) {
        if (!entities[ch].isEmpty())
            bits |= quint64(1) << ch;
    }
    return bits;
}();

bool isSpecial(char16_t ch)
{
    return ch < 64 && (specialCharacters >> ch) & 1;
}

// A bit for each of the eight characters from @p at that needs an entity,
// the lowest for the first.
uint specialsAmongEight(const char16_t *at)
{
#ifdef __SSE2__
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'&')), _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'<'))),
                     _mm_or_si128(_mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'>')), _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'"')))),
        _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\'')));
    return uint(_mm_movemask_epi8(_mm_packs_epi16(found, _mm_setzero_si128())));
#else
    uint bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= uint(isSpecial(at[i])) << i;
    return bits;
#endif
}

qsizetype firstSpecial(QStringView text, qsizetype from = 0)
{
    const char16_t *const begin = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
    for (; i + 8 <= size; i += 8) {
        if (const uint bits = specialsAmongEight(begin + i))
            return i + qCountTrailingZeroBits(bits);
    }
    if (i == size)
        return size;
    // The last few characters are tested among the eight that end the
    // text, leaving out those before the start.
    if (size >= 8) {
        const qsizetype window = size - 8;
        const uint bits = specialsAmongEight(begin + window) >> (i - window);
        return bits ? i + qCountTrailingZeroBits(bits) : size;
    }
    for (; i < size; ++i) {
        if (isSpecial(begin[i]))
            return i;
    }
    return size;
}

// The longest entity, the most one character can grow by escaping.
constexpr qsizetype longestEntity = [] {
    qsizetype longest = 0;
    for (std::size_t ch = 0; ch < entities.size(); ++ch)
        longest = std::max(longest, entities[ch].size());
    return longest;
}();

// The length of @p text escaped, its first special character at @p special.
qsizetype escapedSize(QStringView text, qsizetype special)
{
    qsizetype size = text.size();
    while (special < text.size()) {
        size += entityFor(text[special].unicode()).size() - 1;
        special = firstSpecial(text, special + 1);
    }
    return size;
}

constexpr qsizetype shortestEntity = [] {
    qsizetype shortest = longestEntity;
    for (std::size_t ch = 0; ch < entities.size(); ++ch) {
        if (!entities[ch].isEmpty())
            shortest = std::min(shortest, entities[ch].size());
    }
    return shortest;
}();

// An entity is copied as its first four characters and its last four,
// which meet or overlap, rather than character by character.
static_assert(shortestEntity >= 4 && longestEntity <= 8);

char16_t *writeEntity(char16_t *to, char16_t special)
{
    const QStringView entity = entities[special];
    const qsizetype size = entity.size();
    std::memcpy(to, entity.utf16(), 4 * sizeof(char16_t));
    std::memcpy(to + size - 4, entity.utf16() + size - 4, 4 * sizeof(char16_t));
    return to + size;
}

// Writes @p text escaped from @p to on, which has room for all of it, and
// returns the end of what it wrote. Eight characters are copied at a time,
// which never goes past the room as the rest of the text takes at least as
// much; the output moves on over those before the first special one.
char16_t *writeEscaped(char16_t *to, QStringView text)
{
    const char16_t *from = text.utf16();
    const char16_t *const end = from + text.size();
    // Where the text went out unchanged, from here to the end of what was read.
    const char16_t *unchangedFrom = from;
    while (end - from >= 8) {
        const uint bits = specialsAmongEight(from);
        std::memcpy(to, from, 8 * sizeof(char16_t));
        if (!bits) {
            to += 8;
            from += 8;
            continue;
        }
        const uint unchanged = qCountTrailingZeroBits(bits);
        to = writeEntity(to + unchanged, from[unchanged]);
        from += unchanged + 1;
        unchangedFrom = from;
    }
    if (from == end)
        return to;
    // The last few: when the eight that end the text went out unchanged up
    // to here and hold nothing special, they are copied over their copy.
    const qsizetype left = end - from;
    if (from - unchangedFrom >= 8 - left && !(specialsAmongEight(end - 8) >> (8 - left))) {
        std::memcpy(to - (8 - left), end - 8, 8 * sizeof(char16_t));
        return to + left;
    }
    for (; from != end; ++from)
        to = isSpecial(*from) ? writeEntity(to, *from) : (*to = *from, to + 1);
    return to;
}

// The string grows once, by the escaped length, and a limited render is
// charged that length before anything is written.
Q_NEVER_INLINE void appendEscapedByLength(QString &out, QStringView text, RenderBudget *budget)
{
    const qsizetype size = escapedSize(text, firstSpecial(text));
    if (budget)
        budget->chargeOutput(text, size - text.size());
    writeEscaped(reinterpret_cast<char16_t *>(grow(out, size)), text);
}

VORLIN_FLATTEN void appendEscaped(QString &out, QStringView text, RenderBudget *budget)
{
    QString::DataPointer &data = out.data_ptr();
    // Where the room left would hold the text at its longest, it is escaped
    // there in one pass and the length moves on over what it took.
    if (!budget && !data.needsDetach() && data.freeSpaceAtEnd() > text.size() * longestEntity) {
        char16_t *const start = data.data() + data.size;
        data.size += writeEscaped(start, text) - start;
        data.data()[data.size] = u'\0';
        return;
    }
    appendEscapedByLength(out, text, budget);
}

// One allocation of the escaped length, without spare room.
QString escapedCopy(QStringView text, qsizetype special)
{
    QString output(escapedSize(text, special), Qt::Uninitialized);
    writeEscaped(reinterpret_cast<char16_t *>(output.data()), text);
    return output;
}

Q_NEVER_INLINE void charge(RenderBudget &budget, QStringView text)
{
    budget.chargeOutput(text);
}

// Written text counts against a limited render before it is written, and a
// text stream that pads takes every write itself.
Q_NEVER_INLINE void appendChargedOrStreamed(const OutputTarget &target, QStringView text)
{
    if (target.budget)
        charge(*target.budget, text);
    if (target.string)
        appendInPlace(*target.string, text);
    else
        *target.textStream << text;
}

VORLIN_FLATTEN void append(const OutputTarget &target, QStringView text)
{
    if (Q_LIKELY(target.appendsInPlace()))
        appendInPlace(*target.string, text);
    else
        appendChargedOrStreamed(target, text);
}

// Escaped text that cannot be written in place: a derived stream escapes by
// its own rule, and a text stream that pads gets the escaped text as one
// piece, as it would from any other write.
Q_NEVER_INLINE void appendEscapedCopy(const OutputTarget &target, const OutputStream &stream, QStringView text)
{
    if (!target.defaultEscaping) {
        append(target, stream.escape(text.toString()));
        return;
    }
    const qsizetype special = firstSpecial(text);
    if (special == text.size())
        append(target, text);
    else
        append(target, escapedCopy(text, special));
}

void write(const OutputTarget &target, const OutputStream &stream, QStringView text, bool escaped)
{
    if (!escaped)
        append(target, text);
    else if (target.defaultEscaping && target.string)
        appendEscaped(*target.string, text, target.budget);
    else
        appendEscapedCopy(target, stream, text);
}

// The writes of a stream without an installed target, outside renders: one
// is worked out for each, off the path the render takes.
Q_NEVER_INLINE void writeWorkedOut(QTextStream *textStream, const OutputStream &stream, QStringView text, bool escaped)
{
    if (textStream)
        write(OutputTarget::workedOut(textStream, stream), stream, text, escaped);
}

} // namespace

QString OutputStream::escape(const QString &input) const
{
    const qsizetype special = firstSpecial(input);
    // Nothing to replace in text without spare room: the text itself, shared.
    if (special == input.size() && input.capacity() == input.size())
        return input;
    return escapedCopy(input, special);
}

void OutputStream::write(const QString &text, bool escaped)
{
    write(QStringView(text), escaped);
}

void OutputStream::write(QStringView text, bool escaped)
{
    if (const OutputTarget *target = OutputTarget::installedIn(m_stream))
        Vorlin::write(*target, *this, text, escaped);
    else
        writeWorkedOut(m_stream, *this, text, escaped);
}

QString OutputStream::escape(const SafeString &input) const
{
    return escape(static_cast<const QString &>(input.string()));
}

QString OutputStream::conditionalEscape(const SafeString &input) const
{
    if (input.isSafe())
        return input.string();
    return escape(static_cast<const QString &>(input.string()));
}

QSharedPointer<OutputStream> OutputStream::clone(QTextStream *stream) const
{
    return QSharedPointer<OutputStream>(new OutputStream(stream));
}

void OutputStream::append(QStringView text)
{
    if (const OutputTarget *target = OutputTarget::installedIn(m_stream))
        Vorlin::append(*target, text);
    else
        writeWorkedOut(m_stream, *this, text, false);
}

OutputStream &OutputStream::operator<<(const QString &input)
{
    append(input);
    return *this;
}

OutputStream &OutputStream::operator<<(const SafeString &input)
{
    write(input.string(), input.needsEscape());
    return *this;
}

OutputStream &OutputStream::operator<<(QTextStream *stream)
{
    // The source is read to its end even when there is no target to write to.
    const QString remainder = stream->readAll();
    return *this << remainder;
}

} // namespace Vorlin
