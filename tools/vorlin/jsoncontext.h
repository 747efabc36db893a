#ifndef VORLIN_TOOLS_JSONCONTEXT_H
#define VORLIN_TOOLS_JSONCONTEXT_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Vorlin
{

/// Turns JSON into template values: objects become JsonObject, a map that
/// keeps the written key order, arrays QVariantList, integral numbers int
/// (or qint64 when they do not fit an int), other numbers double, null an
/// invalid QVariant.
struct JsonResult {
    QVariant value;
    QString error; ///< empty on success; names line and column of the fault
};

/// A JSON document whose top level must be an object.
JsonResult contextFromJson(const QByteArray &json);

/// Any single JSON value, scalars included.
JsonResult valueFromJson(const QByteArray &json);

} // namespace Vorlin

#endif
