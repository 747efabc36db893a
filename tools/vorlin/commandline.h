#ifndef VORLIN_TOOLS_COMMANDLINE_H
#define VORLIN_TOOLS_COMMANDLINE_H

#include <vorlin/engine.h>
#include <vorlin/exception.h>
#include <vorlin/localizer.h>
#include <vorlin/templateloader.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>
#include <QtCore/QTranslator>

#include <memory>
#include <vector>

#include <functional>

namespace Vorlin
{

enum ExitStatus {
    ExitSuccess = 0,
    ExitTemplateFailed = 1,
    ExitUsage = 2
};

/// A usage or input problem: reported on one line, exit status 2.
struct UsageError {
    QString message;
};

/// Writes "vorlin: MESSAGE" to standard error.
void printError(const QString &message);

/// Writes one diagnostic line to standard error, as compilers do.
void printDiagnostic(const QString &line);

/// "FILE:LINE:COLUMN: error: MESSAGE", counted from 1 as editors count; an
/// error without a position points at the start of the file.
QString diagnosticLine(const QString &file, const SourcePosition &position, const QString &message,
                       const QString &severity = QStringLiteral("error"));

/// Parses @p arguments (program name first) with the options every
/// sub-command shares plus those already added to @p parser.
void parseArguments(QCommandLineParser &parser, const QStringList &arguments,
                    const QString &description, const QString &positionalSyntax);

class Context;

/// An engine set up from the shared options, with one file-system loader.
class ToolEngine
{
public:
    /// Gives the engine the loader to use in place of the file-system
    /// loader, such as one that wraps it.
    using LoaderWrapper
        = std::function<QSharedPointer<AbstractTemplateLoader>(QSharedPointer<AbstractTemplateLoader>)>;

    /// The limit options replace those of @p defaultLimits they name.
    explicit ToolEngine(const QCommandLineParser &parser, const LoaderWrapper &wrap = {},
                        const RenderLimits &defaultLimits = {});

    /// Without --template-dir, @p nameOrPath is a file path whose directory
    /// becomes the template directory.
    Template load(const QString &nameOrPath);
    /// A template named from another one (a parent, an include), found
    /// where the last load() looked.
    Template loadRelated(const QString &name) const { return m_engine.loadByName(name); }
    /// Compile on past errors, so that every error of a template is known.
    void recoverFromCompileErrors() { m_engine.setCompileErrorRecovery(true); }
    /// The file to name for an error in @p templateName, found while
    /// loading @p nameOrPath: the path as the user gave it for that template
    /// itself, a sibling's path when templates come from its directory.
    QString fileFor(const QString &templateName, const QString &nameOrPath) const;
    /// The error state of @p t as one diagnostic line.
    QString diagnostic(const Template &t, const QString &nameOrPath) const;
    Template compile(const QString &content, const QString &name) const;
    /// Applies the options that concern rendering: escaping, the locale.
    void setUp(Context &context) const;

    const Engine &engine() const { return m_engine; }

    QStringList templateDirs() const { return m_templateDirs; }
    QString theme() const { return m_theme; }

private:
    // Installed into the localizer, which does not own them.
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    Engine m_engine;
    QSharedPointer<FileSystemTemplateLoader> m_loader;
    // Null unless --locale was given.
    QSharedPointer<AbstractLocalizer> m_localizer;
    QStringList m_templateDirs;
    QString m_theme;
    bool m_autoEscape = true;
};

/// What readInput takes in at most unless told otherwise: 1 GiB.
constexpr qint64 defaultInputLimit = qint64(1) << 30;

/// Reads a file, or standard input for "-", of at most @p limit bytes;
/// throws UsageError. Anything readable in sequence will do (a pipe, a
/// process substitution); a bigger file is refused without reading it.
QByteArray readInput(const QString &fileName, const QString &what, qint64 limit = defaultInputLimit);

} // namespace Vorlin

#endif
