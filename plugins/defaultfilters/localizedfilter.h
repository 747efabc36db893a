#ifndef VORLIN_DEFAULTFILTERS_LOCALIZEDFILTER_H
#define VORLIN_DEFAULTFILTERS_LOCALIZEDFILTER_H

#include <vorlin/filter.h>

#include <QtCore/QList>

namespace Vorlin
{

/// The work of a filter whose output follows the render's locale. The
/// localizer is null when the filter is applied outside a render.
using LocalizedFilterFunction = QVariant (*)(const QVariant &input, const QVariant &argument,
                                             const AbstractLocalizer *localizer);

struct LocalizedFilterEntry {
    const char *name;
    LocalizedFilterFunction function;
    bool keepsSafe;
    Filter::ArgumentRule argument;
};

/// A filter that writes names, numbers or money for the localizer of the
/// render that applies it.
class LocalizedFunctionFilter : public Filter
{
public:
    explicit LocalizedFunctionFilter(const LocalizedFilterEntry &entry)
        : m_entry(entry)
    {
    }

    QVariant apply(const QVariant &input, const QVariant &argument, bool) const override
    {
        return m_entry.function(input, argument, nullptr);
    }

    QVariant applyLocalized(const QVariant &input, const QVariant &argument, bool,
                            const AbstractLocalizer &localizer) const override
    {
        return m_entry.function(input, argument, &localizer);
    }

    bool isSafe() const override { return m_entry.keepsSafe; }

    ArgumentRule argumentRule() const override { return m_entry.argument; }

private:
    LocalizedFilterEntry m_entry;
};

QList<LocalizedFilterEntry> localizedDateFilters();
QList<LocalizedFilterEntry> localizedNumberFilters();

} // namespace Vorlin

#endif
