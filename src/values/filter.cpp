#include "filter.h"

#include "filterstreamscope_p.h"

namespace Vorlin
{

namespace
{

thread_local OutputStream *scopedStream = nullptr;

// The stream of the filter application running on this thread wins over one
// set by hand; a filter called outside a render with neither still escapes
// for HTML rather than dereferencing null.
const OutputStream &streamOrDefault(const OutputStream *stream)
{
    static const OutputStream htmlStream;
    if (scopedStream)
        return *scopedStream;
    return stream ? *stream : htmlStream;
}

} // namespace

FilterStreamScope::FilterStreamScope(OutputStream *stream)
    : m_previous(scopedStream)
{
    scopedStream = stream;
}

FilterStreamScope::~FilterStreamScope()
{
    scopedStream = m_previous;
}

Filter::~Filter() = default;

QVariant Filter::applyLocalized(const QVariant &input, const QVariant &argument, bool autoEscape,
                                const AbstractLocalizer &) const
{
    return apply(input, argument, autoEscape);
}

bool Filter::isSafe() const
{
    return false;
}

bool Filter::acceptsMissingInput() const
{
    return false;
}

Filter::ArgumentRule Filter::argumentRule() const
{
    return ArgumentRule::Optional;
}

void Filter::setStream(OutputStream *stream)
{
    m_stream = stream;
}

SafeString Filter::escape(const QString &input) const
{
    return SafeString(streamOrDefault(m_stream).escape(input), SafeString::NotSafe);
}

SafeString Filter::escape(const SafeString &input) const
{
    return SafeString(streamOrDefault(m_stream).escape(input), input.isSafe());
}

SafeString Filter::conditionalEscape(const SafeString &input) const
{
    if (input.isSafe())
        return input;
    return SafeString(streamOrDefault(m_stream).escape(input), SafeString::NotSafe);
}

} // namespace Vorlin
