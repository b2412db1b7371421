// Stand-in shop page editor: a decorated page's record with its stored texts
// ("content", the module list, and "global_config", the page configuration,
// both JSON texts written back as the editor sent them), the page saved whole,
// the default page, and the merchant's marketing switch of the home page. The
// pages are the storefront area's rows; their decoration is seeded on first
// read: the home page holds the modules the care area's click figures count
// (ids 1 to 3, a module without id at place 3).

#include "tools/standin/standin_routes.h"
#include "tools/standin/storefront/standin_storefront.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;
using standin::State;

namespace {

using standin::ok;

// The answer of both page routes when pageAt finds no row: the 404 stands in the body's code as
// well as in the HTTP status.
Answer missing()
{
    return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("页面不存在")}}, 404);
}

// Declared ahead because seededContent adds their modules to the pages, while the helpers they are
// built with follow below it.
QJsonArray springModules(State &state);
QJsonArray petModules(State &state);

// The seeded decoration of a page: written as JSON text, kept as the editor stores it.
QString seededContent(State &state, qint64 id)
{
    // Both addresses are put into the JSON text as they are, so they must not hold a quote or a
    // backslash, which would break the text.
    const QString a = standin::pictureUrl(state, QStringLiteral("cat-1001"));
    const QString b = standin::pictureUrl(state, QStringLiteral("cat-1002"));
    QString json;
    // The home page, written by hand. Its fourth module has no `id` and the one after it has 5, so
    // a reader cannot count on ids being there or being the same as places. The two-argument `arg`
    // fills %1 and %2 in one pass and does not look for markers inside the first address.
    if (id == 10) {
        json = QStringLiteral(
                   "[{\"id\":1,\"type\":0,\"key\":\"swiper\",\"name\":\"轮播图\",\"object\":{\"indicator\":\"line\",\"mode\":0,"
                   "\"width\":750,\"height\":500,\"radius\":0,\"autoplay\":true,\"interval\":5000,\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}},\"list\":[{\"url\":\"%1\",\"linkType\":\"\",\"link\":\"\"},"
                   "{\"url\":\"%2\",\"linkType\":\"goods\",\"link\":\"\"}]},"
                   "{\"id\":2,\"type\":1,\"key\":\"title\",\"name\":\"标题\",\"object\":{\"type\":1,\"title\":\"在售崽崽\","
                   "\"fontAlign\":\"left\",\"fontSize\":\"16\",\"fontColor\":{\"hex\":\"#333333\"},\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}}},"
                   "{\"id\":3,\"type\":5,\"key\":\"button\",\"name\":\"按钮\",\"object\":{\"variant\":\"solid\",\"shape\":\"pill\","
                   "\"fit\":\"center\",\"button\":{\"text\":\"预约看猫\",\"linkType\":\"\",\"link\":\"\"},\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}}},"
                   "{\"type\":2,\"key\":\"text\",\"name\":\"正文\",\"object\":{\"type\":2,\"content\":\"暖阳猫舍只做英短与布偶,"
                   "每只崽崽都有完整的疫苗与体检记录,欢迎到店看猫。\",\"textAlign\":\"left\",\"space\":{\"above\":\"page\","
                   "\"below\":\"page\",\"side\":\"page\"}}},"
                   "{\"id\":5,\"type\":9,\"key\":\"separator\",\"name\":\"分割线\",\"object\":{\"style\":\"hairline\","
                   "\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}}}]")
                   .arg(a, b);
    } else if (id == 11) {
        // One `arg` fills all three uses of %1: the single picture and both tiles of the cube.
        json = QStringLiteral("[{\"id\":1,\"type\":1,\"key\":\"title\",\"name\":\"标题\",\"object\":{\"type\":1,\"title\":\"春季上新\","
                              "\"fontAlign\":\"center\",\"fontSize\":\"20\"}},{\"id\":2,\"type\":3,\"key\":\"photo\",\"name\":\"单张图片\","
                              "\"object\":{\"pics\":[{\"url\":\"%1\"}],\"radius\":12,\"margin\":0,\"vMargin\":0,\"linkType\":\"\",\"link\":\"\"}},"
                              "{\"id\":3,\"type\":11,\"key\":\"multi-menu\",\"name\":\"多行菜单\",\"object\":{\"column\":4,"
                              "\"iconStyle\":\"chip\"},\"list\":[{\"name\":\"英短\",\"iconText\":\"英\",\"icon\":[],\"linkType\":\"\","
                              "\"link\":\"\",\"badge\":{\"text\":\"热卖\",\"style\":\"ink\"}},{\"name\":\"布偶\",\"iconText\":\"布\","
                              "\"icon\":[],\"linkType\":\"\",\"link\":\"\"},{\"name\":\"猫粮\",\"iconText\":\"粮\",\"icon\":[],"
                              "\"linkType\":\"\",\"link\":\"\",\"badge\":{\"text\":\"新品\",\"style\":\"gold\"}},{\"name\":\"预约\","
                              "\"iconText\":\"约\",\"icon\":[],\"linkType\":\"\",\"link\":\"\"}]},"
                              "{\"id\":4,\"type\":24,\"key\":\"magic-cube\",\"name\":\"魔方\",\"object\":{\"layout\":\"row2\","
                              "\"gap\":8,\"textStyle\":\"overlay\"},\"list\":[{\"url\":\"%1\",\"title\":\"幼猫专区\",\"subtitle\":"
                              "\"三月龄起\",\"linkType\":\"\",\"link\":\"\",\"query\":{}},{\"url\":\"%1\",\"title\":\"成猫\","
                              "\"subtitle\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}]},"
                              "{\"id\":5,\"type\":25,\"key\":\"goods-search\",\"name\":\"搜索框\",\"object\":{\"style\":\"hotwords\","
                              "\"placeholder\":\"搜猫粮、猫砂\",\"hotwords\":[\"幼猫粮\",\"猫砂\",\"逗猫棒\"]}}]")
                   .arg(b);
        // The text is parsed so that the built modules can follow the written ones in a single
        // list. The ids run on, 1 to 5 here and 6 to 16 from springModules. A slip in the JSON
        // above would not show as an error: the parse would give an empty array and the page would
        // start with module 6.
        QJsonArray modules = QJsonDocument::fromJson(json.toUtf8()).array();
        for (const QJsonValue &m : springModules(state))
            modules.append(m);
        // Back to text, because `content` is stored and sent as a JSON string and not as an array.
        json = QString::fromUtf8(QJsonDocument(modules).toJson(QJsonDocument::Compact));
    } else if (id == 12) {
        // Built wholly from the register and the plans, so it depends on what those tables hold at
        // the first read.
        json = QString::fromUtf8(QJsonDocument(petModules(state)).toJson(QJsonDocument::Compact));
    } else {
        // Any other page starts with an empty list. It is still valid JSON text, and its presence
        // keeps pageAt from seeding the page again.
        json = QStringLiteral("[]");
    }
    return json;
}

// ---- the seeded modules of every kind the designer previews, beside the hand-written ones

QJsonObject pageLink(const QString &page)
{
    // A link in the fields the modules share: the kind, the target page and an empty query. A
    // place without a link carries the same keys with empty texts.
    return QJsonObject{{"linkType", "page"}, {"link", page}, {"query", QJsonObject{}}};
}

// Adds the link's keys to an entry. `o` is taken by value, so the caller's object stays unchanged;
// a key both have takes the link's value.
QJsonObject withLink(QJsonObject o, const QString &page)
{
    const QJsonObject l = pageLink(page);
    for (auto it = l.begin(); it != l.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// The heading block shared by most of the modules below. Its `action` has no text and no link, yet
// the keys are there, so a reader finds the whole shape.
QJsonObject header(const QString &title, const QString &description = QString())
{
    return QJsonObject{{"show", true},    {"eyebrow", ""},  {"title", title},          {"description", description},
                       {"align", "left"}, {"size", "M"},    {"index", false},
                       {"action", QJsonObject{{"text", ""}, {"linkType", ""}, {"link", ""}, {"query", QJsonObject{}}}}};
}

// Puts a module into the common form of id, type, key, name, settings and list. `list` is there
// even for modules that have no entries, as an empty array.
QJsonObject decorModule(qint64 id, int type, const char *key, const QString &name, const QJsonObject &object,
                   const QJsonArray &list = QJsonArray())
{
    QJsonObject settings = object;
    // Page spacing is only the default: settings that bring their own `space` keep it. It is added
    // to a copy, so the object passed in is not changed.
    if (!settings.contains("space"))
        settings.insert("space", QJsonObject{{"above", "page"}, {"below", "page"}, {"side", "page"}});
    return QJsonObject{{"id", id}, {"type", type}, {"key", key}, {"name", name}, {"object", settings}, {"list", list}};
}

// The cats for sale of the register, newest first, as a pet module's picked rows hold them.
QJsonArray petRows(State &state, int count)
{
    QJsonArray rows;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        // Category 1 marks a cat for sale. Once `count` rows are taken the rest of the register is
        // passed over, and a smaller register gives fewer rows.
        if (cat.value("category").toInt() != 1 || rows.size() >= count)
            continue;
        // Each row holds the whole cat and repeats its picture, name and price at the top level.
        // These are copies: a later change in the register does not reach a page that is already
        // decorated.
        rows.append(QJsonObject{{"cat", cat},
                                {"thumb", cat.value("thumb")},
                                {"name", cat.value("name")},
                                {"price", cat.value("price")},
                                {"is_show_price", true},
                                {"categoryId", "all"},
                                {"photos", QJsonArray{cat.value("thumb")}}});
    }
    return rows;
}

// The v2 shell of a pet module with its header and the key's presets.
QJsonObject petShell(const QString &title, const QString &description, const QJsonObject &presets)
{
    QJsonObject o{{"skin", "v2"},
                  {"header", header(title, description)},
                  {"colorMode", "theme"},
                  {"colors", QJsonObject{}},
                  {"spacing", QJsonObject{{"top", 12}, {"bottom", 12}, {"inset", 16}}},
                  {"fields", QJsonObject{{"sex", true}, {"age", true}, {"variety", true}, {"color", false}, {"status", true}, {"price", true}}},
                  {"motion", QJsonObject{{"autoplay", false}, {"intervalMs", 5000}, {"pauseOnTouch", true}}}};
    // The presets go in last and so win over the shell: a key such as `variant` is added, while a
    // preset named `fields` or `motion` would replace that whole block and not merge with it.
    for (auto it = presets.begin(); it != presets.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// 春季上新 (11), after its hand-written modules: the video, banner, menus, scrollers, guide
// bar, notice and the four shop modules.
QJsonArray springModules(State &state)
{
    const auto pic = [&state](const QString &name) { return standin::pictureUrl(state, name); };
    // Clips and posters go by pairs: the clip v_1001_1.avi has the picture named v_1001_1. A
    // clip's address is made from the state's base.
    const QString clip = state.base + QStringLiteral("/standin-media/v_1001_1.avi");
    QJsonArray out;
    out.append(decorModule(6, 4, "video", QStringLiteral("视频"),
                      QJsonObject{{"video", clip}, {"preview", pic(QStringLiteral("v_1001_1"))}, {"inset", true},
                                  {"header", header(QStringLiteral("猫舍的一天"))}}));
    out.append(decorModule(7, 12, "banner", QStringLiteral("横幅"),
                      QJsonObject{{"image", pic(QStringLiteral("cat-1003"))},
                                  {"title", QStringLiteral("春季新窝开放预约")},
                                  {"description", QStringLiteral("布偶与英短两窝四月满两月龄,先到先挑,可视频看猫")},
                                  {"button", withLink(QJsonObject{{"text", QStringLiteral("去预约")}}, QStringLiteral("pages/cats/list"))},
                                  {"layout", "side"}}));
    QJsonArray quick;
    // Used twice, for the quick menu here and the guide bar below, so both lead to the same four
    // pages.
    const QList<std::pair<QString, QString>> entries{{QStringLiteral("全部崽崽"), QStringLiteral("pages/cats/list")},
                                                     {QStringLiteral("商城"), QStringLiteral("pages/goods/list")},
                                                     {QStringLiteral("领券"), QStringLiteral("pages/coupon/center")},
                                                     {QStringLiteral("我的"), QStringLiteral("pages/mine/index")}};
    for (const auto &[label, page] : entries)
        quick.append(withLink(QJsonObject{{"name", label}, {"iconText", label.left(1)}, {"icon", QJsonArray{}}}, page));
    out.append(decorModule(8, 20, "menu", QStringLiteral("快捷菜单"), QJsonObject{{"iconStyle", "chip"}}, quick));
    QJsonArray scroll;
    // The entries lie in the module's `items` setting and not in its list, which stays empty for
    // this kind.
    for (const char *name : {"cat-1004", "cat-1005", "cat-1006", "cat-1007"})
        scroll.append(withLink(QJsonObject{{"image", pic(QLatin1String(name))}}, QStringLiteral("pages/cats/list")));
    out.append(decorModule(9, 21, "horizontal-scroll", QStringLiteral("水平滚动"),
                      QJsonObject{{"items", scroll}, {"radius", 10}, {"header", header(QStringLiteral("猫舍日常"))}}));
    QJsonArray films;
    // `arg` applies to the literal alone, before it is joined to the base address, so a percent
    // sign in the base would not be taken for a marker. Cat 1002 gives v_1002_1 for both clip and
    // picture.
    for (qint64 cat : {1002, 1003})
        films.append(QJsonObject{{"video", QString(state.base + QStringLiteral("/standin-media/v_%1_1.avi").arg(cat))},
                                 {"preview", pic(QStringLiteral("v_%1_1").arg(cat))}});
    out.append(decorModule(10, 22, "video-grid", QStringLiteral("视频网格"),
                      QJsonObject{{"radius", 12}, {"gap", 8}, {"header", header(QStringLiteral("崽崽视频"))}}, films));
    QJsonArray guide;
    // The same pages as the quick menu, without icon fields.
    for (const auto &[label, page] : entries)
        guide.append(withLink(QJsonObject{{"name", label}}, page));
    out.append(decorModule(11, 23, "guide-nav", QStringLiteral("导航栏"), QJsonObject{{"border", QJsonObject{{"show", true}}}}, guide));
    // Two notices, one that leads to the cats' list and one that leads nowhere, to show both
    // forms. The second has the link keys with empty values.
    out.append(decorModule(12, 26, "notice", QStringLiteral("公告"), QJsonObject{{"mode", "scroll"}, {"tone", "auto"}, {"icon", "bell"}},
                      QJsonArray{withLink(QJsonObject{{"text", QStringLiteral("四月新窝开放预约,可先视频看猫")}}, QStringLiteral("pages/cats/list")),
                                 QJsonObject{{"text", QStringLiteral("周末到店看猫请提前一天预约")}, {"linkType", ""}, {"link", ""}, {"query", QJsonObject{}}}}));
    // Goods are not named here: `ids` is empty, and the source asks for up to six by sales.
    out.append(decorModule(13, 200, "commerce-commodity", QStringLiteral("商品"),
                      QJsonObject{{"source", QJsonObject{{"type", "hot"}, {"ids", QJsonArray{}}, {"sort", "sales"}, {"limit", 6}}},
                                  {"layout", "two"},
                                  {"header", header(QStringLiteral("猫粮猫砂"), QStringLiteral("家里崽崽在吃的同款"))}}));
    out.append(decorModule(14, 201, "goods-tabs", QStringLiteral("商品分组"),
                      QJsonObject{{"autoTabs", true}, {"showAll", true}, {"layout", "two"}, {"limit", 4}, {"sticky", true},
                                  {"header", header(QStringLiteral("按分类逛"))}}));
    out.append(decorModule(15, 202, "coupons", QStringLiteral("优惠券"),
                      QJsonObject{{"mode", "auto"}, {"layout", "row"}, {"header", header(QStringLiteral("领券再买"))}}));
    // Unlike its neighbours this kind takes its title as a plain setting and has no header block.
    out.append(decorModule(16, 203, "parent-foods", QStringLiteral("家长口粮"),
                      QJsonObject{{"title", QStringLiteral("离舍时在吃的口粮")}, {"layout", "card"}, {"showRunOut", true}}));
    return out;
}

// 待售崽崽专场 (12): the twelve pet modules in the current skin, over the cats for sale.
QJsonArray petModules(State &state)
{
    // One set of at most four cats serves all the pet modules that show cats, so the page repeats
    // the same animals in each layout.
    const QJsonArray rows = petRows(state, 4);
    // The figures as the register and the plans stand when the page is first decorated.
    int forSale = 0, awaited = 0;
    // Counts the whole register, not the four rows above, so the figure can be larger than the
    // number of cats the page shows.
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats")))
        forSale += v.toObject().value("category").toInt() == 1 ? 1 : 0;
    // Plans of status 0 and 1 are still awaited. A plan without a status counts too, since its
    // toInt is 0.
    for (const QJsonValue &v : standin::table(state, QStringLiteral("plans")))
        awaited += v.toObject().value("status").toInt() <= 1 ? 1 : 0;
    // The counts are written into the page's text at its first read and do not follow the register
    // afterwards. Each figure also carries a `metricKey` beside its number.
    const QJsonArray statis{
        QJsonObject{{"title", QStringLiteral("待售宠物")}, {"desc", QStringLiteral("现在可以预约的崽崽")}, {"unit", QStringLiteral("只")},
                    {"count", forSale}, {"metricKey", "unsale_count"}, {"link", pageLink(QStringLiteral("pages/cats/list"))}},
        QJsonObject{{"title", QStringLiteral("繁育计划")}, {"desc", QStringLiteral("在等的新窝")}, {"unit", QStringLiteral("对")},
                    {"count", awaited}, {"metricKey", "product_count"}, {"link", pageLink(QStringLiteral("pages/cats/list"))}}};
    // A pair entered by hand, as its `mode` says: two pictures of the same cat, one early and one
    // late, with a label and an age for each side.
    const QJsonObject record{{"mode", "manual"},
                             {"beforeImage", standin::pictureUrl(state, QStringLiteral("p_1001_1"))},
                             {"afterImage", standin::pictureUrl(state, QStringLiteral("p_1001_3"))},
                             {"beforeLabel", QStringLiteral("刚到家")}, {"afterLabel", QStringLiteral("现在")},
                             {"beforeSubLabel", QStringLiteral("2 月龄")}, {"afterSubLabel", QStringLiteral("1 岁")}};
    // One row of the table below: what differs from module to module. The common settings come
    // from petShell and the ids from the loop.
    struct Pet {
        int type;
        const char *key;
        const char16_t *name, *title, *description;
        QJsonObject presets;
        QJsonArray list;
    };
    // The order of the rows is the order on the page, and the ids follow it and not the type: type
    // 101 stands first and gets id 1, type 100 gets id 2. Moving a row therefore renumbers the
    // modules after it. The video wall and the footprint name no entries, and their lists stay
    // empty.
    const QList<Pet> pets{
        {101, "compose-statis", u"数据展示", u"猫舍一览", u"", {{"variant", "inline"}}, statis},
        {100, "compose-cats", u"宠物轮播", u"在售崽崽", u"每一只都在家里养大",
         {{"variant", "cover"}, {"pageSize", 20}, {"card", QJsonObject{{"ratio", "4:3"}}}}, rows},
        {102, "compose-cat-list", u"宠物列表", u"全部待售", u"", {{"variant", "double"}, {"pageSize", 20}, {"card", QJsonObject{{"ratio", "1:1.06"}}}}, rows},
        {103, "compose-cat-slide", u"宠物卡片", u"本周推荐", u"", {{"variant", "photo"}, {"pageSize", 20}, {"card", QJsonObject{{"ratio", "4:5"}}}}, rows},
        {104, "compose-auto-scroll", u"自动滚动", u"新到的崽崽", u"", {{"variant", "gallery"}, {"pageSize", 20}, {"card", QJsonObject{{"ratio", "4:5"}}}}, rows},
        {105, "compose-cat-introduce", u"宠物介绍", u"认识一下", u"", {{"variant", "profile"}, {"pageSize", 20}}, rows},
        {106, "compose-pet-showcase", u"宠物橱窗", u"橱窗", u"", {{"variant", "showcase"}, {"pageSize", 20}, {"card", QJsonObject{{"ratio", "1:1.2"}}}}, rows},
        {107, "compose-magic-record", u"前后对比", u"长大的样子", u"从刚到家到现在", {{"variant", "compare"}}, QJsonArray{record}},
        {108, "compose-planet", u"家族星球", u"家族", u"", {{"variant", "tree"}}, rows},
        {109, "compose-cat-scroll", u"宠物横滑", u"再看看这些", u"", {{"variant", "rail"}, {"pageSize", 20}}, rows},
        {110, "compose-video-wall", u"视频墙", u"崽崽视频", u"", {{"variant", "grid"}, {"pageSize", 20}}, QJsonArray{}},
        {111, "compose-footprint", u"家长足迹", u"崽崽去了哪里", u"", {{"theme", "light"}}, QJsonArray{}},
    };
    QJsonArray out;
    // Ids start at 1 on this page, since it has no hand-written modules before these.
    qint64 id = 1;
    for (const Pet &p : pets)
        out.append(decorModule(id++, p.type, p.key, QString::fromUtf16(p.name),
                          petShell(QString::fromUtf16(p.title), QString::fromUtf16(p.description), p.presets), p.list));
    return out;
}

// Only the home page has a configuration of its own. The others get an empty object, which parses
// as JSON, where an empty text would not.
QString seededConfig(qint64 id)
{
    if (id == 10)
        return QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24},\"pageStyle\":\"paper\","
                              "\"share\":{\"title\":\"暖阳猫舍 · 在售崽崽\",\"image\":\"\"}}");
    return QStringLiteral("{}");
}

// The row of a page, its decoration seeded on first read; -1 when there is none.
qsizetype pageAt(State &state, const QString &idText)
{
    // The text must be wholly a number, so a path with anything after the id finds no page.
    bool okId = false;
    const qint64 id = idText.toLongLong(&okId);
    if (!okId)
        return -1;
    // A reference to the stored rows: putting `row` back below is what makes the seeding last.
    QJsonArray &pages = standin::decoratedPageRows(state);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        QJsonObject row = pages.at(i).toObject();
        if (row.value("id").toInteger() != id)
            continue;
        // An absent `content` is the sign of a page never read before. A page the merchant has
        // emptied holds "[]" and is left alone; testing for an empty list would bring the sample
        // back. Both texts are written together, so a seeded row has a configuration as well.
        if (!row.contains("content")) {
            row.insert("content", seededContent(state, id));
            row.insert("global_config", seededConfig(id));
            pages[i] = row;
        }
        return i;
    }
    return -1;
}

// The marketing settings: the flash-sale zone of the home page starts on.
QJsonObject marketing(State &state)
{
    const QString key = QStringLiteral("marketing_settings");
    // Written only while there is no object under the key, so a switch the merchant has turned off
    // stays off. Storing the default at once means later reads and the PUT route start from the
    // same object.
    if (!state.values.value(key).isObject())
        state.values.insert(key, QJsonObject{{"special_zone", true}});
    return state.values.value(key).toObject();
}

void install(LoopbackServer &server, State &state)
{
    server.on("GET", QStringLiteral("/api/admin/shops/detail/*"), [&state](const RecordedRequest &r) {
        // Called before the row is read because it fills in the decoration. Reading the row first
        // would send a new page without its two texts.
        const qsizetype at = pageAt(state, r.rest);
        if (at < 0)
            return missing();
        QJsonObject row = standin::decoratedPageRows(state).at(at).toObject();
        // The rows keep the page's name as `title`, while the editor's detail has `name`. This and
        // the zeros below are added to the answer only and not to the stored row.
        row.insert("name", row.value("title"));
        for (const char *key : {"is_dy_default", "is_xhs_default"})
            if (!row.contains(key))
                row.insert(key, 0);
        return ok(row);
    });
    server.on("PUT", QStringLiteral("/api/admin/shops/update/*"), [&state](const RecordedRequest &r) {
        QString rest = r.rest;
        // One route serves two requests: "11" saves the page and "11/default" makes it the
        // default. The ending, eight characters with its slash, has to go before pageAt, which
        // accepts only a number.
        const bool makeDefault = rest.endsWith(QStringLiteral("/default"));
        if (makeDefault)
            rest.chop(8);
        const qsizetype at = pageAt(state, rest);
        if (at < 0)
            return missing();
        QJsonArray &pages = standin::decoratedPageRows(state);
        const QString now = CalendarDate::beijingNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (makeDefault) {
            // Goes over all the rows, so that exactly one is left as the default; setting only the
            // chosen one would leave the former default marked too. The page's texts and
            // `updated_at` are not touched.
            for (qsizetype i = 0; i < pages.size(); ++i) {
                QJsonObject row = pages.at(i).toObject();
                row.insert("is_default", i == at ? 1 : 0);
                pages[i] = row;
            }
            return ok();
        }
        const QJsonObject body = r.jsonObject();
        // Changes are gathered in this copy and stored in one step at the end, so a refused save
        // leaves the page as it was.
        QJsonObject row = pages.at(at).toObject();
        // Both texts are required in every save. If `content` is text and `global_config` is not,
        // the answer is 422 and the new content is not kept either. An object in place of JSON
        // text is refused in the same way.
        for (const char *key : {"content", "global_config"}) {
            const QJsonValue v = body.value(key);
            if (!v.isString())
                return Answer::json(QJsonObject{{"code", 422}, {"message", QStringLiteral("%1 须为 JSON 文本").arg(key)}}, 422);
            row.insert(key, v);
        }
        // The name is optional: when it is absent, empty or not text, the page keeps its title. It
        // is stored as `title`, the field the detail route reads it back from.
        if (body.value("name").isString() && !body.value("name").toString().isEmpty())
            row.insert("title", body.value("name"));
        // Set for a whole save only, in the Beijing time and form used by the other records.
        row.insert("updated_at", now);
        pages[at] = row;
        return ok(row);
    });
    server.on("GET", QStringLiteral("/api/admin/marketing/settings"), [&state](const RecordedRequest &) { return ok(marketing(state)); });
    server.on("PUT", QStringLiteral("/api/admin/marketing/settings"), [&state](const RecordedRequest &r) {
        QJsonObject settings = marketing(state);
        const QJsonValue v = r.jsonObject().value("special_zone");
        // Only true or false changes the switch. With anything else, or nothing, the settings stay
        // as they are, and the answer still shows them in full.
        if (v.isBool())
            settings.insert("special_zone", v);
        state.values.insert(QStringLiteral("marketing_settings"), settings);
        return ok(settings);
    });
}

} // namespace

// Gives a page's row for a list. `at` must be a valid index into the decorated page rows, as it is
// not checked here.
QJsonObject standin::listedPageRow(State &state, qsizetype at)
{
    QJsonObject row = standin::decoratedPageRows(state).at(at).toObject();
    // Only custom pages are decorated when listed; rows of other types are passed on without a
    // call to pageAt.
    if (row.value("page_type") == QJsonValue("custom")) {
        (void)pageAt(state, QString::number(row.value("id").toInteger()));
        // Read again because `row` was copied before pageAt wrote the decoration. With the earlier
        // copy the first listing would lack the texts and later ones would have them.
        row = standin::decoratedPageRows(state).at(at).toObject();
    }
    // Unlike the detail route, this keeps a `name` the row already has and uses the title only in
    // its place.
    if (!row.contains("name"))
        row.insert("name", row.value("title"));
    return row;
}

// Registered with its routes alone: the pages live in the storefront area's rows and the switch in
// the state's values, so there is no slot of its own to save or restore.
static standin::Area area("shop_editor", install);
