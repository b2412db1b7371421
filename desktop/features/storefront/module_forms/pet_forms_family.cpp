// The forms of the planet (108), cat scroll (109), video wall (110) and
// footprint (111) pet modules.

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/panels/panel_tip.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace storefront {

namespace {

// A colour whose missing value shows `shown` without storing it.
QWidget *colorOr(ModuleEditor &e, const QString &label, const QString &key, const QString &shown)
{
    const ojson::Map s = e.settings();
    // The test is whether the key is present, not whether its value is null. Without accentColor
    // the field shows #C9A24B while the settings stay without the key, so an untouched colour can
    // still be told apart from a chosen one. Storing it here would end that.
    return e._colorField(label, key, s.contains(key) ? s.value(key) : ojson::Value(shown));
}

// The rows come out in the order of the pairs, first the label and then the settings key. An empty
// list gives no rows.
QList<QWidget *> colors(ModuleEditor &e, const QList<std::pair<QString, QString>> &labelsAndKeys)
{
    QList<QWidget *> out;
    for (const auto &[label, key] : labelsAndKeys)
        out << formColor(e, label, key);
    return out;
}

// The result is empty when _v2Space() is true, so a caller may append it to other rows without a
// check. A caller that gives it a section of its own has to test first, as petForm111 does, or the
// section would have a title and no rows.
QList<QWidget *> marginFields(ModuleEditor &e)
{
    if (e._v2Space())
        return {};
    return {e._numField(QStringLiteral("上边距"), QStringLiteral("vMarginTop"), 0),
            e._numField(QStringLiteral("下边距"), QStringLiteral("vMarginBottom"), 0)};
}

qint64 wholeOr(const ojson::Value &v, qint64 fallback)
{
    const double d = ModuleEditor::_num(v, double(fallback));
    // The fraction is cut toward zero, so 2.9 gives 2 and -1.5 gives -1. NaN and infinity have no
    // whole value and converting them is undefined in C++, so they give the fallback.
    return std::isfinite(d) ? qint64(std::trunc(d)) : fallback;
}

} // namespace

// The new style first asks how to draw the module, and the answer decides the rows after it: the
// tree gets generations and a legend, the litter only a note on the preview. The old style edits
// colours and sizes instead. Background, link and data follow in both.
QList<EditorSection> petForm108(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    const bool v2 = isV2(s);
    ModuleEditor::ShellOptions o;
    o.fields = false;
    o.motion = false;
    o.headerTip = QStringLiteral("右侧入口留空时,只要这只宠物确实有公开的父母资料,买家侧会自动出现「完整血统树」并点进五代血统树页;血统没公开的猫不给这个入口。想换文案或换去处,在这里填。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        QList<QWidget *> rows{
            e._segField(QStringLiteral("画成"), QStringLiteral("variant"),
                        {{QStringLiteral("tree"), QStringLiteral("血统树")}, {QStringLiteral("litter"), QStringLiteral("一窝的来处")}},
                        QStringLiteral("tree")),
            panelTip(QStringLiteral("一窝的来处:父母在上、中间一个「×」,这只和同窝的兄弟姐妹排在下面,圆头像、名字在下。同窝取详情页「同窝」那份,没有同窝就只出这一只。")),
        };
        const ojson::Value variant = s.value(QStringLiteral("variant"));
        // A missing variant is treated as the tree, which agrees with the default of the field
        // above. Generations and legend describe the tree alone, so they are not offered for a
        // litter, but their stored values stay.
        if (!variant.isNull() && toText(variant) == u"litter") {
            rows << panelGap(QStringLiteral("右边的预览仍按血统树画 —— 桌面这一层没有取同窝的通道,一窝的来处在小程序 / 网页后台的预览里看。"));
        } else {
            const ojson::Value g = s.value(QStringLiteral("generations"));
            // Only 2 or 3 can come out, since the field has just these two choices. A stored 3 or
            // 3.7 shows 3, while a missing value, 1 or 4 shows 2. The stored value itself is not
            // corrected until the merchant picks one.
            const qint64 shown = !g.isNull() && wholeOr(g, 2) == 3 ? 3 : 2;
            QPointer<ModuleEditor> self(&e);
            rows << choiceField(e, QStringLiteral("generations"), QStringLiteral("默认代数"),
                                {{QStringLiteral("2"), QStringLiteral("2 代")}, {QStringLiteral("3"), QStringLiteral("3 代")}},
                                QString::number(shown),
                                QStringLiteral("2 代 = 本代 + 父母;3 代再往上加一层祖父母。买家自己也能切,这里定的是打开时的那一档。"),
                                [self](const QString &v) {
                                    if (!self)
                                        return;
                                    // The choice field works with text, but the setting is a
                                    // number, so the picked "3" is stored as the integer 3. The
                                    // text can only be one of the two option keys above, which
                                    // both convert.
                                    self->settings().insert(QStringLiteral("generations"), qint64(v.toInt()));
                                    self->_bump();
                                })
                 << e._switchField(QStringLiteral("显示图例"), QStringLiteral("showLegend"), true)
                 << panelTip(QStringLiteral("树下面那行「已有档案 / 资料未公开」。虚线卡多的时候值得留着。"));
        }
        // Added after the branch because it holds for the tree and for the litter alike: parents
        // are fetched by the buyer's side and never entered here.
        rows << panelTip(QStringLiteral("父母与祖辈不用配:买家侧按这只宠物的公开血统实时取。资料没公开的位置画虚线占位,不隐藏。"));
        out << EditorSection{QStringLiteral("版式"), rows};
    } else {
        out << EditorSection{QStringLiteral("颜色"),
                             colors(e, {{QStringLiteral("背景"), QStringLiteral("background")},
                                        {QStringLiteral("标题色"), QStringLiteral("titleColor")},
                                        {QStringLiteral("副标题色"), QStringLiteral("subtitleColor")},
                                        {QStringLiteral("数值色"), QStringLiteral("statValueColor")},
                                        {QStringLiteral("标签色"), QStringLiteral("statLabelColor")}})};
        out << EditorSection{QStringLiteral("星球色"),
                             colors(e, {{QStringLiteral("父猫"), QStringLiteral("planetFatherColor")},
                                        {QStringLiteral("母猫"), QStringLiteral("planetMotherColor")},
                                        {QStringLiteral("其他"), QStringLiteral("planetOtherColor")}})};
        // The list type is spelled out because a bare braced list cannot stand on the left of +.
        // marginFields adds two rows or none, depending on the spacing mode.
        out << EditorSection{QStringLiteral("尺寸/时长"),
                             QList<QWidget *>{e._numField(QStringLiteral("主猫尺寸"), QStringLiteral("sunCatSize"), 0),
                                              e._numField(QStringLiteral("行星尺寸"), QStringLiteral("planetSize"), 0),
                                              e._numField(QStringLiteral("轨道1时长"), QStringLiteral("orbit1Duration"), 0),
                                              e._numField(QStringLiteral("轨道2时长"), QStringLiteral("orbit2Duration"), 0)}
                                 + marginFields(e)};
    }
    out << EditorSection{QStringLiteral("背景"), {e._imgList()}};
    out << formLinkSection(e);
    out << formDataSection(e);
    return out;
}

// One link, viewAllLink, serves two places in the new style: the entry beside the heading and the
// card at the end of the row. That is why the link row sits in its own content section and the
// tips in the form refer to it.
QList<EditorSection> petForm109(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    const bool v2 = isV2(s);
    ModuleEditor::ShellOptions o;
    o.motion = false;
    o.headerTip = QStringLiteral("标题右侧的「查看全部」与横滑末尾那张卡共用下面那份「查看全部链接」;这里的入口文案留空则按「查看全部」显示。");
    o.fieldsTip = QStringLiteral("照片比例固定 3:3.7,卡片高度按这几个开关自己算 —— 关掉一项,整排卡会一起变矮。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        QPointer<ModuleEditor> self(&e);
        // The photo ratio is fixed at 3:3.7, so the width chosen here also sets the photo height:
        // 180 wide gives 222 and the default 216 gives about 266. The rest of the card height
        // depends on which fields are switched on.
        out << EditorSection{
            QStringLiteral("版式"),
            {segNumField(e, QStringLiteral("卡片宽度"), QStringLiteral("cardWidth"),
                         {{180, QStringLiteral("紧凑")}, {216, QStringLiteral("标准")}, {260, QStringLiteral("宽")}}, 216,
                         QStringLiteral("一屏能看到一张半到两张卡最好看。")),
             e._pageSizeField(QStringLiteral("每页条数"), 100, 4),
             choiceField(e, QStringLiteral("priceAs"), QStringLiteral("价格位写什么"),
                         {{QStringLiteral("price"), QStringLiteral("价格")}, {QStringLiteral("level"), QStringLiteral("等级")}},
                         resolvePriceSlot(s), QStringLiteral("种猫常用「等级」:写这只猫的定级名(没定级就不写),不出价格。"),
                         [self](const QString &v) {
                             if (!self)
                                 return;
                             // The current settings are fetched when the merchant picks, not taken
                             // from the map read while the form was built, which may have been
                             // replaced since.
                             ojson::Map settings = self->settings();
                             const ojson::Value stored = settings.value(QStringLiteral("fields"));
                             // A new map from the stored one (or the fields as they resolve today).
                             ojson::Map fields;
                             // Without a stored map, the fields as they resolve now are written
                             // out in full. From then on the module has its own explicit set, even
                             // for fields the merchant did not touch, so dropping this step would
                             // lose what was shown until now.
                             const ojson::Map from = stored.isMap() ? stored.toMap() : resolveModuleFields(settings).toJson();
                             // Copying entry by entry leaves the stored map as it was until the
                             // finished one replaces it. With sex and a level slot stored, picking
                             // the price gives a new map with sex alone.
                             for (const auto &[k, val] : from)
                                 fields.insert(k, val);
                             // Price is expressed by the absence of priceAs, and only level is
                             // written. Choosing level and then price again therefore leaves no
                             // trace of the key.
                             if (v == u"level")
                                 fields.insert(QStringLiteral("priceAs"), QStringLiteral("level"));
                             else
                                 fields.remove(QStringLiteral("priceAs"));
                             settings.insert(QStringLiteral("fields"), fields);
                             self->_bump();
                         }),
             e._switchField(QStringLiteral("末尾「查看全部」卡"), QStringLiteral("showTailCard"), true),
             panelTip(QStringLiteral("滑到最后给一张去列表页的卡,配了下面的「查看全部链接」才会出现。"))}};
    }
    // The old style types its title here, and the new style takes it from the shell's heading. The
    // link row follows in both.
    QList<QWidget *> content;
    if (!v2)
        content << e._txt(QStringLiteral("标题"), QStringLiteral("title"));
    content << e._linkRow(QStringLiteral("查看全部链接"), e._nb(QStringLiteral("viewAllLink")));
    if (v2)
        content << panelTip(QStringLiteral("新版风格下这份链接同时管两处:标题右侧的「查看全部」和横滑末尾那张卡。"));
    out << EditorSection{QStringLiteral("内容"), content};
    if (!v2)
        out << EditorSection{QStringLiteral("颜色"),
                             colors(e, {{QStringLiteral("背景"), QStringLiteral("background")},
                                        {QStringLiteral("标题色"), QStringLiteral("titleColor")},
                                        {QStringLiteral("名称色"), QStringLiteral("nameColor")},
                                        {QStringLiteral("价格色"), QStringLiteral("priceColor")},
                                        {QStringLiteral("分区底色"), QStringLiteral("sectionBgColor")}})};
    out << formLinkSection(e);
    QList<QWidget *> middle;
    // The note explains why no category bar appears, so it is added only where that can puzzle the
    // merchant: in the new style with cats picked by hand. In remote mode the bar can appear once
    // there are enough categories.
    if (v2 && !e._remote())
        middle << panelTip(QStringLiteral("分类条只在「远程」模式且配了 2 个以上分类时才出现:切分类靠的是按该分类的筛选条件重新取数,手挑的名单没有条件可换。"));
    out << formDataSection(e, {}, middle);
    return out;
}

// The two styles share almost nothing here: the new one is a grid with a filter, captions and a
// limit, the old one a tilted 3D wall with its own texts, colours and sliders. Background picture,
// link and data section are common to both.
QList<EditorSection> petForm110(ModuleEditor &e)
{
    const bool v2 = isV2(e.settings());
    ModuleEditor::ShellOptions o;
    o.fields = false;
    o.motion = false;
    o.headerTip = QStringLiteral("标题第一次会沿用现有样式里的猫舍名称;改成「日常影像」这类说明这块内容的词更合适。");
    o.colorsTip = QStringLiteral("这个模块的老底色是纯黑(3D 墙需要),新版风格是浅底 —— 建议把模块底色改成跟随页面。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        // Each tip follows the field it explains, so the pairs must be moved together. With six
        // items and the first one across the full width, five remain for the two columns, which
        // makes three more rows, the last one half filled.
        out << EditorSection{
            QStringLiteral("版式"),
            {e._segField(QStringLiteral("默认筛选"), QStringLiteral("mediaFilter"),
                         {{QStringLiteral("all"), QStringLiteral("全部")}, {QStringLiteral("video"), QStringLiteral("视频")},
                          {QStringLiteral("photo"), QStringLiteral("照片")}},
                         QStringLiteral("all")),
             panelTip(QStringLiteral("买家打开时先看哪一类。两类都有素材时顶部才出这一行 tab,买家自己能切。")),
             e._segField(QStringLiteral("格子下面写"), QStringLiteral("caption"),
                         {{QStringLiteral("name"), QStringLiteral("猫名")}, {QStringLiteral("date"), QStringLiteral("日期 · 记录")},
                          {QStringLiteral("record"), QStringLiteral("只写记录")}},
                         QStringLiteral("name")),
             panelTip(QStringLiteral("日期 · 记录 / 只写记录:改从公开的日常记录里取,一格一条,下面写「10.26 · 记录的第一行」或只写那一行(没写文字写猫名)。这时不看选的宠物,全店公开记录都算;预览只显示版式。")),
             e._switchField(QStringLiteral("首张通栏"), QStringLiteral("featuredFirst"), true),
             panelTip(QStringLiteral("开着时第一张按 4:3 通栏铺,其余两列正方;关掉则全部两列。")),
             segNumField(e, QStringLiteral("最多显示"), QStringLiteral("maxItems"),
                         {{4, QStringLiteral("4 张")}, {6, QStringLiteral("6 张")}, {8, QStringLiteral("8 张")}, {12, QStringLiteral("12 张")}},
                         6, QStringLiteral("超出的部分:标题组配了右侧入口就交给那个链接,没配就在底部给「展开更多」。")),
             e._switchField(QStringLiteral("视频默认静音"), QStringLiteral("muted"), true),
             panelTip(QStringLiteral("买家点开才播;默认静音更稳妥,要出声可以关掉。")),
             panelGap(QStringLiteral("右边的预览只画封面与播放键,不放视频 —— 桌面这一层没有播放器。")),
             panelGap(QStringLiteral("视频角标只能写「视频」,显示不了时长:上传的视频没有记下时长。"))}};
    } else {
        QList<QWidget *> words;
        // Each pair is a label and the top-level settings key its text is stored under. The three
        // figures are free text with a label and a value each, so another figure would need two
        // more pairs.
        for (const auto &[label, key] : QList<std::pair<QString, QString>>{
                 {QStringLiteral("猫舍名"), QStringLiteral("mewsteadName")}, {QStringLiteral("副标题"), QStringLiteral("subTitle")},
                 {QStringLiteral("按钮文字"), QStringLiteral("btnText")}, {QStringLiteral("统计1标签"), QStringLiteral("stat1Label")},
                 {QStringLiteral("统计1数值"), QStringLiteral("stat1Value")}, {QStringLiteral("统计2标签"), QStringLiteral("stat2Label")},
                 {QStringLiteral("统计2数值"), QStringLiteral("stat2Value")}, {QStringLiteral("统计3标签"), QStringLiteral("stat3Label")},
                 {QStringLiteral("统计3数值"), QStringLiteral("stat3Value")}})
            words << e._txt(label, key);
        out << EditorSection{QStringLiteral("文案"), words};
        out << EditorSection{QStringLiteral("颜色"),
                             colors(e, {{QStringLiteral("背景"), QStringLiteral("background")}, {QStringLiteral("信息色"), QStringLiteral("infoColor")}})};
        QList<QWidget *> sliders;
        // The columns are label, key, lowest, highest and fallback, and each fallback must lie
        // within its range. They are doubles because whole and fractional settings share the
        // table. At the fallbacks, a row 200 high with a width-to-height ratio of 0.625 has cards
        // 125 wide.
        for (const auto &[label, key, from, to, fallback] : QList<std::tuple<QString, QString, double, double, double>>{
                 {QStringLiteral("行高"), QStringLiteral("rowHeight"), 60, 500, 200},
                 {QStringLiteral("卡片宽高比"), QStringLiteral("aspectRatio"), 0.5, 2, 0.625},
                 {QStringLiteral("间距"), QStringLiteral("gap"), 0, 60, 12},
                 {QStringLiteral("景深"), QStringLiteral("perspective"), 200, 2000, 1000},
                 {QStringLiteral("X 旋转"), QStringLiteral("rotateX"), -60, 60, 0},
                 {QStringLiteral("Y 旋转"), QStringLiteral("rotateY"), -60, 60, 0},
                 {QStringLiteral("Z 旋转"), QStringLiteral("rotateZ"), -90, 90, 0},
                 {QStringLiteral("视频占比"), QStringLiteral("videoProbability"), 0, 1, 0.5}})
            sliders << e._sliderField(label, key, from, to, fallback);
        out << EditorSection{QStringLiteral("3D 效果"), sliders};
        out << EditorSection{QStringLiteral("尺寸"),
                             {e._numField(QStringLiteral("最短时长"), QStringLiteral("durationMin"), 0),
                              e._numField(QStringLiteral("最长时长"), QStringLiteral("durationMax"), 0),
                              e._switchField(QStringLiteral("显示信息"), QStringLiteral("showInfo"), true)}};
    }
    // The background is a single picture stored under backgroundImage, edited with _imgStr,
    // whereas petForm108 edits a picture list with _imgList.
    out << EditorSection{QStringLiteral("背景"), {e._imgStr(QStringLiteral("背景图"), QStringLiteral("backgroundImage"))}};
    out << formLinkSection(e);
    QList<QWidget *> middle;
    if (v2)
        middle << e._pageSizeField(QStringLiteral("每页条数"), 100, 4);
    // The page size goes into the fourth list. petForm109 passes a list of the same name as the
    // third, so the empty lists here are needed to keep the place.
    out << formDataSection(e, {}, {}, middle);
    return out;
}

// There is neither a data nor a link section: the cities are counted from kittens already sold, so
// there is nothing to pick. The form edits the shell, the theme, the colours of the map and, where
// spacing allows, the margins.
QList<EditorSection> petForm111(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    const bool v2 = isV2(s);
    // Only the exact text ink selects the dark theme. A missing or different value is treated as
    // light, in line with the default of the theme field. The answer picks the tip under that
    // field and the note about colours further down.
    const bool ink = toText(s.value(QStringLiteral("theme"))) == u"ink";
    ModuleEditor::ShellOptions o;
    o.fields = false;
    o.motion = false;
    o.colorsTip = QStringLiteral("这一段管的是模块外壳(墨色 / 辅助色 / 点缀色 / 卡面 / 描边);版图自己那几个色在下面「版图颜色」里,两者分工不混。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        out << EditorSection{
            QStringLiteral("版图"),
            {e._segField(QStringLiteral("配色主题"), QStringLiteral("theme"),
                         {{QStringLiteral("ink"), QStringLiteral("墨底金点")}, {QStringLiteral("light"), QStringLiteral("浅色")}},
                         QStringLiteral("light")),
             panelTip(ink ? QStringLiteral("保持星图原本的墨底金点 —— 它自成一体,浅色首页里会是一块深色的版图。")
                          : QStringLiteral("版图换成浅底灰点、城市亮点走点缀色,与浅色套装同调;买家从卡片点进全屏地图时也是浅色。")),
             e._switchField(QStringLiteral("显示统计"), QStringLiteral("showStats"), true),
             panelTip(QStringLiteral("版图上方那行「N 座城市 · M 只已到家」。"))}};
    } else {
        out << EditorSection{QStringLiteral("内容"), {e._txt(QStringLiteral("标题"), QStringLiteral("title"))}};
    }
    QList<QWidget *> map;
    // An empty background has a meaning of its own, the default dark ground. The field therefore
    // gets the stored value as it is, with a hint, instead of a colour shown in its place as the
    // rows after it do.
    if (!v2)
        map << e._colorField(QStringLiteral("卡片背景"), QStringLiteral("background"), s.value(QStringLiteral("background")), true,
                             QStringLiteral("留空 = 默认墨底"));
    // These three are offered in both styles. The number and secondary text colours follow only in
    // the old style, since the new one takes them from the palette of the shell. The colours shown
    // are those of the dark map.
    map << colorOr(e, QStringLiteral("版图金调"), QStringLiteral("accentColor"), QStringLiteral("#C9A24B"))
        << colorOr(e, QStringLiteral("城市亮点"), QStringLiteral("dotColor"), QStringLiteral("#F3E4BE"))
        << colorOr(e, QStringLiteral("主文字"), QStringLiteral("textColor"), QStringLiteral("#E7E2D4"));
    if (!v2)
        map << colorOr(e, QStringLiteral("数字颜色"), QStringLiteral("numColor"), QStringLiteral("#C3A356"))
            << colorOr(e, QStringLiteral("次要文字"), QStringLiteral("mutedColor"), QStringLiteral("#9A948A"));
    map << panelTip(QStringLiteral("金调管连线 / 光晕 / 海外胶囊 / 点亮省份,亮点管那颗会呼吸的城市点。"));
    if (v2)
        map << panelTip(QStringLiteral("数字与次要文字在新版里跟「配色」那一段的主文字 / 次要文字走,不在这里单配。"));
    // The note is needed only for the light theme of the new style, where the dark originals shown
    // above give way until the merchant changes them. Without it the colours in these fields would
    // not match the preview.
    if (v2 && !ink)
        map << panelGap(QStringLiteral("这几项两种主题下都生效;还没动过的那几个墨底原值在浅色主题里会自动让位给浅色调色板(米白亮点画在浅底上等于没画),想自己定就直接改。"));
    out << EditorSection{QStringLiteral("版图颜色"), map};
    // marginFields would return nothing when _v2Space() is true, so the same condition is tested
    // here to keep an empty section out of the panel.
    if (!v2 && !e._v2Space())
        out << EditorSection{QStringLiteral("外观"), marginFields(e)};
    // The second tip depends on the style because the two behave differently without cities: the
    // new one hides its heading too and reports a failed load with a retry, the old one hides the
    // whole card.
    out << EditorSection{
        QStringLiteral("说明"),
        {panelTip(QStringLiteral("版图上的城市来自已售崽崽的到家信息,自动统计,无需手动维护;仅统计公开展示中的崽崽。")),
         panelTip(v2 ? QStringLiteral("还没有城市时整块隐藏(连标题一起),不会露出空版图;网络没拉到则显示「足迹暂未加载」并可重试,不会说成「还没有城市」。")
                     : QStringLiteral("还没有任何已点亮的城市时,该模块在小程序端整卡自动隐藏,不会露出空版图。")),
         panelGap(QStringLiteral("右边预览的城市是固定示意样本,版图点位与小程序端同一套算法;实际城市以小程序端实时数据为准。"))}};
    return out;
}

} // namespace storefront
