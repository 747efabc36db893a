#ifndef VORLIN_ENGINE_P_H
#define VORLIN_ENGINE_P_H

#include "engine.h"

#include <QtCore/QHash>
#include <QtCore/QPluginLoader>
#include <QtCore/QSharedPointer>

namespace Vorlin
{

class ScriptableLibraryContainer;
class ScriptableTagLibrary;
class TagLibraryInterface;

/// A loaded plugin library. The plugin file stays loaded after the loader goes.
struct PluginHandle {
    QObject *instance = nullptr;
    TagLibraryInterface *library = nullptr;
    QSharedPointer<QPluginLoader> loader;
};

class EnginePrivate
{
public:
    explicit EnginePrivate(Engine *engine);

    /// Null when there is no script host or no script file of that name.
    ScriptableLibraryContainer *loadScriptableLibrary(const QString &name);
    /// A handle with a null library when no plugin path provides one.
    PluginHandle loadCppLibrary(const QString &name);
    /// The path of the script file for @p name, or an empty string.
    QString getScriptLibraryName(const QString &name) const;
    /// Says where the library was looked for, and whether scripts were.
    QString libraryNotFoundMessage(const QString &name) const;

    Q_DECLARE_PUBLIC(Engine)
    Engine *const q_ptr;

    QHash<QString, PluginHandle> m_libraries;
    QHash<QString, ScriptableLibraryContainer *> m_scriptableLibraries;
    QList<QSharedPointer<AbstractTemplateLoader>> m_loaders;
    QStringList m_pluginDirs;
    QStringList m_defaultLibraries;
    ScriptableTagLibrary *m_scriptableTagLibrary = nullptr;
    bool m_smartTrimEnabled = false;
    bool m_strictMode = false;
    bool m_compileErrorRecovery = false;
    RenderLimits m_renderLimits;
};

} // namespace Vorlin

#endif
