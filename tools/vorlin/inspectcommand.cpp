/*
 * Lists what each named template uses, as text or JSON. Every template is loaded and inspected
 * before anything goes to standard output, so a failure leaves no partial report there.
 */
#include "inspectcommand.h"

#include "commandline.h"
#include "introspectionjson.h"
#include "output.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace Vorlin
{

int runInspect(const QStringList &arguments)
{
    const QString jsonOption = QStringLiteral("json");
    QCommandLineParser parser;
    parser.addOption({jsonOption, QStringLiteral("Write one JSON object per template (an array for several).")});
    parseArguments(parser, arguments,
                   QStringLiteral("Lists what templates read, extend, include, define, load and use."),
                   QStringLiteral("TEMPLATE..."));

    const QStringList names = parser.positionalArguments();
    if (names.isEmpty())
        throw UsageError{QStringLiteral("inspect expects at least one TEMPLATE (see vorlin inspect --help)")};

    ToolEngine engine(parser);
    QJsonArray objects;
    QString text;
    for (const QString &name : names) {
        const Template t = engine.load(name);
        // The first template that fails to load ends the command, and the results gathered so far
        // are dropped; only the diagnostic is printed.
        if (t->error() != 0) {
            printDiagnostic(engine.diagnostic(t, name));
            return ExitTemplateFailed;
        }
        const TemplateIntrospection introspection = Introspector::inspect(t->nodeList(), name);
        objects.append(introspectionJson(introspection));
        text += introspectionText(introspection);
    }
    if (!parser.isSet(jsonOption)) {
        writeStandardOutput(text.toUtf8());
        return ExitSuccess;
    }
    // One template gives a bare object and several give an array, so the shape depends on how many
    // names were passed.
    const QJsonDocument document = objects.size() == 1 ? QJsonDocument(objects.first().toObject()) : QJsonDocument(objects);
    writeStandardOutput(document.toJson(QJsonDocument::Indented));
    return ExitSuccess;
}

} // namespace Vorlin
