/*
 * Renders one template once and writes the result to a file or to standard output. The context is
 * built first, from the JSON file and then the single values, and after that the template is
 * loaded and rendered. Wrong usage leaves as a UsageError exception, while a failing template
 * prints a diagnostic and gives an exit code. Output is written only after the whole rendering
 * succeeded.
 */
#include "rendercommand.h"

#include "commandline.h"
#include "jsoncontext.h"
#include "output.h"

#include <vorlin/context.h>

namespace Vorlin
{

namespace
{

const QString contextOption = QStringLiteral("context");
const QString setOption = QStringLiteral("set");
const QString outputOption = QStringLiteral("output");
const QString maxContextSizeOption = QStringLiteral("max-context-size");

// Text that is not wholly a number, such as "10k", and one too large for 64 bits are refused like
// a negative one. 0 is accepted.
qint64 maxContextSize(const QCommandLineParser &parser)
{
    if (!parser.isSet(maxContextSizeOption))
        return defaultInputLimit;
    bool ok = false;
    const qint64 bytes = parser.value(maxContextSizeOption).toLongLong(&ok);
    if (!ok || bytes < 0)
        throw UsageError{QStringLiteral("--max-context-size expects a number of bytes, got '%1'")
                             .arg(parser.value(maxContextSizeOption))};
    return bytes;
}

QVariantHash contextValues(const QCommandLineParser &parser, qint64 contextLimit)
{
    QVariantHash values;
    if (parser.isSet(contextOption)) {
        const QString fileName = parser.value(contextOption);
        const JsonResult result
            = contextFromJson(readInput(fileName, QStringLiteral("context file"), contextLimit));
        if (!result.error.isEmpty())
            throw UsageError{QStringLiteral("%1: %2").arg(fileName, result.error)};
        // The file supplies the starting values. Each --set below then replaces a top-level value
        // of the same name, and a later --set replaces an earlier one.
        values = result.value.toHash();
    }
    for (const QString &assignment : parser.values(setOption)) {
        // Only the first "=" separates, so the JSON may contain more of them: url="a?b=c" sets url
        // to "a?b=c". The position is -1 without any "=" and 0 for an empty name, and both are
        // refused before the name is used.
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        const QString name = assignment.left(equals);
        if (equals <= 0)
            throw UsageError{QStringLiteral("--set expects NAME=JSON, got '%1'").arg(assignment)};
        const JsonResult result = valueFromJson(assignment.mid(equals + 1).toUtf8());
        if (!result.error.isEmpty())
            throw UsageError{QStringLiteral("--set %1: %2").arg(name, result.error)};
        // The name is one key as it stands; "user.name" does not reach into "user".
        values.insert(name, result.value);
    }
    return values;
}

void writeOutput(const QString &fileName, const QString &text)
{
    // An empty name means that --output was not given, or given without a value.
    if (fileName.isEmpty() || fileName == QLatin1String("-"))
        writeStandardOutput(text.toUtf8());
    else
        writeOutputFile(fileName, text.toUtf8());
}

} // namespace

int runRender(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {contextOption, QStringLiteral("Read the context from the JSON object in <file> (- for standard input)."),
         QStringLiteral("file")},
        {setOption, QStringLiteral("Add or replace one context value (repeatable, applied after --context)."),
         QStringLiteral("name=json")},
        {outputOption, QStringLiteral("Write the result to <file> instead of standard output."),
         QStringLiteral("file")},
        {maxContextSizeOption, QStringLiteral("Refuse a context of more than <bytes> (default: 1 GiB)."),
         QStringLiteral("bytes")},
    });
    parseArguments(parser, arguments, QStringLiteral("Renders a template against a JSON context."),
                   QStringLiteral("TEMPLATE"));

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        throw UsageError{QStringLiteral("render expects exactly one TEMPLATE (see vorlin render --help)")};
    const QString templateName = positional.first();
    // Standard input can be read to its end only once, so it cannot feed both.
    if (templateName == QLatin1String("-") && parser.value(contextOption) == QLatin1String("-"))
        throw UsageError{QStringLiteral("the template and the context cannot both come from standard input")};

    // The context comes before the engine, so a mistake in the JSON is reported before any
    // template is loaded.
    Context context(contextValues(parser, maxContextSize(parser)));
    ToolEngine engine(parser);
    engine.setUp(context);

    const Template t = templateName == QLatin1String("-")
        ? engine.compile(QString::fromUtf8(readInput(templateName, QStringLiteral("template"))), templateName)
        : engine.load(templateName);
    // Errors are kept on the template and not thrown. They are asked for here, since a template
    // that failed to load must not be rendered, and again after render() for those that only show
    // with the values.
    if (t->error() != 0) {
        printDiagnostic(engine.diagnostic(t, templateName));
        return ExitTemplateFailed;
    }
    const QString output = t->render(&context);
    if (t->error() != 0) {
        printDiagnostic(engine.diagnostic(t, templateName));
        return ExitTemplateFailed;
    }
    // Reached only with complete output, so a failed rendering does not touch an existing output
    // file.
    writeOutput(parser.value(outputOption), output);
    return ExitSuccess;
}

} // namespace Vorlin
