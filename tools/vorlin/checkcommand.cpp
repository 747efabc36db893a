#include "checkcommand.h"

#include "commandline.h"
#include "output.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>

namespace Vorlin
{

namespace
{

/// Every regular, non-hidden file under the template directories (inside
/// the theme), named relative to its directory; the first directory wins.
QStringList allTemplateNames(const QStringList &templateDirs, const QString &theme)
{
    QStringList names;
    for (const QString &dir : templateDirs) {
        QDir root(theme.isEmpty() ? dir : dir + QLatin1Char('/') + theme);
        root.makeAbsolute(); // relativeFilePath needs an absolute base
        QStringList found;
        QDirIterator it(root.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = root.relativeFilePath(path);
            const bool hidden = name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("/."));
            if (!hidden && !names.contains(name))
                found.append(name);
        }
        found.sort();
        names += found;
    }
    return names;
}

} // namespace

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
