/*
 * Turns the words of an if condition into a tree of IfExpression nodes and evaluates that tree
 * against a context. The parser first joins two-word operators, then climbs by binding power:
 * prefix reads an operand, a literal or a "not", and expression attaches the binary operators that
 * follow. A finished tree is evaluated through isTrue for truth and evaluate for plain values,
 * which call each other down the tree. Malformed conditions throw while compiling, whereas values
 * that cannot be ordered merely make a comparison false.
 */
#include "ifexpression.h"

#include <vorlin/introspection.h>

#include "numbers.h"
#include "sequences.h"
#include "tagcompile.h"

#include <vorlin/exception.h>
#include <vorlin/valuehelpers.h>

#include <optional>

namespace Vorlin
{

namespace
{

// A higher bindingPower binds tighter. It must stay above 0, which the parser uses for "no
// operator here".
struct OperatorInfo {
    const char *text;
    IfExpression::Operator op;
    int bindingPower;
};

// "not in" and "is not" are two words; the parser joins them.
const OperatorInfo operators[] = {
    {"or", IfExpression::Or, 6},
    {"and", IfExpression::And, 7},
    {"not", IfExpression::Not, 8},
    {"in", IfExpression::In, 9},
    {"not in", IfExpression::NotIn, 9},
    {"is", IfExpression::Is, 10},
    {"is not", IfExpression::IsNot, 10},
    {"==", IfExpression::Equal, 10},
    {"!=", IfExpression::NotEqual, 10},
    {"<", IfExpression::Less, 10},
    {">", IfExpression::Greater, 10},
    {"<=", IfExpression::LessOrEqual, 10},
    {">=", IfExpression::GreaterOrEqual, 10},
};

// Matches whole words exactly, so operators must stand apart from their operands as separate
// words.
const OperatorInfo *findOperator(const QString &text)
{
    // No operator is longer than "not in"; most operands are.
    if (text.size() > 6)
        return nullptr;
    for (const OperatorInfo &info : operators) {
        if (text == QLatin1String(info.text))
            return &info;
    }
    return nullptr;
}

// Negative, zero or positive; nothing when the values have no order.
std::optional<int> compareValues(const QVariant &left, const QVariant &right)
{
    if (isSafeString(left) && isSafeString(right))
        return getSafeString(left).string().compare(getSafeString(right).string());
    // Mixed number types meet as doubles, so 2 against 2.5 gives -1.
    if (isNumber(left) && isNumber(right)) {
        const double l = left.toDouble();
        const double r = right.toDouble();
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    // Beyond numbers and pairs of safe strings, only values of the same type are compared; a
    // number against a string has no order.
    if (!left.isValid() || !right.isValid() || left.metaType() != right.metaType())
        return std::nullopt;
    const QPartialOrdering order = QVariant::compare(left, right);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    if (order == QPartialOrdering::Equivalent)
        return 0;
    return std::nullopt;
}

// Identity: both missing (None), the same object, or the same truth value
// for booleans. Other values are never identical.
bool isIdentical(const QVariant &left, const QVariant &right)
{
    // One missing value against a present one is not identical; two missing ones are.
    if (!left.isValid() || !right.isValid())
        return !left.isValid() && !right.isValid();
    if (left.typeId() == QMetaType::Bool && right.typeId() == QMetaType::Bool)
        return left.toBool() == right.toBool();
    if (left.typeId() == QMetaType::QObjectStar && right.typeId() == QMetaType::QObjectStar)
        return left.value<QObject *>() == right.value<QObject *>();
    return false;
}

} // namespace

/// Precedence climbing over the split arguments.
class IfExpressionParser
{
public:
    IfExpressionParser(const QStringList &arguments, Parser *p)
        : m_parser(p)
        // Shared until a two-word operator is joined, which most conditions lack.
        , m_tokens(arguments)
    {
        // Turns "a", "not", "in", "b" into "a", "not in", "b". The size is read anew each turn
        // because the list shrinks, and the joined word is passed over, so it cannot join again.
        for (qsizetype i = 0; i + 1 < m_tokens.size(); ++i) {
            const QString &word = m_tokens.at(i);
            const QString &next = m_tokens.at(i + 1);
            if ((word == QLatin1String("not") && next == QLatin1String("in"))
                || (word == QLatin1String("is") && next == QLatin1String("not"))) {
                m_tokens[i] = word + QLatin1Char(' ') + next;
                m_tokens.removeAt(i + 1);
            }
        }
    }

    QSharedPointer<IfExpression> parse()
    {
        QSharedPointer<IfExpression> result = expression(0);
        // Parsing stops at a word that is no operator. In "a b" the tree is complete after a, and
        // the leftover b is reported here rather than ignored.
        if (m_position < m_tokens.size()) {
            throw tagError(QStringLiteral("if"), QStringLiteral("unused '%1' at the end of the expression").arg(m_tokens.at(m_position)));
        }
        return result;
    }

private:
    // Gives 0 both at the end and before an operand, which stops the loop in expression for every
    // rightBindingPower.
    int bindingPowerOfNext() const
    {
        if (m_position >= m_tokens.size())
            return 0;
        const OperatorInfo *info = findOperator(m_tokens.at(m_position));
        return info ? info->bindingPower : 0;
    }

    // Parsing, rendering and freeing recurse once per level of the tree, so
    // its depth is bounded, whether it grows by recursion ('not not ...')
    // or by a long chain of operators.
    static constexpr int maxDepth = 500;

    static void checkDepth(int depth)
    {
        if (depth > maxDepth) {
            throw tagError(QStringLiteral("if"), QStringLiteral("the condition nests deeper than %1 levels").arg(maxDepth));
        }
    }

    // Checked as each node is built, so a long chain such as "a or b or c ..." is refused while it
    // grows, though it hardly recurses.
    static void setDepth(IfExpression *node, int childDepth)
    {
        node->m_depth = childDepth + 1;
        checkDepth(node->m_depth);
    }

    // Parses one operand and every following operator that binds tighter than rightBindingPower.
    // In "a or b and c" the right side of "or" is parsed with 6; "and" has 7, so it is taken
    // there, giving a or (b and c).
    QSharedPointer<IfExpression> expression(int rightBindingPower)
    {
        // Bounds the recursion on the way down, before any depth is known from finished nodes. The
        // counter is not restored on a throw, which is fine as compile uses a parser for one
        // condition only.
        checkDepth(m_recursion++);
        QSharedPointer<IfExpression> left = prefix();
        while (rightBindingPower < bindingPowerOfNext()) {
            const OperatorInfo *info = findOperator(m_tokens.at(m_position++));
            // "not" has a binding power for its prefix use, so "a not b" would otherwise pass as a
            // binary operator.
            if (info->op == IfExpression::Not) {
                throw tagError(QStringLiteral("if"), QStringLiteral("'not' cannot stand between two values"));
            }
            auto node = QSharedPointer<IfExpression>::create();
            node->m_operator = info->op;
            node->m_first = left;
            // Passing the operator's own power makes equal ones group to the left: "a == b == c"
            // becomes (a == b) == c.
            node->m_second = expression(info->bindingPower);
            setDepth(node.data(), qMax(left->m_depth, node->m_second->m_depth));
            left = node;
        }
        --m_recursion;
        return left;
    }

    QSharedPointer<IfExpression> prefix()
    {
        if (m_position >= m_tokens.size())
            throw tagError(QStringLiteral("if"), QStringLiteral("unexpected end of the expression"));
        const QString token = m_tokens.at(m_position++);
        const OperatorInfo *info = findOperator(token);
        // Only these exact spellings are literals; any other word that is no operator is compiled
        // as a filter expression.
        const bool literal = token == QLatin1String("None") || token == QLatin1String("True")
            || token == QLatin1String("False");
        if (!info && !literal) {
            return compileForTag(QStringLiteral("if"),
                                 [&] { return QSharedPointer<IfExpression>::create(token, m_parser); });
        }
        auto node = QSharedPointer<IfExpression>::create();
        if (info) {
            if (info->op != IfExpression::Not) {
                throw tagError(QStringLiteral("if"), QStringLiteral("'%1' needs a value before it").arg(token));
            }
            node->m_operator = IfExpression::Not;
            // With power 8, "not a in b" negates the whole "a in b" (9), while "not a and b"
            // negates only a, since "and" has 7.
            node->m_first = expression(info->bindingPower);
            setDepth(node.data(), node->m_first->m_depth);
            return node;
        }
        node->m_isLiteral = true;
        // For None the literal stays unset, which is how it matches a missing value under "is".
        if (token != QLatin1String("None"))
            node->m_literal = token == QLatin1String("True");
        return node;
    }

    Parser *const m_parser;
    QStringList m_tokens;
    qsizetype m_position = 0;
    int m_recursion = 0;
};

IfExpression::IfExpression(const QString &operand, Parser *p)
    : m_operand(operand, p)
{
}

QSharedPointer<IfExpression> IfExpression::compile(const QStringList &arguments, Parser *p)
{
    if (arguments.isEmpty())
        throw tagError(QStringLiteral("if"), QStringLiteral("requires a condition"));
    return IfExpressionParser(arguments, p).parse();
}

// An operand yields its own value and any operator node a boolean, so the outer part of "a == b ==
// c" compares a truth value with c.
QVariant IfExpression::evaluate(Context *c) const
{
    if (m_operator == Operand)
        return m_isLiteral ? m_literal : m_operand.resolve(c);
    return isTrue(c);
}

bool IfExpression::isTrue(Context *c) const
{
    // These cases return before both sides are resolved, so "or" and "and" skip the right side
    // once the left one decides.
    switch (m_operator) {
    case Operand:
        return m_isLiteral ? variantIsTrue(m_literal) : m_operand.isTrue(c);
    case Or:
        return m_first->isTrue(c) || m_second->isTrue(c);
    case And:
        return m_first->isTrue(c) && m_second->isTrue(c);
    case Not:
        return !m_first->isTrue(c);
    default:
        break;
    }

    const QVariant left = m_first->evaluate(c);
    const QVariant right = m_second->evaluate(c);
    switch (m_operator) {
    case In:
        // The container is the right operand, hence the swapped order.
        return sequenceContains(right, left);
    case NotIn:
        return !sequenceContains(right, left);
    case Is:
        return isIdentical(left, right);
    case IsNot:
        return !isIdentical(left, right);
    case Equal:
        return equals(left, right);
    case NotEqual:
        return !equals(left, right);
    default:
        break;
    }

    const std::optional<int> order = compareValues(left, right);
    // Without an order all four comparisons are false. For 1 and a string, both "<" and ">=" fail,
    // so neither may be rewritten as the negation of the other.
    if (!order)
        return false;
    switch (m_operator) {
    case Less:
        return *order < 0;
    case Greater:
        return *order > 0;
    case LessOrEqual:
        return *order <= 0;
    case GreaterOrEqual:
        return *order >= 0;
    default:
        return false;
    }
}

void IfExpression::introspect(Introspector &introspector) const
{
    // Literals depend on nothing in the context and are not reported.
    if (m_operator == Operand && !m_isLiteral)
        introspector.testsExpression(m_operand);
    if (m_first)
        m_first->introspect(introspector);
    if (m_second)
        m_second->introspect(introspector);
}

} // namespace Vorlin
