/*
 * Maps the icon code stored with a category to a glyph that can be drawn, and offers the palette
 * to choose from. A code takes two steps: parseCode reads the text as a number, then resolve looks
 * it up in the stored-code table, whose glyph name leads to the code point in the shipped font.
 * The two numbers often differ, so a stored code must not be drawn before the lookup. Each glyph
 * also carries the font family, and asking for that registers the font on first use. The lookup
 * tables and the family name are built once and kept for the life of the program.
 */
#include "shared/domain/category/category_icons.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QResource>
#include <utility>

// Stays outside every namespace: Q_INIT_RESOURCE declares the resource's init function in the
// scope around it, and within a namespace the linker would look for a function that does not
// exist.
static void initIconFontResource()
{
    // Resources of a static library are linked only when something asks for them.
    Q_INIT_RESOURCE(icon_font);
}

namespace {

// Glyph names of the icon font and their code points in it.
const std::pair<const char *, char32_t> kFontGlyphs[] = {
    {"account_balance_wallet", 0xe850},
    {"account_tree", 0xe97a},
    {"ads_click", 0xe762},
    {"announcement", 0xe85a},
    {"apartment", 0xea40},
    {"badge", 0xea67},
    {"bathtub", 0xea41},
    {"bed", 0xefdf},
    {"bolt", 0xea0b},
    {"build", 0xe869},
    {"cake", 0xe7e9},
    {"calendar_today", 0xe935},
    {"campaign", 0xef49},
    {"card_giftcard", 0xe8f6},
    {"category", 0xe574},
    {"child_friendly", 0xeb42},
    {"circle", 0xef4a},
    {"cleaning_services", 0xf0ff},
    {"coffee", 0xefef},
    {"cookie", 0xeaac},
    {"credit_card", 0xe870},
    {"currency_exchange", 0xeb70},
    {"description", 0xe873},
    {"dinner_dining", 0xea57},
    {"directions_bus", 0xe530},
    {"directions_car", 0xe531},
    {"email", 0xe0be},
    {"emergency", 0xe1eb},
    {"emoji_events", 0xea23},
    {"face", 0xe87c},
    {"fastfood", 0xe57a},
    {"favorite_border", 0xe87e},
    {"flight", 0xe539},
    {"folder", 0xe2c7},
    {"free_breakfast", 0xeb44},
    {"grain", 0xe3ea},
    {"handyman", 0xf10b},
    {"healing", 0xe3f3},
    {"health_and_safety", 0xe1d5},
    {"home", 0xe88a},
    {"home_repair_service", 0xf100},
    {"house", 0xea44},
    {"inventory_2", 0xe1a1},
    {"keyboard_control", 0xe5d3},
    {"label_outline", 0xe893},
    {"local_drink", 0xe544},
    {"local_fire_department", 0xef55},
    {"local_gas_station", 0xe546},
    {"local_hospital", 0xe548},
    {"local_laundry_service", 0xe54a},
    {"local_parking", 0xe54f},
    {"local_pharmacy", 0xe550},
    {"local_pizza", 0xe552},
    {"local_taxi", 0xe559},
    {"luggage", 0xf235},
    {"medical_services", 0xf109},
    {"medication", 0xf033},
    {"medication_liquid", 0xea87},
    {"menu_book", 0xea19},
    {"monitor_heart", 0xeaa2},
    {"more_horiz", 0xe5d3},
    {"movie", 0xe02c},
    {"museum", 0xea36},
    {"music_note", 0xe405},
    {"night_shelter", 0xf1f1},
    {"notifications", 0xe7f4},
    {"payment", 0xe8a1},
    {"payments", 0xef63},
    {"pest_control", 0xf0fa},
    {"pets", 0xe91d},
    {"photo_camera", 0xe412},
    {"place", 0xe55f},
    {"redeem", 0xe8b1},
    {"restaurant", 0xe56c},
    {"rice_bowl", 0xf1f5},
    {"schedule", 0xe8b5},
    {"school", 0xe80c},
    {"security", 0xe32a},
    {"set_meal", 0xf1ea},
    {"settings", 0xe8b8},
    {"share", 0xe80d},
    {"shield", 0xe9e0},
    {"shopping_bag", 0xf1cc},
    {"shopping_basket", 0xe8cb},
    {"shopping_cart", 0xe8cc},
    {"sports_esports", 0xea28},
    {"star_outline", 0xf06f},
    {"subway", 0xe56f},
    {"support_agent", 0xf0e2},
    {"takeout_dining", 0xea74},
    {"thermostat", 0xf076},
    {"toys", 0xe332},
    {"train", 0xe570},
    {"trending_up", 0xe8e5},
    {"vaccines", 0xe138},
    {"verified", 0xef76},
    {"verified_user", 0xe8e8},
    {"vpn_key", 0xe0da},
    {"water_drop", 0xe798},
    {"workspace_premium", 0xe7af},
};

// Stored code -> glyph. The palette's codes first, then codes older categories may carry.
const std::pair<char32_t, const char *> kGlyphTable[] = {
    {59677, "pets"},
    {59517, "favorite_border"},
    {59448, "star_outline"},
    {59380, "notifications"},
    {60229, "emoji_events"},
    {58702, "label_outline"},
    {59518, "favorite_border"},
    {59369, "cake"},
    {58300, "local_hospital"},
    {59665, "medical_services"},
    {58302, "local_pharmacy"},
    {60309, "favorite_border"},
    {57546, "healing"},
    {57855, "thermostat"},
    {59507, "description"},
    {58732, "restaurant"},
    {58746, "fastfood"},
    {61412, "coffee"},
    {58692, "local_drink"},
    {60000, "local_pizza"},
    {60001, "free_breakfast"},
    {60002, "dinner_dining"},
    {59596, "shopping_cart"},
    {61900, "shopping_bag"},
    {59530, "home"},
    {61253, "bed"},
    {983483, "cleaning_services"},
    {984322, "local_laundry_service"},
    {59497, "build"},
    {983526, "handyman"},
    {58673, "directions_car"},
    {58713, "local_taxi"},
    {58672, "directions_bus"},
    {58733, "subway"},
    {58681, "flight"},
    {58736, "train"},
    {58688, "local_gas_station"},
    {58703, "local_parking"},
    {59968, "apartment"},
    {60426, "water_drop"},
    {57572, "bolt"},
    {58273, "local_fire_department"},
    {59552, "vpn_key"},
    {57955, "payments"},
    {59970, "account_balance_wallet"},
    {59974, "card_giftcard"},
    {59595, "shopping_basket"},
    {59622, "trending_up"},
    {59558, "redeem"},
    {59972, "payment"},
    {59636, "credit_card"},
    {59670, "calendar_today"},
    {60005, "face"},
    {60225, "bathtub"},
    {59533, "home_repair_service"},
    {59404, "school"},
    {59567, "support_agent"},
    {59500, "verified_user"},
    {59493, "menu_book"},
    {57388, "movie"},
    {58373, "music_note"},
    {57377, "sports_esports"},
    {58705, "luggage"},
    {58287, "photo_camera"},
    {59958, "museum"},
    {57544, "campaign"},
    {59905, "ads_click"},
    {59405, "share"},
    {57534, "email"},
    {59486, "announcement"},
    {58740, "category"},
    {58055, "folder"},
    {58154, "security"},
    {59576, "settings"},
    {59573, "schedule"},
    {58719, "place"},
    {58835, "more_horiz"},
    {61258, "circle"},
    {59682, "medical_services"},
    {59712, "rice_bowl"},
    {59728, "shopping_bag"},
    {59684, "house"},
    {59685, "badge"},
    {59686, "directions_car"},
    {59687, "handyman"},
    {59744, "shield"},
    {59760, "verified"},
    {59776, "campaign"},
    {59792, "school"},
    {59904, "child_friendly"},
    {59920, "emoji_events"},
    {59688, "keyboard_control"},
    {59568, "currency_exchange"},
    {59603, "inventory_2"},
    {59624, "vaccines"},
    {59625, "pest_control"},
    {59626, "medication"},
    {59627, "local_hospital"},
    {59628, "healing"},
    {59629, "monitor_heart"},
    {59630, "emergency"},
    {59631, "keyboard_control"},
    {59713, "set_meal"},
    {59714, "takeout_dining"},
    {59715, "cookie"},
    {59716, "medication_liquid"},
    {59717, "keyboard_control"},
    {59729, "grain"},
    {59730, "shopping_basket"},
    {59731, "toys"},
    {59732, "cleaning_services"},
    {59678, "favorite_border"},
    {59679, "night_shelter"},
    {59696, "workspace_premium"},
    {59680, "keyboard_control"},
    {59661, "bathtub"},
    {59697, "account_tree"},
    {59698, "health_and_safety"},
    {59699, "vaccines"},
    {59700, "emoji_events"},
};

// One row of the palette, held as pointers to literals so that the table needs no allocation;
// getAllIcons makes the strings.
struct PaletteEntry {
    const char16_t *label;
    // The code as a category stores it, not the code point in the font. 59517 is drawn at 0xe87e,
    // which is 59518.
    char32_t codePoint;
    const char *group;
};
// Neither label nor code is unique. 59517 appears as two labels in two groups, and 59404 has the
// same label in two groups, so a choice is identified only by its whole row. The order here is the
// order callers get, so a new row belongs beside its group, and the count stated in the header
// changes with it.
const PaletteEntry kPalette[] = {
    {u"宠物", 59677, "pet"},           {u"心形", 59517, "pet"},           {u"星标", 59448, "pet"},
    {u"铃铛", 59380, "pet"},           {u"奖杯", 60229, "pet"},           {u"标签", 58702, "pet"},
    {u"收藏", 59518, "pet"},           {u"蛋糕", 59369, "pet"},           {u"医疗", 58300, "medical"},
    {u"急救", 59665, "medical"},       {u"药品", 58302, "medical"},       {u"健康", 60309, "medical"},
    {u"疫苗", 57546, "medical"},       {u"体温", 57855, "medical"},       {u"心跳", 59517, "medical"},
    {u"文档", 59507, "medical"},       {u"餐饮", 58732, "food"},          {u"快餐", 58746, "food"},
    {u"咖啡", 61412, "food"},          {u"蛋糕", 59369, "food"},          {u"饮料", 58692, "food"},
    {u"披萨", 60000, "food"},          {u"早餐", 60001, "food"},          {u"晚餐", 60002, "food"},
    {u"购物车", 59596, "daily"},       {u"购物袋", 61900, "daily"},       {u"家居", 59530, "daily"},
    {u"床", 61253, "daily"},           {u"清洁", 983483, "daily"},        {u"洗涤", 984322, "daily"},
    {u"工具", 59497, "daily"},         {u"修理", 983526, "daily"},        {u"汽车", 58673, "transport"},
    {u"出租车", 58713, "transport"},   {u"公交", 58672, "transport"},     {u"地铁", 58733, "transport"},
    {u"飞机", 58681, "transport"},     {u"火车", 58736, "transport"},     {u"加油", 58688, "transport"},
    {u"停车", 58703, "transport"},     {u"房屋", 59530, "housing"},       {u"公寓", 59968, "housing"},
    {u"水滴", 60426, "housing"},       {u"电力", 57572, "housing"},       {u"火焰", 58273, "housing"},
    {u"维修", 59497, "housing"},       {u"修理工", 983526, "housing"},    {u"钥匙", 59552, "housing"},
    {u"金钱", 57955, "income"},        {u"钱包", 59970, "income"},        {u"礼品卡", 59974, "income"},
    {u"购物篮", 59595, "income"},      {u"上升", 59622, "income"},        {u"礼物", 59558, "income"},
    {u"支付", 59972, "income"},        {u"信用卡", 59636, "income"},      {u"商务", 57546, "service"},
    {u"日历", 59670, "service"},       {u"脸", 60005, "service"},         {u"浴缸", 60225, "service"},
    {u"房屋工作", 59533, "service"},   {u"学校", 59404, "service"},       {u"支持", 59567, "service"},
    {u"认证", 59500, "service"},       {u"学校", 59404, "entertainment"}, {u"书籍", 59493, "entertainment"},
    {u"电影", 57388, "entertainment"}, {u"音乐", 58373, "entertainment"}, {u"游戏", 57377, "entertainment"},
    {u"行李", 58705, "entertainment"}, {u"相机", 58287, "entertainment"}, {u"博物馆", 59958, "entertainment"},
    {u"推广", 57544, "marketing"},     {u"广告", 59905, "marketing"},     {u"分享", 59405, "marketing"},
    {u"邮件", 57534, "marketing"},     {u"公告", 59486, "marketing"},     {u"礼物", 59558, "marketing"},
    {u"类别", 58740, "other"},         {u"标签", 58702, "other"},         {u"文件夹", 58055, "other"},
    {u"文档", 59507, "other"},         {u"保险", 58154, "other"},         {u"设置", 59576, "other"},
    {u"时钟", 59573, "other"},         {u"位置", 58719, "other"},         {u"更多", 58835, "other"},
    {u"圆圈", 61258, "other"},
};

// Must have a row in kFontGlyphs, since nothing stands behind the fallback itself.
const char *const kFallbackName = "category";
// The family given while no GUI application exists, or when the shipped font cannot be registered.
const QString kDefaultFamily = QStringLiteral("Material Icons");

// Gives the code point for a glyph name through a hash built on the first call. An unknown name
// gives 0 and named passes that on unchecked, so each name used in kGlyphTable needs a row in
// kFontGlyphs.
char32_t fontCodeOf(const char *name)
{
    static const QHash<QByteArray, char32_t> byName = [] {
        QHash<QByteArray, char32_t> h;
        // The QByteArray key makes names match by content; a plain pointer key would compare
        // addresses of literals.
        for (const auto &[n, c] : kFontGlyphs)
            h.insert(QByteArray(n), c);
        return h;
    }();
    return byName.value(QByteArray(name), 0);
}

// Keyed by qint64, the type parseCode returns, so that a code can be looked up before its range is
// checked. With a 32-bit key 0x10000E91D would wrap to 0xE91D and wrongly find a glyph.
const QHash<qint64, const char *> &glyphTable()
{
    static const QHash<qint64, const char *> table = [] {
        QHash<qint64, const char *> h;
        // Should a code be listed twice, the later row replaces the earlier one.
        for (const auto &[code, name] : kGlyphTable)
            h.insert(qint64(code), name);
        return h;
    }();
    return table;
}

// Builds the glyph for a known name. It asks for the font family, so the first glyph made under a
// GUI application also registers the font.
CategoryGlyph named(const char *name)
{
    return {QString::fromLatin1(name), CategoryIcons::fontFamily(), fontCodeOf(name)};
}

} // namespace

QString CategoryGlyph::text() const
{
    // Goes through UCS-4 because a code point above 0xFFFF needs two UTF-16 units, which a single
    // QChar cannot hold. A code point of 0 yields one NUL character, not an empty string.
    return QString::fromUcs4(&codePoint, 1);
}

QList<CategoryIconOption> CategoryIcons::getAllIcons()
{
    QList<CategoryIconOption> out;
    out.reserve(int(std::size(kPalette)));
    for (const PaletteEntry &e : kPalette)
        out.append({QString::fromUtf16(e.label), qint64(e.codePoint), QString::fromLatin1(e.group)});
    return out;
}

// Reads the three written forms in turn: a 0x prefix, bare hex, then decimal. "0xe91d", "e91d" and
// "59677" all give 59677. Blank or missing text gives none. The range is not checked here; resolve
// does that.
std::optional<qint64> CategoryIcons::parseCode(const std::optional<QString> &code)
{
    const QString t = text::trim(code.value_or(QString()));
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X")))
        return integer_text::hex(QStringView(t).mid(2));
    // Bare hex needs four or five hex digits and at least one letter among them. Without the
    // letter test "59677" would fit the first pattern and be read as 0x59677, which is 366199.
    static const QRegularExpression shortHex = text::jsRegex(QStringLiteral("^[0-9a-fA-F]{4,5}$"));
    static const QRegularExpression letter = text::jsRegex(QStringLiteral("[a-fA-F]"));
    if (shortHex.match(t).hasMatch() && letter.match(t).hasMatch())
        return integer_text::hex(t);
    return integer_text::decimal(t);
}

// Equal to what resolve gives for the stored code 58740, so a caller cannot tell from the glyph
// whether the code was bad or really meant this icon.
CategoryGlyph CategoryIcons::fallback()
{
    return named(kFallbackName);
}

// Always returns a glyph and never reports a bad code. For "60229" the table gives emoji_events,
// and the font table places that at 0xea23; the stored number itself would be 0xeb45, another
// place in the font.
CategoryGlyph CategoryIcons::resolve(const std::optional<QString> &code)
{
    const std::optional<qint64> cp = parseCode(code);
    // Covers unreadable text as well as zero and negative numbers.
    if (!cp || *cp <= 0)
        return fallback();
    // The table comes before the raw code because many stored codes do not match the font's own
    // code points.
    if (const char *name = glyphTable().value(*cp, nullptr))
        return named(name);
    // Past the end of Unicode, or a lone surrogate, there is nothing to draw.
    if (*cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF))
        return fallback();
    // A code outside the table is used as the code point itself and has no name. The range test
    // above makes the narrowing to char32_t lossless.
    return {QString(), fontFamily(), char32_t(*cp)};
}

// Walks the array and not the hash, since a QHash has no dependable order.
QList<char32_t> CategoryIcons::tableCodes()
{
    QList<char32_t> out;
    for (const auto &[code, name] : kGlyphTable)
        out.append(code);
    return out;
}

QString CategoryIcons::fontResource()
{
    // The comma expression runs the registration once, on the first call. Take the path from this
    // function and not from a copied literal, or the resource may not be registered when it is
    // opened.
    static const bool ready = (initIconFontResource(), true);
    Q_UNUSED(ready);
    return QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf");
}

// Gives the cached family once there is one. An early call without a GUI application returns the
// default name but leaves the cache empty, so a later call can still register the font. After a
// real attempt the result is kept even if it failed, so registration is not tried again.
QString CategoryIcons::fontFamily()
{
    static QString family;
    if (!family.isEmpty())
        return family;
    // The font database needs a QGuiApplication; the cast is null both when there is no
    // application and when it is a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return kDefaultFamily;
    // Registered from the resource's own bytes, which live as long as the program: from the file's
    // name Qt keeps a copy of it for its database and reads another for the face (0.5 MB each).
    const QResource resource(fontResource());
    // Uncompressed data is borrowed without a copy, which holds only because the resource stays in
    // place. Compressed data cannot be used directly and is unpacked into a buffer of its own.
    const QByteArray bytes =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()))
            : resource.uncompressedData();
    // An unreadable resource gives empty bytes and takes the same -1 path as a font that Qt
    // refuses.
    const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    // Uses the name Qt reports for the font, as that is the one a QFont has to ask for.
    family = families.isEmpty() ? kDefaultFamily : families.first();
    return family;
}
