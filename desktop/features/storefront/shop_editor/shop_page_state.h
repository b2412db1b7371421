#pragma once
// The shop page editor's page state without widgets: reading a decorated page's
// stored texts, the statistics keys that follow each module map, the undo
// history of structural changes, the click order of the module list, the next
// module id and what the page needs of the shop's catalogues.

#include "shared/core/json/ordered_value.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace storefront {

struct ShopContentParse {
    ojson::List modules;          // never missing; empty when nothing could be read
    std::optional<QString> error; // why the page was not readable in full
    QString raw;                  // the content text as received ("" when missing)
};

// The record's "content": a JSON text of the module list (a list delivered as it is is read too).
ShopContentParse parseShopContent(const ojson::Value &value);
// The record's "global_config": the map a JSON text holds, else a new empty map.
ojson::Map parsePageConfig(const ojson::Value &value);

// What a page record holds as stored (its name, module list and configuration), written out one
// way whatever spacing the texts were kept in: two records with one stamp hold the same page. A
// module list that cannot be read stamps as its raw text.
QByteArray storedPageStamp(const ojson::Map &record);

// Whether the modules need the goods (or the coupon) catalogue: a module of those kinds, or a
// goods (coupon) link anywhere in them.
bool pageUsesGoods(const ojson::List &modules);
bool pageUsesCoupons(const ojson::List &modules);

// The largest readable id plus one, rounded up; 1 for a page without one.
qint64 nextModuleId(const ojson::List &modules);

// Module indices ordered by click figure, highest first; a module without a figure counts as
// -1; equal figures keep page order.
QList<int> clickOrder(const QList<std::optional<qint64>> &figures);

// Which click figures belong to which module: a key per module map, by the map's identity
// (identities are never reused), so it travels with the map through moves and keeps no
// module alive. The module map itself is never written.
class ModuleStatKeys {
public:
    std::optional<QString> of(const ojson::Map &module) const;
    void attach(const ojson::Map &module, const QString &key);
    void clear() { m_keys.clear(); }
    // Each module's key in list order (none for a module without one).
    QList<std::optional<QString>> keysOf(const ojson::List &modules) const;
    // Attaches the first module that yields each key (`skipIndexKeys`: keys made of the position
    // are not attached); later modules with the same key get none.
    void attachFirst(const ojson::List &modules, bool skipIndexKeys);
    // Drops the keys of maps no longer on the page.
    void keepOnly(const ojson::List &modules);
    int size() const { return int(m_keys.size()); }

private:
    QHash<quint64, QString> m_keys;
};

// The undo history of structural changes: each entry every module's compact text as it stood
// and its statistics key, at most `kMax` entries. A module unchanged since it was last recorded
// (its content hash tells) shares that text, so recording an entry writes out only the modules
// written since; taking one back keeps the maps on the page that still hold what the entry
// recorded (the preview keeps their drawings) and reads only the others anew. A map not written
// since it was last recorded or read back (its write mark tells) is not hashed again.
class ShopUndoStack {
public:
    static constexpr int kMax = 40;
    struct Shot {
        quint64 identity = 0; // the map it was taken of
        size_t hash = 0;      // `ojson::contentHash` of that map then
        QByteArray text;
    };
    using ShotP = std::shared_ptr<const Shot>;
    struct Entry {
        QList<ShotP> modules;
        QList<std::optional<QString>> keys;
    };
    void push(const ojson::List &modules, const ModuleStatKeys &keys);
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    // Takes the last entry back as the module list: the maps of `live` that hold what the entry
    // recorded of them are those maps, the others new maps read from their texts; each module's
    // key is attached to `keys`.
    std::optional<ojson::List> pop(ModuleStatKeys &keys, const ojson::List &live = {});
    // The memory the entries take (a text shared by several entries counted once).
    qsizetype bytes() const;
    // How many module texts were written out since the stack was made.
    qsizetype writes() const { return m_writes; }

private:
    QList<Entry> m_entries;
    // What each map on the page was last recorded or read back as, and its write mark then.
    struct Last {
        ShotP shot;
        size_t mark = 0;
    };
    QHash<quint64, Last> m_last;
    qsizetype m_writes = 0;
};

} // namespace storefront
