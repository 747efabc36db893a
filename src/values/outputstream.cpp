#include "outputstream.h"

#include "renderbudget_p.h"
#include "safestring.h"

#include <QtCore/QTextStream>
#include <QtCore/qalgorithms.h>

#include <algorithm>
#include <array>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <typeinfo>

namespace Vorlin
{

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

qsizetype firstSpecial(QStringView text, qsizetype from = 0)
{
    const char16_t *const begin = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
#ifdef __SSE2__
    // Eight characters at a time against the five.
    const __m128i amp = _mm_set1_epi16(u'&');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i gt = _mm_set1_epi16(u'>');
    const __m128i quot = _mm_set1_epi16(u'"');
    const __m128i apos = _mm_set1_epi16(u'\'');
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i));
        const __m128i found = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chunk, amp), _mm_cmpeq_epi16(chunk, lt)),
                         _mm_or_si128(_mm_cmpeq_epi16(chunk, gt), _mm_cmpeq_epi16(chunk, quot))),
            _mm_cmpeq_epi16(chunk, apos));
        if (const int mask = _mm_movemask_epi8(found))
            return i + qCountTrailingZeroBits(uint(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (isSpecial(begin[i]))
            return i;
    }
    return size;
}

// The string a text stream writes into, where appending to it directly is
// what writing through the stream would do (no padding to a field width).
QString *directTarget(QTextStream *stream)
{
    QString *target = stream->string();
    return target && stream->fieldWidth() == 0 ? target : nullptr;
}

// Room for @p size more characters at the end of @p out, to be written.
QChar *grow(QString &out, qsizetype size)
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
    // Growing by resize keeps Qt's geometric growth of the capacity.
    out.resize(start + size);
    return out.data() + start;
}

void append(QString &out, QStringView text)
{
    if (!text.isEmpty())
        std::copy(text.begin(), text.end(), grow(out, text.size()));
}

// Unchanged runs go to the stream whole, from the first special character on.
void appendEscaped(QTextStream &out, QStringView text, qsizetype special)
{
    qsizetype runStart = 0;
    while (special < text.size()) {
        out << text.sliced(runStart, special - runStart) << entityFor(text[special].unicode());
        runStart = special + 1;
        special = firstSpecial(text, runStart);
    }
    out << text.sliced(runStart);
}

// The length of @p text escaped, its first special character at @p special.
qsizetype escapedSize(QStringView text, qsizetype special)
{
    const char16_t *const from = text.utf16();
    qsizetype size = text.size();
    for (qsizetype i = special; i < text.size(); ++i) {
        if (isSpecial(from[i]))
            size += entityFor(from[i]).size() - 1;
    }
    return size;
}

// Writes @p text escaped from @p to on, which has room for all of it.
void writeEscaped(QChar *to, QStringView text, qsizetype special)
{
    const char16_t *const from = text.utf16();
    to = std::copy(text.begin(), text.begin() + special, to);
    for (qsizetype i = special; i < text.size(); ++i) {
        const char16_t ch = from[i];
        if (!isSpecial(ch)) {
            *to++ = QChar(ch);
            continue;
        }
        const QStringView entity = entityFor(ch);
        to = std::copy(entity.begin(), entity.end(), to);
    }
}

// A string grows once, by the escaped length, and is written in place.
void appendEscaped(QString &out, QStringView text, qsizetype special)
{
    writeEscaped(grow(out, escapedSize(text, special)), text, special);
}

} // namespace

QString OutputStream::escape(const QString &input) const
{
    const qsizetype special = firstSpecial(input);
    // Nothing to replace in text without spare room: the text itself, shared.
    if (special == input.size() && input.capacity() == input.size())
        return input;
    // One allocation of the escaped length, without spare room.
    QString output(escapedSize(input, special), Qt::Uninitialized);
    writeEscaped(output.data(), input, special);
    return output;
}

void OutputStream::write(const QString &text, bool escaped)
{
    write(QStringView(text), escaped);
}

void OutputStream::write(QStringView text, bool escaped)
{
    if (!m_stream)
        return;
    if (!escaped) {
        append(text);
        return;
    }
    // A derived stream escapes by its own rule, and a limited render counts
    // the escaped text; otherwise this one's rule goes straight into the
    // target.
    if (typeid(*this) != typeid(OutputStream) || RenderBudget::current()) {
        *this << escape(text.toString());
        return;
    }
    const qsizetype special = firstSpecial(text);
    if (QString *target = directTarget(m_stream))
        appendEscaped(*target, text, special);
    else
        appendEscaped(*m_stream, text, special);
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
    if (!m_stream)
        return;
    // Written text counts against a limited render before it is written.
    if (RenderBudget *budget = RenderBudget::current())
        budget->chargeOutput(text);
    if (QString *target = directTarget(m_stream))
        Vorlin::append(*target, text);
    else
        *m_stream << text;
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
