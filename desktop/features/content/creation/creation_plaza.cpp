// The hot-topic plaza of the creation workspace: filters, the list, the
// selected topic's detail, borrowing it into a brief, and the source strip and
// borrow banner that the brief detail shows too.

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "desktop/features/content/creation/trend_loader.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "shared/domain/content/today/content_display.h"
#include "shared/domain/outputs/format_error.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

// Both are defined in creation_workspace.cpp, outside its unnamed namespace, and declared here by
// hand. A changed signature there has to be repeated here, or the two files no longer link.
QWidget *borrowChipOf(const QString &mode);
QWidget *srcChipOf(const QString &source);

namespace {

// Chooses the chip from `vertical_tier`. A missing or unknown tier falls through to the last
// return, so callers get a chip in every case.
QWidget *tierChip(const QJsonObject &topic)
{
    const QString tier = mapStr(topic, QStringLiteral("vertical_tier"));
    if (tier == u"breed") {
        // Just the first breed is named: breeds ["布偶", "英短"] give "品种 · 布偶", and an empty list
        // gives the plain "品种繁育". The `+` binds tighter than `?:`, so the name joins the second
        // branch alone.
        const QJsonArray breeds = topic.value(QStringLiteral("cat_breeds")).toArray();
        const QString first = breeds.isEmpty() ? QString() : ojson::textForm(ojson::fromQt(breeds.first()));
        return chip(breeds.isEmpty() ? QStringLiteral("品种繁育") : QStringLiteral("品种 · ") + first, AT::accent);
    }
    if (tier == u"cat_daily")
        return chip(QStringLiteral("猫咪日常"), AT::blue);
    if (tier == u"pet_other")
        return chip(QStringLiteral("其他宠物"), AT::zinc400);
    if (tier == u"trend")
        return chip(QStringLiteral("泛热点"), AT::zinc400);
    return chip(QStringLiteral("待分类"), AT::zinc500);
}

// Hands the same widget back, so that a name can be set inside an `addWidget` or `<<` expression.
QWidget *plazaNamed(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

// The filters are read before the request is awaited, so a filter changed meanwhile does not alter
// this query. No member is touched after the await, which is why no QPointer guard is needed here.
QCoro::Task<QList<QJsonObject>> CreationWorkspace::loadPlaza()
{
    QJsonObject q{{QStringLiteral("days"), m_plazaDays}, {QStringLiteral("sort"), m_plazaSort}, {QStringLiteral("limit"), 60}};
    // An unset source and the tier "all" are left out of the query rather than sent as values.
    // With 7 days, sort "rising", source "douyin" and tier "all" the query is days=7, sort=rising,
    // limit=60, source=douyin.
    if (m_plazaSource)
        q.insert(QStringLiteral("source"), *m_plazaSource);
    if (m_plazaTier != u"all")
        q.insert(QStringLiteral("tier"), m_plazaTier);
    auto loading = Backend::list(QStringLiteral("/api/admin/hot-topics"), q);
    co_return co_await std::move(loading);
}

// Keeps its own copy of the topic, so the detail still has it after a reload replaces `m_plaza`.
// The epoch is not raised: a pick moves the mark and refills the detail without asking for the
// list again.
void CreationWorkspace::selectPlaza(const QJsonObject &topic)
{
    m_plazaPick = topic;
    rebuild();
}

// `nullopt` means every source. Like the other filter setters it goes through `bumpPlaza()`,
// because a bare `rebuild()` would hand the box the load key it already has. The picked topic is
// kept, even if the new list does not contain it.
void CreationWorkspace::setPlazaSource(std::optional<QString> source)
{
    m_plazaSource = std::move(source);
    bumpPlaza();
}

void CreationWorkspace::setPlazaTier(const QString &tier)
{
    m_plazaTier = tier;
    bumpPlaza();
}

void CreationWorkspace::setPlazaDays(int days)
{
    m_plazaDays = days;
    bumpPlaza();
}

void CreationWorkspace::setPlazaSort(const QString &sort)
{
    m_plazaSort = sort;
    bumpPlaza();
}

// Built once for each stay in plaza mode. The filter holder starts empty and `fillTabBody()` fills
// it. The holder, the box and the pane are remembered in members so that later rebuilds can update
// them in place instead of making the column again.
QWidget *CreationWorkspace::plazaBody()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("plazaColumn"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto *filters = kit::holder();
    l->addWidget(filters);
    m_filters = filters;
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [this] { return loadPlaza(); },
         .builder =
             [this](QWidget *, const QList<QJsonObject> &list) -> QWidget * {
                 // Kept in a member because both the row builder below and `markPlazaPick()` read
                 // it after this function has returned.
                 m_plaza = list;
                 if (list.isEmpty()) {
                     // Without a pane `fillTabBody()` skips the marking step, as there are no
                     // cards to mark.
                     m_plazaPane = nullptr;
                     return plazaEmpty();
                 }
                 auto *pane = new ListPane([this](QVBoxLayout *rows) {
                     // Cleared first, since this fills the rows from the start whenever it runs.
                     // Card i must belong to topic i of `m_plaza`; leftover cards would shift that
                     // pairing and the mark would land on the wrong topic.
                     m_plazaCards.clear();
                     for (const QJsonObject &t : std::as_const(m_plaza)) {
                         QWidget *card = plazaCard(t);
                         m_plazaCards << card;
                         rows->addWidget(card);
                     }
                 });
                 pane->setObjectName(QStringLiteral("plazaList"));
                 m_plazaPane = pane;
                 return pane;
             },
         .skeletonHeight = 200,
         .placeholder = [this](QWidget *) { return radarSkeleton(); },
         .loadKey = m_plazaEpoch});
    box->setObjectName(QStringLiteral("plazaBox"));
    m_plazaBox = box;
    l->addWidget(box, 1);
    return w;
}

// The chips are drawn from the filter values of this moment and do not follow later changes.
// `fillTabBody()` makes a new set when one of the four values differs, so a new filter has to be
// added to its key as well.
QWidget *CreationWorkspace::plazaFilters()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("plazaFilters"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(12, 0, 12, 0);
    l->setSpacing(6);
    QPointer<CreationWorkspace> self(this);
    // Three looks: transparent when not selected, a white wash when selected, and the primary
    // border when selected with `accent`, which the two sort chips use. `apply` receives the live
    // workspace, so the callers' lambdas need no capture of it.
    const auto filterChip = [self](const QString &text, bool selected, bool accent, std::function<void(CreationWorkspace *)> apply) {
        QColor fill = Qt::transparent, border = AT::hairline, color = AT::textDim;
        if (selected && accent) {
            fill = AT::selectWash;
            border = AT::primary;
            color = AT::text;
        } else if (selected) {
            fill = AT::whiteA08;
            border = AT::whiteA10;
            color = AT::text;
        }
        auto *b = new Box(fill, border, 12);
        auto *bl = new QHBoxLayout(b);
        bl->setContentsMargins(10, 3, 10, 3);
        bl->addWidget(label(text, 11.5, color, selected ? 700 : 400));
        // The change runs on the next turn of the event loop, because it leads to a rebuild that
        // replaces the filter rows, this chip included, while its own tap handler would still be
        // running. The workspace can go away in between, hence the second check.
        QWidget *c = tap(QStringLiteral("filterChip"), b, [self, apply] {
            if (self)
                QTimer::singleShot(0, self, [self, apply] {
                    if (self)
                        apply(self);
                });
        });
        c->setProperty("text", text);
        c->setProperty("selected", selected);
        return c;
    };
    // An empty optional compares unequal to any string, so with no source set just the first chip
    // is selected.
    l->addWidget(kit::flowRow({filterChip(QStringLiteral("全部源"), !m_plazaSource, false, [](auto *s) { s->setPlazaSource(std::nullopt); }),
                               filterChip(contentday::platformLabel(QStringLiteral("bilibili")), m_plazaSource == u"bilibili", false,
                                          [](auto *s) { s->setPlazaSource(QStringLiteral("bilibili")); }),
                               filterChip(QStringLiteral("抖音"), m_plazaSource == u"douyin", false,
                                          [](auto *s) { s->setPlazaSource(QStringLiteral("douyin")); })},
                              6, 6));
    QList<QWidget *> tiers;
    // The list in the loop head is a temporary, while the chips' handlers run long after it is
    // gone, so each handler copies its value. The same holds for the days below.
    for (const auto &[value, text] : QList<std::pair<QString, QString>>{{QStringLiteral("all"), QStringLiteral("全部")},
                                                                        {QStringLiteral("breed"), QStringLiteral("品种繁育")},
                                                                        {QStringLiteral("cat_daily"), QStringLiteral("猫咪日常")},
                                                                        {QStringLiteral("other"), QStringLiteral("泛热点")}})
        tiers << filterChip(text, m_plazaTier == value, false, [v = value](auto *s) { s->setPlazaTier(v); });
    l->addWidget(kit::flowRow(tiers, 6, 6));
    QList<QWidget *> row3;
    // The "24h" chip stands for a value of 1 day; the query counts in whole days.
    for (const auto &[days, text] : QList<std::pair<int, QString>>{{3, QStringLiteral("3 天")}, {1, QStringLiteral("24h")}, {7, QStringLiteral("7 天")}})
        row3 << filterChip(text, m_plazaDays == days, false, [d = days](auto *s) { s->setPlazaDays(d); });
    // A narrow spacer that sets the day chips apart from the sort chips sharing their row.
    auto *gap = new QWidget;
    gap->setFixedWidth(4);
    row3 << gap;
    row3 << filterChip(QStringLiteral("最近热度"), m_plazaSort == u"heat", true, [](auto *s) { s->setPlazaSort(QStringLiteral("heat")); });
    row3 << filterChip(QStringLiteral("上升最快"), m_plazaSort == u"rising", true, [](auto *s) { s->setPlazaSort(QStringLiteral("rising")); });
    l->addWidget(kit::flowRow(row3, 6, 6));
    return w;
}

// Topics are compared by id and not as whole objects, so a reloaded topic keeps its mark: a pick
// with id 12 and heat 100 still matches id 12 with heat 150. A topic without an id matches
// nothing; without that check two missing ids would compare equal.
bool CreationWorkspace::plazaPicked(const QJsonObject &topic) const
{
    return m_plazaPick && !topic.value(QStringLiteral("id")).isUndefined() &&
           m_plazaPick->value(QStringLiteral("id")) == topic.value(QStringLiteral("id"));
}

// The mark moves in place: the card left and the card picked take their look again,
// nothing is made and the list is not laid out again.
void CreationWorkspace::markPlazaPick()
{
    // Cards and topics are walked in parallel and the loop ends with the shorter list, so a
    // difference in length cannot index past either.
    for (int i = 0; i < m_plazaCards.size() && i < m_plaza.size(); ++i) {
        QWidget *card = m_plazaCards.at(i);
        const bool selected = plazaPicked(m_plaza.at(i));
        // The card's own "selected" property tells what it shows now. Moving the pick from card 2
        // to card 5 therefore repaints those two and passes over the rest.
        if (!card || card->property("selected").toBool() == selected)
            continue;
        // The colours must stay the same as those chosen in `plazaCard()`, or a card would look
        // different depending on whether it was built or re-marked.
        if (auto *box = card->findChild<Box *>(QStringLiteral("plazaCardBox")))
            box->setColors(selected ? AT::selectWash : AT::cardHi(), selected ? AT::primary : AT::hairline);
        // Stored last so that the next pass compares against the look the card now has.
        card->setProperty("selected", selected);
    }
}

// Builds the card with the mark it should have at this moment; later changes of the pick reach it
// through `markPlazaPick()`, which finds the inner box by its object name.
QWidget *CreationWorkspace::plazaCard(const QJsonObject &topic)
{
    const bool selected = plazaPicked(topic);
    auto *box = new Box(selected ? AT::selectWash : AT::cardHi(), selected ? AT::primary : AT::hairline, 10);
    box->setObjectName(QStringLiteral("plazaCardBox")); // its look follows the pick (`markPlazaPick`)
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(8);
    const QString cover = mapStr(topic, QStringLiteral("cover"));
    // Without a cover no space is held for it and the text column takes the full width.
    if (!cover.isEmpty())
        l->addWidget(new NetImg({.url = cover, .width = 58, .height = 42, .radius = 6}), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(5);
    auto *title = clamped(mapStr(topic, QStringLiteral("title")), 12.5, AT::text, 2);
    title->setObjectName(QStringLiteral("plazaTitle"));
    col->addWidget(title);
    const QString source = mapStr(topic, QStringLiteral("source"));
    // `srcChipOf()` gives nullptr for an empty source, so this list can hold a null entry when it
    // reaches `flowRow`.
    QList<QWidget *> chips{tierChip(topic), srcChipOf(source)};
    const qint64 heat = mapInt(topic, QStringLiteral("hot_value"));
    // Heat and rise are shown when above zero; a topic with 0 gets no label rather than a "0".
    if (heat > 0) {
        auto *h = label(heatLabel(heat, source), 11, AT::textDim);
        h->setFont(AT::monoStyle(AT::textDim, 11).font);
        chips << plazaNamed(h, QStringLiteral("heatLabel"));
    }
    const qint64 rising = mapInt(topic, QStringLiteral("rising"));
    if (rising > 0)
        chips << plazaNamed(chip(risingText(rising), AT::accent), QStringLiteral("risingChip"));
    const QString age = relTime(topic.value(QStringLiteral("last_seen")), Clock::instance().now());
    if (!age.isEmpty())
        chips << plazaNamed(label(age, 10.5, AT::textFaint), QStringLiteral("relTime"));
    col->addWidget(kit::flowRow(chips, 5, 4));
    l->addLayout(col, 1);
    QPointer<CreationWorkspace> self(this);
    // The handler holds a copy of the topic, because the reference passed in points into
    // `m_plaza`, which the next load replaces. The selection waits for the next event loop turn,
    // so the tap has finished before the rebuild starts.
    QWidget *card = tap(QStringLiteral("plazaCard"), box, [self, topic] {
        if (self)
            QTimer::singleShot(0, self, [self, topic] {
                if (self)
                    self->selectPlaza(topic);
            });
    });
    // The starting value that `markPlazaPick()` compares with; it has to agree with the colours
    // given to the box above.
    card->setProperty("selected", selected);
    return card;
}

// Takes the place of the list when a load succeeds with no topics. The filters sit in their own
// holder above the box, so they stay usable.
QWidget *CreationWorkspace::plazaEmpty()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("plazaEmpty"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(20, 40, 20, 20);
    l->addWidget(Glyphs::label(Glyphs::text(creation::kRadarGlyph), 28, AT::textFaint), 0, Qt::AlignHCenter);
    l->addWidget(centredLines(label(QStringLiteral("这个筛选下没有热点 · 换个平台或时间窗"), 13, AT::textBody, 500, true)));
    l->addWidget(label(QStringLiteral("雷达每 3 小时更新一轮;"), 11, AT::textFaint), 0, Qt::AlignHCenter);
    l->addWidget(label(QStringLiteral("换个源 / 垂直度 / 时间窗看看。"), 11, AT::textFaint), 0, Qt::AlignHCenter);
    l->addStretch();
    return w;
}

// Shows a prompt while nothing is picked, otherwise the picked topic. `m_plazaPick` and
// `m_borrowing` are read while building, so a change to either becomes visible with the next
// `rebuild()`.
QWidget *CreationWorkspace::plazaDetail()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("plazaDetail"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(28, 24, 28, 24);
    l->setSpacing(12);
    if (!m_plazaPick) {
        l->addStretch();
        l->addWidget(Glyphs::label(Glyphs::text(creation::kRadarGlyph), 30, AT::textFaint), 0, Qt::AlignHCenter);
        l->addWidget(plazaNamed(label(QStringLiteral("左边挑一条热门"), 15, AT::textBody, 600), QStringLiteral("plazaPrompt")), 0, Qt::AlignHCenter);
        l->addWidget(label(QStringLiteral("看它的热度趋势,一键「就蹭这条」生成本店专属选题"), 12, AT::textFaint), 0, Qt::AlignHCenter);
        l->addStretch();
        return w;
    }
    // A reference into the member, good while this function builds; the button's handler below
    // takes its own copy.
    const QJsonObject &t = *m_plazaPick;
    QList<QWidget *> head{tierChip(t)};
    const qint64 rising = mapInt(t, QStringLiteral("rising"));
    if (rising > 0)
        head << plazaNamed(chip(risingText(rising), AT::accent), QStringLiteral("risingChip"));
    l->addWidget(kit::flowRow(head, 6, 6));
    auto *title = label(mapStr(t, QStringLiteral("title")), 19, AT::text, 700, true);
    title->setObjectName(QStringLiteral("plazaDetailTitle"));
    l->addWidget(title);
    // The id counts when it is a JSON number. Otherwise the optional stays empty, the strip gets
    // no trend row, and `borrowTopic()` returns at once for the same topic.
    const QJsonValue idv = t.value(QStringLiteral("id"));
    std::optional<qint64> id;
    if (idv.isDouble())
        id = qint64(idv.toDouble());
    // Reduced to the four fields that `sourceStrip()` reads, with source and id passed beside
    // them, so the strip does not depend on the shape of a plaza topic.
    QJsonObject content{{QStringLiteral("cover"), t.value(QStringLiteral("cover"))},
                        {QStringLiteral("title"), t.value(QStringLiteral("title"))},
                        {QStringLiteral("url"), t.value(QStringLiteral("url"))},
                        {QStringLiteral("hot_value"), t.value(QStringLiteral("hot_value"))}};
    l->addWidget(sourceStrip(content, mapStr(t, QStringLiteral("source")), id));
    auto *hint = new Box(AT::whiteA03, AT::hairline, 8);
    auto *hl = new QVBoxLayout(hint);
    hl->setContentsMargins(12, 8, 12, 8);
    hl->addWidget(label(QStringLiteral("广场是实时全池,你自己逛;「AI 精选」是雷达替你挑过的(2 小时更新一轮)。广场看的是原生态热点、不改写。"), 11.5,
                        AT::textDim, 400, true));
    l->addWidget(hint);
    QPointer<CreationWorkspace> self(this);
    // While a borrow runs, a spinner with an empty tap handler stands in for the button. The state
    // comes from the member, so it survives a rebuild or another pick made meanwhile.
    if (m_borrowing) {
        auto *busy = new Box(AT::primary, {}, 10);
        auto *bl = new QHBoxLayout(busy);
        bl->setContentsMargins(14, 9, 14, 9);
        bl->addStretch();
        bl->addWidget(new Spinner(14, 2, AT::onPrimary));
        bl->addWidget(label(QStringLiteral("生成本店选题中…"), 13, AT::onPrimary, 600));
        bl->addStretch();
        l->addWidget(tap(QStringLiteral("borrowBusy"), busy, {}));
    } else {
        // Copied so that the button borrows the topic it was shown with, whatever `m_plazaPick`
        // holds by the time of the tap.
        const QJsonObject pick = t;
        l->addWidget(tap(QStringLiteral("borrowButton"), primaryButton(QStringLiteral("就蹭这条 · 生成我的选题"), true, true, Glyph::sparkle),
                         [self, pick] {
                             if (self)
                                 async::detach(self->borrowTopic(pick));
                         }));
    }
    l->addWidget(label(QStringLiteral("会读你的在售崽 × 繁育节点 × 人设,把这条热点落成你家能拍的选题;匹配度低会诚实告诉你。"), 11, AT::textFaint, 400,
                       true));
    l->addStretch();
    return w;
}

// Asks for a brief made from the topic and, on success, shows it in the picks mode. The topic is
// taken by value because a coroutine can outlive the caller's object. Each way out with a live
// workspace clears `m_borrowing`; a path that forgot to would leave the busy button in place.
QCoro::Task<> CreationWorkspace::borrowTopic(QJsonObject topic)
{
    const QJsonValue idv = topic.value(QStringLiteral("id"));
    // Turns away topics without a numeric id, and a second borrow while one is running. Both leave
    // before the flag is set, so there is nothing to undo.
    if (!idv.isDouble() || m_borrowing)
        co_return;
    const qint64 id = qint64(idv.toDouble());
    QPointer<CreationWorkspace> self(this);
    // Set before the rebuild, which reads it to draw the busy button, and before the first await,
    // so that a quick second tap is turned away above.
    m_borrowing = true;
    rebuild();
    try {
        auto calling = Backend::agent()->contentTopicBriefRaw(id);
        const ojson::Map answer = co_await std::move(calling);
        const ojson::Value brief = answer.value(QStringLiteral("brief"));
        // An answer without a brief map is turned into an exception, so the borrow ends as a
        // failure and not with an empty brief.
        if (!brief.isMap())
            throw PlainException(QStringLiteral("空结果"));
        // The workspace may have been destroyed during the await. From here on members are reached
        // through `self`, after this check.
        if (!self)
            co_return;
        // The script and the shot cats belong to the brief shown before, so they go together with
        // it. The mode switches to picks, and the flag falls before `rebuild()` so that no busy
        // button is drawn again.
        self->m_brief = brief.toMap();
        self->m_script.reset();
        self->m_shotCats.clear();
        self->m_radarMode = QStringLiteral("picks");
        self->m_borrowing = false;
        self->rebuild();
    } catch (const TransportError &) {
        // Handlers are tried from top to bottom, so the specific error types have to stay above
        // `std::exception`. This one shows a fixed text; the two below add the error's own
        // message.
        if (self) {
            self->m_borrowing = false;
            self->rebuild();
            toast(self, QStringLiteral("生成失败,请稍后重试"), {.error = true});
        }
    } catch (const AppError &e) {
        if (self) {
            self->m_borrowing = false;
            self->rebuild();
            toast(self, QStringLiteral("生成失败:") + e.message(), {.error = true});
        }
    } catch (const std::exception &e) {
        if (self) {
            self->m_borrowing = false;
            self->rebuild();
            toast(self, QStringLiteral("生成失败:") + plainFailureText(e), {.error = true});
        }
    }
}

// Keeps one loader per topic id, so a rebuild of the detail reuses it instead of making another.
// The QPointer is null once a loader has been destroyed, and then a new one takes over the entry.
// A widget has one parent, so adding a kept loader to a new strip moves it out of the old one.
QWidget *CreationWorkspace::trendFor(qint64 id)
{
    if (QPointer<TrendLoader> kept = m_trends.value(id))
        return kept;
    auto *t = new TrendLoader(id);
    m_trends.insert(id, t);
    return t;
}

// Reads `cover`, `title`, `hot_value` and `url` from `content`; an empty cover, heat text or url
// leaves its part out. The trend row appears when an id is given.
QWidget *CreationWorkspace::sourceStrip(const QJsonObject &content, const QString &source, std::optional<qint64> id)
{
    auto *box = new Box(AT::whiteA03, AT::hairline, 8);
    box->setObjectName(QStringLiteral("sourceStrip"));
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(10);
    const QString cover = mapStr(content, QStringLiteral("cover"));
    if (!cover.isEmpty())
        l->addWidget(new NetImg({.url = cover, .width = 62, .height = 40, .radius = 6}));
    auto *col = new QVBoxLayout;
    col->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(plazaNamed(chip(QStringLiteral("蹭 · ") + sourceName(source), AT::rose), QStringLiteral("stripSource")));
    const QString heat = stripHeat(mapInt(content, QStringLiteral("hot_value")));
    if (!heat.isEmpty()) {
        auto *h = label(heat, 11, AT::textDim);
        h->setFont(AT::monoStyle(AT::textDim, 11).font);
        first->addWidget(plazaNamed(h, QStringLiteral("stripHeat")));
    }
    first->addStretch();
    col->addLayout(first);
    col->addWidget(elided(mapStr(content, QStringLiteral("title")), 12, AT::textBody));
    if (id)
        col->addWidget(trendFor(*id));
    l->addLayout(col, 1);
    // The link does not open a browser: a tap puts the address on the clipboard and says so in a
    // toast. The copy needs no workspace, the toast does, so the check guards the toast alone.
    const QString url = mapStr(content, QStringLiteral("url"));
    if (!url.isEmpty()) {
        QPointer<CreationWorkspace> self(this);
        auto *look = new QWidget;
        auto *ll = new QHBoxLayout(look);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(3);
        ll->addWidget(label(QStringLiteral("看原视频"), 12, AT::accent, 500));
        ll->addWidget(Glyphs::label(Glyph::openInNew, 13, AT::accent));
        QWidget *open = tap(QStringLiteral("copySourceLink"), look, [self, url] {
            QApplication::clipboard()->setText(url);
            if (self)
                toast(self, QStringLiteral("原视频链接已复制"));
        });
        open->setProperty("text", QStringLiteral("看原视频"));
        l->addWidget(open);
    }
    return box;
}

// Sums up how a borrowed brief uses its topic: the kind of borrowing, the fit score and, for weak
// fits, the note that explains them.
QWidget *CreationWorkspace::borrowBanner(const ojson::Map &brief)
{
    auto *box = new Box(AT::whiteA03, AT::hairline, 8);
    box->setObjectName(QStringLiteral("borrowBanner"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(10, 8, 10, 8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // An empty mode still gives a chip, the general "蹭法"; `briefCard()` instead leaves the chip
    // out when the mode is null.
    row->addWidget(borrowChipOf(ostr(brief, QStringLiteral("borrow_mode"))));
    const ojson::Value fit = brief.value(QStringLiteral("fit_score"));
    // A null score leaves the figure out, so that "not scored" is not mistaken for a score of 0.
    if (!fit.isNull()) {
        const qint64 score = oint(fit);
        row->addWidget(label(QStringLiteral("匹配度 "), 11, AT::textDim));
        auto *s = label(QString::number(score), 12, fitColor(score), 700);
        s->setFont(AT::monoStyle(fitColor(score), 12, 700).font);
        row->addWidget(plazaNamed(s, QStringLiteral("fitScore")));
    }
    row->addStretch();
    row->addWidget(label(QStringLiteral("就蹭这条 · AI 落地"), 10.5, AT::textFaint));
    l->addLayout(row);
    const QString note = ostr(brief, QStringLiteral("honest_note"));
    // The note appears when there is no score or the score is under 60: 59 shows it, 60 hides it.
    if (!note.isEmpty() && (fit.isNull() || oint(fit) < 60))
        l->addWidget(plazaNamed(label(note, 11.5, AT::textDim, 400, true), QStringLiteral("honestNote")));
    return box;
}
