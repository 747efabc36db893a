#include "variable.h"
#include "variable_p.h"

#include "context.h"
#include "context_p.h"
#include "exception.h"
#include "localizer.h"
#include "metatype.h"
#include "valuehelpers.h"

#include <QtCore/QMetaEnum>

namespace Vorlin
{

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

QVariant VariablePrivate::missing(const Context *c, int segment) const
{
    if (!c->strictMode())
        return {};
    const QString &root = m_lookups.first();
    // A name bound to an empty value is defined; only its attributes can be missing.
    if (segment == 0 && c->contains(root))
        return {};
    const QString path = m_lookups.join(QLatin1Char('.'));
    const QString where = segment == 0 ? QStringLiteral("the context")
                                       : QStringLiteral("'%1'").arg(m_lookups.mid(0, segment).join(QLatin1Char('.')));
    throw Exception(ErrUndefinedVariable, QStringLiteral("Undefined variable '%1' (no '%2' in %3)").arg(path, m_lookups.at(segment), where));
}

Variable::Variable()
    : d_ptr(new VariablePrivate(this))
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

namespace
{

// The value stored under a key of a hash or map, which is what property
// lookup returns for it; null for other values and absent keys.
template<typename Map>
const QVariant *storedIn(const QVariant &container, const QString &key)
{
    const Map &map = *static_cast<const Map *>(container.constData());
    const auto it = map.constFind(key);
    return it == map.cend() ? nullptr : &it.value();
}

const QVariant *storedValue(const QVariant &container, const QString &key)
{
    switch (container.typeId()) {
    case QMetaType::QVariantHash:
        return storedIn<QVariantHash>(container, key);
    case QMetaType::QVariantMap:
        return storedIn<QVariantMap>(container, key);
    default:
        return nullptr;
    }
}

} // namespace

QVariant Variable::resolve(Context *c) const
{
    Q_D(const Variable);
    QVariant value = d->m_literal;
    if (!d->m_lookups.isEmpty()) {
        int segment = 1;
        if (d->m_lookups.first() == QLatin1String("Qt")) {
            value = d->resolveQtEnum();
            if (!value.isValid())
                return d->missing(c, 1);
            segment = 2;
        }
        // Along a path of hashes and maps the values are looked at where
        // they are stored, from the context's own scopes on; only the last
        // one is copied. A string at the top comes out of the context as a
        // SafeString, so it is looked up as the context hands it out.
        const QVariant *current = &value;
        if (segment == 1) {
            current = ContextPrivate::get(c)->find(d->m_lookups.first());
            if (!current || current->typeId() == QMetaType::QString) {
                value = c->lookup(d->m_lookups.first());
                current = &value;
            }
            if (!current->isValid())
                return d->missing(c, 0);
        }
        QVariant found;
        for (; segment < d->m_lookups.size(); ++segment) {
            const QString &key = d->m_lookups.at(segment);
            if (const QVariant *stored = storedValue(*current, key)) {
                current = stored;
            } else {
                found = MetaType::lookup(*current, key);
                current = &found;
            }
            if (!current->isValid())
                return d->missing(c, segment);
        }
        // Copied out before the containers it may lie in go.
        value = QVariant(*current);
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
