/*
 * Collects the translatable messages of the named templates, or of all templates when none is
 * named, and merges them into a .ts catalog. The work runs in strict order: options are checked,
 * every template is read, and only if none failed is the existing catalog loaded, merged and
 * written. A failed template therefore leaves the output file as it was. Messages are identified
 * by source text and context together, both while collecting and in the catalog entries made from
 * them.
 */
#include "messagescommand.h"

#include "commandline.h"
#include "messageextractor.h"
#include "output.h"
#include "templatenames.h"
#include "tsfile.h"

#include <vorlin/exception.h>

#include <QtCore/QFileInfo>

namespace Vorlin
{

namespace
{

const QString outputOption = QStringLiteral("output");
const QString languageOption = QStringLiteral("language");

// The translation context in which QtLocalizer looks every template message up.
const QString templateContext = QStringLiteral("VL_FILENAME");

// Every message once, in the order first found, with all its places.
void addMessage(QList<TsMessage> &messages, const ExtractedMessage &found, const QString &templateName)
{
    // The same source text under another context is a separate message, since a translator may
    // need different words for it. A repeat adds only its place.
    for (TsMessage &message : messages) {
        if (message.source == found.source && message.comment == found.context) {
            message.locations.append({templateName, found.line});
            return;
        }
    }
    TsMessage message;
    message.source = found.source;
    message.comment = found.context;
    message.numerus = !found.plural.isEmpty();
    if (message.numerus) {
        message.extraComment = QStringLiteral("Plural: %1").arg(found.plural);
        // Two empty forms stand ready for a numerus message, to be filled in by a translator.
        message.numerusForms = {QString(), QString()};
    }
    message.locations.append({templateName, found.line});
    message.translationType = QStringLiteral("unfinished");
    messages.append(message);
}

// A file that does not exist yet gives an empty catalog. One that cannot be parsed ends the run,
// because going on would overwrite the translations in it.
TsFile existingCatalog(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return {};
    try {
        return TsFile::parse(readInput(fileName, QStringLiteral("translation file")));
    } catch (const QString &reason) {
        throw UsageError{QStringLiteral("%1: %2").arg(fileName, reason)};
    }
}

} // namespace

int runMessages(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {{QStringLiteral("o"), outputOption},
         QStringLiteral("Write the messages to the translation file <file> (.ts), keeping the translations it holds."),
         QStringLiteral("file")},
        {languageOption, QStringLiteral("The language of the translation file, e.g. de_DE (default: the file's own)."),
         QStringLiteral("name")},
    });
    parseArguments(parser, arguments,
                   QStringLiteral("Extracts the translatable messages of templates into a translation file."),
                   QStringLiteral("[TEMPLATE...]"));
    const QString output = parser.value(outputOption);
    if (output.isEmpty())
        throw UsageError{QStringLiteral("messages needs -o FILE.ts (see vorlin messages --help)")};

    const ToolEngine engine(parser);
    if (engine.templateDirs().isEmpty())
        throw UsageError{QStringLiteral("messages needs at least one --template-dir")};
    QStringList names = parser.positionalArguments();
    if (names.isEmpty())
        names = allTemplateNames(engine.templateDirs(), engine.theme());

    QList<TsMessage> found;
    int failed = 0;
    // A failing template is counted and the loop goes on, so one run reports the problems of all
    // the templates.
    for (const QString &name : std::as_const(names)) {
        const QString path = templateFilePath(engine.templateDirs(), engine.theme(), name);
        if (path.isEmpty()) {
            ++failed;
            printError(QStringLiteral("%1: no such template").arg(name));
            continue;
        }
        try {
            const QString text = QString::fromUtf8(readInput(path, QStringLiteral("template")));
            // Trimming follows the engine's own setting, because it can alter the text of a
            // message and a lookup needs the same text.
            for (const ExtractedMessage &message : extractMessages(text, engine.engine().smartTrimEnabled()))
                addMessage(found, message, name);
        } catch (const Exception &error) {
            ++failed;
            printDiagnostic(diagnosticLine(name, error.position(), error.message()));
        }
    }
    // A catalog missing the messages of a broken template would lose them.
    if (failed > 0)
        return ExitTemplateFailed;

    TsFile catalog = existingCatalog(output);
    // Without the option the language read from the file stays in place.
    if (parser.isSet(languageOption))
        catalog.language = parser.value(languageOption);
    // Only this one context is replaced; others in the catalog are written back as they were read.
    auto context = std::find_if(catalog.contexts.begin(), catalog.contexts.end(),
                                [](const TsContext &c) { return c.name == templateContext; });
    // insert() returns the iterator to the new element. The old one may not be used after the list
    // has grown.
    if (context == catalog.contexts.end())
        context = catalog.contexts.insert(catalog.contexts.end(), TsContext{templateContext, {}});
    context->messages = mergeMessages(found, context->messages);
    writeOutputFile(output, catalog.toXml());
    // Printed after the write, which throws on failure. A message found in three places counts
    // once here. The file name is filled in last, so that a "%1" in it is not taken for a place
    // marker.
    writeStandardOutput(QStringLiteral("%1 messages from %2 templates written to %3\n")
                            .arg(found.size())
                            .arg(names.size())
                            .arg(output)
                            .toUtf8());
    return ExitSuccess;
}

} // namespace Vorlin
