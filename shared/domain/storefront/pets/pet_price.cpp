/*
 * Works out a pet's displayed price, its age at a record's date and a before-and-after pair of
 * records, and filters item lists by category. The pair takes the longest path: records are sorted
 * by date, cut to those with a photo, picked by id or else by position, then turned into points
 * with date, age and photo. Input is loosely typed JSON, so types are tested before values are
 * read. No state is kept between calls.
 */
#include "shared/domain/storefront/pets/pet_price.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace storefront {

namespace petprice_impl {

const QString kYen = QStringLiteral("¥ ");

// Gives a record's id the text form that byId compares. Null and false count as no id, and their
// empty text cannot match because byId stops early on an empty wanted id.
QString recordIdText(const ojson::Value &id)
{
    if (id.isNull() || (id.isBool() && !id.toBool()))
        return {};
    return text::trim(_jsString(id));
}

} // namespace petprice_impl

ojson::Map PriceDisplay::toJson() const
{
    return ojson::Map{{u"show"_qs, show}, {u"text"_qs, text}, {u"amount"_qs, amount}, {u"original"_qs, original}};
}

ojson::Map ComparePoint::toJson() const
{
    return ojson::Map{{u"id"_qs, id},     {u"date"_qs, date},   {u"dateText"_qs, dateText}, {u"ageText"_qs, ageText},
                      {u"photo"_qs, photo}, {u"title"_qs, title}, {u"raw"_qs, raw}};
}

// Both sides are always written; an absent one becomes null, as "after" does in single mode.
ojson::Map ComparePair::toJson() const
{
    return ojson::Map{{u"mode"_qs, mode},
                      {u"before"_qs, before ? ojson::Value(before->toJson()) : ojson::Value()},
                      {u"after"_qs, after ? ojson::Value(after->toJson()) : ojson::Value()},
                      {u"count"_qs, qint64(count)},
                      {u"soleFirst"_qs, soleFirst}};
}

// Checks the module's price field and the pet's own flag before any amount. With price 5000 and
// marketing price 4200 it shows 4200 and keeps 5000 as the original; with marketing price 5500 it
// shows 5500 and no original.
PriceDisplay resolvePriceDisplay(const NormalizedPet &pet, const ojson::Value &moduleOrObject)
{
    if (!resolveModuleFields(moduleOrObject).price)
        return {};
    if (_isExplicitlyOff(pet.isShowPrice))
        return {};
    const std::optional<double> p =
        pet.marketing.isMap() ? toReal(pet.marketing.toMap().value(u"price"_qs)) : std::nullopt;
    const std::optional<double> base = toReal(pet.price);
    // Tests whether a marketing price was read, not its size: a marketing price of 0 wins over the
    // base price, and the next check then hides the price.
    const std::optional<double> shown = p ? p : base;
    if (!shown || *shown <= 0)
        return {};
    PriceDisplay d;
    d.show = true;
    d.amount = formatAmount(_asJsNum(*shown));
    d.text = petprice_impl::kYen + d.amount;
    if (p && base && *base > *p)
        d.original = petprice_impl::kYen + formatAmount(_asJsNum(*base));
    return d;
}

QString pickRecordPhoto(const ojson::Value &record)
{
    if (!record.isMap())
        return {};
    const QStringList photos = _normalizePhotos(record.toMap().value(u"photos"_qs));
    return photos.isEmpty() ? QString() : photos.first();
}

// The unit grows with the span: the day of birth, a day number up to day 60, then months and days,
// then years and days. An unreadable time or a date before the birthday gives an empty text.
QString resolveRecordAge(const ojson::Value &birthday, const ojson::Value &date)
{
    const std::optional<qint64> b = recordTimeMs(birthday);
    const std::optional<qint64> d = recordTimeMs(date);
    if (!b || !d)
        return {};
    const std::optional<BjDateTime> bd = storefront::bj(ojson::Value(*b));
    const std::optional<BjDateTime> dd = storefront::bj(ojson::Value(*d));
    if (!bd || !dd)
        return u"NaN个月"_qs;
    const qint64 days = _diffDays(*dd, *bd);
    if (days < 0)
        return {};
    if (days == 0)
        return u"出生当天"_qs;
    if (days <= 60)
        return u"第 "_qs + QString::number(days) + u" 天"_qs;
    const qint64 years = _diffYears(*dd, *bd);
    if (years > 0) {
        // Counted from the birthday moved on by the whole years, so the rest can run to hundreds
        // of days: one year and 200 days reads "1岁200天", with no months between.
        const qint64 rest = _diffDays(*dd, _addMonthsClamped(*bd, years * 12));
        const QString head = QString::number(years) + u"岁"_qs;
        return rest < 1 ? head : head + QString::number(rest) + u"天"_qs;
    }
    const qint64 months = _diffMonths(*dd, *bd);
    const qint64 rest = _diffDays(*dd, _addMonthsClamped(*bd, months));
    const QString head = QString::number(months) + u"个月"_qs;
    return rest < 1 ? head : head + QString::number(rest) + u"天"_qs;
}

ComparePoint _toComparePoint(const ojson::Map &record, const ojson::Value &birthdayIn)
{
    ojson::Value birthday = birthdayIn;
    // The caller's birthday wins; a falsy one falls back to the birthday of the record's own cat.
    if (_jsFalsy(birthday)) {
        const ojson::Value cat = record.value(u"cat"_qs);
        birthday = cat.isMap() ? cat.toMap().value(u"birthday"_qs) : ojson::Value();
    }
    ComparePoint p;
    p.id = record.value(u"id"_qs);
    p.date = record.value(u"event_date"_qs);
    p.dateText = formatRecordDate(p.date);
    p.ageText = resolveRecordAge(birthday, p.date);
    p.photo = pickRecordPhoto(record);
    p.title = toText(record.value(u"event_name"_qs));
    if (p.title.isEmpty())
        p.title = toText(record.value(u"title"_qs));
    p.raw = record;
    return p;
}

// compare returns a negative, zero or positive number and must order consistently; entries it
// calls equal keep their input order.
ojson::List _stableSorted(const ojson::List &list,
                          const std::function<int(const ojson::Value &, const ojson::Value &)> &compare)
{
    std::vector<ojson::Value> items(list.begin(), list.end());
    std::stable_sort(items.begin(), items.end(),
                     [&](const ojson::Value &a, const ojson::Value &b) { return compare(a, b) < 0; });
    ojson::List out;
    for (const ojson::Value &v : items)
        out.append(v);
    return out;
}

ComparePair resolveComparePair(const ojson::Value &records, const ojson::Value &optionsV)
{
    if (!records.isList() || records.toList().isEmpty())
        return {};
    const ojson::Map options = optionsV.isMap() ? optionsV.toMap() : ojson::Map::frozenEmpty();
    ojson::List maps;
    for (const ojson::Value &r : records.toList()) {
        if (r.isMap())
            maps.append(r);
    }
    // Earliest first; undated records follow all dated ones, in their input order.
    const ojson::List sorted = _stableSorted(maps, [](const ojson::Value &a, const ojson::Value &b) {
        const std::optional<qint64> ta = recordTimeMs(a.toMap().value(u"event_date"_qs));
        const std::optional<qint64> tb = recordTimeMs(b.toMap().value(u"event_date"_qs));
        if (ta && tb)
            return *ta < *tb ? -1 : *ta > *tb ? 1 : 0;
        if (ta)
            return -1;
        if (tb)
            return 1;
        return 0;
    });
    std::vector<ojson::Map> usable;
    for (const ojson::Value &r : sorted) {
        if (!pickRecordPhoto(r).isEmpty())
            usable.push_back(r.toMap());
    }
    const qsizetype n = qsizetype(usable.size());
    if (n == 0)
        return {};
    // If several records share an id, the first in date order wins. An unset or unknown id gives
    // none, and the position option decides instead.
    const auto byId = [&](const QString &key) -> std::optional<qsizetype> {
        const QString want = toText(options.value(key));
        if (want.isEmpty())
            return std::nullopt;
        for (qsizetype i = 0; i < n; ++i) {
            if (petprice_impl::recordIdText(usable[size_t(i)].value(u"id"_qs)) == want)
                return i;
        }
        return std::nullopt;
    };
    // Negative positions count from the end, then the result is held within 0 to n - 1. With n =
    // 3, -1 gives 2, -5 becomes -2 and then 0, and 7 gives 2. A fraction such as 1.5 gives none.
    const auto byPosition = [&](const QString &key, double fallback) -> std::optional<qsizetype> {
        const std::optional<double> read = toReal(options.value(key));
        double pos = read ? *read : fallback;
        if (pos < 0)
            pos += double(n);
        if (pos < 0)
            pos = 0;
        if (pos >= double(n))
            pos = double(n - 1);
        if (pos != std::trunc(pos))
            return std::nullopt;
        return qsizetype(pos);
    };
    std::optional<qsizetype> before = byId(u"beforeId"_qs);
    if (!before)
        before = byPosition(u"indexStart"_qs, 0);
    std::optional<qsizetype> after = byId(u"afterId"_qs);
    if (!after)
        after = byPosition(u"indexEnd"_qs, -1);
    // One record cannot fill both sides. With n = 1 both default positions land on 0, so this
    // leads to single mode.
    if (before && after && *before == *after)
        after.reset();
    const ojson::Value birthday = options.value(u"birthday"_qs);
    ComparePair pair;
    pair.count = n;
    if (before && after) {
        const std::optional<qint64> tb = recordTimeMs(usable[size_t(*before)].value(u"event_date"_qs));
        const std::optional<qint64> ta = recordTimeMs(usable[size_t(*after)].value(u"event_date"_qs));
        // The options may name the later record as "before"; the swap puts the earlier first. If
        // either date is unreadable, the chosen order stays.
        if (tb && ta && *ta < *tb)
            std::swap(*before, *after);
        pair.mode = u"compare"_qs;
        pair.before = _toComparePoint(usable[size_t(*before)], birthday);
        pair.after = _toComparePoint(usable[size_t(*after)], birthday);
        return pair;
    }
    // The one record found goes into the before slot, even when the "after" options picked it.
    const std::optional<qsizetype> one = before ? before : after;
    if (!one)
        return {};
    pair.mode = u"single"_qs;
    pair.before = _toComparePoint(usable[size_t(*one)], birthday);
    // Stays false when both options met on one of several usable records.
    pair.soleFirst = n == 1;
    return pair;
}

QString _itemCategoryId(const ojson::Value &entry)
{
    if (!entry.isMap() || entry.toMap().value(u"categoryId"_qs).isNull())
        return {};
    return text::trim(_jsString(entry.toMap().value(u"categoryId"_qs)));
}

bool _hasExplicitCategory(const ojson::Value &entry)
{
    const QString c = _itemCategoryId(entry);
    return !c.isEmpty() && c != u"all";
}

// Entries without an explicit category pass every filter. With id "3", entries in "3", in "all" or
// with no category stay, and one in "5" is dropped. A null, blank or "all" id keeps the whole
// list.
ojson::List filterByItemCategoryId(const ojson::Value &list, const ojson::Value &id)
{
    if (!list.isList())
        return {};
    if (id.isNull())
        return list.toList();
    const QString want = text::trim(_jsString(id));
    if (want.isEmpty() || want == u"all")
        return list.toList();
    ojson::List out;
    for (const ojson::Value &e : list.toList()) {
        if (!_hasExplicitCategory(e) || _itemCategoryId(e) == want)
            out.append(e);
    }
    return out;
}

bool hasItemCategoryId(const ojson::Value &list)
{
    if (!list.isList())
        return false;
    for (const ojson::Value &e : list.toList()) {
        if (_hasExplicitCategory(e))
            return true;
    }
    return false;
}

} // namespace storefront
