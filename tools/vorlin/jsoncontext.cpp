#include "jsoncontext.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <limits>

namespace Vorlin
{

namespace
{

QVariant toTemplateValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QVariantHash hash;
        hash.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it)
            hash.insert(it.key(), toTemplateValue(it.value()));
        return hash;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        QVariantList list;
        list.reserve(array.size());
        for (const QJsonValue &element : array)
            list.append(toTemplateValue(element));
        return list;
    }
    case QJsonValue::Double: {
        // Integral values that fit qint64 arrive as qlonglong.
        const QVariant number = value.toVariant();
        if (number.typeId() != QMetaType::LongLong)
            return number.toDouble();
        const qint64 integer = number.toLongLong();
        if (integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max())
            return int(integer);
        return integer;
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QVariant();
}

QString describeError(const QByteArray &json, const QJsonParseError &error, int offsetShift)
{
    const int offset = qBound(0, error.offset - offsetShift, int(json.size()));
    const QByteArray before = json.left(offset);
    const int line = before.count('\n') + 1;
    const int column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("malformed JSON at line %1, column %2: %3")
        .arg(line)
        .arg(column)
        .arg(error.errorString());
}

} // namespace

JsonResult contextFromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {QVariant(), describeError(json, error, 0)};
    if (!document.isObject())
        return {QVariant(), QStringLiteral("the top level of the JSON document is not an object")};
    return {toTemplateValue(document.object()), QString()};
}

JsonResult valueFromJson(const QByteArray &json)
{
    // A document must be an object or an array, so a lone value is parsed
    // as the only element of an array.
    static const QByteArray prefix("[");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(prefix + json + "\n]", &error);
    if (error.error != QJsonParseError::NoError)
        return {QVariant(), describeError(json, error, int(prefix.size()))};
    const QJsonArray array = document.array();
    if (array.size() != 1)
        return {QVariant(), QStringLiteral("expected exactly one JSON value")};
    return {toTemplateValue(array.first()), QString()};
}

} // namespace Vorlin
