#ifndef VORLIN_FUZZ_TEMPLATE_H
#define VORLIN_FUZZ_TEMPLATE_H

#include "fixture.h"

#include <vorlin/template.h>

namespace Vorlin::Fuzz
{

/// Compiles the input as a template and renders it against the fixture.
inline int compileAndRender(const uint8_t *data, size_t size, bool smartTrim)
{
    const Template t = engine(smartTrim).newTemplate(inputText(data, size), QStringLiteral("fuzz"));
    Context c = makeContext();
    t->render(&c);
    return 0;
}

} // namespace Vorlin::Fuzz

#endif
