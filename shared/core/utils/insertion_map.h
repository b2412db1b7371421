#pragma once
// A map that keeps its keys in first-insertion order: a vector of entries with
// a hash index. Putting an existing key replaces its value in place.

#include <QHash>
#include <QList>
#include <utility>

template <typename K, typename V>
class InsertionMap {
public:
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const K &key) const { return m_index.contains(key); }

    const V *find(const K &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.cend() ? nullptr : &m_entries.at(*it).second;
    }

    void put(const K &key, V value)
    {
        const auto it = m_index.constFind(key);
        if (it != m_index.cend()) {
            m_entries[*it].second = std::move(value);
            return;
        }
        m_index.insert(key, m_entries.size());
        m_entries.append({key, std::move(value)});
    }

    QList<K> keys() const
    {
        QList<K> out;
        out.reserve(m_entries.size());
        for (const auto &e : m_entries)
            out.append(e.first);
        return out;
    }

    const QList<std::pair<K, V>> &entries() const { return m_entries; }

private:
    QList<std::pair<K, V>> m_entries;
    QHash<K, qsizetype> m_index;
};
