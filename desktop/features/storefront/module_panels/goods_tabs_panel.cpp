// The goods tabs module's tabs, and the note on what the automatic ones show.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/goods_tabs.h"
#include "shared/domain/storefront/modules/magic_cube.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

// Serves as the limit for both modes: the automatic note counts up to it, and the add row goes
// away once the list holds this many. Stored tabs past it are still drawn, since the loop in
// refresh runs over the whole list.
constexpr int kTabsMax = 8;

// Any type other than group or brand falls to the category link type, the same fallback as in
// kindOf and labelOf. The three have to agree, or a tab would be labelled as one kind and looked
// up as another.
QString linkTypeOf(const QString &type)
{
    if (type == u"group")
        return QStringLiteral("goods_group");
    if (type == u"brand")
        return QStringLiteral("goods_brand");
    return QStringLiteral("goods_category");
}

// Reads the tab without changing it. A missing, non-string or unknown type counts as category, and
// the stored value stays as it was until a target is picked or the kind is switched.
QString kindOf(const ojson::Map &tab)
{
    const ojson::Value t = tab.value(QStringLiteral("type"));
    const QString type = t.isString() ? t.toString() : QString();
    return GoodsTabsPanel::isType(type) ? type : QStringLiteral("category");
}

// An empty result means that the tab has no usable target; refresh then asks the user to choose
// one.
std::optional<qint64> idOf(const ojson::Map &tab)
{
    return toGoodsId(ojson::toQt(tab.value(QStringLiteral("id"))));
}

} // namespace

QString GoodsTabsPanel::labelOf(const QString &type)
{
    if (type == u"group")
        return QStringLiteral("商品分组");
    if (type == u"brand")
        return QStringLiteral("品牌");
    return QStringLiteral("商品分类");
}

bool GoodsTabsPanel::isType(const QString &type)
{
    return type == u"category" || type == u"group" || type == u"brand";
}

// The change handler is stored before the first refresh, which does not call it, so drawing the
// panel is not reported as an edit.
GoodsTabsPanel::GoodsTabsPanel(ojson::Map object, std::function<void()> onChange, QWidget *parent)
    : CatalogPanel(Watch::goods, parent), m_object(std::move(object))
{
    setObjectName(QStringLiteral("goodsTabsPanel"));
    m_onChange = std::move(onChange);
    refresh();
}

// Returns a handle on the list inside m_object, not a detached copy. The add row relies on this:
// it appends to the returned list and the settings change with it.
ojson::List GoodsTabsPanel::tabs()
{
    return panelList(m_object, QStringLiteral("tabs"));
}

// Lets the user choose the tab's target, then writes kind, id and perhaps the name. The tab is
// taken by value so that its handle stays alive in the coroutine while the picker is open.
QCoro::Task<> GoodsTabsPanel::pickFor(ojson::Map tab)
{
    // The panel can be destroyed while the picker is open, so after the wait it is reached through
    // this pointer.
    QPointer<GoodsTabsPanel> self(this);
    const QString kind = kindOf(tab);
    const QString linkType = linkTypeOf(kind);
    const std::optional<qint64> oldId = idOf(tab);
    QCoro::Task<std::optional<qint64>> picking = pickGoodsTarget(this, linkType, oldId);
    const std::optional<qint64> picked = co_await std::move(picking);
    // A closed panel, a cancelled choice or a panel no longer on screen leaves the tab unchanged.
    // The pointer has to be tested before isVisible is called on it.
    if (!self || !picked || !self->isVisible())
        co_return;
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    const QString oldText = text::trim(toText(tab.value(QStringLiteral("name"))));
    // Looks up what the old target is called, to tell an automatic name from one the user typed.
    // It uses the id read before the wait, as the tab's own id is overwritten just below.
    const std::optional<QString> oldAuto = oldId ? catalog.nameOf(linkType, *oldId) : std::nullopt;
    tab.insert(QStringLiteral("type"), kind);
    tab.insert(QStringLiteral("id"), *picked);
    // Replaces a blank name or one equal to the old target's name; a typed one stays. With an old
    // target called "Cats", the name "Cats" becomes "Dogs" when Dogs is picked, but "Kitty" is
    // kept. If the catalog has no name for the new target, the name is stored empty.
    if (oldText.isEmpty() || (oldAuto && oldText == *oldAuto))
        tab.insert(QStringLiteral("name"), catalog.nameOf(linkType, *picked).value_or(QString()));
    self->bump();
}

// Builds the rows anew from m_object. In automatic mode the mode switch and the note are the whole
// panel; the stored tabs are left alone, so they come back when the user returns to choosing by
// hand.
void GoodsTabsPanel::refresh()
{
    QPointer<GoodsTabsPanel> self(this);
    const bool autoTabs = readAutoTabs(m_object);
    QList<Row> rows;
    auto *mode = panelSeg(QStringLiteral("Tab 用哪些"),
                          [self](const QString &v) {
                              if (!self)
                                  return;
                              // The switch works with strings, while the setting is stored as a
                              // boolean.
                              self->m_object.insert(QStringLiteral("autoTabs"), v == u"true");
                              self->bump();
                          },
                          {{QStringLiteral("true"), QStringLiteral("自动用商品分类")}, {QStringLiteral("false"), QStringLiteral("自己挑")}},
                          autoTabs ? QStringLiteral("true") : QStringLiteral("false"));
    mode->setObjectName(QStringLiteral("tabsMode"));
    rows << Row{mode, 0};
    if (autoTabs) {
        rows << Row{keep<AutoCategoriesNote>(QStringLiteral("autoNote"), [] { return new AutoCategoriesNote(kTabsMax, false); }), 12};
        setRows(rows);
        return;
    }
    ojson::List list = tabs();
    const int n = int(list.size());
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    // Entries that are not maps are skipped but still count as positions, so moves and removals
    // hit the right entry. With a map, a number and a map, the cards read Tab 1 and Tab 3.
    for (int i = 0; i < n; ++i) {
        if (!list.at(i).isMap())
            continue;
        ojson::Map tab = list.at(i).toMap();
        const QString kind = kindOf(tab);
        const QString label = labelOf(kind);
        const QString linkType = linkTypeOf(kind);
        const std::optional<qint64> id = idOf(tab);

        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("tabCard"));
        auto *headLay = new QHBoxLayout(head);
        headLay->setContentsMargins(0, 0, 0, 0);
        headLay->addWidget(kit::text(QStringLiteral("Tab ") + QString::number(i + 1), 11, 500, AT::textMut), 1);
        headLay->addWidget(reorderControls(
            i, n,
            [self, list, i](int delta) {
                if (!self)
                    return;
                panelMoveItem(list, i, i + delta);
                self->bump();
            },
            [self, list, i] {
                if (!self)
                    return;
                // Captured values are const inside the handler, so a second handle is made to edit
                // the same list.
                ojson::List(list).removeAt(i);
                self->bump();
            }));
        rows << Row{head, i ? 18 : 14};

        QList<std::pair<QString, QString>> kinds;
        for (const QString &k : {u"category"_qs, u"group"_qs, u"brand"_qs})
            kinds << std::pair{k, labelOf(k)};
        // An id has meaning only within its kind, so switching kinds drops it and empties the name
        // that went with it. Choosing the current kind again changes nothing, which protects the
        // target already picked.
        auto *kindSeg = new Segmented(kinds, kind, [self, tab, kind](const QString &k) {
            if (!self || k == kind)
                return;
            ojson::Map t = tab;
            t.insert(QStringLiteral("type"), k);
            t.remove(QStringLiteral("id"));
            t.insert(QStringLiteral("name"), QString());
            self->bump();
        });
        kindSeg->setObjectName(QStringLiteral("tabKind"));
        rows << Row{kindSeg, 8};

        QString value;
        // Without an id the row prompts for a choice. With an id but no name, the target is called
        // deleted only if the catalog knows this link type; until then dots are shown, so a
        // catalog still being read does not make good targets look lost.
        if (!id)
            value = QStringLiteral("选一个") + label;
        else if (const std::optional<QString> name = catalog.nameOf(linkType, *id))
            value = *name;
        else
            value = catalog.knows(linkType) ? QStringLiteral("已删除,重新选一个") : QStringLiteral("…");
        rows << Row{pickerRow(label,
                              [self, tab] {
                                  if (self)
                                      async::detach(self->pickFor(tab));
                              },
                              !id, value),
                    8};

        const QString nameText = toText(tab.value(QStringLiteral("name")));
        // The key follows the tab's identity and not its position, so a moved tab keeps its own
        // text field. The id is part of it too: when a tab's id goes from 5 to 9 the key changes,
        // and a new field is made for the new target.
        const QString key = QStringLiteral("tab_name_") + QString::number(tab.identity()) + u'_'
            + (id ? QString::number(*id) : QStringLiteral("null"));
        auto *field = keep<PanelTextField>(key, [&] {
            auto *f = new PanelTextField({.label = QStringLiteral("Tab 上的字"), .text = nameText,
                                          .hint = QStringLiteral("选好") + label + QStringLiteral("自动填,可以改短"),
                                          .tip = QStringLiteral("空着这个 Tab 买家看不到。")});
            f->setObjectName(key);
            return f;
        });
        // Set again at each refresh, because a kept field would otherwise hold on to an earlier
        // handler. Typing stores the text and reports it directly, without bump. The text is
        // written before the panel is checked, as the captured tab handle does not need the panel.
        field->setOnChanged([self, tab](const QString &t) {
            ojson::Map(tab).insert(QStringLiteral("name"), t);
            if (self && self->m_onChange)
                self->m_onChange();
        });
        field->setText(nameText);
        rows << Row{field, 8};
    }
    // Here n counts every entry, including those skipped above for not being maps.
    if (n < kTabsMax) {
        auto *add = panelAddRow(QStringLiteral("加一个 Tab"), [self] {
            if (!self)
                return;
            // The new tab has no id, so its picker row asks for a target, and the empty name lets
            // pickFor fill in the target's own.
            self->tabs().append(ojson::Map{{QStringLiteral("name"), QString()}, {QStringLiteral("type"), QStringLiteral("category")}});
            self->bump();
        });
        add->setObjectName(QStringLiteral("addTab"));
        rows << Row{add, 14};
    }
    setRows(rows);
}

AutoCategoriesNote::AutoCategoriesNote(int max, bool cube, QWidget *parent)
    : CatalogPanel(Watch::goods, parent), m_max(max), m_cube(cube)
{
    setObjectName(QStringLiteral("autoCategoriesNote"));
    refresh();
}

// Shows one line: an error, a loading text, or the number of categories buyers would get.
void AutoCategoriesNote::refresh()
{
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    QLabel *line;
    // An error is shown only when no load is running, so a new attempt replaces the old error with
    // the loading text.
    if (!catalog.categories()) {
        line = static_cast<QLabel *>(panelTip(!catalog.error().isEmpty() && !catalog.loading() ? catalog.error()
                                                                                               : QStringLiteral("正在读商品分类…")));
    } else {
        const QList<QJsonObject> buyer = buyerCategoriesOf(catalog.pool());
        // The cube and the tabs choose their categories by different functions, so the count comes
        // from the one in use and is then capped. Twelve usable categories with a limit of 8 are
        // announced as 8.
        const qsizetype count = std::min<qsizetype>(m_max, m_cube ? autoCubeCells(buyer).size() : autoGoodsTabs(buyer).size());
        line = kit::text(count == 0 ? QStringLiteral("现在没有带在售商品的分类")
                                    : QStringLiteral("现在会显示 ") + QString::number(count) + QStringLiteral(" 个分类"),
                         12, 400, AT::text);
    }
    line->setObjectName(QStringLiteral("autoCategoriesText"));
    setRows({Row{line, 0}});
}

} // namespace storefront
