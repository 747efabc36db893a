#ifndef VORLIN_LOCALIZERHELPERS_H
#define VORLIN_LOCALIZERHELPERS_H

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Vorlin
{

/// Fills the text's place markers (%1, %2, ...) with the arguments in
/// order, one QString::arg call per argument.
QString substituteArguments(const QString &input, const QVariantList &arguments);

/// Replaces every %n and %Ln in the text with the count; a negative count
/// leaves the text alone.
void replacePercentN(QString *result, int n);

} // namespace Vorlin

#endif
