// The posting queue of the stand-in: today's slot with its library item, the
// queue window, the cadence, the hand-off to the publish desk (a re-post of an
// item posted before is refused until its slot has a refresh), and skip, swap,
// retire, a manual slot and the queue's fill. The queue is planned from the
// stored cadence over the next thirty days, from the library's active items,
// graded ones first; yesterday's post was seen on the profile, today's re-posts
// an item that went out once already, and a cat's full moon takes a slot.
//
// The world's tables it shares with the library routes (standin_content_library.cpp):
// "contentAccounts", "contentLibrary", "contentQueue" and the value "contentCadence".
// The queue is planned at its first read, when every area has seeded its tables.
//
// Routes: GET "/api/admin/content/today", GET "/api/admin/content/queue", PUT
// "/api/admin/content/cadence", POST "/api/admin/content/queue/manual", POST
// "/api/admin/content/queue/fill" and the prefix POST "/api/admin/content/queue/*"
// (".../handoff", ".../swap", ".../skip", ".../retire"). The slot's refresh (PUT
// "/api/admin/content/queue/*") belongs to the library routes.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_display.h"

#include "tests/support/net/loopback_server.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>
#include <QTime>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// Keeps a rolling posting calendar as JSON rows in the world's tables and answers the today card
// and the queue from it. A read first makes sure the plan exists, then marks today's due post as
// pushed, and only then builds its answer. The cadence decides which weekdays post and the ordered
// library pool decides what goes out; planDays joins the two and fills only days that have no slot
// yet. Slot actions work on a copy of a row, so a change counts only once the copy is written back
// to its table and the world is saved.
const QString kTodayAccounts = QStringLiteral("contentAccounts");
const QString kTodayLibrary = QStringLiteral("contentLibrary");
const QString kTodayQueue = QStringLiteral("contentQueue");

// The success envelope: code 0 with the answer under "data". Refusals carry no "data", only a
// message and perhaps a code.
Answer todayOk(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// A refusal is told apart by its HTTP status; the text code is added only when the status alone
// does not say enough, as with the 409 that asks for a refresh.
Answer todayRefused(const QString &message, int status, const QString &code = {})
{
    QJsonObject body{{"message", message}};
    if (!code.isEmpty())
        body.insert("code", code);
    return Answer::json(body, status);
}

// Year first and zero-padded, so comparing two keys as text orders them by date: "2024-09-30"
// sorts before "2024-10-01". The replanning, the queue window and its sort rely on this, so the
// format must not change on its own.
QString dayKeyOf(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Five posting days a week, resting on the third and the sixth day from `today` (a Monday
// rests on Wednesday and Saturday): the day the world is first read, and the day before it
// whose post was seen, are posting days, as the plan has them.
QJsonArray weekdaysAround(const QDate &today)
{
    QJsonArray days;
    // Asking QDate for the weekday of a shifted date handles the wrap past Sunday: from a Friday,
    // two days on is Sunday (7) and five days on is Wednesday (3). The two offsets are three days
    // apart, so they never name the same weekday, and five days remain.
    const int restA = today.addDays(2).dayOfWeek(), restB = today.addDays(5).dayOfWeek();
    for (int d = 1; d <= 7; ++d)
        if (d != restA && d != restB)
            days.append(d);
    return days;
}

// The weekdays depend on the day of the call, so two calls on different days can give different
// defaults. Callers that need a lasting answer go through cadenceOf, which stores the first one.
QJsonObject defaultCadence()
{
    return QJsonObject{{"weekdays", weekdaysAround(CalendarDate::beijingToday())}, {"no_repeat_days", 180}, {"event_share", 20},
                       {"remind_at", "08:30"},          {"tier_first", true},       {"primary_platform", "douyin"},
                       {"shoots_per_week", 3},          {"on_camera", false}};
}

// The cadence as stored; the first read stores the default, so that the days it names stay
// the world's own from then on.
QJsonObject cadenceOf(standin::State &state)
{
    QJsonObject stored = state.values.value("contentCadence").toObject();
    // An absent value reads as an empty object, so one test covers a world that has no cadence
    // yet. The caller gets a copy and has to insert it again under "contentCadence" for a change
    // to last.
    if (stored.isEmpty()) {
        stored = defaultCadence();
        state.values.insert("contentCadence", stored);
    }
    return stored;
}

// Weekday numbers as QDate::dayOfWeek counts them, 1 for Monday to 7 for Sunday, in the order they
// are stored. planDays compares them directly with a date's weekday.
QList<int> postingDays(standin::State &state)
{
    QList<int> days;
    for (const QJsonValue &v : cadenceOf(state).value("weekdays").toArray())
        days << v.toInt();
    return days;
}

// The first account marked primary wins; with none marked, the first account of the table stands
// for it. Nothing comes back only when the table is empty, and ensurePlanned then holds the plan
// back.
std::optional<QJsonObject> primaryAccount(standin::State &state)
{
    const QJsonArray &accounts = standin::table(state, kTodayAccounts);
    for (const QJsonValue &v : accounts)
        if (v.toObject().value("is_primary").toBool())
            return v.toObject();
    if (!accounts.isEmpty())
        return accounts.first().toObject();
    return std::nullopt;
}

// Gives a copy of the row. Changing it leaves the library as it was; retiring an item therefore
// looks the row up by index and writes it back.
std::optional<QJsonObject> libraryItemById(standin::State &state, qint64 id)
{
    const QJsonArray &library = standin::table(state, kTodayLibrary);
    const qsizetype i = standin::indexById(library, id);
    if (i < 0)
        return std::nullopt;
    return library[i].toObject();
}

// An item as the service answers it: its cover and source at this run's address.
QJsonObject itemAnswer(const standin::State &state, QJsonObject item)
{
    // take() removes the stored key as it reads it, so the answer carries "cover_url" in place of
    // "cover_key" and never both. The library row is untouched, because the item came in by value.
    if (item.contains("cover_key"))
        item.insert("cover_url", standin::pictureUrl(state, item.take("cover_key").toString()));
    // Rows dated by their distance from today, as the library's answer dates them.
    if (item.contains("days_ago"))
        item.insert("created_at", QString(dayKeyOf(CalendarDate::beijingToday().addDays(-item.take("days_ago").toInt())) +
                                          QStringLiteral("T10:00:00+08:00")));
    // Only an address that starts with a slash gets the run's base in front; a full address passes
    // as it is. The hand-off depends on this, since it accepts a video only with an "http"
    // address.
    if (item.value("asset_url").toString().startsWith(u'/'))
        item.insert("asset_url", QString(state.base + item.value("asset_url").toString()));
    return item;
}

// The items a plan draws from: active ones, graded first (S, A, B), then the rest, each by likes.
QList<QJsonObject> planPool(standin::State &state)
{
    QList<QJsonObject> pool;
    for (const QJsonValue &v : standin::table(state, kTodayLibrary))
        if (v.toObject().value("status").toString() != u"frozen")
            pool << v.toObject();
    // Any tier other than S, A or B, a missing one included, ranks last with 3.
    const auto rank = [](const QJsonObject &o) {
        const QString t = o.value("tier").toString();
        return t == u"S" ? 0 : t == u"A" ? 1 : t == u"B" ? 2 : 3;
    };
    // Likes count only within one rank: a B item with 10 likes still comes before an unverified
    // one with 5000. The stable sort keeps the table's order for equal likes, so the same library
    // gives the same plan.
    std::stable_sort(pool.begin(), pool.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a.value("likes").toInteger() > b.value("likes").toInteger();
    });
    return pool;
}

// Draws a fresh id and builds the row but does not queue it; the caller appends it, often after
// adding fields. Without an item the "library_item_id" key is left out and reads back as 0, which
// the other methods take as no item. "refresh" starts empty, and the hand-off tests just that.
QJsonObject newSlot(standin::State &state, const QDate &day, const QString &kind, const QString &source,
                    std::optional<qint64> itemId, const QString &reason)
{
    QJsonObject slot{{"id", standin::nextId(state, QStringLiteral("contentQueueItem"), 1)},
                     {"slot_date", dayKeyOf(day)},
                     {"kind", kind},
                     {"source", source},
                     {"state", "planned"},
                     {"refresh", QJsonObject{}},
                     {"reason", reason}};
    if (itemId)
        slot.insert("library_item_id", *itemId);
    return slot;
}

// The important day of the plan: the youngest litter's 满月, named by its kitten; none once
// the day has passed.
std::optional<QJsonObject> fullMoonEvent(standin::State &state)
{
    const std::optional<standin::FullMoon> moon = standin::youngestFullMoon(state);
    // The event still counts on the day itself and disappears the day after. Without a kitten that
    // has a readable birthday there is no event either.
    if (!moon || moon->day < CalendarDate::beijingToday())
        return std::nullopt;
    const QString name = moon->cat.value("name").toString();
    return QJsonObject{{"kind", "full_moon"},
                       {"date", dayKeyOf(moon->day)},
                       {"cat_id", moon->cat.value("id")},
                       {"cat_name", name},
                       {"label", ""},
                       {"note", QStringLiteral("%1这窝满月了,拍一条排排坐").arg(name)},
                       {"reason", QStringLiteral("满月当周发,收藏最多")}};
}

// Plans the days from `from` to `to` that have no slot yet, along the cadence.
void planDays(standin::State &state, const QDate &from, const QDate &to)
{
    QJsonArray &queue = standin::table(state, kTodayQueue);
    QSet<QString> taken;
    QSet<qint64> used;
    // Every slot blocks its day whatever its state, so a skipped or posted day is not planned
    // over. Every item a slot names is blocked too, including one already posted. Slots without an
    // item add a harmless 0.
    for (const QJsonValue &v : queue) {
        taken.insert(v.toObject().value("slot_date").toString());
        used.insert(v.toObject().value("library_item_id").toInteger());
    }
    QList<QJsonObject> pool;
    for (const QJsonObject &o : planPool(state))
        if (!used.contains(o.value("id").toInteger()))
            pool << o;
    // Cadence and event are read once before the loop, so the whole range is planned by the same
    // rules.
    const QList<int> days = postingDays(state);
    const QJsonObject event = fullMoonEvent(state).value_or(QJsonObject{});
    // Counts the posting days planned by this call only; rest days and days already taken do not
    // move it. The rhythm of filming and making therefore starts anew with each call.
    int posting = 0;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (taken.contains(dayKeyOf(d)))
            continue;
        // Rest is decided before the event, so a full moon that falls on a resting weekday gets a
        // rest slot and no event slot.
        if (!days.contains(d.dayOfWeek())) {
            queue.append(newSlot(state, d, QStringLiteral("rest"), QStringLiteral("rotation"), std::nullopt,
                                 QStringLiteral("按节奏今天休息")));
            continue;
        }
        ++posting;
        // The event takes the place of whatever the count would have given. The day has been
        // counted already, so an event on the fifth posting day replaces that day's make slot and
        // the next one comes at the tenth.
        if (!event.isEmpty() && dayKeyOf(d) == event.value("date").toString()) {
            QJsonObject slot = newSlot(state, d, QStringLiteral("make"), QStringLiteral("event"), std::nullopt,
                                       event.value("reason").toString());
            slot.insert("event_ref", QJsonObject{{"cat_id", event.value("cat_id")}, {"cat_name", event.value("cat_name")},
                                                 {"kind", QStringLiteral("满月")}, {"label", QString()}});
            queue.append(slot);
        } else if (posting % 7 == 0) {
            queue.append(newSlot(state, d, QStringLiteral("shoot"), QStringLiteral("rotation"), std::nullopt,
                                 QStringLiteral("拍一段猫咪晒太阳,十秒就够")));
        } else if (posting % 5 == 0 || pool.isEmpty()) {
            queue.append(newSlot(state, d, QStringLiteral("make"), QStringLiteral("rotation"), std::nullopt,
                                 QStringLiteral("相册里有新片段,剪一条新的")));
        } else {
            // Taking the item out of the local pool keeps it from being planned twice in this
            // call, and the pool's order puts the best graded items on the earliest days.
            const QJsonObject item = pool.takeFirst();
            const QString tier = item.value("tier").toString();
            queue.append(newSlot(state, d, QStringLiteral("post"), QStringLiteral("rotation"), item.value("id").toInteger(),
                                 tier == u"unverified" ? QStringLiteral("库里还没发过的,试试水")
                                                       : QStringLiteral("%1 级,上次发数据好").arg(tier)));
        }
    }
}

// The first read plans yesterday (posted and seen), today (a re-post of an item posted
// once) and the thirty days after.
void ensurePlanned(standin::State &state)
{
    // Runs on every call, ahead of the planned check, so published works are synced even when the
    // plan already stands.
    standin::syncPublishedWorks(state);
    // Without an account the flag stays unset, so the first read after one is added makes the
    // plan.
    if (state.values.value("contentQueuePlanned").toBool() || !primaryAccount(state))
        return;
    state.values.insert("contentQueuePlanned", true);
    QJsonArray &queue = standin::table(state, kTodayQueue);
    const QList<QJsonObject> pool = planPool(state);
    const QDate today = CalendarDate::beijingToday();
    // Gives the first imported item in plan order that no slot names, either one that has gone out
    // before or one that has not. It looks through the live queue at each call, so today's pick
    // already sees the slot added for yesterday.
    auto pick = [&](bool postedBefore) -> std::optional<QJsonObject> {
        for (const QJsonObject &o : pool) {
            const qint64 id = o.value("id").toInteger();
            bool usedAlready = false;
            for (const QJsonValue &v : queue)
                usedAlready |= v.toObject().value("library_item_id").toInteger() == id;
            if (!usedAlready && o.value("source").toString() == u"imported" && (o.value("times_posted").toInt() > 0) == postedBefore)
                return o;
        }
        return std::nullopt;
    };
    // Yesterday's post and today's re-post, on the days the cadence posts.
    const QList<int> days = postingDays(state);
    // On a resting weekday, or when no item fits, yesterday gets no slot and the today answer
    // reports nothing detected.
    if (const auto y = days.contains(today.addDays(-1).dayOfWeek()) ? pick(false) : std::nullopt) {
        QJsonObject slot = newSlot(state, today.addDays(-1), QStringLiteral("post"), QStringLiteral("rotation"),
                                   y->value("id").toInteger(), QStringLiteral("A 级,趁热再发"));
        slot.insert("state", "posted");
        slot.insert("detected_at", QString(dayKeyOf(today.addDays(-1)) + QStringLiteral("T21:10:00+08:00")));
        queue.append(slot);
    }
    // When nothing fits here, today stays open and planDays below fills it by the ordinary rules.
    // When a slot is added, planDays finds the day taken and begins with tomorrow.
    if (const auto t = days.contains(today.dayOfWeek()) ? pick(true) : std::nullopt) {
        QJsonObject slot = newSlot(state, today, QStringLiteral("post"), QStringLiteral("rotation"),
                                   t->value("id").toInteger(), QStringLiteral("它是你这个号点赞最多的一条,半年没发了"));
        queue.append(slot);
    }
    planDays(state, today, today.addDays(30));
    standin::saveWorld(state);
}

// "保存并重排": the planned slots after today are planned again along the stored cadence.
void replanAfterToday(standin::State &state)
{
    QJsonArray &queue = standin::table(state, kTodayQueue);
    const QString today = dayKeyOf(CalendarDate::beijingToday());
    // Walks from the end, so removing a row does not shift the ones still to be visited.
    for (qsizetype i = queue.size() - 1; i >= 0; --i) {
        const QJsonObject s = queue[i].toObject();
        // Today's slot and anything no longer "planned", such as a skipped slot, stay and keep
        // their day and item blocked. The items of the removed slots are free again.
        if (s.value("slot_date").toString() > today && s.value("state").toString() == u"planned")
            queue.removeAt(i);
    }
    // Must follow the removal, as planDays passes over days that still have a slot.
    planDays(state, CalendarDate::beijingToday().addDays(1), CalendarDate::beijingToday().addDays(30));
}

qsizetype slotIndex(standin::State &state, qint64 id)
{
    return standin::indexById(standin::table(state, kTodayQueue), id);
}

// Several slots can share a day: a manual post is appended without removing a planned post, and it
// then wins as the later row.
std::optional<QJsonObject> slotOn(standin::State &state, const QString &day)
{
    std::optional<QJsonObject> found;
    for (const QJsonValue &v : standin::table(state, kTodayQueue))
        if (v.toObject().value("slot_date") == day)
            found = v.toObject(); // the later one of a day decides, as the view reads it
    return found;
}

QJsonObject slotEntry(standin::State &state, const QJsonObject &slot)
{
    QJsonObject entry{{"queue", slot}};
    const qint64 itemId = slot.value("library_item_id").toInteger();
    // An id of 0 means the slot has no item and skips the lookup. Both that case and an item the
    // library does not hold answer an empty object, so "item" is present in every entry.
    if (const auto item = itemId ? libraryItemById(state, itemId) : std::nullopt)
        entry.insert("item", itemAnswer(state, *item));
    else
        entry.insert("item", QJsonObject{});
    return entry;
}

} // namespace

// Counts the stored weekdays. On a world without a cadence this read also stores the default.
int standin::contentPostsPerWeek(State &state)
{
    return int(postingDays(state).size());
}

// Turns a number of posts into weekdays. The wish is held between 1 and 7, and if the count
// already matches, neither the cadence nor the queue is touched, so chosen weekdays survive.
void standin::setContentPostsPerWeek(State &state, int perWeek)
{
    perWeek = std::clamp(perWeek, 1, 7);
    QList<int> days = postingDays(state);
    if (days.size() == perWeek)
        return;
    // Fewer: the last posting days of the week rest; more: the resting days post, Monday first.
    while (days.size() > perWeek)
        days.removeLast();
    // With Monday, Tuesday, Thursday, Friday and Sunday stored, a wish for 3 leaves Monday,
    // Tuesday and Thursday, while a wish for 6 adds Wednesday, the first resting day.
    for (int d = 1; d <= 7 && days.size() < perWeek; ++d)
        if (!days.contains(d))
            days << d;
    // Added days were put at the end; sorting restores week order, which the trimming above needs
    // to drop the last days of the week next time.
    std::sort(days.begin(), days.end());
    QJsonObject cadence = cadenceOf(state);
    QJsonArray weekdays;
    for (int d : std::as_const(days))
        weekdays.append(d);
    cadence.insert("weekdays", weekdays);
    state.values.insert("contentCadence", cadence);
    // Before the first plan there is nothing to redo: ensurePlanned will read the cadence just
    // stored.
    if (state.values.value("contentQueuePlanned").toBool())
        replanAfterToday(state);
}

// Finds the latest birthday among cats with a litter and takes the full moon day from it. The day
// may lie in the past; fullMoonEvent does that check.
std::optional<standin::FullMoon> standin::youngestFullMoon(State &state)
{
    std::optional<FullMoon> youngest;
    QDate born;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        if (cat.value("litter_id").toInteger() <= 0)
            continue;
        const std::optional<QDate> b = CalendarDate::decode(cat.value("birthday").toInteger());
        // The strict comparison keeps the first kitten in table order when littermates share a
        // birthday, so the event's name does not jump between them.
        if (b && (!youngest || *b > born)) {
            born = *b;
            youngest = FullMoon{cat, cat_display::fullMoonDay(*b)};
        }
    }
    return youngest;
}

QDate standin::contentStockUntil(State &state, qint64 ready)
{
    const qint64 perWeek = std::max<qint64>(1, postingDays(state).size());
    return CalendarDate::beijingToday().addDays((ready * 7 + perWeek - 1) / perWeek);
}

namespace {

// Counts the items that are not frozen by tier. The four tiers start at 0, so an empty library
// still answers all of them.
QJsonObject stockOf(standin::State &state)
{
    QJsonObject stock{{"S", 0}, {"A", 0}, {"B", 0}, {"unverified", 0}};
    qint64 ready = 0;
    for (const QJsonValue &v : standin::table(state, kTodayLibrary)) {
        const QJsonObject item = v.toObject();
        if (item.value("status").toString() == u"frozen")
            continue;
        // A row without a tier counts as unverified and so does not add to "ready", which covers
        // graded items only.
        const QString tier = item.value("tier").toString(QStringLiteral("unverified"));
        stock.insert(tier, stock.value(tier).toInteger() + 1);
        ready += tier != u"unverified";
    }
    stock.insert("ready", ready);
    // With nothing ready the key is left out, rather than naming today as the end of the stock.
    if (ready > 0) {
        stock.insert("stock_until", dayKeyOf(standin::contentStockUntil(state, ready)));
    }
    return stock;
}

// Adds each tag after the description as " #tag". With an empty description the text would start
// with that space, hence the trim.
QString captionOf(const QJsonObject &item)
{
    QString caption = item.value("description").toString();
    for (const QJsonValue &t : item.value("tags").toArray())
        caption += QStringLiteral(" #") + t.toString();
    return caption.trimmed();
}

// Today's post is pushed to the phone at the cadence's "remind_at", Beijing time, and not
// before: a slot read earlier is still "planned".
void pushWhenDue(standin::State &state)
{
    const QTime at = QTime::fromString(cadenceOf(state).value("remind_at").toString(), QStringLiteral("HH:mm"));
    // An unreadable "remind_at" means no push at all. The comparison is strict, so with 08:30 set
    // a read at 08:30:00 pushes and one at 08:29:59 does not.
    if (!at.isValid() || CalendarDate::beijingNow().time() < at)
        return;
    QJsonArray &queue = standin::table(state, kTodayQueue);
    const QString today = dayKeyOf(CalendarDate::beijingToday());
    for (qsizetype i = 0; i < queue.size(); ++i) {
        QJsonObject slot = queue[i].toObject();
        // Only a planned post with an item qualifies; make, shoot and rest slots never become
        // pushed. A pushed slot fails this test on the next read, so the world is saved only when
        // something changed.
        if (slot.value("slot_date").toString() == today && slot.value("kind").toString() == u"post"
            && slot.value("state").toString() == u"planned" && slot.value("library_item_id").toInteger() > 0) {
            slot.insert("state", "pushed");
            queue[i] = slot;
            standin::saveWorld(state);
        }
    }
}

QJsonObject todayReply(standin::State &state)
{
    // The plan must exist before the push looks for today's slot, and the push must come before
    // the slot is read below, or this answer would still show it as planned.
    ensurePlanned(state);
    pushWhenDue(state);
    const QDate today = CalendarDate::beijingToday();
    // "mode" looks at the size of the library with frozen items included: 9 rows are cold and 10
    // are warm.
    QJsonObject reply{{"date", dayKeyOf(today)},
                      {"cadence", cadenceOf(state)},
                      {"stock", stockOf(state)},
                      {"mode", standin::table(state, kTodayLibrary).size() >= 10 ? "warm" : "cold"}};
    const std::optional<QJsonObject> account = primaryAccount(state);
    // Without an account nothing is planned, so the answer ends here with an empty account and
    // without the queue, yesterday and events.
    if (!account) {
        reply.insert("account", QJsonObject{});
        return reply;
    }
    reply.insert("account", *account);
    if (const auto slot = slotOn(state, dayKeyOf(today))) {
        reply.insert("queue", *slot);
        reply.insert("refresh", slot->value("refresh"));
        const qint64 itemId = slot->value("library_item_id").toInteger();
        // The item and its caption come together or not at all; a rest, make or shoot slot answers
        // only the slot itself and its refresh.
        if (const auto item = itemId ? libraryItemById(state, itemId) : std::nullopt) {
            reply.insert("item", itemAnswer(state, *item));
            reply.insert("caption", captionOf(*item));
        }
    }
    QJsonObject yesterday{{"detected", false}};
    // Only a slot in state "posted" counts as seen. If its item is no longer in the library, the
    // likes are 0 and the title is null.
    if (const auto slot = slotOn(state, dayKeyOf(today.addDays(-1))); slot && slot->value("state").toString() == u"posted") {
        const auto item = libraryItemById(state, slot->value("library_item_id").toInteger());
        yesterday = QJsonObject{{"detected", true}, {"likes", item ? item->value("likes").toInteger() / 40 : 0},
                                {"posted_at", QStringLiteral("20:06")}, {"title", item ? item->value("title") : QJsonValue()}};
    }
    reply.insert("yesterday", yesterday);
    QJsonArray events;
    if (const auto event = fullMoonEvent(state))
        events.append(*event);
    reply.insert("events", events);
    return reply;
}

// The publish desk's hand-off of a slot; a re-post of an item posted before needs a refresh.
Answer handoff(standin::State &state, qsizetype index)
{
    const QJsonObject slot = standin::table(state, kTodayQueue)[index].toObject();
    const auto item = libraryItemById(state, slot.value("library_item_id").toInteger());
    // Both are needed: a make or rest slot has nothing to send, and a post slot may name an item
    // the library does not hold.
    if (slot.value("kind").toString() != u"post" || !item)
        return todayRefused(QStringLiteral("这一格没有要发的内容"), 422);
    const QJsonObject refresh = slot.value("refresh").toObject();
    // An item with "times_posted" 1 and an empty refresh is refused with 409, and the code tells
    // the desk why; once the slot's refresh holds anything, it passes. An item that never went out
    // needs none.
    if (item->value("times_posted").toInt() > 0 && refresh.isEmpty())
        return todayRefused(QStringLiteral("这条要先翻新再发"), 409, QStringLiteral("REFRESH_REQUIRED"));
    const QJsonObject shown = itemAnswer(state, *item);
    // The kind comes from the item's stored media kind: "image" makes a note, and anything else, a
    // missing kind included, is handled as a video.
    const bool note = item->value("stats").toObject().value("media").toObject().value("kind").toString() == u"image";
    const QString asset = shown.value("asset_url").toString();
    QJsonArray media;
    if (note) {
        // A note's pictures are the first three of the item's first cat; an item without cats
        // falls back to one fixed cat id.
        const qint64 cat = item->value("cat_ids").toArray().isEmpty() ? 1001 : item->value("cat_ids").toArray().first().toInteger();
        for (int n = 1; n <= 3; ++n)
            media.append(standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(cat).arg(n)));
    } else if (asset.startsWith(u"http")) {
        media.append(asset);
    }
    const std::optional<QJsonObject> account = primaryAccount(state);
    QJsonObject payload{{"queue_id", slot.value("id")},
                        {"kind", note ? "note" : "video"},
                        {"media", media},
                        {"asset_url", asset},
                        {"title", refresh.value("title").toString(item->value("title").toString())},
                        {"description", item->value("description")},
                        {"tags", item->value("tags")},
                        {"platform", account ? account->value("platform") : QJsonValue("douyin")}};
    const QString cover = refresh.value("cover_url").toString();
    payload.insert("cover_url", cover.isEmpty() ? shown.value("cover_url") : QJsonValue(cover));
    // The slot's state stays: a hand-off is no push to the phone, and the post is out only once
    // the desk registers it.
    return todayOk(QJsonObject{{"payload", payload},
                               {"publish_job_id", standin::nextId(state, QStringLiteral("contentHandoff"), 1)}});
}

void install(LoopbackServer &server, standin::State &state)
{
    server.on("GET", QStringLiteral("/api/admin/content/today"),
              [&state](const RecordedRequest &) { return todayOk(todayReply(state)); });
    // Without "from" and "to" the whole queue is answered; each bound works alone, and both
    // include their own day.
    server.on("GET", QStringLiteral("/api/admin/content/queue"), [&state](const RecordedRequest &r) {
        ensurePlanned(state);
        pushWhenDue(state);
        const QString from = r.queryValue(QStringLiteral("from")), to = r.queryValue(QStringLiteral("to"));
        QList<QJsonObject> slots;
        for (const QJsonValue &v : standin::table(state, kTodayQueue)) {
            const QString day = v.toObject().value("slot_date").toString();
            if ((from.isEmpty() || day >= from) && (to.isEmpty() || day <= to))
                slots << v.toObject();
        }
        // Manual slots sit at the end of the table, so the rows need sorting by day. The sort is
        // stable, so a day's slots keep their table order and the later one still decides.
        std::stable_sort(slots.begin(), slots.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value("slot_date").toString() < b.value("slot_date").toString();
        });
        QJsonArray items;
        for (const QJsonObject &s : slots)
            items.append(slotEntry(state, s));
        return todayOk(QJsonObject{{"items", items}, {"mode", "warm"}});
    });
    server.on("PUT", QStringLiteral("/api/admin/content/cadence"), [&state](const RecordedRequest &r) {
        QJsonObject cadence = cadenceOf(state);
        const QJsonObject sent = r.jsonObject();
        // Merges what was sent into the stored cadence key by key. A key left out keeps its value,
        // and a key the cadence does not know is ignored.
        for (auto it = sent.begin(); it != sent.end(); ++it)
            if (cadence.contains(it.key()))
                cadence.insert(it.key(), it.value());
        // An empty list would leave the plan with rest days only, so the default weekdays take its
        // place.
        if (cadence.value("weekdays").toArray().isEmpty())
            cadence.insert("weekdays", weekdaysAround(CalendarDate::beijingToday()));
        // Stored before replanning, because planDays reads the cadence from the world and not from
        // this copy.
        state.values.insert("contentCadence", cadence);
        replanAfterToday(state);
        standin::saveWorld(state);
        return todayOk(cadence);
    });
    server.on("POST", QStringLiteral("/api/admin/content/queue/manual"), [&state](const RecordedRequest &r) {
        const QJsonObject body = r.jsonObject();
        const qint64 itemId = body.value("library_item_id").toInteger();
        const QDate day = QDate::fromString(body.value("slot_date").toString(), QStringLiteral("yyyy-MM-dd"));
        // A missing or misspelt date parses to an invalid QDate, and a missing item id reads as 0,
        // so one test covers absent and wrong input before anything changes.
        if (!libraryItemById(state, itemId) || !day.isValid())
            return todayRefused(QStringLiteral("缺少内容或日期"), 422);
        QJsonArray &queue = standin::table(state, kTodayQueue);
        // Only the day's rest slots make way. Another slot of that day stays, and the new one wins
        // by being appended after it.
        for (qsizetype i = queue.size() - 1; i >= 0; --i)
            if (queue[i].toObject().value("slot_date") == dayKeyOf(day) && queue[i].toObject().value("kind").toString() == u"rest")
                queue.removeAt(i);
        const QJsonObject slot = newSlot(state, day, QStringLiteral("post"), QStringLiteral("manual"), itemId,
                                         QStringLiteral("你亲手挑的这条"));
        queue.append(slot);
        standin::saveWorld(state);
        return todayOk(QJsonObject{{"queue_item", slot}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/queue/fill"), [&state](const RecordedRequest &) {
        state.values.remove("contentQueuePlanned");
        ensurePlanned(state);
        // With an account, ensurePlanned has just covered these days and this call adds nothing.
        // Without one it returned early, and this call does the planning.
        planDays(state, CalendarDate::beijingToday(), CalendarDate::beijingToday().addDays(30));
        standin::saveWorld(state);
        return todayOk(QJsonObject{{"ok", true}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/queue/*"), [&state](const RecordedRequest &r) {
        // The rest of the path reads as "12/skip": slot id, then action. An id that is not a
        // number becomes 0.
        const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
        const QString action = r.rest.section(u'/', 1, 1);
        const qsizetype i = slotIndex(state, id);
        if (i < 0)
            return todayRefused(QStringLiteral("这一格不存在"), 404);
        QJsonArray &queue = standin::table(state, kTodayQueue);
        // A copy. The branches below change it, and it reaches the queue only at the end, so a
        // branch that returns early leaves the stored slot alone.
        QJsonObject slot = queue[i].toObject();
        // What went out stays out, on its slot and with the title it went out with.
        if (slot.value("state").toString() == u"posted")
            return todayRefused(QStringLiteral("这一格已经发出去了"), 409);
        if (action == u"handoff")
            return handoff(state, i);
        if (action == u"skip") {
            // The slot keeps its item and its day, so later planning neither refills the day nor
            // books the item again.
            slot.insert("state", "skipped");
        } else if (action == u"swap") {
            const qint64 itemId = r.jsonObject().value("library_item_id").toInteger();
            if (!libraryItemById(state, itemId))
                return todayRefused(QStringLiteral("库里没有这条"), 422);
            slot.insert("library_item_id", itemId);
            slot.insert("kind", "post");
            slot.insert("state", "planned");
            slot.insert("source", "manual");
            // The old refresh belonged to the old item. Left in place, it would let a new item
            // that was posted before pass the hand-off without a refresh of its own.
            slot.insert("refresh", QJsonObject{});
            slot.insert("reason", QStringLiteral("你换上来的这条"));
        } else if (action == u"retire") {
            QJsonArray &library = standin::table(state, kTodayLibrary);
            const qsizetype li = standin::indexById(library, slot.value("library_item_id").toInteger());
            if (li >= 0) {
                QJsonObject item = library[li].toObject();
                // Has to come before planPool is read below, so that the retired item is no longer
                // in the pool.
                item.insert("status", "frozen");
                library[li] = item;
            }
            // The slot takes the next item of the plan that is not booked yet.
            QSet<qint64> used;
            for (const QJsonValue &v : queue)
                used.insert(v.toObject().value("library_item_id").toInteger());
            slot.insert("refresh", QJsonObject{});
            slot.insert("state", "planned");
            bool replaced = false;
            // The pool is in plan order, so the replacement is the best item no slot has booked.
            for (const QJsonObject &o : planPool(state))
                if (!used.contains(o.value("id").toInteger())) {
                    slot.insert("library_item_id", o.value("id"));
                    slot.insert("reason", QStringLiteral("顶上来的下一条"));
                    replaced = true;
                    break;
                }
            if (!replaced) {
                // With no free item left, the slot drops the retired one and becomes a rest day,
                // so it is neither pushed nor handed off.
                slot.remove("library_item_id");
                slot.insert("kind", "rest");
            }
        } else {
            return todayRefused(QStringLiteral("不认识的操作"), 404);
        }
        // The row was not moved or removed since its index was looked up, so the copy goes back to
        // the same place.
        queue[i] = slot;
        standin::saveWorld(state);
        return todayOk(QJsonObject{{"ok", true}});
    });
}

} // namespace

standin::Area contentTodayArea("content_today", install);
