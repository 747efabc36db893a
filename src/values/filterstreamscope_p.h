#ifndef VORLIN_FILTERSTREAMSCOPE_P_H
#define VORLIN_FILTERSTREAMSCOPE_P_H

namespace Vorlin
{

class OutputStream;

/// While it lives, every filter applied on this thread escapes with
/// @p stream. Filter objects are shared by all renders of a template, so the
/// stream of a render belongs to the thread, not to the filter.
class FilterStreamScope
{
public:
    explicit FilterStreamScope(OutputStream *stream);
    ~FilterStreamScope();

    FilterStreamScope(const FilterStreamScope &) = delete;
    FilterStreamScope &operator=(const FilterStreamScope &) = delete;

private:
    OutputStream *const m_previous;
};

} // namespace Vorlin

#endif
