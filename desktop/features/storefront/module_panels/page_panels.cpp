// The page's top bar and floating buttons.

#include "desktop/features/storefront/module_panels/page_panels.h"

#include "desktop/features/storefront/link_picker/new_tag.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/features/storefront/module_panels/thumb_picker.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/page_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

// Built without a parent: the caller has to place it in a layout, which then takes it over.
QWidget *captionRow(const QString &caption)
{
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    lay->addWidget(fieldLabel(caption));
    lay->addWidget(newTag());
    // The stretch takes the spare width, so the caption and its tag stay side by side at the left.
    lay->addStretch(1);
    return w;
}

// The order here is also the order of the add pills, which offer these keys minus the ones already
// placed. The list is a function static, so the returned reference stays valid after the call.
const QStringList &floatKeys()
{
    static const QStringList keys{u"wechat"_qs, u"cart"_qs, u"top"_qs, u"phone"_qs, u"cats"_qs};
    return keys;
}

// The last return has no test of its own: it serves cats, and a key not named above it gets the
// same text. A new key therefore needs its own branch.
QString descriptionOf(const QString &key)
{
    if (key == u"wechat")
        return QStringLiteral("弹出加微信");
    if (key == u"cart")
        return QStringLiteral("去购物车,带件数");
    if (key == u"top")
        return QStringLiteral("滑过一屏才出");
    if (key == u"phone")
        return QStringLiteral("拨你填的号码");
    return QStringLiteral("去种群页");
}

} // namespace

// ---- top bar ----

TopbarPanel::TopbarPanel(ojson::Map config, std::function<void()> onChange, QWidget *parent)
    : PanelRows(parent), m_config(std::move(config)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("topbarPanel"));
    // The rows are built here, so the panel is complete once constructed; onChange is not called
    // for this first build.
    refresh();
}

// The controls made in refresh() report here. The map is written first, the rows are then rebuilt
// from it and the owner is told last, so the callback runs when the panel already shows the new
// value.
void TopbarPanel::set(const QString &key, const QString &value)
{
    const TopbarView v = resolvePageTopbar(m_config);
    // The whole entry is replaced by the resolved view, not patched. Changing left alone also
    // writes mode, right and placeholder as they resolve now, and a key outside these four is not
    // carried over.
    ojson::Map next{{QStringLiteral("mode"), v.mode}, {QStringLiteral("left"), v.left}, {QStringLiteral("right"), v.right},
                    {QStringLiteral("placeholder"), v.placeholder}};
    // The key is one of the four names above, so this overwrites its entry. Only the placeholder
    // is free text and gets trimmed; the others carry fixed option ids.
    next.insert(key, key == u"placeholder" ? text::trim(value) : value);
    m_config.insert(QStringLiteral("topbar"), next);
    refresh();
    if (m_onChange)
        m_onChange();
}

// Makes the row list anew from m_config on each call. The icon choices appear for search only, the
// placeholder field for search and immersive, and title leaves just the mode tiles.
void TopbarPanel::refresh()
{
    // The closures hold a QPointer instead of this: if a control reports after the panel is gone,
    // the pointer reads null and the report is dropped.
    QPointer<TopbarPanel> self(this);
    const TopbarView v = resolvePageTopbar(m_config);
    // Makes one handler per key, so setter("left") already knows what it writes and a single set()
    // serves the controls. The key is captured by value because the handler outlives this call.
    const auto setter = [self](const QString &key) {
        return [self, key](const QString &value) {
            if (self)
                self->set(key, value);
        };
    };
    QList<Row> rows;
    rows << Row{captionRow(QStringLiteral("顶部栏")), 0};
    auto *modes = new ThumbPicker({.options = {{QStringLiteral("title"), QStringLiteral("店名")},
                                               {QStringLiteral("search"), QStringLiteral("搜索栏")},
                                               {QStringLiteral("immersive"), QStringLiteral("压在首图上")}},
                                   .selected = v.mode,
                                   .onChange = setter(QStringLiteral("mode")),
                                   .art = topbarModeArt,
                                   .tileWidth = 92,
                                   .tileHeight = 60});
    modes->setObjectName(QStringLiteral("topbarMode"));
    rows << Row{modes, 6};
    if (v.mode == u"search") {
        rows << Row{panelSeg(QStringLiteral("左边图标"), setter(QStringLiteral("left")),
                             {{QStringLiteral("category"), QStringLiteral("全部分类")}, {QStringLiteral("none"), QStringLiteral("不放")}}, v.left),
                    12};
        rows << Row{panelSeg(QStringLiteral("右边图标"), setter(QStringLiteral("right")),
                             {{QStringLiteral("cart"), QStringLiteral("购物车")},
                              {QStringLiteral("service"), QStringLiteral("加微信")},
                              {QStringLiteral("orders"), QStringLiteral("我的订单")},
                              {QStringLiteral("none"), QStringLiteral("不放")}},
                             v.right),
                    12};
    }
    if (v.mode == u"search" || v.mode == u"immersive") {
        // One field throughout, so typing keeps the focus: a cleared text reads as the default,
        // which the field is then given and shows.
        auto *field = keep<PanelTextField>(QStringLiteral("placeholder"), [&] {
            auto *f = new PanelTextField({.label = QStringLiteral("搜索框里的字"), .text = v.placeholder, .hint = QStringLiteral("搜索商品")});
            f->setObjectName(QStringLiteral("topbarPlaceholder"));
            return f;
        });
        // The field is kept between refreshes, so the handler and the current text are handed over
        // on each pass and not only in its constructor.
        field->setOnChanged(setter(QStringLiteral("placeholder")));
        field->setText(v.placeholder);
        rows << Row{field, 12};
        if (v.mode == u"immersive")
            rows << Row{panelTip(QStringLiteral("第一个模块放大图最合适。")), 6};
    }
    setRows(rows);
}

// ---- floating buttons ----

QString FloatButtonsPanel::nameOf(const QString &key)
{
    return floatButtonName(key);
}

FloatButtonsPanel::FloatButtonsPanel(ojson::Map config, std::function<void()> onChange, QWidget *parent)
    : PanelRows(parent), m_config(std::move(config)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("floatButtonsPanel"));
    refresh();
}

// An absent argument marks the half that is not being changed: the reorder, remove and add
// controls pass only items, the number field passes nullopt and the phone. An empty list or an
// empty number is a real value, so emptiness cannot stand for "unchanged".
void FloatButtonsPanel::write(const std::optional<QStringList> &items, const std::optional<QString> &phone)
{
    const ojson::Map next = writeFloat(m_config, items, phone);
    applyGlobalConfigKey(m_config, next, QStringLiteral("float"));
    refresh();
    if (m_onChange)
        m_onChange();
}

// Splits the known keys in two: the placed ones become rows with reorder and remove controls, the
// rest become add pills. With wechat and top stored, the rows read top, wechat and the pills read
// cart, phone, cats.
void FloatButtonsPanel::refresh()
{
    QPointer<FloatButtonsPanel> self(this);
    const auto floating = readFloat(m_config);
    const QStringList &items = floating.first;
    const QString &phone = floating.second;
    // A copy is reversed for display. The list in items keeps the stored order, because the edits
    // below are computed from it.
    QStringList shown = items;
    std::reverse(shown.begin(), shown.end());
    QStringList candidates;
    for (const QString &k : floatKeys())
        if (!items.contains(k))
            candidates << k;
    // At three the pills stay visible but faded, and a tap on one explains the limit instead of
    // adding.
    const bool full = items.size() >= 3;

    QList<Row> rows;
    rows << Row{captionRow(QStringLiteral("悬浮按钮")), 0};
    if (!shown.isEmpty()) {
        auto *inner = new QWidget;
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        for (int i = 0; i < shown.size(); ++i) {
            const QString key = shown.at(i);
            // The rule goes between rows, so the first row has none above it.
            if (i)
                col->addWidget(kit::rule(AT::whiteA05));
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("float_row_") + key);
            auto *lay = new QHBoxLayout(row);
            lay->setContentsMargins(12, 8, 6, 8);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(1);
            texts->addWidget(kit::text(nameOf(key), 12, 500, AT::text));
            texts->addWidget(kit::text(descriptionOf(key), 11, 400, AT::textFaint));
            lay->addLayout(texts, 1);
            // The index in the stored list, not the row number i: with wechat, cart and top
            // stored, the first row is top and its index is 2. Moving cart up one row, a delta of
            // -1, becomes a step of +1 from index 1.
            const qsizetype at = items.indexOf(key);
            // Shown top-down: up moves the key later in the stored list.
            lay->addWidget(reorderControls(
                i, int(shown.size()),
                [self, items, at](int delta) {
                    if (self)
                        self->write(moveFloatItem(items, at, -delta));
                },
                [self, items, key] {
                    if (self)
                        self->write(toggleFloatItem(items, key));
                },
                QStringLiteral("不放这个"),
                // A 13-px icon with 5 px around it, grey, white at 10 % when it does nothing.
                ReorderLook{.icon = 13, .box = 23, .on = AT::textMut, .off = AT::whiteA10}));
            col->addWidget(row);
        }
        auto *box = new kit::Box(inner, {QColor(Qt::transparent), AT::whiteA08, 10, 1});
        rows << Row{box, 8};
    }
    if (!candidates.isEmpty()) {
        auto *pills = new QWidget;
        pills->setObjectName(QStringLiteral("floatCandidates"));
        auto *flow = new FlowLayout(pills, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &key : candidates) {
            QColor ink = AT::textMut;
            if (full)
                ink.setAlphaF(0.45);
            auto *label = kit::text(QStringLiteral("+ ") + nameOf(key), 12, 400, ink);
            auto *pill = new kit::Box(label, {full ? kit::withAlpha(AT::whiteA03, 0.45) : QColor(AT::whiteA03),
                                              full ? kit::withAlpha(AT::whiteA10, 0.45) : QColor(AT::whiteA10), 999, 1},
                                      QMargins(10, 5, 10, 5));
            // Capturing items by value copies the list behind the reference. That is needed, since
            // floating ends with this call while the pill lives on.
            auto *tap = new Clickable(pill, [self, items, key, full] {
                if (!self)
                    return;
                if (full) {
                    toast(self, QStringLiteral("最多放 3 个,先去掉一个"));
                    return;
                }
                self->write(toggleFloatItem(items, key));
            });
            tap->setObjectName(QStringLiteral("float_add_") + key);
            flow->addWidget(tap);
        }
        rows << Row{pills, 8};
    }
    if (items.contains(u"phone"_qs)) {
        // The stored number is passed only when the field is created. Each keystroke comes back
        // through write() and refresh(), and the kept field is left with its own text and cursor.
        auto *field = keep<LimitedTextField>(QStringLiteral("phone"), [&] {
            auto *f = new LimitedTextField(QStringLiteral("电话号码"), phone, QStringLiteral("比如 13800001234"), 20, {});
            f->setObjectName(QStringLiteral("floatPhone"));
            return f;
        });
        field->setOnChanged([self](const QString &t) {
            if (self)
                self->write(std::nullopt, t);
        });
        rows << Row{field, 10};
    } else {
        // Without the phone button the kept field is let go, so placing the button again builds a
        // new field from the number stored by then.
        forget(QStringLiteral("phone"));
    }
    // The check reads m_config and not the field, so the warning follows what is stored. An empty
    // text means there is nothing to report and adds no row.
    if (const QString problem = floatPhoneProblem(m_config); !problem.isEmpty()) {
        QFont f;
        f.setPixelSize(11);
        auto *p = new ClampedText(problem, f, AT::amber, 4);
        p->setLineHeight(1.5);
        p->setObjectName(QStringLiteral("floatPhoneProblem"));
        rows << Row{p, 6};
    }
    rows << Row{panelTip((full ? QStringLiteral("最多放 3 个。") : QStringLiteral("最多 3 个,在右下角从上往下照这里的顺序。"))
                         + QStringLiteral("回到顶部要滑过一屏才出;首页那颗「回娘家看看」照旧,悬浮按钮排在它上面。")),
                6};
    setRows(rows);
}

PageSharePanel::PageSharePanel(ojson::Map config, std::function<void()> onChange, QWidget *parent)
    : PanelRows(parent), m_config(std::move(config)), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("pageSharePanel"));
    refresh();
}

// The image has three cases: nullopt leaves the picture alone, a url sets it and an empty string
// takes it away. The conversion below keeps absent as absent, so a title edit does not touch the
// picture.
void PageSharePanel::write(const std::optional<QString> &image, const std::optional<QString> &title)
{
    const std::optional<ojson::Value> img = image ? std::optional<ojson::Value>(*image) : std::nullopt;
    const ojson::Map next = writeShare(m_config, img, title);
    applyGlobalConfigKey(m_config, next, QStringLiteral("share"));
    refresh();
    if (m_onChange)
        m_onChange();
}

// With a typed callback set, the keystroke is stored and m_onTyped runs in place of m_onChange,
// without refresh(). Otherwise the title takes the full path through write().
void PageSharePanel::typeTitle(const QString &title)
{
    if (!m_onTyped) {
        write(std::nullopt, title);
        return;
    }
    applyGlobalConfigKey(m_config, writeShare(m_config, std::nullopt, title), QStringLiteral("share"));
    m_onTyped();
}

// Both controls are kept between refreshes, but they are updated differently: the title field
// already holds what was typed and gets only its handler again, while the picture field has to be
// given the stored url.
void PageSharePanel::refresh()
{
    QPointer<PageSharePanel> self(this);
    const auto share = readShare(m_config);
    const QString &image = share.first;
    const QString &title = share.second;
    QList<Row> rows;
    rows << Row{captionRow(QStringLiteral("分享卡片")), 0};
    auto *field = keep<LimitedTextField>(QStringLiteral("title"), [&] {
        auto *f = new LimitedTextField(QStringLiteral("标题"), title, QStringLiteral("转发出去的标题,空着用店铺的"), 30, {});
        f->setObjectName(QStringLiteral("shareTitle"));
        return f;
    });
    field->setOnChanged([self](const QString &t) {
        if (self)
            self->typeTitle(t);
    });
    rows << Row{field, 10};
    rows << Row{fieldLabel(QStringLiteral("图")), 10};
    // Filled before the picture row is fetched, because the same settings serve the first build
    // and the update of a kept row.
    ImageUploadFieldSettings s;
    if (!image.isEmpty())
        s.urls = {image};
    s.maxCount = 1;
    s.tileSize = 96;
    // Nothing is awaited here; the co_return is what makes the lambda a coroutine, as its Task
    // return type requires.
    s.onAdded = [self](QString added) -> QCoro::Task<> {
        if (self)
            self->write(added, std::nullopt);
        co_return;
    };
    // An empty string and not nullopt, which would mean "keep the current picture".
    s.onRemove = [self](QString) {
        if (self)
            self->write(QString(), std::nullopt);
    };
    auto *pictureRow = keep<QWidget>(QStringLiteral("image"), [&] {
        auto *row = new QWidget;
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(12);
        auto *upload = new ImageUploadField(s);
        upload->setObjectName(QStringLiteral("shareImage"));
        lay->addWidget(upload);
        lay->addWidget(panelTip(QStringLiteral("好友在微信里看到的标题和图,发朋友圈也用它。图建议 5:4。")), 1);
        return row;
    });
    // The upload field sits inside the kept row, so it is looked up there. On the first build it
    // receives the same settings twice; on later passes this call is what brings in the changed
    // url.
    if (auto *upload = pictureRow->findChild<ImageUploadField *>())
        upload->setSettings(s);
    rows << Row{pictureRow, 6};
    setRows(rows);
}

} // namespace storefront
