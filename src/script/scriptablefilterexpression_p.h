/*
 * Declares the script-side wrapper of a filter expression, which is constructed first, filled by
 * init and then evaluated by scripts through its slots with a context passed to each call.
 */
#ifndef SCRIPTABLEFILTEREXPRESSION_H
#define SCRIPTABLEFILTEREXPRESSION_H

#include "filterexpression.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

class ScriptableContext;

/// A FilterExpression as scripts see it.
class ScriptableFilterExpression : public QObject
{
    Q_OBJECT
public:
    explicit ScriptableFilterExpression(QObject *parent = nullptr);
    explicit ScriptableFilterExpression(QJSEngine *engine, QObject *parent = nullptr);

    void init(const QString &content, Vorlin::Parser *parser);

public Q_SLOTS:
    /// Strings come back as safe-string objects; a null context gives undefined.
    QVariant resolve(ScriptableContext *c);
    bool isTrue(ScriptableContext *c);
    bool equals(ScriptableFilterExpression *other, ScriptableContext *scriptableC);

private:
    Vorlin::FilterExpression m_filterExpression;
    // Becomes null when the engine is destroyed, and stays null with the constructor that takes no
    // engine.
    QPointer<QJSEngine> m_scriptEngine;
};

Q_DECLARE_METATYPE(ScriptableFilterExpression *)

#endif
