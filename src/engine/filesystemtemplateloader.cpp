#include "templateloader.h"

#include "containedfile_p.h"
#include "exception.h"
#include "localizer.h"
#include "nulllocalizer_p.h"
#include "template_p.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>

#include <memory>
#include <optional>

using namespace Vorlin;

namespace
{

/// A template or media file found, and opened, under a template directory.
struct FoundFile {
    QString templateDir;
    QString candidate;
    std::unique_ptr<ContainedFile> file;
};

// An empty name would name the theme directory itself; a NUL would cut the
// path short in the file layer.
bool isUsableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QChar(0));
}

// Only regular files are templates or media: a directory is none, and opening
// a named pipe or a device would block or read without end.
bool isRegularFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

namespace Vorlin
{

class FileSystemTemplateLoaderPrivate
{
public:
    FileSystemTemplateLoaderPrivate(FileSystemTemplateLoader *loader, QSharedPointer<AbstractLocalizer> localizer)
        : q_ptr(loader)
        , m_localizer(localizer ? localizer : QSharedPointer<AbstractLocalizer>(new NullLocalizer))
    {
    }

    QString candidatePath(const QString &dir, const QString &name) const
    {
        return dir + QLatin1Char('/') + m_themeName + QLatin1Char('/') + name;
    }

    /// The first existing candidate, provided it lies inside its template
    /// directory and is a regular file; any other first candidate ends the
    /// search. The names are checked first, so that nothing outside is
    /// opened as a rule; then what was opened is checked again, since a
    /// name can be swapped between the two.
    std::optional<FoundFile> findFile(const QString &name, ContainedFile::Purpose purpose) const
    {
        if (!isUsableName(name))
            return {};
        for (const QString &dir : m_templateDirs) {
            const QString candidate = candidatePath(dir, name);
            if (!QFile::exists(candidate))
                continue;
            const QString canonicalDir = QDir(dir).canonicalPath();
            if (!isRegularFile(candidate) || !liesInside(QFileInfo(candidate).canonicalFilePath(), canonicalDir))
                return {};
            auto file = std::make_unique<ContainedFile>(candidate, purpose);
            if (!file->liesInside(canonicalDir))
                return {};
            return FoundFile{dir, candidate, std::move(file)};
        }
        return {};
    }

    void unloadCatalogs()
    {
        for (int i = 0; i < m_templateDirs.size(); ++i)
            m_localizer->unloadCatalog(m_themeName);
    }

    void loadCatalogs()
    {
        for (const QString &dir : std::as_const(m_templateDirs))
            m_localizer->loadCatalog(dir + QLatin1Char('/') + m_themeName, m_themeName);
    }

    Q_DECLARE_PUBLIC(FileSystemTemplateLoader)
    FileSystemTemplateLoader *const q_ptr;

    QString m_themeName;
    QStringList m_templateDirs;
    const QSharedPointer<AbstractLocalizer> m_localizer;
};

} // namespace Vorlin

FileSystemTemplateLoader::FileSystemTemplateLoader(const QSharedPointer<AbstractLocalizer> localizer)
    : d_ptr(new FileSystemTemplateLoaderPrivate(this, localizer))
{
}

FileSystemTemplateLoader::~FileSystemTemplateLoader()
{
    Q_D(FileSystemTemplateLoader);
    d->unloadCatalogs();
    delete d_ptr;
}

void FileSystemTemplateLoader::setTheme(const QString &themeName)
{
    Q_D(FileSystemTemplateLoader);
    d->unloadCatalogs();
    d->m_themeName = themeName;
    d->loadCatalogs();
}

QString FileSystemTemplateLoader::themeName() const
{
    Q_D(const FileSystemTemplateLoader);
    return d->m_themeName;
}

void FileSystemTemplateLoader::setTemplateDirs(const QStringList &dirs)
{
    Q_D(FileSystemTemplateLoader);
    d->unloadCatalogs();
    d->m_templateDirs = dirs;
    d->loadCatalogs();
}

QStringList FileSystemTemplateLoader::templateDirs() const
{
    Q_D(const FileSystemTemplateLoader);
    return d->m_templateDirs;
}

bool FileSystemTemplateLoader::canLoadTemplate(const QString &name) const
{
    Q_D(const FileSystemTemplateLoader);
    if (!isUsableName(name))
        return false;
    for (const QString &dir : d->m_templateDirs) {
        const ContainedFile file(d->candidatePath(dir, name));
        if (file.status() != ContainedFile::Missing)
            return file.status() == ContainedFile::Opened;
    }
    return false;
}

Template FileSystemTemplateLoader::loadByName(const QString &name, const Engine *engine) const
{
    Q_D(const FileSystemTemplateLoader);
    const std::optional<FoundFile> found = d->findFile(name, ContainedFile::ForReading);
    if (!found)
        return {};
    bool read = false;
    const QByteArray bytes = found->file->readAll(&read);
    if (!read)
        return {};

    // Stateless, so that a sequence cut off at the end of the file counts as
    // an error instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString content = decoder(bytes);
    if (decoder.hasError())
        return TemplatePrivate::errorTemplate(engine, name, ErrSyntax,
                                              QStringLiteral("Couldn't load template %1. File %2 is not valid UTF-8 text.")
                                                  .arg(name, found->file->realPath()));

    return compileTemplate(engine, content, name);
}

std::pair<QString, QString> FileSystemTemplateLoader::getMediaUri(const QString &fileName) const
{
    Q_D(const FileSystemTemplateLoader);
    const std::optional<FoundFile> found = d->findFile(fileName, ContainedFile::ForLocating);
    if (!found)
        return {};

    const QString absolute = QFileInfo(found->candidate).absoluteFilePath();
    if (absolute.endsWith(fileName))
        return {absolute.left(absolute.size() - fileName.size()), fileName};

    // The name had "." or ".." parts that the absolute path resolved away:
    // keep a base that the unchanged name still completes into the file's path.
    const QString base = QDir(found->templateDir + QLatin1Char('/') + d->m_themeName).absolutePath();
    return {base + QLatin1Char('/'), fileName};
}
