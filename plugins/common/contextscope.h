#ifndef VORLIN_PLUGINS_CONTEXTSCOPE_H
#define VORLIN_PLUGINS_CONTEXTSCOPE_H

#include <vorlin/context.h>

namespace Vorlin
{

/// Pushes a scope on a context for as long as it lives, so a tag's scope is
/// popped also when its body throws.
class ContextScope
{
public:
    explicit ContextScope(Context *context)
        : m_context(context)
    {
        m_context->push();
    }
    ~ContextScope() { m_context->pop(); }

    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

private:
    Context *const m_context;
};

/// Sets a context's auto-escape flag and restores the previous one on exit.
using AutoEscapeScope = ContextFlagScope<&Context::autoEscape, &Context::setAutoEscape>;

} // namespace Vorlin

#endif
