// Catalog extraction: the translation tags and _("…") literals read out of
// template text, in both trim modes. Malformed tags are refused with an
// exception, which is expected.
#include "fixture.h"
#include "messageextractor.h"

#include <vorlin/exception.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Vorlin::Fuzz::inputText(data, size);
    for (const bool smartTrim : {false, true}) {
        try {
            Vorlin::extractMessages(text, smartTrim);
        } catch (const Vorlin::Exception &) {
        }
    }
    return 0;
}
