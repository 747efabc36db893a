/*
 * Cuts a template's text into text, variable and block tokens with one regular expression, then
 * walks them once to collect translatable messages in order. The walk, the reading of a
 * blocktranslate body and the skipping of comment and verbatim blocks share one cursor, so tokens
 * used up by a body or a skip never come back to the main loop. Tag arguments and bodies go
 * through the parsers of translateoptions, whose exceptions get the opening tag's position here
 * and travel on to the caller.
 */
#include "messageextractor.h"

#include "translateoptions.h"

#include <vorlin/exception.h>
#include <vorlin/node.h>
#include <vorlin/valuehelpers.h>

#include <QtCore/QRegularExpression>

namespace Vorlin
{

namespace
{

// Only for its smartSplit, so that arguments are cut as the tags cut them.
class WordSplitter : public AbstractNodeFactory
{
public:
    Node *createNode(const QString &, Parser *) override { return nullptr; }
};

// Both the token's line and this column count from 0; the column is the offset from the start of
// the line on which the token begins.
struct PlacedToken {
    Token token;
    int column = 0;
};

bool isLineSpace(QChar ch)
{
    return ch.isSpace() && ch != QLatin1Char('\n');
}

// With smart trim, a tag alone on its line takes the newline before it and
// its indentation: where the text before the tag then ends, or nothing when
// the tag is not alone (or the newline is not part of that text).
std::optional<qsizetype> trimmedEnd(const QString &text, qsizetype textStart, qsizetype tagStart, qsizetype tagEnd)
{
    // In "a\n  {% x %}\nb" the tag starts at 4, the scan back stops at 2 and the result is 1, so
    // only "a" is kept. The newline after the tag stays with the next text. The end of the
    // template counts as the end of a line.
    qsizetype after = tagEnd;
    while (after < text.size() && isLineSpace(text.at(after)))
        ++after;
    if (after < text.size() && text.at(after) != QLatin1Char('\n'))
        return std::nullopt;
    qsizetype before = tagStart;
    while (before > textStart && isLineSpace(text.at(before - 1)))
        --before;
    // Reaching textStart means that another tag or the template's start comes directly before, so
    // there is no newline to take. The test also keeps at() from reading before the text.
    if (before == textStart || text.at(before - 1) != QLatin1Char('\n'))
        return std::nullopt;
    return before - 1;
}

// The template cut into tokens as the lexer cuts it: tags close on the
// line where they open, comments are dropped.
QList<PlacedToken> tokenize(const QString &text, bool smartTrim)
{
    // Group 1 is set for a variable and group 2 for a block tag; a comment sets neither, which is
    // how it gets dropped below.
    static const QRegularExpression tag(QStringLiteral("\\{\\{(.*?)\\}\\}|\\{%(.*?)%\\}|\\{#.*?#\\}"));
    QList<PlacedToken> tokens;
    int line = 0;
    qsizetype position = 0;
    qsizetype lineStart = 0;
    // The token's content stops at emittedEnd, but lines are counted up to end, so a newline
    // removed by smart trim still moves the line number. The count is raised after the append
    // because a token carries the line it starts on.
    const auto addText = [&](qsizetype end, qsizetype emittedEnd) {
        const QString part = text.mid(position, end - position);
        if (emittedEnd > position)
            tokens.append({{TextToken, line, text.mid(position, emittedEnd - position)},
                           static_cast<int>(position - lineStart)});
        line += static_cast<int>(part.count(QLatin1Char('\n')));
        // For "ab\ncd{{ x }}" the last newline is at 2, so lineStart becomes 3 and the variable,
        // found at 5, gets column 2.
        if (part.contains(QLatin1Char('\n')))
            lineStart = position + part.lastIndexOf(QLatin1Char('\n')) + 1;
    };
    QRegularExpressionMatchIterator it = tag.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<qsizetype> cut = smartTrim ? trimmedEnd(text, position, match.capturedStart(), match.capturedEnd()) : std::nullopt;
        addText(match.capturedStart(), cut.value_or(match.capturedStart()));
        const int column = static_cast<int>(match.capturedStart() - lineStart);
        // capturedStart is -1 for a group that took no part in the match. Testing it rather than
        // the captured text keeps an empty {{}} as a variable token.
        if (match.capturedStart(1) >= 0)
            tokens.append({{VariableToken, line, match.captured(1).trimmed()}, column});
        else if (match.capturedStart(2) >= 0)
            tokens.append({{BlockToken, line, match.captured(2).trimmed()}, column});
        // The match itself holds no newline, as "." does not match one, so line and lineStart need
        // no update for it.
        position = match.capturedEnd();
    }
    // The text after the last tag, or the whole template when it has no tags.
    addText(text.size(), text.size());
    return tokens;
}

QString tagNameOf(const QString &content)
{
    return content.section(QLatin1Char(' '), 0, 0);
}

class Extractor
{
public:
    Extractor(const QString &text, bool smartTrim)
        : m_tokens(tokenize(text, smartTrim))
    {
    }

    QList<ExtractedMessage> run()
    {
        while (m_next < m_tokens.size()) {
            // The cursor moves before the token is handled, so blockTag() starts reading at the
            // token after its own.
            const PlacedToken placed = m_tokens.at(m_next++);
            const Token &token = placed.token;
            try {
                if (token.tokenType == BlockToken)
                    blockTag(token);
                // This runs after blockTag(), so a tag's own message comes before the _("…")
                // literals in its arguments. In {% translate _("x") %} the value does not begin
                // with a quote, so the message is added here alone and not twice.
                if (token.tokenType != TextToken)
                    literals(token);
            } catch (Exception &error) {
                // The position is that of the opening tag even when the error lies deeper in the
                // block's body. The bare throw passes on the same exception object, with its type
                // and error code intact.
                error.setPosition({QString(), token.line, placed.column});
                throw;
            }
        }
        return m_messages;
    }

private:
    void blockTag(const Token &token)
    {
        const QString name = tagNameOf(token.content);
        if (name == QLatin1String("translate") || name == QLatin1String("trans")) {
            // The arguments are parsed in full before the value is known to be a literal, so a
            // malformed tag throws even when its message is a variable.
            const TranslateOptions options = parseTranslateOptions(m_splitter.smartSplit(token.content));
            const std::optional<QString> text = literalText(options.value);
            if (text)
                add(token, *text, QString(), options.context);
        } else if (name == QLatin1String("blocktranslate") || name == QLatin1String("blocktrans")) {
            const BlockTranslateOptions options = parseBlockTranslateOptions(m_splitter.smartSplit(token.content));
            // Each call moves the shared cursor, so run() resumes after the end tag. Giving
            // nothing at the end of the template makes readBlockBody() throw its unclosed tag
            // error.
            const MessageForm form = readBlockBody(options, [this]() -> std::optional<Token> {
                if (m_next >= m_tokens.size())
                    return std::nullopt;
                return m_tokens.at(m_next++).token;
            });
            add(token, form.singular, form.plural, options.context);
        } else if (name == QLatin1String("comment")) {
            skipPast(QStringLiteral("endcomment"));
        } else if (name == QLatin1String("verbatim")) {
            // The end tag repeats the whole opening content: "verbatim x" closes only at
            // "endverbatim x", and a plain "endverbatim" inside it is passed over.
            skipPast(QLatin1String("end") + token.content);
        }
    }

    // _("…") in a variable or a tag's arguments.
    void literals(const Token &token)
    {
        // The pattern steps over backslash escapes, so an escaped quote does not end the literal.
        // The capture includes the quotes.
        static const QRegularExpression marked(
            QStringLiteral(R"re(_\(("[^"\\]*(?:\\.[^"\\]*)*"|'[^'\\]*(?:\\.[^'\\]*)*')\))re"));
        QRegularExpressionMatchIterator it = marked.globalMatch(token.content);
        while (it.hasNext())
            add(token, unescapeStringLiteral(it.next().captured(1)), QString(), QString());
    }

    void skipPast(const QString &endTag)
    {
        // When the end tag never comes, the cursor runs to the end of the template and no error is
        // raised.
        while (m_next < m_tokens.size()) {
            const Token &token = m_tokens.at(m_next++).token;
            if (token.tokenType == BlockToken && token.content == endTag)
                return;
        }
    }

    // A context given by a variable is not known here, so neither is the message.
    void add(const Token &token, const QString &source, const QString &plural, const QString &context)
    {
        // A tag without a context gives an empty string, which is a known context; only a context
        // that is not a quoted literal gives nothing and drops the message.
        const std::optional<QString> contextText = context.isEmpty() ? QString() : literalText(context);
        if (source.isEmpty() || !contextText)
            return;
        m_messages.append({source, plural, *contextText, token.line + 1});
    }

    const QList<PlacedToken> m_tokens;
    qsizetype m_next = 0;
    WordSplitter m_splitter;
    QList<ExtractedMessage> m_messages;
};

} // namespace

QList<ExtractedMessage> extractMessages(const QString &templateText, bool smartTrim)
{
    return Extractor(templateText, smartTrim).run();
}

} // namespace Vorlin
