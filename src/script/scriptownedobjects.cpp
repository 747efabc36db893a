/*
 * Frees script-owned objects without waiting for an event loop. Each wrapped object is listed by a
 * guarded pointer, and once the list reaches a threshold, the next wrap() first carries out the
 * deletions the collector has posted.
 */
#include "scriptownedobjects_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtQml/QJSEngine>

#include <algorithm>

namespace Vorlin
{

namespace
{

constexpr std::size_t firstSweep = 64;

} // namespace

ScriptOwnedObjects::ScriptOwnedObjects(QJSEngine *engine)
    : QObject(engine)
    , m_nextSweep(firstSweep)
{
}

ScriptOwnedObjects *ScriptOwnedObjects::of(QJSEngine *engine)
{
    auto *owned = engine->findChild<ScriptOwnedObjects *>(QString(), Qt::FindDirectChildrenOnly);
    return owned ? owned : new ScriptOwnedObjects(engine);
}

QJSValue ScriptOwnedObjects::wrap(QJSEngine *engine, QObject *object)
{
    ScriptOwnedObjects *owned = of(engine);
    if (owned->m_objects.size() >= owned->m_nextSweep)
        owned->deleteGivenUp();
    owned->m_objects.emplace_back(object);
    QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
    return engine->newQObject(object);
}

void ScriptOwnedObjects::deleteGivenUp()
{
    // Only the collector posts deferred deletions of these objects, and only
    // for those no script can reach any more.
    for (const QPointer<QObject> &object : m_objects) {
        if (object)
            QCoreApplication::sendPostedEvents(object.data(), QEvent::DeferredDelete);
    }
    // Deleted objects have turned their pointers null; the survivors stay listed for a later
    // sweep.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), [](const QPointer<QObject> &object) { return object.isNull(); }),
                    m_objects.end());
    // Doubling keeps sweeps rare while many objects live: 100 survivors put the next sweep at 200,
    // whereas 10 put it at the minimum of 64.
    m_nextSweep = std::max(firstSweep, 2 * m_objects.size());
}

} // namespace Vorlin
