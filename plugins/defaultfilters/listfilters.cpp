#include "functionfilter.h"
#include "filterhelpers.h"
#include "sequencehelpers.h"

#include <vorlin/valuehelpers.h>

#include <QtCore/QRandomGenerator>
#include <QtCore/QVarLengthArray>

#include <algorithm>

namespace Vorlin
{

// Strings count as sequences of their characters here, so that first, last,
// random and slice work on text as they do on lists.
static std::optional<QVariantList> elementsOf(const QVariant &value)
{
    if (!isSafeString(value))
        return sequenceElements(value);
    const QStringList text = characters(getSafeString(value));
    return QVariantList(text.cbegin(), text.cend());
}

// Values of one kind sort together; numbers of any type are one kind,
// numeric text stays text.
static int sortKind(const QVariant &key)
{
    if (!isSafeString(key) && toNumber(key))
        return QMetaType::Double;
    return key.typeId();
}

static bool isSortableKind(int kind)
{
    return kind == QMetaType::Double || kind == QMetaType::QString || kind == QMetaType::QDate
        || kind == QMetaType::QTime || kind == QMetaType::QDateTime;
}

// The list sorted by the value at @p path in each element, or nothing when
// an element lacks it or the values cannot be compared with each other.
static std::optional<QVariantList> sortedBy(const QVariant &input, const QVariant &argument,
                                            bool descending)
{
    const std::optional<QVariantList> list = sequenceElements(input);
    const QString path = getSafeString(argument);
    if (!list || path.isEmpty() || path.startsWith(QLatin1Char('_'))
        || path.contains(QLatin1String("._")))
        return std::nullopt;

    QList<std::pair<QVariant, QVariant>> keyed;
    keyed.reserve(list->size());
    for (const QVariant &element : *list) {
        QVariant key = lookupPath(element, path);
        if (isSafeString(key))
            key = QString(getSafeString(key));
        keyed.append({key, element});
    }
    if (keyed.size() > 1) {
        const int kind = sortKind(keyed.first().first);
        const bool uniform = std::all_of(keyed.cbegin(), keyed.cend(), [kind](const auto &entry) {
            return sortKind(entry.first) == kind;
        });
        if (!uniform || !isSortableKind(kind))
            return std::nullopt;
    }

    bool unordered = false;
    const QPartialOrdering wanted = descending ? QPartialOrdering::Greater : QPartialOrdering::Less;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        const QPartialOrdering order = QVariant::compare(a.first, b.first);
        unordered = unordered || order == QPartialOrdering::Unordered;
        return order == wanted;
    });
    if (unordered)
        return std::nullopt;

    QVariantList sorted;
    sorted.reserve(keyed.size());
    for (const auto &entry : keyed)
        sorted.append(entry.second);
    return sorted;
}

static QVariant dictsort(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    if (std::optional<QVariantList> sorted = sortedBy(input, argument, false))
        return *sorted;
    return QString();
}

static QVariant dictsortreversed(const Filter &, const QVariant &input, const QVariant &argument,
                                 bool)
{
    if (std::optional<QVariantList> sorted = sortedBy(input, argument, true))
        return *sorted;
    return QString();
}

static QVariant first(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const std::optional<QVariantList> elements = elementsOf(input);
    if (!elements || elements->isEmpty())
        return QString();
    return elements->first();
}

static QVariant last(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const std::optional<QVariantList> elements = elementsOf(input);
    if (!elements || elements->isEmpty())
        return QString();
    return elements->last();
}

static QVariant join(const Filter &filter, const QVariant &input, const QVariant &argument,
                     bool autoEscape)
{
    const std::optional<QVariantList> elements = elementsOf(input);
    if (!elements)
        return input;
    const auto piece = [&](const SafeString &text) -> QString {
        return autoEscape ? QString(filter.conditionalEscape(text)) : QString(text.string());
    };
    // Plain text, the usual element, is escaped as it is, without marks.
    const auto plainPiece = [&](const QString &text) -> QString {
        return autoEscape ? QString(filter.escape(text)) : text;
    };
    // The pieces are mostly the elements themselves, shared; the result is
    // made once, at its length.
    QVarLengthArray<QString, 8> pieces;
    qsizetype length = 0;
    for (const QVariant &element : *elements) {
        if (element.metaType() == QMetaType::fromType<QString>())
            pieces.append(plainPiece(*static_cast<const QString *>(element.constData())));
        else
            pieces.append(piece(safeStringOf(element)));
        length += pieces.back().size();
    }
    const QString glue = pieces.isEmpty() ? QString() : piece(safeStringOf(argument));
    QString joined;
    if (pieces.size() == 1) {
        joined = pieces.front();
    } else if (!pieces.isEmpty()) {
        joined.reserve(length + glue.size() * (pieces.size() - 1));
        joined += pieces.front();
        for (qsizetype i = 1; i < pieces.size(); ++i)
            joined.append(glue).append(pieces.at(i));
    }
    // The pieces were escaped above when that was due.
    return QVariant::fromValue(markSafe(SafeString(joined)));
}

static QVariant length(const Filter &, const QVariant &input, const QVariant &, bool)
{
    return static_cast<qlonglong>(lengthOf(input).value_or(0));
}

// A bool, so that conditions can use it; written out it reads "true".
static QVariant lengthIs(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<qsizetype> size = lengthOf(input);
    const std::optional<qlonglong> wanted = toInteger(argument);
    if (!size || !wanted)
        return QString();
    return *size == *wanted;
}

// A sequence keeps its elements; anything else becomes the characters of
// its text, so 123 gives "1", "2", "3".
static QVariant makeList(const Filter &, const QVariant &input, const QVariant &, bool)
{
    if (std::optional<QVariantList> list = sequenceElements(input))
        return *list;
    return *elementsOf(QVariant(textOf(input)));
}

static QVariant random(const Filter &, const QVariant &input, const QVariant &, bool)
{
    const std::optional<QVariantList> elements = elementsOf(input);
    if (!elements || elements->isEmpty())
        return QString();
    return elements->at(QRandomGenerator::global()->bounded(elements->size()));
}

// Far beyond any length, yet room to add a length without overflow.
constexpr qlonglong sliceIndexLimit = qlonglong(1) << 62;

// One bound of a slice: an optionally signed decimal integer, saturated
// at the limit. Empty text is "no bound"; anything else fails.
static bool parseSliceIndex(const QString &text, std::optional<qlonglong> &index)
{
    const QString trimmed = text.trimmed();
    index.reset();
    if (trimmed.isEmpty())
        return true;
    qsizetype i = 0;
    const bool negative = trimmed.at(0) == QLatin1Char('-');
    if (negative || trimmed.at(0) == QLatin1Char('+'))
        ++i;
    if (i == trimmed.size())
        return false;
    qlonglong magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        magnitude = magnitude >= sliceIndexLimit / 10
            ? sliceIndexLimit
            : magnitude * 10 + (c.unicode() - '0');
    }
    index = negative ? -magnitude : magnitude;
    return true;
}

// A bound resolved against the length: negative counts from the end, and
// the result is clamped into the range the step can reach.
static qlonglong clampSliceBound(qlonglong bound, qlonglong size, bool backwards)
{
    if (bound < 0) {
        bound += size;
        if (bound < 0)
            return backwards ? -1 : 0;
    } else if (bound >= size) {
        return backwards ? size - 1 : size;
    }
    return bound;
}

// The positions "start:stop:step" selects from @p size elements, each part
// optional and a single number meaning the stop; nothing when malformed.
static std::optional<QList<qsizetype>> slicePositions(const QString &sliceText, qsizetype size)
{
    const QStringList parts = sliceText.split(QLatin1Char(':'));
    if (parts.size() > 3)
        return std::nullopt;
    std::optional<qlonglong> bounds[3];
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parseSliceIndex(parts.at(i), bounds[i]))
            return std::nullopt;
    }
    std::optional<qlonglong> start = parts.size() == 1 ? std::nullopt : bounds[0];
    std::optional<qlonglong> stop = parts.size() == 1 ? bounds[0] : bounds[1];
    const qlonglong step = bounds[2].value_or(1);
    if (step == 0)
        return std::nullopt;
    const bool backwards = step < 0;
    const qlonglong from = start ? clampSliceBound(*start, size, backwards) : (backwards ? size - 1 : 0);
    const qlonglong to = stop ? clampSliceBound(*stop, size, backwards) : (backwards ? -1 : size);

    // Bounds and step stay within the limit, so stepping cannot overflow.
    QList<qsizetype> positions;
    if (backwards) {
        for (qlonglong i = from; i > to; i += step)
            positions.append(i);
    } else {
        for (qlonglong i = from; i < to; i += step)
            positions.append(i);
    }
    return positions;
}

static QVariant slice(const Filter &, const QVariant &input, const QVariant &argument, bool)
{
    const std::optional<QVariantList> elements = elementsOf(input);
    if (!elements)
        return input;
    const std::optional<QList<qsizetype>> positions = slicePositions(getSafeString(argument), elements->size());
    if (!positions)
        return input;
    if (isSafeString(input)) {
        QString result;
        for (const qsizetype i : *positions)
            result.append(elements->at(i).toString());
        return result;
    }
    QVariantList result;
    result.reserve(positions->size());
    for (const qsizetype i : *positions)
        result.append(elements->at(i));
    return result;
}

QList<FilterEntry> listFilters()
{
    return {
        {"dictsort", dictsort, false, Argument::Required},
        {"dictsortreversed", dictsortreversed, false, Argument::Required},
        {"first", first, false, Argument::None},
        {"join", join, true, Argument::Required},
        {"last", last, true, Argument::None},
        {"length", length, false, Argument::None},
        {"length_is", lengthIs, false, Argument::Required},
        {"make_list", makeList, false, Argument::None},
        {"random", random, true, Argument::None},
        {"slice", slice, true, Argument::Required},
    };
}

} // namespace Vorlin
