/*
 * Answers what templates ask of a QVariant: whether it counts as true, whether two values are
 * equal, and what its text is. Text goes through getSafeString(), which keeps the marks of a
 * SafeString and treats other values as not safe. variantIsTrue() settles common types by their
 * id, then looks for a safe string, an object and a container, and falls back on the text form
 * last.
 */
#include "valuehelpers.h"

#include "heldtype_p.h"
#include "metaenumvariable.h"

#include <QtCore/QAssociativeIterable>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSequentialIterable>
#include <QtCore/QTime>

#include <optional>

namespace Vorlin
{

namespace
{

// The value as T: read in place when the variant holds a T, converted otherwise.
template<typename T>
T valueAs(const QVariant &variant)
{
    if (holds<T>(variant))
        return *static_cast<const T *>(variant.constData());
    T result{};
    // The outcome of the conversion is not looked at: where none exists, the result stays T{},
    // such as an empty string for an invalid variant.
    QMetaType::convert(variant.metaType(), variant.constData(), QMetaType::fromType<T>(), &result);
    return result;
}

bool objectIsTrue(const QObject *object)
{
    if (!object)
        return false;
    // An object can decide its own truth through this property. Without it the property is
    // invalid, and an object that exists counts as true.
    const QVariant truth = object->property("__true__");
    return truth.isValid() ? truth.toBool() : true;
}

bool holdsSafeString(const QVariant &variant)
{
    return holds<SafeString>(variant);
}

bool holdsEnum(const QVariant &variant)
{
    return holds<MetaEnumVariable>(variant);
}

// Whether a value Qt can iterate holds anything; nothing for other values.
// Text is one value here, although Qt can iterate its characters.
std::optional<bool> containerHoldsSomething(const QVariant &variant)
{
    const QMetaType type = variant.metaType();
    // These types must leave before the iterable checks, so that the caller judges them as text.
    if (holdsSafeString(variant) || type.id() == QMetaType::QString || type.id() == QMetaType::QByteArray)
        return std::nullopt;
    if (QMetaType::canConvert(type, QMetaType::fromType<QSequentialIterable>())) {
        const QSequentialIterable iterable = variant.value<QSequentialIterable>();
        return iterable.begin() != iterable.end();
    }
    if (QMetaType::canConvert(type, QMetaType::fromType<QAssociativeIterable>())) {
        const QAssociativeIterable iterable = variant.value<QAssociativeIterable>();
        return iterable.begin() != iterable.end();
    }
    return std::nullopt;
}

bool enumEqualsVariant(const MetaEnumVariable &enumVariable, const QVariant &other)
{
    if (holdsEnum(other))
        return enumVariable == other.value<MetaEnumVariable>();
    // Besides another enum, just an int can match: a uint or qlonglong holding the same number is
    // unequal.
    if (other.metaType().id() == QMetaType::Int)
        return enumVariable.value == other.toInt();
    return false;
}

} // namespace

QString unescapeStringLiteral(const QString &input)
{
    // The first and last characters are dropped without a look at them, so the input must still
    // have its quotes.
    QString text = input.mid(1, input.size() - 2);
    text.replace(QLatin1String("\\'"), QLatin1String("'"));
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    // Double backslashes must come last. The characters \\' become \' in the first replacement and
    // stay so. If the backslashes were halved first, the quote replacement would then remove the
    // one that is left.
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return text;
}

bool variantIsTrue(const QVariant &variant)
{
    // The usual conditions (text, flags, numbers) are told by the type id
    // alone; none of these types is a SafeString or a pointer to a QObject.
    const QMetaType type = heldType(variant);
    switch (type.id()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::QString:
        return !static_cast<const QString *>(variant.constData())->isEmpty();
    case QMetaType::Bool:
        return valueAs<bool>(variant);
    case QMetaType::Int:
        // Signed and floating numbers are true above zero, so -1 is false. The unsigned cases can
        // test for zero instead.
        return valueAs<int>(variant) > 0;
    case QMetaType::UInt:
        return valueAs<uint>(variant) != 0;
    case QMetaType::LongLong:
        return valueAs<qlonglong>(variant) > 0;
    case QMetaType::ULongLong:
        return valueAs<qulonglong>(variant) != 0;
    case QMetaType::Double:
        return valueAs<double>(variant) > 0.0;
    case QMetaType::Float:
        return valueAs<float>(variant) > 0.0f;
    case QMetaType::Char:
        return valueAs<char>(variant) != 0;
    case QMetaType::QVariantList:
        return !valueAs<QVariantList>(variant).isEmpty();
    case QMetaType::QVariantHash:
        return !valueAs<QVariantHash>(variant).isEmpty();
    case QMetaType::QVariantMap:
        return !valueAs<QVariantMap>(variant).isEmpty();
    case QMetaType::QStringList:
        return !valueAs<QStringList>(variant).isEmpty();
    default:
        break;
    }
    if (holdsSafeString(variant))
        return !static_cast<const SafeString *>(variant.constData())->string().isEmpty();
    // Any pointer to a QObject subclass counts as a QObject *.
    if (type.flags() & QMetaType::PointerToQObject)
        return objectIsTrue(variant.value<QObject *>());
    if (const std::optional<bool> holdsSomething = containerHoldsSomething(variant))
        return *holdsSomething;
    // What is left is true when it converts to text that is not empty. An empty QByteArray ends
    // here as false, and so does a type that has no text form.
    return !getSafeString(variant).string().isEmpty();
}

SafeString getSafeString(const QVariant &input)
{
    if (holdsSafeString(input))
        return *static_cast<const SafeString *>(input.constData());
    // Other values are converted first, so the int 5 gives the text "5", marked not safe.
    return SafeString(valueAs<QString>(input), SafeString::NotSafe);
}

SafeString markSafe(const SafeString &input)
{
    SafeString result = input;
    result.setSafety(SafeString::Safe);
    return result;
}

SafeString markForEscaping(const SafeString &input)
{
    SafeString result = input;
    // Input that is already safe comes back as it was, with no new request to escape it.
    if (!input.isSafe())
        result.setNeedsEscape(true);
    return result;
}

bool isSafeString(const QVariant &input)
{
    return holdsSafeString(input) || input.metaType().id() == QMetaType::QString;
}

bool supportedOutputType(const QVariant &input)
{
    // The types are matched exactly, without conversion: a uint or a list gives false here.
    static const QList<QMetaType> outputTypes = {
        QMetaType::fromType<SafeString>(),
        QMetaType::fromType<QString>(),
        QMetaType::fromType<bool>(),
        QMetaType::fromType<int>(),
        QMetaType::fromType<double>(),
        QMetaType::fromType<float>(),
        QMetaType::fromType<QDate>(),
        QMetaType::fromType<QTime>(),
        QMetaType::fromType<QDateTime>(),
    };
    return outputTypes.contains(input.metaType());
}

bool equals(const QVariant &first, const QVariant &second)
{
    if (holdsSafeString(first)) {
        // Two texts are compared without regard to their marks. With a safe string first and a
        // value that is not text second, the answer is false, so the safe string "5" does not
        // equal the int 5.
        if (holdsSafeString(second) || second.metaType().id() == QMetaType::QString)
            return getSafeString(first) == getSafeString(second);
        return false;
    }
    if (first.metaType().id() == QMetaType::QString && holdsSafeString(second))
        return getSafeString(second) == first.toString();

    // Enums are tried on both sides, so that an enum and an int give the same answer in either
    // order.
    if (holdsEnum(first))
        return enumEqualsVariant(first.value<MetaEnumVariable>(), second);
    if (holdsEnum(second))
        return first.metaType().id() == QMetaType::Int
            && enumEqualsVariant(second.value<MetaEnumVariable>(), first);

    // QVariant compares numbers of different types by value, so the int 1 equals the double 1.0.
    return first == second;
}

SafeString toString(const QVariantList &input)
{
    // A list of 1, "a" and a list holding 2 becomes [1, u'a', [2]]. Nested lists are written by a
    // recursive call.
    QString output = QStringLiteral("[");
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QVariant &item = input.at(i);
        if (isSafeString(item)) {
            output += QLatin1String("u'") + getSafeString(item).string() + QLatin1Char('\'');
        } else {
            switch (item.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                output += item.toString();
                break;
            case QMetaType::QVariantList:
                output += toString(item.toList()).string();
                break;
            default:
                break;
            }
        }
        if (i + 1 < input.size())
            output += QLatin1String(", ");
    }
    output += QLatin1Char(']');
    return SafeString(output, SafeString::NotSafe);
}

} // namespace Vorlin
