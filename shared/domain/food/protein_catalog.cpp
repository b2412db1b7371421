/*
 * Keeps one built-in protein table and answers from it which proteins to show, how to sort and
 * name them, and which one a typed word means. The table is built on first use and stays
 * unchanged, and a second static index built from it gives lookups by code and by position. Names
 * go through the language choice in langOf, so a change there reaches both nameFor and nameOf. A
 * code missing from the table is tolerated: it sorts last, is shown as itself and still gets a
 * picture path.
 */
#include "shared/domain/food/protein_catalog.h"

#include "shared/core/text/text.h"

#include <QHash>
#include <algorithm>

static void initProteinPictures()
{
    // Resources of a static library are linked only when something asks for them.
    Q_INIT_RESOURCE(protein_pictures);
}

namespace {

// The pointers lead into the static list of ProteinCatalog::items(), so they stay valid only while
// that list is neither copied elsewhere nor changed.
struct Lookups {
    QHash<QString, const ProteinItem *> byCode;
    QHash<QString, int> order;
};

const Lookups &lookups()
{
    // Built once, on the first call; calling items() inside guarantees that the table exists
    // before its elements' addresses are taken.
    static const Lookups l = [] {
        Lookups out;
        const QList<ProteinItem> &all = ProteinCatalog::items();
        for (int i = 0; i < all.size(); ++i) {
            out.byCode.insert(all[i].code, &all[i]);
            out.order.insert(all[i].code, i);
        }
        return out;
    }();
    return l;
}

// Unknown codes sort after every known one.
constexpr int kUnknownPosition = 1'048'576;

} // namespace

// Chinese in simplified form is the fallback for whatever langOf does not report as "en" or
// "hant".
QString ProteinItem::nameFor(const std::optional<QLocale> &locale) const
{
    const QString lang = ProteinCatalog::langOf(locale);
    if (lang == u"en")
        return en;
    if (lang == u"hant")
        return hant;
    return zh;
}

const QList<ProteinItem> &ProteinCatalog::items()
{
    using S = ProteinScope;
    // Adding an entry in the middle shifts the sort position of all that follow. Codes must stay
    // unique, since a repeated one would overwrite the earlier entry in both lookups.
    static const QList<ProteinItem> list{
        {QStringLiteral("chicken"), QStringLiteral("鸡"), QStringLiteral("雞"), QStringLiteral("Chicken"),
         S::all},
        {QStringLiteral("salmon"), QStringLiteral("三文鱼"), QStringLiteral("三文魚"),
         QStringLiteral("Salmon"), S::all},
        {QStringLiteral("mackerel"), QStringLiteral("青花鱼"), QStringLiteral("青花魚"),
         QStringLiteral("Mackerel"), S::all},
        {QStringLiteral("cod"), QStringLiteral("鳕鱼"), QStringLiteral("鱈魚"), QStringLiteral("Cod"),
         S::all},
        {QStringLiteral("beef"), QStringLiteral("牛"), QStringLiteral("牛"), QStringLiteral("Beef"), S::all},
        {QStringLiteral("quail"), QStringLiteral("鹌鹑"), QStringLiteral("鵪鶉"), QStringLiteral("Quail"),
         S::all},
        {QStringLiteral("duck"), QStringLiteral("鸭"), QStringLiteral("鴨"), QStringLiteral("Duck"), S::all},
        {QStringLiteral("rabbit"), QStringLiteral("兔"), QStringLiteral("兔"), QStringLiteral("Rabbit"),
         S::all},
        {QStringLiteral("goat"), QStringLiteral("羊"), QStringLiteral("羊"), QStringLiteral("Goat"), S::all},
        {QStringLiteral("turkey"), QStringLiteral("火鸡"), QStringLiteral("火雞"), QStringLiteral("Turkey"),
         S::all},
        {QStringLiteral("shrimp"), QStringLiteral("虾"), QStringLiteral("蝦"), QStringLiteral("Shrimp"),
         S::all},
        {QStringLiteral("smelt"), QStringLiteral("多春鱼"), QStringLiteral("多春魚"), QStringLiteral("Smelt"),
         S::all},
        {QStringLiteral("pork"), QStringLiteral("猪"), QStringLiteral("豬"), QStringLiteral("Pork"), S::all},
        {QStringLiteral("egg"), QStringLiteral("蛋"), QStringLiteral("蛋"), QStringLiteral("Egg"), S::all},
        {QStringLiteral("mouse"), QStringLiteral("鼠"), QStringLiteral("鼠"), QStringLiteral("Mouse"),
         S::exotic},
        {QStringLiteral("cricket"), QStringLiteral("蟋蟀"), QStringLiteral("蟋蟀"), QStringLiteral("Cricket"),
         S::exotic},
        {QStringLiteral("roach"), QStringLiteral("杜比亚"), QStringLiteral("杜比亞"), QStringLiteral("Roach"),
         S::exotic},
        {QStringLiteral("mealworm"), QStringLiteral("面包虫"), QStringLiteral("麵包蟲"),
         QStringLiteral("Mealworm"), S::exotic},
    };
    return list;
}

// Matches the exact code, case included, and gives null for an unknown one, so callers must check
// the result.
const ProteinItem *ProteinCatalog::find(const QString &code)
{
    return lookups().byCode.value(code, nullptr);
}

QList<ProteinItem> ProteinCatalog::itemsFor(bool exotic)
{
    QList<ProteinItem> out;
    for (const ProteinItem &item : items()) {
        // The ordinary proteins are in both results; exotic adds mouse, cricket, roach and
        // mealworm at the end.
        if (exotic || item.scope == ProteinScope::all)
            out.append(item);
    }
    return out;
}

bool ProteinCatalog::isExoticMewstead(const std::optional<QString> &merchantType)
{
    if (!merchantType)
        return false;
    const QString t = text::trim(*merchantType);
    if (t.isEmpty())
        return false;
    // A word counts anywhere in the type, so "异宠店" matches through "异宠". Both scripts are listed
    // where the characters differ.
    for (const char16_t *word : {u"异宠", u"異寵", u"鼠", u"鸟", u"鳥", u"爬"}) {
        if (t.contains(QStringView(word)))
            return true;
    }
    return false;
}

QList<ProteinItem> ProteinCatalog::visibleItems(const std::optional<QString> &merchantType)
{
    return itemsFor(isExoticMewstead(merchantType));
}

QStringList ProteinCatalog::visibleCodes(const std::optional<QString> &merchantType)
{
    QStringList out;
    for (const ProteinItem &item : visibleItems(merchantType))
        out.append(item.code);
    return out;
}

QStringList ProteinCatalog::sortCodes(const QStringList &codes)
{
    QStringList distinct;
    for (const QString &c : codes) {
        if (!distinct.contains(c))
            distinct.append(c);
    }
    const QHash<QString, int> &order = lookups().order;
    // The sort must be stable, because all unknown codes share one position and keep their
    // first-seen order only that way. For example egg, x, beef, egg becomes egg, x, beef and then
    // beef (4), egg (13), x.
    std::stable_sort(distinct.begin(), distinct.end(), [&order](const QString &a, const QString &b) {
        return order.value(a, kUnknownPosition) < order.value(b, kUnknownPosition);
    });
    return distinct;
}

QString ProteinCatalog::nameOf(const QString &code, const std::optional<QLocale> &locale)
{
    const ProteinItem *item = find(code);
    return item ? item->nameFor(locale) : code;
}

QString ProteinCatalog::langOf(const std::optional<QLocale> &locale)
{
    if (!locale)
        return QStringLiteral("zh");
    if (locale->language() == QLocale::English)
        return QStringLiteral("en");
    if (locale->language() != QLocale::Chinese)
        return QStringLiteral("zh");
    // QLocale fills in the likely script of a locale named without one
    // (zh-TW reads as Traditional Han), which is the country rule below.
    switch (locale->script()) {
    case QLocale::TraditionalHanScript:
        return QStringLiteral("hant");
    case QLocale::AnyScript:
        break;
    // A Chinese locale with another explicit script, such as Simplified Han, ends here, whatever
    // its territory: simplified Chinese set for Hong Kong gives "zh".
    default:
        return QStringLiteral("zh");
    }
    switch (locale->territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macau:
        return QStringLiteral("hant");
    default:
        return QStringLiteral("zh");
    }
}

QString ProteinCatalog::assetOf(const QString &code)
{
    return QStringLiteral("assets/proteins/") + code + QStringLiteral(".png");
}

QString ProteinCatalog::pictureResource(const QString &code)
{
    // The static initialiser registers the pictures once, before the first path is handed out. The
    // registering function stands outside any namespace because Q_INIT_RESOURCE does not work
    // inside one.
    static const bool ready = (initProteinPictures(), true);
    Q_UNUSED(ready);
    return QStringLiteral(":/") + assetOf(code);
}

// Tries the whole name first and strips a "meat" ending only when that fails. Chinese names must
// match exactly, English ones regardless of case.
std::optional<QString> ProteinCatalog::matchName(const QString &typed)
{
    const QString trimmed = text::trim(typed);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString lower = trimmed.toLower();
    for (const ProteinItem &item : items()) {
        if (item.zh == trimmed || item.hant == trimmed || item.en.toLower() == lower)
            return item.code;
    }
    // More than one character is required so that "肉" alone is not cut down to an empty stem. "牛肉"
    // leaves "牛", which gives beef.
    if (text::codePoints(trimmed) > 1 && trimmed.endsWith(u'肉')) {
        const QString stem = trimmed.chopped(1);
        for (const ProteinItem &item : items()) {
            if (item.zh == stem || item.hant == stem)
                return item.code;
        }
    }
    static const QString meat = QStringLiteral(" meat");
    if (lower.endsWith(meat)) {
        // Trimming again drops extra spaces before the ending, so "beef  meat" with two spaces
        // still leaves "beef".
        const QString stem = text::trim(lower.chopped(meat.size()));
        for (const ProteinItem &item : items()) {
            if (item.en.toLower() == stem)
                return item.code;
        }
    }
    return std::nullopt;
}
