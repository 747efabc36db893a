/*
 * Compiles and renders each input with smart trim off.
 */
#include "fuzz_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return Vorlin::Fuzz::compileAndRender(data, size, false);
}
