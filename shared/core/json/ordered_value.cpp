#include "shared/core/json/ordered_value.h"

#include "shared/core/json/json_value.h"

#include <QStringList>

namespace ojson {

struct Map::Data {
    std::vector<Entry> entries;
    QHash<QString, qsizetype> index;
};

List::List() : d(std::make_shared<std::vector<Value>>()) {}

List::List(std::initializer_list<Value> values) : d(std::make_shared<std::vector<Value>>(values)) {}

qsizetype List::size() const
{
    return qsizetype(d->size());
}

const Value &List::at(qsizetype i) const
{
    return (*d)[size_t(i)];
}

Value &List::operator[](qsizetype i)
{
    return (*d)[size_t(i)];
}

void List::append(Value v)
{
    d->push_back(std::move(v));
}

void List::removeAt(qsizetype i)
{
    d->erase(d->begin() + i);
}

void List::clear()
{
    d->clear();
}

std::vector<Value>::const_iterator List::begin() const
{
    return d->cbegin();
}

std::vector<Value>::const_iterator List::end() const
{
    return d->cend();
}

Map::Map() : d(std::make_shared<Data>()) {}

Map::Map(std::initializer_list<Entry> entries) : Map()
{
    for (const Entry &e : entries)
        insert(e.first, e.second);
}

qsizetype Map::size() const
{
    return qsizetype(d->entries.size());
}

bool Map::contains(const QString &key) const
{
    return d->index.contains(key);
}

Value Map::value(const QString &key) const
{
    const auto it = d->index.constFind(key);
    return it == d->index.cend() ? Value() : d->entries[size_t(*it)].second;
}

void Map::insert(const QString &key, Value v)
{
    const auto it = d->index.constFind(key);
    if (it != d->index.cend()) {
        d->entries[size_t(*it)].second = std::move(v);
        return;
    }
    d->index.insert(key, qsizetype(d->entries.size()));
    d->entries.emplace_back(key, std::move(v));
}

bool Map::remove(const QString &key)
{
    const auto it = d->index.constFind(key);
    if (it == d->index.cend())
        return false;
    const qsizetype at = *it;
    d->entries.erase(d->entries.begin() + at);
    d->index.erase(it);
    for (auto &i : d->index) {
        if (i > at)
            --i;
    }
    return true;
}

void Map::clear()
{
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

Value deepCopy(const Value &v)
{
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
