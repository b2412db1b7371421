/*
 * Flattens one pet entry into a NormalizedPet, whose toJson gives the same fields as a map. Most
 * values come from the entry first and from its nested "cat" map when the entry leaves them blank,
 * while a "__raw" map, if there is one, becomes the sole source of photos, thumb and sex. Later
 * steps use earlier results: the thumb needs the photos, the category text needs the code, and the
 * age needs the birthday text. Fields that cannot be read stay empty or null; only an entry that
 * is not a map is refused.
 */
#include "shared/domain/storefront/pets/pet_record.h"

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/readers/beijing_dates.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace storefront {

namespace petrec_impl {

std::optional<qint64> truncatedInt(const ojson::Value &v)
{
    const std::optional<double> n = toReal(v);
    // The bound lies just under 2^63, because casting a larger double to qint64 is undefined.
    // Fractions are cut towards zero, so 2.9 gives 2.
    if (!n || !std::isfinite(*n) || std::fabs(*n) >= 9.2e18)
        return std::nullopt;
    return qint64(std::trunc(*n));
}

QString categoryText(std::optional<qint64> code)
{
    // The code is the index into this table, so the order is the mapping: 2 gives "现役". A further
    // text also needs the upper bound below raised.
    static const char16_t *kTexts[] = {u"成长期", u"待售崽崽", u"现役", u"预备役", u"退役", u"已有家长"};
    if (!code || *code < 0 || *code > 5)
        return {};
    return QString::fromUtf16(kTexts[*code]);
}

bool isNoLevel(const QString &t)
{
    // Placeholders that stand for "no level"; the comparison is exact, so a longer text that
    // merely contains one still counts as a level.
    static const char16_t *kNone[] = {u"待定", u"未定级", u"未知", u"暂无", u"无", u"-", u"—"};
    for (const char16_t *n : kNone) {
        if (t == QStringView(n))
            return true;
    }
    return false;
}

} // namespace petrec_impl

ojson::Map NormalizedPet::toJson() const
{
    ojson::List photoList;
    for (const QString &p : photos)
        photoList.append(p);
    // An absent sex or category is written as null, so the key is present in every result.
    return ojson::Map{{u"id"_qs, id},
                      {u"name"_qs, name},
                      {u"thumb"_qs, thumb},
                      {u"photos"_qs, photoList},
                      {u"introduce"_qs, introduce},
                      {u"variety"_qs, variety},
                      {u"age"_qs, age},
                      {u"birthdayText"_qs, birthdayText},
                      {u"levelText"_qs, levelText},
                      {u"sex"_qs, sex ? ojson::Value(*sex) : ojson::Value()},
                      {u"sexText"_qs, sexText},
                      {u"category"_qs, category ? ojson::Value(*category) : ojson::Value()},
                      {u"categoryText"_qs, categoryText},
                      {u"price"_qs, price},
                      {u"is_show_price"_qs, isShowPrice},
                      {u"is_show_age"_qs, isShowAge},
                      {u"marketing"_qs, marketing},
                      {u"raw"_qs, raw}};
}

// Takes a list, or a text holding a JSON list, and gives the non-empty addresses in their order. A
// text that does not parse to a list, such as a bare address, gives no photos.
QStringList _normalizePhotos(const ojson::Value &vIn)
{
    ojson::Value v = vIn;
    if (v.isString()) {
        if (v.toString().isEmpty())
            return {};
        const std::optional<ojson::Value> read = ojson::read(v.toString().toUtf8());
        v = read ? *read : ojson::Value();
    }
    if (!v.isList())
        return {};
    QStringList out;
    for (const ojson::Value &e : v.toList()) {
        ojson::Value item;
        if (e.isString())
            item = e;
        else if (e.isMap())
            item = e.toMap().value(u"url"_qs);
        const QString t = toText(item);
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Null does not count as off, and neither do texts such as "false" or "0.0"; normalizePet needs
// that to tell unset from off.
bool _isExplicitlyOff(const ojson::Value &v)
{
    if (v.isBool())
        return !v.toBool();
    if (v.isNumber())
        return v.toDouble() == 0;
    return v.isString() && v.toString() == u"0";
}

std::optional<NormalizedPet> normalizePet(const ojson::Value &entryV, std::optional<qint64> nowMs)
{
    using petrec_impl::truncatedInt, petrec_impl::categoryText, petrec_impl::isNoLevel;
    if (!entryV.isMap())
        return std::nullopt;
    const ojson::Map entry = entryV.toMap();
    const ojson::Value catV = entry.value(u"cat"_qs);
    const ojson::Map cat = catV.isMap() ? catV.toMap() : ojson::Map::frozenEmpty();
    // Only null and empty text fall through to the cat; a 0 or false written on the entry still
    // overrides it.
    const auto pick = [&](const QString &k) {
        const ojson::Value own = entry.value(k);
        if (!own.isNull() && !(own.isString() && own.toString().isEmpty()))
            return own;
        return cat.value(k);
    };
    // The entry's own "__raw" goes before the cat's.
    std::optional<ojson::Map> R;
    if (const ojson::Value r = entry.value(u"__raw"_qs); r.isMap())
        R = r.toMap();
    else if (const ojson::Value r2 = cat.value(u"__raw"_qs); r2.isMap())
        R = r2.toMap();

    NormalizedPet p;
    // With a raw record there is no fallback: if its photos are empty, the list stays empty even
    // when the entry or the cat has some.
    if (R) {
        p.photos = _normalizePhotos(R->value(u"photos"_qs));
    } else {
        const ojson::Value own = entry.value(u"photos"_qs);
        const QStringList ownPhotos = own.isNull() ? QStringList() : _normalizePhotos(own);
        p.photos = !ownPhotos.isEmpty() ? ownPhotos : _normalizePhotos(cat.value(u"photos"_qs));
    }
    p.thumb = toText(R ? R->value(u"thumb"_qs) : pick(u"thumb"_qs));
    if (p.thumb.isEmpty() && !p.photos.isEmpty())
        p.thumb = p.photos.first();

    p.sex = truncatedInt(R ? R->value(u"sex"_qs) : pick(u"sex"_qs));
    p.sexText = p.sex == 1 ? u"弟弟"_qs : p.sex == 2 ? u"妹妹"_qs : QString();

    p.category = truncatedInt(pick(u"category"_qs));
    p.categoryText = toText(pick(u"categoryText"_qs));
    // A stored text wins over the one derived from the code.
    if (p.categoryText.isEmpty())
        p.categoryText = categoryText(p.category);

    p.birthdayText = _resolveBirthdayText(pick(u"birthday"_qs));
    // ageTextFromBirthday answers an unreadable date with a non-empty text, so calling it on an
    // empty birthday would keep the stored age below from being used.
    if (!p.birthdayText.isEmpty())
        p.age = ageTextFromBirthday(p.birthdayText, nowMs);
    if (p.age.isEmpty())
        p.age = toText(pick(u"age"_qs));

    const ojson::Value ownShow = entry.value(u"is_show_price"_qs);
    const ojson::Value catShow = cat.value(u"is_show_price"_qs);
    // Off on either side wins: true on the entry with 0 on the cat gives false. Otherwise any
    // non-null value on either side means true, and two nulls leave it unset.
    if (_isExplicitlyOff(ownShow) || _isExplicitlyOff(catShow))
        p.isShowPrice = false;
    else if (!ownShow.isNull() || !catShow.isNull())
        p.isShowPrice = true;

    const ojson::Value tag = toNumber(pick(u"tag"_qs));
    QString level = toText(pick(u"tagText"_qs));
    if (level.isEmpty())
        level = toText(pick(u"level"_qs));
    // The level needs both a tag above 0 and a text that is no placeholder, so tag 0 hides even a
    // real level text.
    if (!tag.isNull() && tag.toDouble() > 0 && !isNoLevel(level))
        p.levelText = level;

    const ojson::Value marketing = pick(u"marketing"_qs);
    if (marketing.isMap())
        p.marketing = marketing;
    p.id = pick(u"id"_qs);
    p.name = toText(pick(u"name"_qs));
    p.introduce = toText(pick(u"introduce"_qs));
    p.variety = toText(pick(u"variety"_qs));
    p.price = toNumber(pick(u"price"_qs));
    p.isShowAge = pick(u"is_show_age"_qs);
    const ojson::Value raw = entry.value(u"raw"_qs);
    // Without a "raw" map of its own the whole entry is kept as the raw record.
    p.raw = raw.isMap() ? raw.toMap() : entry;
    return p;
}

} // namespace storefront
