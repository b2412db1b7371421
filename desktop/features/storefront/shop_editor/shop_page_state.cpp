/*
 * Turns a stored shop page record into editable module maps and keeps what has to follow those
 * maps while the page is edited. Parsing reports a problem beside whatever it could read and holds
 * on to the raw text, which the page stamp falls back on. Statistics keys and undo records hang on
 * a map's identity, not on its position, so both survive moves. An undo push saves the keys along
 * with the modules, and a pop attaches them again, because a map read anew from text has a new
 * identity.
 */
#include "desktop/features/storefront/shop_editor/shop_page_state.h"

#include "shared/core/json/ordered_hash.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/care/storefront_stats.h"
#include "shared/domain/storefront/page/module_meta.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace storefront {

namespace {

QString kindOf(const ojson::Value &v)
{
    switch (v.type()) {
    case ojson::Value::Type::Map: return QStringLiteral("对象");
    case ojson::Value::Type::String: return QStringLiteral("字符串");
    case ojson::Value::Type::Int:
    case ojson::Value::Type::Double: return QStringLiteral("数字");
    case ojson::Value::Type::Bool: return QStringLiteral("布尔值");
    default: return QStringLiteral("null");
    }
}

// Keeps the maps in their order and counts the rest, so a partly readable list gives both modules
// and an error: two maps with a number between them yield two modules and a message that counts 1.
ShopContentParse fromList(const ojson::List &list, QString raw)
{
    ShopContentParse out;
    out.raw = std::move(raw);
    int dropped = 0;
    for (const ojson::Value &e : list) {
        if (e.isMap())
            out.modules.append(e);
        else
            ++dropped;
    }
    if (dropped > 0)
        out.error = QStringLiteral("装修内容里有 ") + QString::number(dropped) + QStringLiteral(" 项不是模块对象,读不出来。");
    return out;
}

bool anyType(const ojson::List &modules, std::initializer_list<int> types)
{
    for (const ojson::Value &m : modules)
        if (std::find(types.begin(), types.end(), moduleType(m)) != types.end())
            return true;
    return false;
}

} // namespace

// A list is used directly, a string is decoded, and null becomes empty text. Another kind of value
// is written out and read again, so that a bare map, say, ends in the message naming the kind
// found at the top level.
ShopContentParse parseShopContent(const ojson::Value &value)
{
    if (value.isList())
        return fromList(value.toList(), QString::fromUtf8(ojson::write(value)));
    ShopContentParse out;
    const QString text = value.isString() ? value.toString() : (value.isNull() ? QString() : QString::fromUtf8(ojson::write(value)));
    out.raw = text;
    // Blank content is an empty page, not an error.
    if (text::trim(text).isEmpty())
        return out;
    const std::optional<ojson::Value> decoded = ojson::read(text.toUtf8());
    if (!decoded) {
        out.error = QStringLiteral("装修内容不是合法 JSON,这一页没能读进来。");
        return out;
    }
    if (decoded->isList())
        return fromList(decoded->toList(), text);
    out.error = QStringLiteral("装修内容的顶层不是模块数组(读到的是 ") + kindOf(*decoded) + QStringLiteral("),这一页没能读进来。");
    return out;
}

// Failures are silent here, unlike those of the content: blank text, broken JSON and JSON that is
// not a map come out as the same empty map.
ojson::Map parsePageConfig(const ojson::Value &value)
{
    if (value.isMap())
        return value.toMap();
    if (!value.isString() || text::trim(value.toString()).isEmpty())
        return ojson::Map();
    const std::optional<ojson::Value> decoded = ojson::read(value.toString().toUtf8());
    return decoded && decoded->isMap() ? decoded->toMap() : ojson::Map();
}

QByteArray storedPageStamp(const ojson::Map &record)
{
    const ShopContentParse content = parseShopContent(record.value(QStringLiteral("content")));
    const ojson::Value name = record.value(QStringLiteral("name"));
    ojson::Map stamp;
    stamp.insert(QStringLiteral("name"), name.isString() ? name.toString() : QString());
    // One dropped item is enough to set the error, so a partly readable page is stamped by its raw
    // text and the spacing of that text then counts.
    stamp.insert(QStringLiteral("content"), content.error ? ojson::Value(content.raw) : ojson::Value(content.modules));
    stamp.insert(QStringLiteral("global_config"), parsePageConfig(record.value(QStringLiteral("global_config"))));
    return ojson::write(stamp);
}

bool pageUsesGoods(const ojson::List &modules)
{
    // The search in the written text finds links at whatever depth they are nested. It relies on
    // the writer putting no space after the colon. The missing closing quote lets it match every
    // link type that begins with "goods".
    return anyType(modules, {24, 200, 201}) || ojson::write(modules).contains("\"linkType\":\"goods");
}

bool pageUsesCoupons(const ojson::List &modules)
{
    // Here the closing quote is part of the search, so the link type has to be exactly "coupon".
    return anyType(modules, {202}) || ojson::write(modules).contains("\"linkType\":\"coupon\"");
}

qint64 nextModuleId(const ojson::List &modules)
{
    double most = 0;
    for (const ojson::Value &m : modules) {
        const ojson::Value id = m.toMap().value(QStringLiteral("id"));
        double v = 0;
        if (id.isNumber()) {
            v = id.toDouble();
        } else {
            const QString t = text::trim(id.isString() ? id.toString() : ojson::textForm(id));
            bool ok = false;
            const qint64 whole = t.toLongLong(&ok, 10);
            if (ok) {
                v = double(whole);
            } else {
                const double d = t.toDouble(&ok);
                v = ok ? d : 0;
            }
        }
        // An infinite id would win against all others and could not be converted to an integer at
        // the end.
        if (std::isfinite(v) && v > most)
            most = v;
    }
    return qint64(std::ceil(most + 1));
}

// Sorts positions instead of figures: 5, none, 9, 5 gives 2, 0, 3, 1. Counting a missing figure as
// -1 puts it behind a real 0.
QList<int> clickOrder(const QList<std::optional<qint64>> &figures)
{
    QList<int> order(figures.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return figures.at(a).value_or(-1) > figures.at(b).value_or(-1);
    });
    return order;
}

// ---- statistics keys

std::optional<QString> ModuleStatKeys::of(const ojson::Map &module) const
{
    const auto it = m_keys.constFind(module.identity());
    if (it == m_keys.cend())
        return std::nullopt;
    return *it;
}

void ModuleStatKeys::attach(const ojson::Map &module, const QString &key)
{
    m_keys.insert(module.identity(), key);
}

QList<std::optional<QString>> ModuleStatKeys::keysOf(const ojson::List &modules) const
{
    QList<std::optional<QString>> out;
    out.reserve(modules.size());
    for (const ojson::Value &m : modules)
        out.append(of(m.toMap()));
    return out;
}

// Duplicates are judged within this call alone. A module passed over here keeps a key it was given
// earlier, while an attached one has its old key replaced.
void ModuleStatKeys::attachFirst(const ojson::List &modules, bool skipIndexKeys)
{
    QSet<QString> seen;
    for (qsizetype i = 0; i < modules.size(); ++i) {
        const ojson::Map m = modules.at(i).toMap();
        const QString key = decorModuleKey(m, int(i));
        if (skipIndexKeys && key.startsWith(QStringLiteral("idx:")))
            continue;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        attach(m, key);
    }
}

void ModuleStatKeys::keepOnly(const ojson::List &modules)
{
    QSet<quint64> live;
    for (const ojson::Value &m : modules)
        live.insert(m.toMap().identity());
    // Erasing returns the next position, so the iterator is advanced by hand only when the key
    // stays.
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (live.contains(it.key()))
            ++it;
        else
            it = m_keys.erase(it);
    }
}

// ---- undo

void ShopUndoStack::push(const ojson::List &modules, const ModuleStatKeys &keys)
{
    // Each module passes up to two checks before its text is written. An equal write mark shares
    // the earlier shot without hashing; a changed mark with an equal hash shares it too; only a
    // new hash makes a new shot.
    Entry entry;
    entry.modules.reserve(modules.size());
    QHash<quint64, Last> last;
    last.reserve(modules.size());
    for (const ojson::Value &m : modules) {
        const ojson::Map map = m.toMap();
        const quint64 id = map.identity();
        const size_t mark = ojson::writeMark(map);
        const auto was = m_last.constFind(id);
        ShotP shot = was != m_last.cend() ? was->shot : nullptr;
        if (!shot || was->mark != mark) {
            const size_t hash = ojson::contentHash(map);
            if (!shot || shot->hash != hash) {
                shot = std::make_shared<const Shot>(Shot{id, hash, ojson::write(map)});
                ++m_writes;
            }
        }
        // The current mark is stored even with a shared shot, so the next push need not hash this
        // map again.
        last.insert(id, Last{shot, mark});
        entry.modules.append(std::move(shot));
    }
    entry.keys = keys.keysOf(modules);
    // Replaced, not merged: a map missing from this list is forgotten, and its text is written
    // again if it is pushed later.
    m_last = std::move(last);
    m_entries.append(std::move(entry));
    // The 41st entry pushes out the oldest. Shots that other entries share live on through their
    // shared pointers.
    while (m_entries.size() > kMax)
        m_entries.removeFirst();
}

std::optional<ojson::List> ShopUndoStack::pop(ModuleStatKeys &keys, const ojson::List &live)
{
    if (m_entries.isEmpty())
        return std::nullopt;
    const Entry entry = m_entries.takeLast();
    // The maps on the page by their identity, and by the text they were last recorded or read
    // back as (a map read back by an undo before stands for the map it was read from).
    QHash<quint64, ojson::Map> onPage;
    // The raw pointers stay valid through the loop below because `m_last`, which shares ownership
    // of these shots, is replaced only after it.
    QHash<const Shot *, ojson::Map> byShot;
    onPage.reserve(live.size());
    for (const ojson::Value &m : live) {
        if (!m.isMap())
            continue;
        const ojson::Map map = m.toMap();
        onPage.insert(map.identity(), map);
        if (const auto it = m_last.constFind(map.identity()); it != m_last.cend() && it->shot)
            byShot.insert(it->shot.get(), map);
    }
    // Whether a map on the page holds what `shot` recorded, and its write mark now.
    const auto holds = [this](const ojson::Map &map, const Shot &shot, size_t mark) {
        // While the mark is unchanged, the recorded hash still describes the map and comparing it
        // is enough; otherwise the map is hashed as it is now.
        const auto it = m_last.constFind(map.identity());
        if (it != m_last.cend() && it->shot && it->mark == mark)
            return it->shot.get() == &shot || it->shot->hash == shot.hash;
        return ojson::contentHash(map) == shot.hash;
    };
    ojson::List modules;
    QHash<quint64, Last> last;
    last.reserve(entry.modules.size());
    QSet<quint64> used;
    for (const ShotP &shot : entry.modules) {
        ojson::Map map;
        std::optional<ojson::Map> kept;
        // A map read back by an earlier undo has another identity than its shot names, so it is
        // found through the shot instead.
        if (const auto it = onPage.constFind(shot->identity); it != onPage.cend())
            kept = *it;
        else if (const auto at = byShot.constFind(shot.get()); at != byShot.cend())
            kept = *at;
        // A map stands once on the page, and only while it holds what was recorded.
        size_t mark = kept ? ojson::writeMark(*kept) : 0;
        if (kept && !used.contains(kept->identity()) && holds(*kept, *shot, mark)) {
            map = *kept;
            used.insert(map.identity());
        } else {
            const std::optional<ojson::Value> read = ojson::read(shot->text);
            // Text that cannot be read leaves an empty map in its place, so positions still line
            // up with the entry's keys.
            map = read && read->isMap() ? read->toMap() : ojson::Map();
            mark = ojson::writeMark(map);
        }
        // Ties the map now on the page to the old shot, so that a following push can share its
        // text and a following pop can recognise the map.
        last.insert(map.identity(), Last{shot, mark});
        modules.append(map);
    }
    m_last = std::move(last);
    // Keys are matched by position. A module recorded without a key is skipped, which leaves a key
    // its map may have in `keys` untouched.
    for (qsizetype i = 0; i < modules.size() && i < entry.keys.size(); ++i)
        if (entry.keys.at(i))
            keys.attach(modules.at(i).toMap(), *entry.keys.at(i));
    return modules;
}

// Adds up reserved capacity, not used length. Key texts count two bytes per UTF-16 unit and are
// added for each entry.
qsizetype ShopUndoStack::bytes() const
{
    qsizetype n = 0;
    QSet<const Shot *> counted;
    for (const Entry &e : m_entries) {
        n += e.modules.capacity() * qsizetype(sizeof(ShotP));
        for (const ShotP &shot : e.modules)
            if (!counted.contains(shot.get())) {
                counted.insert(shot.get());
                n += qsizetype(sizeof(Shot)) + shot->text.capacity();
            }
        for (const auto &k : e.keys)
            n += qsizetype(sizeof(k)) + (k ? k->capacity() * 2 : 0);
    }
    return n;
}

} // namespace storefront
