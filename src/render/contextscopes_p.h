#ifndef VORLIN_CONTEXTSCOPES_P_H
#define VORLIN_CONTEXTSCOPES_P_H

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <array>
#include <memory>
#include <vector>

namespace Vorlin
{

/// The scopes of a context, from the outermost (the values it was made with)
/// to the innermost. Scopes that tags push while rendering hold a few names:
/// those are kept side by side and compared in turn, which costs less than
/// building and probing a hash for every loop and block. A scope that grows
/// past a handful of names moves into a hash.
class ContextScopes
{
public:
    ContextScopes();
    explicit ContextScopes(const QVariantHash &outermost);
    ContextScopes(const ContextScopes &other);
    ContextScopes &operator=(const ContextScopes &other);

    bool isEmpty() const { return m_depth == 0; }
    qsizetype depth() const { return m_depth; }

    void push();
    /// Does nothing when there is no scope left.
    void pop();

    /// Into the innermost scope, made first when there is none.
    void insert(const QString &name, const QVariant &value);

    /// The value the innermost scope holding @p name stores.
    const QVariant *find(const QString &name) const;
    /// The same, detached from other holders so that it can be written.
    QVariant *findToChange(const QString &name);

    /// Scope @p position counted from the innermost, 0; empty past the outermost.
    QVariantHash hash(qsizetype position) const;

private:
    struct Binding {
        QString name;
        QVariant value;
    };

    // Names are short: compared in line, the sizes first. The names of one
    // template share their text, which settles most comparisons at once.
    static bool sameName(const QString &a, const QString &b)
    {
        const qsizetype size = a.size();
        if (size != b.size())
            return false;
        const QChar *x = a.constData();
        const QChar *y = b.constData();
        if (x == y)
            return true;
        for (qsizetype i = 0; i < size; ++i) {
            if (x[i] != y[i])
                return false;
        }
        return true;
    }

    struct Scope {
        std::vector<Binding> bindings;
        QVariantHash hash;
        bool hashed = false;

        void clear();
        // In line: every lookup passes through the scopes of the loops and
        // blocks around it.
        const QVariant *find(const QString &name) const
        {
            if (hashed)
                return findHashed(name);
            for (const Binding &binding : bindings) {
                if (sameName(binding.name, name))
                    return &binding.value;
            }
            return nullptr;
        }
        const QVariant *findHashed(const QString &name) const;
        QVariant *findToChange(const QString &name);
        void insert(const QString &name, const QVariant &value);
    };

    // The outermost scope is where the application's values are, looked up
    // by the same few names over and over: where a name was found there is
    // remembered until that scope changes.
    struct Remembered {
        QString name;
        const QVariant *value = nullptr;
    };
    static constexpr std::size_t rememberedCount = 64;
    static std::size_t rememberedSlot(const QString &name);
    const QVariant *findOutermost(const QString &name) const;
    void forgetOutermost() { m_remembered.reset(); }

    // Scopes past m_depth are popped ones, kept for their storage.
    std::vector<Scope> m_scopes;
    qsizetype m_depth = 0;
    mutable std::unique_ptr<std::array<Remembered, rememberedCount>> m_remembered;
};

} // namespace Vorlin

#endif
