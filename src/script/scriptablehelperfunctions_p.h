#ifndef VORLIN_SCRIPTABLEHELPERFUNCTIONS_H
#define VORLIN_SCRIPTABLEHELPERFUNCTIONS_H

#include <QtCore/QObject>
#include <QtQml/QJSValue>

QT_BEGIN_NAMESPACE
class QJSEngine;
QT_END_NAMESPACE

namespace Vorlin
{

/// What scripts call to build nodes, variables, filter expressions,
/// templates and safe strings in the script engine.
class ScriptableHelperFunctions : public QObject
{
    Q_OBJECT
public:
    explicit ScriptableHelperFunctions(QJSEngine *scriptEngine);

    /// A safe-string object marked safe, or null for anything but a string
    /// or a safe-string object.
    Q_INVOKABLE QJSValue markSafeFunction(QJSValue inputValue);

    /// The text of any value, HTML-escaped unless it is marked safe: what a
    /// render method may put into its result, which is written unescaped.
    Q_INVOKABLE QString escapeHtmlFunction(QJSValue inputValue);

    /// @p parserObj is the parser wrapper a factory function received (or
    /// the parser itself); without one the expression can use no filters.
    Q_INVOKABLE QJSValue ScriptableFilterExpressionConstructor(QString name, QObject *parserObj = nullptr);

    /// @p callContext holds the constructor's global name and its arguments.
    Q_INVOKABLE QJSValue ScriptableNodeConstructor(QJSValue callContext);

    Q_INVOKABLE QJSValue ScriptableVariableConstructor(QString name);

    /// Undefined until a factory of this host has been given an engine.
    Q_INVOKABLE QJSValue ScriptableTemplateConstructor(QString content, QString name, QObject *parent = nullptr);

private:
    QJSEngine *m_scriptEngine;
};

} // namespace Vorlin

#endif
