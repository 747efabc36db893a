/*
 * Picks the sub-command named by the first argument, runs it and turns its outcome into the exit
 * status. The process-wide setup in main() comes first, since the commands rely on the
 * application's version and logging rules. Commands report failure by returning a status or by
 * throwing UsageError, which main() prints and maps to ExitUsage.
 */
#include "checkcommand.h"
#include "commandline.h"
#include "inspectcommand.h"
#include "messagescommand.h"
#include "output.h"
#include "rendercommand.h"
#include "servecommand.h"

#include <vorlin/version.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>

using namespace Vorlin;

namespace
{

const char usage[] = "Usage: vorlin <command> [options]\n"
                     "\n"
                     "Commands:\n"
                     "  render   Render a template against a JSON context\n"
                     "  check    Compile templates and report the ones that fail\n"
                     "  inspect  List what templates read, extend, include, define, load and use\n"
                     "  messages Extract the translatable messages of templates into a .ts file\n"
                     "  serve    Serve the templates as pages in the browser, with live reload\n"
                     "\n"
                     "Run 'vorlin <command> --help' for the options of a command.\n"
                     "  --version  Show the version\n"
                     "  --help     Show this help\n";

} // namespace

namespace
{

int runCommand(const QString &command, const QStringList &commandArguments)
{
    if (command == QLatin1String("render"))
        return runRender(commandArguments);
    if (command == QLatin1String("check"))
        return runCheck(commandArguments);
    if (command == QLatin1String("inspect"))
        return runInspect(commandArguments);
    if (command == QLatin1String("messages"))
        return runMessages(commandArguments);
    if (command == QLatin1String("serve"))
        return runServe(commandArguments);
    // These flags count only in the command's place: in "vorlin render --help" the flag is left to
    // the parser of render.
    if (command == QLatin1String("--version") || command == QLatin1String("-v")) {
        writeStandardOutput(QStringLiteral("vorlin %1\n").arg(QCoreApplication::applicationVersion()).toUtf8());
        return ExitSuccess;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        writeStandardOutput(usage);
        return ExitSuccess;
    }
    if (command.isEmpty())
        throw UsageError{QStringLiteral("no command given (try vorlin --help)")};
    throw UsageError{QStringLiteral("unknown command '%1' (try vorlin --help)").arg(command)};
}

} // namespace

int main(int argc, char **argv)
{
    // This precedes the application object because constructing that may already open descriptors,
    // which would take the number of a closed stream.
    holdStandardStreams();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlin"));
    // The library in use, which an upgrade may have replaced under the tool.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Vorlin::version()));
    // The tool reports template failures itself, one line each; the engine's
    // warning would repeat them. QT_LOGGING_RULES can still turn it back on.
    QLoggingCategory::setFilterRules(QStringLiteral("zeph.vorlin.warning=false"));

    const QStringList arguments = app.arguments();
    // value() gives an empty string when there is no argument, which runCommand() reports as a
    // missing command; at() would need a length check first.
    const QString command = arguments.value(1);
    // The sub-command's parser sees "vorlin <command>" as its program name.
    const QStringList commandArguments = arguments.mid(1);
    // Only UsageError is caught here, so a command has to turn its other failures into that type
    // or into a status.
    try {
        const int status = runCommand(command, commandArguments);
        // The flush stays inside the try block: buffered text that cannot be written then ends in
        // ExitUsage instead of the command's own status.
        flushStandardOutput();
        return status;
    } catch (const UsageError &error) {
        printError(error.message);
        return ExitUsage;
    }
}
