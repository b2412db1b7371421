/*
 * Shows one cat's photos and videos as a grid split into days, with kind and time filters above
 * and a panel about the selection beside it. load() fetches the first page for the filters and
 * loadMore() appends later ones; on success both call reindex(), which rebuilds the key index and
 * day groups and then refreshes the selection and its panel. A generation number marks answers
 * that belong to an older list, and these are dropped. The selection is held by key with a copy of
 * its items, so it outlives a change of filter. Export, growth video and album work all start from
 * that selection.
 */
#include "desktop/features/media_wall/cat_media_wall.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/media/media_export_location.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/media_wall/media_export_dialog.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/features/media_wall/media_video_player.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/media_wall/media_export_plan.h"
#include "shared/domain/media_wall/media_ticket.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>
#include <algorithm>

namespace {

// Two missing dates count as the same day, so neighbouring undated items share one group in
// reindex(); a missing date never equals a real one.
bool sameDay(const std::optional<QDate> &a, const std::optional<QDate> &b)
{
    if (!a && !b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}

// The first of each pair is the value kept in m_kind and sent with the media request, the second
// the chip's label. countOf() and the empty texts of stateWidget() compare against the same
// values, so a new kind has to be added there too.
const QList<std::pair<QString, QString>> &kinds()
{
    static const QList<std::pair<QString, QString>> k{{"all", "全部"}, {"video", "视频"}, {"photo", "照片"},
                                                      {"featured", "精选"}, {"milestone", "节点"}};
    return k;
}

// Anything that is not one of the four named kinds, "all" included, gets the total.
qint64 countOf(const MediaWallCounts &c, const QString &kind)
{
    if (kind == u"video")
        return c.video;
    if (kind == u"photo")
        return c.photo;
    if (kind == u"featured")
        return c.featured;
    if (kind == u"milestone")
        return c.milestone;
    return c.all;
}

// The selected look is fixed when the chip is made: weight and colours are passed to its label and
// box here. A change of filter therefore shows up through renderToolbar(), which makes new chips.
QWidget *chip(const QString &text, bool selected, std::function<void()> onTap, const QString &name)
{
    QLabel *label = kit::text(text, 13, selected ? 600 : 400, selected ? AT::onPrimary : AT::textBody);
    auto *box = new kit::Box(label, {.fill = selected ? AT::primary : AT::card(), .radius = 14}, QMargins(12, 5, 12, 5));
    auto *c = new Clickable(box, std::move(onTap));
    c->setObjectName(name);
    c->setProperty("label", text);
    return c;
}

} // namespace

namespace {
// The kit's date-range picker: from 1 January 2015 to today.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickRangeWithDialog(QWidget *context,
                                                                         std::optional<std::pair<QDate, QDate>> initial)
{
    DateRangePickerSettings settings;
    if (initial)
        settings.initial = DateRange{initial->first, initial->second};
    auto picking = showDateRangePicker(context, settings);
    const std::optional<DateRange> picked = co_await std::move(picking);
    if (!picked)
        co_return std::nullopt;
    // The two ends are put in order, so callers can rely on the first date not being after the
    // second, whichever end the picker reports first.
    co_return std::pair(std::min(picked->first, picked->last), std::max(picked->first, picked->last));
}
} // namespace

// One set of hooks is shared by all walls. A hook that is set takes the place of the built-in
// dialog or viewer at its call site; one left empty lets the built-in one run.
CatMediaWall::Hooks &CatMediaWall::hooks()
{
    static Hooks h;
    return h;
}

QWidget *catMediaWallView(QWidget *context, const QJsonObject &params)
{
    return new CatMediaWall(params, context);
}

CatMediaWall::CatMediaWall(const QJsonObject &params, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("catMediaWall"));
    setFocusPolicy(Qt::StrongFocus);
    const QJsonValue id = params.value(QLatin1String("id"));
    bool ok = false;
    // The id may arrive as text or as a JSON number. A number is written without exponent or
    // decimals before parsing: 1234567 becomes "1234567", where the default format would give
    // "1.23457e+06" and fail to parse. " 42 " is trimmed to 42.
    const qint64 n = (id.isString() ? id.toString() : id.isDouble() ? QString::number(id.toDouble(), 'f', 0) : QString())
                         .trimmed()
                         .toLongLong(&ok, 10);
    // Missing or unreadable ids become 0. Ids below 1 mean "no cat": load() sends no request for
    // them and stateWidget() offers to pick a cat.
    m_catId = ok ? n : 0;
    m_catName = params.value(QLatin1String("name")).toString();

    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    m_toolbar = new QWidget;
    m_toolbarRow = new QHBoxLayout(m_toolbar);
    m_toolbarRow->setContentsMargins(24, 12, 24, 12);
    m_toolbarRow->setSpacing(8);
    // The chips and the time menu scroll sideways when the view is narrow; the kit's 6-px bar
    // sits in the row's bottom margin.
    auto *toolbarScroll = new QScrollArea;
    // renderToolbar() looks the scroll area up by this name to set its height, so the two strings
    // must stay equal.
    toolbarScroll->setObjectName(QStringLiteral("wallToolbar"));
    toolbarScroll->setFrameShape(QFrame::NoFrame);
    toolbarScroll->setWidgetResizable(true);
    toolbarScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toolbarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    kit::scrollLook(toolbarScroll);
    toolbarScroll->viewport()->setAutoFillBackground(false);
    toolbarScroll->setWidget(m_toolbar);
    m_toolbar->setAutoFillBackground(false); // after setWidget, which turns it on
    m_root->addWidget(toolbarScroll);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *gridBox = new QWidget;
    m_stack = new QStackedLayout(gridBox);
    // The grid gets pointers to the wall's own lists and selection, not copies, and asks for texts
    // and numbers through the callbacks. After a change to m_items, reindex() has to run, or the
    // day ranges the grid reads would point at the wrong items.
    WallGridModel model;
    model.items = &m_items;
    model.days = &m_days;
    model.selection = &m_sel;
    model.order = [this] { return order(); };
    model.numbering = [this]() -> const QMap<QString, int> & { return numbering(); };
    model.afterSelect = [this](int refused) { afterSelect(refused); };
    model.openViewer = [this](int pos) { openViewer(pos); };
    model.nearEnd = [this] { loadMore(); };
    model.dayTitle = [](const WallDay &d) { return dayTitle(d, CalendarDate::beijingToday()); };
    model.daySubtitle = [this](const WallDay &d) { return daySubtitle(d); };
    model.dayMilestone = [this](const WallDay &d) { return dayMilestone(d); };
    model.footerText = [this] { return footerText(); };
    model.footerBusy = [this] { return m_loadingMore; };
    // A tap on the footer is a retry and does nothing unless the last further page failed.
    model.onFooter = [this] {
        if (m_moreFailed)
            loadMore();
    };
    model.footerTappable = [this] { return m_moreFailed && !m_loadingMore; };
    model.focusView = [this] { setFocus(Qt::MouseFocusReason); };
    m_grid = new WallGrid(model);
    m_stack->addWidget(m_grid);
    body->addWidget(gridBox, 1);
    m_inspectorBox = new QWidget;
    m_inspectorBox->setObjectName(QStringLiteral("wallInspector"));
    auto *iv = new QVBoxLayout(m_inspectorBox);
    iv->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_inspectorBox);
    m_root->addLayout(body, 1);
    // The width has to be set before the first renderInspector(), because the number of thumbnails
    // is worked out from the box's current width.
    m_inspectorBox->setFixedWidth(inspectorWidth(width()));
    renderToolbar();
    renderState();
    renderInspector();
    // The wall shows this cat's album, the media of its daily records and the day's weights: a
    // write of any of them elsewhere (the dossier's album, an upload to the cat, a record saved or
    // a weighing in another view) reads the wall again, with the marks the write left.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                if (m_catId < 1)
                    return;
                // Changes of the cat itself and of its weighings carry the cat's id as text, so a
                // plain comparison decides whether they concern this wall.
                if (kind == RecordChanges::cat || kind == RecordChanges::weighing) {
                    if (id == QString::number(m_catId))
                        load();
                    return;
                }
                if (kind != RecordChanges::careRecord)
                    return;
                // A care record can belong to several cats, and one match is enough to reload. A
                // change told without its record cannot be matched to a cat, so the wall reloads
                // in that case as well.
                if (!record.isEmpty()) {
                    bool mine = false;
                    for (const QJsonObject &c : care::recordCats(record))
                        mine = mine || care::looseInt(c.value(QStringLiteral("id"))) == m_catId;
                    if (!mine)
                        return;
                }
                load();
            });
    // The bar, the state and the panel were drawn just above, so this first load is told not to
    // draw them again before its request.
    load(true);
}

CatMediaWall::~CatMediaWall() = default;

// Three tenths of the view, held between 240 and 320: a view of 1000 gives 300, one of 700 would
// give 210 and gets 240, one of 1200 would give 360 and gets 320.
int CatMediaWall::inspectorWidth(int viewWidth)
{
    return std::clamp(int(viewWidth * 0.3), 240, 320);
}

// Returns how many thumbnails to show and the number for the "+K" tile, which takes one slot
// itself. A tile is 40 wide with a gap of 6, and 40 is kept off for the sides. At 240 that is 206
// / 46, so 4 slots: 4 items show whole, 10 items show 3 thumbnails and "+7".
std::pair<int, int> CatMediaWall::thumbSlots(int panelWidth, int count)
{
    const int slots = std::clamp((panelWidth - 40 + 6) / 46, 1, 8);
    if (count > slots)
        return {slots - 1, count - (slots - 1)};
    return {count, 0};
}

void CatMediaWall::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int w = inspectorWidth(width());
    // Rebuilding is limited to real changes of the panel's width. Between the two limits that is
    // nearly any resize, beyond them none, since the width stays at 240 or 320.
    if (m_inspectorBox->width() != w) {
        m_inspectorBox->setFixedWidth(w);
        renderInspector();
    }
}

QStringList CatMediaWall::order() const
{
    QStringList out;
    out.reserve(m_items.size());
    for (const MediaWallItem &i : m_items)
        out.append(i.key);
    return out;
}

// The numbers are worked out on first use and kept until syncSel() resets them; the returned
// reference holds no longer than that. With selected items at positions 7 and 2, the one at 2 gets
// number 1 and the one at 7 gets 2. Selected keys outside the loaded list get no number.
const QMap<QString, int> &CatMediaWall::numbering()
{
    if (!m_numbering) {
        // The selected keys that are loaded, in wall order: the same numbers as the selection's
        // numbering of the wall's order, at the cost of the selection rather than of the wall.
        QList<std::pair<int, QString>> loaded;
        loaded.reserve(m_sel.size());
        for (const QString &k : m_sel.keys())
            if (const auto at = m_index.constFind(k); at != m_index.cend())
                loaded.append({*at, k});
        std::sort(loaded.begin(), loaded.end());
        QMap<QString, int> numbers;
        int n = 0;
        for (const auto &[pos, key] : std::as_const(loaded))
            numbers.insert(key, ++n);
        m_numbering = std::move(numbers);
    }
    return *m_numbering;
}

bool CatMediaWall::filtered() const
{
    return m_kind != u"all" || m_range.bounded();
}

// Items of the current list come first, in wall order. Selected items that the current filter has
// left out follow, newest first, from the copies in m_selectedItems. A key without such a copy is
// skipped, so the result can be shorter than the selection.
QList<MediaWallItem> CatMediaWall::selectedOrdered() const
{
    QList<MediaWallItem> loaded;
    QList<MediaWallItem> gone;
    for (const QString &k : m_sel.keys()) {
        const auto item = m_selectedItems.constFind(k);
        if (item == m_selectedItems.cend())
            continue;
        (m_index.contains(k) ? loaded : gone).append(*item);
    }
    std::sort(loaded.begin(), loaded.end(), [this](const MediaWallItem &a, const MediaWallItem &b) {
        return m_index.value(a.key) < m_index.value(b.key);
    });
    // An undated item sorts as the year 1 and so lands at the end. The stable sort leaves items of
    // the same date in the order the selection lists them.
    std::stable_sort(gone.begin(), gone.end(), [](const MediaWallItem &a, const MediaWallItem &b) {
        return a.date.value_or(QDate(1, 1, 1)) > b.date.value_or(QDate(1, 1, 1));
    });
    return loaded + gone;
}

QCoro::Task<> CatMediaWall::load(bool first)
{
    // Each call takes a new number, and after each wait a call whose number is no longer current
    // gives up. If the video filter starts load 5 and the photo filter load 6, a late answer to 5
    // is dropped and cannot replace the photos.
    const int g = ++m_generation;
    // A further page still loading belongs to the old list: its answer will be dropped, so
    // nothing of it may keep paging, the footer or select-all waiting.
    m_loadingMore = false;
    m_moreFailed = false;
    QPointer<CatMediaWall> self(this);
    // Going back to the event loop once before the request joins calls made in the same turn: the
    // earlier ones wake up with an old generation and return, and just the last one asks the
    // server. It also lets the constructor finish before the rest of its load runs.
    auto yielding = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(yielding);
    if (!self || g != m_generation)
        co_return;
    if (m_catId < 1) {
        m_loading = false;
        renderState();
        co_return;
    }
    if (!first) {
        m_loading = true;
        m_loadFailed = false;
        m_moreFailed = false;
        renderToolbar();
        renderState();
    }
    try {
        MediaExportApiService *api = Backend::media();
        // Thrown so that a missing client takes the same path as a failed request and ends in the
        // state with the retry button.
        if (!api)
            throw StateError(QStringLiteral("no media client"));
        auto fetching = api->getCatMedia(m_catId, m_kind, std::nullopt, m_range.from, m_range.to);
        const MediaWallPage page = co_await std::move(fetching);
        if (!self || g != m_generation)
            co_return;
        // The old list stays in place until the new page has arrived. During a reload the grid
        // thus keeps its pictures, and the skeleton is left for the case where there is nothing to
        // show yet.
        m_items = page.items;
        m_counts = page.counts;
        m_total = page.total;
        m_next = page.nextCursor;
        // A blank name from the server does not overwrite the name the view was opened with.
        if (!text::trim(page.name).isEmpty())
            m_catName = page.name;
        m_birthday = page.birthday;
        m_loading = false;
        m_loadFailed = false;
        // Must follow the assignment of m_items at once: the index and the day ranges still
        // describe the old list until then.
        reindex();
        m_grid->scrollToTop();
    } catch (...) {
        // An outdated request may fail as well as answer. Without this test its error would mark
        // the newer load as failed while that one is still running.
        if (!self || g != m_generation)
            co_return;
        m_loading = false;
        m_loadFailed = true;
    }
    renderToolbar();
    renderState();
    renderInspector();
}

QCoro::Task<> CatMediaWall::loadMore()
{
    // No cursor means the last page has been read. The other two tests keep a page from being
    // asked for twice, since the grid may report its end repeatedly while one is loading.
    if (!m_next || m_loading || m_loadingMore)
        co_return;
    // The number is read but not raised: a further page belongs to the list that is already shown,
    // and a load() started meanwhile makes its answer outdated.
    const int g = m_generation;
    QPointer<CatMediaWall> self(this);
    m_loadingMore = true;
    m_moreFailed = false;
    m_grid->viewport()->update();
    try {
        auto fetching = Backend::media()->getCatMedia(m_catId, m_kind, m_next, m_range.from, m_range.to);
        const MediaWallPage page = co_await std::move(fetching);
        if (!self || g != m_generation)
            co_return;
        // Pages may overlap, for instance when new media shift the list between two requests.
        // Items already held are skipped, and the index grows inside the loop so that a repeat
        // within the same page is caught too. The position is the list's size before the item is
        // appended.
        for (const MediaWallItem &i : page.items) {
            if (!m_index.contains(i.key)) {
                m_index.insert(i.key, int(m_items.size()));
                m_items.append(i);
            }
        }
        m_next = page.nextCursor;
        // Cleared before reindex(), so that a grid asking for the footer during the refresh no
        // longer hears that a page is loading.
        m_loadingMore = false;
        reindex();
    } catch (...) {
        if (!self || g != m_generation)
            co_return;
        m_loadingMore = false;
        // The cursor is left as it was, so a retry asks for the same page again.
        m_moreFailed = true;
        m_grid->viewport()->update();
    }
}

// Has to run after every change to m_items, as the index, the day groups, the grid's layout and
// the selection's copies are all brought in line here.
void CatMediaWall::reindex()
{
    m_index.clear();
    for (int i = 0; i < m_items.size(); ++i)
        m_index.insert(m_items.at(i).key, i);
    m_days.clear();
    // A day is a half-open range of neighbouring items: dates 5, 5, 4 give the ranges 0 to 2 and 2
    // to 3. Only the last group is compared, so the grouping relies on the list arriving with
    // equal dates side by side.
    for (int i = 0; i < m_items.size(); ++i) {
        const std::optional<QDate> d = m_items.at(i).date;
        if (!m_days.isEmpty() && sameDay(m_days.last().date, d))
            m_days.last().end = i + 1;
        else
            m_days.append({d, i, i + 1});
    }
    m_grid->invalidate();
    syncSel();
}

// Brings the copies of the selected items in line with the selected keys: copies of deselected
// items go, newly selected ones are taken from the loaded list. A copy stays when its item drops
// out of the list, which is what lets a selection made under one filter be exported under another.
void CatMediaWall::syncSel()
{
    for (auto it = m_selectedItems.begin(); it != m_selectedItems.end();) {
        if (!m_sel.contains(it.key()))
            it = m_selectedItems.erase(it);
        else
            ++it;
    }
    for (const QString &k : m_sel.keys()) {
        if (!m_selectedItems.contains(k)) {
            if (const auto at = m_index.constFind(k); at != m_index.cend())
                m_selectedItems.insert(k, m_items.at(*at));
        }
    }
    m_numbering.reset();
    followSelection();
}

// Has to be called after a selection change with the number of items the limit turned away. The
// toast appears once for a run of such changes, not on each step of a drag, and is armed again by
// the first change that fits completely.
void CatMediaWall::afterSelect(int refused)
{
    syncSel();
    if (refused > 0 && !m_overflowWarned) {
        m_overflowWarned = true;
        toast(this, QStringLiteral("一次最多选 1000 项"));
    } else if (refused == 0) {
        m_overflowWarned = false;
    }
}

void CatMediaWall::clearSel()
{
    m_sel.clear();
    syncSel();
    // syncSel() refreshes the panel but not the tiles, so the marks in the grid need their own
    // repaint.
    m_grid->viewport()->update();
}

QCoro::Task<> CatMediaWall::selectAll()
{
    QPointer<CatMediaWall> self(this);
    // Reads on until the list ends or holds as many items as can be selected. The 60 passes are a
    // ceiling on both work and waiting: a pass that merely waits 120 ms counts as well, so waiting
    // alone ends after about 7 seconds.
    for (int pass = 0; pass < 60 && m_next && m_items.size() < WallSelection::kMax; ++pass) {
        if (m_loading || m_loadingMore) {
            auto waiting = QCoro::sleepFor(std::chrono::milliseconds(120));
            co_await std::move(waiting);
            if (!self)
                co_return;
            continue;
        }
        auto more = loadMore();
        co_await std::move(more);
        // A failed page ends the reading, but what has been loaded is still selected below. The
        // test of self comes first because m_moreFailed may not be touched once the view is gone.
        if (!self || m_moreFailed)
            break;
    }
    if (!self)
        co_return;
    const int refused = m_sel.addAll(order());
    afterSelect(refused);
    m_grid->viewport()->update();
}

void CatMediaWall::setKind(const QString &kind)
{
    // A tap on the chip that is already active costs no request. The selection is left alone when
    // the kind does change.
    if (kind == m_kind)
        return;
    m_kind = kind;
    load();
}

void CatMediaWall::setTime(const WallTimeRange &range)
{
    m_range = range;
    load();
}

void CatMediaWall::clearFilters()
{
    // Both filters are reset before the one load(), so a single request covers them.
    m_kind = QStringLiteral("all");
    m_range = WallTimeRange();
    load();
}

QList<WallTimeRange> CatMediaWall::timeChoices() const
{
    const QDate today = CalendarDate::beijingToday();
    // The ranges include today, hence 6 and 29 days back: on 15 March "近 7 天" runs from the 9th to
    // the 15th.
    QList<WallTimeRange> out{{QStringLiteral("全部"), {}, {}},
                             {QStringLiteral("近 7 天"), today.addDays(-6), today},
                             {QStringLiteral("近 30 天"), today.addDays(-29), today}};
    // Rounded down to the first of the birth month so that this month itself is still offered. For
    // a cat born on 20 January and today in March of the same year, the list has March, February
    // and January; without a birthday it has 12 months.
    const std::optional<QDate> floor =
        m_birthday ? std::optional<QDate>(QDate(m_birthday->year(), m_birthday->month(), 1)) : std::nullopt;
    QDate month(today.year(), today.month(), 1);
    for (int i = 0; i < 12; ++i, month = month.addMonths(-1)) {
        if (floor && month < *floor)
            break;
        // The year is written out for months of earlier years. The label also serves to find the
        // current choice in the time menu, so the labels have to differ from one another.
        const QString label = month.year() == today.year()
                                  ? QString(QString::number(month.month()) + QStringLiteral("月"))
                                  : QString::number(month.year()) + QStringLiteral("年") + QString::number(month.month()) +
                                        QStringLiteral("月");
        // The last day is found as the day before the next month's first, which gets 28, 29, 30 or
        // 31 right without a table.
        out.append({label, month, month.addMonths(1).addDays(-1)});
    }
    return out;
}

// Today is passed in rather than read here, so the result depends on the arguments alone. The year
// is left out when it is today's year.
QString CatMediaWall::dayTitle(const WallDay &day, const QDate &today)
{
    if (!day.date)
        return QStringLiteral("日期未知");
    const QString md = QString::number(day.date->month()) + QStringLiteral("月") + QString::number(day.date->day()) +
                       QStringLiteral("日");
    return day.date->year() == today.year() ? md : QString::number(day.date->year()) + QStringLiteral("年") + md;
}

// Joins up to three kinds of facts about the day: the first day number that is not negative, the
// first weight of at least 1, and the marks of vaccination and deworming records. Parts with no
// value are left out, so the line may be empty.
QString CatMediaWall::daySubtitle(const WallDay &day) const
{
    QStringList parts;
    for (int i = day.start; i < day.end; ++i) {
        if (const auto n = m_items.at(i).dayNo; n && *n >= 0) {
            parts.append(QStringLiteral("第 ") + QString::number(*n) + QStringLiteral(" 天"));
            break;
        }
    }
    for (int i = day.start; i < day.end; ++i) {
        if (const auto w = m_items.at(i).weightG; w && *w >= 1) {
            parts.append(WeightUnitPref::text(double(*w)));
            break;
        }
    }
    QStringList marks;
    for (int i = day.start; i < day.end; ++i) {
        const auto &rec = m_items.at(i).record;
        if (!rec || !rec->type)
            continue;
        // Matched by substring, so a longer type name that contains one of the two words counts as
        // well.
        if (!rec->type->contains(QStringLiteral("疫苗")) && !rec->type->contains(QStringLiteral("驱虫")))
            continue;
        const QString title = text::trim(rec->title.value_or(QString()));
        const QString label = title.isEmpty() ? *rec->type : title;
        // Several pictures of one record repeat its title; the mark is listed once.
        if (!marks.contains(label))
            marks.append(label);
    }
    parts += marks;
    return parts.join(QStringLiteral(" · "));
}

QString CatMediaWall::dayMilestone(const WallDay &day) const
{
    for (int i = day.start; i < day.end; ++i) {
        const QString label = text::trim(m_items.at(i).milestoneLabel.value_or(QString()));
        if (!label.isEmpty())
            return label;
    }
    return {};
}

// The order of the tests matters: loading hides an earlier failure, and a failure comes before the
// total. While more pages remain and nothing is going on, the text is empty.
QString CatMediaWall::footerText() const
{
    if (m_loadingMore)
        return QStringLiteral("…");
    if (m_moreFailed)
        return QStringLiteral("加载更早的失败 · 重试");
    if (!m_next)
        return QStringLiteral("已经是全部 ") + QString::number(m_total) + QStringLiteral(" 个");
    return {};
}

// Made of the date without its year, the day number and the record's type, as far as the item has
// them; an item with none of these gets an empty caption.
QString CatMediaWall::caption(const MediaWallItem &item)
{
    QStringList parts;
    if (item.date)
        parts.append(QString::number(item.date->month()) + QStringLiteral("月") + QString::number(item.date->day()) +
                     QStringLiteral("日"));
    if (item.dayNo && *item.dayNo >= 0)
        parts.append(QStringLiteral("第 ") + QString::number(*item.dayNo) + QStringLiteral(" 天"));
    if (item.record && item.record->type) {
        const QString t = text::trim(*item.record->type);
        if (!t.isEmpty())
            parts.append(t);
    }
    return parts.join(QStringLiteral(" · "));
}

void CatMediaWall::openViewer(int position)
{
    if (position < 0 || position >= m_items.size())
        return;
    const MediaWallItem &item = m_items.at(position);
    if (item.isVideo()) {
        // The raw address stands in when the item has no regular one.
        const QString url = item.url.isEmpty() ? item.rawUrl : item.url;
        if (hooks().openVideo)
            hooks().openVideo(this, url, caption(item), {item.key, item.rawName});
        else
            async::detach(showVideoPlayer(this, url, caption(item),
                                          MediaSaveSpec{m_catId, m_catName, {item.key}, {item.rawName}}));
        return;
    }
    // Paging in the image viewer runs over all loaded photos, so the start index counts photos
    // only. For photo, video, photo and a tap on position 2, the video is skipped and the index is
    // 1. The urls and saves lists must keep the same length and order, since the viewer is given
    // one index for both.
    QStringList urls;
    QList<std::pair<QString, QString>> saves;
    int index = 0;
    for (const MediaWallItem &i : m_items) {
        if (i.isVideo())
            continue;
        if (i.key == item.key)
            index = int(urls.size());
        urls.append(i.url);
        saves.append({i.key, i.rawName});
    }
    if (hooks().openImages) {
        hooks().openImages(this, urls, index, saves);
        return;
    }
    MediaSaveSpec spec{m_catId, m_catName, {}, {}};
    for (const auto &[key, name] : saves) {
        spec.keys.append(key);
        spec.names.append(name);
    }
    async::detach(showMediaImages(this, urls, index, spec));
}

void CatMediaWall::keyPressEvent(QKeyEvent *e)
{
    // Either modifier counts, so the shortcut works with both the Control and the Command key on a
    // Mac keyboard.
    const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (ctrl && e->key() == Qt::Key_A) {
        // The returned task is dropped on purpose of the call: a QCoro task starts at once and
        // goes on without an owner. This is why the coroutines here hold a QPointer and test it
        // after their waits.
        selectAll();
        return;
    }
    // With nothing selected Escape is passed on to the base class, so a parent can still use it.
    // The same goes for Space when the anchor is not in the loaded list.
    if (e->key() == Qt::Key_Escape && m_sel.isNotEmpty()) {
        clearSel();
        return;
    }
    if (e->key() == Qt::Key_Space && m_sel.anchor()) {
        if (const auto at = m_index.constFind(*m_sel.anchor()); at != m_index.cend()) {
            openViewer(*at);
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void CatMediaWall::renderToolbar()
{
    // takeAt() hands over the layout item but leaves its widget alive, so the two are disposed of
    // separately.
    while (QLayoutItem *item = m_toolbarRow->takeAt(0)) {
        kit::retire(item->widget());
        delete item;
    }
    QPointer<CatMediaWall> self(this);
    for (const auto &[value, label] : kinds()) {
        // While a load is running the counts still describe the previous answer, so the chips show
        // 0 until new ones arrive.
        const qint64 n = m_loading ? 0 : countOf(m_counts, value);
        const QString v = value;
        m_toolbarRow->addWidget(chip(label + u' ' + QString::number(n), m_kind == value, [self, v] {
            if (self)
                self->setKind(v);
        }, QStringLiteral("kind_") + value));
    }
    // A standing hairline between the kinds and the time menu (a lying rule in a row takes no width).
    QWidget *divider = kit::rule(AT::hairline);
    divider->setObjectName(QStringLiteral("toolbarDivider"));
    divider->setFixedSize(1, 18);
    m_toolbarRow->addWidget(divider, 0, Qt::AlignVCenter);
    QWidget *time = chip(QStringLiteral("时间:") + m_range.label, m_range.bounded(), [self] {
        if (!self)
            return;
        // The menu is made anew on each tap, so its ranges follow the current date and the
        // birthday from the latest load. It deletes itself when closed.
        auto *menu = new QMenu(self);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const WallTimeRange &r : self->timeChoices()) {
            QAction *a = menu->addAction(r.label);
            // A custom range has a label such as "3/5–3/12", which matches none of the entries, so
            // nothing is bold then.
            if (r.label == self->m_range.label) {
                QFont f = a->font();
                f.setBold(true);
                a->setFont(f);
            }
            QObject::connect(a, &QAction::triggered, self, [self, r] {
                if (self)
                    self->setTime(r);
            });
        }
        menu->addSeparator();
        QAction *custom = menu->addAction(QStringLiteral("自定义范围…"));
        QObject::connect(custom, &QAction::triggered, self, [self] {
            if (!self)
                return;
            // The wall is a parameter and not a capture: a coroutine copies its parameters into
            // its own frame, whereas captures live in the lambda object, which is gone after the
            // call while the coroutine is still waiting for the picker.
            [](QPointer<CatMediaWall> wall) -> QCoro::Task<> {
                std::optional<std::pair<QDate, QDate>> initial;
                // The picker starts with a range only when both ends are set; for "全部" it opens
                // without one.
                if (wall->m_range.from && wall->m_range.to)
                    initial = std::pair(*wall->m_range.from, *wall->m_range.to);
                auto picking = hooks().pickRange ? hooks().pickRange(wall, initial) : pickRangeWithDialog(wall, initial);
                const auto picked = co_await std::move(picking);
                if (!wall || !picked)
                    co_return;
                const auto [a, b] = *picked;
                wall->setTime({QString::number(a.month()) + u'/' + QString::number(a.day()) + QStringLiteral("–") +
                                   QString::number(b.month()) + u'/' + QString::number(b.day()),
                               a, b});
            }(self);
        });
        // Looked up at the time of the tap, because renderToolbar() replaces the chip. If none is
        // found the menu opens at the mouse pointer.
        const QWidget *pill = self->findChild<QWidget *>(QStringLiteral("timeMenu"));
        menu->popup(pill ? pill->mapToGlobal(QPoint(0, pill->height())) : QCursor::pos());
    }, QStringLiteral("timeMenu"));
    time->setToolTip(kit::plainToolTip(QStringLiteral("按时间筛")));
    m_toolbarRow->addWidget(time);
    m_toolbarRow->addStretch();
    // The row's height from the chips' own size hints: chips made while the wall is on screen are
    // shown only on the next event-loop turn, and until then the layout's hint leaves them out
    // (a bar of just its margins would cut the chips to their top).
    if (QWidget *scroll = findChild<QWidget *>(QStringLiteral("wallToolbar"))) {
        int row = 0;
        for (int i = 0; i < m_toolbarRow->count(); ++i)
            if (const QWidget *w = m_toolbarRow->itemAt(i)->widget())
                row = std::max(row, w->sizeHint().height());
        const QMargins m = m_toolbarRow->contentsMargins();
        scroll->setFixedHeight(row + m.top() + m.bottom());
    }
}

// Returns a new widget to put in place of the grid, or null when the grid itself is to be shown.
// The order of the tests is the rule: no cat, first loading, failed loading, items present, empty
// through a filter, empty altogether. Loading and failure need an empty list, so with items at
// hand the grid stays.
QWidget *CatMediaWall::stateWidget()
{
    QPointer<CatMediaWall> self(this);
    const bool canEdit = !Backend::readOnly();
    if (m_catId < 1) // opened by name alone (the command palette): the cat is asked for
        return new EmptyState({.rilo = Rilo::search(),
                               .title = QStringLiteral("没有指定是哪只猫"),
                               .body = QStringLiteral("从宠物档案的「日常影像 · 查看全部」进来,或在这里选一只"),
                               .actionLabel = QStringLiteral("选一只猫"),
                               .onAction = [self] {
                                   if (self)
                                       async::detach(pickCatThen(self, QStringLiteral("看哪只猫的全部素材"),
                                                                 [](qint64 id, QString name) {
                                                                     goView(QStringLiteral("catMediaWall"),
                                                                            ViewParams{{QStringLiteral("id"), QString::number(id)},
                                                                                       {QStringLiteral("name"), name}});
                                                                 }));
                               }});
    if (m_loading && m_items.isEmpty()) {
        // Three rows of tiles at the grid's width from the area's top, not scrollable. The area
        // gives the shape its whole height, so rows of any tile size show whole; it asks for none.
        return new SkeletonShape(
            [](qreal width) {
                // The layout is built just to learn the column count and tile size for this width,
                // so the placeholders line up with the real tiles.
                const WallLayout l = WallLayout::build({16}, width);
                QVector<SkeletonBlock> blocks;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < l.cols; ++c)
                        blocks.append({QRectF(WallLayout::kPad + c * (l.tile + WallLayout::kGap),
                                              r * (l.tile + WallLayout::kGap), l.tile, l.tile),
                                       10});
                return blocks;
            },
            0);
    }
    if (m_loadFailed && m_items.isEmpty())
        return new EmptyState({.rilo = Rilo::offline(), .title = QStringLiteral("没加载出来"),
                               .body = QStringLiteral("网络不稳或服务器开小差了"), .actionLabel = QStringLiteral("重试"),
                               .onAction = [self] {
                                   if (self)
                                       self->load();
                               }});
    if (!m_items.isEmpty())
        return nullptr;
    if (filtered()) {
        // This title serves the photo kind and a time range without a kind; the other three kinds
        // put in their own.
        QString title = QStringLiteral("这段时间没有素材");
        QString body;
        if (m_kind == u"featured") {
            title = QStringLiteral("还没有精选");
            body = QStringLiteral("加进照片集、视频集的会出现在这里");
        } else if (m_kind == u"video") {
            title = QStringLiteral("这段时间没有视频");
        } else if (m_kind == u"milestone") {
            title = QStringLiteral("这段时间没有成长节点");
            body = QStringLiteral("在记录上标了节点(满月、睁眼…)的会出现在这里");
        }
        return new EmptyState({.rilo = Rilo::forHint(title), .title = title, .body = body,
                               .actionLabel = QStringLiteral("清除筛选"), .onAction = [self] {
                                   if (self)
                                       self->clearFilters();
                               }});
    }
    const QString title = QStringLiteral("还没有照片和视频");
    EmptyStateSettings s{.rilo = Rilo::forHint(title), .title = title,
                         .body = QStringLiteral("日常记录和照片集里的照片视频都会汇到这里")};
    // With read-only access the two buttons are left out, and the text stands alone.
    if (canEdit) {
        s.actionLabel = QStringLiteral("记一笔");
        s.onAction = [self] {
            if (self)
                self->addRecord();
        };
        s.secondaryLabel = QStringLiteral("传到照片集");
        s.onSecondary = [self] {
            if (self)
                self->uploadToAlbum();
        };
    }
    return new EmptyState(s);
}

void CatMediaWall::renderState()
{
    // The old state widget leaves the stack before it is retired, and the pointer is cleared so
    // that a null from stateWidget() below really means the grid.
    if (m_state) {
        m_stack->removeWidget(m_state);
        kit::retire(m_state);
        m_state = nullptr;
    }
    m_state = stateWidget();
    if (m_state) {
        m_stack->addWidget(m_state);
        m_stack->setCurrentWidget(m_state);
    } else {
        m_stack->setCurrentWidget(m_grid);
    }
    m_grid->viewport()->update();
}

// What the inspector shows for the selection. `shape` is what its buttons and the folder line
// depend on: while it stays, a selection change only updates texts and thumbnails.
struct CatMediaWall::InspectorFacts {
    int n = 0;
    QList<MediaWallItem> chosen;
    bool video = false;
    int shown = 0;
    int more = 0;
    // One entry for each thumbnail shown: its address, a line break and "v" or "p". The letter
    // keeps a photo and a video with the same address apart, as their placeholder icons differ.
    // fillStrip() compares these entries to see which thumbnails can stay.
    QStringList thumbIds;
    QString title;
    QString sub;
    QString raw;
    QString lite;
    QString liteKey;
    bool growthOk = false;
    QString album;
    QString shape;
};

// Works out the panel's contents from the current selection without touching a widget, so
// followSelection() can compare them with what is on screen before it decides how much to change.
CatMediaWall::InspectorFacts CatMediaWall::inspectorFacts() const
{
    InspectorFacts f;
    f.chosen = selectedOrdered();
    f.n = int(f.chosen.size());
    const bool any = f.n > 0;
    f.video = std::any_of(f.chosen.cbegin(), f.chosen.cend(), [](const MediaWallItem &i) { return i.isVideo(); });
    f.title = any ? QStringLiteral("已选 ") + QString::number(f.n) + QStringLiteral(" 项") : QStringLiteral("还没选素材");
    f.sub = any ? mediaexport::photoVideoText(f.chosen) : QStringLiteral("单击选一项;⇧ 连选、Ctrl 加减,也可以拖动框选");
    if (any) {
        std::tie(f.shown, f.more) = thumbSlots(m_inspectorBox->width(), f.n);
        for (int i = 0; i < f.shown; ++i) {
            const MediaWallItem &item = f.chosen.at(i);
            // A video without a thumbnail shows the placeholder, never its own address.
            const QString thumb = item.thumbUrl.isEmpty() && !item.isVideo() ? item.url : item.thumbUrl;
            f.thumbIds.append(thumb + (item.isVideo() ? u"\nv" : u"\np"));
        }
        const ExportSizeSummary sizes = mediaexport::sumBytes(f.chosen);
        f.raw = approxBytes(sizes.raw, sizes.exact);
        f.lite = approxBytes(sizes.lite, sizes.exact);
    }
    f.liteKey = f.video ? QStringLiteral("省流量") : QStringLiteral("省流量(照片两档一样)");
    // The same limits as in makeGrowth(), which explains a refusal; the two places have to change
    // together.
    f.growthOk = f.n >= 3 && f.n <= 30;
    f.album = m_adding ? QStringLiteral("正在加入…") : (f.video ? QStringLiteral("加入照片集 / 视频集") : QStringLiteral("加入照片集"));
    // Holds the panel's width, the flags for a selection, a running album job and read-only
    // access, and the target folder. "300|100|" followed by a folder means 300 wide, something
    // selected, nothing being added, editing allowed. Whatever buildInspector() alone can draw
    // differently has to be part of this text.
    f.shape = QString::number(m_inspectorBox->width()) + u'|' + QString::number(int(any)) + QString::number(int(m_adding)) +
              QString::number(int(Backend::readOnly())) + u'|' +
              (any ? ExportLocation::catDir(ExportLocation::base(), m_catName) : QString());
    return f;
}

void CatMediaWall::renderInspector()
{
    buildInspector(inspectorFacts());
}

void CatMediaWall::followSelection()
{
    const InspectorFacts f = inspectorFacts();
    // A changed shape means rows or buttons have to come or go, for example on the first selected
    // item, so the whole panel is made again. Otherwise the existing labels are reused below.
    if (!m_inspector || f.shape != m_parts.shape) {
        buildInspector(f);
        return;
    }
    m_parts.title->setText(f.title);
    m_parts.sub->setText(f.sub);
    // The strip and the size rows exist only in a panel built with a selection. Whether there is
    // one is part of the shape, so after the test above these pointers are set.
    if (f.n > 0) {
        fillStrip(f);
        m_parts.raw->setText(f.raw);
        m_parts.liteKey->setText(f.liteKey);
        m_parts.lite->setText(f.lite);
    }
    // replaceWidget() returns the layout item of the old widget, which the caller has to delete.
    // The new button needs show() because a child added to a visible parent stays hidden at first.
    // The first argument is a reference, so m_parts points at the new button afterwards.
    const auto swap = [this](QWidget *&shown, QWidget *next) {
        delete m_inspector->layout()->replaceWidget(shown, next);
        kit::retire(shown);
        shown = next;
        next->show();
    };
    // Swapped when the count crosses a limit, say from 2 to 3 or from 30 to 31; from 4 to 5 the
    // button stays.
    if (f.growthOk != m_parts.growthOk) {
        swap(m_parts.growth, growthButton(f.growthOk, f.n > 0));
        m_parts.growthOk = f.growthOk;
    }
    // With read-only access there is no album button and the pointer is null.
    if (m_parts.album && f.album != m_parts.albumLabel) {
        swap(m_parts.album, albumButton(f.album, f.n > 0));
        m_parts.albumLabel = f.album;
    }
}

// Outside 3 to 30 the button looks disabled but still says why when tapped.
QWidget *CatMediaWall::growthButton(bool growthOk, bool any)
{
    QPointer<CatMediaWall> self(this);
    QWidget *growth = mediaActionButton(QStringLiteral("做成成长视频"), {.enabled = growthOk, .onTap = [self] {
                                                                      if (self)
                                                                          self->makeGrowth();
                                                                  }});
    // The extra clickable layer receives the tap that the disabled button does not act on, and
    // makeGrowth() answers with the reason. With nothing selected the button stays plainly
    // disabled.
    if (!growthOk && any)
        growth = new Clickable(growth, [self] {
            if (self)
                self->makeGrowth();
        });
    growth->setObjectName(QStringLiteral("growthButton"));
    return growth;
}

QWidget *CatMediaWall::albumButton(const QString &label, bool any)
{
    QPointer<CatMediaWall> self(this);
    return mediaActionButton(label, {.enabled = any && !m_adding, .onTap = [self] {
                                         if (self)
                                             self->addToAlbum();
                                     }});
}

// The thumbnails and the "+K" tile; a thumbnail already shown is kept (and its picture with it).
void CatMediaWall::fillStrip(const InspectorFacts &f)
{
    QHBoxLayout *strip = m_parts.strip;
    const QString plusText = QStringLiteral("+") + QString::number(f.more);
    // When the thumbnails are the same and the "+K" tile neither comes nor goes, the number is all
    // that can differ: one more item far down the wall turns "+7" into "+8" without touching the
    // layout.
    if (f.thumbIds == m_parts.thumbIds && (f.more > 0) == (m_parts.plusBox != nullptr)) {
        if (m_parts.plus)
            m_parts.plus->setText(plusText);
        return;
    }
    while (QLayoutItem *item = strip->takeAt(0))
        delete item; // the widgets stay
    QList<QWidget *> thumbs;
    for (int i = 0; i < f.shown; ++i) {
        QWidget *img = nullptr;
        // The thumbnail and its entry are taken out of both lists together, which keeps them
        // parallel and lets an old thumbnail serve once. Two videos without a picture have equal
        // entries, and each still gets a widget of its own.
        if (const qsizetype old = m_parts.thumbIds.indexOf(f.thumbIds.at(i)); old >= 0) {
            img = m_parts.thumbs.takeAt(old);
            m_parts.thumbIds.removeAt(old);
        } else {
            const MediaWallItem &item = f.chosen.at(i);
            const QString thumb = item.thumbUrl.isEmpty() && !item.isVideo() ? item.url : item.thumbUrl;
            img = new NetImg(NetImg::Settings{.url = thumb,
                                              .width = 40, .height = 40, .radius = 6,
                                              .icon = Glyphs::text(item.isVideo() ? char32_t(0xE04B)   // videocam
                                                                                  : char32_t(0xE3F4))}); // image
            img->setFixedSize(40, 40);
        }
        strip->addWidget(img);
        img->show();
        thumbs.append(img);
    }
    // Whatever has not been taken over by now is no longer among the thumbnails to show.
    for (QWidget *gone : std::as_const(m_parts.thumbs))
        kit::retire(gone);
    m_parts.thumbs = thumbs;
    m_parts.thumbIds = f.thumbIds;
    if (f.more > 0) {
        if (!m_parts.plusBox) {
            m_parts.plus = kit::text(plusText, 12, 600, AT::textMut);
            m_parts.plus->setObjectName(QStringLiteral("moreThumbs"));
            m_parts.plus->setAlignment(Qt::AlignCenter);
            m_parts.plusBox = new kit::Box(m_parts.plus, {.fill = AT::card(), .radius = 8});
            m_parts.plusBox->setFixedSize(40, 40);
        }
        m_parts.plus->setText(plusText);
        strip->addWidget(m_parts.plusBox);
        m_parts.plusBox->show();
    } else if (m_parts.plusBox) {
        kit::retire(m_parts.plusBox);
        // The label sits inside the box and goes with it, so both pointers are cleared; the next
        // "+K" then makes a new pair.
        m_parts.plusBox = nullptr;
        m_parts.plus = nullptr;
    }
    strip->addStretch();
}

void CatMediaWall::buildInspector(const InspectorFacts &f)
{
    ++m_inspectorBuilds;
    if (m_inspector) {
        m_inspectorBox->layout()->removeWidget(m_inspector);
        kit::retire(m_inspector);
    }
    // Forgets the old panel's widgets before fillStrip() runs. Otherwise it would take thumbnails
    // and the "+K" tile from a panel that has just been retired.
    m_parts = {};
    m_parts.shape = f.shape;
    m_inspector = new QWidget;
    auto *v = new QVBoxLayout(m_inspector);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(10);
    const int n = f.n;
    QLabel *title = kit::text(f.title, 15, 600, AT::text);
    title->setObjectName(QStringLiteral("inspectorTitle"));
    v->addWidget(title);
    m_parts.title = title;
    QLabel *sub = kit::text(f.sub, 12, 400, AT::textMut);
    sub->setWordWrap(true);
    v->addWidget(sub);
    m_parts.sub = sub;
    QPointer<CatMediaWall> self(this);
    const bool any = n > 0;
    if (any) {
        auto *strip = new QHBoxLayout;
        strip->setSpacing(6);
        // The strip has to join the panel's layout before it is filled: its widgets get their
        // parent that way, and show() on a widget without a parent would open a window of its own.
        v->addLayout(strip);
        m_parts.strip = strip;
        fillStrip(f);
        // Returns both labels of the row. followSelection() rewrites them later; for the raw size
        // the key never changes, so just its value is kept.
        const auto kv = [v](const QString &k, const QString &value) {
            auto *row = new QHBoxLayout;
            QLabel *key = kit::text(k, 12, 400, AT::textMut);
            row->addWidget(key);
            row->addStretch();
            QLabel *shown = kit::text(value, 12, 500, AT::text);
            row->addWidget(shown);
            v->addLayout(row);
            return std::pair(key, shown);
        };
        m_parts.raw = kv(QStringLiteral("原画质"), f.raw).second;
        std::tie(m_parts.liteKey, m_parts.lite) = kv(f.liteKey, f.lite);
    }
    v->addWidget(mediaActionButton(QStringLiteral("导出到文件夹…"), {.enabled = any, .onTap = [self] {
                                                                    if (self)
                                                                        self->exportSelected(false);
                                                                }, .primary = true}));
    v->addWidget(mediaActionButton(QStringLiteral("存为省流量版"), {.enabled = any, .onTap = [self] {
                                                                   if (self)
                                                                       self->exportSelected(true);
                                                               }}));
    if (any) {
        // A long folder shows two lines, the second cut with an ellipsis.
        QLabel *dir = new ClampedText(QStringLiteral("直接存到 ") + ExportLocation::catDir(ExportLocation::base(), m_catName),
                                      kit::uiFont(11, 400), AT::textFaint, 2);
        v->addWidget(dir);
    }
    m_parts.growthOk = f.growthOk;
    m_parts.growth = growthButton(f.growthOk, any);
    v->addWidget(m_parts.growth);
    // Without this button m_parts.album stays null, which followSelection() tests for.
    if (!Backend::readOnly()) {
        m_parts.albumLabel = f.album;
        m_parts.album = albumButton(f.album, any);
        v->addWidget(m_parts.album);
    }
    v->addWidget(mediaActionButton(QStringLiteral("取消选择"), {.enabled = any, .onTap = [self] {
                                                               if (self)
                                                                   self->clearSel();
                                                           }}));
    v->addStretch();
    // The keys of each gesture: key caps, words, and a "+" between a key cap and a word.
    enum class Part { cap, word, plus };
    struct Gesture {
        QList<std::pair<Part, QString>> keys;
        QString meaning;
    };
    const QList<Gesture> gestures{
        {{{Part::cap, QStringLiteral("⇧")}, {Part::plus, {}}, {Part::word, QStringLiteral("点选")}}, QStringLiteral("连选一段")},
        {{{Part::cap, QStringLiteral("Ctrl")}, {Part::plus, {}}, {Part::word, QStringLiteral("点选")}}, QStringLiteral("单个加减")},
        {{{Part::word, QStringLiteral("拖动")}}, QStringLiteral("框选")},
        {{{Part::cap, QStringLiteral("Ctrl")}, {Part::cap, QStringLiteral("A")}}, QStringLiteral("全选当前筛选")},
        {{{Part::cap, QStringLiteral("Esc")}}, QStringLiteral("取消选择")},
        {{{Part::word, QStringLiteral("双击 / ")}, {Part::cap, QStringLiteral("空格")}}, QStringLiteral("看大图")}};
    for (const Gesture &g : gestures) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        for (const auto &[part, text] : g.keys) {
            QLabel *shown = nullptr;
            switch (part) {
            case Part::cap: {
                shown = kit::text(text, AT::monoStyle(AT::textBody, 10.5, 500).font, AT::textBody);
                auto *cap = new kit::Box(shown, {.outline = AT::hairline, .radius = 4}, QMargins(5, 1, 5, 1));
                cap->setObjectName(QStringLiteral("wallKeyCap"));
                cap->setProperty("key", text);
                cap->setProperty("outlined", cap->look().outline.isValid());
                row->addWidget(cap, 0, Qt::AlignVCenter);
                // Goes on with the next key part and not just out of the switch: the cap has added
                // its box already, and the shared line below would add the bare label.
                continue;
            }
            case Part::plus:
                shown = kit::text(QStringLiteral("+"), 11, 400, AT::textFaint);
                break;
            case Part::word:
                shown = kit::text(text, 11, 500, AT::textBody);
                shown->setObjectName(QStringLiteral("wallGestureWord"));
                break;
            }
            row->addWidget(shown, 0, Qt::AlignVCenter);
        }
        row->addStretch();
        row->addWidget(kit::text(g.meaning, 11, 400, AT::textFaint));
        v->addLayout(row);
    }
    m_inspectorBox->layout()->addWidget(m_inspector);
    // The panel is often replaced while the wall is on screen, and a child added to a visible
    // parent does not appear by itself.
    m_inspector->show();
}

QCoro::Task<> CatMediaWall::exportSelected(bool lite)
{
    if (!m_sel.isNotEmpty())
        co_return;
    QPointer<CatMediaWall> self(this);
    // The items are copied into the request here, in the order of selectedOrdered(), so it also
    // holds items that the current filter hides.
    MediaExportRequest request{m_catId, m_catName, selectedOrdered()};
    bool started = false;
    if (hooks().exportSelection) {
        auto running = hooks().exportSelection(this, request, lite);
        started = co_await std::move(running);
    } else if (lite) {
        auto running = MediaExportFlow::quickLite(this, request);
        started = co_await std::move(running);
    } else {
        auto running = MediaExportFlow::open(this, request);
        started = co_await std::move(running);
    }
    // A cancelled export keeps the selection, so it can be started again without choosing anew.
    if (started && self)
        self->clearSel();
}

void CatMediaWall::makeGrowth()
{
    const QList<MediaWallItem> chosen = selectedOrdered();
    // 3 and 30 items are accepted, 2 and 31 refused. The count is that of the items found by
    // selectedOrdered(), the same one the panel shows.
    if (chosen.size() < 3) {
        toast(this, QStringLiteral("至少选 3 段"));
        return;
    }
    if (chosen.size() > 30) {
        toast(this, QStringLiteral("一条成片最多 30 段"));
        return;
    }
    QStringList keys;
    for (const MediaWallItem &i : chosen)
        keys.append(i.key);
    openGrowthEditor({.catId = m_catId, .catName = m_catName, .source = QStringLiteral("wall"), .keys = keys});
}

QCoro::Task<> CatMediaWall::addToAlbum()
{
    // One job at a time: a second call while the first still waits for the server returns at once.
    if (m_adding || !m_sel.isNotEmpty())
        co_return;
    QStringList photos;
    QList<QJsonObject> videos;
    // Items already in the album are passed over. Photos are sent as bare addresses, videos
    // together with their thumbnail's address, so the two go into separate lists.
    for (const MediaWallItem &i : selectedOrdered()) {
        if (i.inAlbum)
            continue;
        if (i.isVideo())
            videos.append(QJsonObject{{"url", i.url}, {"thumb_url", i.thumbUrl}});
        else
            photos.append(i.url);
    }
    if (photos.isEmpty() && videos.isEmpty()) {
        toast(this, QStringLiteral("选中的都已经在照片集 / 视频集里了"));
        co_return;
    }
    QPointer<CatMediaWall> self(this);
    // Set before the panel is drawn, which then shows the button disabled and with its "adding"
    // label.
    m_adding = true;
    renderInspector();
    try {
        auto adding = UploadCenter::instance().addCatMediaBatch(m_catId, photos, videos);
        const int added = co_await std::move(adding);
        if (!self)
            co_return;
        toast(this, added < 1 ? QStringLiteral("它们已经在档案里了")
                              : QStringLiteral("已加入 ") + QString::number(added) + QStringLiteral(" 项到照片集 / 视频集"));
        // The selection is emptied on success; after an error it stays, so the same items can be
        // tried again.
        m_sel.clear();
        syncSel();
        // The album changed: every view of this cat follows, this wall with them.
        if (added > 0)
            RecordChanges::instance().tell(RecordChanges::cat, QString::number(m_catId));
        else
            load();
    } catch (...) {
        if (self)
            toast(this, QStringLiteral("加入失败:") + Backend::humanError(std::current_exception()), {.error = true});
    }
    if (!self)
        co_return;
    // Reached after success and failure alike, so the button becomes usable again in both cases.
    m_adding = false;
    renderInspector();
}

QCoro::Task<> CatMediaWall::addRecord()
{
    QPointer<CatMediaWall> self(this);
    // The record form is reached through a service function; while none is set, the button does
    // nothing.
    auto &open = CareServices::instance().openRecordForm;
    if (!open)
        co_return;
    // The form is opened with this cat filled in, without a picture of it.
    const QList<QJsonObject> cats{QJsonObject{{"id", m_catId}, {"name", m_catName}, {"thumb", QString()}}};
    auto opening = open(this, std::nullopt, cats, std::nullopt);
    const bool saved = co_await std::move(opening);
    if (saved && self)
        self->load();
}

QCoro::Task<> CatMediaWall::uploadToAlbum()
{
    QPointer<CatMediaWall> self(this);
    std::optional<QStringList> files;
    try {
        if (hooks().pickFiles) {
            auto picking = hooks().pickFiles(this);
            files = co_await std::move(picking);
        } else {
            auto picking = askForFilesToOpen(this, QStringLiteral("选择照片或视频"),
                                             QStringLiteral("照片和视频 (*.jpg *.jpeg *.png *.webp *.gif *.heic *.bmp *.mp4 *.mov *.m4v *.webm *.avi *.mkv)"),
                                             QFileDialog::ExistingFiles);
            files = co_await std::move(picking);
        }
    } catch (...) {
        // A failed dialog is treated like a cancelled one: no files, and the method ends below
        // without a message.
        files.reset();
    }
    if (!self || !files || files->isEmpty())
        co_return;
    PathNamePairs pairs;
    // The full path serves to read the file, the bare name goes along with it.
    for (const QString &f : *files)
        pairs.append({f, QFileInfo(f).fileName()});
    auto enqueueing = UploadCenter::instance().enqueueForCat(m_catId, m_catName, pairs);
    const QPair<int, int> result = co_await std::move(enqueueing);
    if (!self)
        co_return;
    // Files can be turned away one by one, so the message gives both numbers: 5 chosen with 1 too
    // large reads as 4 uploading and 1 skipped. The wall is not reloaded here, as the files have
    // merely been queued.
    const auto [queued, skipped] = result;
    toast(this, skipped > 0 ? QString(QString::number(queued) + QStringLiteral(" 个在上传,") + QString::number(skipped) +
                                  QStringLiteral(" 个跳过(不是图片视频或太大)"))
                            : QString::number(queued) + QStringLiteral(" 个在上传,传完就会出现在这里"));
}
