#ifndef VORLIN_SCRIPTOWNEDOBJECTS_H
#define VORLIN_SCRIPTOWNEDOBJECTS_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSValue>

#include <vector>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{

/// The objects a script owns: variables, filter expressions, templates and
/// nodes it made, parser wrappers it was given. They live as long as the
/// script refers to them. The script engine's collector gives up the others
/// only through deleteLater(), which waits for an event loop that a thread
/// busy rendering may never run; so they are kept track of here, and those
/// given up are deleted each time the number tracked has doubled.
class ScriptOwnedObjects : public QObject
{
    Q_OBJECT
public:
    /// Hands @p object, which has no parent, to the script engine.
    static QJSValue wrap(QJSEngine *engine, QObject *object);

private:
    explicit ScriptOwnedObjects(QJSEngine *engine);
    static ScriptOwnedObjects *of(QJSEngine *engine);
    void deleteGivenUp();

    std::vector<QPointer<QObject>> m_objects;
    std::size_t m_nextSweep;
};

} // namespace Vorlin

#endif
