/*
 * Finds and keeps tag libraries, and obtains templates from the registered loaders. A library
 * request goes through the plugins already loaded, then script files, then plugin files on the
 * plugin paths, and the first hit wins. Scripts are considered only once loadDefaultLibraries()
 * has created the script host, which it does when the host's name is among the default libraries.
 * Templates are asked of the loaders in the order they were added.
 */
#include "engine.h"
#include "engine_p.h"

#include "exception.h"
#include "scriptablelibrarycontainer_p.h"
#include "scriptabletaglibrary_p.h"
#include "taglibraryinterface.h"
#include "template_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>

using namespace Vorlin;

namespace
{

// Starts and ends with a slash, so it goes straight between a directory and a file name:
// "/opt/plugins" and "extras" give "/opt/plugins/zeph6/vorlin/extras.qs".
const QLatin1String pluginSubDir("/zeph6/vorlin/");
const QLatin1String scriptHostName("vorlin_scriptabletags");
const QLatin1String scriptExtension(".qs");

// Library names come from template text and become parts of file paths: a
// name that could step out of the plugin directory never reaches the file
// system.
bool isSafeLibraryName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

// The entries of @p dir whose names start with @p name, whatever their letter
// case and in QDir's order, as a name filter of @p name and a star lists
// them. A filter is compiled to a regular expression on every listing, which
// cost more than the rest of setting up an engine; a name holding wildcards
// keeps their meaning.
QStringList entriesStartingWith(const QDir &dir, const QString &name)
{
    // Wildcards in the name need real pattern matching, which the plain prefix comparison below
    // cannot give.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('[')))
        return dir.entryList({name + QLatin1Char('*')});
    QStringList matches;
    const QStringList entries = dir.entryList();
    for (const QString &entry : entries) {
        if (entry.startsWith(name, Qt::CaseInsensitive))
            matches.append(entry);
    }
    return matches;
}

} // namespace

EnginePrivate::EnginePrivate(Engine *engine)
    : q_ptr(engine)
{
}

// Returns where the script of a library is, or an empty string when the name is refused or nothing
// is found. Plugin directories come before the loaders, so a script in a directory hides one that
// a loader offers.
QString EnginePrivate::getScriptLibraryName(const QString &name) const
{
    if (!isSafeLibraryName(name))
        return {};

    const QString relative = pluginSubDir + name + scriptExtension;
    for (const QString &dir : m_pluginDirs) {
        const QString path = dir + relative;
        if (QFile::exists(path))
            return path;
    }
    for (const auto &loader : m_loaders) {
        if (!loader)
            continue;
        const std::pair<QString, QString> uri = loader->getMediaUri(relative);
        // Both halves are required, since the path is made by joining them.
        if (!uri.first.isEmpty() && !uri.second.isEmpty())
            return uri.first + uri.second;
    }
    return {};
}

// Runs the script on each call and returns its container, or null when there is no script host or
// no such script. An error from the script passes through to the caller.
ScriptableLibraryContainer *EnginePrivate::loadScriptableLibrary(const QString &name)
{
    if (!m_scriptableTagLibrary)
        return nullptr;

    const QString path = getScriptLibraryName(name);
    if (path.isEmpty())
        return nullptr;

    const auto factories = m_scriptableTagLibrary->tagFactories(path);
    QHash<QString, Filter *> filters;
    try {
        filters = m_scriptableTagLibrary->tagFilters(path);
    } catch (...) {
        // The script runs again for its filters and may fail only then.
        qDeleteAll(factories);
        throw;
    }

    // One container per path: it is refilled in place, so pointers to it from an earlier load stay
    // good, and no second container pushes it out of the hash undeleted.
    if (ScriptableLibraryContainer *container = m_scriptableLibraries.value(path)) {
        container->setNodeFactories(factories);
        container->setFilters(filters);
        return container;
    }
    auto *container = new ScriptableLibraryContainer(factories, filters);
    m_scriptableLibraries.insert(path, container);
    return container;
}

QString EnginePrivate::libraryNotFoundMessage(const QString &name) const
{
    QStringList searched;
    for (const QString &dir : m_pluginDirs)
        searched << QDir::cleanPath(dir + pluginSubDir);
    const QString message = QStringLiteral("Plugin library '%1' not found. Searched: %2.")
                                .arg(name, searched.isEmpty() ? QStringLiteral("no plugin paths") : searched.join(QLatin1String(", ")));
    if (m_scriptableTagLibrary)
        return message;
    // Only the script host ever looks for script files.
    const QString scriptFile = name + scriptExtension;
    const bool scriptExists = isSafeLibraryName(name)
        && std::any_of(m_pluginDirs.cbegin(), m_pluginDirs.cend(),
                       [&](const QString &dir) { return QFile::exists(dir + pluginSubDir + scriptFile); });
    const QString hint = scriptExists
        ? QStringLiteral(" %1 exists, but script libraries load only with '%2' among the default libraries.")
        : QStringLiteral(" Script libraries (%1) are not searched: '%2' is not among the default libraries.");
    // arg() is applied to the hint alone: the message already holds the library name, and a "%1"
    // inside that name would be replaced as well.
    return message + hint.arg(scriptFile, scriptHostName);
}

// Returns an empty handle when no plugin path yields a library. A success is kept under the
// requested name, which is where loadLibrary() looks first.
PluginHandle EnginePrivate::loadCppLibrary(const QString &name)
{
    if (!isSafeLibraryName(name))
        return {};

    for (const QString &pluginPath : std::as_const(m_pluginDirs)) {
        const QDir pluginDir(pluginPath + pluginSubDir);
        if (!pluginDir.exists())
            continue;

        // The name comes without a file extension, so a prefix match lets "extras" find
        // "extras.so" or "extras.dll".
        const QStringList candidates = entriesStartingWith(pluginDir, name);
        if (candidates.isEmpty())
            continue;

        // Only the first match is tried; a bad one sends us to the next path.
        PluginHandle handle;
        handle.loader.reset(new QPluginLoader(pluginDir.absoluteFilePath(candidates.first())));
        handle.instance = handle.loader->instance();
        // instance() is null when the plugin cannot be loaded, and the cast of null is null, so a
        // broken file and one with the wrong interface both lead on to the next path.
        handle.library = qobject_cast<TagLibraryInterface *>(handle.instance);
        if (handle.library) {
            m_libraries.insert(name, handle);
            return handle;
        }
    }
    return {};
}

Engine::Engine(QObject *parent)
    : QObject(parent)
    , d_ptr(new EnginePrivate(this))
{
    Q_D(Engine);
    d->m_defaultLibraries << QStringLiteral("vorlin_defaulttags") << QStringLiteral("vorlin_loadertags")
                          << QStringLiteral("vorlin_defaultfilters");
    // The application's own library paths are searched before the built-in root.
    d->m_pluginDirs = QCoreApplication::libraryPaths();
    d->m_pluginDirs << QStringLiteral(VORLIN_PLUGIN_ROOT);
}

Engine::~Engine()
{
    Q_D(Engine);
    // This hash holds plain pointers, so its containers have to be deleted by hand.
    qDeleteAll(d->m_scriptableLibraries);
    d->m_scriptableLibraries.clear();
    d->m_libraries.clear();
    delete d_ptr;
}

QList<QSharedPointer<AbstractTemplateLoader>> Engine::templateLoaders()
{
    Q_D(Engine);
    return d->m_loaders;
}

void Engine::addTemplateLoader(QSharedPointer<AbstractTemplateLoader> loader)
{
    Q_D(Engine);
    d->m_loaders << loader;
}

void Engine::setPluginPaths(const QStringList &dirs)
{
    Q_D(Engine);
    d->m_pluginDirs = dirs;
}

// Puts the directory in front, so its libraries win over those of the same name elsewhere. A
// plugin that is already loaded stays in use all the same, because loadLibrary() finds it before
// searching any path.
void Engine::addPluginPath(const QString &dir)
{
    Q_D(Engine);
    d->m_pluginDirs.prepend(dir);
}

void Engine::removePluginPath(const QString &dir)
{
    Q_D(Engine);
    d->m_pluginDirs.removeAll(dir);
}

QStringList Engine::pluginPaths() const
{
    Q_D(const Engine);
    return d->m_pluginDirs;
}

// Stops at the first loader that gives a non-empty second part. When none does, the answer of the
// last loader asked is returned, so the second part tells whether the file was found.
std::pair<QString, QString> Engine::mediaUri(const QString &fileName) const
{
    Q_D(const Engine);
    std::pair<QString, QString> uri;
    for (const auto &loader : d->m_loaders) {
        if (!loader)
            continue;
        uri = loader->getMediaUri(fileName);
        if (!uri.second.isEmpty())
            break;
    }
    return uri;
}

Template Engine::loadByName(const QString &name) const
{
    Q_D(const Engine);
    for (const auto &loader : d->m_loaders) {
        // The list takes whatever is added, null included.
        if (!loader || !loader->canLoadTemplate(name))
            continue;
        const Template t = loader->loadByName(name, this);
        // A loader may claim a name and still return null; the next loader then gets its turn.
        if (t)
            return t;
    }

    return TemplatePrivate::errorTemplate(this, name, ErrSyntax, QStringLiteral("Template not found, %1").arg(name));
}

Template Engine::newTemplate(const QString &content, const QString &name) const
{
    Q_D(const Engine);
    Template t(new TemplateImpl(this, d->m_smartTrimEnabled));
    // The name is set first, so it is already in place when setContent() runs.
    t->setObjectName(name);
    t->setContent(content);
    return t;
}

QStringList Engine::defaultLibraries() const
{
    Q_D(const Engine);
    return d->m_defaultLibraries;
}

void Engine::addDefaultLibrary(const QString &libName)
{
    Q_D(Engine);
    d->m_defaultLibraries << libName;
}

void Engine::removeDefaultLibrary(const QString &libName)
{
    Q_D(Engine);
    d->m_defaultLibraries.removeAll(libName);
}

// May be called repeatedly: the script host is created once and loaded plugins are skipped, but
// script libraries are run again because m_libraries does not record them.
void Engine::loadDefaultLibraries()
{
    Q_D(Engine);
    // Done before the loop, so the host's position in the list does not matter to the script
    // libraries.
    if (d->m_defaultLibraries.contains(scriptHostName) && !d->m_scriptableTagLibrary)
        d->m_scriptableTagLibrary = new ScriptableTagLibrary(this);

    const QStringList libraries = d->m_defaultLibraries;
    for (const QString &libName : libraries) {
        if (libName == scriptHostName || d->m_libraries.contains(libName))
            continue;

        // Nobody takes the preloaded script results: the parser's own load
        // runs the script again.
        if (ScriptableLibraryContainer *container = d->loadScriptableLibrary(libName)) {
            container->clear();
            continue;
        }
        // The result is dropped here; a library that was not found is searched for again, and
        // reported, when loadLibrary() asks for it.
        d->loadCppLibrary(libName);
    }
}

// Returns null for the script host's own name, which is no library, so callers must expect null.
// Any other name gives a library or throws.
TagLibraryInterface *Engine::loadLibrary(const QString &name)
{
    Q_D(Engine);
    if (name == scriptHostName)
        return nullptr;

    const auto cached = d->m_libraries.constFind(name);
    if (cached != d->m_libraries.cend())
        return cached->library;

    // Scripts come before plugin files, so a script hides a plugin of the same name unless that
    // plugin was loaded earlier.
    if (ScriptableLibraryContainer *container = d->loadScriptableLibrary(name))
        return container;

    if (TagLibraryInterface *library = d->loadCppLibrary(name).library)
        return library;

    throw Exception(ErrSyntax, d->libraryNotFoundMessage(name));
}

void Engine::setSmartTrimEnabled(bool enabled)
{
    Q_D(Engine);
    d->m_smartTrimEnabled = enabled;
}

bool Engine::smartTrimEnabled() const
{
    Q_D(const Engine);
    return d->m_smartTrimEnabled;
}

// A stored setting only: the functions here that find libraries and templates do not read it.
void Engine::setStrictMode(bool strict)
{
    Q_D(Engine);
    d->m_strictMode = strict;
}

bool Engine::strictMode() const
{
    Q_D(const Engine);
    return d->m_strictMode;
}

// Getter and setter both copy, so changing a limit takes another call with the whole set.
void Engine::setRenderLimits(const RenderLimits &limits)
{
    Q_D(Engine);
    d->m_renderLimits = limits;
}

RenderLimits Engine::renderLimits() const
{
    Q_D(const Engine);
    return d->m_renderLimits;
}

void Engine::setCompileErrorRecovery(bool recover)
{
    Q_D(Engine);
    d->m_compileErrorRecovery = recover;
}

bool Engine::compileErrorRecovery() const
{
    Q_D(const Engine);
    return d->m_compileErrorRecovery;
}
