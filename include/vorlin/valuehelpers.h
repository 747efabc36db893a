#ifndef VORLIN_VALUEHELPERS_H
#define VORLIN_VALUEHELPERS_H

#include "vorlin_export.h"
#include "safestring.h"

#include <QtCore/QVariant>

#include <utility>

namespace Vorlin
{

/// The text of a quoted literal of the template language.
VORLIN_EXPORT QString unescapeStringLiteral(const QString &input);

/// The truth of a template value: a container (list, hash, map, string
/// list, anything Qt can iterate) is true exactly when it holds something;
/// a bool as it is, a number when above zero, a QObject unless its __true__
/// property says otherwise, anything else when its text is not empty.
VORLIN_EXPORT bool variantIsTrue(const QVariant &variant);

/// The string form of a value, with its marks.
VORLIN_EXPORT SafeString getSafeString(const QVariant &input);

VORLIN_EXPORT SafeString markSafe(const SafeString &input);
VORLIN_EXPORT SafeString markForEscaping(const SafeString &input);

/// Whether the value holds a string (SafeString or QString) at all.
VORLIN_EXPORT bool isSafeString(const QVariant &input);

VORLIN_EXPORT bool supportedOutputType(const QVariant &input);

/// Equality of template values.
VORLIN_EXPORT bool equals(const QVariant &first, const QVariant &second);

/// The text form of a list, as written into a template.
VORLIN_EXPORT SafeString toString(const QVariantList &input);

/// Scales a byte count to decimal (unitSystem 10) or binary (2) units.
VORLIN_EXPORT std::pair<qreal, QString> calcFileSize(qreal size, int unitSystem = 10,
                                                     qreal factor = 1.0);

} // namespace Vorlin

#endif
