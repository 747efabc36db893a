/*
 * Lets a script read and change a render context and render nodes with it. Calls are forwarded to
 * the wrapped Context, and those that look up or render run inside relayExceptions, because
 * template code may throw.
 */
#include "scriptablecontext_p.h"

#include "context.h"
#include "node.h"
#include "outputstream.h"
#include "scriptablevalue_p.h"
#include "scriptexceptionrelay_p.h"

#include <QtCore/QTextStream>

using namespace Vorlin;

ScriptableContext::ScriptableContext(Context *c, QObject *parent)
    : QObject(parent)
    , m_context(c)
{
}

Context *ScriptableContext::context() const
{
    return m_context;
}

QVariant ScriptableContext::lookup(const QString &name)
{
    if (!m_context)
        return {};
    // Strings come out as SafeStrings, which a script could not read as such.
    return relayExceptions(this, [&] { return toScriptResolvedValue(m_context->lookup(name), qjsEngine(this)); });
}

void ScriptableContext::insert(const QString &name, const QVariant &variant)
{
    if (m_context)
        m_context->insert(name, variant);
}

// Nothing here counts the scopes, so a script has to match each push with a pop itself.
void ScriptableContext::push()
{
    if (m_context)
        m_context->push();
}

void ScriptableContext::pop()
{
    if (m_context)
        m_context->pop();
}

QString ScriptableContext::render(const QList<QObject *> &list) const
{
    if (!m_context)
        return {};
    return relayExceptions(this, [&] {
        NodeList nodes;
        for (QObject *object : list) {
            // The cast gives null for a null entry as well as for an object of another kind, so
            // both are skipped and the order of the remaining nodes is kept.
            if (auto *node = qobject_cast<Node *>(object))
                nodes.append(node);
        }
        QString result;
        QTextStream textStream(&result);
        OutputStream stream(&textStream);
        nodes.render(&stream, m_context);
        textStream.flush();
        return result;
    });
}
