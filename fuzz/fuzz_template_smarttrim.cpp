/*
 * Compiles and renders each input with smart trim on, building the engines beforehand.
 */
#include "fuzz_template.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Vorlin::Fuzz::engine(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return Vorlin::Fuzz::compileAndRender(data, size, true);
}
