/*
 * Builds the templates from which the shop editor adds modules, in three groups, and turns a
 * chosen one into a module. The templates are mostly JSON literals read by parsed(); the pet ones
 * are laid over the defaults of module_skins.h. moduleTemplateGroups() builds them once and shares
 * them, so a caller asks templateExhausted() whether the page may take another module of that key,
 * then gets its own copy from moduleFromTemplate(). Several steps change a nested map through
 * value(...).toMap(), which relies on that call reaching the stored map and not a copy of it.
 */
#include "desktop/features/storefront/shop_editor/add_templates.h"

#include "shared/core/config/hosts.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/pets/module_skins.h"

#include <QUrl>

namespace storefront {

namespace {

// Meant for the literals of this file, not for outside input: a literal that is no JSON map stops
// a debug build at the assertion. In a release build the assertion is gone, and a text that can't
// be read gives an empty map, so the template would lose its name, type and key.
ojson::Map parsed(const QByteArray &json)
{
    const std::optional<ojson::Value> v = ojson::read(json);
    Q_ASSERT(v && v->isMap());
    return v ? v->toMap() : ojson::Map();
}

// The five slide modes the slide show and the cat slide offer.
const char *const kModes = R"([{"label":"普通","value":0},{"label":"过渡动画","value":"transformer"},)"
                           R"({"label":"滑动卡片","value":"tinder"},{"label":"左向堆叠","value":"stackLeft"},)"
                           R"({"label":"右向堆叠","value":"stackRight"}])";

// Reads the text anew on each call, so the slide show and the cat slide each hold a list of their
// own. The result is dereferenced unchecked, so kModes has to stay valid JSON.
ojson::Value modes()
{
    return *ojson::read(QByteArrayView(kModes));
}

// The path below begins with a slash, so every slash at the end of the host goes first; a host
// ending in "//" loses both, and the address has exactly one slash at the join.
QString bannerThumb()
{
    QString host = Hosts::cdnHost().toString();
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + QStringLiteral("/mewstead-mini/icons/banner_thumb.png");
}

// The order of the appends is the order of the templates in the group. Fields beside "object"
// (list, defaultItem, isNew, limit) belong to the template as a whole, while "object" holds the
// settings of the module itself.
QList<ojson::Map> basicTemplates()
{
    QList<ojson::Map> out;
    ojson::Map swiper = parsed(R"({"name":"轮播图","type":0,"key":"swiper","object":{"background":{"hex":"transparent"},)"
                               R"("indicatorBackground":{"hex":"#e3f0f8"},"activeColor":{"hex":"#fda200"},"interval":5000,)"
                               R"("autoplay":true,"width":750,"height":750,"radius":0,"inset":true,"indicator":"line","mode":0},"list":[]})");
    // Added after parsing because the modes are shared with the cat slide. The insert has to land
    // in the map inside swiper; on a detached copy the modes would be lost without any error.
    swiper.value(QStringLiteral("object")).toMap().insert(QStringLiteral("modes"), modes());
    out << swiper;
    out << parsed(R"({"name":"单张图片","type":3,"key":"photo","object":{"pics":[],"canScan":false,"radius":0,"margin":0,)"
                  R"("vMargin":0,"linkType":"","link":""}})");
    // The list starts with two blank entries, shaped like defaultItem, under the layout "row2". A
    // field added to defaultItem has to be added to both entries too, since the three are written
    // out separately.
    out << parsed(R"({"name":"魔方","type":24,"key":"magic-cube","isNew":true,"object":{"layout":"row2","gap":8,)"
                  R"("textStyle":"overlay","auto":""},"defaultItem":{"url":"","title":"","subtitle":"","linkType":"","link":"",)"
                  R"("query":{}},"list":[{"url":"","title":"","subtitle":"","linkType":"","link":"","query":{}},)"
                  R"({"url":"","title":"","subtitle":"","linkType":"","link":"","query":{}}]})");
    out << parsed(R"({"name":"公告","type":26,"key":"notice","isNew":true,"object":{"mode":"scroll","tone":"auto","icon":"bell"},)"
                  R"("defaultItem":{"text":"","linkType":"","link":"","query":{}},"list":[{"text":"","linkType":"","link":"","query":{}}]})");
    ojson::Map banner = parsed(R"({"name":"横幅","type":12,"key":"banner","object":{"topMargin":10,"bottomMargin":10,"hMargin":10,)"
                               R"("layout":"side","title":"我的猫舍","background":{"hex":"#FFD082"},"description":"",)"
                               R"("image":[],"button":{"text":"","linkType":"","link":""}}})");
    // The literal has an empty "image" list, because the address depends on the CDN host and is
    // known only at run time. This puts a list of one {"url": ...} map in its place.
    banner.value(QStringLiteral("object")).toMap().insert(QStringLiteral("image"),
                                                          ojson::List{ojson::Map{{QStringLiteral("url"), bannerThumb()}}});
    out << banner;
    // The tail of an "object" that two menus share. It starts in the middle of the map and its
    // last brace closes "object", so the text before it must open "object" and end with a comma,
    // and the text after it goes on at the template's top level.
    const char *menuObject = R"("nameColor":{"hex":"#333333"},"iconColor":{"hex":"#333333"},"iconSize":50,"nameSize":24,)"
                             R"("iconBackground":{"hex":"#90a5bb3a"}})";
    // The blank entry both menus use as defaultItem; it has the same fields as the entries made by
    // item() below, so change the two together.
    const char *menuItem = R"({"name":"菜单","iconText":"","icon":[],"linkType":"","link":""})";
    // Both texts are pasted into the JSON without escaping, so neither may hold a quote or a
    // backslash. item("在售", "在") gives an entry named 在售 whose iconText is 在.
    const auto item = [](const char *name, const char *letter) -> QByteArray {
        return QByteArray(R"({"name":")") + name + R"(","iconText":")" + letter + R"(","icon":[],"linkType":"","link":""})";
    };
    // The first piece is wrapped in QByteArray because + can't join two plain character pointers;
    // from there on each + appends to the byte array.
    out << parsed(QByteArray(R"({"name":"快捷菜单","type":20,"key":"menu","object":{"iconStyle":"line",)") + menuObject +
                  R"(,"defaultItem":)" + menuItem + R"(,"list":[)" + item("在售", "在") + ',' + item("种猫", "种") + ',' +
                  item("预约", "预") + ',' + item("联系", "联") + "]}");
    // Differs from the menu above by "column":4 and by its entries: 环境 comes in and 联系 drops out,
    // which leaves four entries for the four columns.
    out << parsed(QByteArray(R"({"name":"多行菜单","type":11,"key":"multi-menu","object":{"iconStyle":"line","column":4,)") +
                  menuObject + R"(,"defaultItem":)" + menuItem + R"(,"list":[)" + item("在售", "在") + ',' + item("种猫", "种") +
                  ',' + item("环境", "环") + ',' + item("预约", "预") + "]}");
    // Unlike the menu entries, these have an empty iconText and start with the linkType "shop".
    // The name is pasted unescaped here as well.
    const auto guideItem = [](const char *name) -> QByteArray {
        return QByteArray(R"({"name":")") + name + R"(","iconText":"","icon":[],"linkType":"shop","link":""})";
    };
    out << parsed(QByteArray(R"({"name":"导流栏","type":23,"key":"guide-nav","object":{"layout":"top","sticky":true,)"
                             R"("sideWidth":180,"topHeight":100,"gap":16,"background":{"hex":"#ffffff"},"textColor":{"hex":"#333333"},)"
                             R"("activeColor":{"hex":"#2383e7"},"iconSize":44,"nameSize":24,"border":{"show":false,"color":{"hex":"#e8e8e8"}},)"
                             R"("radius":12,"shadow":false,"itemPaddingHorizontal":16,"itemPaddingVertical":10,)"
                             R"("itemBgColor":{"hex":"#f5f5f5"},"itemActiveBgColor":{"hex":"#ffffff"},"activeBold":false},)"
                             R"("defaultItem":)") +
                  guideItem("菜单") + R"(,"list":[)" + guideItem("菜单1") + ',' + guideItem("菜单2") + ',' + guideItem("菜单3") + "]}");
    // The entries of this module sit in object.items, not in a "list" beside "object", and there
    // is no defaultItem. Code that walks "list" finds nothing here.
    out << parsed(R"({"name":"水平滚动","type":21,"key":"horizontal-scroll","object":{"height":120,"itemWidth":100,)"
                  R"("itemHeight":100,"itemGap":16,"background":{"hex":"#ffffff"},"itemBackground":{"hex":"#f6f7f9"},)"
                  R"("backgroundImage":null,"topMargin":20,"bottomMargin":20,"hMargin":20,)"
                  R"("items":[{"image":null,"link":null,"linkType":null}]}})");
    // The type number stands twice, beside "object" and inside it, here and in the text template
    // below; keep the two equal. fontSize is the text "16", not a number.
    out << parsed(R"({"name":"标题","type":1,"key":"title","object":{"type":1,"title":"这里是标题文字","fontAlign":"left",)"
                  R"("fontSize":"16","fontColor":{"hex":"#333333"}}})");
    out << parsed(R"({"name":"正文","type":2,"key":"text","object":{"type":2,"content":"这里是正文内容","textAlign":"left"}})");
    out << parsed(R"({"name":"视频","type":4,"key":"video","object":{"video":[],"loaded":false,"thumb":null,"height":0,"inset":true}})");
    out << parsed(R"({"name":"双列视频","type":22,"key":"video-grid","object":{"columns":2,"gap":12,"margin":0,"vMarginTop":0,)"
                  R"("vMarginBottom":0,"muted":true,"showControls":false,"resetOnLeave":true},)"
                  R"("list":[{"video":[],"preview":null,"height":0}]})");
    out << parsed(R"({"name":"按钮","type":5,"key":"button","object":{"topMargin":10,"bottomMargin":10,"hMargin":20,)"
                  R"("background":{"hex":"#333333"},"color":{"hex":"#ffffff"},"variant":"solid","shape":"small","fit":"full",)"
                  R"("button":{"text":"点击查看","linkType":"","link":""}}})");
    out << parsed(R"({"name":"分割线","type":9,"key":"separator","object":{"style":"hairline","color":{"hex":"#999999"},)"
                  R"("width":80,"height":2,"paddingTop":10,"paddingBottom":10}})");
    return out;
}

// A pet template: the key's defaults with `over` set over them.
ojson::Map petTemplate(const char *name, int type, const char *key, const char *over, const char *extras, bool item, bool list)
{
    // The order matters: the defaults come first and `over` second, so `over` wins where both have
    // a key. The merge is one level deep: a nested map such as "background" replaces the default
    // one whole. `extras` may be null and goes beside "object", not into it. `item` and `list`
    // decide whether the template has those fields at all, so code reading them has to cope with
    // their absence.
    const QString k = QString::fromUtf8(key);
    ojson::Map tpl{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("type"), type}, {QStringLiteral("key"), k}};
    if (extras)
        for (const auto &[ek, ev] : parsed(extras))
            tpl.insert(ek, ev);
    ojson::Map object = petModuleDefaults(k);
    for (const auto &[ok, ov] : parsed(over))
        object.insert(ok, ov);
    tpl.insert(QStringLiteral("object"), object);
    if (item)
        tpl.insert(QStringLiteral("defaultItem"), petModuleDefaultItem(k));
    if (list)
        tpl.insert(QStringLiteral("list"), petModuleList(k));
    return tpl;
}

// For example, compose-statis gets limit 1 and position beside its "object", a list from
// petModuleList() and no defaultItem, because its flags are false and true.
QList<ojson::Map> petTemplates()
{
    // Passed as `extras`, so "current" lands at the top level of the template, next to name and
    // key.
    const char *current = R"({"current":0})";
    QList<ojson::Map> out;
    out << petTemplate("数据展示", 101, "compose-statis", R"({"color":{"hex":"#333"},"reality":true})",
                       R"({"limit":1,"position":""})", false, true);
    out << petTemplate("宠物复合轮播", 100, "compose-cats",
                       R"({"background":{"hex":"transparent"},"itemBackground":{"hex":"#ffffff"},"loadMode":2,"query":{}})",
                       current, true, true);
    out << petTemplate("宠物列表", 102, "compose-cat-list",
                       R"({"loadMode":2,"fontColor":{"hex":"#333333"},"styleType":"default","layoutMode":"double",)"
                       R"("containerBgColor":{"hex":"#f5f5f5"},"contentBgColor":{"hex":"#ffffff"},"itemBackground":{"hex":"#ffffff"},)"
                       R"("itemRadius":16,"categoryLayout":"wrap","categoryBgColor":{"hex":"#ffffff"},)"
                       R"("categoryItemBgColor":{"hex":"#f5f5f5"},"categoryActiveBgColor":{"hex":"#007aff"},)"
                       R"("categoryTextColor":{"hex":"#333333"},"categoryActiveTextColor":{"hex":"#ffffff"},"categoryRadius":100,)"
                       R"("tabActiveBgColor":{"hex":"#ffffff"},"tabInactiveBgColor":{"hex":"#e0e0e0"},)"
                       R"("tabActiveTextColor":{"hex":"#333333"},"tabInactiveTextColor":{"hex":"#666666"},"prefixIcon":null,"query":{}})",
                       current, true, true);
    ojson::Map slide = petTemplate("宠物轮播", 103, "compose-cat-slide",
                                   R"({"background":{"hex":"transparent"},"indicatorBackground":{"hex":"#e3f0f8"},)"
                                   R"("activeColor":{"hex":"#fda200"},"interval":5000,"autoplay":true,"width":750,"height":750,)"
                                   R"("radius":0,"mode":0,"modes":[],"loadMode":2,"query":{}})",
                                   current, true, true);
    // The empty "modes" in the literal above only holds the place; this replaces it with the five
    // shared modes, again through the map stored inside slide.
    slide.value(QStringLiteral("object")).toMap().insert(QStringLiteral("modes"), modes());
    out << slide;
    out << petTemplate("宠物介绍", 105, "compose-cat-introduce",
                       R"({"background":{"hex":"transparent"},"indicatorBackground":{"hex":"#e3f0f8"},"activeColor":{"hex":"#fda200"},)"
                       R"("interval":5000,"autoplay":true,"radius":0,"loadMode":2,"breadList":[],"query":{},)"
                       R"("button":{"text":"点击查看","linkType":"","link":""}})",
                       current, true, true);
    out << petTemplate("自动滚动", 104, "compose-auto-scroll",
                       R"({"loadMode":2,"title":"","fontColor":{"hex":"#333333"},"background":{"hex":"#ffffff"},"backgroundImage":[],)"
                       R"("button":{"text":"查看全部","linkType":"","link":""},"duration":50000,"direction":1,"query":{}})",
                       current, true, true);
    out << petTemplate("宠物展示", 106, "compose-pet-showcase",
                       R"({"loadMode":2,"borderColor":{"hex":"#e3f3f6"},"categoryBgColor":{"hex":"#f6f7f9"},)"
                       R"("categoryTextColor":{"hex":"#333333"},"cardGap":16,"showIndicators":true,"showCategoryCount":true,)"
                       R"("autoPlay":true,"autoPlayInterval":3000,"cornerIcons":{"topLeft":{"enabled":false,"icon":[],"size":24},)"
                       R"("topRight":{"enabled":false,"icon":[],"size":24},"bottomLeft":{"enabled":false,"icon":[],"size":24},)"
                       R"("bottomRight":{"enabled":false,"icon":[],"size":24}},"categories":[{"name":"全部","id":"all"}],"query":{}})",
                       current, true, true);
    out << petTemplate("魔镜记录", 107, "compose-magic-record",
                       R"({"background":{"hex":"transparent"},"vMarginTop":0,"vMarginBottom":0})", nullptr, true, true);
    out << petTemplate("星球", 108, "compose-planet",
                       R"({"background":{"hex":"#0b0b0b"},"titleColor":{"hex":"#d4af37"},"subtitleColor":{"hex":"#888888"},)"
                       R"("statValueColor":{"hex":"#ffffff"},"statLabelColor":{"hex":"#666666"},"planetFatherColor":{"hex":"#89CFF0"},)"
                       R"("planetMotherColor":{"hex":"#F4C2C2"},"planetOtherColor":{"hex":"#ffffff"},"sunCatSize":80,"planetSize":40,)"
                       R"("planetGSize":30,"orbit1Duration":20,"orbit2Duration":35,"itemGap":15,"vMarginTop":0,"vMarginBottom":0,)"
                       R"("backgroundImage":[],"backgroundSize":"cover","backgroundRepeat":"no-repeat","backgroundPosition":"center"})",
                       nullptr, true, true);
    // The limit of 1 lets the page hold one footprint module: templateExhausted() is true as soon
    // as one is there. Both flags are false, so this template has neither defaultItem nor list.
    out << petTemplate("宠舍足迹", 111, "compose-footprint",
                       R"({"title":"","background":{"hex":""},"accentColor":{"hex":"#C9A24B"},"dotColor":{"hex":"#F3E4BE"},)"
                       R"("numColor":{"hex":"#C3A356"},"textColor":{"hex":"#E7E2D4"},"mutedColor":{"hex":"#9A948A"},)"
                       R"("vMarginTop":0,"vMarginBottom":0})",
                       R"({"limit":1})", false, false);
    out << petTemplate("宠物水平滚动", 109, "compose-cat-scroll",
                       R"({"background":{"hex":"transparent"},"viewAllLink":{"linkType":"","link":"","query":{}}})", nullptr, false,
                       false);
    // The stat values are texts, since one of them, "1000+", is no number.
    out << petTemplate("视频墙", 110, "compose-video-wall",
                       R"({"background":{"hex":"#000000"},"rowHeight":320,"aspectRatio":0.625,"gap":24,"perspective":1200,)"
                       R"("rotateY":-15,"rotateX":10,"rotateZ":0,"durationMin":10,"durationMax":25,"videoProbability":0.3,)"
                       R"("showInfo":true,"mewsteadName":"我的猫舍","subTitle":"欢迎来到我们的猫舍","stat1Label":"待找家长",)"
                       R"("stat1Value":"12","stat2Label":"繁育计划","stat2Value":"5","stat3Label":"访问人数","stat3Value":"1000+",)"
                       R"("infoColor":{"hex":"#ffffff"}})",
                       nullptr, false, true);
    return out;
}

QList<ojson::Map> shopTemplates()
{
    // The "show" switches shared by the goods showcase and the goods tabs. The piece closes its
    // own map but not the "object" around it, so each user adds that brace: the showcase goes on
    // with a list, the tabs end the template with "}}".
    const char *show = R"("show":{"struck":true,"sales":true,"member":false,"cart":"circle","badge":true,"soldout":"dim"})";
    QList<ojson::Map> out;
    // The limit of 6 is inside object.source, so it doesn't restrict how many showcases a page may
    // hold; templateExhausted() reads only a limit at the top level. The same goes for the limit
    // of 8 in the tabs' "object".
    out << parsed(QByteArray(R"({"name":"商品橱窗","type":200,"key":"commerce-commodity","object":{"title":"",)"
                             R"("enTitle":"SELECTION","linkText":"进入商城","link":"","linkType":"","query":{},)"
                             R"("background":{"hex":"#ffffff"},"titleColor":{"hex":"#333333"},"linkTextColor":{"hex":"#999999"},)"
                             R"("itemBackground":{"hex":"#f5f5f5"},"tagBgColor":{"hex":"#d4af37"},"tagTextColor":{"hex":"#ffffff"},)"
                             R"("vMarginTop":24,"vMarginBottom":30,"source":{"type":"hot","ids":[],"include_children":true,"limit":6},)"
                             R"("layout":"two",)") +
                  show + R"(},"list":[]})");
    // Type 25 lies among the numbers of the basic group although the template is listed here, so
    // the group can't be told from the type number.
    out << parsed(R"({"name":"搜索框","type":25,"key":"goods-search","isNew":true,"object":{"style":"plate",)"
                  R"("placeholder":"搜索商品","hotwords":[],"buttonText":"搜索"}})");
    out << parsed(QByteArray(R"({"name":"分类 Tab","type":201,"key":"goods-tabs","isNew":true,"object":{"autoTabs":true,)"
                             R"("tabs":[],"showAll":true,"layout":"two","limit":8,"sticky":true,)") +
                  show + "}}");
    out << parsed(R"({"name":"领券","type":202,"key":"coupons","isNew":true,"object":{"mode":"auto","layout":"row"},)"
                  R"("defaultItem":{"template_id":null},"list":[]})");
    out << parsed(R"({"name":"你家的猫在吃","type":203,"key":"parent-foods","isNew":true,"object":{"title":"你家的猫在吃",)"
                  R"("layout":"card","showRunOut":true}})");
    return out;
}

// Brings keys to text, so that a key that isn't a string can still be compared. A null key becomes
// an empty text, and two null keys therefore count as equal.
QString keyText(const ojson::Value &v)
{
    return v.isString() ? v.toString() : (v.isNull() ? QString() : ojson::textForm(v));
}

} // namespace

const QList<ModuleTemplateGroup> &moduleTemplateGroups()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The banner's picture address is fixed at that moment too: a CDN host changed later
    // doesn't reach it.
    static const QList<ModuleTemplateGroup> groups{
        {QStringLiteral("基础组件"), basicTemplates()},
        {QStringLiteral("宠物组件"), petTemplates()},
        {QStringLiteral("电商组件"), shopTemplates()},
    };
    return groups;
}

// Counts the modules on the page with the template's key and compares the count with its limit.
// With limit 1, an empty page gives 0 >= 1, false, and one such module gives 1 >= 1, true. A limit
// of 0 would be exhausted from the start.
bool templateExhausted(const ojson::Map &tpl, const ojson::List &modules)
{
    const ojson::Value limit = tpl.value(QStringLiteral("limit"));
    // Most templates have no limit and may be added any number of times; a limit that isn't a
    // number counts as none.
    if (!limit.isNumber())
        return false;
    const QString key = keyText(tpl.value(QStringLiteral("key")));
    int count = 0;
    for (const ojson::Value &m : modules)
        if (keyText(m.toMap().value(QStringLiteral("key"))) == key)
            ++count;
    return count >= limit.toDouble();
}

ojson::Map moduleFromTemplate(const ojson::Map &tpl, qint64 id)
{
    // Writing the template out and reading it back gives a copy that shares no nested map or list
    // with it. Without this, the insert of "space" below, or a later edit of the module, could
    // change the shared template and every module added from it afterwards.
    ojson::Map copy = ojson::read(ojson::write(tpl))->toMap();
    // The mark belongs to the template only; the other fields, limit and defaultItem among them,
    // stay in the module.
    copy.remove(QStringLiteral("isNew"));
    copy.insert(QStringLiteral("id"), id);
    const ojson::Value object = copy.value(QStringLiteral("object"));
    // The spacing is worked out from the copy, which already has its id and no longer has isNew,
    // and is stored inside "object", replacing a "space" that was there. A template whose "object"
    // is no map gets none. `object` is a separate value, so this too relies on toMap() reaching
    // the map held by copy.
    if (object.isMap())
        object.toMap().insert(QStringLiteral("space"), newModuleSpace(copy).toJson());
    return copy;
}

} // namespace storefront
