#ifndef SCRIPTABLEFILTER_H
#define SCRIPTABLEFILTER_H

#include "filter.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

/// A filter defined in script: a function object with the properties
/// "filterName" and, optionally, "isSafe" and "argument" ("required" or
/// "none"; anything else takes either form).
class ScriptableFilter : public Vorlin::Filter
{
public:
    ScriptableFilter(const QJSValue &filterObject, QJSEngine *engine);
    ~ScriptableFilter() override;

    /// Where the filter was defined, for its error messages.
    void setScriptFile(const QString &fileName);

    /// A thrown script error fails the rendering; a result without a
    /// conversion gives an invalid value.
    QVariant apply(const QVariant &input, const QVariant &argument = {},
                   bool autoEscape = false) const override;
    bool isSafe() const override;
    ArgumentRule argumentRule() const override;

private:
    QJSValue toScriptInput(const QVariant &input) const;
    QJSValue toScriptArgument(const QVariant &argument) const;
    QVariant fromScriptResult(const QJSValue &result) const;

    QJSValue m_filterObject;
    QString m_scriptFile;
    QPointer<QJSEngine> m_scriptEngine;
};

#endif
