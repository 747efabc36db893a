#ifndef VORLIN_RECENTTEXTS_P_H
#define VORLIN_RECENTTEXTS_P_H

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <cstddef>

namespace Vorlin
{

/// A few recently seen texts, each with a value, in slots picked by a text's
/// length and three of its characters. Templates repeat a handful of short
/// texts ("endif", "user.name") over and over: finding one here costs a
/// comparison, not a hash of the whole text or a copy. A text that falls on
/// an occupied slot pushes the one there out.
template<typename Value, std::size_t Size = 64>
class RecentTexts
{
public:
    struct Entry {
        QString text;
        Value value{};
    };

    /// The one slot @p text can be kept in; it holds @p text only when its
    /// text compares equal.
    Entry &slotFor(QStringView text) { return m_entries[indexOf(text)]; }

    void clear() { m_entries.fill(Entry()); }

private:
    static std::size_t indexOf(QStringView text)
    {
        if (text.isEmpty())
            return 0;
        const quint64 size = quint64(text.size());
        const quint64 sample = quint64(text.front().unicode()) | quint64(text.at(size / 2).unicode()) << 16
            | quint64(text.back().unicode()) << 32;
        // Every bit of the sample moves every bit of the mix (the finish of
        // MurmurHash3).
        quint64 mix = sample ^ size << 48;
        mix = (mix ^ mix >> 33) * 0xFF51AFD7ED558CCDu;
        mix = (mix ^ mix >> 33) * 0xC4CEB9FE1A85EC53u;
        return std::size_t(mix ^ mix >> 33) % Size;
    }

    std::array<Entry, Size> m_entries;
};

} // namespace Vorlin

#endif
