// The forms of the basic modules: slide show (0), title (1), text (2), picture
// with its hotspots (3), video (4), button (5) and separator (9), with the
// helpers the menu, banner, scroll, guide, cube and search forms share.

#include "desktop/features/storefront/module_forms/module_forms.h"

#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/features/storefront/hotspot_editor/hotspot_editor.h"
#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

const QList<std::pair<QString, QString>> kAlign{
    {QStringLiteral("left"), QStringLiteral("左")}, {QStringLiteral("center"), QStringLiteral("居中")}, {QStringLiteral("right"), QStringLiteral("右")}};

// Returns the first value that is neither null nor an empty string, so with `title` "" and `text`
// "Hi" the result is "Hi". A number 0 or a false is a value and ends the search. With nothing
// found the result is a null string.
QString firstText(const ojson::Map &s, std::initializer_list<const char16_t *> keys)
{
    for (const char16_t *k : keys) {
        const ojson::Value v = s.value(QString::fromUtf16(k));
        if (!v.isNull() && !(v.isString() && v.toString().isEmpty()))
            return formText(v);
    }
    return {};
}

// Takes the defaults of `_linkRow`: no list of allowed targets, and a link that can be cleared.
QWidget *linkOf(ModuleEditor &e, const QString &label, const ojson::Map &map)
{
    return e._linkRow(label, map);
}

HotspotEditor::LinkRowBuilder areaLinks(ModuleEditor &e)
{
    // The hotspot editor keeps this builder and calls it later, so it holds a guarded pointer to
    // the form and returns null once the form is gone.
    return [self = QPointer<ModuleEditor>(&e)](ojson::Map area) -> QWidget * {
        return self ? self->_linkRow(QStringLiteral("这个区域去哪"), area) : nullptr;
    };
}

// `target` is read when the editor is first made and not on later passes, so `key` has to name
// that map for its whole life. Callers put a map identity in it; a plain position would leave a
// kept editor on the wrong map after a reorder.
HotspotEditor *hotspots(ModuleEditor &e, const QString &key, ojson::Map target, const QString &url, double margin)
{
    QPointer<ModuleEditor> self(&e);
    auto *editor = e.keep<HotspotEditor>(key, [&] {
        auto *h = new HotspotEditor(target, url, margin, [self] {
            // Reports without a redraw, so an area being edited does not have the form rebuilt
            // around it.
            if (self)
                self->report();
        }, areaLinks(e));
        h->setObjectName(key);
        return h;
    });
    // The picture can change while the editor is kept, so the current address is pushed in on each
    // pass before the areas are redrawn.
    editor->setImage(url);
    editor->refresh();
    return editor;
}

// The 28-px thumbnail of a slide before its caption.
QWidget *slideCaption(const QString &url, int number)
{
    auto *row = new QWidget;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    // A slide without a picture gets the caption alone, with no empty square before it.
    if (!url.isEmpty()) {
        auto *thumb = new NetImg({.url = url, .width = 28, .height = 28, .radius = 4, .fit = NetImg::Fit::Cover});
        thumb->setFixedSize(28, 28);
        lay->addWidget(thumb);
    }
    lay->addWidget(kit::text(QStringLiteral("第 ") + QString::number(number) + QStringLiteral(" 张"), 12, 500, AT::textMut));
    lay->addStretch(1);
    return row;
}

} // namespace

// ---- helpers

ojson::Value bfValue(ModuleEditor &e, const QString &key, const ojson::Value &fallback)
{
    // Null and the empty string count as unset; 0 and false are real values and are returned.
    // Nothing is written, so showing a default does not store it.
    const ojson::Value v = e.settings().value(key);
    if (v.isNull() || (v.isString() && v.toString().isEmpty()))
        return fallback;
    return v;
}

// No value removes the key, which differs from storing a null under it. The report is sent without
// a redraw and, unlike one from `_set`, is not marked as a text report, so `lastReportWasText`
// stays false during it.
void setBf(ModuleEditor &e, const QString &key, const std::optional<ojson::Value> &value)
{
    if (!value)
        e.settings().remove(key);
    else
        e.settings().insert(key, *value);
    e.report();
}

// Choosing the option named by `unset` removes the key instead of storing it, so the module goes
// back to having no value of its own. Without `unset` a picked default is written out like the
// other choices. The caller should pass as `unset` the same option as `fallback`, or the control
// would jump to another option after the pick.
QWidget *bfSeg(ModuleEditor &e, const QString &label, const QString &key, const QList<std::pair<QString, QString>> &choices,
               const QString &fallback, const QString &tip, const std::optional<QString> &unset)
{
    const QString stored = formText(bfValue(e, key, fallback));
    bool known = false;
    for (const auto &c : choices)
        known = known || c.first == stored;
    // A stored value that is not among the choices shows the fallback. The map keeps the old value
    // until the user picks something.
    const QString shown = known ? stored : fallback;
    QPointer<ModuleEditor> self(&e);
    return choiceField(e, key, label, choices, shown, tip, [self, key, unset](const QString &v) {
        // The handler can run after the form has been destroyed, hence the guarded pointer in
        // place of the reference `e`.
        if (!self)
            return;
        if (unset && v == *unset)
            self->settings().remove(key);
        else
            self->settings().insert(key, v);
        self->_bump();
    });
}

QWidget *bfNum(ModuleEditor &e, const QString &label, const QString &key, double fallback)
{
    // Read with the number conversion, and the fallback is shown when that gives no number. The
    // fallback is not stored until the user edits the field.
    const ojson::Value n = space::_jsNumberOf(e.settings().value(key));
    const double shown = n.isNumber() ? n.toDouble() : fallback;
    QPointer<ModuleEditor> self(&e);
    auto *field = e.keep<PanelNumField>(QStringLiteral("bfnum#") + key, [&] {
        auto *f = new PanelNumField(label, shown, 0, 40, {});
        f->setObjectName(QStringLiteral("bfnum-") + key);
        return f;
    });
    // Set again on each pass, outside the maker, so a kept field has its handler from the current
    // pass as well.
    field->setOnChange([self, key](double v) {
        // Clamped again at the write, whatever the field lets through: 55 is stored as 40 and -3
        // as 0.
        if (self)
            setBf(*self, key, ojson::Value(std::clamp(v, 0.0, 40.0)));
    });
    field->setValue(shown);
    return field;
}

// `list` is a handle on the list in the module map, so the handlers change the module through
// their captured copies. They are `mutable` because a lambda's captures are otherwise const.
// `label` is also part of the key, so two picture fields in one form need different labels.
QWidget *picsField(ModuleEditor &e, ojson::List list, const QString &label, int most)
{
    ImageUploadFieldSettings s;
    s.urls = picUrls(list);
    s.maxCount = most;
    s.tileSize = 96;
    QPointer<ModuleEditor> self(&e);
    // The coroutine never awaits, so its captures are used up before it could suspend.
    s.onAdded = [self, list](QString url) mutable -> QCoro::Task<> {
        if (self) {
            list.append(ojson::Map{{QStringLiteral("url"), url}});
            self->_bump();
        }
        co_return;
    };
    s.onRemove = [self, list](QString url) mutable {
        if (!self)
            return;
        // Runs backwards so that removing an entry does not shift the ones still to be visited.
        // All entries with the address go: removing "a" from a, b, a drops index 2, keeps 1, drops
        // 0 and leaves b.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            const ojson::Value entry = list.at(i);
            if (entry.isMap() && formText(entry.toMap().value(QStringLiteral("url"))) == url)
                list.removeAt(i);
        }
        self->_bump();
    };
    QWidget *row = e.keep<QWidget>(QStringLiteral("pics#") + label, [&] {
        auto *field = new ImageUploadField(s);
        field->setObjectName(QStringLiteral("pics"));
        return kit::column({fieldLabel(label), field}, 0);
    });
    // The kept widget is the column around the label and the field, so the field is looked up
    // inside it. The settings are moved out here, which has to come after the maker above, since
    // that one reads them too.
    if (auto *field = row->findChild<ImageUploadField *>())
        field->setSettings(std::move(s));
    return row;
}

// The state is part of the key because the switch gets its position when it is made. Turning it on
// writes true, the redraw asks for "inset#1" and a new switch appears in the on position, while
// "inset#0" is forgotten.
QWidget *insetSwitch(ModuleEditor &e, const QString &tip)
{
    const ojson::Value v = e.settings().value(QStringLiteral("inset"));
    // Only a real boolean true counts as on; a missing value, a number or a string shows the
    // switch off.
    const bool on = v.isBool() && v.toBool();
    QPointer<ModuleEditor> self(&e);
    return e.keep<QWidget>(QStringLiteral("inset#") + (on ? u'1' : u'0'), [&] {
        QWidget *w = panelSwitch(QStringLiteral("内缩圆角"), [self](bool value) {
            if (!self)
                return;
            self->settings().insert(QStringLiteral("inset"), value);
            self->_bump();
        }, on, tip);
        w->setObjectName(QStringLiteral("switch-inset"));
        return w;
    });
}

// `map` is whichever map holds the link: one slide, or the settings of the picture module. Its
// identity goes into the key, so each slide has a choice of its own. The choice works on the
// strings "true" and "false", while the map stores a boolean.
QWidget *hotModeField(ModuleEditor &e, std::function<void()> onChange, ojson::Map map)
{
    const ojson::Value on = map.value(QStringLiteral("heatmapEnabled"));
    const QString shown = on.isBool() && on.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return choiceField(e, QStringLiteral("hot_") + ModuleEditor::itemKey(map), QString(),
                       {{QStringLiteral("false"), QStringLiteral("整张一个链接")}, {QStringLiteral("true"), QStringLiteral("分区域,各去各的")}},
                       shown, {}, [map, onChange](const QString &v) mutable {
                           const bool enabled = v == u"true";
                           map.insert(QStringLiteral("heatmapEnabled"), enabled);
                           // An area list is added only where there is none, so areas drawn
                           // earlier survive switching to a single link and back.
                           if (enabled && !map.value(QStringLiteral("heatmapAreas")).isList())
                               map.insert(QStringLiteral("heatmapAreas"), ojson::List());
                           if (onChange)
                               onChange();
                       });
}

// The margin to show the picture with. With a spacing context it comes from the module as the
// layout sees it, and the stored setting is ignored, even when the layout's version has no margin.
// A value that is not a number gives 0.
double photoMargin(ModuleEditor &e)
{
    ojson::Value margin = e.settings().value(QStringLiteral("margin"));
    if (const auto &ctx = e.spaceContext()) {
        const ojson::Value object = ctx->layout.module.value(QStringLiteral("object"));
        if (object.isMap())
            margin = object.toMap().value(QStringLiteral("margin"));
    }
    const ojson::Value n = space::_jsNumberOf(margin);
    return n.isNumber() ? n.toDouble() : 0;
}

// ---- the forms

QList<EditorSection> basicForm0(ModuleEditor &e)
{
    // The slides sit in the module map itself under `list`, beside its settings, unlike the
    // pictures of the picture form, which are read from the settings.
    ojson::List list = panelList(e.module(), QStringLiteral("list"));
    QList<EditorSection> sections;
    sections << EditorSection{QStringLiteral("图片"), {picsField(e, list, QStringLiteral("轮播图片(多张)"), 9)}};
    QList<QWidget *> cards;
    for (qsizetype i = 0; i < list.size(); ++i) {
        ojson::Value entry = list.at(i);
        // Entries that are not maps have nowhere to keep a link and get no card. The numbering
        // still follows the list position: with such an entry first, the next slide is captioned
        // 2.
        if (!entry.isMap())
            continue;
        ojson::Map slide = entry.toMap();
        // The presence of `url` decides, not its content: a slide with an empty `url` shows no
        // picture even if `image` is filled.
        const QString url = imageUrlOf(slide.contains(QStringLiteral("url")) ? slide.value(QStringLiteral("url"))
                                                                            : slide.value(QStringLiteral("image")));
        QList<QWidget *> parts{slideCaption(url, int(i) + 1), hotModeField(e, formBump(e), slide)};
        // Switching the mode goes through `formBump`, and this pass then puts either the area
        // editor or the single link row into the card.
        if (slide.value(QStringLiteral("heatmapEnabled")).toBool())
            parts << hotspots(e, QStringLiteral("hot_slide_") + ModuleEditor::itemKey(slide), slide, url, 0);
        else
            parts << linkOf(e, QStringLiteral("跳转链接"), slide);
        auto *card = new kit::Box(kit::column(parts, 8), {QColor(Qt::transparent), AT::whiteA08, 10, 1}, QMargins(12, 10, 12, 10));
        card->setObjectName(QStringLiteral("slideCard"));
        cards << card;
    }
    // The section is left out when no slide has a card. When the first slide arrives, it takes
    // index 1 and the look section moves from 1 to 2, so the cards from there on get new keys and
    // are made anew.
    if (!cards.isEmpty())
        sections << EditorSection{QStringLiteral("点了去哪"), cards};
    const ojson::Map s = e.settings();
    QList<QWidget *> look{modeField(e)};
    // The inset switch is offered only when the page layout does not manage this module's spacing;
    // otherwise the spacing section added by the frame takes over. The other forms use the same
    // test for their margin fields.
    if (!e._v2Space())
        look << insetSwitch(e, QStringLiteral("左右各留 16、圆角 12;关掉是整屏宽"));
    look << bfSeg(e, QStringLiteral("指示样式"), QStringLiteral("indicator"),
                  {{QStringLiteral("line"), QStringLiteral("短线")}, {QStringLiteral("dot"), QStringLiteral("圆点")},
                   {QStringLiteral("count"), QStringLiteral("计数")}, {QStringLiteral("none"), QStringLiteral("不显示")}},
                  QStringLiteral("line"), QStringLiteral("指示颜色不改就是图上白色"))
         << e._colorField(QStringLiteral("背景色"), QStringLiteral("background"), s.value(QStringLiteral("background")))
         << e._colorField(QStringLiteral("指示器色"), QStringLiteral("indicatorBackground"), s.value(QStringLiteral("indicatorBackground")))
         << e._colorField(QStringLiteral("激活色"), QStringLiteral("activeColor"), s.value(QStringLiteral("activeColor")))
         << e._numField(QStringLiteral("圆角"), QStringLiteral("radius"), 0);
    sections << EditorSection{QStringLiteral("外观"), look};
    sections << EditorSection{QStringLiteral("尺寸"), {e._numField(QStringLiteral("宽度(rpx)"), QStringLiteral("width"), 750),
                                                     e._numField(QStringLiteral("高度(rpx)"), QStringLiteral("height"), 750)}};
    sections << EditorSection{QStringLiteral("播放"), {e._switchField(QStringLiteral("自动播放"), QStringLiteral("autoplay"), true),
                                                     e._numField(QStringLiteral("间隔(ms)"), QStringLiteral("interval"), 5000)}};
    return QList<EditorSection>(sections);
}

// The size chosen in the header wins if it is S, M or L. Otherwise it is derived from the older
// `fontSize` number: up to 15 is S, above 15 up to 19 is M, and the rest L, so 14 gives S, 16
// gives M and 20 gives L. Nothing usable gives M.
QString titleSize(const ojson::Map &settings)
{
    const ojson::Value header = settings.value(QStringLiteral("header"));
    const QString size = header.isMap() ? formText(header.toMap().value(QStringLiteral("size"))) : QString();
    if (size == u"S" || size == u"M" || size == u"L")
        return size;
    const ojson::Value stored = settings.value(QStringLiteral("fontSize"));
    // Null is set aside before the conversion, so an unset size ends at M whatever null would
    // convert to.
    const ojson::Value n = stored.isNull() ? ojson::Value() : space::_jsNumberOf(stored);
    if (!n.isNumber() || !std::isfinite(n.toDouble()))
        return QStringLiteral("M");
    const double px = n.toDouble();
    return px <= 15 ? QStringLiteral("S") : px <= 19 ? QStringLiteral("M") : QStringLiteral("L");
}

QList<EditorSection> basicForm1(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    // The text is read from `title` or, when that is empty, from `text`, but edits are written to
    // `title` alone. `text` is never changed here.
    QList<QWidget *> title{itemTextField(e, QStringLiteral("title"), QStringLiteral("文字"), firstText(s, {u"title", u"text"}), {},
                                         [self](const QString &t) { if (self) self->_set(QStringLiteral("title"), t); }, 2),
                           e._hdrText(QStringLiteral("说明"), QStringLiteral("description"), QStringLiteral("标题下面一行小字,空着就不画"))};
    title << e._hdrActionRows();
    const ojson::Value line = e._hdr(QStringLiteral("line"));
    // On unless the header holds an explicit false, the reverse of `insetSwitch`: a title that
    // never stored the option has its line.
    const bool lineOn = !(line.isBool() && !line.toBool());
    // The state is in the key for the same reason as in `insetSwitch`: the switch takes its
    // position when made.
    QWidget *lineSwitch = e.keep<QWidget>(QStringLiteral("hdrline#") + (lineOn ? u'1' : u'0'), [&] {
        QWidget *w = panelSwitch(QStringLiteral("标题旁的细线"), [self](bool v) {
            if (!self)
                return;
            self->_setHdr(QStringLiteral("line"), v);
            self->_bump();
        }, lineOn, QStringLiteral("居中时左右各一根"));
        w->setObjectName(QStringLiteral("switch-line"));
        return w;
    });
    QList<QWidget *> style{
        e._segField(QStringLiteral("对齐"), QStringLiteral("fontAlign"), kAlign, QStringLiteral("left")),
        choiceField(e, QStringLiteral("titleSize"), QStringLiteral("字号"),
                    {{QStringLiteral("S"), QStringLiteral("小")}, {QStringLiteral("M"), QStringLiteral("标准")}, {QStringLiteral("L"), QStringLiteral("大")}},
                    titleSize(s), {}, [self](const QString &v) {
                        if (!self)
                            return;
                        // Stored in the header, which `titleSize` reads first, so the pick wins
                        // over an old `fontSize`. A title with `fontSize` 22 shows L; after
                        // picking S the header says S and the 22 stays in the map unused by this
                        // control.
                        self->_setHdr(QStringLiteral("size"), v);
                        self->_bump();
                    }),
        lineSwitch,
        e._colorField(QStringLiteral("颜色"), QStringLiteral("fontColor"), s.value(QStringLiteral("fontColor"))),
    };
    return QList<EditorSection>({{QStringLiteral("标题"), title}, {QStringLiteral("样式"), style},
                        {QStringLiteral("背景"), {e._imgStr(QStringLiteral("背景图"), QStringLiteral("backgroundImage"))}}});
}

QList<EditorSection> basicForm2(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QPointer<ModuleEditor> self(&e);
    QList<QWidget *> body{itemTextField(e, QStringLiteral("content"), QStringLiteral("正文"), firstText(s, {u"content", u"text"}), {},
                                        [self](const QString &t) { if (self) self->_set(QStringLiteral("content"), t); }, 6),
                          e._segField(QStringLiteral("对齐"), QStringLiteral("textAlign"), kAlign, QStringLiteral("left"))};
    // Here `inset` is a number from 0 to 40, while the slide show and video forms store a boolean
    // under the same key in their own settings.
    if (!e._v2Space())
        body << bfNum(e, QStringLiteral("左右留白"), QStringLiteral("inset"), 24);
    // `color` wins as soon as the key exists, even with a null value; `fontColor` is read only
    // when the key is missing. Edits are written to `color`, so after the first one the older key
    // is no longer consulted.
    const ojson::Value color = s.contains(QStringLiteral("color")) ? s.value(QStringLiteral("color")) : s.value(QStringLiteral("fontColor"));
    body << e._numField(QStringLiteral("字号"), QStringLiteral("fontSize"), 13)
         << e._colorField(QStringLiteral("颜色"), QStringLiteral("color"), color)
         << panelGap(QStringLiteral("买家侧正文不读这里的字号与颜色:字色跟页面风格的正文色走,字号统一 14。"));
    return QList<EditorSection>({{QStringLiteral("正文"), body},
                        {QStringLiteral("背景"), {e._imgStr(QStringLiteral("背景图"), QStringLiteral("backgroundImage"))}}});
}

QList<EditorSection> basicForm3(ModuleEditor &e)
{
    ojson::Map s = e.settings();
    // The pictures are read from the settings map, which is also the map that carries the link and
    // the areas. That is why `s` itself goes to the mode choice, the area editor and the link
    // rows.
    const ojson::List pics = panelList(s, QStringLiteral("pics"));
    QList<QWidget *> size{e._numField(QStringLiteral("圆角"), QStringLiteral("radius"), 0)};
    if (!e._v2Space())
        size << e._numField(QStringLiteral("左右边距"), QStringLiteral("margin"), 0)
             << e._numField(QStringLiteral("上下边距"), QStringLiteral("vMargin"), 0);
    QList<QWidget *> links{hotModeField(e, formBump(e), s)};
    // The link row is there in both modes and edits the same map, so a link set for the whole
    // picture becomes the target outside the areas when they are switched on, and the other way
    // round.
    if (s.value(QStringLiteral("heatmapEnabled")).toBool()) {
        // One picture block has one area editor, so the module's identity is enough for the key.
        // The picture margin is passed along, whereas slides pass 0.
        links << hotspots(e, QStringLiteral("hot_") + QString::number(editorKeyOf(e.module())), s, imageUrlOf(pics), photoMargin(e))
              << linkOf(e, QStringLiteral("区域以外点了去哪"), s);
    } else {
        links << linkOf(e, QStringLiteral("跳转链接"), s);
    }
    return QList<EditorSection>({{QStringLiteral("图片"), {picsField(e, pics, QStringLiteral("图片(第一张主显)"), 9),
                                                  e._switchField(QStringLiteral("长按识别"), QStringLiteral("canScan"), false)}},
                        {QStringLiteral("尺寸"), size},
                        {QStringLiteral("点了去哪"), links}});
}

QList<EditorSection> basicForm4(ModuleEditor &e)
{
    ojson::Map s = e.settings();
    // `preview` is the cover this form writes, and `thumb` is read only when it yields no address.
    QString cover = imageUrlOf(s.value(QStringLiteral("preview")));
    if (cover.isEmpty())
        cover = imageUrlOf(s.value(QStringLiteral("thumb")));
    ImageUploadFieldSettings img;
    // An empty address is not put in the list, so the field starts with no picture rather than a
    // blank one.
    if (!cover.isEmpty())
        img.urls = {cover};
    img.maxCount = 1;
    img.tileSize = 96;
    QPointer<ModuleEditor> self(&e);
    img.onAdded = [self](QString url) -> QCoro::Task<> {
        if (self) {
            // Replaces the cover map as a whole. `thumb` can stay as it is, since `preview` is
            // looked at first.
            self->settings().insert(QStringLiteral("preview"), ojson::Map{{QStringLiteral("url"), url}});
            self->_bump();
        }
        co_return;
    };
    img.onRemove = [self](QString) {
        if (!self)
            return;
        // Both keys are cleared. With `preview` alone set to null, the next redraw would fall back
        // to `thumb` and the removed cover would be replaced by that picture.
        self->settings().insert(QStringLiteral("preview"), nullptr);
        self->settings().insert(QStringLiteral("thumb"), nullptr);
        self->_bump();
    };
    QWidget *coverRow = e.keep<QWidget>(QStringLiteral("videoCover"), [&] {
        auto *field = new ImageUploadField(img);
        field->setObjectName(QStringLiteral("videoCover"));
        return kit::column({fieldLabel(QStringLiteral("封面图")), field}, 0);
    });
    // The kept field gets the current address and handlers on each pass. Without this a new cover
    // would be stored but the old tile would stay on screen.
    if (auto *field = coverRow->findChild<ImageUploadField *>())
        field->setSettings(img);
    auto *note = kit::text(QStringLiteral("视频文件上传请在 App 装修台完成;桌面可编封面、标题、高度和链接。"), 11, 400, AT::textFaint);
    note->setWordWrap(true);
    QList<QWidget *> size;
    if (!e._v2Space())
        size << insetSwitch(e, QStringLiteral("左右各留 16、圆角 12"));
    size << e._numField(QStringLiteral("高度"), QStringLiteral("height"), 0);
    // The same test as above is made a second time so that the height, which is offered in both
    // cases, stays between the inset switch and the margins.
    if (!e._v2Space())
        size << e._numField(QStringLiteral("左右边距"), QStringLiteral("margin"), 0)
             << e._numField(QStringLiteral("上边距"), QStringLiteral("vMarginTop"), 0)
             << e._numField(QStringLiteral("下边距"), QStringLiteral("vMarginBottom"), 0);
    return QList<EditorSection>({{QStringLiteral("视频"), {coverRow, e._hdrText(QStringLiteral("标题"), QStringLiteral("title"), QStringLiteral("空着就不画标题")), note}},
                        {QStringLiteral("尺寸"), size},
                        {QStringLiteral("链接"), {linkOf(e, QStringLiteral("跳转链接"), s)}}});
}

QList<EditorSection> basicForm5(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    QList<EditorSection> sections;
    // The link row works on the nested `button` map, not on the settings, so the target is stored
    // with the button.
    sections << EditorSection{QStringLiteral("按钮"), {e._nbText(), linkOf(e, QStringLiteral("按钮链接"), e._nb(QStringLiteral("button")))}};
    sections << EditorSection{
        QStringLiteral("外观"),
        {bfSeg(e, QStringLiteral("样式"), QStringLiteral("variant"),
               {{QStringLiteral("solid"), QStringLiteral("实心")}, {QStringLiteral("outline"), QStringLiteral("描边")}, {QStringLiteral("text"), QStringLiteral("文字链")}},
               QStringLiteral("solid"), QStringLiteral("颜色不改就跟页面风格;写的还是「点击查看」又没配链接时,买家那边不显示这颗按钮")),
         bfSeg(e, QStringLiteral("圆角"), QStringLiteral("shape"),
               {{QStringLiteral("square"), QStringLiteral("直角")}, {QStringLiteral("small"), QStringLiteral("小")}, {QStringLiteral("pill"), QStringLiteral("胶囊")}},
               QStringLiteral("small")),
         bfSeg(e, QStringLiteral("宽度"), QStringLiteral("fit"), {{QStringLiteral("full"), QStringLiteral("整行")}, {QStringLiteral("center"), QStringLiteral("居中")}},
               QStringLiteral("full")),
         e._colorField(QStringLiteral("背景色"), QStringLiteral("background"), s.value(QStringLiteral("background"))),
         e._colorField(QStringLiteral("文字色"), QStringLiteral("color"), s.value(QStringLiteral("color")))}};
    if (!e._v2Space())
        sections << EditorSection{QStringLiteral("边距"), {e._numField(QStringLiteral("上"), QStringLiteral("topMargin"), 10),
                                                         e._numField(QStringLiteral("下"), QStringLiteral("bottomMargin"), 10),
                                                         e._numField(QStringLiteral("左右"), QStringLiteral("hMargin"), 20)}};
    return QList<EditorSection>(sections);
}

QList<EditorSection> basicForm9(ModuleEditor &e)
{
    const ojson::Map s = e.settings();
    // "custom" is both the fallback and the `unset` option: picking it removes `style`, and a
    // separator without the key shows "custom" again. So a module with no `style` looks the same
    // as one switched back, and the map gains no key for it.
    QList<QWidget *> rows{
        bfSeg(e, QStringLiteral("样式"), QStringLiteral("style"),
              {{QStringLiteral("hairline"), QStringLiteral("发丝线")}, {QStringLiteral("short"), QStringLiteral("居中短线")},
               {QStringLiteral("space"), QStringLiteral("只留白")}, {QStringLiteral("custom"), QStringLiteral("自定")}},
              QStringLiteral("custom"), QStringLiteral("「自定」才用下面的高度、宽度;颜色不改就跟页面风格"), QStringLiteral("custom")),
        e._colorField(QStringLiteral("颜色"), QStringLiteral("color"), s.value(QStringLiteral("color"))),
        e._numField(QStringLiteral("宽度(%)"), QStringLiteral("width"), 80),
        e._numField(QStringLiteral("高度"), QStringLiteral("height"), 1),
    };
    if (!e._v2Space())
        rows << e._numField(QStringLiteral("上间距"), QStringLiteral("paddingTop"), 10)
             << e._numField(QStringLiteral("下间距"), QStringLiteral("paddingBottom"), 10);
    return QList<EditorSection>({{QStringLiteral("分割线"), rows}});
}

// Has to run before an editor for these codes is made, or that editor opens in the read-only view
// until its next redraw. Running it again just puts the same forms in place; the previous forms
// returned by `setModuleForm` are dropped.
void installBasicForms()
{
    setModuleForm(0, basicForm0);
    setModuleForm(1, basicForm1);
    setModuleForm(2, basicForm2);
    setModuleForm(3, basicForm3);
    setModuleForm(4, basicForm4);
    setModuleForm(5, basicForm5);
    setModuleForm(9, basicForm9);
}

} // namespace storefront
