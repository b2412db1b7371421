/*
 * Implements the shared data behind list and map handles, and the walks over whole value trees. A
 * handle holds a shared pointer to its data, so a write through one handle reaches its other
 * holders, and the write counters live in that data too. Maps keep their entries in a vector for
 * order and add a hash from key to position once they are large. The tree walks recurse through
 * lists and maps, so a tree must not contain itself.
 */
#include "shared/core/json/ordered_value.h"

#include "shared/core/json/ordered_hash.h"

#include <cmath>
#include <atomic>

#include "shared/core/json/json_value.h"

#include <QStringList>

namespace ojson {

// Small maps (most of a document's objects) are searched in order; the hash
// index is built once a map grows past kIndexFrom entries.
struct Map::Data {
    static constexpr size_t kIndexFrom = 16;
    bool frozen = false;
    mutable quint64 identity = 0;
    quint64 writes = 0;
    std::vector<Entry> entries;
    QHash<QString, qsizetype> index;

    // Returns a position in `entries`, or -1. The size decides which way is used, so whoever
    // changes the number of entries must keep `index` right from 16 entries on; below that it is
    // not read.
    qsizetype find(const QString &key) const
    {
        if (entries.size() < kIndexFrom) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].first == key)
                    return qsizetype(i);
            }
            return -1;
        }
        return index.value(key, -1);
    }

    void reindex()
    {
        index.clear();
        if (entries.size() < kIndexFrom)
            return;
        for (size_t i = 0; i < entries.size(); ++i)
            index.insert(entries[i].first, qsizetype(i));
    }
};

struct List::Data {
    std::vector<Value> items;
    quint64 writes = 0;
};

List::List() : d(std::make_shared<Data>()) {}

List::List(std::initializer_list<Value> values) : d(std::make_shared<Data>())
{
    d->items = values;
}

qsizetype List::size() const
{
    return qsizetype(d->items.size());
}

const Value &List::at(qsizetype i) const
{
    return d->items[size_t(i)];
}

Value &List::operator[](qsizetype i)
{
    // Counted when the reference is handed out, even if the caller then only reads. The reference
    // lasts until the list next grows or shrinks.
    ++d->writes;
    return d->items[size_t(i)];
}

void List::append(Value v)
{
    ++d->writes;
    d->items.push_back(std::move(v));
}

void List::removeAt(qsizetype i)
{
    ++d->writes;
    d->items.erase(d->items.begin() + i);
}

void List::clear()
{
    ++d->writes;
    d->items.clear();
}

std::vector<Value>::const_iterator List::begin() const
{
    return d->items.cbegin();
}

std::vector<Value>::const_iterator List::end() const
{
    return d->items.cend();
}

quint64 List::writes() const
{
    return d->writes;
}

Map::Map() : d(std::make_shared<Data>()) {}

Map::Map(std::initializer_list<Entry> entries) : Map()
{
    // Going through `insert` settles duplicate keys: the first one sets the place, the last one
    // the value.
    for (const Entry &e : entries)
        insert(e.first, e.second);
}

qsizetype Map::size() const
{
    return qsizetype(d->entries.size());
}

bool Map::contains(const QString &key) const
{
    return d->find(key) >= 0;
}

Value Map::value(const QString &key) const
{
    const qsizetype at = d->find(key);
    return at < 0 ? Value() : d->entries[size_t(at)].second;
}

Map Map::frozenEmpty()
{
    // Built once, on first use; later calls hand out handles to this same data.
    static const std::shared_ptr<Data> shared = [] {
        auto d = std::make_shared<Data>();
        d->frozen = true;
        return d;
    }();
    return Map(shared);
}

quint64 Map::identity() const
{
    static std::atomic<quint64> next{0};
    // Zero means no number was given yet, which works because the counter's first answer is 1.
    if (!d->identity)
        d->identity = ++next;
    return d->identity;
}

bool Map::isFrozen() const
{
    return d->frozen;
}

void Map::detachIfFrozen()
{
    // The frozen map is empty, so there is nothing to copy. Afterwards this handle is no longer
    // `sameAs` the shared one.
    if (d->frozen)
        d = std::make_shared<Data>();
}

quint64 Map::writes() const
{
    return d->writes;
}

void Map::insert(const QString &key, Value v)
{
    // Must come first, since the count and the new entry have to land in the handle's own data.
    detachIfFrozen();
    ++d->writes;
    const qsizetype at = d->find(key);
    if (at >= 0) {
        d->entries[size_t(at)].second = std::move(v);
        return;
    }
    d->entries.emplace_back(key, std::move(v));
    // The 16th entry makes `find` switch to the hash, so the whole index is built here; from the
    // 17th on, adding the new position is enough.
    if (d->entries.size() == Data::kIndexFrom)
        d->reindex();
    else if (d->entries.size() > Data::kIndexFrom)
        d->index.insert(key, qsizetype(d->entries.size() - 1));
}

bool Map::remove(const QString &key)
{
    if (d->frozen)
        return false;
    const qsizetype at = d->find(key);
    if (at < 0)
        return false;
    ++d->writes;
    d->entries.erase(d->entries.begin() + at);
    // Erasing moves later entries down by one, so their stored positions are rebuilt. Going from
    // 16 entries to 15 just empties the index.
    d->reindex();
    return true;
}

void Map::clear()
{
    if (d->frozen)
        return;
    ++d->writes;
    d->entries.clear();
    d->index.clear();
}

std::vector<Map::Entry>::const_iterator Map::begin() const
{
    return d->entries.cbegin();
}

std::vector<Map::Entry>::const_iterator Map::end() const
{
    return d->entries.cend();
}

// Declared with the content hash (ordered_hash.h); here for the lists' and maps' data, walked
// without taking handles to them.
size_t writeMark(const Value &v)
{
    // Order matters in this mix, so two children that swap places change the mark of their parent.
    const auto mix = [](size_t h, quint64 x) {
        h = (h ^ x) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 29);
    };
    if (v.m_type == Value::Type::List) {
        // The mark is made of the data's address and write count, then the marks of nested lists
        // and maps. Scalars are skipped: replacing one already raises the count of the list or map
        // that holds it.
        const auto *d = static_cast<const List::Data *>(v.m_ref.get());
        size_t h = mix(mix(0x51, quint64(quintptr(d))), d->writes);
        for (const Value &e : d->items)
            if (e.isList() || e.isMap())
                h = mix(h, writeMark(e));
        return h;
    }
    if (v.m_type == Value::Type::Map) {
        const auto *d = static_cast<const Map::Data *>(v.m_ref.get());
        size_t h = mix(mix(0x4D, quint64(quintptr(d))), d->writes);
        for (const auto &[k, e] : d->entries)
            if (e.isList() || e.isMap())
                h = mix(h, writeMark(e));
        return h;
    }
    return 0;
}

Value deepCopy(const Value &v)
{
    // Copying a frozen map this way gives an ordinary one that takes writes.
    if (v.isList()) {
        List out;
        for (const Value &e : v.toList())
            out.append(deepCopy(e));
        return out;
    }
    if (v.isMap()) {
        Map out;
        for (const auto &[k, e] : v.toMap())
            out.insert(k, deepCopy(e));
        return out;
    }
    return v;
}

QString shownText(const Value &v)
{
    if (v.isDouble()) {
        // 4.0 reads "4", while 2.5 and reals from 2^53 up go to `textForm`. Whole reals inside a
        // list or map keep their fraction, as only the outermost value is looked at here.
        const double d = v.toDouble();
        // Exactly whole, within the doubles that hold every integer.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            return QString::number(qint64(d));
    }
    return textForm(v);
}

QString textForm(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("null");
    case Value::Type::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Int:
        return QString::number(v.toInt());
    case Value::Type::Double:
        return json::realText(v.toDouble());
    case Value::Type::String:
        return v.toString();
    case Value::Type::List: {
        QStringList parts;
        for (const Value &e : v.toList())
            parts << textForm(e);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case Value::Type::Map: {
        QStringList parts;
        for (const auto &[k, e] : v.toMap())
            parts << k + QStringLiteral(": ") + textForm(e);
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    }
    return {};
}

} // namespace ojson
