// The forms of the first five pet modules: cats (100), statistics (101), cat
// list (102), cat slide (103) and auto-scroll (104). They edit appearance,
// layout and the data mode; the data fields stay as they are.

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/panels/panel_tip.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace storefront {

namespace {

using Options = QList<std::pair<QString, QString>>;

// The cat list (102) and auto-scroll (104) forms place this right after their fontColor field in
// the new style, because that field and the main text slot of the palette edit the same value. A
// new widget is built per call, so the forms do not share one.
QWidget *inkTip()
{
    return panelTip(QStringLiteral("文字色在新版里仍然生效:它就是「配色 · 主文字」那一槽的旧写法,两处改的是同一个地方。"));
}

} // namespace

// Sections appear in the order they are appended: shell, layout or look, link, data. The style is
// read once at the start, so a change of style shows its other set of fields only when the form is
// built again.
QList<EditorSection> petForm100(ModuleEditor &e)
{
    ModuleEditor::ShellOptions o;
    o.motionTip = QStringLiteral("一只时不自动推进,就是一张静态推荐。");
    QList<EditorSection> out = e._shellSections(o);
    const bool v2 = isV2(e.settings());
    if (v2) {
        // The tip names 4:3 as the default frame, so it has to change together with the ratio
        // passed before it. The options read as width to height: 4:3 is the banner and 3:4 the
        // upright one.
        out << EditorSection{QStringLiteral("版式"),
                             {cardRatioField(e, Options{{QStringLiteral("4:3"), QStringLiteral("横幅")},
                                                        {QStringLiteral("1:1"), QStringLiteral("方图")},
                                                        {QStringLiteral("3:4"), QStringLiteral("竖版")}},
                                             QStringLiteral("4:3"), QStringLiteral("每页那张大图的画框。稿上的默认是横幅 4:3。")),
                              e._pageSizeField(QStringLiteral("最多展示"), 50, 1,
                                               QStringLiteral("轮播里最多放几只。一只时步进器与计数都不出现,就是一张静态推荐。")),
                              e._switchField(QStringLiteral("显示分类数量"), QStringLiteral("showCategoryCount"), true)}};
    } else {
        // The old style edits two colours of its own here. The two branches write different keys
        // and neither clears what the other one stored, so a merchant can change style and come
        // back without losing values through this form.
        out << EditorSection{QStringLiteral("外观"),
                             {formColor(e, QStringLiteral("背景"), QStringLiteral("background")),
                              formColor(e, QStringLiteral("卡片背景"), QStringLiteral("itemBackground"))}};
    }
    out << formLinkSection(e);
    QList<QWidget *> remoteExtra;
    // Only the style is tested here, not the load mode: the note is handed to formDataSection as
    // an extra. petForm105 lays out its data rows itself, so it tests e._remote() before it adds a
    // similar note.
    if (v2)
        remoteExtra << panelGap(QStringLiteral("远程模式下买家看到的卡片不带宠物的「介绍」,卡上的介绍段会一直是空的。要让你在档案里写的介绍露出来,得改用「本地」手动挑猫。"));
    out << formDataSection(e, remoteExtra);
    return out;
}

// Two answers shape this form: the style and the resolved variant. The shell needs both, the
// position control depends on the style alone and the text colour on the variant alone. New style
// with absolute therefore gives a skin-only shell, a position control and a text colour.
QList<EditorSection> petForm101(ModuleEditor &e)
{
    const bool v2 = isV2(e.settings());
    // The variant is resolved once instead of being read raw from the settings, so the shell, the
    // selected position, the tip and the colour row cannot disagree when nothing is stored.
    const QString variant = resolveStatisVariant(e.settings());
    QList<EditorSection> out;
    // Both conditions must hold for the fuller shell. The old style takes the other branch even
    // when its variant resolves to inline.
    if (v2 && variant == u"inline") {
        ModuleEditor::ShellOptions o;
        o.fields = false;
        o.motion = false;
        out = e._shellSections(o);
    } else {
        // Only the style: the floating layer keeps its old look.
        ModuleEditor::ShellOptions o;
        o.skinOnly = true;
        out = e._shellSections(o);
    }
    if (v2) {
        // QPointer turns null once the editor is destroyed. The handler below lives in a widget,
        // so it holds this pointer instead of the reference e and checks it before each use.
        QPointer<ModuleEditor> self(&e);
        const QString tip = variant == u"absolute" ? QStringLiteral("浮在首图上,页面一滑就淡出 —— 这是这个模块原来的样子。")
                                                   : QStringLiteral("新版风格的默认位置:排在正文里,跟其它模块一起排版、可以拖动排序。");
        // The variant is part of the keep key, so going from inline to absolute asks for another
        // widget, built with its own selection and tip. Under one fixed key, the widget kept from
        // before would still show the tip of the earlier variant.
        QWidget *position = e.keep<QWidget>(QStringLiteral("seg#position#") + variant, [&] {
            QWidget *w = panelSeg(QStringLiteral("位置"), [self](const QString &picked) {
                if (!self)
                    return;
                // The choice is written in two places: variant in the settings and position on the
                // module itself. Position is written for either pick, so an earlier absolute
                // cannot stay behind once inline is chosen. _bump comes last, after both values
                // agree.
                self->settings().insert(QStringLiteral("variant"), picked);
                ojson::Map module = self->module();
                module.insert(QStringLiteral("position"), picked == u"absolute" ? QStringLiteral("absolute") : QString());
                self->_bump();
            }, {{QStringLiteral("inline"), QStringLiteral("页面流内")}, {QStringLiteral("absolute"), QStringLiteral("首页顶部浮层")}},
                                  variant, tip);
            // The object name leaves the variant out, unlike the keep key, so the control is found
            // under the same name whichever variant is selected.
            w->setObjectName(QStringLiteral("seg-position"));
            return w;
        });
        out << EditorSection{QStringLiteral("位置"), {position}};
    }
    QList<QWidget *> look;
    // Only the floating layer has a text colour of its own. The style is not tested, so the row
    // appears for an absolute variant in the old style too.
    if (variant == u"absolute")
        look << formColor(e, QStringLiteral("文字颜色"), QStringLiteral("color"));
    look << e._switchField(QStringLiteral("真实数据"), QStringLiteral("reality"), true)
         << panelTip(QStringLiteral("开启后数字按待售宠物 / 繁育计划实时统计,手填的数据不生效。"));
    out << EditorSection{QStringLiteral("外观"), look};
    // This section holds text only. The titles, figures, units and links of the two cells are not
    // edited by this form, and the note tells the merchant where to change them.
    out << EditorSection{QStringLiteral("说明"),
                         {panelGap(QStringLiteral("两格各自的标题、取哪个数、单位、点击去哪,桌面这一版还不能编 —— 去电脑版装修器改;这里改外观不会动到那份配置。"))}};
    return out;
}

// The old style brings many more sections than the new one: its style choice, card radius, card
// colours and category colours are all left out when v2 is true. Layout and fontColor are offered
// in both.
QList<EditorSection> petForm102(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    const bool v2 = isV2(s);
    const ojson::Value styleType = s.value(QStringLiteral("styleType"));
    // A missing styleType counts as default, the same value the style field below falls back to.
    // The result matters only inside the old style branch, so a stored card-tab adds no section in
    // the new style.
    const bool cardTabs = (styleType.isNull() ? QStringLiteral("default") : _jsString(styleType)) == u"card-tab";
    ModuleEditor::ShellOptions o;
    o.motion = false;
    o.headerTip = QStringLiteral("标题右侧的入口与买家自己的双列 / 单列开关同排,写长了会挤。");
    QList<EditorSection> out = e._shellSections(o);

    QList<QWidget *> look;
    if (!v2)
        look << e._segField(QStringLiteral("风格"), QStringLiteral("styleType"),
                            {{QStringLiteral("default"), QStringLiteral("默认列表")}, {QStringLiteral("card-tab"), QStringLiteral("卡片标签")}},
                            QStringLiteral("default"));
    // The tip added next for the new style speaks of the layout chosen in this row, so the two
    // must stay next to each other.
    look << listLayoutField(e);
    if (v2) {
        // The default 1:1.06 is slightly taller than a square: a photo 300 wide is 318 high,
        // against 300 for 1:1 and 400 for 3:4. As the tip says, this shapes the two-column card
        // only.
        look << panelTip(QStringLiteral("买家可以在分类条右侧自己换,这里定的是第一眼看到的版式。买家手切的那一下不落配置。"))
             << cardRatioField(e, Options{{QStringLiteral("1:1.06"), QStringLiteral("竖版")},
                                          {QStringLiteral("3:4"), QStringLiteral("高竖版")},
                                          {QStringLiteral("1:1"), QStringLiteral("方图")}},
                               QStringLiteral("1:1.06"), QStringLiteral("双列卡的照片框。单列的小图是固定尺寸,不受这里影响。"))
             << e._pageSizeField(QStringLiteral("每页条数"), 100, 4,
                                 QStringLiteral("一次取多少只。取完还有剩的,买家侧底部会出现「加载更多」。"));
    }
    look << formColor(e, QStringLiteral("文字色"), QStringLiteral("fontColor"));
    // The new style explains that fontColor is shared with the palette, and offers no card radius
    // in this section. The old style gets the radius field instead.
    if (v2)
        look << inkTip();
    else
        look << e._numField(QStringLiteral("卡片圆角"), QStringLiteral("itemRadius"), 16);
    out << EditorSection{QStringLiteral("外观"), look};

    if (!v2) {
        out << EditorSection{QStringLiteral("卡片颜色"),
                             {formColor(e, QStringLiteral("容器背景"), QStringLiteral("containerBgColor")),
                              formColor(e, QStringLiteral("内容区背景"), QStringLiteral("contentBgColor")),
                              formColor(e, QStringLiteral("卡片背景"), QStringLiteral("itemBackground"))}};
        out << EditorSection{QStringLiteral("分类样式"),
                             {e._segField(QStringLiteral("分类布局"), QStringLiteral("categoryLayout"),
                                          {{QStringLiteral("wrap"), QStringLiteral("折行")}, {QStringLiteral("scroll"), QStringLiteral("滚动")}},
                                          QStringLiteral("wrap")),
                              formColor(e, QStringLiteral("容器背景"), QStringLiteral("categoryBgColor")),
                              formColor(e, QStringLiteral("项默认背景"), QStringLiteral("categoryItemBgColor")),
                              formColor(e, QStringLiteral("项选中背景"), QStringLiteral("categoryActiveBgColor")),
                              formColor(e, QStringLiteral("项默认文字"), QStringLiteral("categoryTextColor")),
                              formColor(e, QStringLiteral("项选中文字"), QStringLiteral("categoryActiveTextColor")),
                              e._numField(QStringLiteral("分类圆角"), QStringLiteral("categoryRadius"), 100)}};
        // cardTabs was worked out when this form was built, so picking the tab style above adds
        // these fields with the next build. The tab keys are not cleared when the merchant goes
        // back to the default list.
        if (cardTabs)
            out << EditorSection{QStringLiteral("卡片标签风格"),
                                 {formColor(e, QStringLiteral("Tab 激活背景"), QStringLiteral("tabActiveBgColor")),
                                  formColor(e, QStringLiteral("Tab 未激活背景"), QStringLiteral("tabInactiveBgColor")),
                                  formColor(e, QStringLiteral("Tab 激活文字"), QStringLiteral("tabActiveTextColor")),
                                  formColor(e, QStringLiteral("Tab 未激活文字"), QStringLiteral("tabInactiveTextColor")),
                                  e._imgStr(QStringLiteral("标题前缀图标"), QStringLiteral("prefixIcon"))}};
    }
    out << formLinkSection(e);
    // The second list is the one petForm100 fills with its remote note. It stays empty here so
    // that the tip about picking cats by hand lands in the third.
    out << formDataSection(e, {}, {panelTip(QStringLiteral("手动挑猫时,分类按下面每只的「所属分类」筛;没设分类的崽崽会出现在每一个分类下。整份名单都没设过分类时,买家侧不显示分类条。"))});
    return out;
}

QList<EditorSection> petForm103(ModuleEditor &e)
{
    const bool v2 = isV2(e.settings());
    ModuleEditor::ShellOptions o;
    // This names the fields to offer, while petForm104 names the one to leave out. A further field
    // of this module therefore has to be added here by hand.
    o.fieldsOnly = QStringList{QStringLiteral("sex"), QStringLiteral("age"), QStringLiteral("variety")};
    o.motionTip = QStringLiteral("只有一张照片时不跑。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        // The new style sets the picture's shape by ratio, with the width following the screen.
        // The stored width, height, mode and radius are not touched, so the old style still finds
        // them.
        out << EditorSection{QStringLiteral("版式"),
                             {cardRatioField(e, Options{{QStringLiteral("4:5"), QStringLiteral("4:5 竖幅")},
                                                        {QStringLiteral("1:1"), QStringLiteral("1:1 方形")},
                                                        {QStringLiteral("3:4"), QStringLiteral("3:4")},
                                                        {QStringLiteral("16:9"), QStringLiteral("16:9 横幅")}},
                                             QStringLiteral("4:5"),
                                             QStringLiteral("新版风格下大图按这个比例撑,宽度跟着屏幕走;下面那组「宽 / 高 / 展示模式 / 圆角」只对现有样式有效,值一个没删。")),
                              e._switchField(QStringLiteral("缩略条"), QStringLiteral("showThumbs"), true),
                              panelTip(QStringLiteral("大图下面那一排小图,点一下切换。只有一张照片时自动不出。"))}};
    } else {
        out << EditorSection{QStringLiteral("外观"),
                             {modeField(e), formColor(e, QStringLiteral("背景"), QStringLiteral("background")),
                              formColor(e, QStringLiteral("指示器"), QStringLiteral("indicatorBackground")),
                              formColor(e, QStringLiteral("激活色"), QStringLiteral("activeColor"))}};
        // In mini programs 750 rpx is the full screen width, so 750 by 750 describes a square as
        // wide as the screen.
        out << EditorSection{QStringLiteral("尺寸"),
                             {e._numField(QStringLiteral("宽(rpx)"), QStringLiteral("width"), 750),
                              e._numField(QStringLiteral("高(rpx)"), QStringLiteral("height"), 750),
                              e._numField(QStringLiteral("圆角"), QStringLiteral("radius"), 0)}};
        out << EditorSection{QStringLiteral("播放"),
                             {e._switchField(QStringLiteral("自动播放"), QStringLiteral("autoplay"), true),
                              e._numField(QStringLiteral("间隔ms"), QStringLiteral("interval"), 5000)}};
    }
    // Data comes before the link here, the reverse of petForm100, petForm102 and petForm104. The
    // order of these two lines is the order in the panel.
    out << formDataSection(e);
    out << formLinkSection(e);
    return out;
}

QList<EditorSection> petForm104(ModuleEditor &e)
{
    const bool v2 = isV2(e.settings());
    ModuleEditor::ShellOptions o;
    o.fieldsHide = QStringList{QStringLiteral("price")};
    o.headerTip = QStringLiteral("系统默认的说法是「已到家」。新版风格下「按钮文字 / 跳转链接」那一组就是这里的右侧入口:没配链接就整个不显示,不留一个点了没反应的「查看全部」。");
    o.motionTip = QStringLiteral("新版风格默认手动横滑。打开自动播放才会跑起来,买家手指一碰就停、松手一会儿再走,只有一张时不跑。上面那个秒数是**一张卡从眼前走过去**的时间(旧的「滚动时间」折进来了);方向仍读下面的「滚动方向」。");
    o.fieldsTip = QStringLiteral("到家时间与城市只在这只崽崽的档案已公开时才显示 —— 档案没公开的,卡上这两项自动留白。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        // Card width and ratio together give the photo height, as the tip explains: 280 wide at
        // 4:5 is 350 high, and 320 wide at 1:1 is 320 high. A photo frame overrides the ratio.
        out << EditorSection{QStringLiteral("版式"),
                             {segNumField(e, QStringLiteral("卡片宽度"), QStringLiteral("cardWidth"),
                                          {{240, QStringLiteral("紧凑")}, {280, QStringLiteral("标准")}, {320, QStringLiteral("宽")}}, 280,
                                          QStringLiteral("一屏露出一张多一点最好看:买家一眼知道还能往右滑。")),
                              cardRatioField(e, Options{{QStringLiteral("1:1"), QStringLiteral("方形")},
                                                        {QStringLiteral("4:5"), QStringLiteral("竖幅")},
                                                        {QStringLiteral("3:4"), QStringLiteral("长幅")}},
                                             QStringLiteral("4:5"),
                                             QStringLiteral("整块的高度由比例与卡宽算出来,长名字只会出省略号,不会把卡撑高。配了相框时照片框跟相框的比例走,这一项不生效。")),
                              segNumField(e, QStringLiteral("滚动方向"), QStringLiteral("direction"),
                                          {{1, QStringLiteral("向右")}, {2, QStringLiteral("向左")}}),
                              panelTip(QStringLiteral("新版风格下只在「动效 · 自动播放」打开时生效。"))}};
    }
    // The title field belongs to the old style. In the new style the heading comes from the shell,
    // and the button text and link kept here become the entry at its right, so both styles edit
    // the same button values.
    QList<QWidget *> content;
    if (!v2)
        content << e._txt(QStringLiteral("标题"), QStringLiteral("title"));
    // The link is written into the nested button map that _nb returns, not to the top level of the
    // settings.
    content << e._nbText() << e._linkRow(QStringLiteral("按钮链接"), e._nb(QStringLiteral("button")));
    if (v2)
        content << panelTip(QStringLiteral("新版风格下这一组是**标题右侧**的入口:文案留空按「查看全部」显示,没配跳转链接则整个不显示。"))
                << formColor(e, QStringLiteral("文字色"), QStringLiteral("fontColor")) << inkTip();
    out << EditorSection{QStringLiteral("内容"), content};
    // Direction is the same key with the same numbers 1 and 2 as in the new style, and only the
    // labels differ, so a stored choice carries over when the style changes. fontColor also
    // appears once in either style.
    if (!v2)
        out << EditorSection{QStringLiteral("外观"),
                             {formColor(e, QStringLiteral("文字色"), QStringLiteral("fontColor")),
                              formColor(e, QStringLiteral("背景"), QStringLiteral("background")),
                              segNumField(e, QStringLiteral("滚动方向"), QStringLiteral("direction"),
                                          {{1, QStringLiteral("正向")}, {2, QStringLiteral("反向")}}),
                              e._numField(QStringLiteral("时长ms"), QStringLiteral("duration"), 50000)}};
    out << EditorSection{QStringLiteral("背景"), {e._imgList()}};
    out << formLinkSection(e);
    out << formDataSection(e);
    return out;
}

// This is where a module number is tied to the function that builds its form, and each number goes
// with the function of the same number. Forms 105 to 111 are defined beside this one, and the last
// two calls register further groups. A new pet form needs its own entry here.
void installModuleForms()
{
    setModuleForm(100, petForm100);
    setModuleForm(101, petForm101);
    setModuleForm(102, petForm102);
    setModuleForm(103, petForm103);
    setModuleForm(104, petForm104);
    setModuleForm(105, petForm105);
    setModuleForm(106, petForm106);
    setModuleForm(107, petForm107);
    setModuleForm(108, petForm108);
    setModuleForm(109, petForm109);
    setModuleForm(110, petForm110);
    setModuleForm(111, petForm111);
    setModuleForm(200, shopForm200);
    setModuleForm(201, shopForm201);
    setModuleForm(202, shopForm202);
    setModuleForm(203, shopForm203);
    setModuleForm(26, noticeForm26);
    installBasicForms();
    installItemForms();
}

} // namespace storefront
