#ifndef VORLIN_TOOLS_COMMANDLINE_H
#define VORLIN_TOOLS_COMMANDLINE_H

#include <vorlin/engine.h>
#include <vorlin/localizer.h>
#include <vorlin/templateloader.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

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

/// Parses @p arguments (program name first) with the options every
/// sub-command shares plus those already added to @p parser.
void parseArguments(QCommandLineParser &parser, const QStringList &arguments,
                    const QString &description, const QString &positionalSyntax);

/// An engine set up from the shared options, with one file-system loader.
class ToolEngine
{
public:
    explicit ToolEngine(const QCommandLineParser &parser);

    /// Without --template-dir, @p nameOrPath is a file path whose directory
    /// becomes the template directory.
    Template load(const QString &nameOrPath);
    Template compile(const QString &content, const QString &name) const;

    QStringList templateDirs() const { return m_templateDirs; }
    QString theme() const { return m_theme; }
    bool autoEscape() const { return m_autoEscape; }
    /// Null unless --locale was given.
    QSharedPointer<AbstractLocalizer> localizer() const { return m_localizer; }

private:
    Engine m_engine;
    QSharedPointer<FileSystemTemplateLoader> m_loader;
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
