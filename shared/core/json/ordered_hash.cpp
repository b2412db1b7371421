#include "shared/core/json/ordered_hash.h"

#include <bit>

namespace ojson {

namespace {

size_t mixHash(size_t h, quint64 v)
{
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

size_t contentHash(const Value &v, size_t seed)
{
    size_t h = mixHash(seed, quint64(v.type()) + 1);
    switch (v.type()) {
    case Value::Type::Null:
        return h;
    case Value::Type::Bool:
        return mixHash(h, v.toBool() ? 1 : 2);
    case Value::Type::Int:
        return mixHash(h, quint64(v.toInt()));
    case Value::Type::Double:
        return mixHash(h, std::bit_cast<quint64>(v.toDouble()));
    case Value::Type::String: {
        const QString s = v.toString();
        return mixHash(mixHash(h, quint64(s.size())), qHash(s));
    }
    case Value::Type::List: {
        const List l = v.toList();
        h = mixHash(h, quint64(l.size()));
        for (const Value &e : l)
            h = contentHash(e, h);
        return h;
    }
    case Value::Type::Map: {
        const Map m = v.toMap();
        h = mixHash(h, quint64(m.size()));
        for (const auto &[k, e] : m)
            h = contentHash(e, mixHash(h, qHash(k)));
        return h;
    }
    }
    return h;
}

} // namespace ojson
