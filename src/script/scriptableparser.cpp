/*
 * Lets a script's factory function drive the parser, by forwarding its slots to it. The parser
 * sits behind a guarded pointer that detach() also clears, so the slots test it before use. Those
 * that consume tokens or load a library run through relayExceptions, which turns a C++ Exception
 * into a script error instead of letting it unwind through the script engine.
 */
#include "scriptableparser_p.h"

#include "parser.h"
#include "scriptexceptionrelay_p.h"
#include "template.h"

#include <QtQml/QJSEngine>

using namespace Vorlin;

ScriptableParser::ScriptableParser(Parser *p, QJSEngine *engine)
    : m_parser(p)
    , m_scriptEngine(engine)
{
}

Parser *ScriptableParser::parser() const
{
    return m_parser;
}

void ScriptableParser::detach()
{
    // The parser may outlive the factory call, so the guarded pointer alone would not stop a
    // script that kept this wrapper from using it later.
    m_parser = nullptr;
}

QList<QObject *> ScriptableParser::parse(QObject *parent, const QString &stopAt)
{
    return parse(parent, QStringList{stopAt});
}

QList<QObject *> ScriptableParser::parse(QObject *parent, const QStringList &stopAt)
{
    if (!m_parser)
        return {};
    return relayExceptions(this, [&] {
        QList<QObject *> result;
        // Nodes without a node to own them go to the template being compiled,
        // so that they neither leak nor die before it renders them.
        auto *node = qobject_cast<Node *>(parent);
        // A null parent, or one that is not a Node, makes the first cast null and so selects the
        // template, found as the parser's QObject parent.
        const NodeList nodes = node ? m_parser->parse(node, stopAt)
                                    : m_parser->parse(qobject_cast<TemplateImpl *>(m_parser->parent()), stopAt);
        for (Node *node : nodes) {
            // The node tree owns these; the script must never collect them.
            QJSEngine::setObjectOwnership(node, QJSEngine::CppOwnership);
            result.append(node);
        }
        return result;
    });
}

QList<QObject *> ScriptableParser::parse(QObject *parent)
{
    return parse(parent, QStringList());
}

void ScriptableParser::skipPast(const QString &tag)
{
    if (m_parser)
        relayExceptions(this, [&] { m_parser->skipPast(tag); });
}

QJSValue ScriptableParser::takeNextToken()
{
    if (!m_parser)
        return {};
    // If the parser throws, the script error is already raised here and the token is a default
    // one.
    const Token token = relayExceptions(this, [&] { return m_parser->takeNextToken(); });
    QJSValue object = m_scriptEngine->newObject();
    object.setProperty(QStringLiteral("tokenType"), token.tokenType);
    object.setProperty(QStringLiteral("content"), token.content);
    return object;
}

bool ScriptableParser::hasNextToken() const
{
    return m_parser && m_parser->hasNextToken();
}

void ScriptableParser::removeNextToken()
{
    if (m_parser)
        relayExceptions(this, [&] { m_parser->removeNextToken(); });
}

void ScriptableParser::loadLib(const QString &name)
{
    if (m_parser)
        relayExceptions(this, [&] { m_parser->loadLib(name); });
}
