#include "scriptabletaglibrary_p.h"

#include "containedfile_p.h"
#include "engine.h"
#include "exception.h"
#include "node.h"
#include "scriptablecontext_p.h"
#include "scriptablefilter_p.h"
#include "scriptablefilterexpression_p.h"
#include "scriptablehelperfunctions_p.h"
#include "scriptablenode_p.h"
#include "scriptexceptionrelay_p.h"

#include <QtQml/QJSEngine>

namespace Vorlin
{

// "Node" forwards its arguments as one array, so the helper can call the
// named constructor with any number of them.
static const auto nodeFunctionSource = QStringLiteral(
    "\n"
    "            (function() {\n"
    "              return internalVorlinFunctions.ScriptableNodeConstructor(\n"
    "                Array.prototype.slice.call(arguments));\n"
    "            })\n"
    "          ");

static void registerScriptMetaTypes()
{
    qRegisterMetaType<Vorlin::Engine *>("Vorlin::Engine*");
    qRegisterMetaType<Vorlin::Node *>("Vorlin::Node*");
    qRegisterMetaType<ScriptableContext *>("ScriptableContext*");
    qRegisterMetaType<ScriptableFilterExpression *>("ScriptableFilterExpression*");
    qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
}

ScriptableTagLibrary::ScriptableTagLibrary(QObject *parent)
    : QObject(parent)
    , m_scriptEngine(new QJSEngine(this))
{
    registerScriptMetaTypes();

    m_functionsObject = m_scriptEngine->newQObject(new ScriptableHelperFunctions(m_scriptEngine));

    QJSValue globals = m_scriptEngine->globalObject();
    globals.setProperty(QStringLiteral("internalVorlinFunctions"), m_functionsObject);
    globals.setProperty(QStringLiteral("Node"), m_scriptEngine->evaluate(nodeFunctionSource, QString(), 1));
    globals.setProperty(QStringLiteral("Variable"),
                        m_functionsObject.property(QStringLiteral("ScriptableVariableConstructor")));
    globals.setProperty(QStringLiteral("FilterExpression"),
                        m_functionsObject.property(QStringLiteral("ScriptableFilterExpressionConstructor")));
    globals.setProperty(QStringLiteral("Template"),
                        m_functionsObject.property(QStringLiteral("ScriptableTemplateConstructor")));
    // The plugin's host has no parent; the script engine must still not
    // take it for its own, as it does with other parentless objects.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    globals.setProperty(QStringLiteral("Library"), m_scriptEngine->newQObject(this));
    globals.setProperty(QStringLiteral("AbstractNodeFactory"),
                        m_scriptEngine->newQObject(new ScriptableNodeFactory(this)));
    globals.setProperty(QStringLiteral("mark_safe"), m_functionsObject.property(QStringLiteral("markSafeFunction")));
    globals.setProperty(QStringLiteral("escape_html"), m_functionsObject.property(QStringLiteral("escapeHtmlFunction")));
}

void ScriptableTagLibrary::addFactory(const QString &factoryName, const QString &tagName)
{
    m_factoryNames.insert(tagName, factoryName);
}

void ScriptableTagLibrary::addFilter(const QString &filterName)
{
    m_filterNames.append(filterName);
}

bool ScriptableTagLibrary::loadScriptLibrary(const QString &fileName)
{
    // Opened without blocking, and only as a regular file: a named pipe in a
    // plugin directory must not hold the compilation up for ever.
    const ContainedFile file(fileName);
    bool read = false;
    const QByteArray bytes = file.readAll(&read);
    if (!read)
        return false;
    const QString program = QString::fromUtf8(bytes);

    // Named after its file, so that its errors say where they are.
    QStringList trace;
    const QJSValue result = ScriptExceptionRelay::call(
        m_scriptEngine, [&] { return m_scriptEngine->evaluate(program, fileName, 1, &trace); });
    if (result.isError() || !trace.isEmpty())
        throw Exception(ErrSyntax, scriptErrorMessage(result, fileName));
    return true;
}

QHash<QString, AbstractNodeFactory *> ScriptableTagLibrary::tagFactories(const QString &name)
{
    m_factoryNames.clear();
    QHash<QString, AbstractNodeFactory *> factories;
    if (!loadScriptLibrary(name))
        return factories;

    const QJSValue globals = m_scriptEngine->globalObject();
    for (auto it = m_factoryNames.cbegin(); it != m_factoryNames.cend(); ++it) {
        auto *factory = new ScriptableNodeFactory;
        factory->setScriptEngine(m_scriptEngine);
        factory->setFactory(globals.property(it.value()));
        factory->setScriptFile(name);
        factories.insert(it.key(), factory);
    }
    return factories;
}

QHash<QString, Filter *> ScriptableTagLibrary::tagFilters(const QString &name)
{
    m_filterNames.clear();
    QHash<QString, Filter *> filters;
    if (!loadScriptLibrary(name))
        return filters;

    const QJSValue globals = m_scriptEngine->globalObject();
    for (const QString &filterName : std::as_const(m_filterNames)) {
        const QJSValue filterObject = globals.property(filterName);
        const QString templateName = filterObject.property(QStringLiteral("filterName")).toString();
        // The caller owns what we hand out, so a replaced filter is ours to drop.
        delete filters.value(templateName);
        auto *filter = new ScriptableFilter(filterObject, m_scriptEngine);
        filter->setScriptFile(name);
        filters.insert(templateName, filter);
    }
    return filters;
}

} // namespace Vorlin
