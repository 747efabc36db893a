#include "contextscopes_p.h"

namespace Vorlin
{

namespace
{

// More names than this in one scope are found faster through a hash.
constexpr std::size_t largestFlatScope = 8;

} // namespace

void ContextScopes::Scope::clear()
{
    bindings.clear();
    hash.clear();
    hashed = false;
}

const QVariant *ContextScopes::Scope::findHashed(const QString &name) const
{
    // Reading must not detach a hash shared with the application.
    const auto it = hash.constFind(name);
    return it == hash.cend() ? nullptr : &it.value();
}

QVariant *ContextScopes::Scope::findToChange(const QString &name)
{
    const QVariant *found = find(name);
    if (!found || !hashed)
        return const_cast<QVariant *>(found);
    // A shared hash is copied before it is written, and the value with it.
    return &hash[name];
}

void ContextScopes::Scope::insert(const QString &name, const QVariant &value)
{
    if (hashed) {
        hash.insert(name, value);
        return;
    }
    // A loop rebinds its names every turn: the search stays in line here.
    for (Binding &binding : bindings) {
        if (sameName(binding.name, name)) {
            binding.value = value;
            return;
        }
    }
    if (bindings.size() < largestFlatScope) {
        bindings.push_back({name, value});
        return;
    }
    hash.reserve(qsizetype(bindings.size() + 1));
    for (Binding &binding : bindings)
        hash.insert(std::move(binding.name), std::move(binding.value));
    bindings.clear();
    hash.insert(name, value);
    hashed = true;
}

ContextScopes::ContextScopes()
    : ContextScopes(QVariantHash())
{
}

ContextScopes::ContextScopes(const QVariantHash &outermost)
    : m_scopes(1)
    , m_depth(1)
{
    m_scopes.front().hash = outermost;
    m_scopes.front().hashed = true;
}

ContextScopes::ContextScopes(const ContextScopes &other)
    : m_scopes(other.m_scopes.cbegin(), other.m_scopes.cbegin() + other.m_depth)
    , m_depth(other.m_depth)
{
}

ContextScopes &ContextScopes::operator=(const ContextScopes &other)
{
    if (&other != this) {
        m_scopes.assign(other.m_scopes.cbegin(), other.m_scopes.cbegin() + other.m_depth);
        m_depth = other.m_depth;
        forgetOutermost();
    }
    return *this;
}

void ContextScopes::push()
{
    if (std::size_t(m_depth) == m_scopes.size())
        m_scopes.emplace_back();
    ++m_depth;
}

void ContextScopes::pop()
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_scopes[m_depth].clear();
    if (m_depth == 0)
        forgetOutermost();
}

void ContextScopes::insert(const QString &name, const QVariant &value)
{
    if (m_depth == 0)
        push();
    if (m_depth == 1)
        forgetOutermost();
    m_scopes[m_depth - 1].insert(name, value);
}

const QVariant *ContextScopes::find(const QString &name) const
{
    for (qsizetype i = m_depth - 1; i > 0; --i) {
        if (const QVariant *stored = m_scopes[i].find(name))
            return stored;
    }
    return m_depth > 0 ? findOutermost(name) : nullptr;
}

// A name compiled into a template is one shared text, asked for again and
// again: its address picks the slot. Text without shared data (literals,
// raw data) has none to pick by, and its letters do.
std::size_t ContextScopes::rememberedSlot(const QString &name)
{
    std::size_t slotIndex = std::size_t(name.size());
    if (const void *text = const_cast<QString &>(name).data_ptr().d_ptr()) {
        slotIndex = std::size_t((quint64(quintptr(text)) * 0x9E3779B97F4A7C15ull) >> 32);
    } else {
        for (const QChar ch : name)
            slotIndex = slotIndex * 31 + ch.unicode();
    }
    return slotIndex % rememberedCount;
}

const QVariant *ContextScopes::findOutermost(const QString &name) const
{
    const Scope &outermost = m_scopes.front();
    if (!outermost.hashed)
        return outermost.find(name);
    if (!m_remembered)
        m_remembered = std::make_unique<std::array<Remembered, rememberedCount>>();
    Remembered &slot = (*m_remembered)[rememberedSlot(name)];
    if (!slot.name.isNull() && sameName(slot.name, name))
        return slot.value;
    slot.name = name;
    slot.value = outermost.find(name);
    return slot.value;
}

QVariant *ContextScopes::findToChange(const QString &name)
{
    // Writing may detach the outermost hash, moving every value in it.
    forgetOutermost();
    for (qsizetype i = m_depth - 1; i >= 0; --i) {
        if (QVariant *stored = m_scopes[i].findToChange(name))
            return stored;
    }
    return nullptr;
}

QVariantHash ContextScopes::hash(qsizetype position) const
{
    if (position < 0 || position >= m_depth)
        return {};
    const Scope &scope = m_scopes[m_depth - 1 - position];
    if (scope.hashed)
        return scope.hash;
    QVariantHash hash;
    hash.reserve(qsizetype(scope.bindings.size()));
    for (const Binding &binding : scope.bindings)
        hash.insert(binding.name, binding.value);
    return hash;
}

} // namespace Vorlin
