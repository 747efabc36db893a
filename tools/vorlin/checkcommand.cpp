#include "checkcommand.h"

#include "commandline.h"
#include "output.h"
#include "templatenames.h"

namespace Vorlin
{

int runCheck(const QStringList &arguments)
{
    QCommandLineParser parser;
    parseArguments(parser, arguments,
                   QStringLiteral("Compiles templates and reports every one that fails."),
                   QStringLiteral("[TEMPLATE...]"));

    ToolEngine engine(parser);
    QStringList names = parser.positionalArguments();
    if (names.isEmpty()) {
        if (engine.templateDirs().isEmpty())
            throw UsageError{QStringLiteral("check needs TEMPLATE names or at least one --template-dir")};
        names = allTemplateNames(engine.templateDirs(), engine.theme());
    }

    int failed = 0;
    for (const QString &name : std::as_const(names)) {
        const Template t = engine.load(name);
        if (t->error() != 0) {
            ++failed;
            writeStandardOutput((engine.diagnostic(t, name) + QLatin1Char('\n')).toUtf8());
        }
    }
    writeStandardOutput(QStringLiteral("%1 templates, %2 failed\n").arg(names.size()).arg(failed).toUtf8());
    return failed == 0 ? ExitSuccess : ExitTemplateFailed;
}

} // namespace Vorlin
