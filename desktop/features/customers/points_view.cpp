/*
 * Shows the points ledger as a paged list that can be narrowed by type, with the redeemable
 * products below it. The constructor lays out two empty holders and the product box, then calls
 * setFilter(), which fills the holders with the filter chips and a new PagedListView. A chip press
 * leads back to setFilter(), so m_filter, the chips and the ledger's loader change together.
 * Ledger rows are painted by paintLedgerRow() without widgets of their own, while products are
 * widgets made by pointProductRow(). A customer change told by RecordChanges reloads the current
 * ledger.
 */
#include "desktop/features/customers/points_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/customers/customer_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/customer_record.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace customers;

namespace {

// The first of a pair is sent as the request's type and ends the chip's object name; the second is
// the chip's label. An empty key means no filter, and then no type is sent.
const QList<std::pair<QString, QString>> kFilters{{QString(), QStringLiteral("全部流水")},
                                                  {QStringLiteral("earn"), QStringLiteral("获取")},
                                                  {QStringLiteral("spend"), QStringLiteral("消费")},
                                                  {QStringLiteral("expire"), QStringLiteral("过期")}};

// QFont takes whole pixel sizes, so px is rounded: 12.5 becomes 13.
QFont fontOf(qreal px, int weight)
{
    QFont f = AT::baseFont();
    f.setPixelSize(qRound(px));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// A ledger entry: the type's tinted icon, title over source and balance, amount over date.
void paintLedgerRow(QPainter &p, const QRectF &rect, const QJsonObject &e, bool isLast)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect.adjusted(12, 0, -12, 0);
    const PointType t = pointType(entryType(e));
    const QColor color = pointColor(t.tone);
    // Centred on the row's middle: in a row 60 high the tile starts at 30 - 16 = 14 and ends at
    // 46.
    const QRectF tile(r.left(), r.center().y() - 16, 32, 32);
    // The transparency goes on a copy, because the glyph and the amount below are drawn in the
    // full color.
    QColor fill = color;
    fill.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 9, 9);
    p.setFont(Glyphs::font(16));
    p.setPen(color);
    p.drawText(tile, Qt::AlignCenter, pointGlyph(t.key));

    const QString amount = pointsAmount(e);
    const QString date = mapDate(e, QStringLiteral("created_at"));
    const QFont amountFont = AT::monoStyle(color, 13).font;
    const QFont dateFont = AT::monoStyle(AT::textDim, 10).font;
    // The right column is as wide as the wider of its two texts: an amount of 40 and a date of 62
    // give 62. It is measured first because the title gets what is left.
    const qreal trailing = std::max(QFontMetricsF(amountFont).horizontalAdvance(amount),
                                    QFontMetricsF(dateFont).horizontalAdvance(date));
    p.setFont(amountFont);
    p.setPen(color);
    // The two lines meet around the middle. In a row from 0 to 60 the upper box covers 0 to 31
    // with its text at the bottom, the lower one 33 to 60 with its text at the top.
    p.drawText(QRectF(r.right() - trailing, r.top(), trailing, r.height() / 2 + 1), Qt::AlignRight | Qt::AlignBottom, amount);
    p.setFont(dateFont);
    p.setPen(AT::textDim);
    p.drawText(QRectF(r.right() - trailing, r.center().y() + 3, trailing, r.height() / 2 - 3), Qt::AlignRight | Qt::AlignTop, date);

    const qreal x = tile.right() + 12;
    // For a row from 0 to 400 with a trailing width of 62, the tile ends at 44 and x is 56, so the
    // text gets 388 - 62 - 12 - 56 = 258.
    const qreal width = r.right() - trailing - 12 - x;
    // A missing remark or source falls back to the type's label, so neither line loses its text.
    const QString title = mapStr(e, QStringLiteral("remark"), t.label);
    const QString subtitle = mapStr(e, QStringLiteral("source"), t.label) + QStringLiteral(" · 余 ") +
                             QString::number(mapInt(e, QStringLiteral("balance_after")));
    // Set before the text is cut, because the ellipsis is worked out from p.font(). The same order
    // holds for the subtitle.
    p.setFont(fontOf(13, 500));
    p.setPen(AT::text);
    p.drawText(QRectF(x, r.top(), width, r.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
               QFontMetricsF(p.font()).elidedText(title, Qt::ElideRight, width));
    p.setFont(fontOf(12, 400));
    p.setPen(AT::textDim);
    p.drawText(QRectF(x, r.center().y() + 3, width, r.height() / 2 - 3), Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(p.font()).elidedText(subtitle, Qt::ElideRight, width));
    if (!isLast) {
        p.setPen(QPen(AT::hairline, 1));
        // Half a pixel up puts the line on the centre of the last pixel row; on the edge itself,
        // antialiasing would smear it over two rows.
        p.drawLine(QPointF(rect.left() + 12, rect.bottom() - 0.5), QPointF(rect.right() - 12, rect.bottom() - 0.5));
    }
}

// Has the same 40 by 40 size and the same glyph as the NetImg it replaces, so the names line up in
// rows with and without a picture.
QWidget *giftFallback()
{
    auto *glyph = Glyphs::label(Glyphs::text(char32_t(0xe8f6)), 18, AT::accent); // redeem
    glyph->setFixedSize(40, 40);
    QColor fill = AT::accent;
    fill.setAlphaF(0.10);
    auto *tile = new kit::Box(glyph, kit::BoxLook{.fill = fill, .radius = 10}, QMargins());
    tile->setFixedSize(40, 40);
    tile->setObjectName(QStringLiteral("points-gift"));
    return tile;
}

} // namespace

QWidget *pointProductRow(const QJsonObject &product, bool last)
{
    // A product without a status counts as on sale, since the fallback is 1. Other values than 1
    // are tagged 下架.
    const bool onSale = mapInt(product, QStringLiteral("status"), 1) == 1;
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(4, 12, 4, 12);
    h->setSpacing(12);
    const QString image = mapStr(product, QStringLiteral("image"));
    // A value that does not start with http, an empty one included, is not loaded and gets the
    // gift tile.
    if (image.startsWith(QStringLiteral("http")))
        h->addWidget(new NetImg(NetImg::Settings{.url = image, .width = 40, .height = 40, .radius = 8,
                                                 .icon = Glyphs::text(char32_t(0xe8f6))}));
    else
        h->addWidget(giftFallback());
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    // Name and line each on one line, cut with an ellipsis.
    auto *name = new ElidedText(mapStr(product, QStringLiteral("name"), QStringLiteral("权益")), 15, 500, AT::text);
    name->setObjectName(QStringLiteral("points-product-name"));
    middle->addWidget(name);
    QString sub = mapStr(product, QStringLiteral("description"));
    // The description takes the place of the stock line. Without one, a stock of 0 or less reads
    // as unlimited: stock 0 with 3 exchanged gives "库存 不限 · 已兑 3".
    if (sub.isEmpty()) {
        const qint64 stock = mapInt(product, QStringLiteral("stock"));
        sub = QStringLiteral("库存 ") + (stock > 0 ? QString::number(stock) : QStringLiteral("不限")) +
              QStringLiteral(" · 已兑 ") + QString::number(mapInt(product, QStringLiteral("exchanged_count")));
    }
    auto *subLabel = new ElidedText(sub, 12, 400, AT::textDim);
    subLabel->setObjectName(QStringLiteral("points-product-sub"));
    middle->addWidget(subLabel);
    h->addLayout(middle, 1);
    h->addWidget(tagW(mapStr(product, QStringLiteral("points_cost"), QStringLiteral("-")) + QStringLiteral(" 积分")));
    h->addSpacing(-4);
    h->addWidget(tagW(onSale ? QStringLiteral("上架") : QStringLiteral("下架"), onSale ? AT::emerald : AT::zinc500));
    w->setObjectName(QStringLiteral("points-product"));
    // The last row is returned bare. The others come wrapped in a column with a line below, so
    // there the widget named points-product is a child of the returned one.
    if (last)
        return w;
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget does not fill its background by itself; with this it paints the Window color
    // set below.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::whiteA05);
    line->setPalette(pal);
    return kit::column({w, line}, 0);
}

PointsView::PointsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pointsView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The holders keep their place in the column while setFilter() swaps what is inside them.
    m_chipsHolder = kit::holder();
    m_ledgerHolder = kit::holder();
    v->addWidget(m_chipsHolder);
    v->addSpacing(24);
    v->addWidget(sectionLabel(QStringLiteral("积分变动流水")));
    v->addSpacing(4);
    v->addWidget(m_ledgerHolder);
    v->addSpacing(32);
    v->addWidget(sectionLabel(QStringLiteral("可兑换权益")));
    v->addSpacing(4);
    // Not kept in a member: neither a filter change nor the signal handler below touches the
    // products.
    auto *products = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return Backend::list(QStringLiteral("/api/admin/point/products")); },
         .builder = [](QWidget *, const QList<QJsonObject> &list) -> QWidget * {
             if (list.isEmpty())
                 return emptyBento(QStringLiteral("还没有可兑换权益 · 在 App 里配置积分商城"));
             QList<QWidget *> rows;
             for (int i = 0; i < list.size(); ++i)
                 rows << pointProductRow(list.at(i), i + 1 == list.size());
             return new Bento(kit::column(rows, 0), 8);
         },
         .skeletonHeight = 120},
        this);
    products->setObjectName(QStringLiteral("points-products"));
    v->addWidget(products);
    v->addStretch(1);
    // Has to follow the creation of the holders. The empty filter equals m_filter here, but
    // m_ledger is still null, so setFilter() does not return early and the first ledger is built.
    setFilter(QString());
    // Points adjusted in a customer's file add a line to the ledger: it reads its pages again.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind) {
        // m_ledger is read when the signal arrives, so the reload reaches the list of the filter
        // now chosen. The connection ends with the view, which is its context object.
        if (kind == RecordChanges::customer && m_ledger)
            m_ledger->rows()->reload();
    });
}

// The chips are made anew for a changed filter, because the selected state is handed to ChipW when
// it is created.
void PointsView::rebuildChips()
{
    QPointer<PointsView> self(this);
    QList<QWidget *> chips;
    for (const auto &[key, label] : kFilters) {
        const QString k = key;
        auto *chip = new ChipW(label, k == m_filter, [self, k] {
            // Queued, because setFilter() replaces the chips: a direct call would swap out the
            // very chip whose click is still being handled.
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, k] { if (self) self->setFilter(k); }, Qt::QueuedConnection);
        });
        chip->setObjectName(QStringLiteral("points-chip-") + (k.isEmpty() ? QStringLiteral("all") : k));
        chips << chip;
    }
    kit::setContent(m_chipsHolder, kit::flowRow(chips, 8, 8));
}

void PointsView::setFilter(const QString &filter)
{
    // Pressing the active chip keeps the pages already loaded. The test of m_ledger lets the very
    // first call through.
    if (m_ledger && filter == m_filter)
        return;
    // Set before rebuildChips(), which compares the keys with m_filter to mark the chosen chip.
    m_filter = filter;
    rebuildChips();
    // A new filter starts the ledger again from its first page.
    PagedListSettings s;
    // The loader keeps its own copy, since it runs for later pages after this call has returned.
    const QString type = filter;
    s.loader = [type](int page, int size) {
        // The list counts pages from 0 and the request from 1, so the first page is asked for as
        // page 1, size 15.
        QJsonObject q{{QStringLiteral("page"), page + 1}, {QStringLiteral("size"), size}};
        if (!type.isEmpty())
            q.insert(QStringLiteral("type"), type);
        return Backend::list(QStringLiteral("/api/admin/point/logs"), q);
    };
    s.pageSize = 15;
    // One height for all rows. paintLedgerRow() splits it into halves for its two lines, so change
    // the two together.
    s.itemHeight = [](const QJsonObject &) { return 60.0; };
    s.paintItem = [](QPainter &p, const QRectF &r, const QJsonObject &row, int, bool isLast, bool) {
        paintLedgerRow(p, r, row, isLast);
    };
    s.emptyText = filter.isEmpty() ? QStringLiteral("还没有积分流水 · 客户下单、签到后会累计")
                                   : QStringLiteral("这一类还没有流水 · 换个类型看看");
    s.padding = QMargins(8, 8, 8, 8);
    // Assigned before the holder's content is swapped, so m_ledger, and with it the signal
    // handler, already means the new list.
    m_ledger = new PagedListView(s);
    m_ledger->setObjectName(QStringLiteral("points-ledger"));
    m_ledger->setMinimumHeight(360);
    kit::setContent(m_ledgerHolder, m_ledger);
}

// Opens the same way whatever the parameters hold; the context owns the view as its parent.
QWidget *pointsView(QWidget *context, const ViewParams &)
{
    return new PointsView(context);
}
