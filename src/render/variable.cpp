#include "variable.h"
#include "variable_p.h"

#include "context.h"
#include "context_p.h"
#include "exception.h"
#include "heldtype_p.h"
#include "localizer.h"
#include "lookupcache_p.h"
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
    d->m_lookupHashes = other.d_ptr->m_lookupHashes;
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
const QVariant *storedInHash(const QVariant &container, const QString &key, KeyHash keyHash)
{
    return valueInHash(*static_cast<const QVariantHash *>(container.constData()), key, keyHash);
}

const QVariant *storedInMap(const QVariant &container, const QString &key, KeyHash)
{
    const auto &map = *static_cast<const QVariantMap *>(container.constData());
    const auto it = map.constFind(key);
    return it == map.cend() ? nullptr : &it.value();
}

// The same through the render's cache when there is one: a template reads
// the same keys of the same containers over and over.
const QVariant *storedValue(const QVariant &container, const QString &key, KeyHash keyHash, LookupCache *cache)
{
    switch (heldTypeId(container)) {
    case QMetaType::QVariantHash:
        return cache ? cache->storedValue(container, key, keyHash, storedInHash) : storedInHash(container, key, keyHash);
    case QMetaType::QVariantMap:
        return cache ? cache->storedValue(container, key, keyHash, storedInMap) : storedInMap(container, key, keyHash);
    default:
        return nullptr;
    }
}

} // namespace

const QVariant *VariablePrivate::lookUp(Context *c, ScratchValue &scratch) const
{
    if (m_lookups.isEmpty())
        return &m_literal;
    int segment = 1;
    const QString &root = m_lookups.first();
    // Along a path of hashes and maps the values are looked at where they
    // are stored, from the context's own scopes on. A string at the top
    // comes out of the context as a SafeString, so it is looked up as the
    // context hands it out.
    const QVariant *current = nullptr;
    if (root.size() == 2 && root.front() == u'Q' && root.back() == u't') {
        scratch = resolveQtEnum();
        if (!scratch->isValid()) {
            scratch = missing(c, 1);
            return &*scratch;
        }
        current = &*scratch;
        segment = 2;
    } else {
        current = ContextPrivate::get(c)->find(root);
        if (!current || heldTypeId(*current) == QMetaType::QString) {
            scratch = c->lookup(root);
            current = &*scratch;
        }
        if (!holdsValue(*current)) {
            scratch = missing(c, 0);
            return &*scratch;
        }
    }
    // A loop rewrites its counters in place every turn, which a kept copy
    // of them would turn into a copy every turn.
    const bool rewrittenInPlace = root.size() == 7 && root == QLatin1String("forloop");
    LookupCache *const cache = segment < m_lookups.size() && !rewrittenInPlace ? LookupCache::current() : nullptr;
    for (; segment < m_lookups.size(); ++segment) {
        const QString &key = m_lookups.at(segment);
        if (const QVariant *stored = storedValue(*current, key, m_lookupHashes.at(segment), cache)) {
            current = stored;
        } else {
            // Moved in once found: the value looked into may lie in the scratch.
            QVariant found = MetaType::lookup(*current, key);
            scratch = std::move(found);
            current = &*scratch;
        }
        if (!holdsValue(*current)) {
            scratch = missing(c, segment);
            return &*scratch;
        }
    }
    return current;
}

QVariant Variable::resolve(Context *c) const
{
    Q_D(const Variable);
    ScratchValue scratch;
    const QVariant *value = d->lookUp(c, scratch);
    if (d->m_localize) {
        const QSharedPointer<AbstractLocalizer> localizer = c->localizer();
        if (localizer)
            return localizer->localize(*value);
    }
    if (scratch && value == &*scratch)
        return *std::move(scratch);
    return *value;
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
