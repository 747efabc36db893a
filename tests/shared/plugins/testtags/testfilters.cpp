/*
 * Provides filters that differ in how their result is marked safe, how they read their argument
 * and which argument rule they declare. createTestFilters() binds them to their template names,
 * and one class can serve several names with different constructor values. No filter changes state
 * while it runs: the fields are const and set on construction.
 */
#include "testtagslibrary.h"

#include <vorlin/filter.h>
#include <vorlin/safestring.h>
#include <vorlin/valuehelpers.h>

using namespace Vorlin;

namespace
{

QString textOf(const QVariant &value)
{
    // Only the text is passed on, so a safe mark on the value is lost here.
    return getSafeString(value).string();
}

// Returns a plain QString, so only isSafe() decides the result's mark.
class UpperFilter : public Filter
{
public:
    explicit UpperFilter(bool safe)
        : m_safe(safe)
    {
    }
    QVariant apply(const QVariant &input, const QVariant &, bool) const override { return textOf(input).toUpper(); }
    // The one difference between upper and safeupper: both turn "a" into the same plain "A", but
    // only safeupper answers true here.
    bool isSafe() const override { return m_safe; }

private:
    const bool m_safe;
};

// Builds markup around its input and escapes the input through the stream.
class BoldFilter : public Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &, bool) const override
    {
        // The input is dealt with before the tags go around it. Since the whole result is marked
        // Safe, escaping it afterwards would have to touch the added b tags as well.
        const SafeString inner = conditionalEscape(getSafeString(input));
        return QVariant::fromValue(SafeString(QStringLiteral("<b>%1</b>").arg(inner.string()), SafeString::Safe));
    }
};

class EscapeFilter : public Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &, bool) const override
    {
        // textOf() drops the mark first, so escape() runs on input that was already safe too. The
        // new mark then covers the escaped text.
        return QVariant::fromValue(markSafe(escape(textOf(input))));
    }
};

class ForceEscapeFilter : public Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &, bool) const override
    {
        // Passes the SafeString on with its mark, where esc works from the bare text.
        return QVariant::fromValue(markForEscaping(getSafeString(input)));
    }
};

class SuffixFilter : public Filter
{
public:
    QVariant apply(const QVariant &input, const QVariant &argument, bool) const override
    {
        // The sum is a plain QString, even when both parts came in marked safe.
        return textOf(input) + textOf(argument);
    }
};

// Tells how the argument arrived: its type, and for strings its safe mark.
class DescribeFilter : public Filter
{
public:
    QVariant apply(const QVariant &, const QVariant &argument, bool) const override
    {
        // Tested first, because an invalid variant has no type name for the last line to print.
        if (!argument.isValid())
            return QStringLiteral("none");
        // Matches the exact type only. A plain QString holding abc falls through and gives
        // "QString abc", while a SafeString gives "safe 'abc'" or "unsafe 'abc'"; the integer 5
        // gives "int 5".
        if (argument.userType() == qMetaTypeId<SafeString>()) {
            const SafeString s = argument.value<SafeString>();
            return QStringLiteral("%1 '%2'").arg(s.isSafe() ? QStringLiteral("safe") : QStringLiteral("unsafe"),
                                                 s.string());
        }
        return QStringLiteral("%1 %2").arg(QLatin1String(argument.typeName()), argument.toString());
    }
};

// Returns its input; only its argument rule matters.
class RuledFilter : public Filter
{
public:
    explicit RuledFilter(ArgumentRule rule)
        : m_rule(rule)
    {
    }
    QVariant apply(const QVariant &input, const QVariant &, bool) const override { return input; }
    // Fixed for each object, so needsargument, takesnone and takeseither share this class and
    // differ only in the rule they report.
    ArgumentRule argumentRule() const override { return m_rule; }

private:
    const ArgumentRule m_rule;
};

class WhichFilter : public Filter
{
public:
    QVariant apply(const QVariant &, const QVariant &, bool) const override { return QStringLiteral("testtags"); }
};

} // namespace

QHash<QString, Filter *> createTestFilters()
{
    // Every call allocates a full new set and nothing here deletes it, so ownership goes out with
    // the hash.
    return {
        {QStringLiteral("upper"), new UpperFilter(false)},
        {QStringLiteral("safeupper"), new UpperFilter(true)},
        {QStringLiteral("bold"), new BoldFilter},
        {QStringLiteral("esc"), new EscapeFilter},
        {QStringLiteral("forceescape"), new ForceEscapeFilter},
        {QStringLiteral("suffix"), new SuffixFilter},
        {QStringLiteral("describe"), new DescribeFilter},
        {QStringLiteral("which"), new WhichFilter},
        {QStringLiteral("needsargument"), new RuledFilter(Filter::ArgumentRule::Required)},
        {QStringLiteral("takesnone"), new RuledFilter(Filter::ArgumentRule::None)},
        {QStringLiteral("takeseither"), new RuledFilter(Filter::ArgumentRule::Optional)},
    };
}
