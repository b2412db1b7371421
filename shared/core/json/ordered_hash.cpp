#include "shared/core/json/ordered_hash.h"

#include <QHash>
#include <QString>

#include <bit>

namespace ojson {

namespace {

size_t mixHash(size_t h, quint64 v)
{
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// qHash of a long text, kept by where its characters lie. The memo holds a copy of each text, so
// the characters it was hashed from are shared and cannot change in place: a writer detaches,
// and the changed text lies elsewhere. Only long texts are kept, and no more characters in all
// than a large page holds (the memo is emptied past that).
constexpr qsizetype kMemoFrom = 4096;
constexpr qsizetype kMemoChars = qsizetype(8) << 20;

size_t textHash(const QString &s)
{
    // A text over characters it does not own (QString::fromRawData) is not protected by a copy.
    if (s.size() < kMemoFrom || !s.data_ptr().isMutable())
        return qHash(s);
    struct Kept {
        QString text;
        size_t hash;
    };
    thread_local QHash<const QChar *, Kept> memo;
    thread_local qsizetype memoChars = 0;
    if (const auto it = memo.constFind(s.constData()); it != memo.cend() && it->text.size() == s.size())
        return it->hash;
    const size_t h = qHash(s);
    if (memoChars + s.size() > kMemoChars) {
        memo.clear();
        memoChars = 0;
    }
    if (const auto it = memo.find(s.constData()); it != memo.end()) {
        memoChars -= it->text.size();
        memo.erase(it);
    }
    memo.insert(s.constData(), Kept{s, h});
    memoChars += s.size();
    return h;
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
        return mixHash(mixHash(h, quint64(s.size())), textHash(s));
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
