// The command-line tool's JSON-to-context conversion.
#include "jsoncontext.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>

// Both conversions get the same bytes, whatever the first makes of them; results are dropped,
// since only crashes matter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    Vorlin::contextFromJson(json);
    Vorlin::valueFromJson(json);
    return 0;
}
