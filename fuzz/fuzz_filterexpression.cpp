// One filter expression (the text after "{{"), compiled with the standard
// libraries and resolved against the fixture.
#include "fixture.h"

#include <vorlin/exception.h>
#include <vorlin/filterexpression.h>
#include <vorlin/outputstream.h>
#include <vorlin/parser.h>
#include <vorlin/template.h>

#include <QtCore/QTextStream>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Vorlin::Fuzz::engine(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace Vorlin;
    TemplateImpl owner(&Fuzz::engine(false));
    owner.setObjectName(QStringLiteral("fuzz"));
    try {
        Parser parser({}, &owner);
        const FilterExpression fe(Fuzz::inputText(data, size), &parser);
        Context c = Fuzz::makeContext();
        QString out;
        QTextStream text(&out);
        OutputStream stream(&text);
        fe.resolve(&stream, &c);
        fe.isTrue(&c);
        fe.toList(&c);
    } catch (const Exception &) {
        // Rejected expressions are the expected outcome for most inputs.
    }
    return 0;
}
