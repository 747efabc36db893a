#ifndef VORLIN_DEFAULTFILTERS_FUNCTIONFILTER_H
#define VORLIN_DEFAULTFILTERS_FUNCTIONFILTER_H

#include <vorlin/filter.h>

#include <QtCore/QList>

namespace Vorlin
{

/// The work of one filter. It receives the filter object so that it can
/// escape through the stream being rendered into.
using FilterFunction = QVariant (*)(const Filter &filter, const QVariant &input,
                                    const QVariant &argument, bool autoEscape);

/// What the library knows about one filter: its name, its work, and
/// whether it keeps a safe input safe.
struct FilterSpec {
    const char *name;
    FilterFunction function;
    bool keepsSafe;
};

/// A filter whose work is a plain function; every filter of the library
/// is one of these.
class FunctionFilter : public Filter
{
public:
    explicit FunctionFilter(const FilterSpec &spec) : m_spec(spec) { }

    QVariant apply(const QVariant &input, const QVariant &argument,
                   bool autoEscape) const override
    {
        return m_spec.function(*this, input, argument, autoEscape);
    }

    bool isSafe() const override { return m_spec.keepsSafe; }

private:
    FilterSpec m_spec;
};

// The families, each in its own source file.
QList<FilterSpec> stringFilters();
QList<FilterSpec> escapingFilters();
QList<FilterSpec> htmlFilters();
QList<FilterSpec> urlizeFilters();
QList<FilterSpec> listFilters();
QList<FilterSpec> numberFilters();
QList<FilterSpec> logicFilters();
QList<FilterSpec> dateFilters();

} // namespace Vorlin

#endif
