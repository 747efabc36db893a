#ifndef VORLIN_PARSER_P_H
#define VORLIN_PARSER_P_H

#include "exception.h"
#include "filterexpression.h"
#include "parser.h"
#include "recenttexts_p.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSharedPointer>

#include <unordered_map>

namespace Vorlin
{

class AbstractNodeFactory;
class Engine;
class Exception;
class Filter;
class TagLibraryInterface;

class ParserPrivate
{
public:
    ParserPrivate(Parser *parser, const QList<Token> &tokenList)
        : q_ptr(parser)
        , m_tokenList(tokenList)
    {
    }

    ~ParserPrivate();

    static ParserPrivate *get(Parser *parser) { return parser->d_func(); }

    /// Deeper bodies than this are refused, so a hostile template cannot
    /// exhaust the stack.
    static constexpr int maxNestingDepth = 500;

    Engine *engine() const;
    QString templateName() const;

    void openLibrary(TagLibraryInterface *library);

    NodeList parse(QObject *parent, const QStringList &stopAt);
    void extendNodeList(NodeList &list, Node *node, const Token &token) const;
    void appendNodeFor(NodeList &list, const Token &token, QObject *parent, const QStringList &stopAt);
    /// Keeps @p error and lets parsing go on after @p token, when the engine
    /// asks for every error of a template.
    bool recover(const Exception &error, const Token &token);
    /// The node of a block tag, and in @p tagName the tag's name.
    Node *nodeForBlockToken(const Token &token, const QStringList &stopAt, QString &tagName);
    Node *nodeForVariableToken(const Token &token, QObject *parent);
    /// The expression of @p text, compiled the first time it is asked for.
    FilterExpression &compiledExpression(const QString &text);

    /// The message followed by the line and the template's name.
    QString locate(const QString &message, int line) const;
    SourcePosition positionOf(const Token &token) const;
    /// Throws the caught error on with the token's line and the template's
    /// name added; every enclosing tag adds its own. The position stays the
    /// innermost one.
    [[noreturn]] void rethrowLocated(const Exception &caught, const Token &token) const;

    Q_DECLARE_PUBLIC(Parser)
    Parser *const q_ptr;

    QList<Token> m_tokenList;
    QHash<QString, AbstractNodeFactory *> m_nodeFactories;
    QHash<QString, QSharedPointer<Filter>> m_filters;
    /// Every filter expression compiled so far, by its text. Its entries
    /// stay where they are as it grows.
    std::unordered_map<QString, FilterExpression> m_compiledExpressions;
    /// The entries asked for lately, found again without hashing their text.
    RecentTexts<FilterExpression *> m_recentExpressions;
    /// Every name in a variable's path so far: one text for each, which
    /// lookups while rendering tell apart by its address.
    QSet<QString> m_names;

    /// Factories replaced by a later library; deleted with the rest.
    QList<AbstractNodeFactory *> m_retiredFactories;
    int m_depth = 0;
    bool m_recovering = false;
    QList<Exception> m_recovered;
    int m_lastLine = 0;
    int m_lastColumn = 0;
    /// Climbs out through all the enclosing tags unchanged, instead of
    /// growing by one location per level.
    QString m_depthErrorMessage;
};

} // namespace Vorlin

#endif
