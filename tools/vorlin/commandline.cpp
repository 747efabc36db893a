/*
 * Holds what the sub-commands share: the common options, the engine built from them, error lines
 * and input reading. A command adds its own options, calls parseArguments, and then constructs a
 * ToolEngine from the parsed result, which turns the options into engine, loader and localizer
 * settings. Templates are found either in the directories given with --template-dir or, without
 * any, in the directory of the file being loaded; load, fileFor and diagnostic all follow that
 * distinction. Problems with usage or input are thrown as UsageError.
 */
#include "commandline.h"

#include "output.h"

#include <vorlin/context.h>
#include <vorlin/qtlocalizer.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>
#include <QtCore/QTranslator>

#include <algorithm>
#include <cstdio>

namespace Vorlin
{

namespace
{

// Used both to declare the options and to look them up in ToolEngine, so the two cannot drift
// apart in spelling.
const QString templateDirOption = QStringLiteral("template-dir");
const QString themeOption = QStringLiteral("theme");
const QString noAutoescapeOption = QStringLiteral("no-autoescape");
const QString smartTrimOption = QStringLiteral("smart-trim");
const QString pluginPathOption = QStringLiteral("plugin-path");
const QString libraryOption = QStringLiteral("library");
const QString localeOption = QStringLiteral("locale");
const QString catalogOption = QStringLiteral("catalog");
const QString strictOption = QStringLiteral("strict");
const QString limitOutputOption = QStringLiteral("limit-output");
const QString limitTimeOption = QStringLiteral("limit-time");
const QString limitLoopsOption = QStringLiteral("limit-loops");

void addSharedOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {templateDirOption, QStringLiteral("Look templates up in <dir> (repeatable, searched in order)."),
         QStringLiteral("dir")},
        {themeOption, QStringLiteral("Theme sub-directory inside every template directory."),
         QStringLiteral("name")},
        {noAutoescapeOption, QStringLiteral("Do not HTML-escape values.")},
        {smartTrimOption, QStringLiteral("Drop the lines of tags that stand alone on their line.")},
        {pluginPathOption, QStringLiteral("Search <dir> for tag libraries before the default places (repeatable)."),
         QStringLiteral("dir")},
        {libraryOption, QStringLiteral("Load the tag library <name> into every template (repeatable)."),
         QStringLiteral("name")},
        {localeOption, QStringLiteral("Format and translate for the locale <name>, e.g. de_DE."),
         QStringLiteral("name")},
        {catalogOption, QStringLiteral("Translate with the compiled translation file <file> (.qm; repeatable, "
                                       "the last one first; needs --locale)."),
         QStringLiteral("file")},
        {strictOption, QStringLiteral("Treat a variable that does not resolve as an error.")},
        {limitOutputOption, QStringLiteral("Stop a render that writes more than <bytes> bytes."),
         QStringLiteral("bytes")},
        {limitTimeOption, QStringLiteral("Stop a render that runs longer than <ms> milliseconds."),
         QStringLiteral("ms")},
        {limitLoopsOption, QStringLiteral("Stop a render after <n> loop iterations in all."), QStringLiteral("n")},
    });
}

// A limit option's value: a positive count, or @p fallback when not given.
qint64 limitValue(const QCommandLineParser &parser, const QString &option, qint64 fallback)
{
    // Only an option that was given is checked, so the fallback may be any value, while '0', '-3'
    // and '5k' on the command line are all refused.
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value <= 0)
        throw UsageError{QStringLiteral("--%1 needs a positive number, not '%2'").arg(option, parser.value(option))};
    return value;
}

// The plugin directory is found relative to the executable, so it moves along with the
// installation. cleanPath folds any ".." in the joined path.
QString ownPluginRoot()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(VORLIN_PLUGIN_ROOT_FROM_BIN));
}

} // namespace

void printError(const QString &message)
{
    QTextStream(stderr) << QStringLiteral("vorlin: ") << message << Qt::endl;
}

void printDiagnostic(const QString &line)
{
    QTextStream(stderr) << line << Qt::endl;
}

// A position of -1 is raised to 0 before 1 is added, so it prints as 1. The message goes in with
// the last arg call, so that a percent sign and digit inside it are not taken for a placeholder.
QString diagnosticLine(const QString &file, const SourcePosition &position, const QString &message,
                       const QString &severity)
{
    return QStringLiteral("%1:%2:%3: %4: %5")
        .arg(file)
        .arg(std::max(position.line, 0) + 1)
        .arg(std::max(position.column, 0) + 1)
        .arg(severity, message);
}

void parseArguments(QCommandLineParser &parser, const QStringList &arguments,
                    const QString &description, const QString &positionalSyntax)
{
    parser.setApplicationDescription(description);
    // Makes "-theme" mean "--theme" instead of a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    addSharedOptions(parser);
    parser.addPositionalArgument(positionalSyntax, QString());
    // parse is used rather than process, which would print errors and exit by itself; here they
    // become a UsageError. This comes before the help check, so --help together with an unknown
    // option is an error.
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
    if (parser.isSet(QStringLiteral("help"))) {
        writeStandardOutput(parser.helpText().toUtf8());
        // std::exit does not unwind the stack, so the output is flushed here instead of being left
        // to a caller.
        flushStandardOutput();
        std::exit(ExitSuccess);
    }
}

// Can throw UsageError for a bad limit, an unknown locale, an unreadable catalog, or a catalog
// without a locale. The loader is made last because it takes the localizer, which is null without
// --locale.
ToolEngine::ToolEngine(const QCommandLineParser &parser, const LoaderWrapper &wrap, const RenderLimits &defaultLimits)
    : m_templateDirs(parser.values(templateDirOption))
    , m_theme(parser.value(themeOption))
    , m_autoEscape(!parser.isSet(noAutoescapeOption))
{
    // addPluginPath puts a path first: add the defaults, then the user's
    // paths from last to first so that they are searched in the given order.
    m_engine.addPluginPath(ownPluginRoot());
    // For paths A and B, the order of adding is default, B, A, which gives the search order A, B,
    // default.
    const QStringList pluginPaths = parser.values(pluginPathOption);
    for (auto it = pluginPaths.crbegin(); it != pluginPaths.crend(); ++it)
        m_engine.addPluginPath(*it);
    for (const QString &library : parser.values(libraryOption))
        m_engine.addDefaultLibrary(library);
    m_engine.setSmartTrimEnabled(parser.isSet(smartTrimOption));
    m_engine.setStrictMode(parser.isSet(strictOption));
    // Starts from the command's defaults, so a limit that was not given on the command line keeps
    // its default.
    RenderLimits limits = defaultLimits;
    limits.maxOutputBytes = limitValue(parser, limitOutputOption, defaultLimits.maxOutputBytes);
    limits.maxMilliseconds = limitValue(parser, limitTimeOption, defaultLimits.maxMilliseconds);
    limits.maxLoopIterations = limitValue(parser, limitLoopsOption, defaultLimits.maxLoopIterations);
    m_engine.setRenderLimits(limits);

    if (parser.isSet(localeOption)) {
        const QString localeName = parser.value(localeOption);
        const QLocale locale(localeName);
        // QLocale falls back to the C locale for a name it does not know, so getting C without
        // having asked for "C" means the name was not recognised.
        if (locale == QLocale::c() && localeName != QLatin1String("C"))
            throw UsageError{QStringLiteral("unknown locale '%1'").arg(localeName)};
        auto localizer = QSharedPointer<QtLocalizer>::create(locale);
        for (const QString &catalog : parser.values(catalogOption)) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(catalog))
                throw UsageError{QStringLiteral("cannot load translation file '%1'").arg(catalog)};
            // The localizer gets a plain pointer. Moving the unique_ptr afterwards leaves the
            // translator at the same address, and m_translators, as the first member, is destroyed
            // after the engine, loader and localizer members.
            localizer->installTranslator(translator.get(), locale.name());
            m_translators.push_back(std::move(translator));
        }
        m_localizer = localizer;
    } else if (parser.isSet(catalogOption)) {
        throw UsageError{QStringLiteral("--catalog needs --locale")};
    }
    m_loader = QSharedPointer<FileSystemTemplateLoader>::create(m_localizer);
    // A template given as a file path is taken from its own directory.
    if (!m_templateDirs.isEmpty())
        m_loader->setTheme(m_theme);
    m_loader->setTemplateDirs(m_templateDirs);
    // m_loader stays the file-system loader even when it is wrapped, so load can still change its
    // directories underneath the wrapper.
    m_engine.addTemplateLoader(wrap ? wrap(m_loader) : m_loader);
}

// Without template directories this changes the loader's state: "pages/a.html" makes the absolute
// path of "pages" the only directory and loads "a.html" from it. Parents and includes are then
// found beside it, until the next load points the loader elsewhere.
Template ToolEngine::load(const QString &nameOrPath)
{
    if (!m_templateDirs.isEmpty())
        return m_engine.loadByName(nameOrPath);
    const QFileInfo file(nameOrPath);
    m_loader->setTemplateDirs({file.absolutePath()});
    return m_engine.loadByName(file.fileName());
}

// With "pages/a.html" given as a path, an empty name or "a.html" yields "pages/a.html", and
// "base.html" yields "pages/base.html". With template directories, another template's name is
// returned as it is.
QString ToolEngine::fileFor(const QString &templateName, const QString &nameOrPath) const
{
    // "-" stands for standard input and has no directory, so names are not resolved against it.
    const bool givenAsPath = m_templateDirs.isEmpty() && nameOrPath != QLatin1String("-");
    const QString loadedName = givenAsPath ? QFileInfo(nameOrPath).fileName() : nameOrPath;
    if (templateName.isEmpty() || templateName == loadedName)
        return nameOrPath;
    if (givenAsPath)
        return QFileInfo(nameOrPath).dir().filePath(templateName);
    return templateName;
}

// Call this for a template in its error state. The position may belong to another template than
// the one asked for, which is why the file name goes through fileFor.
QString ToolEngine::diagnostic(const Template &t, const QString &nameOrPath) const
{
    const SourcePosition position = t->errorPosition();
    return diagnosticLine(fileFor(position.templateName, nameOrPath), position, t->errorString());
}

Template ToolEngine::compile(const QString &content, const QString &name) const
{
    return m_engine.newTemplate(content, name);
}

// Without --locale the context keeps whatever localizer it already has.
void ToolEngine::setUp(Context &context) const
{
    context.setAutoEscape(m_autoEscape);
    if (m_localizer)
        context.setLocalizer(m_localizer);
}

// Returns the whole content or throws; a partial read is never returned. The limit itself is
// allowed, and one byte more is refused.
QByteArray readInput(const QString &fileName, const QString &what, qint64 limit)
{
    QFile file;
    const bool isStdin = fileName == QLatin1String("-");
    const bool opened = isStdin ? file.open(stdin, QIODevice::ReadOnly)
                                : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    // Only builds the error; the throw stays at the place of use.
    const auto fail = [&](const QString &why) {
        return UsageError{QStringLiteral("cannot read %1 '%2': %3").arg(what, fileName, why)};
    };
    const auto tooBig = [&] { return fail(QStringLiteral("larger than the limit of %1 bytes").arg(limit)); };
    if (!opened)
        throw fail(file.errorString());
    // A file that is not sequential says its size; a pipe or a device such
    // as /dev/zero must be read to find out, one byte past the limit.
    if (!file.isSequential() && file.size() > limit)
        throw tooBig();
    QByteArray content;
    char chunk[65536];
    for (;;) {
        const qint64 size = file.read(chunk, sizeof chunk);
        if (size < 0)
            throw fail(file.errorString());
        if (size == 0)
            return content;
        // Checked before appending, so content never holds more than limit bytes. It also means
        // the reserve below can be capped at the limit and still have room: with a limit of
        // 100000, a capacity of 65536 and 70000 bytes needed, doubling would ask for 131072 and
        // the cap makes it 100000.
        const qint64 needed = content.size() + size;
        if (needed > limit)
            throw tooBig();
        // Grow as usual, but never past the limit.
        if (needed > content.capacity())
            content.reserve(qsizetype(qMin(qMax(needed, 2 * qint64(content.capacity())), limit)));
        content.append(chunk, size);
    }
}

} // namespace Vorlin
