// The content library of the stand-in: the merchant's bound platform accounts
// (a Douyin account bound from the start), the posts imported from them, the
// clips of the cats' albums and the works made in the program, graded S, A, B or
// unverified against the account's own median likes; binding another account
// starts an import task that is "running" for three status reads and then
// "done", with a batch of that platform's posts in the library. Also the
// re-posting's refresh: written titles (refused for an item without facts to
// write from), cover frames cut from the fetched source (none until it has
// been fetched), a note's images, and the save of a slot's refresh.
//
// The world's tables (shared with the today view's queue routes):
//   "contentAccounts"  the bound accounts,
//   "contentLibrary"   the items (cover addresses made at answer time from "cover_key"),
//   "contentQueue"     the queue's slots: "id", "slot_date", "kind", "source", "state",
//                      "library_item_id", "refresh", "reason";
// and the values "contentCadence" (the stored cadence, read for "weekdays") and
// "contentImports" (import task id → account, platform, reads).
//
// Routes: "/api/admin/content/library" and the prefix "/api/admin/content/library/*"
// (an item's PUT, "/enqueue", "/fetch-asset", "/refresh"; the exact
// ".../library/import-archive"), "/api/admin/content/accounts" and the prefix
// "/api/admin/content/accounts/*" ("bind", an account's PUT, "/sync", "/import"),
// "/api/admin/content/import/*", and PUT "/api/admin/content/queue/*" for a slot's refresh.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_video.h"

#include "shared/core/utils/calendar_date.h"

#include "tests/support/net/loopback_server.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// These names are the keys into the world's tables. The today view's queue routes use the same
// ones, so changing a string here cuts the two areas apart.
const QString kAccounts = QStringLiteral("contentAccounts");
const QString kLibrary = QStringLiteral("contentLibrary");
const QString kQueue = QStringLiteral("contentQueue");

Answer ok(const QJsonValue &data) { return Answer::json(QJsonObject{{"code", 0}, {"data", data}}); }
// The body's "code" repeats the HTTP status, so a client that reads either one sees the same
// refusal. In a success the code is 0.
Answer refused(const QString &message, int status = 400)
{
    return Answer::json(QJsonObject{{"code", status}, {"message", message}}, status);
}

// An ISO date counted from today in Beijing, negative for the past. Callers append a time with a
// fixed +08:00 offset, which fits because the date is Beijing's too.
QString day(int offset) { return CalendarDate::beijingToday().addDays(offset).toString(Qt::ISODate); }

// "s_pct" is the percentage of an account's posts graded S, "a_mult" and "b_mult" are multiples of
// its median likes, and "min_likes" is the floor below which no post is graded.
QJsonObject defaultTiering() { return QJsonObject{{"s_pct", 10}, {"a_mult", 3.0}, {"b_mult", 1.5}, {"min_likes", 100}}; }

// ---- grading

std::optional<qint64> medianOf(QList<qint64> likes)
{
    // With fewer than five posts there is no median, and grade() then leaves the whole account
    // unverified.
    if (likes.size() < 5)
        return std::nullopt;
    // The list came by value, so sorting it does not disturb the caller's order. With an even
    // count the upper of the two middle values is taken: the twenty Douyin samples give index 10,
    // which is 620.
    std::sort(likes.begin(), likes.end());
    return likes[likes.size() / 2];
}

// Gives a copy, or an empty object for an unknown id, which callers test with isEmpty(). Changes
// to the copy have to be written back to the table.
QJsonObject accountById(standin::State &state, qint64 id)
{
    const QJsonArray &accounts = standin::table(state, kAccounts);
    const qsizetype i = standin::indexById(accounts, id);
    return i < 0 ? QJsonObject{} : accounts[i].toObject();
}

// A row without "account_id" reads as 0 and so stays out of the figures of an account with a real
// id. This is also how importStatus() tells whether an account's posts have arrived.
QList<qint64> likesOf(standin::State &state, qint64 accountId)
{
    QList<qint64> likes;
    for (const QJsonValue &v : standin::table(state, kLibrary)) {
        const QJsonObject item = v.toObject();
        if (item.value("account_id").toInteger() == accountId)
            likes << item.value("likes").toInteger();
    }
    return likes;
}

// Grades an account's imported posts by its tiering, relative to its own median.
void grade(standin::State &state, qint64 accountId)
{
    // Does nothing for an unknown account. Otherwise it stores the median on the account and
    // regrades the account's rows from scratch, so it can be run again after the posts or the
    // tiering change.
    QJsonArray &accounts = standin::table(state, kAccounts);
    const qsizetype ai = standin::indexById(accounts, accountId);
    if (ai < 0)
        return;
    QJsonObject account = accounts[ai].toObject();
    const QJsonObject t = account.value("tiering").toObject();
    QList<qint64> likes = likesOf(state, accountId);
    const std::optional<qint64> median = medianOf(likes);
    // Too few posts are stored as an explicit null, which replaces a median from an earlier run.
    account.insert("baseline_median", median ? QJsonValue(*median) : QJsonValue());
    accounts[ai] = account;
    std::sort(likes.begin(), likes.end(), std::greater<>());
    // Whole-number division rounds down, and at least one post counts as S: 20 posts at 10% give
    // 2, while 6 posts give 0, raised to 1.
    const qsizetype sCount = std::max<qsizetype>(1, likes.size() * t.value("s_pct").toInt(10) / 100);
    // The S line is the likes of the last post inside that share, so ties with it are S as well.
    // The min() keeps the index inside the list when "s_pct" is above 100, and an empty list has
    // no element to read.
    const qint64 sLine = likes.isEmpty() ? 0 : likes[std::min(sCount, likes.size()) - 1];
    QJsonArray &library = standin::table(state, kLibrary);
    for (qsizetype i = 0; i < library.size(); ++i) {
        QJsonObject item = library[i].toObject();
        if (item.value("account_id").toInteger() != accountId)
            continue;
        const qint64 n = item.value("likes").toInteger();
        // Starting again from unverified lets a stricter tiering take away a grade given earlier.
        QString tier = QStringLiteral("unverified");
        if (median && n >= t.value("min_likes").toInt(100)) {
            if (n >= sLine)
                tier = QStringLiteral("S");
            else if (n >= t.value("a_mult").toDouble(3.0) * double(*median))
                tier = QStringLiteral("A");
            else if (n >= t.value("b_mult").toDouble(1.5) * double(*median))
                tier = QStringLiteral("B");
        }
        item.insert("tier", tier);
        // toObject() gave a copy, so the grade reaches the table only through this assignment.
        library[i] = item;
    }
}

// ---- the seed

struct Post {
    // UTF-16 text, as fromUtf16() in post() expects. It may be empty, and one sample is, which
    // exercises the untitled case.
    const char16_t *title;
    qint64 likes;
    // Counted back from today, so the seeded posts keep their age whatever day the world is made.
    int daysAgo;
    // Above 0, post() also gives the item a last posting date.
    int timesPosted;
    // True for a picture post: its media kind is "image" and it gets neither a duration nor a
    // fetched video.
    bool note;
};

// Builds one library row from a sample. Everything the sample does not say (cat, tags, length,
// fetched or not) is derived from n, the row's position in the library, so the same seed gives the
// same mix.
QJsonObject post(standin::State &state, qint64 accountId, const QString &platform, const Post &p, int n)
{
    // Stays within 1001 to 1060. As 7 and 60 share no factor, 60 consecutive rows get 60 different
    // cats: n = 0 gives 1001, n = 9 gives 1004.
    const qint64 catId = 1001 + (n * 7) % 60;
    const qint64 id = standin::nextId(state, QStringLiteral("contentLibraryItem"), 1);
    // Every fourth row (n % 4 == 3) has no recognised cat and every third (n % 3 == 2) no tags, so
    // screens meet both gaps. The cover and the description still use the cat. The tier is
    // provisional until grade() has seen the whole batch.
    QJsonObject item{{"id", id},
                     {"account_id", accountId},
                     {"source", "imported"},
                     {"platform", platform},
                     {"url", QStringLiteral("https://www.%1.example/post/%2").arg(platform).arg(id)},
                     {"title", QString::fromUtf16(p.title)},
                     {"description", QStringLiteral("%1的日常,欢迎来暖阳猫舍看猫").arg(standin::catName(state, catId))},
                     {"cover_key", QStringLiteral("cat-%1").arg(catId)},
                     {"published_at", QString(day(-p.daysAgo) + QStringLiteral("T20:00:00+08:00"))},
                     {"stats", QJsonObject{{"collect", p.likes / 12}, {"comment", p.likes / 30},
                                           {"media", QJsonObject{{"kind", p.note ? "image" : "video"}}}}},
                     {"likes", p.likes},
                     {"tier", "unverified"},
                     {"times_posted", p.timesPosted},
                     {"cat_ids", n % 4 == 3 ? QJsonArray{} : QJsonArray{catId}},
                     {"cat_names", n % 4 == 3 ? QJsonArray{} : QJsonArray{standin::catName(state, catId)}},
                     {"tags", n % 3 == 2 ? QJsonArray{} : QJsonArray{QStringLiteral("布偶猫"), QStringLiteral("猫舍日常")}},
                     {"status", "active"},
                     {"created_at", QString(day(-2) + QStringLiteral("T09:00:00+08:00"))}};
    // Lengths run from 9 to 44 seconds in steps of 5 and repeat after eight rows.
    if (!p.note)
        item.insert("duration_s", 9.0 + (n * 5) % 40);
    // The last posting is placed at a third of the post's age: 250 days gives 83 days ago. A
    // cooldown, ending 180 days after that posting, is added only when the posting is less than 20
    // days back.
    if (p.timesPosted > 0) {
        item.insert("last_posted_at", day(-p.daysAgo / 3));
        if (p.daysAgo / 3 < 20)
            item.insert("cooldown_until", day(180 - p.daysAgo / 3));
    }
    // The older half has its source fetched already: frames at once.
    if (n % 2 == 0 && !p.note)
        item.insert("asset_url", QStringLiteral("/standin-media/v_%1_1.mp4").arg(catId));
    return item;
}

// Built once and shared. The order is oldest first, because rows are appended in this order and
// the library route reads the table backwards to show the newest first. The likes are spread so
// that the default tiering yields each of the four grades.
const QList<Post> &douyinPosts()
{
    static const QList<Post> posts{
        {u"布丁第一次见猫爬架", 38200, 400, 1, false},   {u"凌晨三点的跑酷现场", 12600, 380, 0, false},
        {u"满月小奶猫集体干饭", 9800, 350, 1, false},     {u"它把我当猫妈了", 5400, 330, 0, false},
        {u"猫舍的早晨是这样的", 2100, 300, 0, false},     {u"布偶猫掉毛真相", 1800, 280, 0, false},
        {u"接回家第一天怎么过", 1350, 250, 2, false},     {u"小奶猫学走路", 990, 230, 0, false},
        {u"洗澡全程不挣扎", 760, 210, 0, false},          {u"猫咪体检日", 620, 190, 0, false},
        {u"选猫看哪几点", 540, 170, 0, false},            {u"姐妹俩抢窝", 480, 150, 0, false},
        {u"下午茶时间", 410, 130, 0, false},              {u"小猫打疫苗", 350, 110, 0, false},
        {u"猫砂盆怎么摆", 300, 90, 0, false},             {u"窗台晒太阳", 260, 70, 0, false},
        {u"", 180, 50, 0, false},                         {u"新来的小蓝猫", 120, 30, 0, false},
        {u"猫粮怎么换", 60, 20, 0, false},                {u"晚安", 0, 10, 0, false},
    };
    return posts;
}

// Six posts, just over the five a median needs. The median is 1500, so 6400 is the single S. The
// next best, 2200, misses the B line of 2250, and the rest stay unverified.
const QList<Post> &xhsPosts()
{
    static const QList<Post> posts{
        {u"布偶猫到家 30 天变化", 6400, 200, 0, true},   {u"猫舍参观指南", 2200, 160, 0, true},
        {u"新手养猫清单", 1500, 120, 0, true},          {u"一窝奶猫的满月照", 880, 80, 0, true},
        {u"毛色怎么看", 310, 60, 0, true},              {u"猫咪零食测评", 150, 40, 0, false},
    };
    return posts;
}

// Adds an account and makes it the primary one, whose median and thresholds summary() reports. It
// has no "baseline_median" until grade() has run for it.
qint64 addAccount(standin::State &state, const QString &platform, const QString &nickname, const QString &url)
{
    QJsonArray &accounts = standin::table(state, kAccounts);
    const qint64 id = standin::nextId(state, QStringLiteral("contentAccount"), 1);
    // The flag is cleared on the accounts already there before the new one is added, which keeps a
    // single primary.
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        QJsonObject a = accounts[i].toObject();
        a.insert("is_primary", false);
        accounts[i] = a;
    }
    accounts.append(QJsonObject{{"id", id}, {"platform", platform}, {"nickname", nickname}, {"profile_url", url},
                                {"is_primary", true}, {"tiering", defaultTiering()}, {"status", "active"},
                                {"consent_stats", true}, {"consent_case", false},
                                {"last_synced_at", QString(day(0) + QStringLiteral("T07:00:00+08:00"))}});
    return id;
}

// Appends a platform's whole batch without looking for rows already there, so a second call for
// the same account would double its posts. importStatus() checks for that before it calls.
void importPosts(standin::State &state, qint64 accountId, const QString &platform)
{
    // Any platform other than "xhs" gets the Douyin samples.
    const QList<Post> &posts = platform == u"xhs" ? xhsPosts() : douyinPosts();
    QJsonArray &library = standin::table(state, kLibrary);
    // Numbering goes on from the rows already in the library, so a later batch continues the cycle
    // of cats, tags and lengths instead of restarting it.
    int n = int(library.size());
    for (const Post &p : posts)
        library.append(post(state, accountId, platform, p, n++));
    // Grading waits for the full batch, since both the median and the S line depend on all of the
    // account's posts.
    grade(state, accountId);
}

void seedLibrary(standin::State &state)
{
    // Both tables are created even when they stay empty. The check for the library table in
    // install() and syncPublishedWorks() then finds it and does not seed again.
    standin::table(state, kAccounts) = QJsonArray{};
    standin::table(state, kLibrary) = QJsonArray{};
    // The queue is shared with the today view, so one that already exists is kept as it is.
    if (!state.tables.contains(kQueue))
        standin::table(state, kQueue) = QJsonArray{};
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    // The seeded account skips the import task: its posts are in the library and graded before the
    // first request.
    const qint64 douyin = addAccount(state, QStringLiteral("douyin"), QStringLiteral("暖阳猫舍"),
                                     QStringLiteral("https://www.douyin.com/user/nuanyang"));
    importPosts(state, douyin, QStringLiteral("douyin"));
    // The albums' recent clips (the make desk's videos) and one work made here.
    QJsonArray &library = standin::table(state, kLibrary);
    // The clips take ids from the same counter as the posts, because the routes look items up by
    // id alone across all sources.
    for (const QJsonValue &v : standin::recentArchiveClips(state)) {
        QJsonObject clip = v.toObject();
        clip.insert("id", standin::nextId(state, QStringLiteral("contentLibraryItem"), 1));
        library.append(clip);
    }
    // This row has no "project_id", which reads as 0, so syncPublishedWorks() does not take it for
    // the work of a project with a real id.
    library.append(QJsonObject{{"id", standin::nextId(state, QStringLiteral("contentLibraryItem"), 1)},
                               {"source", "work"}, {"platform", "douyin"},
                               {"title", QStringLiteral("一窝小布偶的第一次洗澡")}, {"cover_key", QStringLiteral("cat-1020")},
                               {"duration_s", 21.0}, {"likes", 0}, {"tier", "unverified"}, {"times_posted", 0},
                               {"cat_ids", QJsonArray{1020}}, {"cat_names", QJsonArray{standin::catName(state, 1020)}},
                               {"tags", QJsonArray{QStringLiteral("洗澡")}}, {"status", "active"},
                               {"asset_url", QStringLiteral("/standin-media/v_1020_1.mp4")},
                               {"stats", QJsonObject{{"media", QJsonObject{{"kind", "video"}}}}}});
    // One item held back from the queue.
    QJsonObject held = library[5].toObject();
    held.insert("status", "frozen");
    library[5] = held;
}

// ---- answers

} // namespace

// Brings the library level with the published works, one row per project, and can be repeated
// without adding doubles. Returns the position of projectId's row, or -1 if that project has no
// published work. The position holds only until rows are added or removed.
qsizetype standin::syncPublishedWorks(State &state, qint64 projectId)
{
    // Seeding comes first when the table is missing. If a work were added before that, the table
    // would exist and the sample would no longer be seeded.
    if (!state.tables.contains(kLibrary))
        seedLibrary(state);
    QJsonArray &library = table(state, kLibrary);
    qsizetype found = -1;
    for (const QJsonValue &v : publishedWorkRows(state)) {
        QJsonObject row = v.toObject();
        const qint64 project = row.value("project_id").toInteger();
        qsizetype at = -1;
        // The source is checked as well as the project, since rows of other sources may have no
        // project and would read as 0.
        for (qsizetype i = 0; i < library.size(); ++i)
            if (library.at(i).toObject().value("source").toString() == u"work" && library.at(i).toObject().value("project_id").toInteger() == project)
                at = i;
        if (at < 0) {
            // A new work takes its own library id, separate from its project id, and counts as
            // created when it was published.
            row.insert("id", nextId(state, QStringLiteral("contentLibraryItem"), 1));
            row.insert("created_at", row.value("published_at"));
            library.append(row);
            at = library.size() - 1;
        } else {
            // The library's own facts (grade, posts through the queue, status) stay; the
            // work's own follow the work.
            QJsonObject kept = library.at(at).toObject();
            // A field the work does not carry is left as the library has it, not blanked.
            for (const char *key : {"platform", "title", "cover_key", "asset_url", "duration_s", "cat_ids", "cat_names"})
                if (row.contains(QLatin1String(key)))
                    kept.insert(QLatin1String(key), row.value(QLatin1String(key)));
            library[at] = kept;
        }
        if (project == projectId)
            found = at;
    }
    return found;
}

namespace {

// Turns a stored row into the form clients get. It works on a copy and removes "cover_key" and
// "days_ago", so its result must not be written back: the row would lose what its cover and date
// are made from.
QJsonObject itemJson(const standin::State &state, QJsonObject item)
{
    item.insert("cover_url", standin::pictureUrl(state, item.take("cover_key").toString()));
    // Rows dated by their distance from today stay recent in a world kept for days.
    if (item.contains("days_ago"))
        item.insert("created_at", QString(day(-item.take("days_ago").toInt()) + QStringLiteral("T10:00:00+08:00")));
    // Stored addresses are relative and get the server's base only here. An address that is
    // already absolute passes unchanged.
    if (item.value("asset_url").toString().startsWith(u'/'))
        item.insert("asset_url", QString(state.base + item.value("asset_url").toString()));
    return item;
}

// Gives the row's position, negative when there is none. Look it up again after the table has
// changed.
qsizetype itemIndex(standin::State &state, qint64 id) { return standin::indexById(standin::table(state, kLibrary), id); }

// Counts over the whole library, whatever filter the request used.
QJsonObject summary(standin::State &state)
{
    // The four grades start at 0 so that a grade without items still appears in the answer.
    QJsonObject counts{{"S", 0}, {"A", 0}, {"B", 0}, {"unverified", 0}};
    qint64 ready = 0;
    qint64 history = 0;
    qint64 total = 0;
    for (const QJsonValue &v : standin::table(state, kLibrary)) {
        const QJsonObject item = v.toObject();
        ++total;
        const QString tier = item.value("tier").toString();
        counts.insert(tier, counts.value(tier).toInteger() + 1);
        if (item.value("source").toString() == u"imported")
            ++history;
        // Ready means graded and not frozen; unverified items are not counted as stock.
        if (item.value("status").toString() != u"frozen" && tier != u"unverified")
            ++ready;
    }
    QJsonObject primary;
    for (const QJsonValue &a : standin::table(state, kAccounts))
        if (a.toObject().value("is_primary").toBool())
            primary = a.toObject();
    // With no account, "median" is left out, because inserting an undefined value into a
    // QJsonObject removes the key, and the default thresholds are shown. The mode is "warm" from
    // ten imported posts on.
    QJsonObject out{{"counts", counts},
                    {"median", primary.value("baseline_median")},
                    {"thresholds", primary.value("tiering").toObject().isEmpty() ? defaultTiering() : primary.value("tiering")},
                    {"mode", history >= 10 ? "warm" : "cold"},
                    {"ready", ready},
                    {"total", total},
                    {"history", history}};
    // With nothing ready there is no date to give, so the key is absent.
    if (ready > 0)
        out.insert("stock_until", standin::contentStockUntil(state, ready).toString(Qt::ISODate));
    return out;
}

// Weekdays in Qt's numbering, 1 for Monday to 7 for Sunday, as enqueue() compares them with
// dayOfWeek(). Its search ends only on a day in this list, so at least one valid day is needed.
QList<int> cadenceDays(standin::State &state)
{
    standin::contentPostsPerWeek(state); // stores the default cadence when there is none yet
    QList<int> days;
    for (const QJsonValue &v : state.values.value("contentCadence").toObject().value("weekdays").toArray())
        days << v.toInt();
    return days;
}

// Books an item into the first posting day after `after` that holds no post yet.
QJsonObject enqueue(standin::State &state, qint64 itemId)
{
    QJsonArray &queue = standin::table(state, kQueue);
    // The search starts from today, so the earliest day it can give is tomorrow.
    QDate after = CalendarDate::beijingToday();
    // Walks backwards because removeAt() shifts the later slots down. The item's planned slots are
    // removed and the search moves past the latest of them, so asking again postpones the item:
    // planned for the 5th, it goes to the first open posting day after the 5th.
    for (qsizetype i = queue.size() - 1; i >= 0; --i) {
        const QJsonObject slot = queue[i].toObject();
        if (slot.value("library_item_id").toInteger() == itemId && slot.value("state").toString() == u"planned") {
            after = std::max(after, QDate::fromString(slot.value("slot_date").toString(), Qt::ISODate));
            queue.removeAt(i);
        }
    }
    // Collected after the item's old slots are gone. Rest slots do not hold a day, so a post may
    // replace one.
    QSet<QString> taken;
    for (const QJsonValue &v : queue) {
        const QJsonObject slot = v.toObject();
        if (slot.value("kind").toString() != u"rest")
            taken.insert(slot.value("slot_date").toString());
    }
    const QList<int> days = cadenceDays(state);
    QDate d = after.addDays(1);
    // Skips days that are taken and days outside the cadence. With posting days Monday, Wednesday
    // and Friday, starting after a Monday whose Wednesday is taken, it stops at Friday.
    while (taken.contains(d.toString(Qt::ISODate)) || !days.contains(d.dayOfWeek()))
        d = d.addDays(1);
    // A slot still found on the chosen day can only be a rest, as any other kind would have put
    // the day in `taken`. It is removed so that the post takes its place.
    const qsizetype rest = [&] {
        for (qsizetype i = 0; i < queue.size(); ++i)
            if (queue[i].toObject().value("slot_date") == d.toString(Qt::ISODate))
                return i;
        return qsizetype(-1);
    }();
    if (rest >= 0)
        queue.removeAt(rest);
    // "refresh" starts empty and is filled by the PUT on the queue's slot.
    const QJsonObject slot{{"id", standin::nextId(state, QStringLiteral("contentQueueItem"), 1)},
                           {"slot_date", d.toString(Qt::ISODate)},
                           {"kind", "post"},
                           {"source", "manual"},
                           {"state", "planned"},
                           {"library_item_id", itemId},
                           {"refresh", QJsonObject{}},
                           {"reason", QStringLiteral("你在内容库里挑的这条")}};
    queue.append(slot);
    QJsonArray &library = standin::table(state, kLibrary);
    const qsizetype i = itemIndex(state, itemId);
    // The index is used unchecked, so the caller must have made sure the item exists, as the POST
    // route does.
    QJsonObject item = library[i].toObject();
    item.insert("next_slot_id", slot.value("id"));
    library[i] = item;
    return slot;
}

// Writes only from what the item holds: two titles need a cat's name and one needs the old title.
// With neither the list is empty, and the refresh route turns that into a 422.
QJsonArray titlesFor(standin::State &state, const QJsonObject &item)
{
    const QString title = item.value("title").toString();
    const QJsonArray names = item.value("cat_names").toArray();
    QJsonArray titles;
    if (!names.isEmpty()) {
        const QString cat = names.first().toString();
        // Both values go into one arg() call, so a "%1" inside an old title is not taken for a
        // placeholder.
        titles.append(QStringLiteral("%1又来了:%2").arg(cat, title.isEmpty() ? QStringLiteral("今天也很乖") : title));
        titles.append(QStringLiteral("%1的这一天,你看几遍").arg(cat));
    }
    if (!title.isEmpty())
        titles.append(QString(QStringLiteral("再看一次 · ") + title));
    Q_UNUSED(state);
    return titles;
}

// Computes suggestions without storing anything; a choice is kept only when the slot's refresh is
// saved. Kind and source are always given, titles and frames only when `want` names them.
QJsonObject refreshOptions(standin::State &state, const QJsonObject &item, const QJsonArray &want)
{
    QJsonObject out;
    const bool note = item.value("stats").toObject().value("media").toObject().value("kind").toString() == u"image";
    out.insert("kind", note ? "note" : "video");
    out.insert("source", item.value("source"));
    if (want.contains(QStringLiteral("titles"))) {
        const QJsonArray titles = titlesFor(state, item);
        out.insert("titles", titles);
        // Reports one dropped title whenever fewer than the three possible ones could be written.
        out.insert("dropped", titles.size() < 3 ? 1 : 0);
    }
    if (want.contains(QStringLiteral("frames"))) {
        const qint64 id = item.value("id").toInteger();
        const QJsonArray cats = item.value("cat_ids").toArray();
        // Without a recognised cat the id picks one, by the same formula "fetch-asset" uses, so
        // the pictures and the fetched clip show the same cat: id 4 gives 1005 in both.
        const qint64 cat = cats.isEmpty() ? 1001 + id % 60 : cats.first().toInteger();
        if (note) {
            QJsonArray images;
            for (int n = 1; n <= 3; ++n)
                images.append(standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(cat).arg(n)));
            out.insert("images", images);
        } else {
            // An item without a length is treated as 15 seconds long.
            const double duration = item.value("duration_s").toDouble(15);
            out.insert("duration", duration);
            QJsonArray frames;
            // Frames sit at 12%, 37%, 62% and 87% of the clip, rounded to a tenth: 10 s gives 1.2,
            // 3.7, 6.2 and 8.7. Three pictures serve four frames, so the last repeats the first.
            // Without a source the list is present but empty.
            if (!item.value("asset_url").toString().isEmpty())
                for (int n = 0; n < 4; ++n)
                    frames.append(QJsonObject{{"ts", std::round(duration * (0.12 + n * 0.25) * 10) / 10},
                                              {"url", standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(cat).arg(n % 3 + 1))}});
            out.insert("frames", frames);
        }
    }
    return out;
}

// ---- import tasks

QJsonObject imports(standin::State &state) { return state.values.value("contentImports").toObject(); }

// Only records the task. The posts arrive through importStatus(), so a task nobody asks about adds
// nothing.
QString startImport(standin::State &state, qint64 accountId, const QString &platform)
{
    QJsonObject tasks = imports(state);
    const QString id = QStringLiteral("imp-%1").arg(standin::nextId(state, QStringLiteral("contentImport"), 1));
    tasks.insert(id, QJsonObject{{"account_id", accountId}, {"platform", platform}, {"reads", 0}});
    state.values.insert("contentImports", tasks);
    return id;
}

// Each call moves the task on by one read, so asking is what makes it progress. Reads one to three
// are "running", and the fourth brings the posts in and answers "done", as do later ones.
QJsonObject importStatus(standin::State &state, const QString &taskId)
{
    QJsonObject tasks = imports(state);
    QJsonObject task = tasks.value(taskId).toObject();
    // An unknown task is reported as a failed state inside an ordinary successful answer, not as
    // an HTTP error.
    if (task.isEmpty())
        return QJsonObject{{"state", "failed"}, {"error", QStringLiteral("没有这个导入任务")}};
    const int reads = task.value("reads").toInt() + 1;
    task.insert("reads", reads);
    tasks.insert(taskId, task);
    // Both the task and the map are copies, so the count has to be stored back or the task would
    // stay at its first read.
    state.values.insert("contentImports", tasks);
    const qint64 accountId = task.value("account_id").toInteger();
    const QString platform = task.value("platform").toString();
    const qsizetype size = (platform == u"xhs" ? xhsPosts() : douyinPosts()).size();
    // The progress is a quarter of the batch per read, rounded down: 5, 10 and 15 for the 20
    // Douyin posts, 1, 3 and 4 for the 6 of xhs.
    if (reads < 4)
        return QJsonObject{{"state", "running"}, {"fetched", qint64(size) * reads / 4}, {"pages", reads}};
    // An account that already has posts gets no second batch, so importing it again runs through
    // the same states and leaves the library unchanged.
    if (reads == 4 && likesOf(state, accountId).isEmpty())
        importPosts(state, accountId, platform);
    // Counted after the import, so the new grades are in. Unverified is not among the keys and is
    // skipped below. A first xhs import gives S 1, A 0, B 0 and a median of 1500.
    QJsonObject verified{{"S", 0}, {"A", 0}, {"B", 0}};
    for (const QJsonValue &v : standin::table(state, kLibrary)) {
        const QJsonObject item = v.toObject();
        const QString tier = item.value("tier").toString();
        if (item.value("account_id").toInteger() == accountId && verified.contains(tier))
            verified.insert(tier, verified.value(tier).toInteger() + 1);
    }
    const QJsonObject account = accountById(state, accountId);
    return QJsonObject{{"state", "done"}, {"fetched", qint64(size)}, {"pages", 4},
                       {"summary", QJsonObject{{"total", qint64(size)}, {"verified", verified},
                                               {"median", account.value("baseline_median")}}}};
}

// The handlers keep a reference to `state`, which therefore has to outlive the server's use of
// them. A world that already has a library table is not seeded again.
void install(LoopbackServer &server, standin::State &state)
{
    if (!state.tables.contains(kLibrary))
        seedLibrary(state);

    server.on("GET", QStringLiteral("/api/admin/content/library"), [&state](const RecordedRequest &r) {
        // Works published since the last request join the library before it is read, so they show
        // in both the list and the summary.
        standin::syncPublishedWorks(state);
        const QString source = r.queryValue(QStringLiteral("source"));
        const QString tier = r.queryValue(QStringLiteral("tier"));
        const QString platform = r.queryValue(QStringLiteral("platform"));
        // A missing or unreadable size becomes 0 and is raised to 1; the upper limit is 200.
        const int size = std::clamp(r.queryValue(QStringLiteral("size")).toInt(), 1, 200);
        QJsonArray items;
        qint64 total = 0;
        const QJsonArray &library = standin::table(state, kLibrary);
        for (qsizetype i = library.size() - 1; i >= 0; --i) { // newest first
            const QJsonObject item = library[i].toObject();
            if ((!source.isEmpty() && item.value("source").toString() != source) || (!tier.isEmpty() && item.value("tier").toString() != tier) ||
                (!platform.isEmpty() && item.value("platform").toString() != platform))
                continue;
            // Counts every match, also those beyond `size`, so a client can tell that there are
            // more.
            ++total;
            if (items.size() < size)
                items.append(itemJson(state, item));
        }
        return ok(QJsonObject{{"items", items}, {"total", total}, {"summary", summary(state)}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/library/import-archive"), [&state](const RecordedRequest &) {
        // The albums' clips not in the library yet, by the service's rule (a clip of a cat, 8 s
        // and more), three at a time: the register's albums as they stand, each clip its own length.
        const QString own = state.base + QStringLiteral("/standin-media/");
        // Reduces an address to its bare file name, whether it is stored with this server's base
        // or relative, and drops any query. Other addresses give an empty string. Without this,
        // one clip written in two ways would be imported twice. The 15 is the length of
        // "/standin-media/".
        const auto fileOf = [&own](QString url) {
            if (url.startsWith(own))
                url = url.mid(own.size());
            else if (url.startsWith(QStringLiteral("/standin-media/")))
                url = url.mid(15);
            else
                return QString();
            return url.section(u'?', 0, 0);
        };
        QSet<QString> known;
        QJsonArray &library = standin::table(state, kLibrary);
        for (const QJsonValue &v : library)
            if (v.toObject().value("source").toString() == u"archive")
                known.insert(fileOf(v.toObject().value("asset_url").toString()));
        // Repeated calls bring in the next clips, up to three each time, until a call answers 0.
        int added = 0;
        for (const QJsonValue &c : standin::table(state, QStringLiteral("cats"))) {
            const qint64 catId = c.toObject().value("id").toInteger();
            if (added >= 3 || !state.catMedia.contains(catId))
                continue;
            const QJsonValue held = state.catMedia.value(catId).value("videos");
            // The register may hold the videos as an array or as JSON text, and both are read.
            const QJsonArray videos = held.isArray() ? held.toArray() : QJsonDocument::fromJson(held.toString().toUtf8()).array();
            for (const QJsonValue &v : videos) {
                const QJsonObject video = v.toObject();
                const QString file = fileOf(video.contains("url") ? video.value("url").toString() : video.value("file_url").toString());
                const std::optional<double> seconds = standin::clipSeconds(file);
                // The limit is tested here too, since one cat's album may hold more clips than are
                // still wanted. A clip whose length is not known is passed over like a short one.
                if (added >= 3 || file.isEmpty() || known.contains(file) || !seconds || *seconds < 8)
                    continue;
                // Remembered at once, so a file listed in two albums is added only once in this
                // call.
                known.insert(file);
                library.append(QJsonObject{{"id", standin::nextId(state, QStringLiteral("contentLibraryItem"), 1)},
                                           {"source", "archive"}, {"platform", ""},
                                           {"title", QStringLiteral("%1的相册片段").arg(standin::catName(state, catId))},
                                           {"cover_key", QStringLiteral("cat-%1").arg(catId)}, {"duration_s", *seconds},
                                           {"likes", 0}, {"tier", "unverified"}, {"times_posted", 0},
                                           {"cat_ids", QJsonArray{catId}}, {"cat_names", QJsonArray{standin::catName(state, catId)}},
                                           {"tags", QJsonArray{}}, {"status", "active"},
                                           {"asset_url", QString(QStringLiteral("/standin-media/") + file)},
                                           {"stats", QJsonObject{{"media", QJsonObject{{"kind", "video"}}}}},
                                           {"created_at", QString(day(0) + QStringLiteral("T10:00:00+08:00"))}});
                ++added;
            }
        }
        return ok(QJsonObject{{"added", added}});
    });
    server.on("PUT", QStringLiteral("/api/admin/content/library/*"), [&state](const RecordedRequest &r) {
        // Text that is not a whole number reads as 0.
        const qsizetype i = itemIndex(state, r.rest.toLongLong());
        if (i < 0 || r.rest.contains(u'/'))
            return refused(QStringLiteral("没有这条内容"), 404);
        QJsonArray &library = standin::table(state, kLibrary);
        QJsonObject item = library[i].toObject();
        const QJsonObject body = r.jsonObject();
        // Only "frozen" holds an item back; any other value makes it active.
        if (body.contains("status"))
            item.insert("status", body.value("status").toString() == u"frozen" ? "frozen" : "active");
        // The names are rebuilt together with the ids, so the two lists match position by
        // position. Unknown cats are dropped, and an empty list clears both.
        if (body.contains("cat_ids")) {
            QJsonArray ids, names;
            for (const QJsonValue &v : body.value("cat_ids").toArray())
                if (standin::catById(state, v.toInteger())) {
                    ids.append(v.toInteger());
                    names.append(standin::catName(state, v.toInteger()));
                }
            item.insert("cat_ids", ids);
            item.insert("cat_names", names);
        }
        // The stored form is saved first and the client's form is made only for the answer,
        // because itemJson() drops "cover_key".
        library[i] = item;
        return ok(itemJson(state, item));
    });
    server.on("POST", QStringLiteral("/api/admin/content/library/*"), [&state](const RecordedRequest &r) {
        const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
        const QString what = r.rest.section(u'/', 1);
        const qsizetype i = itemIndex(state, id);
        if (i < 0)
            return refused(QStringLiteral("没有这条内容"), 404);
        QJsonArray &library = standin::table(state, kLibrary);
        QJsonObject item = library[i].toObject();
        if (what == u"enqueue") {
            if (item.value("status").toString() == u"frozen")
                return refused(QStringLiteral("这条先不发,放回库里才能排"), 409);
            // enqueue() writes "next_slot_id" into the row itself. The local `item` is older by
            // then and must not be stored after it.
            return ok(QJsonObject{{"queue_item", enqueue(state, id)}});
        }
        if (what == u"fetch-asset") {
            // The fetch finishes at once and can be repeated: an item that has a source keeps it.
            // An archive item is left alone and answers with what it has.
            if (item.value("asset_url").toString().isEmpty() && item.value("source").toString() != u"archive") {
                item.insert("asset_url", QStringLiteral("/standin-media/v_%1_1.mp4").arg(1001 + id % 60));
                library[i] = item;
            }
            return ok(QJsonObject{{"asset_url", itemJson(state, item).value("asset_url")}, {"task_id", QStringLiteral("fetch-%1").arg(id)}});
        }
        if (what == u"refresh") {
            const QJsonArray want = r.jsonObject().value("want").toArray();
            const QJsonObject options = refreshOptions(state, item, want);
            // Only a request that asked for titles can be refused this way; one for frames alone
            // is answered even for an item without title or cat.
            if (want.contains(QStringLiteral("titles")) && options.value("titles").toArray().isEmpty())
                return Answer::json(QJsonObject{{"code", 422},
                                                {"rejected", QStringLiteral("这条没有标题也没认出猫,写出来的都要编,一条都没留")}},
                                    422);
            return ok(options);
        }
        return standin::unknownRoute(state, r);
    });
    server.on("PUT", QStringLiteral("/api/admin/content/queue/*"), [&state](const RecordedRequest &r) {
        const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
        QJsonArray &queue = standin::table(state, kQueue);
        const qsizetype i = standin::indexById(queue, id);
        // An unknown slot and any action other than "refresh" get the same 404.
        if (i < 0 || r.rest.section(u'/', 1) != u"refresh")
            return refused(QStringLiteral("没有这一格"), 404);
        QJsonObject slot = queue[i].toObject();
        // A post that went out keeps the version it went out in.
        if (slot.value("state").toString() == u"posted")
            return refused(QStringLiteral("这一格已经发出去了"), 409);
        // New choices are laid over the saved ones, so a request with only a title leaves the
        // chosen cover and trim in place.
        QJsonObject refresh = slot.value("refresh").toObject();
        const QJsonObject body = r.jsonObject();
        for (const char *key : {"title", "cover_ts", "trim_start"})
            if (body.contains(QLatin1String(key)))
                refresh.insert(QLatin1String(key), body.value(QLatin1String(key)));
        // The picked cover is kept under "cover_pick", not under the name it was sent with.
        if (body.contains("cover_url"))
            refresh.insert("cover_pick", body.value("cover_url"));
        slot.insert("refresh", refresh);
        queue[i] = slot;
        return ok(QJsonObject{{"queue", slot}});
    });

    server.on("GET", QStringLiteral("/api/admin/content/accounts"), [&state](const RecordedRequest &) {
        return ok(QJsonObject{{"items", standin::table(state, kAccounts)}});
    });
    server.on("POST", QStringLiteral("/api/admin/content/accounts/*"), [&state](const RecordedRequest &r) {
        if (r.rest == u"bind") {
            const QJsonObject body = r.jsonObject();
            const QString platform = body.value("platform").toString();
            const QString url = body.value("profile_url").toString().trimmed();
            // The text only has to contain "http" somewhere, so a whole pasted share message
            // passes.
            if (!url.contains(QLatin1String("http")))
                return refused(QStringLiteral("这不像主页链接,整段粘进来试试"), 422);
            // One account per platform, checked before anything is added, so a refused binding
            // leaves the primary account as it was.
            for (const QJsonValue &a : standin::table(state, kAccounts))
                if (a.toObject().value("platform").toString() == platform)
                    return refused(QStringLiteral("这个平台已经绑过一个号了"), 409);
            // The new account becomes primary at once. Until its import is done, the summary
            // therefore has no median to show.
            const qint64 id = addAccount(state, platform, QString(QStringLiteral("暖阳猫舍 · ") + platform), url);
            QJsonObject out{{"account", accountById(state, id)}};
            // Sample posts are offered for these two platforms only. An account on another one is
            // bound without a task id in the answer.
            if (platform == u"douyin" || platform == u"xhs")
                out.insert("import_task_id", startImport(state, id, platform));
            return ok(out);
        }
        const qint64 id = r.rest.section(u'/', 0, 0).toLongLong();
        const QString what = r.rest.section(u'/', 1);
        const QJsonObject account = accountById(state, id);
        if (account.isEmpty())
            return refused(QStringLiteral("没有这个账号"), 404);
        // Confirms without changing the account or its posts.
        if (what == u"sync")
            return ok(QJsonObject{{"ok", true}});
        if (what == u"import")
            return ok(QJsonObject{{"import_task_id", startImport(state, id, account.value("platform").toString())}});
        return standin::unknownRoute(state, r);
    });
    server.on("PUT", QStringLiteral("/api/admin/content/accounts/*"), [&state](const RecordedRequest &r) {
        QJsonArray &accounts = standin::table(state, kAccounts);
        const qint64 id = r.rest.toLongLong();
        const qsizetype i = standin::indexById(accounts, id);
        if (i < 0)
            return refused(QStringLiteral("没有这个账号"), 404);
        QJsonObject account = accounts[i].toObject();
        const QJsonObject tiering = r.jsonObject().value("tiering").toObject();
        if (!tiering.isEmpty()) {
            QJsonObject t = account.value("tiering").toObject();
            // Merged key by key, so a request may change one threshold and keep the others.
            // Lowering "b_mult" to 1.2 puts the Douyin B line at 744, and the post with 760 likes
            // becomes B.
            for (auto it = tiering.begin(); it != tiering.end(); ++it)
                t.insert(it.key(), it.value());
            account.insert("tiering", t);
            // Must come before grade(), which reads the tiering from the table and not from this
            // copy.
            accounts[i] = account;
            grade(state, id);
        }
        // Read afresh, because grade() may have stored a new median after the copy above was made.
        return ok(accountById(state, id));
    });
    server.on("GET", QStringLiteral("/api/admin/content/import/*"), [&state](const RecordedRequest &r) {
        return ok(importStatus(state, r.rest));
    });
}

} // namespace

// Ties install() to the area's name. It stands outside the unnamed namespace, so the object is
// visible to the rest of the program.
standin::Area contentLibraryArea("content_library", install);
