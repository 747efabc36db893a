#include "filterexpression.h"

#include "context.h"
#include "exception.h"
#include "filter.h"
#include "localizer.h"
#include "outputstream.h"
#include "parser.h"
#include "safestring.h"
#include "valuehelpers.h"

#include <QtCore/QRegularExpression>

#include <memory>
#include <utility>

namespace Vorlin
{

namespace
{

// Cuts a filter expression into its tokens: the leading value, numbers,
// |filter and :argument.
const QRegularExpression &tokenPattern()
{
    static const QRegularExpression pattern([] {
        const QString doubleQuoted = QStringLiteral(R"re("[^"\\]*(?:\\.[^"\\]*)*")re");
        const QString singleQuoted = QStringLiteral(R"re('[^'\\]*(?:\\.[^'\\]*)*')re");
        const QString number = QStringLiteral(R"re([-+\.]?\d[\d\.e]*)re");
        const QString variablePath =
            QStringLiteral("[abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.]+");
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
        const QString argument =
            argumentSeparator
            + QStringLiteral("(?:%1)").arg(QStringList{constant, translatedConstant, variablePath, number, filter}.join(
                QLatin1Char('|')));

        return QStringList{QLatin1Char('^') + constant, QLatin1Char('^') + translatedConstant,
                           QLatin1Char('^') + variablePath, number, filter, argument}
            .join(QLatin1Char('|'));
    }());
    return pattern;
}

using FilterWithArgument = std::pair<QSharedPointer<Filter>, Variable>;

} // namespace

class FilterExpressionPrivate
{
public:
    explicit FilterExpressionPrivate(FilterExpression *fe)
        : q_ptr(fe)
    {
    }

    static FilterExpressionPrivate *compile(FilterExpression *fe, const QString &text, Parser *parser);
    // Refuses an argument a filter does not take and a missing one it needs.
    void checkArguments() const;

    Variable m_variable;
    QList<FilterWithArgument> m_filters;
    QStringList m_filterNames;

    Q_DECLARE_PUBLIC(FilterExpression)
    FilterExpression *const q_ptr;
};

FilterExpressionPrivate *FilterExpressionPrivate::compile(FilterExpression *fe, const QString &text, Parser *parser)
{
    // Owned here until compilation succeeds, so an error leaks nothing.
    auto d = std::make_unique<FilterExpressionPrivate>(fe);
    const auto remainderError = [&text](qsizetype from) {
        return Exception(ErrSyntax,
                         QStringLiteral("Could not parse the remainder, %1 from %2").arg(text.mid(from), text));
    };

    qsizetype position = 0;
    QRegularExpressionMatchIterator it = tokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart();
        const QString token = match.captured();
        if (start != position)
            throw Exception(ErrSyntax, QStringLiteral("Could not parse some characters: \"%1\"")
                                           .arg(text.mid(position, start - position)));

        if (token.startsWith(QLatin1Char('|'))) {
            const QString name = token.mid(1);
            // Without a parser no filter is known; scripts may build one so.
            if (!parser)
                throw Exception(ErrUnknownFilter, QStringLiteral("Unknown filter: %1").arg(name));
            d->m_filters.append({parser->getFilter(name), Variable()});
            d->m_filterNames.append(name);
        } else if (token.startsWith(QLatin1Char(':'))) {
            if (d->m_filters.isEmpty() || d->m_filters.last().second.isValid())
                throw remainderError(position);
            const QString argument = token.mid(1);
            if (argument.startsWith(QLatin1Char('|')))
                throw Exception(ErrEmptyVariable,
                                QStringLiteral("Missing argument to filter: %1").arg(d->m_filterNames.last()));
            d->m_filters.last().second = Variable(argument);
        } else {
            d->m_variable = Variable(token);
        }
        position += match.capturedLength();
    }

    if (position < text.size())
        throw remainderError(position);
    d->checkArguments();
    return d.release();
}

void FilterExpressionPrivate::checkArguments() const
{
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

FilterExpression::FilterExpression()
    : d_ptr(new FilterExpressionPrivate(this))
{
}

FilterExpression::FilterExpression(const QString &varString, Parser *parser)
    : d_ptr(FilterExpressionPrivate::compile(this, varString, parser))
{
}

FilterExpression::FilterExpression(const FilterExpression &other)
    : d_ptr(new FilterExpressionPrivate(this))
{
    *this = other;
}

FilterExpression &FilterExpression::operator=(const FilterExpression &other)
{
    if (&other == this)
        return *this;
    Q_D(FilterExpression);
    d->m_variable = other.d_ptr->m_variable;
    d->m_filters = other.d_ptr->m_filters;
    d->m_filterNames = other.d_ptr->m_filterNames;
    return *this;
}

FilterExpression::~FilterExpression()
{
    delete d_ptr;
}

bool FilterExpression::isValid() const
{
    Q_D(const FilterExpression);
    return d->m_variable.isValid();
}

Variable FilterExpression::variable() const
{
    Q_D(const FilterExpression);
    return d->m_variable;
}

QStringList FilterExpression::filters() const
{
    Q_D(const FilterExpression);
    return d->m_filterNames;
}

namespace
{

// The argument as a filter sees it: strings become SafeStrings, safe when
// written as a constant in the template.
QVariant filterArgument(const Variable &argument, Context *c)
{
    QVariant arg = argument.resolve(c);
    if (!arg.isValid())
        return arg;
    SafeString argString;
    if (arg.userType() == qMetaTypeId<SafeString>())
        argString = arg.value<SafeString>();
    else if (arg.userType() == QMetaType::QString)
        argString = SafeString(arg.toString(), SafeString::NotSafe);
    if (argument.isConstant())
        argString = markSafe(argString);
    if (!argString.string().isEmpty())
        arg = QVariant::fromValue(argString);
    return arg;
}

// The result's marks: a safe filter keeps safe input safe, and input marked
// for escaping stays marked whatever the filter returned.
QVariant settleMarks(const QVariant &result, const SafeString &input, const Filter &filter)
{
    if (!isSafeString(result))
        return result;
    if (filter.isSafe() && input.isSafe())
        return QVariant::fromValue(markSafe(getSafeString(result)));
    if (input.needsEscape())
        return QVariant::fromValue(markForEscaping(getSafeString(result)));
    return QVariant::fromValue(getSafeString(result));
}

} // namespace

QVariant FilterExpression::resolve(OutputStream *stream, Context *c) const
{
    Q_D(const FilterExpression);
    QVariant value = d->m_variable.resolve(c);
    const QSharedPointer<AbstractLocalizer> localizer = d->m_filters.isEmpty() ? nullptr : c->localizer();
    for (const FilterWithArgument &entry : d->m_filters) {
        const QSharedPointer<Filter> &filter = entry.first;
        filter->setStream(stream);
        const QVariant arg = filterArgument(entry.second, c);
        const SafeString input = getSafeString(value);
        value = settleMarks(filter->applyLocalized(value, arg, c->autoEscape(), *localizer), input, *filter);
    }
    (*stream) << getSafeString(value).string();
    return value;
}

QVariant FilterExpression::resolve(Context *c) const
{
    OutputStream discard;
    return resolve(&discard, c);
}

QVariantList FilterExpression::toList(Context *c) const
{
    const QVariant value = resolve(c);
    if (value.userType() == QMetaType::QVariantList)
        return value.toList();
    if (value.canConvert<QVariantList>())
        return value.value<QVariantList>();
    return {};
}

bool FilterExpression::isTrue(Context *c) const
{
    return variantIsTrue(resolve(c));
}

} // namespace Vorlin
