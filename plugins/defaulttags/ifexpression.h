#ifndef VORLIN_DEFAULTTAGS_IFEXPRESSION_H
#define VORLIN_DEFAULTTAGS_IFEXPRESSION_H

#include <vorlin/filterexpression.h>

#include <QtCore/QSharedPointer>
#include <QtCore/QStringList>

namespace Vorlin
{

class AbstractNodeFactory;
class Context;
class Introspector;
class Parser;

/// A compiled condition of the if tag: an operand or an operator with its
/// operands.
class IfExpression
{
public:
    enum Operator {
        Operand,
        Or,
        And,
        Not,
        In,
        NotIn,
        Is,
        IsNot,
        Equal,
        NotEqual,
        Less,
        Greater,
        LessOrEqual,
        GreaterOrEqual
    };

    /// Compiles the arguments of an if or elif tag, split as the tag's
    /// factory splits them. Operators bind, loosest first: or; and; not;
    /// in, not in; is, is not, ==, !=, <, >, <=, >=. There are no
    /// parentheses. "None", "True" and "False" are literals. A condition
    /// may be at most 500 operators deep, counted along its longest chain.
    static QSharedPointer<IfExpression> compile(const QStringList &arguments, Parser *p);

    IfExpression() = default;
    /// An operand, compiled in place.
    IfExpression(const QString &operand, Parser *p);

    bool isTrue(Context *c) const;
    /// Reports the operands it reads.
    void introspect(Introspector &introspector) const;

private:
    friend class IfExpressionParser;

    QVariant evaluate(Context *c) const;

    Operator m_operator = Operand;
    FilterExpression m_operand;
    QVariant m_literal;
    bool m_isLiteral = false;
    QSharedPointer<IfExpression> m_first;
    QSharedPointer<IfExpression> m_second;
    // Operator levels below and including this one.
    int m_depth = 0;
};

} // namespace Vorlin

#endif
