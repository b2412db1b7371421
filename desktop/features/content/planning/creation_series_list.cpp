/*
 * Fetches the series list through an async box, keeps the decoded rows in the widget and builds
 * the cards from them, so a local change of state is shown by rebuilding cards without a request.
 * Changes made on the server (rhythm, finish, reopen, delete, create) end in reload(), which hands
 * the box a new refresh key. The coroutines hold a QPointer to their widget and test it after a
 * wait, before they touch members again. In the ids held as state 0 stands for "none", which is
 * why comparisons with a row's id also exclude 0. The create dialog runs as a route of its own and
 * gives its result back through pop().
 */
#include "desktop/features/content/planning/creation_series_list.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/planning/plan_bits.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace creation;
using planning::errText;
using planning::planChip;

namespace {

constexpr char32_t kHookGlyph = 0xe157;    // link
constexpr char32_t kWarnGlyph = 0xe002;    // warning
constexpr char32_t kMoreGlyph = 0xe5d3;    // more_horiz
constexpr char32_t kOpenGlyph = 0xe5cf;    // expand_more
// Also drawn at the end of an episode row that can be opened, not only on a closed toggle.
constexpr char32_t kClosedGlyph = 0xe5cc;  // chevron_right
constexpr char32_t kLoadingGlyph = 0xe88b; // hourglass_empty
constexpr char32_t kRhythmGlyph = 0xe8b5;  // schedule
constexpr char32_t kDoneGlyph = 0xe877;    // done_all
constexpr char32_t kReopenGlyph = 0xe042;  // replay
constexpr char32_t kDeleteGlyph = 0xe872;  // delete
constexpr char32_t kSeriesGlyph = 0xe02c;  // movie

// `value` is the key exchanged with the service; `label` and `about` are only shown. The pointers
// refer to string literals, so nothing has to be freed.
struct Choice {
    const char *value;
    const char16_t *label;
    const char16_t *about;
};

// Table order is the order of the dialog's segments. The dialog starts with "litter_growth", so
// that value has to stay in the table or its description comes up blank.
const Choice kKinds[] = {
    {"litter_growth", u"成长连载", u"一窝崽从睁眼到接走 —— 节点自带节奏,最省心的一种。"},
    {"cat_arc", u"角色连载", u"一只爱宠的故事线 —— 适合有性格、有戏的种猫或明星崽。"},
    {"owner_column", u"主理人栏目", u"你自己出镜的固定栏目 —— 同行也爱看的那种经验分享。"},
    {"hook_chain", u"悬念钩链", u"每集留钩、下集回收 —— 最抓人,也最费脑,想清楚再开。"},
};

// Feeds the dialog's segments, the card's rhythm chip and the card menu. "weekly" is also the
// fallback in card() and openMenu() when a series carries no rhythm.
const Choice kRhythms[] = {
    {"weekly", u"每周更", u"七天没更就在排片里提醒你一次。"},
    {"biweekly", u"隔周更", u"两周一集,节奏松,适合一个人的宠舍。"},
    {"event", u"跟事件走", u"不按日历催更,崽到了节点才排 —— 最不焦虑的一档。"},
};

// Taking the array by reference lets N be deduced, so the loop follows the table's length by
// itself. The result points into a static table and stays valid; an unknown value gives null. The
// match is exact: "Weekly" finds nothing.
template <size_t N> const Choice *findChoice(const Choice (&table)[N], const QString &value)
{
    for (const Choice &c : table)
        if (value == QLatin1String(c.value))
            return &c;
    return nullptr;
}

// Pairs of value and label in table order: the value is what the segment reports back, the label
// what it shows.
template <size_t N> QList<std::pair<QString, QString>> segmentOptions(const Choice (&table)[N])
{
    QList<std::pair<QString, QString>> out;
    for (const Choice &c : table)
        out.append({QString::fromLatin1(c.value), QString::fromUtf16(c.label)});
    return out;
}

// An id of 42 gives "/api/admin/content/series/42". The episode requests append "/next-episode" to
// this.
QString idPath(qint64 id)
{
    return QStringLiteral("/api/admin/content/series/") + QString::number(id);
}

// One entry of a card's menu: 48 high, its icon (15 px), 8 px and its label (13 px), both in
// the entry's colour; the rhythm in effect carries a check at the right end.
class SeriesMenuEntry : public kit::MenuEntry {
public:
    SeriesMenuEntry(QAction *action, QMenu *menu, char32_t glyph, const QColor &color, bool marked)
        : kit::MenuEntry(action, menu, 48), m_glyph(glyph), m_color(color), m_marked(marked)
    {
        // Painting uses m_color; the dynamic property lets code outside the class read the same
        // colour.
        setProperty("color", color);
    }

protected:
    // Draws the whole entry by hand, in the order wash, icon, label, check, so the wash of the
    // active entry lies beneath the rest.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintActiveWash(p, 8);
        p.setPen(m_color);
        p.setFont(Glyphs::font(15));
        p.drawText(QRectF(12, 0, 15, height()), Qt::AlignCenter, Glyphs::text(m_glyph));
        // A marked entry ends its label earlier to make room for the check. At a width of 200 the
        // label runs from 35 to 164 and the check box starts at 168; without a mark the label may
        // run to 184.
        const qreal right = m_marked ? width() - 36 : width() - 16;
        p.setFont(kit::uiFont(13, m_marked ? 600 : 400));
        p.drawText(QRectF(12 + 15 + 8, 0, right - 35, height()), Qt::AlignLeft | Qt::AlignVCenter, action()->text());
        if (m_marked) {
            // The label has switched the painter to the text font, so the glyph font must be set
            // again or the check would not be drawn as an icon. The pen is still the entry's
            // colour.
            p.setFont(Glyphs::font(15));
            p.drawText(QRectF(width() - 32, 0, 18, height()), Qt::AlignCenter, Glyphs::text(Glyph::check));
        }
    }

private:
    char32_t m_glyph;
    QColor m_color;
    bool m_marked;
};

// An icon beside a text widget, which the row takes over as its child. The icon is pinned to the
// top, so it stays beside the first line when the text wraps.
QWidget *glyphRow(char32_t glyph, const QColor &glyphColor, QWidget *text)
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(Glyphs::label(Glyphs::text(glyph), 13, glyphColor), 0, Qt::AlignTop);
    l->addWidget(text, 1);
    return row;
}

} // namespace

namespace series {

// The empty result is a signal to the caller: card() then shows a general chip instead.
QString kindLabel(const QString &kind)
{
    const Choice *c = findChoice(kKinds, kind);
    return c ? QString::fromUtf16(c->label) : QString();
}

// Callers choose their own fallback for the empty result: card() shows the weekly label, choose()
// the raw value.
QString rhythmLabel(const QString &rhythm)
{
    const Choice *c = findChoice(kRhythms, rhythm);
    return c ? QString::fromUtf16(c->label) : QString();
}

} // namespace series

// The callback may be empty; writeNext() tests it before the call.
CreationSeriesList::CreationSeriesList(WriteNext onWriteNext, QWidget *parent) : QWidget(parent), m_onWriteNext(std::move(onWriteNext))
{
    setObjectName(QStringLiteral("creationSeriesList"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(12, 0, 12, 0);
    l->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(elided(QStringLiteral("给观众一个追下去的理由"), 12, AT::textDim), 1);
    // The zero timer lets the click handler return before the dialog opens. With `this` as context
    // the call is dropped if the list is destroyed first.
    QWidget *add = addButton(QStringLiteral("新建连载"), [this] { QTimer::singleShot(0, this, [this] { async::detach(create()); }); });
    if (!Backend::readOnly())
        add->setObjectName(QStringLiteral("newSeries"));
    top->addWidget(add);
    l->addLayout(top);
    // The holder keeps its place in the layout for good; showWarning() swaps only what is inside
    // it.
    m_warningHolder = kit::holder();
    m_warningHolder->setObjectName(QStringLiteral("seriesWarningHolder"));
    l->addWidget(m_warningHolder);
    l->addSpacing(12);
    // The builder runs listView() on each reply it is given, and that is where m_rows and
    // m_ongoing are replaced. The key starts at 0, the same value as m_epoch.
    auto *box = new AsyncBox<QJsonObject>(
        {.loader = [] { return Backend::obj(QStringLiteral("/api/admin/content/series")); },
         .builder = [this](QWidget *, const QJsonObject &a) { return listView(a); },
         .placeholder =
             [](QWidget *parent) {
                 auto *w = new QWidget(parent);
                 auto *sl = new QVBoxLayout(w);
                 sl->setContentsMargins(0, 0, 0, 0);
                 sl->setSpacing(8);
                 for (int i = 0; i < 4; ++i)
                     sl->addWidget(new Skeleton(std::nullopt, 104, 12));
                 sl->addStretch();
                 return w;
             },
         .refreshKey = 0});
    box->setObjectName(QStringLiteral("seriesBox"));
    m_box = box;
    l->addWidget(box, 1);
    // Needs the holder made above. No warning is held yet, so this leaves the holder empty.
    showWarning();
}

// Raising the epoch first makes the key differ from the last one: the first reload passes 1, the
// next 2. The episode cache and the expanded id are not reset, so an open card is built open again
// from the cache.
void CreationSeriesList::reload()
{
    m_box->setRefreshKey(++m_epoch);
}

// m_pane is null before the first reply, while the list is empty and after the pane was deleted;
// in those cases only the warning is redrawn.
void CreationSeriesList::redraw()
{
    showWarning();
    if (m_pane)
        m_pane->refresh();
}

// Mirrors m_warning into the holder: an empty text removes the card, another text replaces it with
// a new one. Set m_warning first, then call this.
void CreationSeriesList::showWarning()
{
    if (m_warning.isEmpty()) {
        kit::setContent(m_warningHolder, nullptr);
        return;
    }
    QColor fill = AT::amber, border = AT::amber;
    fill.setAlphaF(0.07);
    border.setAlphaF(0.32);
    auto *card = new Box(fill, border, 10);
    card->setObjectName(QStringLiteral("seriesWarning"));
    auto *cl = new QHBoxLayout(card);
    cl->setContentsMargins(12, 10, 12, 10);
    cl->setSpacing(8);
    cl->addWidget(Glyphs::label(Glyphs::text(kWarnGlyph), 15, AT::amber), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    QLabel *text = label(m_warning, 12, AT::textBody, 400, true);
    text->setObjectName(QStringLiteral("seriesWarningText"));
    col->addWidget(text);
    // Dismissing is local and sends nothing. The work is posted because showWarning() replaces the
    // content that holds this very link, which should not happen inside its own handler.
    col->addWidget(link(QStringLiteral("dismissWarning"), QStringLiteral("知道了"), AT::amber,
                        [this] {
                            QTimer::singleShot(0, this, [this] {
                                m_warning.clear();
                                showWarning();
                            });
                        }),
                   0, Qt::AlignLeft);
    cl->addLayout(col, 1);
    // The 8 px gap above the card belongs to the wrapper and so vanishes with the card, leaving no
    // hole when there is no warning.
    auto *wrap = new QWidget;
    auto *wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(0, 8, 0, 0);
    wl->addWidget(card);
    kit::setContent(m_warningHolder, wrap);
}

// The stretches at both ends centre the text in the free height. The button starts the same
// create() as the one in the header.
QWidget *CreationSeriesList::emptyView()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("seriesEmpty"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(8, 24, 8, 24);
    l->setSpacing(6);
    l->addStretch();
    l->addWidget(Glyphs::label(Glyphs::text(kSeriesGlyph), 28, AT::textFaint), 0, Qt::AlignHCenter);
    l->addWidget(label(QStringLiteral("还没有连载"), 15, AT::textBody), 0, Qt::AlignHCenter);
    // One label per line, so the lines break where they are written and each can still wrap and
    // centre on its own in a narrow column.
    for (const char16_t *line : {u"连载给两头都留了扶手:", u"观众有追下去的理由,你有「下次拍什么」的答案 ——", u"下一集拍什么,上一集就已经写好了。"}) {
        QLabel *t = label(QString::fromUtf16(line), 11, AT::textDim, 400, true);
        t->setAlignment(Qt::AlignHCenter);
        l->addWidget(t);
    }
    l->addSpacing(6);
    QLabel *tip = label(QStringLiteral("从一窝崽的成长开一个,或挑一只有戏的爱宠做角色连载。"), 11, AT::textFaint, 400, true);
    tip->setAlignment(Qt::AlignHCenter);
    l->addWidget(tip);
    l->addSpacing(10);
    QWidget *add = addButton(QStringLiteral("新建连载"), [this] { QTimer::singleShot(0, this, [this] { async::detach(create()); }); });
    if (!Backend::readOnly())
        add->setObjectName(QStringLiteral("newSeriesEmpty"));
    l->addWidget(add, 0, Qt::AlignHCenter);
    l->addStretch();
    return w;
}

// Stores the reply in members before building, because the pane's callback reads the members and
// not the reply. That is what lets redraw() build the cards again later.
QWidget *CreationSeriesList::listView(const QJsonObject &reply)
{
    m_rows = json::mapElements(reply.value(QStringLiteral("list")));
    m_ongoing = mapInt(reply, QStringLiteral("ongoing"));
    if (m_rows.isEmpty()) {
        // The empty pane is not kept for redraw(): its content depends on none of the state that
        // redraw() shows.
        m_pane = nullptr;
        auto *pane = new ListPane([this](QVBoxLayout *rows) {
            rows->setContentsMargins(0, 0, 0, 0);
            rows->addWidget(emptyView());
        });
        return pane;
    }
    auto *pane = new ListPane([this](QVBoxLayout *rows) {
        rows->setContentsMargins(0, 0, 0, 12);
        rows->setSpacing(8);
        // The count is the service's "ongoing" figure, not the number of rows, so finished series
        // can be listed without being counted here.
        QLabel *note = label(QStringLiteral("在更 ") + QString::number(m_ongoing) + QStringLiteral(" 个 · 断更不扣分,回来接着更就行"), 11,
                             AT::textFaint);
        note->setObjectName(QStringLiteral("seriesListNote"));
        rows->addWidget(note);
        for (const QJsonObject &s : m_rows)
            rows->addWidget(card(s));
    });
    pane->setObjectName(QStringLiteral("seriesPane"));
    // A QPointer, so it turns null by itself when the pane is deleted.
    m_pane = pane;
    return pane;
}

// Builds one card from the row and the current state ids; nothing is updated in place, so a change
// shows only after redraw() or reload(). An arc state other than "done" and "finale_due" is
// treated as ongoing.
QWidget *CreationSeriesList::card(const QJsonObject &s)
{
    const qint64 id = mapInt(s, QStringLiteral("id"));
    const QString arc = mapStr(s, QStringLiteral("arc_state"), QStringLiteral("ongoing"));
    const bool done = arc == u"done";
    const bool finaleDue = arc == u"finale_due";
    // Only the JSON value true counts: 1 or "true" are not due.
    const bool due = s.value(QStringLiteral("due")) == QJsonValue(true);
    const qint64 staleDays = mapInt(s, QStringLiteral("stale_days"));
    const QString hook = mapStr(s, QStringLiteral("next_hook"));
    const qint64 episodeNo = mapInt(s, QStringLiteral("episode_no"));

    QColor fill = AT::text, border = AT::text;
    // A series awaiting its finale stands out by strength, not hue: its border has twice the
    // opacity of a normal card's, 0.18 against 0.09.
    fill.setAlphaF(finaleDue ? 0.05 : 0.03);
    border.setAlphaF(finaleDue ? 0.18 : 0.09);
    auto *box = new Box(fill, border, 10);
    box->setObjectName(QStringLiteral("seriesCard"));
    box->setProperty("seriesId", id);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    QLabel *title = clamped(mapStr(s, QStringLiteral("title"), QStringLiteral("未命名连载")), 13, done ? AT::textDim : AT::text, 2);
    // Starts from the label's own font, so only the weight changes and the size set by clamped()
    // is kept.
    QFont tf = title->font();
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    title->setObjectName(QStringLiteral("seriesTitle"));
    l->addWidget(title);

    QList<QWidget *> chips;
    const QString kind = series::kindLabel(mapStr(s, QStringLiteral("kind")));
    chips << planChip(kind.isEmpty() ? QStringLiteral("连载") : kind, AT::zinc400, true);
    auto *ep = new Box(QColor(), AT::hairline, 6);
    ep->setObjectName(QStringLiteral("epChip"));
    // The chip is a box and has no text of its own, so the text is repeated as a property. The
    // explicit QString makes it a plain string for the variant even where + yields a string
    // builder.
    ep->setProperty("text", QString(QStringLiteral("EP ") + QString::number(episodeNo)));
    auto *el = new QHBoxLayout(ep);
    el->setContentsMargins(7, 2, 7, 2);
    el->addWidget(planning::monoLabel(QStringLiteral("EP ") + QString::number(episodeNo), AT::zinc400, 9.5));
    ep->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    chips << ep;
    if (done)
        chips << planChip(QStringLiteral("已完结"), AT::zinc500, true);
    else if (finaleDue)
        chips << planChip(QStringLiteral("待收官"), AT::amber);
    else
        chips << planChip(QStringLiteral("连载中"), AT::accent);
    // Independent of the state chip before it, so "待收官" and "该更了" can stand side by side.
    if (due)
        chips << planChip(QStringLiteral("该更了"), AT::amber);
    // Two fallbacks in a row: a missing rhythm is read as "weekly", and an unknown one such as
    // "monthly" has no label and is shown as "每周更" too.
    const QString rhythm = series::rhythmLabel(mapStr(s, QStringLiteral("update_rhythm"), QStringLiteral("weekly")));
    chips << planChip(rhythm.isEmpty() ? QStringLiteral("每周更") : rhythm, AT::zinc500, true);
    l->addWidget(kit::flowRow(chips, 5, 5));

    if (!hook.isEmpty()) {
        QLabel *h = clamped(QStringLiteral("上集埋的钩:") + hook, 11, AT::textBody, 2);
        h->setObjectName(QStringLiteral("seriesHook"));
        l->addWidget(glyphRow(kHookGlyph, AT::accent, h));
    }
    // Both conditions are needed: 9 stale days on a series that is not due show nothing, and a due
    // series with 0 days shows the chip but not this line.
    if (due && staleDays > 0) {
        QLabel *st = label(QStringLiteral("已经 ") + QString::number(staleDays) + QStringLiteral(" 天没更了"), 10, AT::textFaint);
        st->setObjectName(QStringLiteral("seriesStale"));
        l->addWidget(st);
    }
    if (episodeNo > 0) {
        l->addWidget(episodesToggle(id, episodeNo));
        // A row without an id reads as 0, which equals m_expandedId while nothing is open; without
        // the second test such a card would show itself as expanded.
        if (m_expandedId == id && id != 0) {
            auto *rowsWrap = new QWidget;
            auto *rl = new QVBoxLayout(rowsWrap);
            rl->setContentsMargins(0, 6, 0, 0);
            rl->addWidget(episodeRows(id));
            l->addWidget(rowsWrap);
        }
    }
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // A finished series has no write button but keeps its menu, since that is where it can be
    // reopened.
    if (done) {
        QLabel *end = label(QStringLiteral("已完结 · 这条线收好了"), 11, AT::textFaint);
        end->setObjectName(QStringLiteral("seriesDone"));
        bottom->addWidget(end);
    } else {
        bottom->addWidget(writeButton(s, arc));
    }
    bottom->addStretch(1);
    bottom->addWidget(menuButton(s));
    l->addLayout(bottom);
    return box;
}

// The loading state wins over the open one for both icon and text. The toggle only reports the
// tap; toggleEpisodes() decides what it means.
QWidget *CreationSeriesList::episodesToggle(qint64 id, qint64 episodeNo)
{
    const bool loading = m_loadingEpisodesId == id && id != 0;
    const bool open = m_expandedId == id && id != 0;
    auto *look = new QWidget;
    auto *l = new QHBoxLayout(look);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(Glyphs::label(Glyphs::text(loading ? kLoadingGlyph : open ? kOpenGlyph : kClosedGlyph), 14, AT::textDim));
    // The + binds tighter than the conditional, so the count belongs to the second branch alone: 3
    // episodes give "往期 3 集", while the loading text carries no number.
    QLabel *t = label(loading ? QStringLiteral("正在取往期…") : QStringLiteral("往期 ") + QString::number(episodeNo) + QStringLiteral(" 集"), 11,
                      AT::textDim);
    t->setObjectName(QStringLiteral("episodesText"));
    l->addWidget(t);
    l->addStretch(1);
    QPointer<CreationSeriesList> self(this);
    // While any series' episodes are on their way, no toggle reacts.
    QWidget *w = tap(QStringLiteral("episodesToggle"), look, m_loadingEpisodesId != 0 ? std::function<void()>() : [self, id] {
        // toggleEpisodes() redraws the cards, and this toggle with them, so it runs from the event
        // loop and not inside the tap. The widget is tested again there, as it may go in between.
        if (self)
            QTimer::singleShot(0, self, [self, id] {
                if (self)
                    async::detach(self->toggleEpisodes(id));
            });
    });
    w->setProperty("seriesId", id);
    return w;
}

// Reads the cache alone. toggleEpisodes() expands a fetched series only after storing its list, so
// an empty list here normally means that the service returned no episodes.
QWidget *CreationSeriesList::episodeRows(qint64 id)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("episodeRows"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(15, 0, 0, 0);
    l->setSpacing(6);
    const QList<QJsonObject> episodes = m_episodes.value(id);
    if (episodes.isEmpty()) {
        QLabel *none = label(QStringLiteral("还没有集数据(第 1 集可能是在连载外拍的)"), 11, AT::textFaint, 400, true);
        none->setObjectName(QStringLiteral("noEpisodes"));
        l->addWidget(none);
        return w;
    }
    for (const QJsonObject &e : episodes) {
        const qint64 eid = mapInt(e, QStringLiteral("id"));
        const qint64 no = mapInt(e, QStringLiteral("episode_no"));
        const QString title = mapStr(e, QStringLiteral("title"), QStringLiteral("未命名"));
        const QString logline = mapStr(e, QStringLiteral("logline"));
        auto *look = new QWidget;
        auto *rl = new QVBoxLayout(look);
        rl->setContentsMargins(0, 2, 0, 2);
        rl->setSpacing(2);
        auto *head = new QHBoxLayout;
        head->setSpacing(6);
        // A missing or zero number shows "EP?" instead of a misleading "EP0".
        QLabel *noLabel = planning::monoLabel(no >= 1 ? QStringLiteral("EP") + QString::number(no) : QStringLiteral("EP?"), AT::accent, 10.5);
        noLabel->setObjectName(QStringLiteral("episodeNo"));
        head->addWidget(noLabel);
        QLabel *t = elided(title, 12, eid >= 1 ? AT::textBody : AT::textDim);
        t->setObjectName(QStringLiteral("episodeTitle"));
        head->addWidget(t, 1);
        if (eid > 0)
            head->addWidget(Glyphs::label(Glyphs::text(kClosedGlyph), 13, AT::textFaint));
        rl->addLayout(head);
        if (!logline.isEmpty())
            rl->addWidget(clamped(logline, 11, AT::textFaint, 2));
        // An episode without a valid id gets an empty handler, a dimmer title and no chevron. The
        // handler holds only its own copies of id and title, so it needs no guard for this widget.
        QWidget *row = tap(QStringLiteral("episodeRow"), look, eid > 0 ? std::function<void()>([eid, title] {
            goView(QStringLiteral("creationShoot"), {{QStringLiteral("id"), eid}, {QStringLiteral("title"), title}});
        })
                                                                       : std::function<void()>());
        row->setProperty("episodeId", eid);
        l->addWidget(row);
    }
    return w;
}

// m_writingId sets the look: the button of the series being fetched turns grey and changes its
// text, while the others keep their look but do not react.
QWidget *CreationSeriesList::writeButton(const QJsonObject &s, const QString &arc)
{
    const qint64 id = mapInt(s, QStringLiteral("id"));
    const bool mine = m_writingId != 0 && m_writingId == id;
    // The fetch text comes first, then the finale: a "finale_due" series offers "写毕业集", any other
    // "写下一集".
    const QString text = mine ? QStringLiteral("正在取前情…") : arc == u"finale_due" ? QStringLiteral("写毕业集") : QStringLiteral("写下一集");
    const QColor tint = mine ? AT::zinc500 : AT::accent;
    QColor fill = tint, border = tint;
    fill.setAlphaF(0.14);
    border.setAlphaF(0.45);
    auto *face = new Box(fill, border, 8);
    auto *fl = new QHBoxLayout(face);
    fl->setContentsMargins(12, 5, 12, 5);
    fl->addWidget(label(text, 11, tint, 600));
    face->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The handler carries its own copy of the series, since writeNext() redraws the cards and this
    // button with them.
    QPointer<CreationSeriesList> self(this);
    // While any write is in flight, no write button reacts.
    QWidget *w = tap(QStringLiteral("writeNext"), face, m_writingId != 0 ? std::function<void()>() : [self, s] {
        if (self)
            QTimer::singleShot(0, self, [self, s] {
                if (self)
                    async::detach(self->writeNext(s));
            });
    });
    w->setProperty("text", text);
    return w;
}

QWidget *CreationSeriesList::menuButton(const QJsonObject &s)
{
    auto *look = new Box(QColor(), AT::hairline, 8);
    auto *ll = new QHBoxLayout(look);
    ll->setContentsMargins(4, 2, 4, 2);
    ll->addWidget(Glyphs::label(Glyphs::text(kMoreGlyph), 16, AT::textDim));
    look->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPointer<CreationSeriesList> self(this);
    // The handler has to be passed to tap() before the button exists, so it gets a shared slot
    // that is filled right after. The slot holds a QPointer: it does not keep the button alive,
    // and it reads null once the button is gone, in which case no menu opens.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    QWidget *w = tap(QStringLiteral("seriesMenu"), look, [self, anchor, s] {
        if (self && *anchor)
            self->openMenu(s, *anchor);
    });
    *anchor = w;
    w->setToolTip(kit::plainToolTip(QStringLiteral("更多")));
    return w;
}

// Builds the menu anew from the given series. It deletes itself on closing, so the returned
// pointer must not be kept beyond that. With a null anchor the menu is built and returned but not
// shown.
QMenu *CreationSeriesList::openMenu(const QJsonObject &s, QWidget *anchor)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("seriesCardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A menu is a window of its own: it takes the theme's palette, like the kit's menus.
    menu->setPalette(AT::palette());
    menu->setToolTipsVisible(false);
    QPointer<CreationSeriesList> self(this);
    // Capturing by reference is fine for this helper, which is used only during the call. The slot
    // it connects runs later and therefore copies what it needs.
    const auto entry = [&](const QString &value, const QString &text, char32_t glyph, const QColor &color, bool marked) {
        auto *a = new QWidgetAction(menu);
        a->setText(text);
        a->setData(value);
        // Only the rhythm in effect is made checkable; the other entries stay plain actions.
        if (marked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        auto *face = new SeriesMenuEntry(a, menu, glyph, color, marked);
        face->setObjectName(QStringLiteral("seriesMenuEntry"));
        // The action takes ownership of the widget it shows.
        a->setDefaultWidget(face);
        menu->addAction(a);
        // Connected to the action, not to the painted widget, so every way of triggering the entry
        // leads to choose(). The call is posted, so the menu finishes its own handling before a
        // dialog or request starts.
        QObject::connect(a, &QAction::triggered, this, [self, s, value] {
            if (self)
                QTimer::singleShot(0, self, [self, s, value] {
                    if (self)
                        async::detach(self->choose(s, value));
                });
        });
    };
    const QString current = mapStr(s, QStringLiteral("update_rhythm"), QStringLiteral("weekly"));
    for (const Choice &c : kRhythms) {
        // A rhythm that is not in the table marks no entry, although the card shows "每周更" for it.
        const bool on = current == QLatin1String(c.value);
        entry(QStringLiteral("rhythm:") + QLatin1String(c.value), QString::fromUtf16(c.label), kRhythmGlyph, on ? AT::text : AT::textDim, on);
    }
    menu->addSeparator();
    // Only one of the two is offered: a finished series can be reopened, any other, including one
    // awaiting its finale, can be finished.
    if (mapStr(s, QStringLiteral("arc_state"), QStringLiteral("ongoing")) == u"done")
        entry(QStringLiteral("reopen"), QStringLiteral("重新开更"), kReopenGlyph, AT::text, false);
    else
        entry(QStringLiteral("done"), QStringLiteral("标记完结"), kDoneGlyph, AT::text, false);
    menu->addSeparator();
    entry(QStringLiteral("delete"), QStringLiteral("删除连载"), kDeleteGlyph, AT::rose, false);
    // The arrow keys move the active entry: each entry paints whether it is the one.
    connect(menu, &QMenu::hovered, menu, [menu] {
        // The whole menu is repainted, because the entry that was active before has to lose its
        // wash as well. Separators are plain actions, so the cast skips them.
        for (QAction *a : menu->actions())
            if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget())
                w->defaultWidget()->update();
    });
    // Opens 30 px below the anchor's top edge, converted to screen coordinates. popup() returns at
    // once, so the caller gets the menu while it is open.
    if (anchor)
        menu->popup(anchor->mapToGlobal(QPoint(0, 30)));
    return menu;
}

// Takes its arguments by value: a coroutine outlives the call that started it, and references to
// the caller's objects could dangle after the first wait.
QCoro::Task<> CreationSeriesList::choose(QJsonObject s, QString value)
{
    const qint64 id = mapInt(s, QStringLiteral("id"));
    if (value == u"delete") {
        co_await remove(std::move(s));
        co_return;
    }
    QJsonObject body;
    QString okText;
    // "rhythm:" is 7 characters long, so "rhythm:event" leaves "event". A rhythm without a label
    // is still sent, and the toast names its raw value.
    if (value.startsWith(u"rhythm:")) {
        const QString rhythm = value.mid(7);
        const QString name = series::rhythmLabel(rhythm);
        body.insert(QStringLiteral("update_rhythm"), rhythm);
        okText = QStringLiteral("节奏改成") + (name.isEmpty() ? rhythm : name);
    } else if (value == u"done") {
        body.insert(QStringLiteral("arc_state"), QStringLiteral("done"));
        okText = QStringLiteral("已标记完结");
    } else if (value == u"reopen") {
        body.insert(QStringLiteral("arc_state"), QStringLiteral("ongoing"));
        okText = QStringLiteral("已重新开更");
    } else {
        // An unknown value sends no request and shows no toast.
        co_return;
    }
    co_await patch(id, std::move(body), std::move(okText));
}

// Sends just the field that changes. Nothing is altered locally beforehand, so after a failure the
// cards still show what the service last reported.
QCoro::Task<> CreationSeriesList::patch(qint64 id, QJsonObject body, QString okText)
{
    QPointer<CreationSeriesList> self(this);
    // The exception is kept instead of handled in the catch block, so the check that the widget
    // still exists comes before the toast that needs it.
    std::exception_ptr failed;
    try {
        auto put = Backend::put(idPath(id), body);
        co_await std::move(put);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    if (failed) {
        toast(self, errText(failed, QStringLiteral("保存失败,请重试")), {.error = true});
        co_return;
    }
    toast(self, okText);
    self->reload();
}

// Asks first, then deletes, with two waits in which the list can disappear; it is tested after
// each.
QCoro::Task<> CreationSeriesList::remove(QJsonObject s)
{
    QPointer<CreationSeriesList> self(this);
    const qint64 id = mapInt(s, QStringLiteral("id"));
    const QString title = mapStr(s, QStringLiteral("title"), QStringLiteral("未命名"));
    auto asking = confirmDialog(this, QStringLiteral("删除连载「") + title + QStringLiteral("」?"),
                                {.confirmLabel = QStringLiteral("删除"),
                                 .message = QStringLiteral("删的是连载这条线,已经拍过的单集不受影响,会回落成独立内容。")});
    const bool sure = co_await std::move(asking);
    // A cancelled dialog and a destroyed list both end here, before any request is made.
    if (!sure || !self)
        co_return;
    std::exception_ptr failed;
    try {
        auto del = Backend::del(idPath(id));
        co_await std::move(del);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    if (failed) {
        toast(self, errText(failed, QStringLiteral("删除失败,请重试")), {.error = true});
        co_return;
    }
    toast(self, QStringLiteral("已删除"));
    self->reload();
}

// At most one series is open. With 5 open and 8 not cached, 5 stays open during the fetch; success
// moves the expansion to 8, failure leaves it at 5.
QCoro::Task<> CreationSeriesList::toggleEpisodes(qint64 id)
{
    // While nothing is open, an id of 0 also matches here and goes no further than a redraw.
    if (id == m_expandedId) {
        m_expandedId = 0;
        redraw();
        co_return;
    }
    if (m_episodes.contains(id)) {
        m_expandedId = id;
        redraw();
        co_return;
    }
    // Only one fetch runs at a time. This stands after the two cases above, which need no request
    // and so work during a fetch as well.
    if (m_loadingEpisodesId != 0)
        co_return;
    QPointer<CreationSeriesList> self(this);
    m_loadingEpisodesId = id;
    redraw();
    // The optional keeps a failed request apart from a reply with no episodes: the latter is
    // cached as an empty list and not fetched again.
    std::optional<QList<QJsonObject>> got;
    std::exception_ptr failed;
    try {
        auto loading = Backend::obj(idPath(id) + QStringLiteral("/next-episode"));
        const QJsonObject reply = co_await std::move(loading);
        got = json::mapElements(reply.value(QStringLiteral("recent_episodes")));
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    if (got) {
        self->m_episodes.insert(id, *got);
        self->m_expandedId = id;
    } else {
        toast(self, errText(failed, QStringLiteral("取往期失败,请重试")), {.error = true});
    }
    // Reset after success and failure alike, since every toggle stays inert while it is set. It
    // must precede the redraw, which builds the toggles from it.
    self->m_loadingEpisodesId = 0;
    self->redraw();
}

// Uses the same address as toggleEpisodes(), but passes on the whole reply and leaves the episode
// cache untouched.
QCoro::Task<> CreationSeriesList::writeNext(QJsonObject s)
{
    const qint64 id = mapInt(s, QStringLiteral("id"));
    // Refuses a series without a valid id, and a second write while one is running, even when
    // called without the button.
    if (id < 1 || m_writingId != 0)
        co_return;
    QPointer<CreationSeriesList> self(this);
    m_writingId = id;
    redraw();
    std::optional<QJsonObject> next;
    std::exception_ptr failed;
    try {
        auto loading = Backend::obj(idPath(id) + QStringLiteral("/next-episode"));
        next = co_await std::move(loading);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before the outcome is examined, so the write buttons react again after a failure
    // too.
    self->m_writingId = 0;
    self->redraw();
    if (!next) {
        toast(self, errText(failed, QStringLiteral("取前情失败,请重试")), {.error = true});
        co_return;
    }
    // The hand-over comes last, when this list's own state is already settled.
    if (self->m_onWriteNext)
        self->m_onWriteNext(*next);
}

// The dialog makes the series itself; this only takes its result, shows the warning and loads the
// list again.
QCoro::Task<> CreationSeriesList::create()
{
    QPointer<CreationSeriesList> self(this);
    auto dialog = showDesktopDialog(this, [](DialogRoute *route) { return new SeriesCreateDialog(route); });
    const QVariant result = co_await std::move(dialog);
    // An empty warning is still a valid variant, so isValid() separates "created without a
    // warning" from a dialog that gave no result.
    if (!self || !result.isValid())
        co_return;
    // An empty text also removes a warning left by an earlier series.
    self->m_warning = result.toString();
    self->showWarning();
    self->reload();
    toast(self, QStringLiteral("连载已开"));
}

// The holders must exist before showChoices() fills them, and `fields` must be complete before the
// shell takes it. The title's controller is a child of the dialog and outlasts rebuilds of the
// choices.
SeriesCreateDialog::SeriesCreateDialog(DialogRoute *route) : m_route(route)
{
    setObjectName(QStringLiteral("seriesCreateDialog"));
    m_title = new TextController(QString(), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *fields = new QWidget;
    auto *fl = new QVBoxLayout(fields);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(0);
    fl->addWidget(new LabeledText(QStringLiteral("连载标题"), m_title, {.hint = QStringLiteral("例:暖老大长大记")}));
    fl->addSpacing(20);
    fl->addWidget(fieldLabel(QStringLiteral("类型")));
    m_kindHolder = kit::holder();
    m_kindHolder->setObjectName(QStringLiteral("kindChoice"));
    fl->addWidget(m_kindHolder);
    fl->addSpacing(20);
    fl->addWidget(fieldLabel(QStringLiteral("更新节奏")));
    m_rhythmHolder = kit::holder();
    m_rhythmHolder->setObjectName(QStringLiteral("rhythmChoice"));
    fl->addWidget(m_rhythmHolder);
    fl->addSpacing(16);
    fl->addWidget(label(QStringLiteral("节奏随时能改,断更也不扣分 —— 但连载最怕烂尾,开之前想清楚这条线怎么收。"), 11, AT::textFaint, 400, true));
    showChoices();
    m_shell = new DialogShell({.title = QStringLiteral("开一个连载"),
                               .icon = Glyphs::text(kSeriesGlyph),
                               .children = {fields},
                               .primaryLabel = QStringLiteral("开更"),
                               .onPrimary = [this] { async::detach(submit()); },
                               .width = 520});
    l->addWidget(m_shell);
}

// Called once at the start and after each change of kind or rhythm; both rows are rebuilt from
// m_kind and m_rhythm. A value missing from its table gets an empty description.
void SeriesCreateDialog::showChoices()
{
    // The choices only are rebuilt: the title field keeps its focus and cursor.
    const auto about = [](const Choice *c) {
        QLabel *t = label(c ? QString::fromUtf16(c->about) : QString(), 11, AT::textDim, 400, true);
        t->setObjectName(QStringLiteral("choiceAbout"));
        return t;
    };
    const auto column = [](QWidget *seg, QLabel *text) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        l->addWidget(seg);
        l->addWidget(text);
        return w;
    };
    // The change is posted, because setKind() comes back here and replaces the segmented control
    // that is just reporting it. The rhythm row works the same way.
    kit::setContent(m_kindHolder, column(new Segmented(segmentOptions(kKinds), m_kind,
                                                       [this](const QString &v) { QTimer::singleShot(0, this, [this, v] { setKind(v); }); }),
                                         about(findChoice(kKinds, m_kind))));
    kit::setContent(m_rhythmHolder, column(new Segmented(segmentOptions(kRhythms), m_rhythm,
                                                         [this](const QString &v) { QTimer::singleShot(0, this, [this, v] { setRhythm(v); }); }),
                                           about(findChoice(kRhythms, m_rhythm))));
}

// The value is not checked against the table: an unknown one is kept and would be sent by
// submit().
void SeriesCreateDialog::setKind(const QString &kind)
{
    m_kind = kind;
    showChoices();
}

void SeriesCreateDialog::setRhythm(const QString &rhythm)
{
    m_rhythm = rhythm;
    showChoices();
}

// Validates, posts, and either closes the route with the warning or leaves the dialog open with an
// error and the entries intact.
QCoro::Task<> SeriesCreateDialog::submit()
{
    // Stops a second submit while the first is on its way, which would otherwise create the series
    // twice.
    if (m_shell->busy())
        co_return;
    // Everything the request needs is read now: the dialog may be gone when it answers.
    const QString title = text::trim(m_title->text());
    // Tested after trimming, so a title of blanks counts as empty. The busy state is not set yet,
    // so the form stays usable.
    if (title.isEmpty()) {
        m_shell->setError(QStringLiteral("先起个名字 —— 观众记得住的那种"));
        co_return;
    }
    // Set before the first wait, so that the check at the top already holds for a second call. An
    // error from an earlier attempt is cleared with it.
    m_shell->setBusy(true);
    m_shell->setError(QString());
    QPointer<SeriesCreateDialog> self(this);
    QJsonObject body;
    body.insert(QStringLiteral("kind"), m_kind);
    body.insert(QStringLiteral("title"), title);
    body.insert(QStringLiteral("update_rhythm"), m_rhythm);
    std::optional<QJsonObject> reply;
    std::exception_ptr failed;
    try {
        auto posting = Backend::post(QStringLiteral("/api/admin/content/series"), body);
        reply = co_await std::move(posting);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    // Only a failure lifts the busy state; after success it stays on while the dialog closes.
    if (!reply) {
        self->m_shell->setBusy(false);
        self->m_shell->setError(errText(failed, QStringLiteral("创建失败,请重试")));
        co_return;
    }
    // The route may be gone by now, hence the test. Without a "warning" in the reply the text
    // popped is empty, which create() still takes as success.
    if (self->m_route)
        self->m_route->pop(mapStr(*reply, QStringLiteral("warning")));
}
