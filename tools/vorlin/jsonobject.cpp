/*
 * Entries sit in a list in written order, and a hash maps each key to its list index, so iteration
 * follows the list while lookup goes through the hash. An index stays right because entries are
 * appended or cleared together, not removed or moved singly. Code that changes one container must
 * change the other too.
 */
#include "jsonobject.h"

#include <QtCore/QAssociativeIterable>

namespace Vorlin
{

JsonObject::iterator JsonObject::find(const QString &key)
{
    const auto position = m_positions.constFind(key);
    return position == m_positions.cend() ? end() : begin() + *position;
}

JsonObject::const_iterator JsonObject::find(const QString &key) const
{
    const auto position = m_positions.constFind(key);
    return position == m_positions.cend() ? end() : begin() + *position;
}

void JsonObject::clear()
{
    m_entries.clear();
    m_positions.clear();
}

void JsonObject::insert(const QString &key, const QVariant &value)
{
    const auto position = m_positions.constFind(key);
    if (position != m_positions.cend()) {
        m_entries[*position].second = value;
        return;
    }
    // The size before the append is the index the new entry gets, so this comes first: with two
    // entries held, the third key is stored as 2.
    m_positions.insert(key, m_entries.size());
    m_entries.append({key, value});
}

// The static's initialiser runs on the first call only; later calls register nothing more.
void JsonObject::registerType()
{
    // Both forms: lookups take a view of the map itself, and a map they
    // cannot view they copy into a QVariantHash, which loses the order.
    static const bool registered = QMetaType::registerConverter<JsonObject, QIterable<QMetaAssociation>>(
                                       [](const JsonObject &object) {
                                           return QIterable<QMetaAssociation>(QMetaAssociation::fromContainer<JsonObject>(), &object);
                                       })
        && QMetaType::registerMutableView<JsonObject, QIterable<QMetaAssociation>>([](JsonObject &object) {
                                       return QIterable<QMetaAssociation>(QMetaAssociation::fromContainer<JsonObject>(), &object);
                                   });
    Q_UNUSED(registered)
}

} // namespace Vorlin
