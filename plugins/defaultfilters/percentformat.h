#ifndef VORLIN_DEFAULTFILTERS_PERCENTFORMAT_H
#define VORLIN_DEFAULTFILTERS_PERCENTFORMAT_H

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace Vorlin
{

/// Formats one value with a printf-style conversion: @p format is what
/// follows the "%", that is flags (-+ 0#), width, .precision, a conversion
/// (d i u o x X e E f F g G c s r a) and then literal text in which "%%"
/// stands for "%". Nothing when the format is malformed or the value does
/// not suit the conversion.
std::optional<QString> percentFormat(const QString &format, const QVariant &value);

} // namespace Vorlin

#endif
