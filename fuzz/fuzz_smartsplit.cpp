// Argument splitting of block tags and the unescaping of string literals.
#include "fixture.h"

#include <vorlin/node.h>
#include <vorlin/valuehelpers.h>

namespace
{

class SplitOnly : public Vorlin::AbstractNodeFactory
{
public:
    Vorlin::Node *createNode(const QString &, Vorlin::Parser *) override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SplitOnly factory;
    const QString text = Vorlin::Fuzz::inputText(data, size);
    for (const QString &part : factory.smartSplit(text))
        Vorlin::unescapeStringLiteral(part);
    Vorlin::unescapeStringLiteral(text);
    return 0;
}
