/*
 * Runs the creation workspace as one cycle: a setter or a finished request changes member state,
 * then `rebuild()` brings the top bar, the left column and the detail into line with it. The left
 * column holds the schedule, the series list or the radar, which shows AI picks or the hot-topic
 * plaza. Keyed holders are refilled when their key changes, while epoch counters tell the async
 * boxes when to fetch again. Coroutines check that the workspace is still alive before touching it
 * after an await. Handlers that rebuild are mostly deferred to the next event loop turn, since a
 * rebuild can replace the widget that was tapped.
 */
#include "desktop/features/content/creation/creation_workspace.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/creation_schedule.h"
#include "desktop/features/content/planning/creation_series_list.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/assistant/agent_api_service.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

namespace {

void clearInto(QWidget *holder, QWidget *content)
{
    kit::setContent(holder, content);
}

// Whether `holder` must be filled again: what it shows was made for another `key` (or never).
// A pick in a list changes neither the bars nor the filters, which then stay as they are.
bool staleFor(QWidget *holder, const QString &key)
{
    // The second property separates "never filled" from "filled for an empty key", because an
    // unset property also reads as an empty string.
    if (holder->property("madeFor").toString() == key && holder->property("made").toBool())
        return false;
    // The key is recorded before anything is filled, so a caller that gets true must fill the
    // holder now; the next call with this key answers false. The record lives on the holder
    // itself, so a newly made holder counts as stale.
    holder->setProperty("madeFor", key);
    holder->setProperty("made", true);
    return true;
}

} // namespace

// Lays out the parts that stay for the whole life of the workspace: the top holder, a left column
// 320 wide, a divider and the detail holder. The left column gets just its layout here;
// `rebuild()` adds the tabs and the body. The first `rebuilt()` is emitted inside this
// constructor, before a caller can connect to it.
CreationWorkspace::CreationWorkspace(QWidget *parent) : QWidget(parent), m_direction(new TextController({}, this))
{
    setObjectName(QStringLiteral("creationWorkspace"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_top = kit::holder();
    root->addWidget(m_top);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = new QWidget;
    m_left->setObjectName(QStringLiteral("creationLeft"));
    m_left->setFixedWidth(320);
    auto *ll = new QVBoxLayout(m_left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(0);
    row->addWidget(m_left);
    auto *divider = new QWidget;
    divider->setFixedWidth(1);
    // A plain QWidget paints no background of its own; with auto fill it uses the palette's Window
    // colour, set just below.
    divider->setAutoFillBackground(true);
    QPalette dp = divider->palette();
    dp.setColor(QPalette::Window, AT::hairline);
    divider->setPalette(dp);
    row->addWidget(divider);
    m_detail = kit::holder();
    m_detail->setObjectName(QStringLiteral("creationDetailHolder"));
    row->addWidget(m_detail, 1);
    root->addLayout(row, 1);
    rebuild();
}

// The cells are also children of the workspace, so those queued for deletion here are destroyed
// along with it, and Qt drops a queued delete once its object is gone.
CreationWorkspace::~CreationWorkspace()
{
    resetCells();
}

// The new workspace is a child of `context`, which owns it in the usual Qt way. The second
// argument is not used.
QWidget *creationView(QWidget *context, const QJsonObject &)
{
    return new CreationWorkspace(context);
}

// ---- state changes

void CreationWorkspace::setTab(const QString &tab)
{
    // Nothing but the tab changes. The open brief, the script and the slot picks are kept, so
    // coming back to the radar finds them again.
    m_tab = tab;
    rebuild();
}

// The mode is part of the body key while the radar tab is open, so a change makes `fillTabBody()`
// drop the whole radar body and build the one for the other mode.
void CreationWorkspace::setRadarMode(const QString &mode)
{
    m_radarMode = mode;
    rebuild();
}

// Asks for new picks. Both the flag and the epoch are needed: the epoch makes the box load again,
// and the flag makes that load a forced one. The open brief and its script are dropped because the
// picks are about to be replaced.
void CreationWorkspace::rematch()
{
    m_forceRadar = true;
    ++m_radarEpoch;
    m_brief.reset();
    m_script.reset();
    rebuild();
}

void CreationWorkspace::refreshPlaza()
{
    bumpPlaza();
}

// Going from epoch 3 to 4 gives the plaza box a new load key in the rebuild that follows. If the
// plaza is not on show, the raised number is simply used when `plazaBody()` next builds the box.
void CreationWorkspace::bumpPlaza()
{
    ++m_plazaEpoch;
    rebuild();
}

// Opens a brief. The script and the shot cats were made for the one before and are cleared with
// the change; mode, point of view and length are choices of the user and stay.
void CreationWorkspace::selectBrief(const ojson::Map &brief)
{
    m_brief = brief;
    m_script.reset();
    m_shotCats.clear();
    rebuild();
}

// Once no slot load is running, the missing slot picks make `fillRadarBody()` key the column as
// "picks" again and build a new picks box there.
void CreationWorkspace::backToPicks()
{
    m_slotPicks.reset();
    m_slotLabel.clear();
    rebuild();
}

// Drops the series context and leaves the open brief and script alone.
void CreationWorkspace::leaveSeries()
{
    m_series.reset();
    rebuild();
}

// Like the two setters below it stores the choice and redraws; a script already made is not
// cleared.
void CreationWorkspace::setMode(const QString &mode)
{
    m_mode = mode;
    rebuild();
}

void CreationWorkspace::setPov(const QString &pov)
{
    m_pov = pov;
    rebuild();
}

void CreationWorkspace::setLength(const QString &length)
{
    m_length = length;
    rebuild();
}

// `text` is a starting value: when the key is known, the existing controller comes back with
// whatever was typed, and `text` is ignored. That is how edits survive a rebuild. To start again
// from new texts, call `resetCells()` first.
TextController *CreationWorkspace::cell(const QString &key, const QString &text)
{
    if (TextController *c = m_cells.value(key))
        return c;
    auto *c = new TextController(text, this);
    m_cells.insert(key, c);
    return c;
}

void CreationWorkspace::resetCells()
{
    // `deleteLater` keeps each controller alive until control is back in the event loop, so a
    // field still on screen does not lose its controller in the middle of this call.
    for (TextController *c : std::as_const(m_cells))
        c->deleteLater();
    m_cells.clear();
}

// The topic id makes the key, or the title when there is no id: id 42 gives "hook_42", a null id
// with title "A" gives "hook_A". Briefs without an id that share a title therefore share a key.
QString CreationWorkspace::hookKey(const ojson::Map &brief)
{
    const ojson::Value id = brief.value(QStringLiteral("hot_topic_id"));
    return QStringLiteral("hook_") + (id.isNull() ? ostr(brief, QStringLiteral("title")) : ojson::textForm(id));
}

// ---- layout

void CreationWorkspace::rebuild()
{
    // A call made while a rebuild is running is dropped, not queued. Code that runs during the
    // build should not change state and count on this call to show it.
    if (m_inRebuild)
        return;
    m_inRebuild = true;
    // The bar's content depends on the radar mode alone, so that is its key. Anything new that it
    // shows has to join the key, or the bar will go stale.
    if (staleFor(m_top, m_radarMode))
        clearInto(m_top, topBar());
    // Made in the first pass, before `fillTabBody()` appends a body, so the tabs come first in the
    // column.
    if (!m_tabSeg) {
        auto *ll = static_cast<QVBoxLayout *>(m_left->layout());
        auto *seg = kit::holder();
        seg->setObjectName(QStringLiteral("tabSegHolder"));
        ll->addWidget(seg);
        m_tabSeg = seg;
    }
    if (staleFor(m_tabSeg, m_tab)) {
        auto *segWrap = new QWidget;
        auto *sl = new QHBoxLayout(segWrap);
        sl->setContentsMargins(12, 12, 12, 8);
        // The callback waits for the next event loop turn because `setTab()` leads to a new
        // Segmented in this holder, replacing the one that is calling.
        auto *seg = new Segmented({{QStringLiteral("schedule"), QStringLiteral("本周排片")},
                                   {QStringLiteral("series"), QStringLiteral("连载")},
                                   {QStringLiteral("radar"), QStringLiteral("选题雷达")}},
                                  m_tab, [this](const QString &v) { QTimer::singleShot(0, this, [this, v] { setTab(v); }); });
        seg->setObjectName(QStringLiteral("tabSeg"));
        sl->addWidget(seg);
        clearInto(m_tabSeg, segWrap);
    }
    fillTabBody();
    QWidget *old = m_detail;
    Q_UNUSED(old);
    // The detail has no key and is made anew in each pass. What must outlive a rebuild has to be
    // held in members, as the text cells and the trend loaders are.
    clearInto(m_detail, detailColumn());
    // Cleared before the signal, so that a listener may call `rebuild()` and have it run. A
    // listener that did so each time would loop without end.
    m_inRebuild = false;
    Q_EMIT rebuilt();
}

// The wording and the action follow `m_radarMode` and do not look at the tab. In picks mode the
// link forces a new match, in plaza mode it reloads the hot topics.
QWidget *CreationWorkspace::topBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("creationTopBar"));
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(20, 14, 20, 12);
    l->setSpacing(10);
    l->addWidget(label(QStringLiteral("选题雷达"), 17, AT::text, 700));
    auto *sub = label(m_radarMode == u"picks" ? QStringLiteral("热点 × 你家真实猫崽 · 千店千面")
                                              : QStringLiteral("自己逛最近热门 · 挑一条一键生成本店选题"),
                      12, AT::textDim);
    sub->setObjectName(QStringLiteral("topSubtitle"));
    l->addWidget(sub, 1);
    if (m_radarMode == u"picks")
        l->addWidget(link(
            QStringLiteral("rematch"), QStringLiteral("重新匹配"), AT::accent,
            [this] { QTimer::singleShot(0, this, [this] { rematch(); }); }, GlyphMark(creation::kRefreshGlyph)));
    else
        l->addWidget(link(
            QStringLiteral("refreshPlaza"), QStringLiteral("刷新广场"), AT::accent,
            [this] { QTimer::singleShot(0, this, [this] { refreshPlaza(); }); }, GlyphMark(creation::kRefreshGlyph)));
    return bar;
}

// Works in two steps. A changed key swaps the whole body; after that the radar's parts are updated
// inside the body that is there, which spares the lists a reload when just a pick has changed.
void CreationWorkspace::fillTabBody()
{
    // The mode counts for the radar alone: the plaza has the key "radar:plaza", while the schedule
    // is just "schedule" and is not rebuilt when the mode changes.
    const QString key = m_tab == u"radar" ? QStringLiteral("radar:") + m_radarMode : m_tab;
    auto *ll = static_cast<QVBoxLayout *>(m_left->layout());
    if (key != m_bodyKey || !m_body) {
        m_bodyKey = key;
        if (m_body) {
            ll->removeWidget(m_body);
            kit::retire(m_body);
        }
        // These all refer to parts of the body just retired. They are dropped together so that
        // later steps neither fill nor mark widgets on their way out, and the cleared column key
        // makes `fillRadarBody()` build its content again. A new member that points into the body
        // belongs in this list.
        m_radarSeg = nullptr;
        m_gapHolder = nullptr;
        m_briefCol = nullptr;
        m_briefColKey.clear();
        m_picksBox = nullptr;
        m_picksPane = nullptr;
        m_filters = nullptr;
        m_plazaBox = nullptr;
        m_plazaPane = nullptr;
        m_plazaCards.clear();
        QWidget *body = nullptr;
        if (m_tab == u"schedule") {
            // The schedule receives the task of `onPickSlot()`, so it can tell when the pick is
            // done; the series list below just calls and goes on.
            body = new CreationSchedule([this](QJsonObject slot) { return onPickSlot(std::move(slot)); });
        } else if (m_tab == u"series") {
            body = new CreationSeriesList([this](QJsonObject data) { onWriteNext(data); });
        } else {
            body = new QWidget;
            body->setObjectName(QStringLiteral("radarBody"));
            auto *bl = new QVBoxLayout(body);
            bl->setContentsMargins(0, 0, 0, 0);
            bl->setSpacing(0);
            auto *segHolder = kit::holder();
            bl->addWidget(segHolder);
            m_radarSeg = segHolder;
            // The plaza brings its own filters and box. The picks mode gets two empty parts, the
            // gap holder and the brief column, which `fillRadarBody()` fills at the end of this
            // pass.
            if (m_radarMode == u"plaza") {
                bl->addWidget(plazaBody(), 1);
            } else {
                auto *gap = kit::holder();
                bl->addWidget(gap);
                m_gapHolder = gap;
                auto *col = new QWidget;
                col->setObjectName(QStringLiteral("briefColumn"));
                auto *cl = new QVBoxLayout(col);
                cl->setContentsMargins(0, 0, 0, 0);
                bl->addWidget(col, 1);
                m_briefCol = col;
            }
        }
        m_body = body;
        ll->addWidget(body, 1);
    }
    // The schedule and the series list need nothing further from a rebuild; the steps below use
    // holders that exist in the radar body alone.
    if (m_tab != u"radar")
        return;
    if (staleFor(m_radarSeg, m_radarMode)) {
        auto *segWrap = new QWidget;
        auto *sl = new QHBoxLayout(segWrap);
        sl->setContentsMargins(12, 0, 12, 8);
        auto *seg = new Segmented({{QStringLiteral("picks"), QStringLiteral("AI 精选")}, {QStringLiteral("plaza"), QStringLiteral("热点广场")}},
                                  m_radarMode, [this](const QString &v) { QTimer::singleShot(0, this, [this, v] { setRadarMode(v); }); });
        seg->setObjectName(QStringLiteral("radarSeg"));
        sl->addWidget(seg);
        clearInto(m_radarSeg, segWrap);
    }
    if (m_radarMode == u"plaza") {
        // With no source, tier "all", 3 days and sort "heat" the key is "·|all|3|heat". The dot
        // stands for "no source", so it cannot be mixed up with an empty one.
        const QString filtersKey = m_plazaSource.value_or(QStringLiteral("·")) + u'|' + m_plazaTier + u'|' +
                                   QString::number(m_plazaDays) + u'|' + m_plazaSort;
        if (staleFor(m_filters, filtersKey))
            clearInto(m_filters, plazaFilters());
        // Passed on in each rebuild; the number differs after `bumpPlaza()`, while a mere pick
        // hands over the same one.
        if (m_plazaBox)
            m_plazaBox->setLoadKey(m_plazaEpoch);
        if (m_plazaPane)
            markPlazaPick();
        return;
    }
    fillRadarBody();
}

// Fills the gap holder and the brief column of the picks mode. The column shows either candidates
// for one schedule slot, made again in each pass, or the general picks, whose box is kept between
// passes.
void CreationWorkspace::fillRadarBody()
{
    // The first call of `gapNudge()` also starts the search for a cat to suggest. While there is
    // none it returns nullptr, and the holder is given that.
    clearInto(m_gapHolder, gapNudge());
    // `m_slotPicks` is tested for holding a value, not for having entries: an empty answer still
    // selects the slot view, which then shows its own message.
    const QString colKey = (m_slotLoading || m_slotPicks) ? QStringLiteral("slot") : QStringLiteral("picks");
    auto *cl = static_cast<QVBoxLayout *>(m_briefCol->layout());
    if (colKey == u"slot") {
        m_briefColKey = colKey;
        // The picks box is retired with the rest of the column below. Clearing its pointers makes
        // the way back to the picks build a new box.
        m_picksBox = nullptr;
        m_picksPane = nullptr;
        // `takeAt` hands the layout item over to the caller, who has to delete it. The widget
        // inside is not owned by the item and is retired on its own.
        while (QLayoutItem *item = cl->takeAt(0)) {
            kit::retire(item->widget());
            delete item;
        }
        cl->addWidget(slotColumn(), 1);
        return;
    }
    if (m_briefColKey != colKey || !m_picksBox) {
        m_briefColKey = colKey;
        while (QLayoutItem *item = cl->takeAt(0)) {
            kit::retire(item->widget());
            delete item;
        }
        auto *box = new AsyncBox<QList<ojson::Map>>(
            {.loader = [this] { return loadBrief(); },
             .builder =
                 [this](QWidget *, const QList<ojson::Map> &list) -> QWidget * {
                     // The pane reads `m_picks` whenever it fills its rows, so `refresh()` can
                     // redraw the cards from the list already loaded.
                     m_picks = list;
                     if (list.isEmpty()) {
                         m_picksPane = nullptr;
                         return emptyBrief();
                     }
                     auto *pane = new ListPane([this](QVBoxLayout *rows) {
                         for (const ojson::Map &b : std::as_const(m_picks))
                             rows->addWidget(briefCard(b));
                         auto *nudge = link(QStringLiteral("plazaNudge"), QStringLiteral("没看中?去热点广场自己挑 →"), AT::accent,
                                            [this] { QTimer::singleShot(0, this, [this] { setRadarMode(QStringLiteral("plaza")); }); });
                         rows->addWidget(nudge, 0, Qt::AlignHCenter);
                     });
                     pane->setObjectName(QStringLiteral("picksList"));
                     m_picksPane = pane;
                     return pane;
                 },
             .skeletonHeight = 200,
             .placeholder = [this](QWidget *) { return radarSkeleton(); },
             .refreshKey = m_radarEpoch});
        box->setObjectName(QStringLiteral("picksBox"));
        m_picksBox = box;
        cl->addWidget(box, 1);
        return;
    }
    // Hands over the current epoch, which differs after `rematch()` or `gapTap()`. The refresh
    // then redraws the cards, because `briefCard()` works out its selected look from `m_brief`
    // while it builds.
    m_picksBox->setRefreshKey(m_radarEpoch);
    if (m_picksPane)
        m_picksPane->refresh();
}

// ---- the AI picks

QCoro::Task<QList<ojson::Map>> CreationWorkspace::loadBrief()
{
    // Taken before the await, since the workspace may be gone when the answer arrives.
    QPointer<CreationWorkspace> self(this);
    // The first load, at epoch 0, is not forced whatever the flag says. After one `rematch()` the
    // epoch is 1 and the flag is set, so that load is forced.
    const bool force = m_radarEpoch == 0 ? false : m_forceRadar;
    auto calling = Backend::agent()->contentRadarRaw(force);
    const ojson::Map answer = co_await std::move(calling);
    // The flag is cleared once an answer is in. A call that throws does not get here, so the next
    // attempt is still a forced one.
    if (self)
        self->m_forceRadar = false;
    QList<ojson::Map> out;
    // Entries that are not maps are skipped; an answer without usable entries ends as an empty
    // list, for which the box shows `emptyBrief()`.
    for (const ojson::Value &v : answer.value(QStringLiteral("brief")).toList())
        if (v.isMap())
            out << v.toMap();
    co_return out;
}

namespace {

// Three known dimensions have their own wording and colour. Any other is shown in grey with its
// text as it came, so a new one from the server still appears.
QWidget *dimChip(const QString &dim)
{
    if (dim == u"在售")
        return chip(QStringLiteral("在售"), AT::accent);
    if (dim == u"繁育")
        return chip(QStringLiteral("繁育节点"), AT::amber);
    if (dim == u"人设")
        return chip(QStringLiteral("贴人设"), AT::zinc300);
    return chip(dim, AT::zinc400);
}

// Returns nullptr for an empty source, which callers must allow for.
QWidget *srcChip(const QString &source)
{
    if (source.isEmpty())
        return nullptr;
    return chip(QStringLiteral("源 · ") + sourceName(source), AT::textDim, true);
}

} // namespace

// Known modes get fixed wording, an unknown one is shown as it came, and an empty one becomes the
// general "蹭法". The result is a chip in every case.
QWidget *borrowChipOf(const QString &mode)
{
    if (mode == u"direct")
        return chip(QStringLiteral("直蹭题材"), AT::accent);
    if (mode == u"structure")
        return chip(QStringLiteral("蹭结构"), AT::blue);
    if (mode == u"mechanism")
        return chip(QStringLiteral("蹭机制"), AT::zinc400);
    if (!mode.isEmpty())
        return chip(mode, AT::zinc400);
    return chip(QStringLiteral("蹭法"), AT::zinc400);
}

// Gives `srcChip()`, which is private to this file, a name that creation_plaza.cpp can link to.
QWidget *srcChipOf(const QString &source)
{
    return srcChip(source);
}

// Serves both the general picks and the slot candidates. The selected look is fixed while
// building, so a card has to be built again to show a changed selection.
QWidget *CreationWorkspace::briefCard(const ojson::Map &brief)
{
    // An equal title is enough to count as the open brief, so the mark holds when a reload brings
    // the same topic with other scores. Two briefs with the same title are both marked.
    const bool selected = m_brief && (m_brief->sameAs(brief) || ostr(*m_brief, QStringLiteral("title")) == ostr(brief, QStringLiteral("title")));
    auto *box = new Box(selected ? AT::selectWash : AT::cardHi(), selected ? AT::primary : AT::hairline, 10);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(6);
    auto *first = new QHBoxLayout;
    auto *title = label(ostr(brief, QStringLiteral("title")), 13.5, AT::text, 600, true);
    title->setObjectName(QStringLiteral("briefTitle"));
    first->addWidget(title, 1);
    const qint64 uniq = oint(brief, QStringLiteral("uniqueness"));
    auto *uc = new QVBoxLayout;
    uc->setSpacing(0);
    auto *un = label(QString::number(uniq), 15, uniqColor(uniq), 700);
    un->setFont(AT::monoStyle(uniqColor(uniq), 15, 700).font);
    un->setObjectName(QStringLiteral("uniqueness"));
    un->setProperty("color", uniqColor(uniq));
    uc->addWidget(un, 0, Qt::AlignRight);
    uc->addWidget(label(QStringLiteral("独特度"), 9.5, AT::textFaint), 0, Qt::AlignRight);
    first->addLayout(uc);
    l->addLayout(first);
    // Needs both the flag and a note; a duplicate without a note gets no box.
    if (brief.value(QStringLiteral("is_duplicate")).toBool() && !ostr(brief, QStringLiteral("dup_note")).isEmpty()) {
        auto *dup = new Box(AT::whiteA05, {}, 6);
        auto *dl = new QVBoxLayout(dup);
        dl->setContentsMargins(8, 4, 8, 4);
        dl->addWidget(label(ostr(brief, QStringLiteral("dup_note")), 11, AT::textDim, 400, true));
        l->addWidget(dup);
    }
    if (const QString why = ostr(brief, QStringLiteral("why_you")); !why.isEmpty())
        l->addWidget(clamped(why, 11.5, AT::textDim, 2));
    QList<QWidget *> chips;
    const bool material = brief.value(QStringLiteral("have_material")).toBool();
    if (material)
        chips << iconChip(Glyph::check, QStringLiteral("可直接拍"), AT::accent);
    if (!brief.value(QStringLiteral("borrow_mode")).isNull())
        chips << borrowChipOf(ostr(brief, QStringLiteral("borrow_mode")));
    for (const QString &d : otexts(brief.value(QStringLiteral("matched_dims"))))
        chips << dimChip(d);
    // Can add a null entry, as `srcChip()` returns nullptr for an empty source.
    chips << srcChip(ostr(brief, QStringLiteral("source")));
    auto *flow = kit::flowRow(chips, 5, 5);
    flow->setObjectName(QStringLiteral("briefChips"));
    l->addWidget(flow);
    // The note on material appears together with the "可直接拍" chip; without material it is left out
    // even if the brief carries one.
    if (material && !ostr(brief, QStringLiteral("material_note")).isEmpty()) {
        auto *note = new QHBoxLayout;
        note->setSpacing(4);
        QLabel *mark = Glyphs::label(Glyphs::text(creation::kMaterialGlyph), 12, AT::accent);
        mark->setObjectName(QStringLiteral("briefMaterialMark"));
        note->addWidget(mark, 0, Qt::AlignTop);
        note->addWidget(clamped(ostr(brief, QStringLiteral("material_note")), 11, AT::accent, 2), 1);
        l->addLayout(note);
    }
    QPointer<CreationWorkspace> self(this);
    // The handler keeps its own copy, because the reference passed in points into a list that the
    // next load replaces.
    ojson::Map kept = brief;
    QWidget *card = tap(QStringLiteral("briefCard"), box, [self, kept] {
        if (self)
            QTimer::singleShot(0, self, [self, kept] {
                if (self)
                    self->selectBrief(kept);
            });
    });
    card->setProperty("selected", selected);
    card->setProperty("title", ostr(brief, QStringLiteral("title")));
    return card;
}

// Takes the place of the picks when a load succeeds with nothing to offer, and leads on to the
// plaza.
QWidget *CreationWorkspace::emptyBrief()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("emptyBrief"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 40, 20, 20);
    l->setSpacing(8);
    l->addWidget(Glyphs::label(Glyphs::text(creation::kRadarGlyph), 28, AT::textFaint), 0, Qt::AlignHCenter);
    l->addWidget(centredLines(label(QStringLiteral("还没有高匹配选题 · 换个方向或刷新热点"), 13, AT::textBody, 500, true)));
    for (const char16_t *line : {u"热点雷达每 3 小时更新一轮;", u"也可能你的猫只/繁育资料还太少,", u"先去「人设」完善,匹配会更准。"})
        l->addWidget(label(QString::fromUtf16(line), 11, AT::textFaint), 0, Qt::AlignHCenter);
    l->addSpacing(6);
    l->addWidget(link(QStringLiteral("emptyToPlaza"), QStringLiteral("或去热点广场自己挑 →"), AT::accent,
                      [this] { QTimer::singleShot(0, this, [this] { setRadarMode(QStringLiteral("plaza")); }); }),
                 0, Qt::AlignHCenter);
    l->addStretch();
    return w;
}

// Shared by three waits: the picks box, the plaza box and the slot column.
QWidget *CreationWorkspace::radarSkeleton()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("radarSkeleton"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 32, 20, 20);
    l->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new Spinner(16, 2, AT::accent));
    row->addWidget(label(QStringLiteral("正在为你的猫舍匹配选题…"), 13, AT::textBody));
    row->addStretch();
    l->addLayout(row);
    l->addWidget(centredLines(label(QStringLiteral("读你的在售崽 · 繁育节点 · 人设,只推别家拍不出来的"), 11, AT::textFaint, 400, true)));
    l->addStretch();
    return w;
}

// ---- schedule slots, series and the gap nudge

QCoro::Task<> CreationWorkspace::onPickSlot(QJsonObject slot)
{
    // Fetches candidates for one schedule slot. The radar view opens at once with a skeleton, a
    // linked series is loaded and shown next, and the candidates follow. After each await the pick
    // has to prove that it is still the current one before it writes.
    QPointer<CreationWorkspace> self(this);
    // Each pick takes a new number. If pick 4 is waiting when pick 5 begins, 4 finds the number
    // changed and stops without clearing `m_slotLoading`, which by then belongs to 5.
    const int pick = ++m_slotPick;
    m_slotPicks.reset();
    m_slotLoading = true;
    m_tab = QStringLiteral("radar");
    m_radarMode = QStringLiteral("picks");
    m_brief.reset();
    m_script.reset();
    m_series.reset();
    rebuild();
    const auto current = [self, pick] { return self && self->m_slotPick == pick; };
    try {
        const QJsonValue sid = slot.value(QStringLiteral("series_id"));
        // A missing, non-numeric or zero series id means that the slot belongs to no series, and
        // this step is passed over.
        if (sid.isDouble() && sid.toDouble() > 0) {
            auto loading = Backend::obj(QStringLiteral("/api/admin/content/series/") + QString::number(qint64(sid.toDouble())) +
                                        QStringLiteral("/next-episode"));
            const QJsonObject next = co_await std::move(loading);
            if (!current())
                co_return;
            // Shown at once while `m_slotLoading` is still set, so the series context appears with
            // the skeleton still in the column.
            self->m_series = next;
            self->rebuild();
        }
        // The whole slot goes to the radar as a constraint, in the JSON form that the service
        // takes.
        const std::optional<ojson::Map> constraint = ojson::fromQt(slot).toMap();
        auto calling = Backend::agent()->contentRadarRaw(false, constraint);
        const ojson::Map answer = co_await std::move(calling);
        if (!current())
            co_return;
        QList<ojson::Map> picks;
        for (const ojson::Value &v : answer.value(QStringLiteral("brief")).toList())
            if (v.isMap())
                picks << v.toMap();
        // Set even when empty: a set but empty list means "asked, nothing found" and leads to the
        // empty message in `slotColumn()`.
        self->m_slotPicks = picks;
        self->m_slotLabel = mapStr(slot, QStringLiteral("label"));
        self->rebuild();
    } catch (const std::exception &e) {
        // A failure of either request ends here, so a failed series load also means no candidates.
        // The slot picks stay unset, and once loading is cleared below the column falls back to
        // the general picks.
        if (current())
            toast(self, QStringLiteral("取候选选题失败:") + Backend::humanError(e), {.error = true});
    }
    // Reached after success and after failure alike, and checked again because the catch block is
    // left even when the pick is no longer current.
    if (!current())
        co_return;
    self->m_slotLoading = false;
    self->rebuild();
}

// Loading comes first, then a list with entries, and anything else is the empty message. The
// header names the slot once its label is known, which is when the candidates have arrived.
QWidget *CreationWorkspace::slotColumn()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("slotColumn"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto *head = new Box(AT::whiteA03, AT::hairline, 8);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(10, 6, 10, 6);
    auto *t = elided(m_slotLabel.isEmpty() ? QStringLiteral("为这一格出候选") : QStringLiteral("为「") + m_slotLabel + QStringLiteral("」出候选"),
                     12, AT::textBody, 600);
    t->setObjectName(QStringLiteral("slotHeader"));
    hl->addWidget(t, 1);
    hl->addWidget(link(QStringLiteral("backToPicks"), QStringLiteral("回到精选"), AT::accent,
                       [this] { QTimer::singleShot(0, this, [this] { backToPicks(); }); }));
    auto *hw = new QWidget;
    auto *hwl = new QVBoxLayout(hw);
    hwl->setContentsMargins(12, 0, 12, 0);
    hwl->addWidget(head);
    l->addWidget(hw);
    if (m_slotLoading) {
        l->addWidget(radarSkeleton(), 1);
    } else if (m_slotPicks && !m_slotPicks->isEmpty()) {
        auto *pane = new ListPane([this](QVBoxLayout *rows) {
            // Reads the member and not a copy, so `m_slotPicks` must hold a value whenever the
            // pane fills its rows.
            for (const ojson::Map &b : std::as_const(*m_slotPicks))
                rows->addWidget(briefCard(b));
        });
        l->addWidget(pane, 1);
    } else {
        auto *e = label(QStringLiteral("这一格暂时没匹配到合适的选题,\n换用整轮精选或自己从广场挑一条"), 12, AT::textDim);
        e->setObjectName(QStringLiteral("slotEmpty"));
        e->setAlignment(Qt::AlignCenter);
        l->addWidget(e, 1);
    }
    return w;
}

// Opens the next episode of a series without asking the radar: it writes a brief by hand from the
// series data, with the keys that the radar's briefs use, such as `title`, `hook` and `why_you`.
void CreationWorkspace::onWriteNext(const QJsonObject &data)
{
    ++m_slotPick; // a running slot pick no longer writes
    // Has to be cleared here, because the pick overtaken by the line above returns without doing
    // it.
    m_slotLoading = false;
    m_series = data;
    m_tab = QStringLiteral("radar");
    m_radarMode = QStringLiteral("picks");
    m_script.reset();
    m_mode = QStringLiteral("drama");
    m_slotPicks.reset();
    const QJsonObject s = data.value(QStringLiteral("series")).toObject();
    const QString title = mapStr(s, QStringLiteral("title"), QStringLiteral("连载"));
    const QJsonValue no = data.value(QStringLiteral("next_episode_no"));
    // A missing or null number counts as episode 1. With title "A" and number 5 the brief is
    // called "A · 第 5 集".
    const QString noText = no.isUndefined() || no.isNull() ? QStringLiteral("1") : ojson::textForm(ojson::fromQt(no));
    const QJsonArray recent = data.value(QStringLiteral("recent_episodes")).toArray();
    QString angle;
    // The first entry is taken as the previous episode; with none the angle stays empty.
    if (!recent.isEmpty())
        angle = QStringLiteral("接住上一集:") + mapStr(recent.first().toObject(), QStringLiteral("logline"));
    ojson::Map brief;
    brief.insert(QStringLiteral("title"), QString(title + QStringLiteral(" · 第 ") + noText + QStringLiteral(" 集")));
    brief.insert(QStringLiteral("angle"), angle);
    brief.insert(QStringLiteral("hook"), mapStr(data, QStringLiteral("must_recover_hook")));
    brief.insert(QStringLiteral("matched_cats"), ojson::List());
    const QJsonValue leads = data.value(QStringLiteral("protagonist_cat_ids"));
    // Anything but an array becomes an empty list, so readers of the brief find a list in every
    // case.
    brief.insert(QStringLiteral("matched_cat_ids"), leads.isArray() ? ojson::fromQt(leads) : ojson::Value(ojson::List()));
    brief.insert(QStringLiteral("why_now"), QStringLiteral("连载到点该更了 —— 观众在等这一集"));
    brief.insert(QStringLiteral("why_you"), QStringLiteral("这是你自己的连载,别家复制不了前情"));
    m_brief = brief;
    rebuild();
}

// Looks for the first cat in the ledger whose `gap` is neither missing nor null, and stops there.
QCoro::Task<> CreationWorkspace::loadGap()
{
    QPointer<CreationWorkspace> self(this);
    std::optional<QJsonObject> found;
    // The suggestion is an extra, so an error is swallowed and counts as "no cat found"; the user
    // is not told.
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/cat-ledger"));
        const QJsonObject answer = co_await std::move(loading);
        for (const QJsonValue &v : answer.value(QStringLiteral("list")).toArray()) {
            if (!v.isObject())
                continue;
            const QJsonValue gap = v.toObject().value(QStringLiteral("ledger")).toObject().value(QStringLiteral("gap"));
            if (!gap.isUndefined() && !gap.isNull()) {
                found = v.toObject();
                break;
            }
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    // Marked done after a failure too, so `gapNudge()` does not start the search again.
    self->m_gap = Gap::done;
    self->m_gapCat = found;
    // Fills the holder directly, which spares a full rebuild for one line. If the picks mode is
    // not open there is no holder, and the stored cat is shown when `fillRadarBody()` next runs.
    if (found && self->m_gapHolder)
        kit::setContent(self->m_gapHolder, self->gapNudge());
}

// More than a builder: the first call starts `loadGap()`. It returns nullptr until the search is
// done and has found a cat.
QWidget *CreationWorkspace::gapNudge()
{
    if (m_gap == Gap::idle) {
        // Set before the coroutine starts, since that runs at once up to its first wait. Set
        // afterwards, it could overwrite a `done` already written, and the nudge would stay
        // hidden.
        m_gap = Gap::running;
        async::detach(loadGap());
    }
    if (m_gap != Gap::done || !m_gapCat)
        return nullptr;
    const QString name = mapStr(*m_gapCat, QStringLiteral("name"));
    auto *box = new Box(AT::accentSoft, AT::accentBorder, 8); // a tint: the accent "就拍它" must read on it
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(10, 6, 10, 6);
    l->addWidget(Glyphs::label(Glyph::sparkle, 12, AT::accent));
    auto *t = elided(name + QStringLiteral(" 被看爆了还没内容"), 12, AT::textBody);
    t->setObjectName(QStringLiteral("gapText"));
    l->addWidget(t, 1);
    l->addWidget(label(QStringLiteral("就拍它"), 12, AT::accent, 600));
    auto *wrap = new QWidget;
    auto *wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(12, 0, 12, 8);
    // The deferred call is tied to the workspace as its context object, so it is dropped if the
    // workspace is destroyed first. `gapTap()` rebuilds the holder that this nudge sits in.
    wl->addWidget(tap(QStringLiteral("gapNudge"), box, [this, name] { QTimer::singleShot(0, this, [this, name] { gapTap(name); }); }));
    return wrap;
}

// Writes a direction about the cat and then does the same as `rematch()`. The text goes into the
// direction field alone; the radar request made by `loadBrief()` carries just the force flag.
void CreationWorkspace::gapTap(const QString &name)
{
    m_direction->setText(QStringLiteral("围绕") + name + QStringLiteral("拍,它最近被买家看爆了还没内容"));
    m_forceRadar = true;
    ++m_radarEpoch;
    m_brief.reset();
    m_script.reset();
    rebuild();
}
