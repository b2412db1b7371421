/*
 * Builds the default settings of the pet modules as ordered maps and tells pet module keys from
 * other keys. One static key table answers both the key test and the type code. A module's
 * defaults are the shared v2 shell plus a small preset chosen by key, while items and starting
 * rows come from their own key chains. The upgrade fills gaps in stored settings with the same
 * builders, so a change to a builder reaches new and upgraded modules alike.
 */
#include "shared/domain/storefront/pets/module_skins.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace storefront {

namespace skins_impl {

struct PetKey {
    const char16_t *key;
    int type;
};

// Codes must not be 0: petModuleTypeCode returns 0 for a key it does not find, and isPetModule
// relies on that.
constexpr PetKey kPetKeys[] = {
    {u"compose-cats", 100},          {u"compose-statis", 101},        {u"compose-cat-list", 102},
    {u"compose-cat-slide", 103},     {u"compose-auto-scroll", 104},   {u"compose-cat-introduce", 105},
    {u"compose-pet-showcase", 106},  {u"compose-magic-record", 107},  {u"compose-planet", 108},
    {u"compose-cat-scroll", 109},    {u"compose-video-wall", 110},    {u"compose-footprint", 111},
};

ojson::Map defaultAction()
{
    return ojson::Map{{u"text"_qs, u""_qs}, {u"linkType"_qs, u""_qs}, {u"link"_qs, u""_qs}, {u"query"_qs, ojson::Map()}};
}

ojson::Map defaultHeader()
{
    return ojson::Map{{u"show"_qs, true},       {u"eyebrow"_qs, u""_qs}, {u"title"_qs, u""_qs},
                      {u"description"_qs, u""_qs}, {u"align"_qs, u"left"_qs}, {u"size"_qs, u"M"_qs},
                      {u"index"_qs, false},     {u"action"_qs, defaultAction()}};
}

ojson::Map defaultSpacing()
{
    return ojson::Map{{u"top"_qs, 12}, {u"bottom"_qs, 12}, {u"inset"_qs, 16}};
}

ojson::Map defaultFields()
{
    return ojson::Map{{u"sex"_qs, true},    {u"age"_qs, true},    {u"variety"_qs, true},
                      {u"color"_qs, false}, {u"status"_qs, true}, {u"price"_qs, true}};
}

ojson::Map defaultMotion()
{
    return ojson::Map{{u"autoplay"_qs, false}, {u"intervalMs"_qs, 5000}, {u"pauseOnTouch"_qs, true}};
}

ojson::Map card(const char16_t *ratio)
{
    return ojson::Map{{u"ratio"_qs, QString::fromUtf16(ratio)}};
}

// Holds keys the shell does not have, so petModuleDefaults adds to the shell without overriding
// it. The key must match exactly, with no trimming here; an unlisted key gives an empty map and so
// the bare shell.
ojson::Map presets(const QString &key)
{
    // Common shape of the list-like presets: compose-cats gives variant "cover", pageSize 20 and a
    // card with ratio "4:3".
    const auto listed = [](const char16_t *variant, const char16_t *ratio) {
        ojson::Map m{{u"variant"_qs, QString::fromUtf16(variant)}, {u"pageSize"_qs, 20}};
        // Without this test a null ratio would still add a card, holding an empty ratio text.
        if (ratio)
            m.insert(u"card"_qs, card(ratio));
        return m;
    };
    if (key == u"compose-statis")
        return ojson::Map{{u"variant"_qs, u"inline"_qs}};
    if (key == u"compose-cats")
        return listed(u"cover", u"4:3");
    if (key == u"compose-cat-list")
        return listed(u"double", u"1:1.06");
    if (key == u"compose-cat-slide")
        return listed(u"photo", u"4:5");
    if (key == u"compose-cat-introduce")
        return listed(u"profile", nullptr);
    if (key == u"compose-auto-scroll")
        return listed(u"gallery", u"4:5");
    if (key == u"compose-pet-showcase")
        return listed(u"showcase", u"1:1.2");
    if (key == u"compose-magic-record")
        return ojson::Map{{u"variant"_qs, u"compare"_qs}};
    if (key == u"compose-planet")
        return ojson::Map{{u"variant"_qs, u"tree"_qs}};
    // The upgrade gives a stored footprint without a theme the same value; keep the two equal.
    if (key == u"compose-footprint")
        return ojson::Map{{u"theme"_qs, u"light"_qs}};
    if (key == u"compose-cat-scroll")
        return listed(u"rail", nullptr);
    if (key == u"compose-video-wall")
        return listed(u"grid", nullptr);
    return {};
}

ojson::Map catItem(bool withThumb)
{
    ojson::Map m{{u"cat"_qs, ojson::Map()}, {u"background"_qs, nullptr}};
    if (withThumb)
        m.insert(u"thumb"_qs, nullptr);
    m.insert(u"name"_qs, nullptr);
    if (withThumb)
        m.insert(u"price"_qs, nullptr);
    m.insert(u"is_show_price"_qs, true);
    return m;
}

ojson::Map magicItem(bool withRecords)
{
    ojson::Map m;
    if (withRecords) {
        m.insert(u"recordBeforeId"_qs, u""_qs);
        m.insert(u"recordAfterId"_qs, u""_qs);
    }
    m.insert(u"mode"_qs, u"manual"_qs);
    if (withRecords) {
        // 0 and -1 are also the positions resolveComparePair falls back to for its two sides,
        // where -1 counts from the end and so means the last record.
        m.insert(u"recordIndexStart"_qs, 0);
        m.insert(u"recordIndexEnd"_qs, -1);
    }
    m.insert(u"beforeImage"_qs, u""_qs);
    m.insert(u"afterImage"_qs, u""_qs);
    m.insert(u"beforeLabel"_qs, u"Before"_qs);
    m.insert(u"afterLabel"_qs, u"After"_qs);
    m.insert(u"beforeSubLabel"_qs, u"3 Months"_qs);
    m.insert(u"afterSubLabel"_qs, u"2 Years"_qs);
    return m;
}

ojson::Map statisRow(const char16_t *title, const char16_t *desc, const char16_t *unit, const char16_t *metric)
{
    return ojson::Map{{u"title"_qs, QString::fromUtf16(title)},
                      {u"desc"_qs, QString::fromUtf16(desc)},
                      {u"unit"_qs, QString::fromUtf16(unit)},
                      {u"count"_qs, 0},
                      {u"metricKey"_qs, QString::fromUtf16(metric)},
                      {u"link"_qs, ojson::Map{{u"linkType"_qs, u""_qs}, {u"link"_qs, u""_qs}, {u"query"_qs, ojson::Map()}}}};
}

} // namespace skins_impl

bool isPetModule(const QString &key)
{
    return petModuleTypeCode(key) != 0;
}

// Surrounding spaces are ignored but case is not: " compose-cats " gives 100, "Compose-Cats" gives
// 0.
int petModuleTypeCode(const QString &key)
{
    const QString k = text::trim(key);
    for (const skins_impl::PetKey &p : skins_impl::kPetKeys) {
        if (k == QStringView(p.key))
            return p.type;
    }
    return 0;
}

QString getModuleSkin(const ojson::Value &moduleOrObject)
{
    const ojson::Value skin = _asObject(moduleOrObject).value(u"skin"_qs);
    return skin.isString() && skin.toString() == u"legacy" ? u"legacy"_qs : u"v2"_qs;
}

bool isV2(const ojson::Value &moduleOrObject)
{
    return getModuleSkin(moduleOrObject) == u"v2";
}

// upgradeModuleToV2 fills these same seven keys one by one, so a key added here needs a matching
// step there to reach stored modules.
ojson::Map petModuleShellDefaults()
{
    using skins_impl::defaultHeader, skins_impl::defaultSpacing, skins_impl::defaultFields, skins_impl::defaultMotion;
    return ojson::Map{{u"skin"_qs, u"v2"_qs},        {u"header"_qs, defaultHeader()},  {u"colorMode"_qs, u"theme"_qs},
                      {u"colors"_qs, ojson::Map()},  {u"spacing"_qs, defaultSpacing()}, {u"fields"_qs, defaultFields()},
                      {u"motion"_qs, defaultMotion()}};
}

ojson::Map petModuleDefaults(const QString &key)
{
    ojson::Map out = petModuleShellDefaults();
    for (const auto &[k, v] : skins_impl::presets(key))
        out.insert(k, v);
    return out;
}

ojson::Map petModuleDefaultItem(const QString &key)
{
    using skins_impl::catItem, skins_impl::magicItem;
    if (key == u"compose-cats" || key == u"compose-cat-slide" || key == u"compose-cat-introduce")
        return catItem(true);
    if (key == u"compose-cat-list") {
        ojson::Map m = catItem(true);
        // _hasExplicitCategory reads "all" as no category, so a new item passes every category
        // filter until it is given one.
        m.insert(u"categoryId"_qs, u"all"_qs);
        return m;
    }
    if (key == u"compose-auto-scroll")
        return ojson::Map{{u"cat"_qs, ojson::Map()}, {u"thumb"_qs, nullptr}, {u"name"_qs, nullptr}};
    if (key == u"compose-pet-showcase")
        return ojson::Map{{u"cat"_qs, ojson::Map()}, {u"photos"_qs, ojson::List()}, {u"categoryId"_qs, u"all"_qs}};
    if (key == u"compose-magic-record")
        return magicItem(true);
    if (key == u"compose-planet")
        return ojson::Map{{u"cat"_qs, ojson::Map()}, {u"thumb"_qs, nullptr}, {u"name"_qs, nullptr},
                          {u"role"_qs, u""_qs},      {u"title"_qs, u""_qs},   {u"breed"_qs, u""_qs},
                          {u"pedigree"_qs, u""_qs}};
    return {};
}

// Starting rows differ from the blank item of petModuleDefaultItem: those of compose-cats have no
// thumb or price. compose-auto-scroll and compose-planet have a blank item but start with no rows,
// while compose-statis starts with two rows and has no blank item.
ojson::List petModuleList(const QString &key)
{
    using skins_impl::magicItem, skins_impl::statisRow;
    if (key == u"compose-statis")
        return ojson::List{statisRow(u"待售宠物", u"设置待售宠物内容", u"只", u"unsale_count"),
                           statisRow(u"繁育计划", u"设置繁育计划内容", u"对", u"product_count")};
    if (key == u"compose-cats" || key == u"compose-cat-list" || key == u"compose-cat-slide" ||
        key == u"compose-cat-introduce")
        return ojson::List{ojson::Map{{u"cat"_qs, ojson::Map()}, {u"background"_qs, nullptr}, {u"name"_qs, nullptr},
                                      {u"is_show_price"_qs, true}}};
    if (key == u"compose-pet-showcase")
        return ojson::List{ojson::Map{{u"cat"_qs, ojson::Map()}, {u"photos"_qs, ojson::List()}, {u"categoryId"_qs, u"all"_qs}}};
    if (key == u"compose-magic-record")
        return ojson::List{magicItem(false)};
    return {};
}

// Any skin other than "legacy" is stored as "v2". The shell blocks are checked by type, so one
// that is missing, null or not a map gets its default, while a stored map is not replaced.
ojson::Map upgradeModuleToV2(ojson::Map object, const QString &key, const QString &skin)
{
    using skins_impl::defaultAction, skins_impl::defaultHeader, skins_impl::defaultSpacing,
          skins_impl::defaultFields, skins_impl::defaultMotion;
    const ojson::Value motion = object.value(u"motion"_qs);
    // Read before the defaults go in: defaultMotion() brings its own autoplay, so a later look
    // could not tell a stored value from a filled one.
    const bool hadAutoplay = motion.isMap() && motion.toMap().contains(u"autoplay"_qs);
    const bool legacy = skin == u"legacy";
    object.insert(u"skin"_qs, legacy ? u"legacy"_qs : u"v2"_qs);
    const ojson::Value header = object.value(u"header"_qs);
    if (header.isMap()) {
        ojson::Map h = header.toMap();
        if (!h.value(u"action"_qs).isMap())
            h.insert(u"action"_qs, defaultAction());
    } else {
        object.insert(u"header"_qs, defaultHeader());
    }
    const ojson::Value mode = object.value(u"colorMode"_qs);
    if (!(mode.isString() && (mode.toString() == u"custom" || mode.toString() == u"theme")))
        object.insert(u"colorMode"_qs, u"theme"_qs);
    if (!object.value(u"colors"_qs).isMap())
        object.insert(u"colors"_qs, ojson::Map());
    // A stored map is not completed key by key: a spacing of just top 0 stays without bottom and
    // inset.
    if (!object.value(u"spacing"_qs).isMap())
        object.insert(u"spacing"_qs, defaultSpacing());
    if (!object.value(u"fields"_qs).isMap())
        object.insert(u"fields"_qs, defaultFields());
    if (!object.value(u"motion"_qs).isMap())
        object.insert(u"motion"_qs, defaultMotion());
    // A legacy module has its shell blocks by now, but skips the autoplay and theme steps below.
    if (legacy)
        return object;
    if (!hadAutoplay)
        object.value(u"motion"_qs).toMap().insert(u"autoplay"_qs, false);
    // Tests for the key, not its value, so a theme already stored stays whatever it holds.
    if (key == u"compose-footprint" && !object.contains(u"theme"_qs))
        object.insert(u"theme"_qs, u"light"_qs);
    return object;
}

} // namespace storefront
