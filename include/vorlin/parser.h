#ifndef VORLIN_PARSER_H
#define VORLIN_PARSER_H

#include "vorlin_export.h"
#include "exception.h"
#include "filter.h"
#include "node.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace Vorlin
{

class ParserPrivate;
class TemplateImpl;

enum TokenType {
    TextToken,
    VariableToken,
    BlockToken
};

/// One piece of template text as the lexer cut it.
struct Token {
    int tokenType = TextToken;
    int line = 0; ///< newlines before the token, counted from 0
    QString content;
    int column = 0; ///< characters before the token on its line, counted from 0
};

/// Turns a token list into nodes, with the node factories and filters of
/// the engine's libraries.
class VORLIN_EXPORT Parser : public QObject
{
    Q_OBJECT
public:
    Parser(const QList<Token> &tokenList, QObject *parent);
    ~Parser() override;

    NodeList parse(Node *parent, const QStringList &stopAt = {});
    NodeList parse(TemplateImpl *parent, const QStringList &stopAt = {});
    NodeList parse(Node *parent, const QString &stopAt);

    void skipPast(const QString &tag);

    /// The errors parsing went on after, in order, when the engine recovers
    /// from compile errors (Engine::setCompileErrorRecovery()).
    QList<Exception> recoveredErrors() const;

    bool hasNextToken() const;
    /// A default (empty text) token when none is left.
    Token takeNextToken();
    void removeNextToken();
    void prependToken(const Token &token);

    QSharedPointer<Filter> getFilter(const QString &name) const;

    void loadLib(const QString &name);

    [[noreturn]] void invalidBlockTag(const Token &token, const QString &command,
                                      const QStringList &stopAt = {});

private:
    Q_DECLARE_PRIVATE(Parser)
    ParserPrivate *const d_ptr;
};

} // namespace Vorlin

#endif
