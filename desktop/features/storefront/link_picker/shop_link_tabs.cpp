/*
 * Builds the picker tabs for shop links: categories, goods, brands, groups, a search keyword and
 * coupons. shopLinkTab chooses the builder by kind, and the lists come from the shared goods and
 * coupon catalogues. The builders only read those catalogues, showing a spinner or a failure
 * message while data is absent; the first load is started by ensureShopCatalog, a forced one by
 * the retry button. Each row carries a link built in advance by goodsPick, and picks with an empty
 * link type are dropped before they reach the caller.
 */
#include "desktop/features/storefront/link_picker/shop_link_tabs.h"

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/link_picker/link_rows.h"
#include "desktop/features/storefront/link_picker/picker_parts.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/domain/shop/coupons.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/storefront/goods/promo_coupon.h"
#include "shared/domain/storefront/modules/magic_cube.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListView>

#include <algorithm>

namespace storefront {

namespace {

// The toast in keywordForm spells this limit out as 20, so the two have to change together.
constexpr int kKeywordMax = 20;
constexpr int kSubIndent = 24;

qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

// The shop link the dialog's current link names, when it is one.
std::optional<GoodsLinkRef> currentRef(const LinkPickerSetup &setup)
{
    // Puts type, link and optional query back into the stored object form that readGoodsLink
    // takes.
    QJsonObject link{{QStringLiteral("linkType"), setup.currentType}, {QStringLiteral("link"), setup.currentLink}};
    if (setup.currentQuery)
        link.insert(QStringLiteral("query"), *setup.currentQuery);
    return readGoodsLink(link);
}

// An id that cannot be read becomes 0, which goodsTab's isCurrent rejects, so such a row never
// gets the check mark there.
qint64 idOf(const QJsonObject &row)
{
    return toGoodsId(row.value(u"id")).value_or(0);
}

// The pick of `kind` and `id`; an empty link type (nothing happens) when the id does not build a link.
LinkResult goodsPick(const QString &kind, const QJsonValue &idOrKeyword)
{
    const std::optional<GoodsLinkTarget> target = buildGoodsLink(kind, idOrKeyword);
    if (!target)
        return {};
    return LinkResult{target->linkType, target->link, target->query};
}

// A name of blanks only counts as missing and gives the fallback.
QString nameOr(const QJsonObject &row, const QString &fallback)
{
    const QString name = text::trim(json::textOrEmpty(row.value(u"name")));
    return name.isEmpty() ? fallback : name;
}

QString onSale(int count)
{
    return QString::number(count) + QStringLiteral(" 件在售");
}

// A boolean counts as it is; any other value counts only when its text is exactly "1".
bool badgeOn(const QJsonValue &v)
{
    return v.isBool() ? v.toBool() : json::textOrEmpty(v) == u"1";
}

// The pick function is captured by copy because the list outlives this call. Rows whose id built
// no link stay visible, but a click on them does nothing.
QListView *rowList(QList<LinkRow> rows, const std::function<void(const LinkResult &)> &pick)
{
    return linkRowList(new LinkRowsModel(std::move(rows)), [pick](const LinkResult &r) {
        if (!r.linkType.isEmpty())
            pick(r);
    });
}

// The failure text and "重试" (with the circular arrow), which forces a new load and shows the
// spinner until it ends.
QWidget *failure(const QString &error, std::function<void()> retry)
{
    // The holder stays in the tab while its content changes from the message to the spinner, so
    // the button can swap what is shown without the tab being rebuilt.
    auto *holder = kit::holder();
    auto *w = new QWidget;
    auto *lay = new QVBoxLayout(w);
    lay->addStretch(1);
    lay->addWidget(pickerCentred(error, QStringLiteral("shopLoadError")));
    auto *again = new Clickable(ghostButton(QStringLiteral("重试"), true, GlyphMark(char32_t(0xE5D5))) /* refresh */,
                                [holder, retry = std::move(retry)] {
        retry();
        kit::setContent(holder, pickerSpinner());
    });
    again->setObjectName(QStringLiteral("shopRetry"));
    lay->addWidget(again, 0, Qt::AlignHCenter);
    lay->addStretch(2);
    kit::setContent(holder, w);
    return holder;
}

QWidget *goodsTab(const QString &kind, const LinkPickerSetup &setup, TextController *search,
                  const std::function<void(const LinkResult &)> &pick)
{
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    // Goods and categories are both required, whichever kind is shown. Brands and groups may be
    // absent; their own branches say so below. The failure appears only when no load is running,
    // so a reload after an error shows the spinner.
    if (!catalog.goods() || !catalog.categories()) {
        if (!catalog.loading() && !catalog.error().isEmpty())
            return failure(catalog.error(), [] { async::detach(GoodsCatalog::instance().ensure(true)); });
        return pickerSpinner();
    }
    const std::optional<GoodsLinkRef> ref = currentRef(setup);
    // The kind must match as well as the id, since a brand and a category may both have id 5.
    const auto isCurrent = [&](qint64 id) { return setup.currentType == kind && ref && ref->id == id && id > 0; };

    QList<LinkRow> rows;
    QString empty;
    if (kind == u"goods_category") {
        const QList<QJsonObject> all = *catalog.categories();
        QJsonArray list;
        for (const QJsonObject &c : all)
            list.append(c);
        // Each top category is followed by its direct children, found by a pass over the full
        // list, so children stand under their parent whatever order the catalogue has.
        for (const QJsonObject &top : topGoodsCategories(list)) {
            const qint64 id = idOf(top);
            LinkRow r;
            r.title = nameOr(top, QStringLiteral("未命名分类"));
            r.subtitle = onSale(catalog.countOf(kind, id));
            r.current = isCurrent(id);
            r.pick = goodsPick(kind, top.value(u"id"));
            rows << r;
            for (const QJsonObject &sub : all) {
                const std::optional<qint64> parent = toGoodsId(sub.value(u"parent_id"));
                const qint64 subId = idOf(sub);
                // Leaves out a category that names itself as parent, which would otherwise appear
                // again beneath itself: id 3 with parent_id 3.
                if (!parent || *parent != id || subId == id)
                    continue;
                LinkRow s;
                s.title = nameOr(sub, QStringLiteral("未命名分类"));
                s.subtitle = QStringLiteral("二级分类 · ") + onSale(catalog.countOf(kind, subId));
                s.indent = kSubIndent;
                s.current = isCurrent(subId);
                s.pick = goodsPick(kind, sub.value(u"id"));
                rows << s;
            }
        }
        empty = QStringLiteral("还没有商品分类。先在「商品」里建分类。");
    } else if (kind == u"goods") {
        QList<QJsonObject> goods = *catalog.goods();
        // Goods on sale come first, and the stable sort keeps the catalogue's order within both
        // groups: A off, B on, C off, D on becomes B, D, A, C.
        std::stable_sort(goods.begin(), goods.end(),
                         [](const QJsonObject &a, const QJsonObject &b) { return goodsOnSale(a) && !goodsOnSale(b); });
        for (const QJsonObject &g : std::as_const(goods)) {
            const qint64 id = idOf(g);
            LinkRow r;
            r.title = nameOr(g, QStringLiteral("未命名商品"));
            QStringList second;
            // A price that is not a number is left out. For goods on sale that leaves the second
            // line empty, and the delegate then centres the title in the row.
            if (const std::optional<double> price = toNumberOrNull(g.value(u"price")))
                second << QStringLiteral("¥") + fmtGoodsPrice(*price);
            r.dimmed = !goodsOnSale(g);
            if (r.dimmed)
                second << QStringLiteral("已下架");
            r.subtitle = second.join(QStringLiteral(" · "));
            r.leading = true;
            r.thumb = goodsThumbOf(g);
            r.glyph = Glyphs::text(char32_t(0xe8cc)); // shopping_cart
            // The search looks in the stored name, not in the title, so typing the placeholder for
            // unnamed goods does not find them.
            r.searchText = json::textOrEmpty(g.value(u"name"));
            r.current = isCurrent(id);
            r.pick = goodsPick(kind, g.value(u"id"));
            rows << r;
        }
    } else if (kind == u"goods_brand") {
        for (const QJsonObject &b : catalog.brands().value_or(QList<QJsonObject>{})) {
            const qint64 id = idOf(b);
            LinkRow r;
            r.title = nameOr(b, QStringLiteral("未命名品牌"));
            r.subtitle = onSale(catalog.countOf(kind, id));
            r.leading = true;
            r.thumb = json::textOrEmpty(b.value(u"logo"));
            r.glyph = Glyphs::text(char32_t(0xe54e)); // local_offer
            r.current = isCurrent(id);
            r.pick = goodsPick(kind, b.value(u"id"));
            rows << r;
        }
        // An absent list was looped over as an empty one above; the message tells "none yet" from
        // "could not be read".
        empty = catalog.brands() ? QStringLiteral("还没有品牌。先在「商品 · 品牌与分组」里加。") : QStringLiteral("品牌没读到。");
    } else {
        // The last branch takes every kind not named above, so a new goods kind needs its own
        // branch or it will list the groups.
        for (const QJsonObject &g : catalog.groups().value_or(QList<QJsonObject>{})) {
            const qint64 id = idOf(g);
            LinkRow r;
            r.title = nameOr(g, QStringLiteral("未命名分组"));
            r.subtitle = onSale(catalog.countOf(kind, id));
            if (badgeOn(g.value(u"badge")))
                r.subtitle += QStringLiteral(" · 商品卡上带这个字");
            r.current = isCurrent(id);
            r.pick = goodsPick(kind, g.value(u"id"));
            rows << r;
        }
        empty = catalog.groups() ? QStringLiteral("还没有分组。先在「商品 · 品牌与分组」里加。") : QStringLiteral("分组没读到。");
    }

    QWidget *top = nullptr;
    if (kind == u"goods_category")
        top = pickerTip(QStringLiteral("打开商城页并停在这个分类"));
    else if (kind == u"goods_group")
        top = pickerTip(QStringLiteral("新品、热卖、幼猫专区…"));

    // These kinds have no search field and are finished here. With no rows the message takes the
    // place of the list.
    if (kind != u"goods") {
        QWidget *content = rows.isEmpty() ? pickerCentred(empty, QStringLiteral("shopEmpty")) : rowList(rows, pick);
        auto *w = pickerPadded({top}, content);
        // Without a tip the list starts closer to the top, at 8 px instead of 16.
        if (!top)
            w->layout()->setContentsMargins(20, 8, 20, 16);
        return w;
    }

    // The goods filter in place as the search text changes, so typing keeps the field and its focus.
    auto *field = new LabeledText(QString(), search, {.hint = QStringLiteral("搜商品名")});
    field->setObjectName(QStringLiteral("goodsSearch"));
    // Built here instead of through rowList because the search below needs the model to filter it.
    auto *model = new LinkRowsModel(rows);
    auto *list = linkRowList(model, [pick](const LinkResult &r) {
        if (!r.linkType.isEmpty())
            pick(r);
    });
    // The cast holds because pickerCentred returns the label itself; if it ever wrapped the label,
    // this would have to change.
    auto *message = static_cast<QLabel *>(pickerCentred(QString(), QStringLiteral("shopEmpty")));
    // Trims the typed text, filters, then shows either the list or the message. An empty search
    // with no rows means there are no goods at all; otherwise the message quotes the word.
    const auto apply = [model, list, message](const QString &typed) {
        const QString needle = text::trim(typed);
        model->filter(needle);
        const bool empty = model->rowCount() == 0;
        list->setVisible(!empty);
        message->setVisible(empty);
        message->setText(needle.isEmpty() ? QStringLiteral("还没有商品。")
                                                  : QString(QStringLiteral("没有名字里带「") + needle + QStringLiteral("」的商品。")));
    };
    // The list is the connection's context: the controller is passed in and may outlive this tab,
    // and the connection has to end when the list goes.
    QObject::connect(search, &TextController::textChanged, list, apply);
    apply(search->text());
    auto *stack = new QWidget;
    auto *lay = new QVBoxLayout(stack);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(list, 1);
    lay->addWidget(message, 0, Qt::AlignTop);
    auto *w = pickerPadded({field}, stack);
    w->layout()->setContentsMargins(20, 8, 20, 16);
    return w;
}

QWidget *keywordForm(const LinkPickerSetup &setup, const std::function<void(const LinkResult &)> &pick)
{
    const std::optional<GoodsLinkRef> ref = currentRef(setup);
    auto *w = new QWidget;
    // Prefilled only when the current link is itself a search link. The form owns the controller,
    // so the typed word goes with the form.
    auto *keyword = new TextController(setup.currentType == u"goods_search" && ref ? ref->keyword : QString(), w);
    auto *field = new LabeledText(QStringLiteral("搜索词"), keyword, {.hint = QStringLiteral("填一个词,比如「幼猫粮」")});
    field->setObjectName(QStringLiteral("searchKeyword"));
    auto *confirm = new Clickable(primaryButton(QStringLiteral("设置搜索链接"), true, true), [w, keyword, pick] {
        const QString word = text::trim(keyword->text());
        if (word.isEmpty()) {
            toast(w, QStringLiteral("先填一个词"));
            return;
        }
        // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair counts as
        // 1. Exactly 20 passes, 21 is refused.
        if (text::codePoints(word) > kKeywordMax) {
            toast(w, QStringLiteral("搜索词最多 20 个字"));
            return;
        }
        const LinkResult r = goodsPick(QStringLiteral("goods_search"), word);
        if (!r.linkType.isEmpty())
            pick(r);
    });
    confirm->setObjectName(QStringLiteral("confirmKeyword"));
    auto *lay = new QVBoxLayout(w);
    // No margins here, since pickerPadded brings its own.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(pickerPadded({field, confirm}));
    return w;
}

QWidget *couponTab(const LinkPickerSetup &setup, const std::function<void(const LinkResult &)> &pick)
{
    const CouponCatalog &catalog = CouponCatalog::instance();
    if (!catalog.coupons()) {
        if (!catalog.loading() && !catalog.error().isEmpty())
            return failure(catalog.error(), [] { async::detach(CouponCatalog::instance().ensure(true)); });
        return pickerSpinner();
    }
    const std::optional<GoodsLinkRef> ref = currentRef(setup);
    // Stays empty unless the current link is a coupon link with an id, so no row is marked for
    // other link types.
    const std::optional<qint64> currentId =
        setup.currentType == u"coupon" && ref && ref->id ? ref->id : std::nullopt;
    QList<QJsonObject> listed = catalog.active();
    // The current coupon may no longer be active. It is then looked up by id and put first, so the
    // dialog still shows what the link points to; if the catalogue does not know it, nothing is
    // added.
    if (currentId && std::none_of(listed.cbegin(), listed.cend(), [&](const QJsonObject &c) { return idOf(c) == *currentId; }))
        if (const std::optional<QJsonObject> held = catalog.byId(*currentId))
            listed.prepend(*held);

    // Read once, so all rows are judged at the same moment.
    const qint64 now = nowMs();
    QList<LinkRow> rows;
    for (const QJsonObject &c : std::as_const(listed)) {
        LinkRow r;
        r.face = couponFace(readCoupon(c));
        r.title = shop::couponNameOf(c);
        r.subtitle = shop::couponPickSub(c, now);
        // Any reason for being off dims the row, which happens to the coupon added above; its pick
        // is still built.
        r.dimmed = !shop::couponOffReason(c, now).isEmpty();
        r.current = currentId && idOf(c) == *currentId;
        r.pick = goodsPick(QStringLiteral("coupon"), c.value(u"id"));
        rows << r;
    }
    QWidget *content = rows.isEmpty()
        ? pickerCentred(QStringLiteral("还没有进行中的券。优惠券在手机 App 或网页后台的「优惠券」里新建。"), QStringLiteral("shopEmpty"))
        : static_cast<QWidget *>(rowList(rows, pick));
    return pickerPadded({pickerTip(QStringLiteral("打开领券页并停在这一张"))}, content);
}

} // namespace

// Starts a load only when nothing is loaded, no load is running and no error is recorded. The
// error test keeps repeated calls after a failure from asking again; from then on the retry button
// forces the load. A keyword needs no catalogue.
void ensureShopCatalog(const QString &kind)
{
    if (kind == u"goods_search")
        return;
    if (kind == u"coupon") {
        CouponCatalog &coupons = CouponCatalog::instance();
        if (!coupons.coupons() && !coupons.loading() && coupons.error().isEmpty())
            async::detach(coupons.ensure());
        return;
    }
    GoodsCatalog &goods = GoodsCatalog::instance();
    if (!goods.loaded() && !goods.loading() && goods.error().isEmpty())
        async::detach(goods.ensure());
}

QWidget *shopLinkTab(const QString &kind, const LinkPickerSetup &setup, TextController *goodsSearch,
                     std::function<void(const LinkResult &)> pick)
{
    if (kind == u"goods_search")
        return keywordForm(setup, pick);
    if (kind == u"coupon")
        return couponTab(setup, pick);
    // goodsSearch matters only here, and within goodsTab only for the goods kind, the one with a
    // search field.
    return goodsTab(kind, setup, goodsSearch, pick);
}

} // namespace storefront
