/*
 * Builds the goods page, a paged list with a detail beside it, and the same detail alone for a
 * panel. A `GoodsDetail` loads its record through an `AsyncBox`, whose builder keeps the record in
 * `m_record` and lays out the body; the two switch buttons are drawn from that stored record. A
 * switch sends one key to the service and then announces the change through `RecordChanges`. The
 * announcement reaches both sides: a detail of that item reads it again, while the list patches
 * its row from the told record.
 */
#include "desktop/features/shop/goods_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/shop/goods_delivery.h"
#include "desktop/features/shop/goods_requests.h"
#include "desktop/features/shop/shop_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/shop/goods_delivery.h"
#include "shared/domain/shop/goods_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using shoplook::plain;

// The value stands above its label, at size 20 and weight 600 when `big`, otherwise 15 and 500.
// The accessible name is the label, so the value is announced by what it measures.
QWidget *figure(const QString &label, const QString &value, bool big, bool alert)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(2);
    QLabel *value_ = kit::monoText(value, big ? 20 : 15, alert ? AT::rose : AT::text, big ? 600 : 500);
    value_->setObjectName(QStringLiteral("goodsFigure"));
    value_->setProperty("alert", alert);
    value_->setAccessibleName(label);
    v->addWidget(value_);
    v->addWidget(kit::text(label, 11, 400, AT::textDim));
    return w;
}

// A plain QWidget paints no background unless auto fill is on, so the line's colour comes from the
// palette's Window role. Only the width is fixed; the height follows the row it is laid out in.
QWidget *vline()
{
    auto *w = new QWidget;
    w->setFixedWidth(1);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, AT::hairline);
    w->setPalette(p);
    return w;
}

// A button in a colour of its own (the kit's buttons are primary or ghost): `fill` behind `text`,
// ringed in `border` when valid; a disabled one takes the kit's disabled look.
QWidget *tintButton(const QString &label, QColor fill, QColor text, QColor border, bool enabled)
{
    // The look is built again for each hover state after this function has returned, hence the
    // captures by value.
    return kit::pieces::fadingHover([=](bool hovered) {
        if (!enabled)
            return kit::pieces::buttonLook(label, std::nullopt, AT::whiteA08, QColor(), AT::textFaint, AT::textFaint, 8, false);
        // An opaque fill is lightened on hover, while a translucent one gains 0.06 of alpha
        // instead: amber at 0.10 goes to 0.16 and keeps its hue.
        const QColor shown = !hovered ? fill : fill.alpha() == 255 ? fill.lighter(110) : kit::withAlpha(fill, fill.alphaF() + 0.06);
        return kit::pieces::buttonLook(label, std::nullopt, shown, border, text, text, 8, false);
    });
}

// The detail's heading, the row's title and the row's seal letter all take the name from here, so
// they share one fallback.
QString nameOf(const QJsonObject &goods)
{
    return mapStr(goods, QStringLiteral("name"), QStringLiteral("未命名商品"));
}

} // namespace

// The box does the loading and calls back into `body` with the record. The loader knows only the
// id, and the builder reaches the detail through a guarded pointer, so neither depends on the
// detail outliving a request.
GoodsDetail::GoodsDetail(QString id, bool scrollable, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_scrollable(scrollable)
{
    setObjectName(QStringLiteral("goodsDetail"));
    QPointer<GoodsDetail> self(this);
    const QString goodsId = m_id;
    auto *box = new AsyncBox<QJsonObject>(
        {.loader = [goodsId]() -> QCoro::Task<QJsonObject> {
             // A lambda's captures live in the closure and not in the coroutine frame. The id is
             // therefore handed over by value before the first suspension, and nothing captured is
             // read after the await.
             auto loading = loadGoodsRecord(goodsId);
             const ojson::Map record = co_await std::move(loading);
             // Qt's JSON may lose a number's written form, such as 12.0. That is enough for
             // display, and no write sends this copy back: the switches send a single key and the
             // delivery save reads the record again.
             co_return ojson::toQt(record).toObject();
         },
         .builder = [self](QWidget *, const QJsonObject &goods) -> QWidget * {
             return self ? self->body(goods) : new QWidget;
         },
         .skeletonHeight = 160,
         .loadKey = m_id,
         .refreshKey = 0});
    m_box = box;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
    // This item written here or in another view (the peek beside the page, a
    // delivery save): the detail reads it again, the old content staying meanwhile.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind, const QString &changedId) {
        // The signal also carries a record, which is not used here: the detail asks the service
        // again, while the list takes the told values.
        if (kind == RecordChanges::goods && changedId == m_id)
            reload();
    });
}

// The counter gives the box a refresh key it has not had before, so two changes in a row each
// count as a new one. The load key stays the id.
void GoodsDetail::reload()
{
    ++m_epoch;
    m_box->setRefreshKey(m_epoch);
}

QWidget *GoodsDetail::body(const QJsonObject &goods)
{
    // Stored first, because `refreshButtons` reads `m_record` and not the argument. This runs
    // again after a reload, with all widgets built anew.
    m_record = goods;
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("goodsDetailBody"));
    auto *l = new QVBoxLayout(column);
    // The page variant has 24 px on every side; the panel variant has none except the 24 px at the
    // bottom.
    l->setContentsMargins(m_scrollable ? 24 : 0, m_scrollable ? 24 : 0, m_scrollable ? 24 : 0, 24);
    l->setSpacing(16);

    const QStringList images = shop::goodsImages(goods.value(QStringLiteral("images")));
    if (!images.isEmpty()) {
        auto *strip = new QWidget;
        strip->setObjectName(QStringLiteral("goodsImages"));
        auto *h = new QHBoxLayout(strip);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        for (const QString &url : images) {
            NetImg::Settings s;
            s.url = url;
            s.width = 120;
            s.height = 120;
            s.radius = 12;
            auto *img = new NetImg(s);
            img->setObjectName(QStringLiteral("goodsImage"));
            h->addWidget(img);
        }
        // The stretch takes the spare width, so one or two images stay at the left and are not
        // spread out.
        h->addStretch(1);
        QScrollArea *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The images are 120 px high; the other 16 px leave space for a horizontal scroll bar, the
        // vertical one being switched off.
        scroll->setFixedHeight(136);
        scroll->setWidget(strip);
        scroll->setAutoFillBackground(false);
        // `QScrollArea::setWidget` turns auto fill on for the widget it receives, so this has to
        // come after that call; set earlier it would be undone and the strip would paint its own
        // background.
        strip->setAutoFillBackground(false);
        l->addWidget(scroll);
    }

    const bool onSale = shop::goodsIsOnSale(goods);
    // Only the value 1 counts as recommended, which matches what the switch writes: 1 to set, 0 to
    // clear.
    const bool recommended = mapInt(goods, QStringLiteral("is_recommended")) == 1;
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    QLabel *name = plain(nameOf(goods), 20, 600, AT::text);
    name->setObjectName(QStringLiteral("goodsName"));
    name->setWordWrap(true);
    // The name takes all the width the tags leave, so a long one wraps and the tags keep their
    // size at the right.
    titleRow->addWidget(name, 1);
    QWidget *state = tagW(onSale ? QStringLiteral("在售") : QStringLiteral("下架"), onSale ? AT::emerald : AT::zinc500);
    state->setObjectName(QStringLiteral("goodsState"));
    state->setAccessibleName(onSale ? QStringLiteral("在售") : QStringLiteral("下架"));
    titleRow->addWidget(state);
    if (recommended) {
        QWidget *reco = tagW(QStringLiteral("推荐"), AT::amber);
        reco->setObjectName(QStringLiteral("goodsReco"));
        titleRow->addWidget(reco);
    }
    l->addLayout(titleRow);

    auto *figures = new QWidget;
    figures->setObjectName(QStringLiteral("goodsFigures"));
    auto *fv = new QVBoxLayout(figures);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(0);
    fv->addWidget(kit::rule(AT::hairline));
    auto *fh = new QHBoxLayout;
    fh->setSpacing(0);
    // Kept in a variable because it is used twice: as the text and for the alert, which turns the
    // figure rose at 0. The four figures share the width equally through their stretch of 1, and
    // the dividers stay 1 px wide.
    const qint64 stock = mapInt(goods, QStringLiteral("stock"));
    fh->addWidget(figure(QStringLiteral("售价"), shop::goodsYuan(goods.value(QStringLiteral("price"))), true, false), 1);
    fh->addWidget(vline());
    fh->addWidget(figure(QStringLiteral("原价"), shop::goodsYuan(goods.value(QStringLiteral("original_price"))), false, false), 1);
    fh->addWidget(vline());
    fh->addWidget(figure(QStringLiteral("库存"), QString::number(stock), false, stock == 0), 1);
    fh->addWidget(vline());
    fh->addWidget(figure(QStringLiteral("销量"), QString::number(mapInt(goods, QStringLiteral("sales_count"))), false, false), 1);
    fv->addLayout(fh);
    fv->addWidget(kit::rule(AT::hairline));
    l->addWidget(figures);

    const QString description = mapStr(goods, QStringLiteral("description"));
    // An empty description drops its heading as well, so no label stands over nothing; the specs
    // below do the same.
    if (!description.isEmpty()) {
        l->addWidget(sectionLabel(QStringLiteral("描述")));
        QLabel *d = plain(description, 13, 400, AT::textBody);
        d->setObjectName(QStringLiteral("goodsDescription"));
        d->setWordWrap(true);
        l->addWidget(d);
    }

    const QList<shop::GoodsSpec> specs = shop::goodsSpecs(goods.value(QStringLiteral("specs")));
    if (!specs.isEmpty()) {
        l->addWidget(sectionLabel(QStringLiteral("规格")));
        auto *card = new QWidget;
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->setSpacing(0);
        for (int i = 0; i < specs.size(); ++i) {
            auto *r = new QWidget;
            r->setObjectName(QStringLiteral("goodsSpec"));
            auto *h = new QHBoxLayout(r);
            h->setContentsMargins(0, 6, 0, 6);
            h->addWidget(plain(specs.at(i).name, 12, 400, AT::textDim));
            h->addStretch(1);
            QLabel *values = plain(specs.at(i).values, 13, 400, AT::textBody);
            values->setObjectName(QStringLiteral("goodsSpecValues"));
            h->addWidget(values);
            cv->addWidget(r);
            // Rules go between rows only: three specs get two rules, a single one gets none.
            if (i + 1 < specs.size())
                cv->addWidget(kit::rule(AT::hairline));
        }
        l->addWidget(new Bento(card, 16, 16));
    }

    // A delivery save tells the goods change, which this detail follows.
    if (shop::goodsHasFreight(ojson::fromQt(goods).toMap()))
        l->addWidget(new GoodsDeliverySection(m_id, goods, {}));

    // The holder stays in the layout while its content is swapped, so the buttons can be redrawn
    // during a write without building the body again. A reload makes a new holder, and later
    // redraws go to that one.
    m_buttons = kit::holder();
    refreshButtons();
    l->addWidget(m_buttons);
    l->addStretch(1);

    if (!m_scrollable)
        return column;
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("goodsDetailScroll"));
    scroll->setWidget(column);
    // Again after `setWidget`, which would otherwise leave the column painting its own background.
    column->setAutoFillBackground(false);
    return scroll;
}

// The two switches of the item as its record stands, both inert while one of them runs: "上架"
// filled in the accent colour, "下架" subdued, "取消推荐" in amber, "设为推荐" plain.
void GoodsDetail::refreshButtons()
{
    // There is nothing to draw into until `body` has made the holder.
    if (!m_buttons)
        return;
    const bool onSale = shop::goodsIsOnSale(m_record);
    const bool recommended = mapInt(m_record, QStringLiteral("is_recommended")) == 1;
    // One flag covers both switches, so a running status write also blocks the recommendation and
    // the other way round.
    const bool enabled = !m_busy;
    auto *row = new QWidget;
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    QPointer<GoodsDetail> self(this);
    const QString statusText = onSale ? QStringLiteral("下架") : QStringLiteral("上架");
    QWidget *statusLook = onSale ? static_cast<QWidget *>(ghostButton(statusText, enabled))
                                 : tintButton(statusText, AT::accent, AT::onAccent, QColor(), enabled);
    // Left empty while a write runs, so the button then has no action. Otherwise it captures the
    // state it was drawn with, and a click reverses what the user saw.
    std::function<void()> status;
    if (enabled)
        status = [self, onSale] {
            if (self)
                self->toggleStatus(onSale);
        };
    auto *statusTap = new Clickable(statusLook, std::move(status));
    statusTap->setObjectName(QStringLiteral("goodsStatusButton"));
    statusTap->setAccessibleName(statusText);
    // "enabled" is a property of QWidget itself, so this really enables or disables the widget and
    // is more than a mark on it.
    statusTap->setProperty("enabled", enabled);
    buttons->addWidget(statusTap);
    const QString recoText = recommended ? QStringLiteral("取消推荐") : QStringLiteral("设为推荐");
    QWidget *recoLook = recommended
        ? tintButton(recoText, kit::withAlpha(AT::amber, 0.10), AT::amber, kit::withAlpha(AT::amber, 0.45), enabled)
        : static_cast<QWidget *>(ghostButton(recoText, enabled));
    std::function<void()> reco;
    if (enabled)
        reco = [self, recommended] {
            if (self)
                self->toggleReco(recommended);
        };
    // Built like the status button: no action while busy, and the captured state decides the
    // direction.
    auto *recoTap = new Clickable(recoLook, std::move(reco));
    recoTap->setObjectName(QStringLiteral("goodsRecoButton"));
    recoTap->setAccessibleName(recoText);
    recoTap->setProperty("enabled", enabled);
    buttons->addWidget(recoTap);
    buttons->addStretch(1);
    kit::setContent(m_buttons, row);
}

// Takes the current state and sends the opposite: an item on sale sends status 0 and reports
// "已下架", one off sale sends 1 and reports "已上架".
void GoodsDetail::toggleStatus(bool onSale)
{
    // Nobody awaits the detached task, so `runToggle` handles a failed request itself and shows it
    // as a toast.
    async::detach(runToggle(QStringLiteral("/status"), QStringLiteral("status"), onSale ? 0 : 1,
                            onSale ? QStringLiteral("已下架") : QStringLiteral("已上架")));
}

void GoodsDetail::toggleReco(bool recommended)
{
    // The same route with its own suffix and key: a recommended item sends is_recommended 0,
    // another sends 1.
    async::detach(runToggle(QStringLiteral("/recommended"), QStringLiteral("is_recommended"), recommended ? 0 : 1,
                            recommended ? QStringLiteral("已取消推荐") : QStringLiteral("已设为推荐")));
}

// Sends one key to the item's sub-path, then frees the buttons, reports the outcome and, on
// success, tells the other views. The parameters are taken by value because the coroutine still
// needs them after the await, when the caller's strings are gone.
QCoro::Task<> GoodsDetail::runToggle(QString suffix, QString key, int value, QString done)
{
    if (m_busy)
        co_return;
    // No suspension lies between the check and this line, so a second click cannot slip in and a
    // detail has at most one switch write running.
    m_busy = true;
    refreshButtons();
    QPointer<GoodsDetail> self(this);
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/admin/goods/") + net::pathSegment(m_id) + suffix;
        // The body holds just the switched key, for example {"status": 0}; the other fields of the
        // item are not sent.
        const QJsonObject body{{key, value}};
        auto putting = Backend::put(path, QJsonValue(body));
        co_await std::move(putting);
    } catch (...) {
        // Kept for later, so that success and failure both pass through the same check and the
        // same release of the buttons below.
        failure = std::current_exception();
    }
    // The detail can be destroyed while the request is out, for instance when another item is
    // chosen. No member may be touched after the await before this check.
    if (!self)
        co_return;
    // Released before the outcome is looked at, so a failed write leaves the buttons ready for
    // another try.
    m_busy = false;
    refreshButtons();
    if (failure) {
        QString why;
        // An exception_ptr gives no access to what it holds; rethrowing it is how the message is
        // reached.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            why = Backend::humanError(e);
        }
        toast(this, QStringLiteral("操作失败:") + why, {.error = true});
        co_return;
    }
    toast(this, done);
    // Every view of this item follows, this detail too (it reloads).
    QJsonObject record = m_record;
    // The new value goes into a copy, so listeners receive a full record with the change in it.
    // `m_record` itself is replaced when the reload delivers.
    record.insert(key, value);
    RecordChanges::instance().tell(RecordChanges::goods, m_id, record);
}

// Fills in the settings of the generic list and detail widget, then links its rows to the
// announced changes.
QWidget *goodsView(QWidget *context, const ViewParams &)
{
    MasterDetailSettings s;
    s.fetch = [](int page, int pageSize, QJsonObject query) -> QCoro::Task<QList<QJsonObject>> {
        // The list counts pages from 0 and the service from 1: the first page, 0, is asked for as
        // page_num 1.
        query.insert(QStringLiteral("page_num"), page + 1);
        query.insert(QStringLiteral("page_size"), pageSize);
        auto fetching = Backend::list(QStringLiteral("/api/admin/goods"), query);
        QList<QJsonObject> rows = co_await std::move(fetching);
        co_return rows;
    };
    s.pageSize = 20;
    // The numeric id becomes decimal text. The same form reaches the detail and is compared with
    // the announced id below, so the two conversions must stay alike.
    s.idOf = [](const QJsonObject &g) { return QString::number(mapInt(g, QStringLiteral("id"))); };
    s.titleOf = [](const QJsonObject &g) { return mapStr(g, QStringLiteral("name")); };
    s.filters = {{QString(), QStringLiteral("全部")}};
    // There is a single filter, "全部", so the matcher lets each row through.
    s.filterMatches = [](const QJsonObject &, const QString &) { return true; };
    s.rowBuilder = [](const QJsonObject &g, bool selected) {
        EntityRow row;
        const QStringList images = shop::goodsImages(g.value(QStringLiteral("images")));
        // `value(0)` gives an empty string for an item without images, where `at(0)` would be out
        // of range.
        row.thumb = images.value(0);
        row.seal = nameOf(g).left(1);
        row.title = nameOf(g);
        const QString price = shop::goodsYuan(g.value(QStringLiteral("price")));
        const QString stock = QStringLiteral("库存 ") + QString::number(mapInt(g, QStringLiteral("stock")));
        row.subtitle = price + QStringLiteral("  ") + stock;
        // The spans repeat the subtitle's text piece by piece, with the price in the accent
        // colour. A change to one has to be made in the other.
        row.subtitleSpans = {TextSpan{price + QStringLiteral("  "), AT::accent, 500}, TextSpan{stock, QColor(), 400}};
        const bool onSale = shop::goodsIsOnSale(g);
        row.status = onSale ? QStringLiteral("在售") : QStringLiteral("下架");
        row.statusColor = onSale ? AT::emerald : AT::zinc500;
        row.selected = selected;
        return row;
    };
    // The page's detail scrolls by itself, unlike the one made by `goodsDetailPanel`.
    s.detailBuilder = [](const QString &id) -> QWidget * { return new GoodsDetail(id, true); };
    s.searchHint = QStringLiteral("搜索商品名…");
    s.emptyDetailText = QStringLiteral("从左侧选择一件商品");
    s.listWidth = 340;
    auto *md = new MasterDetail(std::move(s), context);
    md->setObjectName(QStringLiteral("goodsView"));
    // An item written in its detail or its peek: its row takes the record's
    // values in place (a change told without one reloads the list).
    QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, md,
                     [md](const QString &kind, const QString &id, const QJsonObject &record) {
                         // `md` is also the connection's context object, so the connection ends
                         // with the list and the captured pointer is not used after it.
                         if (kind != RecordChanges::goods)
                             return;
                         for (const QJsonObject &row : md->items()) {
                             // Only the rows the list holds are searched; a change to an item that
                             // is not among them does nothing here.
                             if (QString::number(mapInt(row, QStringLiteral("id"))) != id)
                                 continue;
                             if (record.isEmpty()) {
                                 md->reload();
                                 return;
                             }
                             QJsonObject updated = row;
                             // The told values are laid over the row, and keys found only in the
                             // row survive: a row with stock 5 and status 1, told status 0 alone,
                             // becomes stock 5 and status 0.
                             for (auto it = record.begin(); it != record.end(); ++it)
                                 updated.insert(it.key(), it.value());
                             // The id is taken as unique, so the first match is replaced and the
                             // search ends.
                             md->replaceRow(id, updated);
                             return;
                         }
                     });
    return md;
}

// The variant without a scroll area or side margins: the bare column is shown, and the
// surroundings provide both. It follows announced changes like the page's detail.
QWidget *goodsDetailPanel(QWidget *context, const QString &id)
{
    return new GoodsDetail(id, false, context);
}
