#ifndef VORLIN_HASHEDKEY_P_H
#define VORLIN_HASHEDKEY_P_H

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstring>

namespace Vorlin
{

/// The hash of a name of a template's path, worked out once, when the path
/// is compiled, under the seed that hashes made then are given. Hashing a
/// short name is half of looking it up in a QVariantHash: a hash with that
/// seed, nearly every hash of the process, is searched without it.
struct KeyHash {
    size_t seed = 0;
    size_t hash = 0;

    static KeyHash of(const QString &name)
    {
        const size_t seed = QHashSeed::globalSeed();
        return {seed, qHash(name, seed)};
    }
};

// The search QHash makes, over its own storage, with the hash given. Its
// layout is part of Qt's binary interface, as every program holds the
// search compiled in; the names it is reached by are those of Qt 6.
#if QT_VERSION_MAJOR == 6 && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#define VORLIN_HAS_HASHED_KEY_SEARCH
#endif

/// The value under @p key in @p hash, or null; @p keyHash is the key's.
inline const QVariant *valueInHash(const QVariantHash &hash, const QString &key, KeyHash keyHash)
{
#ifdef VORLIN_HAS_HASHED_KEY_SEARCH
    using Data = QHashPrivate::Data<QHashPrivate::Node<QString, QVariant>>;
    static_assert(sizeof(QVariantHash) == sizeof(Data *), "a hash is one pointer to its data");
    const Data *data;
    std::memcpy(&data, &hash, sizeof data);
    if (!data || data->size == 0)
        return nullptr;
    const size_t hashed = data->seed == keyHash.seed ? keyHash.hash : qHash(key, data->seed);
    Data::Bucket bucket(data, QHashPrivate::GrowthPolicy::bucketForHash(data->numBuckets, hashed));
    const qsizetype size = key.size();
    for (;;) {
        const size_t offset = bucket.offset();
        if (offset == QHashPrivate::SpanConstants::UnusedEntry)
            return nullptr;
        const auto &node = bucket.nodeAtOffset(offset);
        if (node.key.size() == size && std::memcmp(node.key.constData(), key.constData(), size * sizeof(QChar)) == 0)
            return &node.value;
        bucket.advanceWrapped(data);
    }
#else
    Q_UNUSED(keyHash)
    const auto it = hash.constFind(key);
    return it == hash.cend() ? nullptr : &it.value();
#endif
}

} // namespace Vorlin

#endif
