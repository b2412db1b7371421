/*
 * Turns one order's JSON into a page of cards and keeps that page current. load() produces the
 * record, the AsyncBox hands it to orderDetailBody(), and reload() bumps m_reload to start the
 * round again. That counter is both the box's refresh key and the switch inside load(): at 0 the
 * row passed in may be shown as it is, later the backend is asked and its answer laid over that
 * row. The row and card builders hold no state, so what they show is as old as the record they
 * were given. Verifying a pick-up does not touch the page directly; the reload comes back through
 * RecordChanges.
 */
#include "desktop/features/shop/order_detail.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/shop/pickup_verify.h"
#include "desktop/features/shop/shop_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/shop/order_helpers.h"
#include "shared/domain/shop/order_money.h"
#include "shared/domain/shop/order_rows.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

using shoplook::plain;

// The texts take all the stretch, so the prices keep their natural width at the right edge. isLast
// only drops the hairline, and the caller has to work it out from the whole list.
QWidget *itemRow(const QJsonObject &item, bool isLast)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("orderItemRow"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 8, 0, 8);
    v->setSpacing(8);
    auto *h = new QHBoxLayout;
    h->setSpacing(12);
    NetImg::Settings s;
    s.url = mapStr(item, QStringLiteral("goods_image"));
    s.width = 44;
    s.height = 44;
    s.radius = 8;
    s.icon = Glyphs::text(Glyph::pets);
    h->addWidget(new NetImg(s), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Each text on one line: a long name or size option (规格) is cut, never widening the column.
    texts->addWidget(new ElidedText(mapStr(item, QStringLiteral("goods_name"), QStringLiteral("商品")), 13.5, 500, AT::text));
    const QString spec = shop::orderSpecText(mapStr(item, QStringLiteral("sku_name")));
    if (!spec.isEmpty())
        texts->addWidget(new ElidedText(spec, 12, 400, AT::textDim));
    const QString pay = shop::itemPayLine(item);
    if (!pay.isEmpty())
        texts->addWidget(new ElidedText(pay, 12, 400, AT::textDim));
    const QString refund = shop::itemRefundLine(item);
    if (!refund.isEmpty())
        texts->addWidget(new ElidedText(refund, 12, 400, AT::rose));
    h->addLayout(texts, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    // A record without a quantity reads as one piece. This text is only displayed: the line's sum
    // comes from itemListFen(), not from this string.
    const QString quantity = mapStr(item, QStringLiteral("quantity"), QStringLiteral("1"));
    // The unit price and the line are read as the goods sum reads them ("price_fen" before "price").
    QLabel *unit = plain(shop::fenMoneyText(shop::itemPriceFen(item)) + QStringLiteral(" × ") + quantity, 12, 400,
                         AT::textDim);
    unit->setAlignment(Qt::AlignRight);
    right->addWidget(unit);
    QLabel *total = kit::monoText(shop::fenMoneyText(shop::itemListFen(item)), 13, AT::text);
    total->setAlignment(Qt::AlignRight);
    right->addWidget(total);
    h->addLayout(right);
    v->addLayout(h);
    if (!isLast)
        v->addWidget(kit::rule(AT::hairline));
    return w;
}

// Up to this many goods every row is built and laid out in the card; a longer list (a
// merchant's bulk order, or an answer of any length) scrolls in a box of its own, where only the
// rows in sight are built: tens of thousands of rows took seconds to build and paint, and
// without a scroll area above them Qt's painting of siblings ran out of stack.
constexpr int kGoodsInPlace = 40;
// At the estimated row height about eight rows are in sight, as 560 / 69 is a little over 8.
constexpr int kGoodsBoxHeight = 560;
// A row no taller than its picture comes to 8 + 44 + 8 + 1 + 8 = 69: top margin, picture, spacing,
// a hairline taken as one pixel, bottom margin. Rows with more lines of text are taller, so keep
// this in step with itemRow() but do not rely on it as exact.
constexpr int kGoodsRowEstimate = 69;

// Rows are built after this function has returned, so the closures cannot refer to the parameter.
// They share one constant copy of the list instead of each holding its own, and it lives as long
// as the last closure. With 41 items the row at index 40 is the last and gets no hairline.
QWidget *goodsRows(QList<QJsonObject> items)
{
    auto *column = new LazyColumn;
    column->setObjectName(QStringLiteral("orderGoodsColumn"));
    const auto shared = std::make_shared<const QList<QJsonObject>>(std::move(items));
    const qsizetype n = shared->size();
    for (qsizetype i = 0; i < n; ++i)
        column->append([shared, i, n] { return itemRow(shared->at(i), i + 1 == n); }, kGoodsRowEstimate);
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("orderGoodsScroll"));
    scroll->setWidget(column);
    // Has to follow setWidget(), because QScrollArea turns the background fill on for the widget
    // it is given. In the other order the column would paint over the card's own colour.
    column->setAutoFillBackground(false);
    scroll->setFixedHeight(kGoodsBoxHeight);
    return scroll;
}

// The key becomes part of the object name, so the line with key "total" is found as
// "orderMoney_total". A line with a note shows its value as ordinary text; the others get the
// monospaced figure and a colour.
QWidget *moneyRow(const shop::OrderMoneyLine &line)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("orderMoney_") + line.key);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 4, 0, 4);
    // One line, cut with an ellipsis (a coupon's name can be long).
    QLabel *label = line.isTotal ? new ElidedText(line.label, 14, 600, AT::text) : new ElidedText(line.label, 12, 400, AT::textMut);
    label->setObjectName(QStringLiteral("orderMoneyLabel"));
    h->addWidget(label, 1);
    const QString value = shop::orderMoneyText(line);
    QLabel *v = nullptr;
    if (!line.note.isEmpty()) {
        v = plain(value, 12, 400, AT::textBody);
    } else {
        // The first match wins: a total keeps the text colour even when negative, and a refund is
        // rose whatever its sign. Of the remaining lines, -500 fen is emerald and 500 fen is
        // muted.
        const QColor color = line.isTotal ? AT::text
            : line.isRefund               ? AT::rose
            : line.fen < 0                ? AT::emerald
                                          : AT::textMut;
        v = kit::monoText(value, line.isTotal ? 16 : 12.5, color, line.isTotal ? 600 : 400);
    }
    v->setObjectName(QStringLiteral("orderMoneyValue"));
    h->addWidget(v);
    return w;
}

// Draws one step as a dot with a line below it. The line takes the spare height of the rail, and
// it meets the next dot only because this row has no margins and orderDetailBody() stacks the rows
// with no spacing. Adding either would break the line between steps.
QWidget *timelineRow(const shop::TimelineEntry &e, bool isLast)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("orderTimelineRow"));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *rail = new QVBoxLayout;
    rail->setSpacing(0);
    rail->addWidget(dot(AT::accent, 8), 0, Qt::AlignHCenter);
    if (!isLast) {
        auto *line = new QWidget;
        line->setFixedWidth(1);
        line->setMinimumHeight(18);
        // The line is a bare widget, which paints nothing by itself: the fill has to be switched
        // on, and it then uses the palette's Window colour set below.
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, AT::hairline);
        line->setPalette(pal);
        rail->addWidget(line, 1, Qt::AlignHCenter);
    }
    h->addLayout(rail);
    h->addWidget(plain(e.label, 12.5, 400, AT::textBody), 1, Qt::AlignTop);
    h->addWidget(kit::monoText(e.date, 12, AT::textMut), 0, Qt::AlignTop);
    return w;
}

// Only the top line is there for every record; each part below it is added when its data exists,
// so a sparse record gives a short card without blank lines. The order of the calls is the order
// on the card.
QWidget *refundCard(const shop::RefundRecord &r)
{
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(kit::monoText(r.amountText(), 14, AT::text, 600));
    QString kind = r.typeText();
    if (!r.channelText.isEmpty())
        kind += QStringLiteral(" · ") + r.channelText;
    QLabel *kindLabel = new ElidedText(kind, 12.5, 400, AT::textBody); // one line, cut with an ellipsis
    kindLabel->setObjectName(QStringLiteral("refundKind"));
    top->addWidget(kindLabel, 1);
    QWidget *tag = tagW(r.statusText.isEmpty() ? QStringLiteral("—") : r.statusText,
                        shoplook::refundColor(shop::refundStatusColor(r.status)));
    tag->setObjectName(QStringLiteral("refundStatus"));
    tag->setAccessibleName(r.statusText);
    top->addWidget(tag);
    v->addLayout(top);
    const auto line = [v](const QString &text, const QColor &color, const char *name) {
        QLabel *l = plain(text, 12, 400, color);
        l->setWordWrap(true);
        l->setObjectName(QString::fromLatin1(name));
        v->addWidget(l);
    };
    const QString sub = r.subline();
    if (!sub.isEmpty())
        line(sub, AT::textMut, "refundSubline");
    if (!r.items.isEmpty()) {
        QStringList names;
        for (const shop::RefundItem &i : r.items)
            names << i.toString();
        line(QStringLiteral("退的是 ") + names.join(u"、"), AT::textBody, "refundItems");
    }
    // The description and the photo count share one line, and either may stand alone. A
    // description "破了" with two photos gives "破了 · 附了 2 张照片".
    QStringList desc;
    if (!r.description.isEmpty())
        desc << r.description;
    if (r.photoCount > 0)
        desc << QStringLiteral("附了 ") + QString::number(r.photoCount) + QStringLiteral(" 张照片");
    if (!desc.isEmpty())
        line(desc.join(QStringLiteral(" · ")), AT::textDim, "refundDescription");
    // A company or a number alone is enough for this row; the one that is missing is simply left
    // out, without a dash.
    if (!r.returnCompany.isEmpty() || !r.returnNo.isEmpty()) {
        auto *ret = new QHBoxLayout;
        ret->setSpacing(8);
        ret->addWidget(plain(QStringLiteral("寄回"), 12, 400, AT::textDim));
        if (!r.returnCompany.isEmpty())
            ret->addWidget(plain(r.returnCompany, 12, 400, AT::textBody));
        if (!r.returnNo.isEmpty()) {
            QLabel *no = kit::monoText(r.returnNo, 12, AT::textBody);
            // QLabel guesses the format by default and would render text that looks like HTML as
            // rich text. The number has to appear exactly as recorded.
            no->setTextFormat(Qt::PlainText);
            ret->addWidget(no);
        }
        ret->addStretch(1);
        v->addLayout(ret);
    }
    if (!r.failReason.isEmpty())
        line(QStringLiteral("没退成:") + r.failReason, AT::rose, "refundFail");
    if (!r.rejectReason.isEmpty())
        line(QStringLiteral("拒绝的理由:") + r.rejectReason, AT::textBody, "refundReject");
    // The closing reason depends on the status too: a record that carries one under a status other
    // than 7 or 8 does not show it.
    if (!r.closedReason.isEmpty() && (r.status == 7 || r.status == 8))
        line(r.closedReason, AT::textMut, "refundClosed");
    kit::BoxLook look;
    look.fill = AT::cardHi();
    look.outline = AT::hairline;
    look.radius = 12;
    auto *card = new kit::Box(inner, look, QMargins(14, 12, 14, 12));
    card->setObjectName(QStringLiteral("refund_") + r.id);
    return card;
}

// Takes the note before the action, the reverse of secHead(), so a caller with only a title and a
// note need not pass a nullptr in between.
QWidget *heading(const QString &title, const QString &note = {}, QWidget *action = nullptr)
{
    return secHead(title, action, note);
}

} // namespace

// The result has three meanings: no value when the request failed, an empty list when it succeeded
// without records for this order, otherwise the records. load() relies on the difference. Both
// arguments are taken by value because a coroutine may still need them after the caller's own
// strings are gone.
QCoro::Task<std::optional<QList<QJsonObject>>> loadOrderAftersales(QString orderId, QString keyword)
{
    // One page of 20 is requested and no further page follows, so at most 20 rows reach the filter
    // below.
    QJsonObject query{{QStringLiteral("order_id"), orderId},
                      {QStringLiteral("page_num"), 1},
                      {QStringLiteral("page_size"), 20}};
    if (!keyword.isEmpty())
        query.insert(QStringLiteral("keyword"), keyword);
    std::optional<QList<QJsonObject>> out;
    try {
        auto fetching = Backend::list(QStringLiteral("/api/admin/aftersales"), query);
        const QList<QJsonObject> rows = co_await std::move(fetching);
        // The rows are narrowed to this order once more on this side, so the result does not
        // depend on how strictly the query was applied.
        out = shop::aftersalesOfOrder(rows, orderId);
    } catch (...) {
        // Whatever was thrown, by the request or by the filter, ends here as "no value". Callers
        // of this function therefore need no try block of their own for a failed request.
        out.reset();
    }
    co_return out;
}

// The widget comes back without a parent, so the caller must put it in a layout or delete it.
// Nothing is allocated for an empty list.
QWidget *orderRefundRecords(const QList<shop::RefundRecord> &records)
{
    if (records.isEmpty())
        return nullptr;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("orderRefundRecords"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    v->addWidget(heading(QStringLiteral("售后与退款"), QString::number(records.size()) + QStringLiteral(" 笔")));
    bool anyOpen = false;
    for (const shop::RefundRecord &r : records) {
        v->addWidget(refundCard(r));
        // One open record is enough for the closing hint. It appears once, below all the cards,
        // however many are open.
        anyOpen = anyOpen || r.open();
    }
    if (anyOpen) {
        QLabel *closing = shoplook::faint(QStringLiteral("同意、拒绝、确认收到退货请在手机 App 或网页后台「售后」里处理"));
        closing->setObjectName(QStringLiteral("refundClosing"));
        v->addWidget(closing);
    }
    return w;
}

// Builds the whole page from one snapshot of the order; nothing in it updates afterwards, a change
// needs a new body. Missing data is handled in two ways: facts a reader expects get a dash or a
// faint sentence, while optional parts such as tracking, points and the remark disappear. An empty
// onVerify is allowed and gives a page without the verify button.
QWidget *orderDetailBody(const QJsonObject &order, std::function<void()> onVerify)
{
    const QString key = shop::orderStatusKey(order);
    const QColor color = shoplook::toneColor(shop::orderStatusTone(key));
    const bool pickup = shop::isPickupOrder(order);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("orderDetailBody"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    l->addWidget(new BackLink(QStringLiteral("返回订单列表")));

    // Header.
    auto *head = new QWidget;
    auto *hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(12);
    kit::BoxLook iconLook;
    iconLook.fill = kit::withAlpha(color, 0.12);
    iconLook.radius = 12;
    QLabel *glyph = Glyphs::label(shoplook::orderGlyph(key), 22, color);
    glyph->setFixedSize(44, 44);
    hh->addWidget(new kit::Box(glyph, iconLook));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *no = kit::monoText(shop::orderHeading(order), 16, AT::text, 600);
    no->setTextFormat(Qt::PlainText);
    no->setObjectName(QStringLiteral("orderHeading"));
    titles->addWidget(no);
    titles->addWidget(plain(QStringLiteral("下单 ") + mapDate(order, QStringLiteral("created_at")), 12, 400, AT::textMut));
    hh->addLayout(titles, 1);
    auto *tags = new QWidget;
    tags->setObjectName(QStringLiteral("orderTags"));
    auto *tl = new QHBoxLayout(tags);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(6);
    // Without a colour the look is left to tagW(). The accessible name repeats the text for each
    // tag in the header.
    const auto addTag = [tl](const QString &text, std::optional<QColor> c) {
        QWidget *t = tagW(text, c);
        t->setAccessibleName(text);
        tl->addWidget(t);
    };
    if (const std::optional<QString> extra = shop::extraRefundTag(order))
        addTag(*extra, AT::rose);
    if (pickup)
        addTag(QStringLiteral("到店自提"), std::nullopt);
    // Only the value 1 counts as paid. Any other number gives the amber tag, so a new payment
    // state would need a branch of its own here.
    if (mapInt(order, QStringLiteral("pay_status")) == 1)
        addTag(QStringLiteral("已付款"), AT::emerald);
    else
        addTag(QStringLiteral("未付款"), AT::amber);
    addTag(shop::orderStatusText(order), color);
    hh->addWidget(tags);
    l->addWidget(new Bento(head, 20, 20));

    // Goods and money.
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(16);
    auto *goods = new QWidget;
    auto *gl = new QVBoxLayout(goods);
    gl->setContentsMargins(0, 0, 0, 0);
    const QList<QJsonObject> items = shop::orderItems(order);
    gl->addWidget(heading(QStringLiteral("商品清单"), QString::number(items.size()) + QStringLiteral(" 项")));
    if (items.isEmpty())
        gl->addWidget(shoplook::faint(QStringLiteral("这单没有商品明细,可能是线下成交后补录的。")));
    // Exactly 40 items are still laid out in the card; the 41st moves the whole list into the
    // scrolling box.
    if (items.size() > kGoodsInPlace) {
        gl->addWidget(goodsRows(items));
    } else {
        for (int i = 0; i < items.size(); ++i)
            gl->addWidget(itemRow(items.at(i), i + 1 == items.size()));
    }
    // The two cards of a row share the height of the taller one. The stretch keeps the content of
    // the shorter one at the top instead of spreading it out.
    gl->addStretch(1);
    row1->addWidget(new Bento(goods, 20, 20), 3);
    auto *money = new QWidget;
    money->setObjectName(QStringLiteral("orderMoneyLines"));
    auto *ml = new QVBoxLayout(money);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(0);
    ml->addWidget(heading(QStringLiteral("金额明细")));
    for (const shop::OrderMoneyLine &line : shop::orderMoneyLines(order, pickup)) {
        // The separator belongs to the total, wherever orderMoneyLines() puts it. The order of the
        // lines is decided there and only followed here.
        if (line.key == u"total") {
            ml->addSpacing(6);
            ml->addWidget(kit::rule(AT::hairline));
            ml->addSpacing(6);
        }
        ml->addWidget(moneyRow(line));
    }
    const qint64 points = mapInt(order, QStringLiteral("give_point"));
    // Zero or negative points give no row, so the plus sign put in front below always stands
    // before a positive number.
    if (points > 0) {
        auto *pr = new QWidget;
        pr->setObjectName(QStringLiteral("orderGivePoints"));
        auto *ph = new QHBoxLayout(pr);
        ph->setContentsMargins(0, 4, 0, 4);
        ph->addWidget(plain(QStringLiteral("赠送积分"), 12, 400, AT::textMut), 1);
        ph->addWidget(kit::monoText(u'+' + QString::number(points), 12.5, AT::amber));
        ml->addWidget(pr);
    }
    ml->addStretch(1);
    row1->addWidget(new Bento(money, 20, 20), 2);
    l->addLayout(row1);

    // Delivery and timeline.
    auto *row2 = new QHBoxLayout;
    row2->setSpacing(16);
    auto *delivery = new QWidget;
    delivery->setObjectName(QStringLiteral("orderDelivery"));
    auto *dl = new QVBoxLayout(delivery);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(2);
    // The same facts can come under a receiver's name or a contact's name. Both are read before
    // the branch, since pick-up and delivery each show them.
    const QString person = shop::firstText(order, {QStringLiteral("receiver_name"), QStringLiteral("contact_name")});
    const QString phone = shop::firstText(order, {QStringLiteral("receiver_mobile"), QStringLiteral("contact_phone")});
    const QString deliveryLabel = shop::deliveryTypeLabel(order);
    if (pickup) {
        QWidget *action = nullptr;
        // Two conditions: the order must still be waiting for pick-up, and the caller must have
        // given something to run. Without the second test a body built with no callback would show
        // a button that has nothing to call.
        if (shop::isAwaitingPickup(order) && onVerify) {
            auto *b = new Clickable(primaryButton(QStringLiteral("核销"), true, false, Glyph::checkCircle), onVerify);
            b->setObjectName(QStringLiteral("orderVerify"));
            action = b;
        }
        dl->addWidget(heading(QStringLiteral("取货信息"), {}, action));
        dl->addWidget(shoplook::pickupKv(QStringLiteral("配送方式"), deliveryLabel));
        dl->addWidget(shoplook::pickupKv(QStringLiteral("取货人"), person));
        dl->addWidget(shoplook::kv(QStringLiteral("联系电话"), phone.isEmpty() ? QStringLiteral("—") : phone));
        const QString point = shop::pickupPointText(order);
        if (!point.isEmpty())
            dl->addWidget(shoplook::pickupKv(QStringLiteral("自提点"), point));
        const QString time = mapStr(order, QStringLiteral("pickup_time"));
        if (!time.isEmpty())
            dl->addWidget(shoplook::pickupKv(QStringLiteral("约的取货时间"), time));
        const QString code = shop::pickupCodeOf(order);
        if (!code.isEmpty()) {
            auto *cr = new QHBoxLayout;
            cr->addWidget(kit::text(QStringLiteral("取货码"), 12, 400, AT::textDim));
            cr->addStretch(1);
            cr->addWidget(shoplook::pickupCodeBadge(code));
            dl->addLayout(cr);
        }
    } else {
        dl->addWidget(heading(QStringLiteral("收货信息")));
        dl->addWidget(shoplook::pickupKv(QStringLiteral("配送方式"), deliveryLabel));
        dl->addWidget(shoplook::kv(QStringLiteral("收货人"), person.isEmpty() ? QStringLiteral("—") : person));
        dl->addWidget(shoplook::kv(QStringLiteral("联系电话"), phone.isEmpty() ? QStringLiteral("—") : phone));
        dl->addWidget(shoplook::pickupKv(
            QStringLiteral("收货地址"), shop::firstText(order, {QStringLiteral("receiver_address"), QStringLiteral("address")})));
        const QString company =
            shop::firstText(order, {QStringLiteral("shipping_company"), QStringLiteral("logistics_company")});
        const QString tracking = shop::firstText(order, {QStringLiteral("shipping_no"), QStringLiteral("logistics_no")});
        // A company or a tracking number alone brings up both rows, the missing one as a dash.
        // With neither, as for an order not yet sent, both rows stay away.
        if (!company.isEmpty() || !tracking.isEmpty()) {
            dl->addWidget(shoplook::kv(QStringLiteral("物流公司"), company.isEmpty() ? QStringLiteral("—") : company));
            dl->addWidget(shoplook::kv(QStringLiteral("运单号"), tracking.isEmpty() ? QStringLiteral("—") : tracking));
        }
    }
    dl->addStretch(1);
    row2->addWidget(new Bento(delivery, 20, 20), 1);
    auto *timeline = new QWidget;
    timeline->setObjectName(QStringLiteral("orderTimeline"));
    auto *tll = new QVBoxLayout(timeline);
    tll->setContentsMargins(0, 0, 0, 0);
    tll->setSpacing(0);
    tll->addWidget(heading(QStringLiteral("订单时间线")));
    const QList<shop::TimelineEntry> steps = shop::orderTimeline(order);
    if (steps.isEmpty())
        tll->addWidget(shoplook::faint(QStringLiteral("这单还没有时间记录。")));
    for (int i = 0; i < steps.size(); ++i)
        tll->addWidget(timelineRow(steps.at(i), i + 1 == steps.size()));
    tll->addStretch(1);
    row2->addWidget(new Bento(timeline, 20, 20), 1);
    l->addLayout(row2);

    // A nullptr here means there are no records. It must not reach the layout, and skipping it
    // also saves the page an empty gap.
    if (QWidget *refunds = orderRefundRecords(shop::refundRecordsOf(order)))
        l->addWidget(refunds);

    const QString remark = shop::firstText(order, {QStringLiteral("remark"), QStringLiteral("user_remark")});
    if (!remark.isEmpty()) {
        l->addWidget(heading(QStringLiteral("备注")));
        QLabel *r = plain(remark, 13, 400, AT::textBody);
        r->setObjectName(QStringLiteral("orderRemark"));
        // The buyer's words are shown in full, so unlike the goods names they wrap instead of
        // being cut.
        r->setWordWrap(true);
        l->addWidget(r);
    }
    l->addWidget(hintFooter(pickup ? QStringLiteral("取消、退款、售后请在手机 App 或网页后台处理 · 待自提的单在这里就能核销")
                                   : QStringLiteral("发货、退款、售后请在手机 App 或网页后台处理")));
    l->addStretch(1);
    return w;
}

// Reads the id once for the load key and the change handler. That id can be empty when the page
// was opened with only an order number, which is why m_shownId is kept beside it.
OrderDetail::OrderDetail(ViewParams params, QWidget *parent) : QWidget(parent), m_params(std::move(params))
{
    setObjectName(QStringLiteral("orderDetail"));
    const QString id = mapStr(m_params, QStringLiteral("id"));
    QPointer<OrderDetail> self(this);
    // The load key falls back to the order number, so a page opened without an id still has a key
    // that belongs to its order. The refresh key starts at 0, the same value m_reload starts with.
    auto *box = new AsyncBox<QJsonObject>(
        {.loader = [this] { return load(); },
         .builder =
             [self](QWidget *, const QJsonObject &order) {
                 // Taken from the record itself, so a page opened without an id still knows which
                 // order it shows once the first record has arrived.
                 if (self)
                     self->m_shownId = mapStr(order, QStringLiteral("id"));
                 // The callback runs on a later click, when the builder's reference is no longer
                 // valid, so it holds its own copy of the order. The page may be gone by then too,
                 // hence the guarded pointer.
                 return orderDetailBody(order, [self, order] {
                     if (self)
                         async::detach(self->verify(order));
                 });
             },
         .skeletonHeight = 320,
         .loadKey = id.isEmpty() ? mapStr(m_params, QStringLiteral("no")) : id,
         .refreshKey = 0});
    m_box = box;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
    // This order verified here, in the pick-up dialog or in another view of it
    // (the page and the peek): it reloads in place, the old data staying meanwhile.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this, id](const QString &kind, const QString &changedId) {
        // An empty id has to be dropped first: on a page opened without an id it would equal the
        // empty id below and set off a reload for no order in particular.
        if (kind != RecordChanges::order || changedId.isEmpty())
            return;
        if (changedId == id || changedId == m_shownId)
            reload();
    });
}

// Raising the counter does two things: the box sees a new key, and load() no longer takes the
// shortcut for the first pass. The increment has to come first, so that a load started by the new
// key already sees it. The counter must not return to 0.
void OrderDetail::reload()
{
    ++m_reload;
    m_box->setRefreshKey(m_reload);
}

// Decides whether the "order" parameter holds enough to be shown. An object with only an id,
// {"id": 5}, counts as nothing, and load() then asks the backend at once.
std::optional<QJsonObject> OrderDetail::preloaded() const
{
    const QJsonValue v = m_params.value(QStringLiteral("order"));
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    // Only the presence of a key is tested, not its value: an order with an empty "items" array
    // passes.
    if (!o.contains(QStringLiteral("items")) && !o.contains(QStringLiteral("order_no")))
        return std::nullopt;
    return o;
}

// Works with up to three sources: the row passed in, the order's own answer, and a separate
// request for after-sale records. A failure of the order request is not caught here and goes to
// whoever awaits the task; a failure of the after-sale request only leaves those records out.
QCoro::Task<QJsonObject> OrderDetail::load()
{
    const std::optional<QJsonObject> pre = preloaded();
    const QString id = mapStr(m_params, QStringLiteral("id"));
    if (m_reload == 0 && pre) {
        // Without an id there is nothing to refresh from, so the row stays as the final answer.
        // The flag keeps a second run at m_reload 0 from scheduling another refresh.
        if (!id.isEmpty() && !m_firstRefreshScheduled) {
            m_firstRefreshScheduled = true;
            QPointer<OrderDetail> self(this);
            // A zero timer fires from the event loop, after this coroutine has handed over the row
            // and the constructor has set m_box. Calling reload() directly would start a new load
            // inside the running one.
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->reload();
            });
        }
        co_return QJsonObject(*pre);
    }
    // No id means no path to ask. Even a thin "order" that preloaded() turned down is returned
    // here, and a missing one becomes an empty object.
    if (id.isEmpty()) {
        co_return m_params.value(QStringLiteral("order")).toObject();
    }
    const QString path = QStringLiteral("/api/admin/orders/") + net::pathSegment(id);
    auto fetching = Backend::obj(path);
    const QJsonObject answer = co_await std::move(fetching);
    // An answer without an "order" object would add nothing reliable, so the known row is kept.
    // With no row to fall back on, the answer goes through the merge as it is.
    if (!answer.value(QStringLiteral("order")).isObject() && pre)
        co_return QJsonObject(*pre);
    // The row is the base and the answer is laid over it key by key. A row {status: 1, order_no:
    // "A"} and an answer {status: 3} give {status: 3, order_no: "A"}. An answer's null also
    // replaces the row's value.
    QJsonObject result = pre.value_or(QJsonObject());
    const QJsonObject flat = shop::flattenOrderDetail(answer);
    for (auto it = flat.begin(); it != flat.end(); ++it)
        result.insert(it.key(), it.value());
    // The extra request is made only if neither spelling holds an array and the status is not 0. A
    // null under either key counts as missing, while an empty array counts as an answer and saves
    // the request.
    if (!result.value(QStringLiteral("aftersales")).isArray() && !result.value(QStringLiteral("after_sales")).isArray()
        && mapInt(result, QStringLiteral("status")) != 0) {
        auto asking = loadOrderAftersales(id, mapStr(result, QStringLiteral("order_no")));
        const std::optional<QList<QJsonObject>> rows = co_await std::move(asking);
        // On failure the key stays absent and the order is still shown. On success even an empty
        // list is stored, which marks the question as answered.
        if (rows) {
            QJsonArray list;
            for (const QJsonObject &r : *rows)
                list.append(r);
            result.insert(QStringLiteral("aftersales"), list);
        }
    }
    co_return result;
}

// The record is taken by value because this coroutine goes on after the click that started it has
// returned.
QCoro::Task<> OrderDetail::verify(QJsonObject order)
{
    // A verified order is told as changed, and this detail follows that.
    auto confirming = confirmPickupVerify(this, order);
    co_await std::move(confirming);
}

QWidget *orderDetailView(QWidget *context, const ViewParams &params)
{
    return new OrderDetail(params, context);
}

// With only an id there is no row to show first, so the first pass already waits for the backend
// and no second refresh is scheduled.
QWidget *orderDetailPeek(QWidget *context, const QString &id)
{
    return new OrderDetail(ViewParams{{QStringLiteral("id"), id}}, context);
}
