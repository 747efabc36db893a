#ifndef VORLIN_FILTEREXPRESSION_P_H
#define VORLIN_FILTEREXPRESSION_P_H

#include "filter.h"
#include "filterexpression.h"
#include "variable_p.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QSharedPointer>

#include <utility>

namespace Vorlin
{

using FilterWithArgument = std::pair<QSharedPointer<Filter>, Variable>;

class FilterExpressionPrivate
{
public:
    /// The compiled form of @p text, shared with every expression of that
    /// text the parser compiled before.
    static FilterExpressionPrivate *compile(const QString &text, Parser *parser);
    /// Fills a fresh private from @p text; throws on a syntax error.
    void compileText(const QString &text, Parser *parser);

    static const FilterExpressionPrivate *get(const FilterExpression &fe) { return fe.d_ptr; }
    static FilterExpressionPrivate *of(FilterExpression &fe) { return fe.d_ptr; }

    /// The marks of text the last filter returned, when the caller writes it
    /// out at once rather than handing on a SafeString.
    struct TextMarks {
        bool present = false;
        bool safe = false;
        bool needsEscape = false;
    };

    /// The value with every filter applied; filters see @p stream. Given
    /// @p lastText, a string the last filter returns stays a string and its
    /// marks go there.
    QVariant evaluate(OutputStream *stream, Context *c, TextMarks *lastText = nullptr) const;
    /// The same value, looked at where it is stored when there is nothing
    /// to apply to it, or else made in @p scratch.
    const QVariant *valueOf(Context *c, ScratchValue &scratch, TextMarks *lastText = nullptr) const;
    // Refuses an argument a filter does not take and a missing one it needs.
    void checkArguments() const;

    Variable m_variable;
    QList<FilterWithArgument> m_filters;
    QStringList m_filterNames;

    /// Expressions holding this one: it is shared by copies, and compiled
    /// once for all the expressions of one text in a template.
    QAtomicInt ref = 1;
};

} // namespace Vorlin

#endif
