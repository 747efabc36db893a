#ifndef VORLIN_TOOLS_JSONOBJECT_H
#define VORLIN_TOOLS_JSONOBJECT_H

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <utility>

namespace Vorlin
{

/// A JSON object as a template sees it: a map that keeps its keys in the
/// order they were written, so that loops over it print the same on every
/// run. Templates reach it as any map (d.key, d.items, for k in d).
class JsonObject
{
public:
    using key_type = QString;
    using mapped_type = QVariant;
    using value_type = std::pair<QString, QVariant>;
    using iterator = QList<value_type>::iterator;
    using const_iterator = QList<value_type>::const_iterator;
    using size_type = qsizetype;
    using difference_type = qsizetype;

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    qsizetype size() const { return m_entries.size(); }
    void clear();

    iterator find(const QString &key);
    const_iterator find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != end(); }

    /// A key written again keeps its first place and takes the last value.
    void insert(const QString &key, const QVariant &value);

    bool operator==(const JsonObject &other) const { return m_entries == other.m_entries; }

    /// Makes the type known to Qt as an associative container; idempotent.
    static void registerType();

private:
    QList<value_type> m_entries;
    QHash<QString, qsizetype> m_positions; // of each key in m_entries
};

} // namespace Vorlin

Q_DECLARE_METATYPE(Vorlin::JsonObject)

#endif
