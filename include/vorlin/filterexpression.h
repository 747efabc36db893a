#ifndef VORLIN_FILTEREXPRESSION_H
#define VORLIN_FILTEREXPRESSION_H

#include "vorlin_export.h"
#include "variable.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace Vorlin
{

class Context;
class OutputStream;
class Parser;
class FilterExpressionPrivate;

/// A value followed by a chain of filters: value|filter:argument|filter2.
class VORLIN_EXPORT FilterExpression
{
public:
    FilterExpression();
    FilterExpression(const QString &varString, Vorlin::Parser *parser);
    FilterExpression(const FilterExpression &other);
    FilterExpression &operator=(const FilterExpression &other);
    ~FilterExpression();

    bool isValid() const;
    Variable variable() const;
    QStringList filters() const;
    /// The argument of each filter, in the order of filters(); an invalid
    /// Variable for a filter written without one.
    QList<Variable> filterArguments() const;
    /// Whether the first filter replaces a missing value, as default does:
    /// strict mode lets the variable be undefined then.
    bool acceptsMissingValue() const;

    QVariant resolve(OutputStream *stream, Context *c) const;
    QVariant resolve(Context *c) const;

    QVariantList toList(Context *c) const;
    bool isTrue(Context *c) const;

private:
    Q_DECLARE_PRIVATE(FilterExpression)
    // Shared by copies: a compiled expression never changes.
    FilterExpressionPrivate *d_ptr;
    friend class FilterExpressionPrivate;
};

} // namespace Vorlin

#endif
