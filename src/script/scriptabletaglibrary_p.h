#ifndef VORLIN_SCRIPTABLETAGLIBRARY_H
#define VORLIN_SCRIPTABLETAGLIBRARY_H

#include "taglibraryinterface.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtQml/QJSValue>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{

/// Hosts the script engine in which ".qs" tag libraries run.
///
/// The library file is also a Qt plugin whose instance is one shared host;
/// moc writes the plugin metadata (class name "ScriptableTagLibrary") and the
/// instance function, which keeps the host in a guarded pointer.
class ScriptableTagLibrary : public QObject, public TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.vorlin.Vorlin.TagLibraryInterface")
    Q_INTERFACES(Vorlin::TagLibraryInterface)
public:
    explicit ScriptableTagLibrary(QObject *parent = nullptr);

    /// @p name is the path of the script file.
    QHash<QString, AbstractNodeFactory *> tagFactories(const QString &name = {}) override;
    QHash<QString, Filter *> tagFilters(const QString &name = {}) override;

public Q_SLOTS:
    void addFactory(const QString &factoryName, const QString &tagName);
    void addFilter(const QString &filterName);

private:
    bool loadScriptLibrary(const QString &fileName);

    QJSEngine *m_scriptEngine;
    QJSValue m_functionsObject;
    QHash<QString, QString> m_factoryNames;
    QStringList m_filterNames;
};

} // namespace Vorlin

#endif
