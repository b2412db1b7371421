// The forms of the introduction (105), showcase (106) and magic-record (107)
// pet modules. Their list items (features, categories, compare items) are cards
// whose text fields are keyed by the item's identity.

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/panels/panel_tip.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>

#include <cmath>

namespace storefront {

namespace {

using Options = QList<std::pair<QString, QString>>;

// The list under `key` of `map`; a missing one is stored empty first (no change of the merchant's).
ojson::List listUnder(ojson::Map map, const QString &key)
{
    const ojson::Value v = map.value(key);
    // The list is returned as the stored one, not as a snapshot: the map is taken by value and
    // still written through, so these helpers count on copied ojson handles sharing their
    // contents. The cards rely on the same when they write into their item.
    if (v.isList())
        return v.toList();
    ojson::List made;
    // Only a null or missing value is filled in. A value of another type is left in the map, and
    // the form just shows no items for it.
    if (v.isNull())
        map.insert(key, made);
    return made;
}

// The list under `key`, stored as a list when it is none (the add row's target).
ojson::List ensuredList(ojson::Map map, const QString &key)
{
    const ojson::Value v = map.value(key);
    if (v.isList())
        return v.toList();
    ojson::List made;
    // Whatever is under the key and is not a list gets replaced here, unlike in listUnder. That is
    // acceptable only because the add rows call this, at a moment when the merchant has asked for
    // a change. The caller appends to the result directly, so it must be the list now stored.
    map.insert(key, made);
    return made;
}

QString countTitle(const QString &head, qsizetype n)
{
    return head + QString::number(n);
}

// ---- 105 ----

QWidget *featureCard(ModuleEditor &e, ojson::Map item, int position)
{
    QPointer<ModuleEditor> self(&e);
    // The id comes from the item and not from its position. When the first of three features is
    // removed, the second moves to position 0 but keeps its id, so its kept fields stay with its
    // own text. Ids built from positions would hand them to the wrong feature.
    const QString id = QStringLiteral("bl_") + ModuleEditor::itemKey(item);
    // write builds one handler per key, so title and description share the code. The item is
    // captured by the handler, which is mutable because insert changes the captured map. Only the
    // report needs the editor, so only that is guarded.
    const auto write = [self, item](const QString &key) {
        return [self, item, key](const QString &t) mutable {
            item.insert(key, t);
            if (self)
                self->report();
        };
    };
    QList<QWidget *> controls{
        keptBesidePicture(e, id + QStringLiteral("_row"),
                          itemImageField(e, id + QStringLiteral("_icon"), {}, formText(item.value(QStringLiteral("icon"))), 60,
                                         [self, item](const QString &url) mutable {
                                             // A new picture ends in _bump, while typed text ends
                                             // in report. The other cards in these forms keep the
                                             // same split: typing reports, and pictures, switches,
                                             // additions and removals bump.
                                             item.insert(QStringLiteral("icon"), url);
                                             if (self)
                                                 self->_bump();
                                         }),
                          {itemTextField(e, id + QStringLiteral("_t"), QStringLiteral("标题"), formText(item.value(QStringLiteral("title"))),
                                         {}, write(QStringLiteral("title")))}),
        itemTextField(e, id + QStringLiteral("_d"), QStringLiteral("描述"), formText(item.value(QStringLiteral("description"))),
                      {}, write(QStringLiteral("description")), 2),
    };
    return e._itemCard(QStringLiteral("特性 ") + QString::number(position + 1), [self, position] {
        if (!self)
            return;
        // The list is fetched at the click because the settings may have been replaced since the
        // card was built. The position dates from that build, so it is checked against the current
        // length and a list that has become shorter loses nothing.
        ojson::List list = self->settings().value(QStringLiteral("breadList")).toList();
        if (position < list.size())
            list.removeAt(position);
        self->_bump();
    }, controls, id);
}

// ---- 106 ----

// The switch of a corner and, while on, its picture and size: rows of the section's own column.
QList<QWidget *> cornerRows(ModuleEditor &e, const QString &c, const QString &label)
{
    ojson::Map corners = e._nb(QStringLiteral("cornerIcons"));
    ojson::Map corner;
    // A corner that is missing or not a map is replaced by a complete default, switched off and
    // with size 24, and stored at once. The handlers below look the corner up again by name and
    // need to find it there.
    if (corners.value(c).isMap()) {
        corner = corners.value(c).toMap();
    } else {
        corner = ojson::Map{{QStringLiteral("enabled"), false}, {QStringLiteral("icon"), ojson::List()}, {QStringLiteral("size"), qint64(24)}};
        corners.insert(c, corner);
    }
    // The picture is kept as a list of maps with a url. Any other value is replaced by an empty
    // list so that the rows below read one form only.
    if (!corner.value(QStringLiteral("icon")).isList())
        corner.insert(QStringLiteral("icon"), ojson::List());
    const ojson::Value enabled = corner.value(QStringLiteral("enabled"));
    // Only a real boolean true counts as on. A stored 1 or the text true leaves the corner off.
    const bool on = enabled.isBool() && enabled.toBool();
    QPointer<ModuleEditor> self(&e);
    // The corner is fetched again at each use: the map may have been replaced since the switch was made.
    const auto cornerNow = [self, c] { return panelMap(self->_nb(QStringLiteral("cornerIcons")), c); };
    // The key names the corner but not its state, so the same switch is used whether the corner is
    // on or off. The position control of petForm101 does the opposite and keys by value.
    QWidget *sw = e.keep<QWidget>(QStringLiteral("switch#corner-") + c, [&] {
        QWidget *w = panelSwitch(label, [self, cornerNow](bool v) {
            if (!self)
                return;
            cornerNow().insert(QStringLiteral("enabled"), v);
            self->_bump();
        }, on);
        w->setObjectName(QStringLiteral("corner-") + c);
        return w;
    });
    // panelSwitch was told the state only when the widget was made. A switch kept from an earlier
    // build can show an old value, so the mark is set again on each build.
    if (auto *mark = sw->findChild<SwitchMark *>())
        mark->setValue(on);
    QList<QWidget *> parts{sw};
    // Picture and size are left out while the corner is off, but their values stay in the map, so
    // switching it on again brings them back.
    if (on) {
        // QList::value(0) gives an empty string when the list has no entries, so a corner without
        // a picture needs no test of its own.
        QWidget *picture = itemImageField(e, QStringLiteral("ci_") + c + QStringLiteral("_icon"), {},
                                          picUrls(corner.value(QStringLiteral("icon"))).value(0), 60, [self, cornerNow](const QString &url) {
                                              if (!self)
                                                  return;
                                              // The list ends up with one entry or none. Removing
                                              // the picture gives an empty list, not an entry with
                                              // an empty url.
                                              ojson::List icon;
                                              if (!url.isEmpty())
                                                  icon.append(ojson::Map{{QStringLiteral("url"), url}});
                                              cornerNow().insert(QStringLiteral("icon"), icon);
                                              self->_bump();
                                          });
        QWidget *size = itemTextField(e, QStringLiteral("ci_") + c + QStringLiteral("_s"), QStringLiteral("尺寸(rpx)"),
                                      ModuleEditor::_numText(ModuleEditor::_num(corner.value(QStringLiteral("size")), 24)), {},
                                      [self, cornerNow](const QString &typed) {
                                          if (!self)
                                              return;
                                          const std::optional<double> d = readers_impl::readDecimal(text::trim(typed));
                                          // Text that does not read as a finite number is stored
                                          // as 24, the size also shown for a missing value. So "
                                          // 30 " gives 30 after trimming, and abc gives 24.
                                          cornerNow().insert(QStringLiteral("size"), d && std::isfinite(*d) ? *d : 24.0);
                                          self->report();
                                      }, 1, true);
        parts << keptBesidePicture(e, QStringLiteral("ci_") + c + QStringLiteral("_row"), picture, {size});
    }
    return parts;
}

// The name, the id and the link are all written into the category's own map. The id is free text,
// and its placeholder shows the category_ form that the add row of petForm106 creates.
QWidget *categoryCard(ModuleEditor &e, ojson::Map item, int position)
{
    QPointer<ModuleEditor> self(&e);
    const QString id = QStringLiteral("cg_") + ModuleEditor::itemKey(item);
    const auto write = [self, item](const QString &key) {
        return [self, item, key](const QString &t) mutable {
            item.insert(key, t);
            if (self)
                self->report();
        };
    };
    QList<QWidget *> controls{
        itemTextField(e, id + QStringLiteral("_n"), QStringLiteral("名称"), formText(item.value(QStringLiteral("name"))), {},
                      write(QStringLiteral("name"))),
        itemTextField(e, id + QStringLiteral("_i"), QStringLiteral("标识 id"), formText(item.value(QStringLiteral("id"))),
                      QStringLiteral("all / category_xxx"), write(QStringLiteral("id"))),
        e._linkRow(QStringLiteral("分类链接"), item, QStringList{QStringLiteral("category")}, true),
    };
    return e._itemCard(QStringLiteral("分类 ") + QString::number(position + 1), [self, position] {
        if (!self)
            return;
        // Categories are removed by position from the list now in the settings, with the same
        // length check as the features. Compare items differ: their list is on the module.
        ojson::List list = self->settings().value(QStringLiteral("categories")).toList();
        if (position < list.size())
            list.removeAt(position);
        self->_bump();
    }, controls, id);
}

// ---- 107 ----

ojson::Map builtInCompareItem()
{
    // Used for a new compare item when the module has no defaultItem map. It starts in manual
    // mode, but the indexes already span the whole history for a later switch to records: 0 is the
    // first record and -1 the last. Its keys are the ones compareCard edits, so a key added there
    // should get a start value here.
    return ojson::Map{{QStringLiteral("mode"), QStringLiteral("manual")},
                      {QStringLiteral("recordIndexStart"), qint64(0)},
                      {QStringLiteral("recordIndexEnd"), qint64(-1)},
                      {QStringLiteral("beforeImage"), QString()},
                      {QStringLiteral("afterImage"), QString()},
                      {QStringLiteral("beforeLabel"), QStringLiteral("Before")},
                      {QStringLiteral("afterLabel"), QStringLiteral("After")},
                      {QStringLiteral("beforeSubLabel"), QStringLiteral("3 Months")},
                      {QStringLiteral("afterSubLabel"), QStringLiteral("2 Years")}};
}

// The mode decides the middle of the card: record indexes and a note for auto, two pictures for
// manual. The four labels below apply to both. The branches write different keys, so switching the
// mode keeps what was entered for the other.
QList<QWidget *> compareCard(ModuleEditor &e, ojson::Map item, int position)
{
    QPointer<ModuleEditor> self(&e);
    const QString id = QStringLiteral("mg_") + ModuleEditor::itemKey(item) + u'_';
    // Anything but the text auto counts as manual, a missing mode included. The value is narrowed
    // to these two so that the control always has one of its options selected.
    const bool automatic = formText(item.value(QStringLiteral("mode"))) == u"auto";
    const QString mode = automatic ? QStringLiteral("auto") : QStringLiteral("manual");
    QList<QWidget *> controls;
    // The mode is in the keep key, so each mode has its own control with the right option
    // selected. The object name omits it and stays the same for an item in both modes.
    controls << e.keep<QWidget>(QStringLiteral("seg#") + id + QStringLiteral("mode#") + mode, [&] {
        QWidget *w = panelSeg(QStringLiteral("数据来源"), [self, item](const QString &v) mutable {
            item.insert(QStringLiteral("mode"), v);
            if (self)
                self->_bump();
        }, {{QStringLiteral("manual"), QStringLiteral("手动上传")}, {QStringLiteral("auto"), QStringLiteral("宠物记录")}}, mode);
        w->setObjectName(QStringLiteral("seg-") + id + QStringLiteral("mode"));
        return w;
    });
    if (automatic) {
        // The captures key = key and fallback = fallback are needed because C++17 lambdas cannot
        // capture structured bindings by name. They also give each handler its own copy, since the
        // loop variables are gone by the time the merchant types.
        for (const auto &[key, label, hint, fallback] :
             QList<std::tuple<QString, QString, QString, qint64>>{
                 {QStringLiteral("recordIndexStart"), QStringLiteral("Before 记录索引"), QStringLiteral("0 = 第一条"), 0},
                 {QStringLiteral("recordIndexEnd"), QStringLiteral("After 记录索引"), QStringLiteral("-1 = 最后一条"), -1}}) {
            const double stored = ModuleEditor::_num(item.value(key), double(fallback));
            // The index is cut toward zero for display, so 4.8 shows as 4, and a value that is not
            // finite shows the fallback. The stored number changes only when the field is edited.
            const qint64 shown = std::isfinite(stored) ? qint64(std::trunc(stored)) : fallback;
            controls << itemTextField(e, id + key, label, QString::number(shown), hint,
                                      [self, item, key = key, fallback = fallback](const QString &typed) mutable {
                                          bool ok = false;
                                          // Only a whole decimal number is accepted: 12 and -1 are
                                          // stored as they are, while 1.5 or an empty field stores
                                          // the fallback. Clearing the After index therefore means
                                          // the last record again, and clearing the Before index
                                          // the first.
                                          const qint64 n = text::trim(typed).toLongLong(&ok, 10);
                                          item.insert(key, ok ? n : fallback);
                                          if (self)
                                              self->report();
                                      });
        }
        const ojson::Value cat = item.value(QStringLiteral("cat"));
        // The chosen pet is only read here, to show its name in the note. Without a map under cat,
        // or with a blank name, the note says that none is chosen.
        const QString name = cat.isMap() ? text::trim(formText(cat.toMap().value(QStringLiteral("name")))) : QString();
        controls << panelTip(QStringLiteral("「宠物记录」模式需先在 App/web 装修台选定宠物(cat 已选:") + (name.isEmpty() ? QStringLiteral("未选") : name)
                             + QStringLiteral(");此处只改索引区间与标签,前后图由买家端按索引实时取记录照片。"));
    } else {
        for (const auto &[key, label] : QList<std::pair<QString, QString>>{{QStringLiteral("beforeImage"), QStringLiteral("Before 图(左/覆盖图)")},
                                                                          {QStringLiteral("afterImage"), QStringLiteral("After 图(右/底图)")}})
            controls << itemImageField(e, id + key, label, formText(item.value(key)), 72, [self, item, key = key](const QString &url) mutable {
                item.insert(key, url);
                if (self)
                    self->_bump();
            });
    }
    for (const auto &[key, label, hint] : QList<std::tuple<QString, QString, QString>>{
             {QStringLiteral("beforeLabel"), QStringLiteral("Before 主标签"), QStringLiteral("例:Kitten")},
             {QStringLiteral("beforeSubLabel"), QStringLiteral("Before 副标签"), QStringLiteral("例:3 Months")},
             {QStringLiteral("afterLabel"), QStringLiteral("After 主标签"), QStringLiteral("例:Adult")},
             {QStringLiteral("afterSubLabel"), QStringLiteral("After 副标签"), QStringLiteral("例:2 Years")}})
        controls << itemTextField(e, id + key, label, formText(item.value(key)), hint, [self, item, key = key](const QString &t) mutable {
            item.insert(key, t);
            if (self)
                self->report();
        });
    return {e._itemCard(QStringLiteral("魔镜 ") + QString::number(position + 1), [self, position] {
        if (!self)
            return;
        // The compare items are stored under list on the module, not in the settings, so this
        // handler starts from module(). Reading the settings here would leave the item in place.
        ojson::List list = self->module().value(QStringLiteral("list")).toList();
        if (position < list.size())
            list.removeAt(position);
        self->_bump();
    }, controls, id)};
}

} // namespace

// This form lays out its data section by hand instead of calling formDataSection, because the
// button text has to stand with the load mode. The remote notices and the data note are therefore
// added here in their order.
QList<EditorSection> petForm105(ModuleEditor &e)
{
    ojson::Map s = e.settings();
    // Called before the sections are built, so a module without features already has its list when
    // the cards and the count are made.
    const ojson::List features = listUnder(s, QStringLiteral("breadList"));
    const bool v2 = isV2(s);
    ModuleEditor::ShellOptions o;
    o.fieldsHide = QStringList{QStringLiteral("price")};
    o.headerTip = QStringLiteral("这个模块原来没有标题。写上「种公介绍」这类说清这块给谁看的词,买家才知道在看什么。");
    o.fieldsTip = QStringLiteral("个体介绍读性别 / 月龄 / 品种 / 分类角标这四项(元信息行与事实行同一份开关)。");
    o.motionTip = QStringLiteral("只在配了多只宠物时有意义:关着(默认)买家自己按左右翻,开着才按间隔自动换,手指一碰就停。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        // The facts row is off by default because it holds only birth date and grade, and with
        // neither available nothing is drawn. The fold limit is a number of lines, 3 unless
        // another is picked.
        out << EditorSection{QStringLiteral("版式"),
                             {panelTip(QStringLiteral("新版风格只有「个体介绍」一种版式:一次只介绍一只,配了多只时买家用步进器自己翻。")),
                              segNumField(e, QStringLiteral("介绍折叠行数"), QStringLiteral("introMaxLines"),
                                          {{2, QStringLiteral("2 行")}, {3, QStringLiteral("3 行")}, {5, QStringLiteral("5 行")}}, 3,
                                          QStringLiteral("超出的部分买家点「展开」看全文。介绍本来就排得下的,不会出现「展开」。")),
                              e._switchField(QStringLiteral("显示事实行"), QStringLiteral("showFacts"), false),
                              panelTip(QStringLiteral("介绍下面那条细线框,只放上面那行身份信息里没有的:出生日期与定级。两项都取不到时整行不画,所以默认是关的。"))}};
    } else {
        out << EditorSection{QStringLiteral("外观"),
                             {formColor(e, QStringLiteral("背景"), QStringLiteral("background")),
                              formColor(e, QStringLiteral("指示器"), QStringLiteral("indicatorBackground")),
                              formColor(e, QStringLiteral("激活色"), QStringLiteral("activeColor"))}};
        out << EditorSection{QStringLiteral("尺寸/播放"),
                             {e._numField(QStringLiteral("圆角"), QStringLiteral("radius"), 0),
                              e._switchField(QStringLiteral("自动播放"), QStringLiteral("autoplay"), true),
                              e._numField(QStringLiteral("间隔ms"), QStringLiteral("interval"), 5000)}};
    }
    QList<QWidget *> cards;
    // An entry that is not a map gets no card, but the index still counts it. Title numbers and
    // removal positions therefore match the stored list and not the number of cards.
    for (int i = 0; i < features.size(); ++i)
        if (features.at(i).isMap())
            cards << featureCard(e, features.at(i).toMap(), i);
    QPointer<ModuleEditor> self(&e);
    cards << e._addItemRow(QStringLiteral("添加特性"), [self] {
        if (!self)
            return;
        // The settings are asked for again at the click, so the feature lands in the list in use
        // then, not in the one read during the build. All three keys are created empty, ready for
        // the card's fields.
        ensuredList(self->settings(), QStringLiteral("breadList"))
            .append(ojson::Map{{QStringLiteral("icon"), QString()}, {QStringLiteral("title"), QString()}, {QStringLiteral("description"), QString()}});
        self->_bump();
    });
    out << EditorSection{countTitle(QStringLiteral("特性列表 · "), features.size()), cards};
    QList<QWidget *> data{e._nbText()};
    if (v2)
        data << panelTip(QStringLiteral("卡片最下面那一行,点它进宠物档案 —— 新版风格里整卡不再可点,这是唯一的入口。留空则显示「查看完整档案」。"));
    data << e._loadModeField();
    if (e._remote()) {
        data << remoteNotice();
        if (v2)
            data << panelGap(QStringLiteral("远程模式下买家看到的卡片不带宠物的「介绍」,介绍段会一直是空的。要让档案里写的介绍露出来,得改用「本地」手动挑猫。"));
    }
    data << e._dataNote();
    out << EditorSection{QStringLiteral("按钮/数据"), data};
    out << EditorSection{QStringLiteral("链接"), {e._categoryLinkRow()}};
    return out;
}

// The form follows the card from layout to data, colours, category bar, background, corners and
// the category list. Several rows depend on the style, and the frame options also on the chosen
// border, so what is shown reflects the settings at the time of the build.
QList<EditorSection> petForm106(ModuleEditor &e)
{
    ojson::Map s = e.settings();
    const ojson::List categories = listUnder(s, QStringLiteral("categories"));
    const bool v2 = isV2(s);
    ModuleEditor::ShellOptions o;
    o.headerTip = QStringLiteral("标题留空时买家侧显示「种猫」。");
    o.fieldsTip = QStringLiteral("这里的「显示性别」管卡片铭牌行与卡下那行元信息;性别未填的宠物不显示,不会写成「未知」。");
    QList<EditorSection> out = e._shellSections(o);
    if (v2) {
        // The default 1:1.2 makes a photo 250 wide 300 high. Only the ratio is asked for, since
        // the card width follows from the screen, the side insets and the visible edges of the
        // neighbouring cards.
        QList<QWidget *> layout{
            cardRatioField(e, Options{{QStringLiteral("1:1"), QStringLiteral("方形")},
                                      {QStringLiteral("1:1.2"), QStringLiteral("竖幅(默认)")},
                                      {QStringLiteral("3:4"), QStringLiteral("3:4")},
                                      {QStringLiteral("2:3"), QStringLiteral("长幅")}},
                           QStringLiteral("1:1.2"),
                           QStringLiteral("舞台中间那张卡的照片比例;卡宽由屏宽减去左右内缩、再让出两边露出的邻卡边算出来,不用自己填。配了相框图时照片区改按相框图的比例撑。")),
            e._segField(QStringLiteral("边框样式"), QStringLiteral("borderType"),
                        {{QStringLiteral("solid"), QStringLiteral("纯色描边")}, {QStringLiteral("image"), QStringLiteral("相框图")}},
                        QStringLiteral("solid")),
            panelTip(QStringLiteral("新版风格下卡片自带一圈发丝线,「纯色描边」那一档不再单独配色;选「相框图」才会把相框叠到照片上。")),
        };
        const ojson::Value border = s.value(QStringLiteral("borderType"));
        // The choice of how the photo area is sized makes sense only with a frame picture. A
        // missing border type counts as the plain outline, the default of the field above, and
        // hides these rows.
        if (!border.isNull() && formText(border) == u"image")
            layout << e._segField(QStringLiteral("图区比例"), QStringLiteral("photoSizeMode"),
                                  {{QStringLiteral("auto"), QStringLiteral("跟随相框图")}, {QStringLiteral("manual"), QStringLiteral("保持组件原样")}},
                                  QStringLiteral("auto"))
                   << panelTip(QStringLiteral("默认按相框图的原始比例撑开图区,竖幅相框不会被压扁;选「保持组件原样」就用上面那个「照片比例」,相框会跟着拉伸。"));
        layout << e._switchField(QStringLiteral("显示轮播指示器"), QStringLiteral("showIndicators"), true);
        out << EditorSection{QStringLiteral("版式"), layout};
    }
    QList<QWidget *> data{e._loadModeField()};
    if (e._remote())
        data << remoteNotice();
    data << e._dataNote();
    out << EditorSection{QStringLiteral("数据"), data};
    if (!v2)
        out << EditorSection{QStringLiteral("卡片颜色"),
                             {formColor(e, QStringLiteral("卡片边框"), QStringLiteral("borderColor")),
                              formColor(e, QStringLiteral("卡片背景"), QStringLiteral("cardBgColor")),
                              formColor(e, QStringLiteral("宠物文字"), QStringLiteral("petTextColor"))}};
    // The bar's colours and font size belong to the old style. The count switch and its note are
    // shared, and the tip on filtering is for the new style, so the section has rows in either
    // case.
    QList<QWidget *> bar;
    if (!v2)
        bar << formColor(e, QStringLiteral("背景"), QStringLiteral("categoryBgColor")) << formColor(e, QStringLiteral("文字"), QStringLiteral("categoryTextColor"))
            << formColor(e, QStringLiteral("选中背景"), QStringLiteral("categoryActiveBgColor"))
            << formColor(e, QStringLiteral("选中文字"), QStringLiteral("categoryActiveTextColor"))
            << e._sliderField(QStringLiteral("字号(rpx)"), QStringLiteral("categoryFontSize"), 20, 40, 24);
    bar << e._switchField(QStringLiteral("显示分类数量"), QStringLiteral("showCategoryCount"), true)
        << panelGap(QStringLiteral("分类数量这一格在右边的预览里看不出来 —— 分段条只在远程模式出,而这里的远程模式只显示版式,看不到每一类有几只。以手机上看到的为准。"));
    if (v2)
        bar << panelTip(QStringLiteral("手动挑猫时,分类按每只的「所属分类」筛;没设分类的崽崽会出现在每一个分类下。整份名单都没设过分类时,买家侧不显示分类条。"));
    out << EditorSection{QStringLiteral("分类器"), bar};
    if (!v2)
        out << EditorSection{QStringLiteral("卡片/播放"),
                             {e._sliderField(QStringLiteral("卡片间距"), QStringLiteral("cardGap"), 8, 32, 16),
                              e._switchField(QStringLiteral("自动播放"), QStringLiteral("autoPlay"), true),
                              e._sliderField(QStringLiteral("播放间隔ms"), QStringLiteral("autoPlayInterval"), 2000, 10000, 3000)}};
    QList<QWidget *> background{e._imgStr(QStringLiteral("背景图"), QStringLiteral("backgroundImage")),
                                e._imgStr(QStringLiteral("铭牌底图"), QStringLiteral("nameplateImage"))};
    if (v2)
        background << panelTip(QStringLiteral("铭牌底图在新版风格里是可选皮肤:传了就把名字那行换成一块铭牌,不传就是稿上的干净白卡。铭牌的宽 / 高 / 上间距桌面这一版还不能调,去电脑版装修器改。"));
    out << EditorSection{QStringLiteral("背景"), background};
    QList<QWidget *> corners;
    // The first of each pair is the corner's key in cornerIcons and also part of its widget keys.
    // The rows of all four corners go into one list, so the picture and size of a corner appear
    // directly below its switch.
    for (const auto &[c, label] : QList<std::pair<QString, QString>>{{QStringLiteral("topLeft"), QStringLiteral("左上角")},
                                                                    {QStringLiteral("topRight"), QStringLiteral("右上角")},
                                                                    {QStringLiteral("bottomLeft"), QStringLiteral("左下角")},
                                                                    {QStringLiteral("bottomRight"), QStringLiteral("右下角")}})
        corners << cornerRows(e, c, label);
    out << EditorSection{QStringLiteral("角落图标"), corners};
    QList<QWidget *> cards;
    for (int i = 0; i < categories.size(); ++i)
        if (categories.at(i).isMap())
            cards << categoryCard(e, categories.at(i).toMap(), i);
    // The limit of five is kept by leaving the add row out: with four categories it is there, with
    // five it is not. A list that is already longer still shows a card for each map in it.
    if (categories.size() < 5) {
        QPointer<ModuleEditor> self(&e);
        cards << e._addItemRow(QStringLiteral("添加分类"), [self] {
            if (!self)
                return;
            // The name counts from the current length, so the third category is called 分类3. After
            // a removal a name can come up twice. The id is taken from the clock in milliseconds
            // instead, so it does not depend on the length.
            ojson::List list = ensuredList(self->settings(), QStringLiteral("categories"));
            list.append(ojson::Map{{QStringLiteral("name"), QString(QStringLiteral("分类") + QString::number(list.size() + 1))},
                                   {QStringLiteral("id"), QString(QStringLiteral("category_") + QString::number(Clock::instance().now().toMSecsSinceEpoch()))}});
            self->_bump();
        });
    }
    out << EditorSection{countTitle(QStringLiteral("分类列表 · "), categories.size()), cards};
    out << EditorSection{QStringLiteral("链接"), {e._categoryLinkRow()}};
    return out;
}

// The items come from the module's own list, while style and look come from its settings. An item
// holds its own images, labels and mode, so the form itself adds little besides the shell and the
// cards.
QList<EditorSection> petForm107(ModuleEditor &e)
{
    ojson::Map module = e.module();
    const ojson::List items = listUnder(module, QStringLiteral("list"));
    const bool v2 = isV2(e.settings());
    ModuleEditor::ShellOptions o;
    o.fields = false;
    o.motion = false;
    o.headerTip = QStringLiteral("标题留空按「成长记录 · 宠物名」显示;右侧入口留空、且这一项是按记录取数的,按「全部记录」显示。");
    o.spacingTip = QStringLiteral("左右内缩同时决定对比图的宽度(裁切那一层要按整图宽算),改完预览里能直接看到。");
    QList<EditorSection> out = e._shellSections(o);
    if (!v2) {
        QList<QWidget *> look{formColor(e, QStringLiteral("背景"), QStringLiteral("background"))};
        // The margins follow the same rule as marginFields in the family forms: no rows here when
        // _v2Space() is true. The background colour stays, so the section is never empty.
        if (!e._v2Space())
            look << e._numField(QStringLiteral("上边距"), QStringLiteral("vMarginTop"), 0)
                 << e._numField(QStringLiteral("下边距"), QStringLiteral("vMarginBottom"), 0);
        out << EditorSection{QStringLiteral("外观"), look};
    }
    // The two styles call the items by different names, and the same word goes into the add row
    // and the section title. With two items the title reads 对比列表 · 2 in the new style and 魔镜列表 · 2
    // in the old one.
    const QString noun = v2 ? QStringLiteral("对比") : QStringLiteral("魔镜");
    QList<QWidget *> cards;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).isMap())
            cards << compareCard(e, items.at(i).toMap(), i);
    if (v2)
        cards << panelTip(QStringLiteral("配了不止一项时,买家侧顶部会出现一排分段控件按宠物名切换,一次只看一组。"));
    QPointer<ModuleEditor> self(&e);
    cards << e._addItemRow(QStringLiteral("添加") + noun + QStringLiteral("项"), [self] {
        if (!self)
            return;
        ojson::Map m = self->module();
        const ojson::Value stored = m.value(QStringLiteral("defaultItem"));
        // The template is the module's defaultItem if that is a map, otherwise the built-in one.
        // The deep copy matters because compareCard writes into its item in place: without it,
        // editing the new item would change the template, and later additions would start from
        // those edits.
        const ojson::Value item = ojson::deepCopy(stored.isMap() ? stored : ojson::Value(builtInCompareItem()));
        // The copy is complete before it is appended, and _bump follows the append so that the new
        // item is already in the list by then.
        ensuredList(m, QStringLiteral("list")).append(item);
        self->_bump();
    });
    out << EditorSection{noun + QStringLiteral("列表 · ") + QString::number(items.size()), cards};
    return out;
}

} // namespace storefront
