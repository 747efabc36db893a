/*
 * Maps a URL path to a reply: the listing, a rendered template, a file as it is, or an error page.
 * Rendering a page also records which templates and data files it used, and stateOf hashes the
 * stamps of those files into a short text. That text goes into the page's reload script and is
 * computed again later, so a difference means that a source changed. The record is kept per page
 * name in m_sources and replaced by each new rendering. Failed renderings are recorded as well,
 * which lets an error page reload once its cause is mended.
 */
#include "previewsite.h"

#include "commandline.h"
#include "filestamp.h"
#include "livereload.h"
#include "previewpages.h"
#include "templatenames.h"
#include "usedtemplates.h"

#include <vorlin/context.h>
#include <vorlin/reloadingloaderdecorator.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>

namespace Vorlin
{

namespace
{

// respond compares content types with this exact text, and contentTypeOf builds the same text for
// .html names. Changing one alone would leave rendered pages without the reload script.
const QByteArray htmlType = "text/html; charset=utf-8";
constexpr qsizetype maxRecordedPages = 1000;

// Names the server renders; every other file is served as it is.
bool isTemplateName(const QString &name)
{
    // The empty entry admits names without a suffix. Only the part after the last dot counts, so
    // "page.HTML" is a template and "page.html.bak" is not.
    static const QStringList suffixes{QString(), QStringLiteral("html"), QStringLiteral("htm"),
                                      QStringLiteral("xhtml"), QStringLiteral("xml"), QStringLiteral("txt")};
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

// Nothing that leaves a directory, names a directory or a hidden file, or
// that the file layer would read differently from how it looks.
bool isServableName(const QString &name)
{
    if (name.contains(QChar(0)) || name.contains(QLatin1Char('\\')))
        return false;
    // An empty segment means a leading, doubled or trailing slash: "/etc/hosts", "a//b" and
    // "docs/" all fail. The leading dot rules out "." and ".." as well as hidden names such as
    // ".git/config".
    const QStringList segments = name.split(QLatin1Char('/'));
    return std::none_of(segments.cbegin(), segments.cend(),
                        [](const QString &segment) { return segment.isEmpty() || segment.startsWith(QLatin1Char('.')); });
}

QByteArray contentTypeOf(const QString &name)
{
    // Only the name is matched and the contents are not read, so the type of a rendered page
    // follows its template's name. A name with no known type becomes plain text if it is rendered,
    // and a binary download otherwise.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (type.isDefault())
        return isTemplateName(name) ? "text/plain; charset=utf-8" : "application/octet-stream";
    if (type.inherits(QStringLiteral("text/plain")))
        return type.name().toUtf8() + "; charset=utf-8";
    return type.name().toUtf8();
}

} // namespace

PreviewSite::PreviewSite(const ToolEngine &engine, QSharedPointer<ReloadingLoaderDecorator> templates,
                         QSharedPointer<UsedTemplates> used, const Options &options)
    : m_engine(engine)
    , m_templates(std::move(templates))
    , m_used(std::move(used))
    , m_options(options)
{
}

HttpReply PreviewSite::respond(const QString &path)
{
    // Drops the leading slash: "/docs/a.html" asks for "docs/a.html", and "/" leaves an empty
    // name, which is the listing.
    const QString name = path.mid(1);
    if (name.isEmpty())
        return listing();
    if (!isServableName(name))
        return notFound(name);
    if (!isTemplateName(name))
        return media(name);

    // The result is thrown away on purpose: it clears names left from earlier work, so that the
    // take() after rendering returns those of this page alone.
    m_used->take();
    Sources sources;
    HttpReply reply = templatePage(name, sources.dataFiles);
    sources.templateNames = m_used->take();
    // The loop runs over a copy, because its body appends to the list itself.
    for (const QString &used : QStringList(sources.templateNames)) {
        for (const QString &dependency : m_templates->dependencies(used)) {
            if (!sources.templateNames.contains(dependency))
                sources.templateNames.append(dependency);
        }
    }
    // Any name can be asked for, found or not: keep the record bounded. A
    // page whose record went away reloads once and is recorded again.
    if (!m_sources.contains(name) && m_sources.size() >= maxRecordedPages)
        m_sources.clear();
    m_sources.insert(name, sources);
    // The state is read only after the insert above, since stateOf looks the page up in m_sources.
    // Error pages have the HTML type too and get the script, while a rendered .txt page is left as
    // it is.
    if (reply.contentType == htmlType)
        reply.body = LiveReload::withScript(reply.body, name, stateOf(name));
    return reply;
}

// A page without a record adds nothing to the hash, so its state does not depend on any file. The
// line breaks keep neighbouring names and stamps apart. The 16 hexadecimal digits kept are 64 bits
// of the hash.
QString PreviewSite::stateOf(const QString &page) const
{
    const Sources sources = m_sources.value(page);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &name : sources.templateNames)
        hash.addData(QString(name + QLatin1Char('\n') + fileStamp(fileOf(name)) + QLatin1Char('\n')).toUtf8());
    for (const QString &file : sources.dataFiles)
        hash.addData(QString(fileStamp(file) + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(16));
}

HttpReply PreviewSite::listing() const
{
    QStringList pages = allTemplateNames(m_engine.templateDirs(), m_engine.theme());
    pages.erase(std::remove_if(pages.begin(), pages.end(), [](const QString &name) { return !isTemplateName(name); }),
                pages.end());
    return {200, htmlType, listingPage(pages)};
}

HttpReply PreviewSite::templatePage(const QString &name, QStringList &dataFiles)
{
    // Asked first so that the page's own name is among the names it used.
    if (!m_used->canLoadTemplate(name))
        return notFound(name);

    QVariantHash values;
    const auto addValues = [&](const QString &file, bool optional) {
        // Listed before it is read, so that a file that is broken or does not exist yet still
        // counts towards the page's state, and mending or creating it changes that state.
        dataFiles.append(file);
        const ContextFiles::Values read = m_contextFiles.read(file, optional);
        // Whole top-level values are replaced, not merged inside: if the shared file has a "user"
        // with a name and an age, and the page's own file a "user" with a name only, the age is
        // gone.
        for (auto it = read.values.cbegin(); it != read.values.cend(); ++it)
            values.insert(it.key(), it.value());
        return read.error;
    };
    QString error;
    if (!m_options.contextFile.isEmpty())
        error = addValues(m_options.contextFile, false);
    // The suffix is added to the full page name: "docs/a.html" reads "docs/a.html.json" under the
    // data directory.
    if (error.isEmpty() && !m_options.dataDir.isEmpty())
        error = addValues(QDir(m_options.dataDir).filePath(name + QStringLiteral(".json")), true);
    if (!error.isEmpty())
        return {500, htmlType, failurePage({QStringLiteral("Context error"), name, error, {}, -1, -1, {}})};

    const Template t = m_engine.engine().loadByName(name);
    // The engine's answer when every loader refused the name, as the file
    // loader does for a file outside its directory.
    if (t->errorString() == QStringLiteral("Template not found, %1").arg(name))
        return notFound(name);
    if (t->error())
        return templateFailure(QStringLiteral("Template error"), name, t);
    Context context(values);
    m_engine.setUp(context);
    const QString output = t->render(&context);
    // Render errors are kept on the template, so it has to be asked again after render(). The
    // partial output is then dropped.
    if (t->error())
        return templateFailure(QStringLiteral("Render error"), name, t);
    return {200, contentTypeOf(name), output.toUtf8()};
}

HttpReply PreviewSite::media(const QString &name) const
{
    const QString path = fileOf(name);
    QFile file(path);
    // isFile() keeps out directories and special files such as named pipes, whose reading could
    // block the only thread.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return notFound(name);
    return {200, contentTypeOf(name), file.readAll()};
}

HttpReply PreviewSite::notFound(const QString &name) const
{
    QStringList searched;
    for (const QString &dir : m_engine.templateDirs())
        searched.append(QDir::cleanPath(QDir(dir).absoluteFilePath(m_engine.theme())));
    return {404, htmlType, notFoundPage(name, searched)};
}

// Shows the lines around the failing one, in the template that failed.
HttpReply PreviewSite::templateFailure(const QString &title, const QString &name, const Template &t) const
{
    // The failing template may be another than the page asked for, such as a parent or an included
    // one. If its file cannot be opened, the source stays empty and the page shows the message
    // alone.
    const SourcePosition position = t->errorPosition();
    FailurePage page{title, name, t->errorString(), position.templateName, position.line, position.column, {}};
    QFile source(fileOf(position.templateName));
    if (!position.templateName.isEmpty() && source.open(QIODevice::ReadOnly))
        page.source = QString::fromUtf8(source.readAll());
    return {500, htmlType, failurePage(page)};
}

// Joins the two parts of the engine's media URI to one path. media() treats an empty result as not
// found.
QString PreviewSite::fileOf(const QString &name) const
{
    const auto uri = m_engine.engine().mediaUri(name);
    return uri.first + uri.second;
}

} // namespace Vorlin
