/*
 * Parses the words of the translate and blocktranslate tags into option structs, and reads a
 * blocktranslate body into its message form. Both parsers take words off the front of one list
 * until it is empty, and the helpers shorten that same list, so each option consumes its own
 * arguments. Values stay as written for the caller to compile or read as literals. Errors leave as
 * exceptions, so a returned result has passed every check here.
 */
#include "translateoptions.h"

#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/valuehelpers.h>

#include <QtCore/QRegularExpression>

namespace Vorlin
{

namespace
{

[[noreturn]] void syntaxError(const QString &message)
{
    throw Exception(ErrSyntax, message);
}

void onlyOnce(bool seen, const QString &option)
{
    // Callers test before they set their flag; noop and trimmed are their own flags, while options
    // that carry a text need a separate one.
    if (seen)
        syntaxError(QStringLiteral("The '%1' option was specified more than once.").arg(option));
}

// The word after an option, which takes it off the list.
QString optionArgument(QStringList &rest, const QString &tag, const QString &option)
{
    // The next word is taken whatever it says, so in "context noop" the word noop is the context
    // and not an option.
    if (rest.isEmpty())
        syntaxError(QStringLiteral("No argument provided to the '%1' tag for the %2 option.").arg(tag, option));
    return rest.takeFirst();
}

// "name=value name2=value2" or "value as name and value2 as name2", taken
// off the front of @p rest.
QList<std::pair<QString, QString>> takeBindings(QStringList &rest)
{
    QList<std::pair<QString, QString>> bindings;
    // The second word decides the spelling. "a as b and c as d trimmed" gives (b, a) and (d, c),
    // the name first in each pair, and leaves "trimmed" for the caller.
    if (rest.size() >= 3 && rest.at(1) == QLatin1String("as")) {
        while (rest.size() >= 3 && rest.at(1) == QLatin1String("as")) {
            bindings.append({rest.at(2), rest.at(0)});
            rest = rest.mid(3);
            if (rest.isEmpty() || rest.first() != QLatin1String("and"))
                break;
            rest.removeFirst();
        }
        return bindings;
    }
    while (!rest.isEmpty()) {
        // The first word that is not a binding ends the list and stays in rest, where the caller's
        // loop reads it as the next option.
        const std::optional<std::pair<QString, QString>> binding = splitBinding(rest.first());
        if (!binding)
            break;
        bindings.append(*binding);
        rest.removeFirst();
    }
    return bindings;
}

// Where the filters of "value|filter" begin: the first bar outside quotes.
qsizetype filtersStart(const QString &expression)
{
    // Holds the quote character that is open, or null outside quotes. For "a|b"|upper the bar at 2
    // lies inside the quotes, so the result is 5.
    QChar quote;
    for (qsizetype i = 0; i < expression.size(); ++i) {
        const QChar ch = expression.at(i);
        if (!quote.isNull()) {
            // Skips the escaped character, so that an escaped quote does not close the literal.
            if (ch == QLatin1Char('\\'))
                ++i;
            else if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
        } else if (ch == QLatin1Char('|')) {
            return i;
        }
    }
    // Without filters the whole length is returned, which makes the caller's left() the full
    // expression and its mid() empty.
    return expression.size();
}

} // namespace

TranslateOptions parseTranslateOptions(const QStringList &bits)
{
    TranslateOptions options;
    options.tag = bits.value(0);
    if (bits.size() < 2)
        syntaxError(QStringLiteral("'%1' takes at least one argument").arg(options.tag));
    // The bar goes to the filters part, which lets the tag put a name in front of it and compile
    // the two as one expression.
    const qsizetype bar = filtersStart(bits.at(1));
    options.value = bits.at(1).left(bar);
    options.filters = bits.at(1).mid(bar);
    QStringList rest = bits.mid(2);
    bool contextSeen = false;
    bool asSeen = false;
    // Options may come in any order, since each pass looks only at the word now in front.
    while (!rest.isEmpty()) {
        const QString option = rest.takeFirst();
        if (option == QLatin1String("noop")) {
            onlyOnce(options.noop, option);
            options.noop = true;
        } else if (option == QLatin1String("context")) {
            onlyOnce(contextSeen, option);
            contextSeen = true;
            options.context = optionArgument(rest, options.tag, option);
        } else if (option == QLatin1String("as")) {
            onlyOnce(asSeen, option);
            asSeen = true;
            options.asName = optionArgument(rest, options.tag, option);
        } else {
            syntaxError(QStringLiteral("Unknown argument for '%1' tag: '%2'. The only options available are "
                                       "'noop', 'context' \"xxx\", and 'as VAR'.")
                            .arg(options.tag, option));
        }
    }
    return options;
}

BlockTranslateOptions parseBlockTranslateOptions(const QStringList &bits)
{
    BlockTranslateOptions options;
    options.tag = bits.value(0);
    QStringList rest = bits.mid(1);
    bool withSeen = false;
    bool countSeen = false;
    bool contextSeen = false;
    bool asVarSeen = false;
    while (!rest.isEmpty()) {
        const QString option = rest.takeFirst();
        if (option == QLatin1String("with")) {
            onlyOnce(withSeen, option);
            withSeen = true;
            // Takes its words off rest, so the loop goes on with the first word after the
            // bindings.
            options.bindings = takeBindings(rest);
            if (options.bindings.isEmpty())
                syntaxError(QStringLiteral("\"with\" in '%1' tag needs at least one keyword argument.")
                                .arg(options.tag));
        } else if (option == QLatin1String("count")) {
            onlyOnce(countSeen, option);
            countSeen = true;
            const QList<std::pair<QString, QString>> count = takeBindings(rest);
            // takeBindings() takes as many as it finds, so both a missing binding and a second
            // one, as in "count a=x b=y", end here.
            if (count.size() != 1)
                syntaxError(QStringLiteral("\"count\" in '%1' tag expected exactly one keyword argument.")
                                .arg(options.tag));
            // A name that is not empty is what tells readBlockBody() that the block counts and
            // needs a plural form.
            options.countName = count.first().first;
            options.countValue = count.first().second;
        } else if (option == QLatin1String("context")) {
            onlyOnce(contextSeen, option);
            contextSeen = true;
            if (rest.isEmpty())
                syntaxError(QStringLiteral("\"context\" in '%1' tag expected exactly one argument.")
                                .arg(options.tag));
            options.context = rest.takeFirst();
        } else if (option == QLatin1String("trimmed")) {
            onlyOnce(options.trimmed, option);
            options.trimmed = true;
        } else if (option == QLatin1String("asvar")) {
            onlyOnce(asVarSeen, option);
            asVarSeen = true;
            options.asVar = optionArgument(rest, options.tag, option);
        } else {
            syntaxError(QStringLiteral("Unknown argument for '%1' tag: '%2'.").arg(options.tag, option));
        }
    }
    return options;
}

MessageForm readBlockBody(const BlockTranslateOptions &options,
                          const std::function<std::optional<Token>()> &nextToken)
{
    // Translators see only a number for each name, so lookups such as user.name and filters such
    // as user|upper are turned away.
    static const QRegularExpression plainName(QStringLiteral("^\\w+$"));
    MessageFormBuilder builder(options.countName);
    bool inPlural = false;
    // The loop ends normally only when the tokens run out; a complete body returns from inside the
    // switch.
    while (const std::optional<Token> token = nextToken()) {
        switch (token->tokenType) {
        case TextToken:
            builder.addText(token->content);
            break;
        case VariableToken:
            if (!plainName.match(token->content).hasMatch())
                syntaxError(QStringLiteral("'%1' takes only plain names in {{ }}, not '%2'; bind others with 'with'")
                                .arg(options.tag, token->content));
            builder.addPlaceholder(token->content);
            break;
        default:
            // The end tag must match the spelling of the opening one: blocktrans closes with
            // endblocktrans and not with endblocktranslate.
            if (token->content == options.endTag()) {
                if (!options.countName.isEmpty() && !inPlural)
                    syntaxError(QStringLiteral("'%1' with a count needs a {% plural %} form.").arg(options.tag));
                return builder.form(options.trimmed);
            }
            // Accepted once, and only in a block with a count. A second plural, or one without a
            // count, falls through to the error below.
            if (token->content == QLatin1String("plural") && !options.countName.isEmpty() && !inPlural) {
                inPlural = true;
                builder.startPlural();
                break;
            }
            syntaxError(QStringLiteral("'%1' doesn't allow other block tags (seen '%2') inside it")
                            .arg(options.tag, token->content));
        }
    }
    throw tagError(options.tag, QStringLiteral("Unclosed tag. Expected one of: (%1)").arg(options.endTag()),
                   ErrUnclosedBlockTag);
}

std::optional<QString> literalText(const QString &written)
{
    // The length test turns away a lone quote character, which would otherwise serve as both its
    // own start and end.
    const bool quoted = written.size() >= 2
        && (written.startsWith(QLatin1Char('"')) || written.startsWith(QLatin1Char('\'')))
        && written.endsWith(written.at(0));
    if (!quoted)
        return std::nullopt;
    return unescapeStringLiteral(written);
}

} // namespace Vorlin
