/*
 * Parses the text of a template variable once, at construction, into either a literal value or a
 * list of lookup names, and evaluates it against a context on each resolve. A number is tried
 * first, then quoted text, then a dotted path, so at most one of the two is filled. Resolving
 * starts from the literal or from the value of the leading name and walks the remaining names
 * through MetaType::lookup. Localizing comes last, on the finished value.
 */
#include "variable.h"

#include "context.h"
#include "exception.h"
#include "localizer.h"
#include "metatype.h"
#include "safestring.h"
#include "valuehelpers.h"

#include <QtCore/QLocale>
#include <QtCore/QMetaEnum>

#include <algorithm>
#include <memory>

namespace Vorlin
{

class VariablePrivate
{
public:
    explicit VariablePrivate(Variable *variable)
        : q_ptr(variable)
    {
    }

    static VariablePrivate *parse(Variable *variable, const QString &var);
    static QVariant literalNumber(const QString &text);

    QVariant resolveQtEnum() const;

    Q_DECLARE_PUBLIC(Variable)
    Variable *const q_ptr;

    QString m_varString;
    // Stays invalid unless the text is a number or quoted text; isConstant() rests on that.
    QVariant m_literal;
    QStringList m_lookups;
    bool m_localize = false;
};

QVariant VariablePrivate::literalNumber(const QString &text)
{
    const QLocale c = QLocale::c();
    bool ok = false;
    // The int comes first, so "42" stays an int; "4.5" and a whole number beyond the int range,
    // such as "3000000000", fail here and become doubles.
    const int intValue = c.toInt(text, &ok);
    if (ok)
        return intValue;
    const double doubleValue = c.toDouble(text, &ok);
    // The C locale also reads "inf" and "nan"; those are names, not numbers.
    const bool hasDigit = std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); });
    if (ok && hasDigit)
        return doubleValue;
    return {};
}

VariablePrivate *VariablePrivate::parse(Variable *variable, const QString &var)
{
    // Owned here until parsing succeeds, so a syntax error leaks nothing.
    auto d = std::make_unique<VariablePrivate>(variable);
    d->m_varString = var;

    QString inner = var;
    if (var.startsWith(QLatin1String("_("))) {
        d->m_localize = true;
        // Drops the two opening characters and the closing parenthesis: _("Hi") has 7 characters,
        // so mid(2, 4) leaves "Hi" with its quotes.
        inner = var.mid(2, var.size() - 3);
    }

    // Without this check "user." would reach the split below and give an empty last name.
    if (inner.endsWith(QLatin1Char('.')))
        throw Exception(ErrSyntax, QStringLiteral("Variable may not end with a dot: %1").arg(inner));

    d->m_literal = literalNumber(inner);
    if (d->m_literal.isValid())
        return d.release();

    if (inner.startsWith(QLatin1Char('"')) || inner.startsWith(QLatin1Char('\''))) {
        d->m_literal = QVariant::fromValue(markSafe(SafeString(unescapeStringLiteral(inner))));
        return d.release();
    }

    // Tested after the quoted branch, so a string literal may contain "._" or start with an
    // underscore inside its quotes.
    if (inner.contains(QLatin1String("._")) || inner.startsWith(QLatin1Char('_')))
        throw Exception(ErrSyntax,
                        QStringLiteral("Variables and attributes may not begin with underscores: %1").arg(inner));

    d->m_lookups = inner.split(QLatin1Char('.'));
    return d.release();
}

// Looks the second name up in the Qt namespace: the name of an enum gives the whole enum, the name
// of a key gives that one value. The first match in enumerator order wins.
QVariant VariablePrivate::resolveQtEnum() const
{
    if (m_lookups.size() < 2)
        return {};
    const QString &name = m_lookups.at(1);
    const QMetaObject &qtNamespace = Qt::staticMetaObject;
    for (int i = 0; i < qtNamespace.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = qtNamespace.enumerator(i);
        if (name == QLatin1String(enumerator.name()))
            return QVariant::fromValue(MetaEnumVariable(enumerator));
        for (int k = 0; k < enumerator.keyCount(); ++k) {
            if (name == QLatin1String(enumerator.key(k)))
                return QVariant::fromValue(MetaEnumVariable(enumerator, enumerator.value(k)));
        }
    }
    return {};
}

Variable::Variable()
    : d_ptr(new VariablePrivate(this))
{
}

Variable::Variable(const QString &var)
    : d_ptr(VariablePrivate::parse(this, var))
{
}

Variable::Variable(const Variable &other)
    : d_ptr(new VariablePrivate(this))
{
    *this = other;
}

Variable &Variable::operator=(const Variable &other)
{
    if (&other == this)
        return *this;
    Q_D(Variable);
    // q_ptr is left alone: it must go on pointing at the variable that owns this private object.
    d->m_varString = other.d_ptr->m_varString;
    d->m_literal = other.d_ptr->m_literal;
    d->m_lookups = other.d_ptr->m_lookups;
    d->m_localize = other.d_ptr->m_localize;
    return *this;
}

Variable::~Variable()
{
    delete d_ptr;
}

bool Variable::isValid() const
{
    Q_D(const Variable);
    return !d->m_varString.isEmpty();
}

bool Variable::isConstant() const
{
    Q_D(const Variable);
    return d->m_literal.isValid();
}

bool Variable::isTrue(Context *c) const
{
    return variantIsTrue(resolve(c));
}

// The context is used only for a leading name other than "Qt" and for localizing, so a plain
// literal resolves without it.
QVariant Variable::resolve(Context *c) const
{
    Q_D(const Variable);
    QVariant value = d->m_literal;
    if (!d->m_lookups.isEmpty()) {
        // Index of the next name to look up: 1 after a context lookup, 2 after an enum, which has
        // used up both "Qt" and the name behind it.
        int segment = 1;
        if (d->m_lookups.first() == QLatin1String("Qt")) {
            value = d->resolveQtEnum();
            if (!value.isValid())
                return {};
            segment = 2;
        } else {
            value = c->lookup(d->m_lookups.first());
        }
        for (; segment < d->m_lookups.size(); ++segment) {
            value = MetaType::lookup(value, d->m_lookups.at(segment));
            // A broken path ends here with an invalid value, which is not passed to the localizer.
            if (!value.isValid())
                return {};
        }
    }

    if (d->m_localize) {
        const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
        if (localizer)
            return localizer->localize(value);
    }
    return value;
}

QVariant Variable::literal() const
{
    Q_D(const Variable);
    return d->m_literal;
}

QStringList Variable::lookups() const
{
    Q_D(const Variable);
    return d->m_lookups;
}

bool Variable::isLocalized() const
{
    Q_D(const Variable);
    return d->m_localize;
}

} // namespace Vorlin
