/*
 * Carries a cat record into the form and back into a request body, and merges an edit with changes
 * stored since the form was loaded. startValues fills the CatFormValues, scalarFields writes the
 * plain fields, and createBody and editBody add photos and videos. For the merge, storedEditBody
 * runs the starting, the current and the stored values through the same scalarFields, so that
 * equal input compares equal. Keys in conflict come back in clashes, and clashValues and
 * fieldLabel supply what can be shown for them.
 */
#include "shared/domain/cat/cat_form_body.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/microchip.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/cat/microchip_rules.h"

#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

// The one list of display switches: startValues makes an entry for each key and scalarFields
// writes those entries back, so a key added here reaches both.
const QStringList &catShowKeys()
{
    static const QStringList keys{"is_show",        "is_show_price",       "is_show_event",  "is_show_detail",
                                  "is_show_vaccination", "is_show_weight", "is_show_pedigree", "is_show_age"};
    return keys;
}

namespace cat_form {

namespace {
QString textOf(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}
} // namespace

CatFormValues startValues(const QJsonObject &m, bool isEdit, qint64 today, bool chipSupport)
{
    CatFormValues v;
    v.name = mapStr(m, QStringLiteral("name"));
    v.variety = mapStr(m, QStringLiteral("variety"));
    v.intro = mapStr(m, QStringLiteral("introduce"));
    v.price = cat_money::formPriceInit(textOf(m, "price"));
    v.basePrice = cat_money::formPriceInit(textOf(m, "base_price"));
    v.sort = isEdit ? QString::number(mapInt(m, QStringLiteral("sort"), 999)) : QStringLiteral("999");
    v.sex = mapInt(m, QStringLiteral("sex"), 1);
    v.neutered = mapInt(m, QStringLiteral("is_neutered")) == 1;
    v.blood = mapInt(m, QStringLiteral("blood"));
    // The birthday as the dossier reads it (a timestamp, or a day the service sent as text): read
    // as none, a save that leaves the field alone would clear the stored day.
    v.birthday = isEdit ? cat_display::birthdayMs(m) : today;
    v.category = mapInt(m, QStringLiteral("category"));
    v.tag = mapInt(m, QStringLiteral("tag"));
    v.fatherId = mapInt(m, QStringLiteral("father_id"));
    v.motherId = mapInt(m, QStringLiteral("mother_id"));
    // A new cat starts with the switches on; on an edit a missing key reads as 0 and therefore as
    // off.
    for (const QString &key : catShowKeys())
        v.show.append({key, !isEdit || mapInt(m, key) == 1});
    // The key alone is enough, even with a null value; chipSupport covers records that do not
    // carry it.
    v.chipSupported = m.contains(QStringLiteral("microchip_no")) || chipSupport;
    v.chip = Microchip::display(textOf(m, "microchip_no"));
    v.chipAt = mapInt(m, QStringLiteral("microchip_at"));
    v.photos = initPhotos(m.value(QStringLiteral("photos")));
    v.videos = initVideos(m.value(QStringLiteral("videos")));
    return v;
}

qint64 sortOf(const QString &text)
{
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow. "+5" gives 5;
    // empty text, a fraction or a longer number gives 999.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString t = text::trim(text);
    if (!digits.match(t).hasMatch())
        return 999;
    return t.toLongLong(nullptr, 10);
}

QStringList initPhotos(const QJsonValue &value)
{
    QJsonArray list;
    if (value.isArray()) {
        list = value.toArray();
    } else if (value.isString() && !value.toString().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        // A bare address text is not a JSON array and gives no photos.
        if (!doc.isArray())
            return {};
        list = doc.array();
    } else {
        return {};
    }
    QStringList out;
    for (const QJsonValue &e : list) {
        QString s;
        if (e.isObject()) {
            const QJsonObject o = e.toObject();
            // textOf turns a missing or null url into empty text, so here an empty url falls back
            // to file_url as well, unlike in cat_display::mediaUrls.
            s = textOf(o, "url");
            if (s.isEmpty())
                s = textOf(o, "file_url");
        } else if (e.isString()) {
            s = e.toString();
        } else {
            continue;
        }
        if (s.startsWith(QLatin1String("http")))
            out.append(s);
    }
    return out;
}

QList<QJsonObject> initVideos(const QJsonValue &value)
{
    QJsonValue v = value;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.isEmpty() || t == u"null" || t == u"[]")
            return {};
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
        if (!doc.isArray())
            return {};
        v = doc.array();
    }
    QList<QJsonObject> out;
    // Entries are kept whole, including keys this code never reads, so that videosJson can write
    // them back. A value that is not an array gives an empty list.
    for (const QJsonValue &e : v.toArray())
        if (e.isObject())
            out.append(e.toObject());
    return out;
}

QString photosJson(const QStringList &photos)
{
    QJsonArray list;
    // The form holds bare addresses, so each goes out under both keys that initPhotos accepts.
    for (const QString &p : photos)
        list.append(QJsonObject{{QStringLiteral("file_url"), p}, {QStringLiteral("url"), p}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString videosJson(const QList<QJsonObject> &videos)
{
    QJsonArray list;
    for (const QJsonObject &v : videos)
        list.append(v);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QJsonObject scalarFields(const CatFormValues &v, bool isEdit, const QJsonObject &record)
{
    QJsonObject b;
    b.insert(QStringLiteral("name"), text::trim(v.name));
    b.insert(QStringLiteral("sex"), v.sex);
    // A new cat is sent with blood 0, whatever the values hold.
    b.insert(QStringLiteral("blood"), isEdit ? v.blood : 0);
    b.insert(QStringLiteral("is_neutered"), v.neutered ? 1 : 0);
    // Below 1 means no birthday and passes through untouched; only a real day is normalized.
    b.insert(QStringLiteral("birthday"), v.birthday < 1 ? v.birthday : CalendarDate::normalize(v.birthday));
    b.insert(QStringLiteral("variety"), text::trim(v.variety));
    b.insert(QStringLiteral("introduce"), text::trim(v.intro));
    b.insert(QStringLiteral("category"), v.category);
    b.insert(QStringLiteral("tag"), v.tag);
    b.insert(QStringLiteral("father_id"), v.fatherId);
    b.insert(QStringLiteral("mother_id"), v.motherId);
    b.insert(QStringLiteral("sort"), sortOf(v.sort));
    // A blank price is left out instead of sent as empty text: editBody then keeps the price
    // copied from the record, and storedEditBody passes over the key.
    if (const QString p = text::trim(v.price); !p.isEmpty())
        b.insert(QStringLiteral("price"), p);
    if (const QString p = text::trim(v.basePrice); !p.isEmpty())
        b.insert(QStringLiteral("base_price"), p);
    for (const auto &[key, on] : v.show)
        b.insert(key, on ? 1 : 0);
    if (v.chipSupported) {
        const QJsonObject chip = microchip_rules::microchipFields(v.chip, v.chipAt, isEdit, record);
        for (auto it = chip.begin(); it != chip.end(); ++it)
            b.insert(it.key(), it.value());
    }
    return b;
}

QJsonObject createBody(const CatFormValues &v)
{
    QJsonObject b = scalarFields(v, false, {});
    b.insert(QStringLiteral("is_self"), 1);
    b.insert(QStringLiteral("photos"), photosJson(v.photos));
    b.insert(QStringLiteral("videos"), videosJson(v.videos));
    return b;
}

QJsonObject editBody(const QJsonObject &record, const CatFormValues &v)
{
    QJsonObject b;
    // Copying the record's plain values first sends fields the form does not show back as they
    // were. The form's own fields are inserted afterwards and must be, since the later insert
    // wins. Nested lists and objects are not copied.
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!it.value().isObject() && !it.value().isArray())
            b.insert(it.key(), it.value());
    // With saleRegistered set, the copied sale fields leave the body again, so this save sends no
    // value for them.
    if (v.saleRegistered)
        for (const char *key : {"sold_at", "sold_price", "buyer_province", "buyer_city"})
            b.remove(QLatin1String(key));
    const QJsonObject own = scalarFields(v, true, record);
    for (auto it = own.begin(); it != own.end(); ++it)
        b.insert(it.key(), it.value());
    b.insert(QStringLiteral("photos"), photosJson(v.photos));
    b.insert(QStringLiteral("videos"), videosJson(v.videos));
    return b;
}

namespace {

// Identifies a video by its address when lists are merged; two entries with the same address count
// as one, even if their other keys differ.
QString videoKey(const QJsonObject &v)
{
    const QString url = textOf(v, "url");
    return url.isEmpty() ? textOf(v, "file_url") : url;
}

// This form's list with the other side's changes since `base`: what was removed there is dropped,
// what was added there follows this form's own order.
template <typename T, typename Key>
QList<T> mergedList(const QList<T> &base, const QList<T> &mine, const QList<T> &theirs, Key key)
{
    QStringList baseKeys, theirKeys, mineKeys;
    for (const T &e : base)
        baseKeys << key(e);
    for (const T &e : theirs)
        theirKeys << key(e);
    for (const T &e : mine)
        mineKeys << key(e);
    // The comparison includes the order, so a mere reordering counts as a change made here.
    // Without one, the other list is taken whole, in its own order.
    if (mineKeys == baseKeys)
        return theirs;
    QList<T> out;
    QStringList taken;
    // With base A B C, mine C A B and theirs A C D: C and A stay, B goes because it was removed
    // there, and the second loop adds D, giving C A D.
    for (const T &e : mine) {
        const QString k = key(e);
        if (taken.contains(k) || (baseKeys.contains(k) && !theirKeys.contains(k)))
            continue;
        out << e;
        taken << k;
    }
    for (const T &e : theirs) {
        const QString k = key(e);
        // An item removed here but still present there is found in baseKeys, which keeps it from
        // coming back.
        if (!taken.contains(k) && !baseKeys.contains(k)) {
            out << e;
            taken << k;
        }
    }
    return out;
}

CatFormValues storedValues(const QJsonObject &stored, const CatFormValues &now)
{
    // The day passed as 0 is unused on an edit. Chip support and saleRegistered belong to the
    // form's state, so they are carried over; otherwise the chip keys could be absent from one
    // side of the comparison.
    CatFormValues v = startValues(stored, true, 0, now.chipSupported);
    v.saleRegistered = now.saleRegistered;
    return v;
}

} // namespace

// A three-way merge by key. A key untouched here takes the stored value; one changed here keeps
// the form's value, and clashes if the stored value changed too and to something else. If sort
// started at 999 and is now 5, a stored 999 or 5 goes through, while a stored 10 is a clash.
StoredEdit storedEditBody(const QJsonObject &loaded, const CatFormValues &start, const CatFormValues &now,
                          const QJsonObject &stored, const QJsonObject &overwrite)
{
    StoredEdit out;
    const CatFormValues theirsValues = storedValues(stored, now);
    const QJsonObject base = scalarFields(start, true, loaded);
    const QJsonObject mine = scalarFields(now, true, loaded);
    const QJsonObject theirs = scalarFields(theirsValues, true, stored);
    // This already lays the form's values over the stored record, so the loop only has to put back
    // the stored value of keys left alone here and to note clashes.
    out.body = editBody(stored, now);
    // The keys of base alone would miss a field that started blank, such as a price typed for the
    // first time, which appears only in mine.
    QStringList keys = base.keys();
    for (const QString &k : mine.keys())
        if (!keys.contains(k))
            keys << k;
    for (const QString &key : keys) {
        // An emptied price field sends none: the stored price stays, as copied.
        if (!mine.contains(key))
            continue;
        // A key absent from one side reads as Undefined, which equals another Undefined but no
        // present value.
        const QJsonValue b = base.value(key), m = mine.value(key), t = theirs.value(key);
        if (m == b) {
            // The stored value is preferred in the form scalarFields gives it. If that leaves the
            // key out, the raw stored value serves, and if there is no plain one the key is
            // removed.
            if (theirs.contains(key))
                out.body.insert(key, t);
            else if (const QJsonValue s = stored.value(key); !s.isUndefined() && !s.isObject() && !s.isArray())
                out.body.insert(key, s);
            else
                out.body.remove(key);
        } else if (t != b && t != m && !(overwrite.contains(key) && overwrite.value(key) == t)) {
            // An overwrite entry lifts the clash only while it equals the value stored now; if the
            // record has changed again, the key is reported anew. The body holds the form's value
            // even for a clashing key, so the caller has to look at clashes before sending it.
            out.clashes << key;
        }
    }
    // Photos and videos are merged item by item against the starting list instead of being
    // reported as clashes.
    out.body.insert(QStringLiteral("photos"),
                    photosJson(mergedList(start.photos, now.photos, theirsValues.photos, [](const QString &u) { return u; })));
    out.body.insert(QStringLiteral("videos"),
                    videosJson(mergedList(start.videos, now.videos, theirsValues.videos, videoKey)));
    return out;
}

QJsonObject clashValues(const QJsonObject &stored, const CatFormValues &now, const QStringList &clashes)
{
    // Built exactly as theirs is in storedEditBody, so a value returned here can serve there as an
    // overwrite entry and compare equal while the stored record stays the same.
    const QJsonObject theirs = scalarFields(storedValues(stored, now), true, stored);
    QJsonObject out;
    for (const QString &key : clashes)
        out.insert(key, theirs.value(key));
    return out;
}

QString fieldLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("name"), QStringLiteral("名字")},
        {QStringLiteral("sex"), QStringLiteral("性别")},
        {QStringLiteral("blood"), QStringLiteral("血统")},
        {QStringLiteral("is_neutered"), QStringLiteral("绝育")},
        {QStringLiteral("birthday"), QStringLiteral("出生日期")},
        {QStringLiteral("variety"), QStringLiteral("品种 / 毛色")},
        {QStringLiteral("introduce"), QStringLiteral("简介")},
        {QStringLiteral("category"), QStringLiteral("档案分类")},
        {QStringLiteral("tag"), QStringLiteral("血统定级")},
        {QStringLiteral("father_id"), QStringLiteral("父(种公)")},
        {QStringLiteral("mother_id"), QStringLiteral("母(种母)")},
        {QStringLiteral("sort"), QStringLiteral("排序权重")},
        {QStringLiteral("price"), QStringLiteral("售价")},
        {QStringLiteral("base_price"), QStringLiteral("底价")},
        {QStringLiteral("microchip_no"), QStringLiteral("芯片号")},
        {QStringLiteral("microchip_at"), QStringLiteral("植入日期")},
    };
    // The display switches of catShowKeys have no entry of their own and share this label, as does
    // any other key outside the table.
    return labels.value(key, QStringLiteral("展示设置"));
}

} // namespace cat_form
