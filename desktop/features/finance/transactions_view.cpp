/*
 * Shows the bookkeeping records as a paged list with a detail panel, under a bar of category, date
 * and amount chips. The chosen limits live in members: pageQuery() adds them to what the list's
 * tab and search ask for, and applyFilters() redraws the bar and reloads after a change. fetch()
 * also keeps the rows it reads in m_records, from which the detail panel gets its record. Signals
 * from RecordChanges patch a loaded row or reload the list. The pick methods wait for a dialog and
 * check that the view still exists before they change it.
 */
#include "desktop/features/finance/transactions_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/bookkeeping_look.h"
#include "desktop/features/finance/record_detail.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"
#include "shared/domain/finance/finance_period.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace finance;

namespace {

constexpr char32_t kFunnel = 0xef4f; // filter_alt: the funnel (0xe152 is the three bars of filter_list)

// None keeps a missing or non-integer parameter apart from a real 0, so an absent limit does not
// become a filter on 0.
std::optional<qint64> integerOf(const QJsonValue &v)
{
    if (json::isInteger(v))
        return v.toInteger();
    return std::nullopt;
}

// A bound as the sheet shows it and takes it back: whole yuan, or a bound typed past 64 bits
// in its shortest form (never a rounded-out-of-range figure).
QString wholeYuan(double v)
{
    const std::optional<qint64> n = figure::rounded(v);
    // A bound of 1e20 has no 64-bit form and comes out as 1e+20, which boundOf() can read back.
    return n ? QString::number(*n) : QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// An amount bound typed in the sheet: a trimmed decimal, none when empty or unreadable.
std::optional<double> boundOf(const QJsonValue &v)
{
    // A value that is not a string gives an empty text and so no bound. " 12.5 " gives 12.5, "abc"
    // gives none.
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The id as text is the key shared by the list rows, m_records and the signals of RecordChanges.
// The three must use the same form, or a saved record would not find its row.
QString recordIdText(const QJsonObject &r)
{
    return QString::number(mapInt(r, QStringLiteral("id")));
}

} // namespace

// Takes its first filters from `params`, then builds the bar and the list and connects to
// RecordChanges. The limits are read before the list is made, because fetches pick them up through
// pageQuery().
TransactionsView::TransactionsView(const ViewParams &params, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("transactionsView"));
    m_controller = WorkbenchController::current();
    // The type is not a member here. It belongs to the controller's stage, which is shared with
    // the list's tabs, so without a controller this parameter has no effect.
    if (params.contains(QStringLiteral("type")) && m_controller)
        m_controller->filterStage(json::textForm(params.value(QStringLiteral("type"))));
    if (const auto id = integerOf(params.value(QStringLiteral("category_id")))) {
        m_categoryId = *id;
        m_categoryName = json::textOrEmpty(params.value(QStringLiteral("category_name")));
    }
    m_rangeStart = integerOf(params.value(QStringLiteral("start")));
    m_rangeEnd = integerOf(params.value(QStringLiteral("end")));

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_barHolder = kit::holder();
    v->addWidget(m_barHolder);

    QPointer<TransactionsView> self(this);
    MasterDetailSettings s;
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine. `self`
    // is therefore read before the wait and not after it; fetch() holds a pointer of its own.
    s.fetch = [self](int page, int pageSize, QJsonObject query) -> QCoro::Task<QList<QJsonObject>> {
        if (!self)
            co_return QList<QJsonObject>{};
        auto fetching = self->fetch(page, pageSize, query);
        co_return co_await std::move(fetching);
    };
    s.pageSize = 20;
    s.idOf = [](const QJsonObject &r) { return recordIdText(r); };
    s.titleOf = [](const QJsonObject &r) -> QString {
        return mapStr(r, QStringLiteral("category_name")) + mapStr(r, QStringLiteral("note")) +
               mapStr(r, QStringLiteral("description"));
    };
    s.filters = {FilterChip{QString(), QStringLiteral("全部")}, FilterChip{QStringLiteral("0"), QStringLiteral("支出")},
                 FilterChip{QStringLiteral("1"), QStringLiteral("收入")}};
    // The empty key is the tab for both types and adds nothing to the query. The keys "0" and "1"
    // are sent on as the type.
    s.serverFilter = [](const QString &key) {
        return key.isEmpty() ? QJsonObject{} : QJsonObject{{QStringLiteral("type"), key}};
    };
    s.searchOnServer = true;
    s.searchParam = QStringLiteral("search");
    s.searchHint = QStringLiteral("搜索分类/备注…");
    s.emptyDetailText = QStringLiteral("选择一笔记账查看详情");
    s.listWidth = 340;
    // Tiles of their own: the 32-px category square, the category and the note; a selected tile is
    // washed and framed in the primary colour at 35 % (the kit's tile look), without the side bar.
    static const EntityRowLook kRecordTile{.height = 60, .gapBelow = 4, .thumb = 32, .thumbRadius = 10, .thumbGap = 12,
                                           .titleSize = 13, .titleWeight = 500, .subtitleSize = 11, .monoSubtitle = false};
    s.rowLook = &kRecordTile;
    s.rowBuilder = [](const QJsonObject &r, bool selected) { return tile(r, selected); };
    // The panel gets the record from m_records, filled by fetch(), so opening a detail needs no
    // request of its own. An id not found there gives a panel without a record.
    s.detailBuilder = [self](const QString &id) -> QWidget * {
        std::optional<QJsonObject> record;
        if (self && self->m_records.contains(id))
            record = self->m_records.value(id);
        // The callback holds the controller rather than the view, since a reload is the
        // controller's business. The weak pointer makes a late callback do nothing once the
        // controller is gone.
        QPointer<WorkbenchController> c = self ? self->m_controller : nullptr;
        return new RecordDetailPanel(record, [c] {
            if (c)
                c->reloadStage();
        });
    };
    s.onAdd = [](QWidget *context) -> QCoro::Task<bool> {
        auto showing = showRecordDialog(context);
        const bool saved = co_await std::move(showing);
        co_return saved;
    };
    s.addLabel = QStringLiteral("记一笔");
    s.densityKey = QStringLiteral("transactions");
    s.densities = {ListDensity::standard, ListDensity::compact, ListDensity::gallery};
    s.controller = m_controller;
    m_list = new MasterDetail(s);
    m_list->setObjectName(QStringLiteral("transactions"));
    v->addWidget(m_list, 1);
    rebuildFilterBar();
    // A record saved anywhere (the detail's 编辑, "入账再记" of a dialog later cancelled, the
    // home's "记一笔"): a loaded row takes the saved values, anything else reloads the list.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                if (kind != RecordChanges::financeRecord)
                    return;
                // An empty record means the saver had no id to offer, and replaceRow() fails for a
                // row that is not loaded; both end in a reload. After a successful patch m_records
                // must follow, or reopening the detail would show the old values.
                if (!record.isEmpty() && m_list->replaceRow(id, record)) {
                    m_records.insert(id, record);
                    return;
                }
                m_list->reload();
            });
    // A category added, renamed or deleted in the categories view: the filter's list is asked
    // for again at its next opening, and the rows (which name their category) come again.
    const auto categoryChanged = [this](const QString &kind) {
        if (kind != RecordChanges::financeCategory)
            return;
        // Dropping the cached list makes pickCategory() ask the server again instead of offering a
        // renamed or deleted category.
        m_categoryList.reset();
        m_list->reload();
    };
    // The lambda takes just the kind. Qt lets a slot accept fewer arguments than the signal sends,
    // so one lambda serves both signals.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, categoryChanged);
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, categoryChanged);
}

// Merges the paging, the tab and search values and the view's own filters into one query. An unset
// filter leaves its key out altogether, so no placeholder value is sent.
QJsonObject TransactionsView::pageQuery(int page, int pageSize, const QJsonObject &tabAndSearch) const
{
    // The list counts pages from 0 and the query from 1: the list's page 0 is sent as 1, page 2 as
    // 3.
    QJsonObject q{{QStringLiteral("page"), page + 1}, {QStringLiteral("page_size"), pageSize}};
    for (auto it = tabAndSearch.begin(); it != tabAndSearch.end(); ++it)
        q.insert(it.key(), it.value());
    // The view's filters go in after the tab and search values, and insert() overwrites, so they
    // would win over an equal key.
    if (m_categoryId)
        q.insert(QStringLiteral("category_id"), *m_categoryId);
    if (m_rangeStart)
        q.insert(QStringLiteral("start_date"), *m_rangeStart);
    if (m_rangeEnd)
        q.insert(QStringLiteral("end_date"), *m_rangeEnd);
    // Amounts go as reals, with their decimal point (100 as 100.0): Qt's JSON keeps no
    // whole real apart from an integer, so they go as their text.
    if (m_minAmount)
        q.insert(QStringLiteral("min_amount"), json::realText(*m_minAmount));
    if (m_maxAmount)
        q.insert(QStringLiteral("max_amount"), json::realText(*m_maxAmount));
    return q;
}

// Reads one page and, as a side effect, refreshes m_records and the open detail. The rows are
// returned even when the view has gone, because the list's call still needs an answer.
QCoro::Task<QList<QJsonObject>> TransactionsView::fetch(int page, int pageSize, QJsonObject query)
{
    QPointer<TransactionsView> self(this);
    // Built before the wait, so the request reflects the filters at the time of the call, even if
    // they change while it runs.
    const QJsonObject q = pageQuery(page, pageSize, query);
    auto loading = Backend::list(QStringLiteral("/api/admin/accounting/records"), q);
    QList<QJsonObject> rows = co_await std::move(loading);
    if (self) {
        // The detail shown keeps its panel across a reload: it takes the record as read now.
        auto *panel = qobject_cast<RecordDetailPanel *>(self->m_list->detailView());
        for (const QJsonObject &r : std::as_const(rows)) {
            const QString id = recordIdText(r);
            // Pages add to the map, and a row read again replaces its older copy.
            self->m_records.insert(id, r);
            // The panel is updated only by the row with its own id; other rows of the page pass it
            // by. The cast gives null when no detail is open or another widget stands there, and
            // the record may be absent.
            if (panel && panel->record() && recordIdText(*panel->record()) == id)
                panel->setRecord(r);
        }
    }
    co_return rows;
}

// Turns one record into a list row. It is static and uses nothing but the record and the
// selection, so the list can call it without the view.
EntityRow TransactionsView::tile(const QJsonObject &r, bool selected)
{
    EntityRow row;
    row.title = mapStr(r, QStringLiteral("category_name"), QStringLiteral("记账"));
    // A JSON true is ruled out explicitly, so that it does not pass for type 1. Whatever is not
    // income is shown as an expense, in both sign and colour.
    const bool income = mapInt(r, QStringLiteral("type")) == 1 && !r.value(QStringLiteral("type")).isBool();
    row.value = signedMoney(r.value(QStringLiteral("amount")), income);
    row.valueColor = income ? AT::emerald : AT::rose;
    // The note comes first, then the description, then a dash, so the second line of a tile does
    // not stand empty.
    QString note = mapStr(r, QStringLiteral("note"));
    if (note.isEmpty())
        note = mapStr(r, QStringLiteral("description"));
    row.subtitle = note.isEmpty() ? QStringLiteral("—") : note;
    row.status = recordMonthDay(mapInt(r, QStringLiteral("record_date")));
    row.selected = selected;
    const QJsonObject look{{QStringLiteral("color"), r.value(QStringLiteral("category_color"))},
                           {QStringLiteral("icon_code"), r.value(QStringLiteral("category_icon_code"))}};
    const QColor color = catColor(look.value(QStringLiteral("color")));
    const CategoryGlyph glyph = catIcon(look.value(QStringLiteral("icon_code")));
    // The painter runs later, when `r` may be gone, so the colour and glyph are worked out now and
    // captured by value.
    row.thumbChild = [color, glyph](QPainter &p, const QRectF &box) {
        // The square is at most 32 px, shrinks to the shorter side of the box and is centred. In a
        // box of 40 by 24 it is 24 px wide and starts 8 px from the left.
        const qreal edge = std::min<qreal>(32, std::min(box.width(), box.height()));
        paintCatIconBlock(p, QRectF(box.center().x() - edge / 2, box.center().y() - edge / 2, edge, edge), color, glyph);
    };
    return row;
}

// Gives exactly three texts in the order category, date, amount; rebuildFilterBar() picks them by
// position. A text with a colon means the filter is set, a bare label means it is not.
QStringList TransactionsView::chipTexts() const
{
    QStringList out;
    out << (m_categoryId ? QStringLiteral("分类:") + m_categoryName : QStringLiteral("分类"));
    // One bound is enough to set the chip, and the open side is shown as an ellipsis. This can
    // happen when `params` brought just a start or an end.
    if (m_rangeStart || m_rangeEnd)
        out << QStringLiteral("日期:") + (m_rangeStart ? ymd(*m_rangeStart) : QStringLiteral("…")) + u'~' +
                   (m_rangeEnd ? ymd(*m_rangeEnd) : QStringLiteral("…"));
    else
        out << QStringLiteral("日期");
    // A minimum of 100 without a maximum reads 100~∞, and a maximum of 500 alone reads 0~500. The
    // 0 and ∞ are display only; pageQuery() sends no key for the open side.
    if (m_minAmount || m_maxAmount)
        out << QStringLiteral("金额:") + (m_minAmount ? wholeYuan(*m_minAmount) : QStringLiteral("0")) + u'~' +
                   (m_maxAmount ? wholeYuan(*m_maxAmount) : QStringLiteral("∞"));
    else
        out << QStringLiteral("金额");
    return out;
}

// Builds one chip of the bar. An empty `value` means the filter is unset: the chip is then a dim
// label without a frame fill or close mark, and onClear goes unused.
QWidget *TransactionsView::chip(const QString &label, const QString &value, const QString &name,
                                std::function<void()> onClear, std::function<void()> onOpen)
{
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    const bool set = !value.isEmpty();
    QLabel *text = kit::text(set ? label + u':' + value : label, 12, set ? 500 : 400, set ? AT::text : AT::textDim);
    // A category name is user data and must be shown as typed, not read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("chip-text"));
    h->addWidget(text);
    if (set) {
        auto *clear = new Clickable(Glyphs::label(Glyph::close, 12, AT::textDim), std::move(onClear));
        clear->setObjectName(QStringLiteral("chip-clear"));
        h->addWidget(clear);
    }
    auto *box = new kit::Box(inner,
                             set ? kit::BoxLook{AT::selectWash, kit::withAlpha(AT::primary, 0.35), 10, 1}
                                 : kit::BoxLook{QColor(Qt::transparent), AT::whiteA10, 10, 1},
                             QMargins(12, 6, 12, 6));
    auto *tap = new Clickable(box, std::move(onOpen));
    tap->setObjectName(name);
    return tap;
}

// Builds the whole bar anew from the current filters, so the chips need no update code. Call it
// after the members have changed.
void TransactionsView::rebuildFilterBar()
{
    QPointer<TransactionsView> self(this);
    // The steps end in applyFilters(), which replaces the bar and with it the chip being clicked,
    // so they wait until the click has been handled. The view is checked both when queuing and
    // when running.
    const auto later = [self](std::function<void(TransactionsView *)> step) {
        return [self, step] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, step] { if (self) step(self.data()); }, Qt::QueuedConnection);
        };
    };
    const QStringList texts = chipTexts();
    const auto valueOf = [](const QString &t) {
        // Cuts at the first colon only, so a category named "a:b" keeps its own colon and yields
        // "a:b". No colon gives an empty value, which chip() takes as unset.
        const qsizetype at = t.indexOf(u':');
        return at < 0 ? QString() : t.mid(at + 1);
    };
    QLabel *funnel = Glyphs::label(Glyphs::text(kFunnel), 16, AT::textDim);
    funnel->setObjectName(QStringLiteral("filter-funnel"));
    QList<QWidget *> items{funnel};
    items << chip(QStringLiteral("分类"), valueOf(texts.at(0)), QStringLiteral("chip-category"),
                  later([](TransactionsView *v) { v->clearCategory(); }),
                  later([](TransactionsView *v) { async::detach(v->pickCategory()); }));
    items << chip(QStringLiteral("日期"), valueOf(texts.at(1)), QStringLiteral("chip-date"),
                  later([](TransactionsView *v) { v->clearRange(); }),
                  later([](TransactionsView *v) { async::detach(v->pickRange()); }));
    items << chip(QStringLiteral("金额"), valueOf(texts.at(2)), QStringLiteral("chip-amount"),
                  later([](TransactionsView *v) { v->clearAmount(); }),
                  later([](TransactionsView *v) { async::detach(v->pickAmount()); }));
    QWidget *row = kit::flowRow(items, 8, 8);
    row->setContentsMargins(16, 12, 16, 8);
    row->setObjectName(QStringLiteral("filter-bar"));
    kit::setContent(m_barHolder, row);
}

// The common end of a filter change. The members must already hold the new values, because the bar
// and the next fetch both read them.
void TransactionsView::applyFilters()
{
    rebuildFilterBar();
    // With a controller the reload goes through the stage it manages; a view opened without one
    // reloads its own list directly.
    if (m_controller)
        m_controller->reloadStage();
    else
        m_list->reload();
}

void TransactionsView::clearCategory()
{
    m_categoryId.reset();
    m_categoryName.clear();
    applyFilters();
}

// The two ends form one filter, so a single close mark drops both, even if just one was set.
void TransactionsView::clearRange()
{
    m_rangeStart.reset();
    m_rangeEnd.reset();
    applyFilters();
}

void TransactionsView::clearAmount()
{
    m_minAmount.reset();
    m_maxAmount.reset();
    applyFilters();
}

// Lets the user choose one category as the filter. The list is loaded at the first opening and
// kept until a category changes, so later openings show at once.
QCoro::Task<> TransactionsView::pickCategory()
{
    QPointer<TransactionsView> self(this);
    if (!m_categoryList) {
        try {
            // No type is given here; one answer serves both groups, which the dialog separates by
            // the type of each category.
            auto loading = Backend::list(QStringLiteral("/api/admin/accounting/categories"));
            QList<QJsonObject> cats = co_await std::move(loading);
            if (!self)
                co_return;
            self->m_categoryList = cats;
        } catch (...) {
            if (self)
                toast(self, QStringLiteral("分类加载失败"), ToastOptions{.error = true});
            // The cache stays unset after a failure, so the next tap on the chip tries again. The
            // present filter is left as it was.
            co_return;
        }
    }
    // Copied because a category change may reset m_categoryList while the dialog is open. Between
    // the check above and this line nothing waits, so the list is sure to be there.
    const QList<QJsonObject> cats = *m_categoryList;
    auto shown = showDesktopDialog(this, [cats](DialogRoute *route) -> QWidget * {
        auto *body = new QWidget;
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(20, 20, 20, 20);
        col->setSpacing(12);
        QLabel *intro = kit::text(QStringLiteral("按分类筛选(父分类自动包含其子分类)"), 13, 500, AT::text);
        col->addWidget(intro);
        for (int type : {0, 1}) {
            QList<QWidget *> chips;
            for (const QJsonObject &c : cats) {
                if (mapInt(c, QStringLiteral("type")) != type)
                    continue;
                auto *inner = new QWidget;
                auto *h = new QHBoxLayout(inner);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(6);
                h->addWidget(catGlyphLabel(catIcon(c.value(QStringLiteral("icon_code"))), 14,
                                           AT::readable(catColor(c.value(QStringLiteral("color"))))));
                QLabel *name = kit::text(mapStr(c, QStringLiteral("name")), 12, 400, AT::text);
                name->setTextFormat(Qt::PlainText);
                h->addWidget(name);
                auto *box = new kit::Box(inner, kit::BoxLook{AT::whiteA05, AT::whiteA10, 10, 1}, QMargins(10, 6, 10, 6));
                // `c` refers to an element of the builder's own list, which may be gone by the
                // time of the tap, so the handler takes a copy.
                const QJsonObject chosen = c;
                auto *tap = new Clickable(box, [route, chosen] { route->pop(QVariant(chosen)); });
                tap->setObjectName(QStringLiteral("category-") + QString::number(mapInt(c, QStringLiteral("id"))));
                chips << tap;
            }
            // A type without categories gets no heading either.
            if (chips.isEmpty())
                continue;
            QLabel *head = kit::text(type == 0 ? QStringLiteral("支出分类") : QStringLiteral("收入分类"), 12, 500, AT::textDim);
            head->setObjectName(QStringLiteral("category-group"));
            col->addWidget(head);
            col->addWidget(kit::flowRow(chips, 8, 8));
        }
        col->addStretch(1);
        auto *scroll = kit::scrollArea(QStringLiteral("category-picker"));
        scroll->setWidget(body);
        scroll->setWidgetResizable(true);
        auto *frame = new kit::Box(scroll, kit::BoxLook{AT::panel, AT::whiteA10, 20, 1}, QMargins());
        frame->setMaximumSize(520, 480);
        frame->setMinimumWidth(420);
        frame->setMinimumHeight(260);
        return escDismissible(frame);
    });
    const QVariant picked = co_await std::move(shown);
    // An invalid result means the dialog was dismissed without a choice; the filter stays and
    // nothing is reloaded.
    if (!self || !picked.isValid())
        co_return;
    const QJsonObject c = picked.toJsonObject();
    // The name is stored beside the id because the chip shows it without looking the category up
    // again.
    self->m_categoryId = mapInt(c, QStringLiteral("id"));
    self->m_categoryName = mapStr(c, QStringLiteral("name"));
    self->applyFilters();
}

// Lets the user choose whole days and stores them as milliseconds, both ends included. The days
// are counted in Beijing time, not in the zone of the computer.
QCoro::Task<> TransactionsView::pickRange()
{
    QPointer<TransactionsView> self(this);
    DateRangePickerSettings s;
    s.firstDay = QDate(2015, 1, 1);
    s.lastDay = CalendarDate::beijingToday();
    auto picking = showDateRangePicker(this, s);
    const std::optional<DateRange> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    self->m_rangeStart = CalendarDate::beijingMs(picked->first);
    // The end is the last millisecond of the last day: the start of the next day minus 1. Choosing
    // 1 March to 1 March gives 00:00:00.000 to 23:59:59.999, so a single day covers all its
    // records and none of 2 March.
    self->m_rangeEnd = CalendarDate::beijingMs(picked->last.addDays(1)) - 1;
    self->applyFilters();
}

// Asks for both amount bounds in one sheet. The sheet's submit stores them, and the reload follows
// when the sheet has closed.
QCoro::Task<> TransactionsView::pickAmount()
{
    QPointer<TransactionsView> self(this);
    // An unset bound becomes an empty text, which boundOf() reads back as unset. Emptying both
    // fields therefore clears the filter.
    const auto initial = [](const std::optional<double> &b) { return b ? QJsonValue(wholeYuan(*b)) : QJsonValue(QString()); };
    QList<FieldSpec> fields{
        FieldSpec{QStringLiteral("min"), QStringLiteral("最小金额(元)"), FieldKind::number, initial(m_minAmount), {}, {}},
        FieldSpec{QStringLiteral("max"), QStringLiteral("最大金额(元)"), FieldKind::number, initial(m_maxAmount), {}, {}}};
    FormSubmit submit = [self](QJsonObject values) -> QCoro::Task<> {
        const std::optional<double> lo = boundOf(values.value(QStringLiteral("min")));
        const std::optional<double> hi = boundOf(values.value(QStringLiteral("max")));
        // Tested before either bound is stored, so a refused pair such as 100 and 50 leaves the
        // earlier filter whole. Equal bounds pass, and so does a pair with one side open.
        if (lo && hi && *lo > *hi)
            throw ValidationException(QStringLiteral("最小金额不能大于最大金额"));
        if (self) {
            self->m_minAmount = lo;
            self->m_maxAmount = hi;
        }
        co_return;
    };
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("按金额筛选"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("应用"), .writes = false});
    co_await std::move(showing);
    // Runs however the sheet was closed. After a cancel the bounds are unchanged, and the same
    // query is simply read again.
    if (self)
        self->applyFilters();
}

QWidget *transactionsView(QWidget *context, const ViewParams &params)
{
    // The context becomes the parent, so Qt deletes the view together with it.
    return new TransactionsView(params, context);
}
