// Which goods a goods shelf shows: the source choice, its target or picked
// goods, sort and count, and what the rule matches in the shop right now.

#include "desktop/features/storefront/module_panels/shop_panels.h"

#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/goods/coupons_view.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/shelf_source.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

namespace storefront {

namespace {

// Edits which goods a shelf shows and reports what the rule matches at the moment. Edits end in
// write(), directly from a control, by way of setType() or pickTarget(), or through writeManual()
// for goods picked by hand; write() derives the next source from the current one and calls bump().
// The source is resolved from the module whenever a method needs it, so there is no cached copy to
// keep in step. The goods catalog gives live data, and the stored list gives a snapshot to draw
// from when the catalog has no such goods.
constexpr char32_t kRetryGlyph = 0xE5D5; // refresh: the circular arrow

// The keys are the type strings compared throughout these methods, so renaming one here means
// changing those comparisons too. The list order is the order handed to the segmented control, and
// the list is built once, on first use.
const QList<std::pair<QString, QString>> &sourceTypes()
{
    static const QList<std::pair<QString, QString>> types{
        {QStringLiteral("category"), QStringLiteral("按分类")}, {QStringLiteral("brand"), QStringLiteral("按品牌")},
        {QStringLiteral("group"), QStringLiteral("按分组")},    {QStringLiteral("manual"), QStringLiteral("自己挑")},
        {QStringLiteral("recommend"), QStringLiteral("店里推荐")}, {QStringLiteral("new"), QStringLiteral("新上架")},
        {QStringLiteral("hot"), QStringLiteral("卖得最好")},    {QStringLiteral("flash"), QStringLiteral("限时价")},
    };
    return types;
}

// Whatever is not a category or a brand counts as a group, so callers check first that the type is
// one of the three that take a target. A new target type needs a branch here and in nounOfType().
QString kindOfType(const QString &type)
{
    if (type == u"category")
        return QStringLiteral("goods_category");
    if (type == u"brand")
        return QStringLiteral("goods_brand");
    return QStringLiteral("goods_group");
}

QString nounOfType(const QString &type)
{
    if (type == u"category")
        return QStringLiteral("分类");
    if (type == u"brand")
        return QStringLiteral("品牌");
    return QStringLiteral("分组");
}

QJsonObject jsonOf(const ojson::Value &v)
{
    return ojson::toQt(v).toObject();
}

QWidget *thumbBox(const QString &url, qreal side, bool faded)
{
    auto *img = new NetImg({.url = url, .width = side, .height = side, .radius = 6});
    if (faded) {
        // Goods the buyer cannot see any more stand at half strength.
        auto *fx = new QGraphicsOpacityEffect(img);
        fx->setOpacity(0.5);
        // The image takes ownership of the effect, so the two are deleted together.
        img->setGraphicsEffect(fx);
    }
    return img;
}

} // namespace

CommoditySourcePanel::CommoditySourcePanel(ojson::Map module, std::function<void()> onChange, QWidget *parent)
    : CatalogPanel(Watch::goods, parent), m_module(std::move(module))
{
    setObjectName(QStringLiteral("commoditySourcePanel"));
    m_onChange = std::move(onChange);
    refresh();
}

ojson::Map CommoditySourcePanel::object() const
{
    return panelMap(m_module, QStringLiteral("object"));
}

ojson::List CommoditySourcePanel::list() const
{
    return panelList(m_module, QStringLiteral("list"));
}

// Collects the ids of the stored list entries, skipping entries that are not maps. setType() uses
// them as the first picks when a shelf turns manual.
QList<qint64> CommoditySourcePanel::snapshotIds() const
{
    ojson::List ids;
    for (const ojson::Value &item : list())
        if (item.isMap())
            ids.append(item.toMap().value(QStringLiteral("id")));
    return uniqGoodsIds(ids);
}

// Takes only the fields that change; limit and sort fall back to the current values. The source is
// resolved afresh here, so a caller need not pass one along.
void CommoditySourcePanel::write(const With &with)
{
    const ojson::Map o = object();
    const ShelfSource src = resolveShelfSource(o, m_module.value(QStringLiteral("list")));
    // A legacy source without a new limit gets 6, not its resolved limit. Changing just the sort
    // gives 6 on a legacy source, while a source that is not legacy and has limit 12 keeps 12.
    const int limit = with.limit ? *with.limit : src.legacy ? 6 : src.limit;
    const QString sort = with.sort ? *with.sort : readShelfSort(o);
    const ShelfSource next = src.copyWith(limit, sort, with.ids, with.includeChildren, with.type);
    ojson::Map(o).insert(QStringLiteral("source"), next.toJson());
    bump();
}

void CommoditySourcePanel::setType(const QString &type)
{
    const ShelfSource src = resolveShelfSource(object(), m_module.value(QStringLiteral("list")));
    // Choosing the current type again does nothing, except on a legacy source, which still goes on
    // to write().
    if (type == src.type && !src.legacy)
        return;
    // Manual keeps its own ids if it was manual already, and otherwise starts from the goods in
    // the stored list. A target id only means something within its own type, so going from
    // category 12 to brand leaves the ids empty and the panel asks for a brand. The remaining
    // types take no ids.
    QList<qint64> ids;
    if (type == u"manual")
        ids = src.type == u"manual" ? src.ids : snapshotIds();
    else if (type == u"category" || type == u"brand" || type == u"group")
        ids = type == src.type ? src.ids : QList<qint64>{};
    write({.type = type, .ids = ids});
}

// Builds one entry per id in the order given. An id that had an entry starts from it, so its tag,
// link and query survive a reorder; a new id starts with blank ones.
void CommoditySourcePanel::writeManual(const QList<qint64> &ids)
{
    ojson::List items = list();
    QHash<qint64, ojson::Map> old;
    for (const ojson::Value &v : std::as_const(items)) {
        if (!v.isMap())
            continue;
        const ojson::Map m = v.toMap();
        if (const std::optional<qint64> id = toGoodsId(ojson::toQt(m.value(QStringLiteral("id")))))
            if (!old.contains(*id))
                old.insert(*id, m);
    }
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    ojson::List next;
    for (const qint64 id : ids) {
        // The deep copy keeps the inserts below from reaching into the old entry.
        ojson::Map item = old.contains(id)
            ? ojson::deepCopy(old.value(id)).toMap()
            : ojson::Map{{QStringLiteral("tag"), QString()}, {QStringLiteral("link"), QString()}, {QStringLiteral("query"), ojson::Map()}};
        item.insert(QStringLiteral("id"), id);
        // Name, thumb and price are renewed only if the catalog has the goods. Otherwise a reused
        // entry keeps its last known values, and a new one has none.
        if (const std::optional<QJsonObject> g = catalog.goodsById(id)) {
            item.insert(QStringLiteral("name"), ojson::fromQt(g->value(u"name")));
            QString thumb = json::textOrEmpty(g->value(u"thumb"));
            // Goods without a thumb of their own use their first image, or an empty text if they
            // have no images.
            if (thumb.isEmpty()) {
                const QStringList images = goodsImages(*g);
                thumb = images.isEmpty() ? QString() : images.first();
            }
            item.insert(QStringLiteral("thumb"), thumb);
            item.insert(QStringLiteral("price"), ojson::fromQt(g->value(u"price")));
        }
        next.append(item);
    }
    items.clear();
    for (const ojson::Value &v : std::as_const(next))
        items.append(v);
    write({.type = QStringLiteral("manual"), .ids = ids});
}

// Without an id this is a prompt to choose. With one, a missing name means "deleted" only if the
// catalog knows that kind; until then an ellipsis stands in, so a target still being read is not
// reported as gone.
QString CommoditySourcePanel::targetName(const QString &kind, std::optional<qint64> id) const
{
    if (!id) {
        if (kind == u"goods_category")
            return QStringLiteral("选一个分类");
        if (kind == u"goods_brand")
            return QStringLiteral("选一个品牌");
        return QStringLiteral("选一个分组");
    }
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    if (const std::optional<QString> name = catalog.nameOf(kind, *id))
        return *name;
    return catalog.knows(kind) ? QStringLiteral("已删除,重新选一个") : QStringLiteral("…");
}

// kind is taken by value because the coroutine outlives the call that starts it, and a reference
// could dangle after the wait.
QCoro::Task<> CommoditySourcePanel::pickTarget(QString kind)
{
    QPointer<CommoditySourcePanel> self(this);
    const ShelfSource src = resolveShelfSource(object(), m_module.value(QStringLiteral("list")));
    QCoro::Task<std::optional<qint64>> picking = pickGoodsTarget(this, kind, src.targetId());
    const std::optional<qint64> picked = co_await std::move(picking);
    // An unanswered picker, a destroyed panel or a hidden one leaves the target alone.
    if (!self || !picked || !self->isVisible())
        co_return;
    // The target is held as a list with a single id, which replaces the former one.
    self->write({.ids = QList<qint64>{*picked}});
}

// The picker opens with the current ids, and its answer is the complete new list, not an addition
// to the old one. It goes through writeManual() so that goods picked before keep their entries.
QCoro::Task<> CommoditySourcePanel::addGoods()
{
    QPointer<CommoditySourcePanel> self(this);
    const ShelfSource src = resolveShelfSource(object(), m_module.value(QStringLiteral("list")));
    QCoro::Task<std::optional<QList<qint64>>> picking = pickGoodsMulti(this, src.ids);
    const std::optional<QList<qint64>> ids = co_await std::move(picking);
    if (!self || !ids || !self->isVisible())
        co_return;
    self->writeManual(*ids);
}

QWidget *CommoditySourcePanel::manualRows()
{
    const ShelfSource src = resolveShelfSource(object(), m_module.value(QStringLiteral("list")));
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    // Both goods and categories must be read before a missing id may count as deleted.
    const bool loaded = catalog.goods() && catalog.categories();
    QHash<qint64, QJsonObject> snapshots;
    for (const ojson::Value &v : list())
        if (v.isMap()) {
            const QJsonObject m = jsonOf(v);
            if (const std::optional<qint64> id = toGoodsId(m.value(u"id")); id && !snapshots.contains(*id))
                snapshots.insert(*id, m);
        }
    QList<QWidget *> rows;
    const QList<qint64> ids = src.ids;
    for (int i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i);
        const std::optional<QJsonObject> live = catalog.goodsById(id);
        const QJsonObject snap = snapshots.value(id);
        // The live object replaces the snapshot as a whole, not field by field: live goods with a
        // blank name show "商品", even if the snapshot has a name. The thumb is the exception and
        // does fall back to the snapshot.
        const QJsonObject shown = live.value_or(snap);
        QString name = text::trim(json::textOrEmpty(shown.value(u"name")));
        if (name.isEmpty())
            name = QStringLiteral("商品");
        QString thumb = live ? goodsThumbOf(*live) : QString();
        if (thumb.isEmpty())
            thumb = goodsThumbOf(snap);
        const bool offSale = live && !goodsOnSale(*live);
        const bool deleted = loaded && !live;
        QString second;
        bool amber = false;
        // The order matters, as only one note fits. If the catalog is loaded and lacks id 7, the
        // row says deleted, though the snapshot may still hold a price; before loading, the same
        // row shows the snapshot's name and price without a warning.
        if (deleted) {
            second = QStringLiteral("已删除,买家看不到");
            amber = true;
        } else if (offSale) {
            second = QStringLiteral("已下架,买家看不到");
            amber = true;
        } else if (const std::optional<double> price = toNumberOrNull(shown.value(u"price"))) {
            second = QStringLiteral("¥") + fmtGoodsPrice(*price);
        }
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("pickedGoods"));
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(8);
        lay->addWidget(thumbBox(thumb, 36, offSale || deleted));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *title = kit::text(name, 12, 500, AT::text);
        // Ignoring the text's own width lets a long name shrink with the row instead of pushing
        // the panel wider.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(title);
        if (!second.isEmpty())
            texts->addWidget(kit::text(second, 11, 400, amber ? AT::amber : AT::textFaint));
        lay->addLayout(texts, 1);
        QPointer<CommoditySourcePanel> self(this);
        lay->addWidget(reorderIds(ids, i, [self](const QList<qint64> &next) {
            if (self)
                self->writeManual(next);
        }));
        rows << row;
    }
    // The add row is left out once kGoodsPickMax goods are picked.
    if (ids.size() < kGoodsPickMax) {
        auto *add = panelAddRow(ids.isEmpty() ? QStringLiteral("挑商品") : QStringLiteral("再挑几件"),
                                  [self = QPointer<CommoditySourcePanel>(this)] {
                                      if (self)
                                          async::detach(self->addGoods());
                                  });
        add->setObjectName(QStringLiteral("addGoods"));
        rows << add;
    }
    return kit::column(rows, 8);
}

// Says in one line what the current source matches, with a few thumbs below. Until goods and
// categories are both read, it returns a reading tip or, after a failed load, the error with a
// retry button.
QWidget *CommoditySourcePanel::summary()
{
    GoodsCatalog &catalog = GoodsCatalog::instance();
    const bool loaded = catalog.goods() && catalog.categories();
    if (!loaded) {
        if (catalog.error().isEmpty() || catalog.loading()) {
            auto *t = panelTip(QStringLiteral("正在读商品…"));
            t->setObjectName(QStringLiteral("sourceSummary"));
            return t;
        }
        auto *retry = new Clickable(ghostButton(QStringLiteral("重试"), true, GlyphMark(kRetryGlyph)),
                                    [] { async::detach(GoodsCatalog::instance().ensure(true)); });
        retry->setObjectName(QStringLiteral("sourceRetry"));
        auto *w = kit::column({panelGap(catalog.error()), retry}, 6);
        w->setObjectName(QStringLiteral("sourceSummary"));
        return w;
    }
    const ShelfSource src = resolveShelfSource(object(), m_module.value(QStringLiteral("list")));
    const GoodsMatch match = matchGoods(src, catalog.pool());
    // With limit 6 and 4 matches the line says 4, since it cannot promise more goods than there
    // are.
    const int shownCount = std::min(src.limit, match.total);
    QString line;
    // The special cases come before the general count. Manual compares picks with matches, say 5
    // picked and 3 on sale; a type without its target asks for one instead of showing a count;
    // flash with no match says that buyers will not see the block.
    if (src.manual()) {
        line = src.ids.isEmpty() ? QStringLiteral("还没挑商品")
                                 : QStringLiteral("挑了 ") + QString::number(src.ids.size()) + QStringLiteral(" 件,在售 ")
                + QString::number(match.goods.size()) + QStringLiteral(" 件");
    } else if ((src.type == u"category" || src.type == u"brand" || src.type == u"group") && !src.targetId()) {
        line = QStringLiteral("先选一个") + nounOfType(src.type);
    } else if (src.type == u"flash" && match.total == 0) {
        line = QStringLiteral("现在没有进行中的限时价,买家那边不显示这一块");
    } else {
        line = QStringLiteral("现在符合 ") + QString::number(match.total) + QStringLiteral(" 件,显示前 ")
            + QString::number(shownCount) + QStringLiteral(" 件");
    }
    QList<QWidget *> parts;
    auto *text = kit::text(line, 12, 400, AT::text);
    text->setObjectName(QStringLiteral("sourceCount"));
    parts << text;
    if (!match.goods.isEmpty()) {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("sourceThumbs"));
        auto *lay = new QHBoxLayout(strip);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(6);
        // At most five thumbs are drawn. The template argument is spelled out because 5 and size()
        // have different types, which std::min cannot reconcile by itself.
        for (int i = 0; i < std::min<qsizetype>(5, match.goods.size()); ++i) {
            const QJsonObject &g = match.goods.at(i);
            QString url = json::textOrEmpty(g.value(u"thumb"));
            if (url.isEmpty()) {
                const QStringList images = goodsImages(g);
                url = images.isEmpty() ? QString() : images.first();
            }
            auto *img = thumbBox(url, 40, false);
            img->setObjectName(QStringLiteral("sourceThumb"));
            lay->addWidget(img);
        }
        // Manual counts the matched goods and the other types count the full total, not the part
        // within the limit. A total of 23 therefore gives "+18" beside the five thumbs, whatever
        // the limit is.
        const int n = src.manual() ? int(match.goods.size()) : match.total;
        if (n > 5) {
            auto *more = kit::text(QStringLiteral("+") + QString::number(n - 5), 12, 600, AT::textMut);
            more->setAlignment(Qt::AlignCenter);
            more->setFixedSize(40, 40);
            auto *box = new kit::Box(more, {AT::whiteA05, QColor(Qt::transparent), 6, 0});
            box->setObjectName(QStringLiteral("sourceMore"));
            lay->addWidget(box);
        }
        lay->addStretch(1);
        parts << strip;
    }
    parts << panelTip(QStringLiteral("上新、下架、改价以后这里自动跟着变,不用回来改装修。"));
    auto *w = kit::column(parts, 8);
    w->setObjectName(QStringLiteral("sourceSummary"));
    return w;
}

// Rebuilds all rows from the module and the catalog. The source type decides which controls exist:
// a target row, the picked goods, the sort, the flash notes and the limit, with the summary always
// last.
void CommoditySourcePanel::refresh()
{
    const ojson::Map o = object();
    const ShelfSource src = resolveShelfSource(o, m_module.value(QStringLiteral("list")));
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    QPointer<CommoditySourcePanel> self(this);
    QList<Row> rows;
    auto *types = new Segmented(sourceTypes(), src.type, [self](const QString &t) {
        if (self)
            self->setType(t);
    });
    types->setObjectName(QStringLiteral("sourceType"));
    rows << Row{types, 0};

    if (src.type == u"category" || src.type == u"brand" || src.type == u"group") {
        const QString kind = kindOfType(src.type);
        const std::optional<qint64> target = src.targetId();
        rows << Row{pickerRow(nounOfType(src.type),
                              [self, kind] {
                                  if (self)
                                      async::detach(self->pickTarget(kind));
                              },
                              !target, targetName(kind, target)),
                    12};
        // The switch for child categories needs a chosen target and a catalog that has its
        // categories, since only then can children be looked up.
        if (src.type == u"category" && target && catalog.categories()) {
            const bool hasChildren = std::any_of(catalog.categories()->cbegin(), catalog.categories()->cend(), [&](const QJsonObject &c) {
                // The second test keeps a category that names itself as parent from counting as
                // its own child. target holds a value here, so a category without a readable
                // parent id cannot match.
                return toGoodsId(c.value(u"parent_id")) == target && toGoodsId(c.value(u"id")) != target;
            });
            if (hasChildren) {
                auto *children = panelSwitch(QStringLiteral("含子分类"),
                                             [self](bool on) {
                                                 if (self)
                                                     self->write({.includeChildren = on});
                                             },
                                             src.includeChildren);
                children->setObjectName(QStringLiteral("includeChildren"));
                rows << Row{children, 12};
            }
        }
    }
    if (src.manual())
        rows << Row{manualRows(), 12};
    if (src.sortable()) {
        auto *sort = panelSeg(QStringLiteral("先排哪些"),
                              [self](const QString &v) {
                                  if (self)
                                      self->write({.sort = v});
                              },
                              {{QStringLiteral("default"), QStringLiteral("默认")},
                               {QStringLiteral("sales"), QStringLiteral("卖得多的在前")},
                               {QStringLiteral("new"), QStringLiteral("新的在前")},
                               {QStringLiteral("price_asc"), QStringLiteral("便宜的在前")}},
                              src.sort);
        sort->setObjectName(QStringLiteral("sourceSort"));
        rows << Row{sort, 12};
    }
    if (src.type == u"flash") {
        rows << Row{panelTip(QStringLiteral("只放正在限时价的商品,结束时间近的在前;到点自动下去。限时价在手机 App 或网页后台的「限时价」里设。")), 12};
        // The gap note waits for a loaded catalog; before that, missing flash prices only mean
        // they have not been read yet.
        if (catalog.loaded() && !catalog.flashRefs())
            rows << Row{panelGap(QStringLiteral("限时价没读到,右边预览里先不画限时价商品。")), 8};
    }
    // A manual shelf has no limit control, as its length is set by the picks. For the others the
    // stepper gets the range 1 to kGoodsPickMax.
    if (!src.manual()) {
        auto *limit = new PanelStepper(QStringLiteral("最多显示"), src.limit, 1, kGoodsPickMax, QStringLiteral("件"), [self](qint64 v) {
            if (self)
                self->write({.limit = int(v)});
        });
        limit->setObjectName(QStringLiteral("sourceLimit"));
        rows << Row{limit, 12};
    }
    rows << Row{summary(), 14};
    setRows(rows);
}

} // namespace storefront
