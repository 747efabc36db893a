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

using Argument = Filter::ArgumentRule;

/// What the library knows about one filter: its name, its work, whether it
/// keeps a safe input safe, and whether it takes an argument.
struct FilterEntry {
    const char *name;
    FilterFunction function;
    bool keepsSafe;
    Argument argument;
    /// Exists to replace a missing value (strict mode lets it see one).
    bool acceptsMissing = false;
};

/// A filter whose work is a plain function; every filter of the library
/// is one of these.
class FunctionFilter : public Filter
{
public:
    explicit FunctionFilter(const FilterEntry &entry)
        : m_entry(entry)
    {
    }

    QVariant apply(const QVariant &input, const QVariant &argument,
                   bool autoEscape) const override
    {
        return m_entry.function(*this, input, argument, autoEscape);
    }

    bool isSafe() const override { return m_entry.keepsSafe; }

    ArgumentRule argumentRule() const override { return m_entry.argument; }

    bool acceptsMissingInput() const override { return m_entry.acceptsMissing; }

private:
    FilterEntry m_entry;
};

// The families, each in its own source file.
QList<FilterEntry> stringFilters();
QList<FilterEntry> escapingFilters();
QList<FilterEntry> htmlFilters();
QList<FilterEntry> urlizeFilters();
QList<FilterEntry> listFilters();
QList<FilterEntry> numberFilters();
QList<FilterEntry> logicFilters();
QList<FilterEntry> dateFilters();
QList<FilterEntry> debugFilters();

} // namespace Vorlin

#endif
