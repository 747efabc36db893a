#ifndef SCRIPTABLEVARIABLE_H
#define SCRIPTABLEVARIABLE_H

#include "variable.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

class ScriptableContext;

/// A Variable as scripts see it.
class ScriptableVariable : public QObject
{
    Q_OBJECT
public:
    explicit ScriptableVariable(QObject *parent = nullptr);
    explicit ScriptableVariable(QJSEngine *engine, QObject *parent = nullptr);

    void setContent(const QString &name);

public Q_SLOTS:
    /// Strings come back as safe-string objects; a null context gives undefined.
    QVariant resolve(ScriptableContext *c);
    bool isTrue(ScriptableContext *c);

private:
    Vorlin::Variable m_variable;
    QPointer<QJSEngine> m_scriptEngine;
};

#endif
