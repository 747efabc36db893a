/*
 * Lints templates without rendering them and reports the findings as text or JSON. The options are
 * parsed and checked first, so a usage problem leaves as a UsageError before anything is linted or
 * written. One ToolEngine then serves all the names in turn, and each diagnostic is added both to
 * a JSON array and to a text; the chosen format decides at the end which of the two is written.
 */
#include "checkcommand.h"

#include "commandline.h"
#include "contextfiles.h"
#include "output.h"
#include "templatelint.h"
#include "templatenames.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace Vorlin
{

namespace
{

const QString contextOption = QStringLiteral("context");
const QString formatOption = QStringLiteral("format");

QJsonObject diagnosticJson(const Diagnostic &diagnostic)
{
    return {{QStringLiteral("file"), diagnostic.file},
            {QStringLiteral("line"), std::max(diagnostic.position.line, 0) + 1},
            {QStringLiteral("column"), std::max(diagnostic.position.column, 0) + 1},
            {QStringLiteral("severity"), diagnostic.severity},
            {QStringLiteral("message"), diagnostic.message}};
}

// Needs a parser that parseArguments has already run on, since that is what declares --strict.
LintOptions lintOptions(const QCommandLineParser &parser)
{
    LintOptions options;
    options.strict = parser.isSet(QStringLiteral("strict"));
    if (parser.isSet(contextOption)) {
        if (!options.strict)
            throw UsageError{QStringLiteral("check reads --context only with --strict")};
        // The false makes a missing file an error, which is then thrown as a usage problem.
        const ContextFiles::Values values = ContextFiles().read(parser.value(contextOption), false);
        if (!values.error.isEmpty())
            throw UsageError{values.error};
        options.context = values.values;
    }
    return options;
}

} // namespace

int runCheck(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {contextOption, QStringLiteral("With --strict: every variable must resolve in the JSON object in <file>."),
         QStringLiteral("file")},
        {formatOption, QStringLiteral("Write \"text\" (FILE:LINE:COLUMN: error: MESSAGE lines) or \"json\"."),
         QStringLiteral("format"), QStringLiteral("text")},
    });
    // The options of this command must be added before this call, because it parses the arguments
    // and refuses unknown options.
    parseArguments(parser, arguments,
                   QStringLiteral("Reports what can be known of templates before rendering them: compile errors, "
                                  "blocks no parent defines, and with --strict the variables."),
                   QStringLiteral("[TEMPLATE...]"));
    const QString format = parser.value(formatOption);
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        throw UsageError{QStringLiteral("--format expects text or json, got '%1'").arg(format)};
    const LintOptions options = lintOptions(parser);

    ToolEngine engine(parser);
    // Must precede the first load, so that the templates below are compiled with recovery on.
    engine.recoverFromCompileErrors();
    QStringList names = parser.positionalArguments();
    // Without names, every template found in the given directories is checked; without directories
    // either, there is nothing to search.
    if (names.isEmpty()) {
        if (engine.templateDirs().isEmpty())
            throw UsageError{QStringLiteral("check needs TEMPLATE names or at least one --template-dir")};
        names = allTemplateNames(engine.templateDirs(), engine.theme());
    }

    int failed = 0;
    QJsonArray diagnostics;
    QString text;
    for (const QString &name : std::as_const(names)) {
        const QList<Diagnostic> found = lintTemplate(engine, name, options);
        // Counts templates, not diagnostics: three errors in one template add 1 to failed, and
        // findings of other severities add nothing.
        const bool fails = std::any_of(found.cbegin(), found.cend(),
                                       [](const Diagnostic &d) { return d.severity == QLatin1String("error"); });
        failed += fails ? 1 : 0;
        for (const Diagnostic &diagnostic : found) {
            diagnostics.append(diagnosticJson(diagnostic));
            text += diagnosticLine(diagnostic.file, diagnostic.position, diagnostic.message, diagnostic.severity)
                + QLatin1Char('\n');
        }
    }
    if (format == QLatin1String("json")) {
        const QJsonObject report{{QStringLiteral("templates"), int(names.size())},
                                 {QStringLiteral("failed"), failed},
                                 {QStringLiteral("diagnostics"), diagnostics}};
        writeStandardOutput(QJsonDocument(report).toJson(QJsonDocument::Indented));
    } else {
        // The summary line is written even when there are no diagnostics.
        writeStandardOutput((text + QStringLiteral("%1 templates, %2 failed\n").arg(names.size()).arg(failed)).toUtf8());
    }
    return failed == 0 ? ExitSuccess : ExitTemplateFailed;
}

} // namespace Vorlin
