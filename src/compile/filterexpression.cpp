/*
 * Compiles the text of a filter expression, such as name|join:", ", into a variable and a list of
 * filters with their arguments. With a parser, compile() hands out a result shared between equal
 * texts; without one it builds a separate object and filters are refused. compileText() has a
 * short path for a plain operand and otherwise walks the tokens of one regular expression, which
 * have to follow one another without gaps. checkArguments() then holds each filter against its
 * argument rule.
 */
#include "filterexpression.h"
#include "filterexpression_p.h"
#include "variable_p.h"

#include "exception.h"
#include "parser.h"
#include "parser_p.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <memory>

namespace Vorlin
{

namespace
{

// Cuts a filter expression into its tokens: the leading value, numbers,
// |filter and :argument.
const QRegularExpression &tokenPattern()
{
    // Built on first use and then shared; C++ guarantees that a local static is initialised once,
    // also with several threads.
    static const QRegularExpression pattern([] {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        const QString doubleQuoted = QStringLiteral(R"re("[^"\\]*(?:\\.[^"\\]*)*")re");
        const QString singleQuoted = QStringLiteral(R"re('[^'\\]*(?:\\.[^'\\]*)*')re");
        const QString number = QStringLiteral(R"re([-+\.]?\d[\d\.e]*)re");
        const QString variablePath = QStringLiteral("[abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.]+");
        const QString i18nOpen = QRegularExpression::escape(QStringLiteral("_("));
        const QString i18nClose = QRegularExpression::escape(QStringLiteral(")"));
        const QString filterSeparator = QRegularExpression::escape(QStringLiteral("|"));
        const QString argumentSeparator = QRegularExpression::escape(QStringLiteral(":"));

        const QString constant = QStringLiteral("(?:%1|%2)").arg(doubleQuoted, singleQuoted);
        QStringList translated;
        for (const QString &inner : {doubleQuoted, singleQuoted, number, variablePath})
            translated << i18nOpen + inner + i18nClose;
        const QString translatedConstant = QStringLiteral("(?:%1)").arg(translated.join(QLatin1Char('|')));
        const QString filter = filterSeparator + QStringLiteral(R"re(\w+)re");
        // The filter alternative matches a colon followed directly by |name. That is no valid
        // argument, but as a token it lets compileText() say which filter lacks one.
        const QString argument = argumentSeparator
            + QStringLiteral("(?:%1)").arg(QStringList{constant, translatedConstant, variablePath, number, filter}.join(
                QLatin1Char('|')));

        // The ^ ties quoted, translated and path values to the start of the text. The translated
        // form precedes the path, which would otherwise take the underscore of _("x") and leave
        // the rest unparsed.
        return QStringList{QLatin1Char('^') + constant, QLatin1Char('^') + translatedConstant,
                           QLatin1Char('^') + variablePath, number, filter, argument}
            .join(QLatin1Char('|'));
    }());
    return pattern;
}

// Only characters of the pattern's variable path, which takes such text whole.
bool isPlainOperand(QStringView text)
{
    const auto inPath = [](QChar ch) {
        const char16_t u = ch.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
            || u == u'.';
    };
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), inPath);
}

} // namespace

FilterExpressionPrivate *FilterExpressionPrivate::compile(const QString &text, Parser *parser)
{
    // A template writes the same few values again and again: a parser
    // compiles each text once, and its expressions share that one, which
    // rendering then finds at hand.
    if (parser) {
        FilterExpressionPrivate *shared = of(ParserPrivate::get(parser)->compiledExpression(text));
        // Counts the expression being built as one more user of the shared object.
        shared->ref.ref();
        return shared;
    }
    auto d = std::make_unique<FilterExpressionPrivate>();
    d->compileText(text, nullptr);
    return d.release();
}

void FilterExpressionPrivate::compileText(const QString &text, Parser *parser)
{
    const auto remainderError = [&text](qsizetype from) {
        return Exception(ErrSyntax,
                         QStringLiteral("Could not parse the remainder, %1 from %2")
                             .arg(quotedExcerpt(text.mid(from)), quotedExcerpt(text)));
    };

    QSet<QString> *const sharedNames = parser ? &ParserPrivate::get(parser)->m_names : nullptr;
    // A plain name or number, the usual case, is one token of the pattern.
    if (isPlainOperand(text)) {
        VariablePrivate::of(m_variable)->parse(text, sharedNames);
        return;
    }

    // Where the last token ended. For name|join:", " the tokens end at 4, 9 and 14, the full
    // length.
    qsizetype position = 0;
    QRegularExpressionMatchIterator it = tokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const QString token = match.captured();
        // The search skips text that fits no token, so a gap shows as a late start: in a |upper
        // the blank lies between 1 and 2.
        if (start != position)
            throw Exception(ErrSyntax, QStringLiteral("Could not parse some characters: \"%1\"").arg(quotedExcerpt(text.mid(position, start - position))));

        if (token.startsWith(QLatin1Char('|'))) {
            const QString name = token.mid(1);
            // Without a parser no filter is known; scripts may build one so.
            if (!parser)
                throw Exception(ErrUnknownFilter, QStringLiteral("Unknown filter: %1").arg(quotedExcerpt(name)));
            // The empty Variable marks that no argument has come yet; an :argument token that
            // follows fills it in.
            m_filters.append({parser->getFilter(name), Variable()});
            m_filterNames.append(name);
        } else if (token.startsWith(QLatin1Char(':'))) {
            // Refuses an argument without a filter, as in a:1, and a second one for the same
            // filter, as in a|f:1:2.
            if (m_filters.isEmpty() || m_filters.last().second.isValid())
                throw remainderError(position);
            const QString argument = token.mid(1);
            if (argument.startsWith(QLatin1Char('|')))
                throw Exception(ErrEmptyVariable,
                                QStringLiteral("Missing argument to filter: %1").arg(m_filterNames.last()));
            VariablePrivate::of(m_filters.last().second)->parse(argument, sharedNames);
        } else {
            m_variable = Variable();
            VariablePrivate::of(m_variable)->parse(token, sharedNames);
        }
        position += match.capturedLength();
    }

    // Text after the last token produces no match and so escapes the gap test: a b stops at 1 of
    // 3.
    if (position < text.size())
        throw remainderError(position);
    checkArguments();
}

void FilterExpressionPrivate::checkArguments() const
{
    // Both lists grow together, so one index fits a filter and its name. A rule other than the two
    // tested accepts a filter with or without an argument.
    for (qsizetype i = 0; i < m_filters.size(); ++i) {
        const auto &[filter, argument] = m_filters.at(i);
        const Filter::ArgumentRule rule = filter->argumentRule();
        if (rule == Filter::ArgumentRule::Required && !argument.isValid())
            throw Exception(ErrSyntax,
                            QStringLiteral("Filter '%1' requires an argument").arg(m_filterNames.at(i)));
        if (rule == Filter::ArgumentRule::None && argument.isValid())
            throw Exception(ErrSyntax,
                            QStringLiteral("Filter '%1' takes no argument").arg(m_filterNames.at(i)));
    }
}

FilterExpression::FilterExpression(const QString &varString, Parser *parser)
    : d_ptr(FilterExpressionPrivate::compile(varString, parser))
{
}

} // namespace Vorlin
