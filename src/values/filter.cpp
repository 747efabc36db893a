#include "filter.h"

namespace Vorlin
{

namespace
{

// A filter called outside a render has no stream; it still escapes for HTML
// rather than dereferencing null.
const OutputStream &streamOrDefault(const OutputStream *stream)
{
    static const OutputStream htmlStream;
    return stream ? *stream : htmlStream;
}

} // namespace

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
