/*
 * Gives the filters common ways to get text from values, follow lookup paths, encode for URLs, cut
 * text by characters and change case. Counting and cutting both go through startsPair, so a
 * surrogate pair is one character in each and is not split. Case changes first try a fast pass for
 * ASCII, which gives up at the first other character; the whole text then goes through the Unicode
 * rules in slices.
 */
#include "filterhelpers.h"

#include <vorlin/filter.h>
#include <vorlin/metatype.h>
#include <vorlin/safestring.h>
#include <vorlin/valuehelpers.h>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <limits>
#include <optional>

namespace Vorlin
{

QString textOf(const QVariant &value)
{
    // Text, the usual input, as it is held.
    if (value.metaType() == QMetaType::fromType<QString>())
        return *static_cast<const QString *>(value.constData());
    if (value.metaType() == QMetaType::fromType<SafeString>())
        return static_cast<const SafeString *>(value.constData())->string();
    // Strings are ruled out before the sequence test. Sequences are printed from one common list
    // type, so the kind of container makes no difference to the text.
    if (!isSafeString(value)) {
        if (std::optional<QVariantList> list = sequenceElements(value))
            return toString(*list);
    }
    return getSafeString(value);
}

SafeString safeStringOf(const QVariant &value)
{
    if (isSafeString(value))
        return getSafeString(value);
    // A value that is no string carries no mark, so its text starts as not safe.
    return SafeString(textOf(value), SafeString::NotSafe);
}

bool isNone(const QVariant &value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return true;
    // The flag is tested first, as only then does reading the value as a QObject pointer make
    // sense. A null pointer counts as no value.
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return value.value<QObject *>() == nullptr;
    return false;
}

QVariant lookupPath(const QVariant &object, const QString &path)
{
    QVariant current = object;
    const QStringList parts = path.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        // The first part that finds nothing ends the walk, and the invalid value is the result.
        if (!current.isValid())
            break;
        current = MetaType::lookup(current, part);
    }
    return current;
}

QString percentEncode(const QString &text, const QByteArray &safe)
{
    static const char hex[] = "0123456789ABCDEF";
    // Encoding works on UTF-8 bytes, so one character outside ASCII gives several escapes: U+00E9
    // becomes %C3%A9.
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // Must be unsigned: a negative char shifted right would index before the start of the hex
        // table.
        const auto byte = static_cast<unsigned char>(c);
        // The test for ASCII keeps a safe set holding other characters from letting single bytes
        // of a UTF-8 sequence through.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '_' || byte == '.' || byte == '-'
            || byte == '~' || (byte < 0x80 && safe.contains(c));
        if (plain) {
            out.append(QLatin1Char(c));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[byte >> 4]));
            out.append(QLatin1Char(hex[byte & 0xF]));
        }
    }
    return out;
}

QStringList splitWords(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    // Runs one step past the end, which counts as a space, so the last word is closed as well.
    // Start is -1 between words, so runs of spaces add no empty words.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

namespace
{

// Needs an index inside the text. A surrogate without its partner counts as a character of its
// own.
bool startsPair(QStringView text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

} // namespace

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += startsPair(text, i) ? 2 : 1)
        ++count;
    return count;
}

QStringList characters(const QString &text)
{
    QStringList result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = startsPair(text, i) ? 2 : 1;
        result.append(text.mid(i, length));
        i += length;
    }
    return result;
}

QString leftCharacters(const QString &text, qsizetype count)
{
    qsizetype end = 0;
    // A count of zero or less gives an empty string, and one beyond the end gives the whole text.
    for (; end < text.size() && count > 0; --count)
        end += startsPair(text, end) ? 2 : 1;
    return text.left(end);
}

qsizetype clampedWidth(qlonglong width)
{
    // QString sizes are bounded well below qsizetype's maximum.
    constexpr qlonglong maximum = std::numeric_limits<int>::max() / 2;
    return static_cast<qsizetype>(qBound<qlonglong>(0, width, maximum));
}

QString escapedIf(const Filter &filter, const QString &text, bool escape)
{
    return escape ? QString(filter.escape(text)) : text;
}

QString replacedUnits(const QString &text, std::initializer_list<UnitReplacement> replacements)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The first match wins, and the replacement text is not scanned again, so an ampersand it
        // brings in is not replaced in turn.
        const UnitReplacement *found = std::find_if(replacements.begin(), replacements.end(),
                                                    [c](const UnitReplacement &r) { return r.unit == c.unicode(); });
        if (found != replacements.end())
            out += found->text;
        else
            out += c;
    }
    return out;
}

namespace
{

// Long enough to keep call overhead out of sight, short enough that the
// square of it stays small.
constexpr qsizetype caseSliceLength = 4096;

template<typename Convert>
QString convertedInSlices(const QString &text, Convert convert)
{
    if (text.size() <= caseSliceLength)
        return convert(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(caseSliceLength, text.size() - start);
        // A surrogate pair is one character and stays in one slice.
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate())
            ++length;
        // Appended and not written in place, because conversion can change the length: the German
        // sharp s becomes two letters in upper case.
        out += convert(text.mid(start, length));
        start += length;
    }
    return out;
}

#ifdef __SSE2__
// Of eight characters: a bit pair for each that is not ASCII, and the
// characters with those from @p from to @p to changed to the other case.
struct ChangedEight {
    // Two bits for each character because the mask is made per byte; zero means that all eight are
    // ASCII.
    int nonAscii;
    __m128i changed;
};

// Reads eight units from the pointer, which need not be aligned but must all lie inside the text.
ChangedEight changedEight(const char16_t *at, char16_t from, char16_t to)
{
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    // Signed compares: characters past 0x7fff are not ASCII either way.
    const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(chunk, _mm_set1_epi16(-1)),
                                        _mm_cmplt_epi16(chunk, _mm_set1_epi16(0x80)));
    // The compares are strict, so the bounds are widened by one on each side to include both ends
    // of the range.
    const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi16(chunk, _mm_set1_epi16(qint16(from - 1))),
                                          _mm_cmplt_epi16(chunk, _mm_set1_epi16(qint16(to + 1))));
    return {_mm_movemask_epi8(ascii) ^ 0xffff,
            _mm_xor_si128(chunk, _mm_and_si128(inRange, _mm_set1_epi16(0x20)))};
}
#endif

// ASCII text, the usual case, changes case letter by letter, eight at a
// time; anything else goes through the full Unicode rules. Null when the
// text is not ASCII.
std::optional<QString> asciiCaseChanged(const QString &text, char16_t from, char16_t to)
{
    const char16_t *const begin = QStringView(text).utf16();
    const qsizetype size = text.size();
    // Unchanged text is shared; changed text is made once, at its length.
    QString changed;
    // Null as long as nothing has changed; the first change allocates the result and sets it.
    char16_t *out = nullptr;
    // The new string is uninitialized, so the unchanged part before the position has to be copied
    // in at once.
    const auto changeFrom = [&](qsizetype position) {
        changed = QString(size, Qt::Uninitialized);
        out = reinterpret_cast<char16_t *>(changed.data());
        std::copy(begin, begin + position, out);
    };
    qsizetype i = 0;
#ifdef __SSE2__
    // Takes whole groups of eight only; the loop below handles the rest, or the entire text
    // without SSE2.
    for (; i + 8 <= size; i += 8) {
        const ChangedEight eight = changedEight(begin + i, from, to);
        // Whatever was converted so far is dropped, and the caller starts over on the original
        // text.
        if (eight.nonAscii)
            return std::nullopt;
        if (!out) {
            const __m128i same = _mm_cmpeq_epi16(eight.changed, _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + i)));
            if (_mm_movemask_epi8(same) == 0xffff)
                continue;
            changeFrom(i);
        }
        // Once there is a result, unchanged groups are stored too, or they would leave
        // uninitialized gaps.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), eight.changed);
    }
#endif
    for (; i < size; ++i) {
        const char16_t unit = begin[i];
        if (unit >= 0x80)
            return std::nullopt;
        const bool inRange = unit >= from && unit <= to;
        if (inRange && !out)
            changeFrom(i);
        // ASCII letters differ from their other case in one bit: 'a' is 0x61 and 'A' is 0x41, so
        // flipping 0x20 works in both directions.
        if (out)
            out[i] = inRange ? char16_t(unit ^ 0x20) : unit;
    }
    if (!out)
        return text;
    return changed;
}

} // namespace

QString toUpperCase(const QString &text)
{
    // The range names the letters to change, so upper case asks for the small ones. Empty text
    // comes back as it is, without conversion.
    if (std::optional<QString> ascii = asciiCaseChanged(text, u'a', u'z'))
        return *ascii;
    return convertedInSlices(text, [](const QString &slice) { return slice.toUpper(); });
}

QString toLowerCase(const QString &text)
{
    if (std::optional<QString> ascii = asciiCaseChanged(text, u'A', u'Z'))
        return *ascii;
    return convertedInSlices(text, [](const QString &slice) { return slice.toLower(); });
}

} // namespace Vorlin
