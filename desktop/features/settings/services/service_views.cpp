/*
 * Shows the service records: boarding orders with their detail, grooming bookings, door visits and
 * the waiting queue. The lists share one path, in which pageOf() turns a page request into a
 * backend query and a painter draws each JSON record directly, without a widget per row. Tapping a
 * boarding row hands its id and name to the detail view, which loads the order first and the daily
 * logs inside it afterwards. Only the queue writes to the service; after an add or a removal it
 * changes its list's reload key. Views are held by QPointer across awaits, since they may close
 * while a request is out.
 */
#include "desktop/features/settings/services/service_views.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/settings/settings_layout.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/module_intro.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/text.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QDateTime>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Material Icons code points of the rows.
constexpr char32_t kBoardingIcon = 0xE88A; // home
constexpr char32_t kGroomingIcon = 0xE91D; // pets
constexpr char32_t kDoorIcon = 0xE897;     // lock
constexpr char32_t kCalendarIcon = 0xE878; // event
constexpr char32_t kTrashIcon = 0xE872;    // delete

// The icon face at 16 px, as the glyph labels use it.
QFont iconFont()
{
    // Built once, on the first call: a throwaway label is made only to read its font and is
    // deleted at once. As it is a widget, the first call needs a running QApplication.
    static const QFont font = [] {
        QLabel *probe = Glyphs::label(Glyph::pets, 16, AT::text);
        const QFont f = probe->font();
        delete probe;
        return f;
    }();
    return font;
}

// Nested calls form a chain read from the inside out: orElse(orElse(pet, contact), fallback) takes
// the first that is not empty. A string of spaces counts as filled.
QString orElse(const QString &a, const QString &b)
{
    return a.isEmpty() ? b : a;
}

// "团子 · 王女士": the second part only when there is one and it says something the first does not
// (a row whose pet has no name shows the owner once, never "周女士 · 周女士" or "郑先生 · ").
QString joinedDot(const QString &first, const QString &second)
{
    return second.isEmpty() || second == first ? first : first + QStringLiteral(" · ") + second;
}

// One painted row of a service list: a tinted icon tile, title over subtitle, and at
// the right an optional status tag and an optional price.
struct ServiceRow {
    // The row builders fill these fields by position, so a field added or moved here shifts their
    // values.
    char32_t icon;
    QColor tint;
    QString title;
    QString subtitle;
    // Without a value no pill is drawn and the title gets its room.
    std::optional<std::pair<QString, QColor>> tag;
    QString price; // shown after "¥" when not empty
    // Read when a row is made, so a builder that leaves it out gets the grey of the palette in
    // force at that moment.
    QColor priceColor = AT::zinc300;
};

// The hover fill of a painted row.
void paintHover(QPainter &p, const QRectF &rect, bool hovered)
{
    if (!hovered)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(AT::whiteA05);
    // Inset by 2 px on each side so that the fills of neighbouring rows do not touch.
    p.drawRoundedRect(rect.adjusted(2, 2, -2, -2), 12, 12);
}

// A status pill ending at `right`, centred on `centreY`; gives its left edge.
qreal paintTagPill(QPainter &p, qreal right, qreal centreY, const QString &label, const QColor &color)
{
    // The font is set first because the width is measured with it. The painter's font, pen and
    // brush stay changed afterwards, so callers set their own before they draw on.
    p.setFont(kit::uiFont(10, 600, 0));
    // Adds 6 px on either side of the text. With a 30 px label, a right edge at 450 and a centre
    // at 30, the pill is 42 wide, spans 408 to 450 and 21 to 39, and 408 is returned.
    const qreal w = QFontMetricsF(p.font()).horizontalAdvance(label) + 12;
    const QRectF tag(right - w, centreY - 9, w, 18);
    QColor fill = color;
    fill.setAlphaF(0.12);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tag, 6, 6);
    p.setPen(AT::readable(color));
    p.drawText(tag, Qt::AlignCenter, label);
    return tag.left();
}

// Lays the row out from both ends: the tile at the left, then price and tag from the right edge
// inwards, and the two text lines in what remains between them.
void paintServiceRow(QPainter &p, const QRectF &rect, const ServiceRow &row, bool isLast, bool hovered)
{
    // Matched by the restore at the end, so that fonts, pens and render hints set here do not leak
    // into whatever the list paints next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintHover(p, rect, hovered);
    // Leaves 44 px of a 60 px row. The 36 px tile and both text lines are placed from the vertical
    // centre, the title ending where the subtitle begins.
    const QRectF r = rect.adjusted(12, 8, -12, -8);
    const QRectF tile(r.left(), r.center().y() - 18, 36, 36);
    QColor fill = row.tint;
    fill.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 10, 10);
    p.setFont(iconFont());
    p.setPen(AT::readable(row.tint));
    p.drawText(tile, Qt::AlignCenter, Glyphs::text(row.icon));

    // `right` is the free edge and moves left with each part drawn. From 500, a 40 px price leaves
    // 450 after its 10 px gap, and a 42 px pill then leaves 398. With the text starting at 60,
    // title and subtitle get 338 px.
    qreal right = r.right();
    if (!row.price.isEmpty()) {
        QFont mono = AT::monoStyle(row.priceColor, 11, 400).font;
        p.setFont(mono);
        const QString text = QStringLiteral("¥") + row.price;
        const qreal w = QFontMetricsF(mono).horizontalAdvance(text);
        p.setPen(row.priceColor);
        p.drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, text);
        right -= w + 10;
    }
    if (row.tag)
        right = paintTagPill(p, right, r.center().y(), row.tag->first, row.tag->second) - 10;
    const qreal x = tile.right() + 12;
    // In a very narrow row the price and tag can reach past the text's start; the width then stops
    // at 0 instead of going negative.
    const qreal width = std::max<qreal>(0, right - x);
    p.setFont(kit::uiFont(13, 500, 0));
    p.setPen(AT::text);
    // The metrics have to come from the font set just above. The subtitle is smaller and gets its
    // own, or it would be cut at the wrong place.
    const QFontMetricsF tfm(p.font());
    p.drawText(QRectF(x, r.center().y() - 19, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
               tfm.elidedText(row.title, Qt::ElideRight, width));
    p.setFont(kit::uiFont(11, 400, 0));
    p.setPen(AT::textDim);
    const QFontMetricsF sfm(p.font());
    p.drawText(QRectF(x, r.center().y() + 1, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
               sfm.elidedText(row.subtitle, Qt::ElideRight, width));
    // The line starts under the text, not under the tile, and the half pixel puts a 1 px pen
    // squarely on the row's last pixel line. The last row has none.
    if (!isLast) {
        p.setPen(QPen(AT::whiteA05, 1));
        p.drawLine(QPointF(x, rect.bottom() - 0.5), QPointF(rect.right() - 12, rect.bottom() - 0.5));
    }
    p.restore();
}

// Makes a list's loader for one path. `extra` supplies further query fields and may be left empty
// when the list has no filter.
PagedRows::Fetch pageOf(QString path, std::function<QJsonObject()> extra = {})
{
    return [path, extra](int page, int size) -> QCoro::Task<QList<QJsonObject>> {
        QJsonObject query{{QStringLiteral("page_num"), page}, {QStringLiteral("page_size"), size}};
        if (extra) {
            // Asked again for each page. Its fields go in after the paging ones, so a field of the
            // same name would replace page_num or page_size.
            const QJsonObject more = extra();
            for (auto it = more.begin(); it != more.end(); ++it)
                query.insert(it.key(), it.value());
        }
        auto listing = Backend::list(path, query);
        co_return co_await std::move(listing);
    };
}

// The title is the pet's name, else the owner's, else a general word. An order with only an owner
// yields the same text twice, which joinedDot() reduces to one.
ServiceRow boardingRow(const QJsonObject &o)
{
    const QString contact = mapStr(o, QStringLiteral("contact_name"));
    const QString pet = orElse(orElse(mapStr(o, QStringLiteral("pet_name")), contact), QStringLiteral("寄养"));
    return ServiceRow{
        kBoardingIcon,
        AT::emerald,
        joinedDot(pet, contact),
        orElse(mapStr(o, QStringLiteral("room_type_name")), QStringLiteral("寄养")) + QStringLiteral(" · ") +
            QString::number(mapInt(o, QStringLiteral("days"))) + QStringLiteral(" 天 · 离店 ") +
            mapDate(o, QStringLiteral("end_date")),
        boardingStatus(mapInt(o, QStringLiteral("status"))),
        orElse(mapStr(o, QStringLiteral("total_price")), QStringLiteral("-")),
    };
}

// Plain text format, because names, remarks and log texts from the service are shown through it
// and must not be read as markup. Unlike kit::text alone it also wraps.
QLabel *plain(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QWidget *statusTag(qint64 status)
{
    const auto [label, color] = boardingStatus(status);
    return tagW(label, color);
}

// One label / value line of the fee card.
QWidget *kvRow(const QString &label, const QString &value, const QColor &color)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 4, 0, 4);
    l->addWidget(plain(label, 12, 400, AT::textDim));
    l->addStretch();
    QLabel *v = kit::monoText(value, 12, color);
    v->setObjectName(QStringLiteral("kv:") + label);
    // A long value (a remark) wraps at the card's width instead of widening it.
    v->setWordWrap(true);
    // The value label takes the line's spare width, so it is this alignment that brings short
    // values to the card's right edge.
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(v, 1);
    return w;
}

// The detail's two columns, the left twice as wide as the right, side by side where both fit
// at their least widths, else the right one below the left (a narrow stage clipped the right).
class TwoColumns : public QWidget {
public:
    // Adding the columns to the layout makes them children of this widget; the two pointers are
    // kept only to ask for their least widths.
    TwoColumns(QWidget *left, QWidget *right) : m_left(left), m_right(right)
    {
        setObjectName(QStringLiteral("boardingColumns"));
        m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(24);
        m_box->addWidget(left, 2, Qt::AlignTop);
        m_box->addWidget(right, 1, Qt::AlignTop);
    }
    // The layout's direction is the only record of the current arrangement, so there is no
    // separate flag that could disagree with it.
    bool sideBySide() const { return m_box->direction() == QBoxLayout::LeftToRight; }
    // As narrow as the wider column: below both side by side they stack.
    QSize minimumSizeHint() const override
    {
        // While the columns stand side by side, the layout's own minimum would be both widths plus
        // the gap. A parent respecting that could never shrink this widget to the point where it
        // stacks.
        return QSize(std::max(m_left->minimumSizeHint().width(), m_right->minimumSizeHint().width()),
                     QWidget::minimumSizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // The left takes two thirds of what is left after the gap: each column at least its least width.
        const int room = e->size().width() - 24;
        // A width of 984 leaves 960 after the gap, 640 for the left and 320 for the right. If the
        // right column needs 320, that just fits; at 924 it would get 300, and the columns stack.
        const bool wide = room * 2 / 3 >= m_left->minimumSizeHint().width() && room / 3 >= m_right->minimumSizeHint().width();
        // Changing the layout can bring on another resize. Stopping here when the arrangement
        // already fits keeps that from going round and spares needless layout work.
        if (wide == sideBySide())
            return;
        m_box->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        // Side by side, the columns keep their own heights and start at the top. Stacked, the
        // alignment is cleared so that each fills its cell.
        m_box->setAlignment(m_left, wide ? Qt::AlignTop : Qt::Alignment());
        m_box->setAlignment(m_right, wide ? Qt::AlignTop : Qt::Alignment());
        // Stretch acts along the layout's direction: left at 2 and 1, it would share out heights
        // once the columns are stacked.
        m_box->setStretch(0, wide ? 2 : 0);
        m_box->setStretch(1, wide ? 1 : 0);
        // The height needed differs between the two arrangements, so the parent layout has to ask
        // for the size hints again.
        updateGeometry();
    }

private:
    QWidget *m_left, *m_right;
    QBoxLayout *m_box;
};

// One day's record: the icon tile, then date and tag over the description and the action name. The
// tile is an icon in each entry; no picture is loaded.
QWidget *logEntry(const QJsonObject &e)
{
    const QString name = mapStr(e, QStringLiteral("event_name"));
    const QString action = mapStr(e, QStringLiteral("action_name"));
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("logEntry"));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 6, 0, 6);
    l->setSpacing(12);
    auto *tile = new kit::Box(Glyphs::label(Glyphs::text(kCalendarIcon), 22, AT::textDim), {AT::whiteA05, QColor(), 12, 0});
    tile->setFixedSize(80, 80);
    l->addWidget(tile, 0, Qt::AlignTop);
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    hl->addWidget(plain(mapDate(e, QStringLiteral("event_date")), 13, 500, AT::text));
    // The tag prefers the event name, then the action name, then a general word, so it is never
    // blank. The action name is repeated in faint type below, even when the tag already shows it.
    QWidget *tag = tagW(orElse(orElse(name, action), QStringLiteral("记录")), AT::emerald);
    tag->setObjectName(QStringLiteral("logTag"));
    hl->addWidget(tag);
    hl->addStretch();
    QLabel *faint = kit::monoText(action, 10, AT::textFaint);
    faint->setObjectName(QStringLiteral("logAction"));
    l->addWidget(kit::column({head, plain(mapStr(e, QStringLiteral("event_desc")), 12, 400, AT::textDim), faint}, 4), 1);
    return w;
}

// Joins a loader and a row builder into a painted list with pages of 20. rowOf turns a record into
// a ServiceRow, and onTap may be left out for lists that open nothing.
PagedListView *serviceList(PagedRows::Fetch loader, QString emptyText, std::function<ServiceRow(const QJsonObject &)> rowOf,
                           std::function<void(const QJsonObject &, int)> onTap = {})
{
    PagedListSettings s;
    s.loader = std::move(loader);
    s.pageSize = 20;
    s.emptyText = std::move(emptyText);
    // paintServiceRow() places its parts for this height; a change here has to be matched there.
    s.itemHeight = [](const QJsonObject &) { return 60.0; };
    // Only a row that opens something lights up under the pointer (the grooming and door
    // lists open nothing).
    const bool opens = bool(onTap);
    // rowOf runs at each paint of a row, so it should stay cheap and free of side effects. In
    // return the colours come from the palette in force when the row is drawn.
    s.paintItem = [rowOf, opens](QPainter &p, const QRectF &r, const QJsonObject &row, int, bool isLast, bool hovered) {
        paintServiceRow(p, r, rowOf(row), isLast, hovered && opens);
    };
    // Moves the handler away, which is why `opens` was worked out from it beforehand.
    s.onTap = std::move(onTap);
    return new PagedListView(s);
}

} // namespace

// Label and colour for an order's status code, shared by the list's pill and the detail's tag.
// Codes outside -1 to 3 get a grey dash instead of failing.
std::pair<QString, QColor> boardingStatus(qint64 status)
{
    switch (status) {
    case -1:
        return {QStringLiteral("待付款"), AT::amber};
    case 0:
        return {QStringLiteral("待入住"), AT::accent};
    case 1:
        return {QStringLiteral("在店中"), AT::emerald};
    case 2:
        return {QStringLiteral("已完成"), AT::zinc400};
    case 3:
        return {QStringLiteral("已取消"), AT::rose};
    default:
        return {QStringLiteral("—"), AT::zinc400};
    }
}

// The filter chips in display order. The first has no value, which differs from 0: 0 is a real
// status and is sent as a filter. The chips have their own wording, so -1 and 1 read differently
// here than in boardingStatus().
const QList<std::pair<std::optional<int>, QString>> &boardingFilters()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QList<std::pair<std::optional<int>, QString>> chips{
        {std::nullopt, QStringLiteral("全部")}, {-1, QStringLiteral("申请中")}, {0, QStringLiteral("待入住")},
        {1, QStringLiteral("寄养中")},          {2, QStringLiteral("已完成")}, {3, QStringLiteral("已取消")}};
    return chips;
}

// ---- boarding list

BoardingView::BoardingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BoardingView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // Kept for the life of the view; rebuild() fills it with either the introduction or the chips
    // and the list.
    m_body = kit::holder();
    col->addWidget(m_body);
    rebuild();
}

// Choosing the current filter again changes nothing and loads nothing. Any other choice rebuilds
// the view, which marks the new chip and starts a fresh list.
void BoardingView::setFilter(std::optional<int> filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    rebuild();
}

void BoardingView::rebuild()
{
    // Set by the loader below when the service turns out to be unused. Nothing in these methods
    // clears it, so the introduction then replaces chips and list at each further rebuild.
    if (m_intro) {
        auto *intro = new ModuleIntro(Rilo::idle(), QStringLiteral("服务还没开单"),
                                      QStringLiteral("买家在小程序里下的寄养预约会自动出现在这里,入住、离店与收款都跟着走。"),
                                      {{QStringLiteral("小程序功能开关"), [] { goView(QStringLiteral("miniTools")); }}});
        intro->setObjectName(QStringLiteral("boardingIntro"));
        kit::setContent(m_body, intro);
        return;
    }
    QList<QWidget *> chips;
    for (const auto &[value, label] : boardingFilters()) {
        const std::optional<int> v = value;
        auto *chip = new ChipW(label, v == m_filter, [this, v] { setFilter(v); });
        chip->setObjectName(QStringLiteral("filter:") + label);
        chips << chip;
    }
    QWidget *row = wrappingRow(chips);

    QPointer<BoardingView> self(this);
    // The list keeps the filter it was built with, so its later pages match its first one even if
    // m_filter has moved on by then.
    const std::optional<int> filter = m_filter;
    // The list may drop this function (a rebuild) while a page is on its way: the coroutine takes
    // its values as parameters, which live in its own frame, never the lambda's captures.
    PagedRows::Fetch fetch = [self, filter](int page, int size) -> QCoro::Task<QList<QJsonObject>> {
        return [](QPointer<BoardingView> self, std::optional<int> filter, int page,
                  int size) -> QCoro::Task<QList<QJsonObject>> {
        // pageOf() returns a coroutine lambda whose captures live in `base`. It must therefore be
        // a named local in this frame, so that it is still there while the page is awaited.
        auto base = pageOf(QStringLiteral("/api/admin/boarding/list"), [filter] {
            // Without a filter the status field is left out altogether. The test is for the
            // presence of a value, so status 0 is still sent.
            return filter ? QJsonObject{{QStringLiteral("status"), *filter}} : QJsonObject{};
        });
        auto listing = base(page, size);
        const QList<QJsonObject> rows = co_await std::move(listing);
        // An unfiltered first page without orders: the service is not in use yet.
        if (page == 0 && !filter && rows.isEmpty() && self && !self->m_intro)
            QTimer::singleShot(0, self.data(), [self] {
                // Put off to the next turn of the event loop, because rebuild() replaces the very
                // list that is still waiting for these rows. The conditions are tested again since
                // the view may have been hidden, closed or switched to the introduction meanwhile.
                if (self && self->isVisible() && !self->m_intro) {
                    self->m_intro = true;
                    self->rebuild();
                }
            });
        co_return rows;
        }(self, filter, page, size);
    };
    m_list = serviceList(fetch, QStringLiteral("这一档没有寄养订单 · 换个状态筛选看看"), boardingRow,
                         [](const QJsonObject &o, int) {
                             // The name travels along with the id because the detail view falls
                             // back on it when the loaded order carries no pet name.
                             goView(QStringLiteral("boardingDetail"),
                                    ViewParams{{QStringLiteral("id"), mapStr(o, QStringLiteral("id"))},
                                               {QStringLiteral("name"),
                                                orElse(mapStr(o, QStringLiteral("pet_name")), QStringLiteral("炭炭"))}});
                         });
    m_list->setObjectName(QStringLiteral("boardingList"));
    kit::setContent(m_body, kit::column({row, m_list}, 16));
}

// ---- boarding detail

BoardingDetailView::BoardingDetailView(const ViewParams &params, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BoardingDetailView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // Added before the id is examined, so the page for an order that cannot be opened has a way
    // back too.
    auto *back = new BackLink();
    col->addWidget(back, 0, Qt::AlignLeft);
    const QString id = json::textOrEmpty(params.value(QStringLiteral("id")));
    const QString name = params.value(QStringLiteral("name")).toString();
    // The id goes into the paths as one segment; one that cannot be ("..", a slash
    // trick) opens nothing, as a missing one does.
    QString segment;
    try {
        // pathSegment() throws for an id it cannot turn into a segment. The catch empties the
        // segment, so that case and a missing id meet in the single test below.
        segment = id.isEmpty() ? QString() : net::pathSegment(id);
    } catch (...) {
        segment.clear();
    }
    // The raw id is tested for a slash as well, so such an id is refused whatever segment came out
    // of it.
    if (segment.isEmpty() || id.contains(u'/')) {
        EmptyStateSettings s;
        s.title = QStringLiteral("这条寄养单打不开了");
        s.body = QStringLiteral("可能已被删除,回列表看看");
        s.rilo = Rilo::offline();
        auto *empty = new EmptyState(s);
        empty->setObjectName(QStringLiteral("boardingMissing"));
        col->addWidget(empty);
        col->addStretch();
        return;
    }
    // Two loads, one inside the other: the builder runs once the order has arrived and only then
    // creates the box that asks for the logs. Order details and logs use the same checked segment
    // in their paths.
    auto *box = new AsyncBox<QJsonObject>({
        .loader = [segment] { return Backend::obj(QStringLiteral("/api/admin/boarding/detail/") + segment); },
        .builder = [this, segment, name](QWidget *, const QJsonObject &order) {
            QWidget *w = body(order, name);
            auto *logs = new AsyncBox<QList<QJsonObject>>({
                .loader = [segment] {
                    return Backend::list(QStringLiteral("/api/admin/boarding/") + segment + QStringLiteral("/daily-logs"));
                },
                .builder = [](QWidget *, const QList<QJsonObject> &entries) -> QWidget * {
                    // No entries is a normal state of an order and gets a compact note within the
                    // column, unlike the full page shown for an order that cannot be opened.
                    if (entries.isEmpty()) {
                        EmptyStateSettings s;
                        s.title = QStringLiteral("这单还没有日志");
                        s.body = QStringLiteral("喂食、遛猫、用药等记录在 App 里写,会同步到这里。");
                        s.rilo = Rilo::note();
                        s.compact = true;
                        return new EmptyState(s);
                    }
                    QList<QWidget *> parts;
                    for (const QJsonObject &e : entries)
                        parts << logEntry(e);
                    return kit::column(parts, 4);
                },
                .skeletonHeight = 80,
                .loadKey = segment,
            });
            logs->setObjectName(QStringLiteral("dailyLogs"));
            // body() leaves an empty widget of this name in the left column. Both places must use
            // the same name, since the logs are put in only where the holder is found.
            if (auto *holder = w->findChild<QWidget *>(QStringLiteral("logsHolder")))
                holder->layout()->addWidget(logs);
            return w;
        },
        .skeletonHeight = 360,
        .loadKey = segment,
    });
    box->setObjectName(QStringLiteral("boardingDetail"));
    col->addWidget(box);
    // Takes up the height left over, which keeps the content at the top.
    col->addStretch();
}

// Builds the page for a loaded order: the figures across the top, then guest, room and logs beside
// the fees. It makes no request itself, and `name` is the pet name brought from the list.
QWidget *BoardingDetailView::body(const QJsonObject &o, const QString &name)
{
    const qint64 days = mapInt(o, QStringLiteral("days"));
    const QString perDay = orElse(mapStr(o, QStringLiteral("price_per_day")), QStringLiteral("-"));
    const QString total = orElse(mapStr(o, QStringLiteral("total_price")), QStringLiteral("-"));
    // Only 1 counts as paid; other values show as still to be paid, here and in the fee card.
    const bool paid = mapInt(o, QStringLiteral("payment_status")) == 1;
    QWidget *figures = eqRow({kpiCard(QStringLiteral("寄养天数"), QString::number(days) + QStringLiteral(" 天")),
                              kpiCard(QStringLiteral("每日单价"), QStringLiteral("¥") + perDay),
                              kpiCard(QStringLiteral("订单总价"), QStringLiteral("¥") + total),
                              kpiCard(QStringLiteral("支付状态"), paid ? QStringLiteral("已支付") : QStringLiteral("待支付"), !paid)});

    // Left: the guest and the room, then the daily logs.
    auto *avatar = new NetImg({.url = mapStr(o, QStringLiteral("pet_avatar")), .width = 64, .height = 64, .radius = 12,
                               .icon = Glyphs::text(kGroomingIcon)});
    avatar->setFixedSize(64, 64);
    // Blank fields are dropped before joining, so no separator stands alone: breed and gender
    // without an age give two parts with one dot. If nothing is left, a dash is shown.
    QStringList facts;
    for (const char *key : {"pet_variety", "pet_age", "pet_gender"})
        if (const QString v = mapStr(o, QLatin1String(key)); !v.isEmpty())
            facts << v;
    QStringList owner;
    for (const char *key : {"contact_name", "contact_phone"})
        if (const QString v = mapStr(o, QLatin1String(key)); !v.isEmpty())
            owner << v;
    // The order's own name comes first, then the one handed over by the list, then a general word.
    QLabel *petName = plain(orElse(orElse(mapStr(o, QStringLiteral("pet_name")), name), QStringLiteral("寄养")), 16, 600, AT::text);
    petName->setObjectName(QStringLiteral("petName"));
    QLabel *ownerLine = plain(QStringLiteral("主人 · ") + (owner.isEmpty() ? QStringLiteral("—") : owner.join(u' ')), 12, 400, AT::textDim);
    ownerLine->setObjectName(QStringLiteral("ownerLine"));
    // The pet, then its room and dates: beside it where the column is wide enough, else below it.
    auto *who = new QWidget;
    auto *pl = new QHBoxLayout(who);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(12);
    pl->addWidget(avatar, 0, Qt::AlignTop);
    pl->addWidget(kit::column({petName, plain(facts.isEmpty() ? QStringLiteral("—") : facts.join(QStringLiteral(" · ")), 12, 400, AT::textDim),
                               ownerLine},
                              4),
                  1);
    QWidget *pet = kit::flowRow({who, fieldW(QStringLiteral("房间"), orElse(mapStr(o, QStringLiteral("room_type_name")), QStringLiteral("—")), true),
                                 fieldW(QStringLiteral("入住 / 离店"),
                                        mapDate(o, QStringLiteral("start_date")) + QStringLiteral(" → ") + mapDate(o, QStringLiteral("end_date")), true)},
                                24, 8);
    // Left empty here. The constructor's builder finds it by its name and puts the log box into
    // its layout, so it needs a layout from the start.
    auto *logsHolder = new QWidget;
    logsHolder->setObjectName(QStringLiteral("logsHolder"));
    auto *ll = new QVBoxLayout(logsHolder);
    ll->setContentsMargins(0, 0, 0, 0);
    QWidget *left = kit::column({secHead(QStringLiteral("寄养对象与房间"), statusTag(mapInt(o, QStringLiteral("status")))), pet,
                                 secHead(QStringLiteral("每日日志")), logsHolder},
                                8);

    // Right: fees and state.
    ListRowSettings fee;
    // An alpha of 30 out of 255 gives the accent at about 12 percent behind the icon.
    auto *feeIcon = new kit::Box(Glyphs::label(Glyphs::text(kBoardingIcon), 16, AT::readable(AT::accent)),
                                 {QColor(AT::accent.red(), AT::accent.green(), AT::accent.blue(), 30), QColor(), 10, 0});
    feeIcon->setFixedSize(36, 36);
    fee.leading = feeIcon;
    fee.title = orElse(mapStr(o, QStringLiteral("room_type_name")), QStringLiteral("房间")) + u' ' + QString::number(days) +
                QStringLiteral(" 晚");
    fee.subtitle = QStringLiteral("¥") + mapStr(o, QStringLiteral("price_per_day")) + QStringLiteral(" / 晚");
    fee.trailing = kit::monoText(QStringLiteral("¥") + mapStr(o, QStringLiteral("total_price")), 13, AT::text);
    auto *sum = new QWidget;
    auto *sl = new QHBoxLayout(sum);
    sl->setContentsMargins(0, 8, 0, 8);
    sl->addWidget(plain(QStringLiteral("合计"), 13, 500, AT::text));
    sl->addStretch();
    QLabel *sumValue = kit::monoText(QStringLiteral("¥") + mapStr(o, QStringLiteral("total_price")), 22, AT::text, 500);
    sumValue->setObjectName(QStringLiteral("sum"));
    sl->addWidget(sumValue);
    QList<QWidget *> lines{kvRow(QStringLiteral("支付状态"), paid ? QStringLiteral("已支付") : QStringLiteral("待支付"),
                                 paid ? AT::emerald : AT::amber),
                           kvRow(QStringLiteral("下单时间"), mapDate(o, QStringLiteral("created_at")), AT::textBody)};
    // The remark line is added only when there is one, so the card does not end in a label without
    // a value.
    if (const QString remark = mapStr(o, QStringLiteral("remark")); !remark.isEmpty())
        lines << kvRow(QStringLiteral("备注"), remark, AT::textBody);
    QWidget *right = kit::column({secHead(QStringLiteral("费用与状态")), new ListRowW(fee), kit::rule(AT::whiteA05), sum,
                                  new Bento(kit::column(lines, 0), 16, 16)},
                                 8);

    return kit::column({figures, new TwoColumns(left, right)}, 24);
}

// ---- grooming and door visits

QWidget *groomingView()
{
    // No tap handler is passed, so these rows open nothing and do not light up under the pointer.
    auto *list = serviceList(pageOf(QStringLiteral("/api/admin/grooming/list")),
                             QStringLiteral("还没有洗护预约 · 买家在小程序下单后会出现在这里"), [](const QJsonObject &o) {
                                 // Read once and used twice: as the title when the pet has no
                                 // name, and as its second part. joinedDot() keeps an owner
                                 // standing in for the pet from appearing twice.
                                 const QString contact = mapStr(o, QStringLiteral("contact_name"));
                                 return ServiceRow{
                                     kGroomingIcon,
                                     AT::accent,
                                     joinedDot(orElse(orElse(mapStr(o, QStringLiteral("pet_name")), contact), QStringLiteral("洗护")),
                                               contact),
                                     QStringLiteral("预约 ") + mapDate(o, QStringLiteral("appointment_date")) + u' ' +
                                         mapStr(o, QStringLiteral("appointment_time_slot")),
                                     std::nullopt,
                                     orElse(orElse(mapStr(o, QStringLiteral("total_price")), mapStr(o, QStringLiteral("price"))),
                                            QStringLiteral("-")),
                                 };
                             });
    list->setObjectName(QStringLiteral("groomingList"));
    auto *w = kit::column({sectionLabel(QStringLiteral("洗护排程")), list}, 0);
    w->setObjectName(QStringLiteral("GroomingView"));
    return w;
}

QWidget *doorLogView()
{
    // Like the grooming list it opens nothing. A visit without a price leaves that place empty
    // instead of showing a dash, because paintServiceRow() skips an empty price.
    auto *list = serviceList(pageOf(QStringLiteral("/api/admin/doors")),
                             QStringLiteral("还没有门禁记录 · 设备上报后会出现在这里"), [](const QJsonObject &o) {
                                 const QString cat = mapStr(o, QStringLiteral("cat_name"));
                                 return ServiceRow{
                                     kDoorIcon,
                                     AT::accent,
                                     orElse(mapStr(o, QStringLiteral("contact_name")), QStringLiteral("访客")) +
                                         (cat.isEmpty() ? QString() : QStringLiteral(" · ") + cat),
                                     mapDate(o, QStringLiteral("door_date")) + u' ' + mapStr(o, QStringLiteral("door_time_slot")) +
                                         u' ' + mapStr(o, QStringLiteral("remark")),
                                     std::nullopt,
                                     mapStr(o, QStringLiteral("price")),
                                     AT::textMut,
                                 };
                             });
    list->setObjectName(QStringLiteral("doorList"));
    auto *w = kit::column({sectionLabel(QStringLiteral("上门 / 门禁记录")), list}, 0);
    w->setObjectName(QStringLiteral("DoorLogView"));
    return w;
}

// ---- queue

std::pair<QString, QColor> queueStatus(qint64 status)
{
    // These codes are the queue's own and must not be mixed with boardingStatus(): 1 means being
    // called here and staying in the shop there. Unknown codes again give a grey dash.
    switch (status) {
    case 0:
        return {QStringLiteral("等待中"), AT::amber};
    case 1:
        return {QStringLiteral("叫号中"), AT::accent};
    case 2:
        return {QStringLiteral("已完成"), AT::emerald};
    case 3:
        return {QStringLiteral("已取消"), AT::zinc500};
    default:
        return {QStringLiteral("—"), AT::zinc400};
    }
}

namespace {

// "#id" in the status colour, the visitor over the demand, then price, status and the delete mark.
void paintCodeRow(QPainter &p, const QRectF &rect, const QJsonObject &o, bool isLast, bool hovered)
{
    // The painter is saved and restored as in paintServiceRow(). The layout follows the same idea,
    // with a 48 px number column in place of the icon tile.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintHover(p, rect, hovered);
    const QRectF r = rect.adjusted(12, 8, -12, -8);
    const auto [label, color] = queueStatus(mapInt(o, QStringLiteral("queue_status")));
    const QFont mono = AT::monoStyle(color, 13, 500).font;
    p.setFont(mono);
    p.setPen(AT::readable(color));
    p.drawText(QRectF(r.left(), r.top(), 48, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("#") + QString::number(mapInt(o, QStringLiteral("id"))));

    qreal right = r.right();
    p.setFont(iconFont());
    p.setPen(AT::zinc400);
    // The mark is only painted; the constructor's tap handler decides whether it was hit. In a row
    // 600 wide it spans 568 to 588, so the delete zone has to reach at least 32 px in from the
    // right edge to cover it.
    p.drawText(QRectF(right - 20, r.top(), 20, r.height()), Qt::AlignCenter, Glyphs::text(kTrashIcon));
    right -= 30;
    // The mark and its gap took 30 px; the pill ends there, and the price, if shown, stands to the
    // left of the pill.
    right = paintTagPill(p, right, r.center().y(), label, color) - 10;
    const QString price = mapStr(o, QStringLiteral("price"));
    // A blank amount is stored as "0" by add(), so that is treated as no price. The comparison is
    // by text: "0.00" would be drawn.
    if (!price.isEmpty() && price != u"0") {
        const QFont small = AT::monoStyle(AT::textMut, 11, 400).font;
        p.setFont(small);
        const QString text = QStringLiteral("¥") + price;
        const qreal w = QFontMetricsF(small).horizontalAdvance(text);
        p.setPen(AT::textMut);
        p.drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, text);
        right -= w + 10;
    }
    const qreal x = r.left() + 48;
    const qreal width = std::max<qreal>(0, right - x);
    p.setFont(kit::uiFont(13, 500, 0));
    p.setPen(AT::text);
    p.drawText(QRectF(x, r.center().y() - 19, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(orElse(mapStr(o, QStringLiteral("contact_name")), QStringLiteral("访客")),
                                                  Qt::ElideRight, width));
    p.setFont(kit::uiFont(11, 400, 0));
    p.setPen(AT::textDim);
    p.drawText(QRectF(x, r.center().y() + 1, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(orElse(mapStr(o, QStringLiteral("demand")), QStringLiteral("排队登记")),
                                                  Qt::ElideRight, width));
    if (!isLast) {
        p.setPen(QPen(AT::whiteA05, 1));
        // Runs the full padded width, starting under the number, whereas the service rows start
        // theirs under the text.
        p.drawLine(QPointF(rect.left() + 12, rect.bottom() - 0.5), QPointF(rect.right() - 12, rect.bottom() - 0.5));
    }
    p.restore();
}

} // namespace

QueueView::QueueView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QueueView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The this-> is needed: the local pointer declared on this line is also called add and hides
    // the method. The coroutine is detached because a click handler has nobody to await it.
    QWidget *add = addButton(QStringLiteral("登记排队"), [this] { async::detach(this->add()); });
    add->setObjectName(QStringLiteral("addVisitor"));
    col->addWidget(sectionLabel(QStringLiteral("叫号队列"), add));
    PagedListSettings s;
    s.loader = pageOf(QStringLiteral("/api/admin/queues"));
    s.pageSize = 20;
    s.emptyText = QStringLiteral("还没有人在排队 · 点「登记排队」添加访客");
    s.itemHeight = [](const QJsonObject &) { return 60.0; };
    s.paintItem = [](QPainter &p, const QRectF &r, const QJsonObject &row, int, bool isLast, bool hovered) {
        paintCodeRow(p, r, row, isLast, hovered);
    };
    QPointer<QueueView> self(this);
    // The handler is created before m_list is assigned, hence the test of both pointers when it
    // runs.
    s.onTapAt = [self](const QJsonObject &row, int, QPointF at) {
        if (!self || !self->m_list)
            return;
        // The position is compared with the viewport's width, not the widget's, so a scroll bar's
        // share does not shift the zone. Taps left of the zone do nothing.
        const qreal width = self->m_list->listView()->viewport()->width();
        if (at.x() >= width - kDeleteZone)
            async::detach(self->remove(row));
    };
    m_list = new PagedListView(s);
    m_list->setObjectName(QStringLiteral("queueList"));
    col->addWidget(m_list);
}

// The counter serves as the list's reload key. It grows with each call, so the list gets a value
// it has not been given before, which a fixed key would not provide.
void QueueView::reload()
{
    ++m_reloads;
    m_list->setReloadKey(m_reloads);
}

// Opens the form, lets it send the entry and reloads the queue if it was submitted. The view may
// close while the form is open, so it is guarded before the first await.
QCoro::Task<> QueueView::add()
{
    QPointer<QueueView> self(this);
    // Taken once when the form opens; it prefills the registration date in milliseconds since the
    // epoch.
    const qint64 openedAt = QDateTime::currentMSecsSinceEpoch();
    QList<FieldSpec> fields{
        FieldSpec{.key = QStringLiteral("contact_name"), .label = QStringLiteral("客户姓名"), .initial = QString(), .hint = QStringLiteral("必填")},
        FieldSpec{.key = QStringLiteral("contact_vx"), .label = QStringLiteral("微信号"), .initial = QString(), .hint = QStringLiteral("必填")},
        FieldSpec{.key = QStringLiteral("contact_phone"), .label = QStringLiteral("手机号"), .initial = QString(), .hint = QStringLiteral("可选")},
        FieldSpec{.key = QStringLiteral("demand"), .label = QStringLiteral("需求 / 意向"), .kind = FieldKind::multiline,
                  .initial = QString(), .hint = QStringLiteral("如:想要金渐层弟弟")},
        FieldSpec{.key = QStringLiteral("price"), .label = QStringLiteral("意向金额(¥)"), .kind = FieldKind::number,
                  .initial = QString(), .hint = QStringLiteral("可留空")},
        FieldSpec{.key = QStringLiteral("queue_date"), .label = QStringLiteral("登记日期"), .kind = FieldKind::date,
                  .initial = openedAt},
    };
    // Captures nothing and receives the form values as its parameter, so it does not depend on the
    // view still being there.
    FormSubmit submit = [](QJsonObject v) -> QCoro::Task<> {
        const QString name = text::trim(json::textOrEmpty(v.value(QStringLiteral("contact_name"))));
        const QString vx = text::trim(json::textOrEmpty(v.value(QStringLiteral("contact_vx"))));
        // Both required fields are tested after trimming, so spaces alone do not pass. Throwing
        // here ends the submit before the post, and nothing reaches the service.
        if (name.isEmpty())
            throw AppError(QStringLiteral("请输入客户姓名"));
        if (vx.isEmpty())
            throw AppError(QStringLiteral("请输入微信号"));
        const QString price = text::trim(json::textOrEmpty(v.value(QStringLiteral("price"))));
        // The price travels as text, with "0" for a blank one, the value paintCodeRow() leaves
        // out. Status 0 puts the visitor among those waiting, and the date goes on as the form
        // delivers it.
        QJsonObject body{{QStringLiteral("contact_name"), name},
                         {QStringLiteral("contact_vx"), vx},
                         {QStringLiteral("contact_phone"), text::trim(json::textOrEmpty(v.value(QStringLiteral("contact_phone"))))},
                         {QStringLiteral("demand"), text::trim(json::textOrEmpty(v.value(QStringLiteral("demand"))))},
                         {QStringLiteral("price"), price.isEmpty() ? QStringLiteral("0") : price},
                         {QStringLiteral("queue_date"), v.value(QStringLiteral("queue_date"))},
                         {QStringLiteral("queue_status"), 0}};
        auto posting = Backend::post(QStringLiteral("/api/admin/queues/add"), QJsonValue(body));
        co_await std::move(posting);
    };
    FormSheetOptions options;
    options.submitLabel = QStringLiteral("登记");
    auto sheet = showFormSheet(this, fields, std::move(submit), QStringLiteral("登记排队"), options);
    const bool done = co_await std::move(sheet);
    // A cancelled form leaves the list as it is, without another request.
    if (done && self)
        self->reload();
}

// Asks first, then deletes, then reports. The entry is taken by value so that the coroutine keeps
// its own copy while the list may drop or replace the row.
QCoro::Task<> QueueView::remove(QJsonObject entry)
{
    QPointer<QueueView> self(this);
    ConfirmOptions o;
    // Names the visitor and the demand, so the question shows which row is meant. Without a demand
    // only the visitor stands there.
    o.message = joinedDot(orElse(mapStr(entry, QStringLiteral("contact_name")), QStringLiteral("访客")),
                          mapStr(entry, QStringLiteral("demand")));
    auto asking = confirmDialog(this, QStringLiteral("移除排队?"), o);
    const bool yes = co_await std::move(asking);
    // Nothing is deleted on a refusal, nor when the view closed while the question was open.
    if (!yes || !self)
        co_return;
    // Set only after the awaited delete has come back without throwing. The catch swallows
    // whatever went wrong, so this flag alone tells the outcome afterwards.
    bool removed = false;
    try {
        auto deleting = Backend::del(QStringLiteral("/api/admin/queues/delete/") +
                                     net::pathSegment(mapInt(entry, QStringLiteral("id"))));
        co_await std::move(deleting);
        removed = true;
    } catch (...) {
    }
    // The view may have closed during the request as well, so it is tested again before a toast is
    // attached to it.
    if (!self)
        co_return;
    if (!removed) {
        toast(self, QStringLiteral("移除失败"), {.error = true});
        co_return;
    }
    // The success message and the reload belong together and happen only while the view is on
    // show; the failure message above does not depend on that.
    if (self->isVisible()) {
        toast(self, QStringLiteral("已移除"));
        self->reload();
    }
}
