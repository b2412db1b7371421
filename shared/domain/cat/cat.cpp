/*
 * Names the cat enums, builds the placeholder icon's address and writes a Cat as one flat JSON
 * object. toJson does most of the work, with helpers that turn absent values into null, ids into
 * numbers and flags into 0 or 1. Photos, videos and tags go out as JSON encoded into text, while
 * titles is a real array. Some unset fields are left out and others are sent as null, so a new
 * field needs a deliberate choice between the two.
 */
#include "shared/domain/cat/cat.h"

#include "shared/core/config/hosts.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>

namespace {

const char *genderName(CatGender v)
{
    switch (v) {
    case CatGender::none: return "none";
    case CatGender::male: return "male";
    case CatGender::female: return "female";
    }
    // Reached only by a value outside the enum, such as one cast from an unknown number. With no
    // default case in the switch, a compiler can warn when a new enumerator is not handled.
    return "none";
}

const char *bloodName(CatBlood v)
{
    switch (v) {
    case CatBlood::none: return "none";
    case CatBlood::a: return "a";
    case CatBlood::b: return "b";
    case CatBlood::ab: return "ab";
    }
    return "none";
}

const char *categoryName(CatCategory v)
{
    switch (v) {
    case CatCategory::growing: return "growing";
    case CatCategory::forSale: return "forSale";
    case CatCategory::worked: return "worked";
    case CatCategory::reserved: return "reserved";
    case CatCategory::retired: return "retired";
    case CatCategory::sold: return "sold";
    }
    return "growing";
}

using jsonread::orNull;

QJsonValue idOrNull(const std::optional<QString> &id)
{
    if (!id)
        return QJsonValue::Null;
    // Ids are kept as text but sent as numbers. Text that is no decimal integer after trimming
    // goes out as null, just like an absent id.
    const auto n = integer_text::decimal(text::trim(*id));
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

// Booleans are sent as the numbers 1 and 0, not as JSON true and false.
int flag(bool on)
{
    return on ? 1 : 0;
}

// Wraps every address in an object with the key "url" and encodes the array to text. An empty list
// gives an encoded empty array, not null.
QString urlListText(const QStringList &addresses)
{
    QJsonArray list;
    for (const QString &a : addresses)
        list.append(QJsonObject{{QStringLiteral("url"), a}});
    return jsonread::encode(list);
}

} // namespace

QString enumText(CatGender v) { return QStringLiteral("CatGender.") + QLatin1String(genderName(v)); }
QString enumText(CatBlood v) { return QStringLiteral("CatBlood.") + QLatin1String(bloodName(v)); }
QString enumText(CatCategory v) { return QStringLiteral("CatCategory.") + QLatin1String(categoryName(v)); }
QString enumText(CatStatus v) { return QStringLiteral("CatStatus.") + nameOf(v); }
QString enumText(SaleStatus v) { return QStringLiteral("SaleStatus.") + nameOf(v); }

QString nameOf(CatStatus v)
{
    // toJson sends this word as "status", so changing it changes the data, not just a display
    // text. A value other than deceased reads as active.
    return v == CatStatus::deceased ? QStringLiteral("deceased") : QStringLiteral("active");
}

QString nameOf(SaleStatus v)
{
    return v == SaleStatus::forSale ? QStringLiteral("forSale") : QStringLiteral("notForSale");
}

// Labels for display only: enumText uses the names from categoryName, and toJson sends the
// category as its number.
QString categoryLabel(CatCategory v)
{
    switch (v) {
    case CatCategory::growing: return QStringLiteral("成长期");
    case CatCategory::forSale: return QStringLiteral("待售崽崽");
    case CatCategory::worked: return QStringLiteral("现役");
    case CatCategory::reserved: return QStringLiteral("预备役");
    case CatCategory::retired: return QStringLiteral("退役");
    case CatCategory::sold: return QStringLiteral("已有家长");
    }
    return QStringLiteral("成长期");
}

// Takes the arguments by value and moves them into the fields, so temporaries are not copied.
Cat::Cat(QString id_, QString name_, QDateTime createdAt_, QDateTime updatedAt_)
    : id(std::move(id_)), name(std::move(name_)), createdAt(std::move(createdAt_)), updatedAt(std::move(updatedAt_))
{
}

QString Cat::placeholderIcon(CatGender gender)
{
    QString host = Hosts::cdnHost().toString();
    // The path added below starts with a slash, so a host ending in one or more would otherwise
    // give a doubled slash.
    while (host.endsWith(u'/'))
        host.chop(1);
    // The male icon is also the fallback for a value outside the enum.
    const char *file = gender == CatGender::female ? "pet_cat_f.webp"
                     : gender == CatGender::none   ? "pet_cat_n.webp"
                                                   : "pet_cat_m.webp";
    return host + QStringLiteral("/mewstead-mini/icons/") + QLatin1String(file);
}

QJsonObject Cat::toJson() const
{
    QJsonObject j;
    j.insert(QStringLiteral("id"), id);
    j.insert(QStringLiteral("name"), name);
    j.insert(QStringLiteral("variety"), orNull(variety));
    j.insert(QStringLiteral("variety_type"), varietyType);
    // Sent as the enum's number, as is category further down, so renumbering either enum changes
    // the data.
    j.insert(QStringLiteral("sex"), int(gender));
    const auto birthdayCode = CalendarDate::encode(birthday);
    j.insert(QStringLiteral("birthday"), orNull(birthdayCode));
    j.insert(QStringLiteral("birth_minutes"), orNull(birthMinutes));
    // Unlike their neighbours, color, registered_name and titles are left out when unset instead
    // of being sent as null. A set but empty titles list still goes out, as an empty array.
    if (color)
        j.insert(QStringLiteral("color"), *color);
    if (registeredName)
        j.insert(QStringLiteral("registered_name"), *registeredName);
    if (titles)
        j.insert(QStringLiteral("titles"), QJsonArray::fromStringList(*titles));
    // A raw code of 10 or more is sent unchanged in place of the enum's number: bloodCode 12 sends
    // 12, whereas bloodCode 2 or none sends the number of blood.
    j.insert(QStringLiteral("blood"), (bloodCode && *bloodCode >= 10) ? *bloodCode : qint64(blood));
    j.insert(QStringLiteral("photos"), urlListText(photos));
    QJsonArray videoList;
    for (const QJsonObject &v : videos)
        videoList.append(v);
    // The video objects pass through unchanged, but the list as a whole becomes text, so a reader
    // has to decode the string to get the array back.
    j.insert(QStringLiteral("videos"), jsonread::encode(videoList));
    j.insert(QStringLiteral("gene_photos"), urlListText(genePhotos));
    // An explicit thumb wins; without one the first photo stands in, and null goes out when there
    // are no photos. The emptiness test has to guard first(), which needs a list with an element.
    if (thumb)
        j.insert(QStringLiteral("thumb"), *thumb);
    else
        j.insert(QStringLiteral("thumb"), photos.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(photos.first()));
    j.insert(QStringLiteral("cover_image"), orNull(coverImage));
    j.insert(QStringLiteral("status"), nameOf(status));
    j.insert(QStringLiteral("level"), level ? QJsonValue(level->toJson()) : QJsonValue(QJsonValue::Null));
    j.insert(QStringLiteral("is_neutered"), flag(isNeutered));
    // A loaded parent object takes precedence over the stored id: with father set to cat "12" and
    // fatherId "7", 12 is sent. The mother follows the same rule.
    j.insert(QStringLiteral("father_id"), idOrNull(father ? std::optional<QString>(father->id) : fatherId));
    j.insert(QStringLiteral("mother_id"), idOrNull(mother ? std::optional<QString>(mother->id) : motherId));
    // Here no stored id is consulted, so without the visualFather object the key is sent as null.
    j.insert(QStringLiteral("father_visual_id"),
             idOrNull(visualFather ? std::optional<QString>(visualFather->id) : std::nullopt));
    j.insert(QStringLiteral("weight"), orNull(weight));
    j.insert(QStringLiteral("introduce"), orNull(description));
    j.insert(QStringLiteral("tags"), jsonread::encode(QJsonArray::fromStringList(tags)));
    QJsonArray ids;
    for (qint64 t : tagIds)
        ids.append(t);
    j.insert(QStringLiteral("tagIds"), jsonread::encode(ids));
    j.insert(QStringLiteral("tag"), tag);
    j.insert(QStringLiteral("created_at"), jsonread::isoText(createdAt));
    j.insert(QStringLiteral("updated_at"), jsonread::isoText(updatedAt));
    j.insert(QStringLiteral("category"), int(category));
    j.insert(QStringLiteral("sale_status"), nameOf(saleStatus));
    j.insert(QStringLiteral("sale_price"), orNull(salePrice));
    // The date is an optional and may be dereferenced only after the test; created_at and
    // updated_at above are plain values and go out without one.
    j.insert(QStringLiteral("sale_date"), saleDate ? QJsonValue(jsonread::isoText(*saleDate)) : QJsonValue(QJsonValue::Null));
    j.insert(QStringLiteral("buyer_info"), orNull(buyerInfo));
    j.insert(QStringLiteral("buyer_province"), orNull(buyerProvince));
    j.insert(QStringLiteral("buyer_city"), orNull(buyerCity));
    j.insert(QStringLiteral("is_for_breeding"), flag(isForBreeding));
    j.insert(QStringLiteral("breeding_notes"), orNull(breedingNotes));
    j.insert(QStringLiteral("level_tags"), jsonread::encode(QJsonArray::fromStringList(levelTags)));
    j.insert(QStringLiteral("registration_number"), orNull(registrationNumber));
    j.insert(QStringLiteral("pedigree_info"), orNull(pedigreeInfo));
    j.insert(QStringLiteral("price"), orNull(price));
    j.insert(QStringLiteral("base_price"), orNull(basePrice));
    j.insert(QStringLiteral("sort"), sort);
    j.insert(QStringLiteral("is_show"), flag(isShow));
    j.insert(QStringLiteral("is_show_price"), flag(isShowPrice));
    j.insert(QStringLiteral("is_show_vaccination"), flag(isShowVaccination));
    j.insert(QStringLiteral("is_show_event"), flag(isShowEvent));
    j.insert(QStringLiteral("is_show_detail"), flag(isShowDetail));
    j.insert(QStringLiteral("is_show_weight"), flag(isShowWeight));
    j.insert(QStringLiteral("is_show_pedigree"), flag(isShowPedigree));
    j.insert(QStringLiteral("is_show_age"), flag(isShowAge));
    j.insert(QStringLiteral("is_show_retouch_note"), flag(isShowRetouchNote));
    // Despite the singular key, this carries the whole list of certificate photos in the same
    // encoded form as "photos".
    j.insert(QStringLiteral("pedigree_cert_url"), urlListText(pedigreeCertPhotos));
    j.insert(QStringLiteral("is_self"), flag(isSelf));
    j.insert(QStringLiteral("data_source"), dataSource);
    // Source ids follow the rule of the parent ids, so a source id that is not numeric is lost as
    // null here.
    j.insert(QStringLiteral("source_cat_id"), idOrNull(sourceCatId));
    j.insert(QStringLiteral("source_merchant_id"), idOrNull(sourceMerchantId));
    j.insert(QStringLiteral("is_editable"), flag(isEditable));
    j.insert(QStringLiteral("external_mewstead_name"), orNull(externalMewsteadName));
    j.insert(QStringLiteral("external_mewstead_info"), orNull(externalMewsteadInfo));
    j.insert(QStringLiteral("cat_no"), orNull(catNo));
    return j;
}
