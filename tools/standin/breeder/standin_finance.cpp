// Stand-in bookkeeping and shop statistics: the two-level categories of
// expense and income, the records booked on them (seeded from the world's sold
// kittens and the cattery's running costs) and their creation, editing and
// deletion. The overview's statistics are the home area's route, which reads
// these records; the storefront's traffic and the holding figures are the
// analytics area's (standin_analytics.cpp).

#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

using standin::State;

// The success envelope: code 0 with the payload under "data". Writes that have nothing to report
// fall back on the default empty object, so "data" is present either way. The two list routes
// build their own answer because they put "list" beside the code.
Answer ok(const QJsonValue &data = QJsonObject{})
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// Sends 404 both as the HTTP status and as the body's code. The edit and delete routes use it
// alike for an id that is malformed and for one that isn't in the table.
Answer notFound()
{
    return Answer::json(QJsonObject{{"code", 404}, {"message", QStringLiteral("记录不存在")}}, 404);
}

// Reads the wildcard part of a path as a record id. The number is printed back and compared with
// the text, so only the canonical form passes: "7" gives 7, while "007", "+7", "0", "-3", an empty
// text and a number too large for 64 bits all give nullopt.
std::optional<qint64> idOf(const QString &text)
{
    bool good = false;
    const qint64 id = text.toLongLong(&good);
    if (!good || id < 1 || QString::number(id) != text)
        return std::nullopt;
    return id;
}

// Returns a reference into the state, so appending, assigning or removing through it changes the
// stored table directly. Loops that only read wrap it in std::as_const, which keeps the shared
// array from detaching.
QJsonArray &categories(State &state)
{
    return standin::table(state, QStringLiteral("accounting_categories"));
}

QJsonArray &records(State &state)
{
    return standin::table(state, QStringLiteral("accounting_records"));
}

// Ten in the morning of the given day, in milliseconds. The seed's evening booking times are
// counted from this hour.
qint64 dayMs(const QDate &d)
{
    return QDateTime(d, QTime(10, 0)).toMSecsSinceEpoch();
}

// A booking time as the service writes it.
QString bookedAt(qint64 ms)
{
    return CalendarDate::beijingTime(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Fills both tables once. Presets are appended in every world, so a non-empty category table marks
// the work as done and later calls return at once, leaving the user's edits and deletions alone.
// That is why each route can call it freely.
void seed(State &state)
{
    if (!categories(state).isEmpty())
        return;
    // (id, type, name, icon, colour, parent, preset): the presets come with every
    // merchant ("merchant_id" 1), the others are the cattery's own.
    const qint64 own = state.merchant.value("id").toInteger(2);
    // A parent of 0 means top level. Type 0 is expense and 1 is income, and a child carries the
    // same type as its parent.
    const QList<std::tuple<int, int, QString, QString, QString, int, bool>> cats{
        {1, 0, QStringLiteral("猫粮"), "0xe91d", "#FFAB40", 0, true},     {2, 0, QStringLiteral("主粮"), "0xe91d", "#FFAB40", 1, true},
        {3, 0, QStringLiteral("零食"), "0xe91d", "#FFD740", 1, true},     {4, 0, QStringLiteral("医疗"), "0xe548", "#FF5252", 0, true},
        {5, 0, QStringLiteral("疫苗"), "0xe548", "#FF4081", 4, true},     {8, 0, QStringLiteral("驱虫"), "0xe548", "#E040FB", 4, false},
        {6, 0, QStringLiteral("猫砂"), "0xe88a", "#64FFDA", 0, false},    {7, 0, QStringLiteral("房租水电"), "0xe88a", "#536DFE", 0, false},
        {11, 1, QStringLiteral("幼猫出售"), "0xe263", "#69F0AE", 0, true}, {12, 1, QStringLiteral("借配"), "0xe87d", "#40C4FF", 0, false},
        {13, 1, QStringLiteral("洗护寄养"), "0xe8f9", "#B2FF59", 0, false},
    };
    // A merchant's own world starts with the presets alone and no record.
    const bool sample = standin::holdsSample(state);
    for (const auto &[id, type, name, icon, color, parent, preset] : cats) {
        // Without the sample, only the six presets (1 to 5 and 11) are stored.
        if (!preset && !sample)
            continue;
        QJsonObject c{{"id", id}, {"type", type}, {"name", name}, {"icon_code", icon}, {"color", color},
                      {"merchant_id", preset ? 1 : own}};
        // The key is left out for a top category instead of being stored as 0, because the
        // category listing tells the two levels apart by whether "parent_id" exists.
        if (parent)
            c.insert("parent_id", parent);
        categories(state).append(c);
    }
    if (!sample)
        return;
    const QDate today = CalendarDate::beijingToday();
    // One counter numbers the sales, the costs and the boarding in turn, so ids run without gaps.
    // With three sales, the costs get 4 to 9 and the boarding 10.
    qint64 id = 1;
    for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        // The id only advances for a cat that is booked, so this limit means at most twelve sales,
        // however many other cats lie between them.
        if (cat.value("category").toInt() != 5 || id > 12)
            continue;
        // Sales lie nine days apart, going back from today: id 1 is 9 days ago, id 12 is 108 days
        // ago. The amount is kept as text, like the seeded costs, and toString() yields it only if
        // sold_price is itself a string.
        records(state).append(QJsonObject{{"id", id}, {"type", 1}, {"category_id", 11},
                                          {"amount", cat.value("sold_price").toString()},
                                          {"note", QStringLiteral("%1 接走").arg(cat.value("name").toString())},
                                          {"record_date", dayMs(today.addDays(-int(id) * 9))},
                                          {"pet_ids", QJsonArray{cat.value("id")}}});
        ++id;
    }
    const QList<std::tuple<int, double, QString>> costs{{2, 860, QStringLiteral("主粮 6 袋")}, {3, 128.5, QStringLiteral("冻干")},
                                                        {5, 240, QStringLiteral("猫三联")},   {6, 156, QStringLiteral("豆腐砂")},
                                                        {7, 3200, QStringLiteral("本月房租")}, {4, 420, QStringLiteral("体检")}};
    // Counts the costs separately from the ids, so they fall 0, 5, 10 and up to 25 days back
    // whatever the number of sales. The order of the list therefore decides which cost lands on
    // today.
    int k = 0;
    for (const auto &[category, amount, note] : costs)
        records(state).append(QJsonObject{{"id", id++}, {"type", 0}, {"category_id", category},
                                          {"amount", QString::number(amount, 'f', 2)}, {"note", note},
                                          {"record_date", dayMs(today.addDays(-(k++ * 5)))}, {"pet_ids", QJsonArray{}}});
    // A boarding paid for today: with the first cost, this month's figures and their shares are
    // never empty only because the month is young.
    records(state).append(QJsonObject{{"id", id++}, {"type", 1}, {"category_id", 13}, {"amount", "180.00"},
                                      {"note", QStringLiteral("寄养三天")}, {"record_date", dayMs(today)},
                                      {"pet_ids", QJsonArray{}}});
    // Each was booked on its own day, that evening; today's as the world is made.
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    for (qsizetype i = 0; i < records(state).size(); ++i) {
        QJsonObject r = records(state).at(i).toObject();
        // Nine hours after the record's ten o'clock, plus seven minutes per id: record 1 is booked
        // at 19:07, record 19 at 21:13. The minimum with the present below keeps today's entries
        // from being booked in the future.
        const qint64 booked = r.value("record_date").toInteger() + (9 * 60 + r.value("id").toInteger() * 7) * 60'000LL;
        r.insert("created_at", bookedAt(std::min(booked, now)));
        // QJsonArray hands out copies, so the changed object has to be written back.
        records(state)[i] = r;
    }
}

// Lays the editable fields of a request over a record and returns the result; the caller stores
// it. Only the named keys are taken, so a body can't change "id" or "created_at", and the display
// fields that recordPage adds aren't saved if a client sends a whole row back.
QJsonObject stored(State &state, QJsonObject r, const QJsonObject &body)
{
    // Inserting an undefined value into a QJsonObject removes the key. The contains() test is what
    // lets an edit that carries only a note keep the stored amount and date.
    for (const char *key : {"type", "category_id", "amount", "note", "record_date"})
        if (body.contains(QLatin1String(key)))
            r.insert(QLatin1String(key), body.value(QLatin1String(key)));
    if (body.contains("pet_ids"))
        r.insert("pet_ids", body.value("pet_ids"));
    Q_UNUSED(state);
    return r;
}

Answer refused(const QString &message)
{
    return Answer::json(QJsonObject{{"code", 400}, {"message", message}}, 400);
}

// Seeded amounts are text such as "860.00", while a client may send a JSON number, so both are
// read. Text that isn't a number counts as 0.
double amountValue(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// One page of the journal, newest first, with the category's look on each record.
QJsonArray recordPage(State &state, const RecordedRequest &r)
{
    // Indexed once, so that each record finds its category without another scan. An unknown
    // category gives an empty object, and the category fields then stay off the row.
    QHash<qint64, QJsonObject> byId;
    for (const QJsonValue &v : std::as_const(categories(state)))
        byId.insert(v.toObject().value("id").toInteger(), v.toObject());
    // A value that doesn't parse as a number leaves its filter off. The optional keeps that apart
    // from a real 0, which matters for type, where 0 selects the expenses.
    const auto opt = [&r](const char *key) -> std::optional<double> {
        bool good = false;
        const double d = r.queryValue(QLatin1String(key)).toDouble(&good);
        return good ? std::optional<double>(d) : std::nullopt;
    };
    const auto type = opt("type"), category = opt("category_id"), start = opt("start_date"), end = opt("end_date"),
               low = opt("min_amount"), high = opt("max_amount");
    const QString search = r.queryValue("search").trimmed();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : std::as_const(records(state))) {
        QJsonObject rec = v.toObject();
        const QJsonObject cat = byId.value(rec.value("category_id").toInteger());
        const double amount = amountValue(rec.value("amount"));
        const qint64 at = rec.value("record_date").toInteger();
        if (type && rec.value("type").toInt() != int(*type))
            continue;
        // A top category also matches the records of its children: category_id=1 finds those
        // booked on 2 and 3.
        if (category && cat.value("id").toInteger() != qint64(*category) && cat.value("parent_id").toInteger() != qint64(*category))
            continue;
        // Both ends of the date and amount ranges are inclusive, and dates are compared in
        // milliseconds like record_date.
        if ((start && at < *start) || (end && at > *end) || (low && amount < *low) || (high && amount > *high))
            continue;
        if (!search.isEmpty() && !cat.value("name").toString().contains(search) && !rec.value("note").toString().contains(search))
            continue;
        // The pets as the journal shows them, from the register.
        QJsonArray pets;
        // An id with no cat in the register is skipped here but stays in the row's "pet_ids".
        for (const QJsonValue &pid : rec.value("pet_ids").toArray())
            if (const auto pet = standin::catById(state, pid.toInteger()))
                pets.append(QJsonObject{{"id", pet->value("id")}, {"name", pet->value("name")}, {"thumb", pet->value("thumb")}});
        rec.insert("pets", pets);
        rec.insert("category_name", cat.value("name"));
        rec.insert("category_color", cat.value("color"));
        rec.insert("category_icon_code", cat.value("icon_code"));
        rows << rec;
    }
    // Newest first: by the day, then the later booked of one day.
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return std::pair{a.value("record_date").toInteger(), a.value("id").toInteger()} >
               std::pair{b.value("record_date").toInteger(), b.value("id").toInteger()};
    });
    // Missing or unreadable numbers become 0 and are raised to 1, so the default is a first page
    // holding a single row. Pages count from 1: page 2 with size 20 starts at index 20, and a page
    // past the end gives an empty list.
    const int size = std::max(1, r.queryValue("page_size").toInt());
    const int page = std::max(1, r.queryValue("page").toInt()) - 1;
    QJsonArray out;
    for (qsizetype i = qsizetype(page) * size; i < rows.size() && out.size() < size; ++i)
        out.append(rows.at(i));
    return out;
}

// The handlers hold the state by reference, so it must outlive the server's use of them.
void install(LoopbackServer &server, State &state)
{
    // Seeded before any request, so that the home area's statistics read the same records.
    state.beforeEach.append([&state](const RecordedRequest &) { seed(state); });
    server.on("GET", QStringLiteral("/api/admin/accounting/categories"), [&state](const RecordedRequest &r) {
        seed(state);
        // Tested by presence, not by value, since type=0 is a valid request for the expense
        // categories.
        const bool anyType = !r.hasQuery("type");
        const int type = r.queryValue("type").toInt();
        QJsonArray tops;
        for (const QJsonValue &v : std::as_const(categories(state))) {
            const QJsonObject c = v.toObject();
            if ((!anyType && c.value("type").toInt() != type) || c.contains("parent_id"))
                continue;
            QJsonArray subs;
            for (const QJsonValue &s : std::as_const(categories(state)))
                if (s.toObject().value("parent_id").toInteger() == c.value("id").toInteger())
                    subs.append(s);
            // The children go into a copy, so "subcategories" never reaches the stored table.
            QJsonObject top = c;
            top.insert("subcategories", subs);
            tops.append(top);
        }
        return Answer::json(QJsonObject{{"code", 0}, {"list", tops}});
    });
    server.on("POST", QStringLiteral("/api/admin/accounting/categories"), [&state](const RecordedRequest &r) {
        seed(state);
        QJsonObject c = r.jsonObject();
        // Set after the body is read, so an id or merchant_id sent by the client is overwritten.
        c.insert("id", standin::nextId(state, QStringLiteral("accounting_category"), 100));
        c.insert("merchant_id", state.merchant.value("id").toInteger(2));
        if (c.contains("parent_id")) {
            // A sub-category takes its parent's type.
            const qsizetype parent = standin::indexById(categories(state), c.value("parent_id").toInteger());
            if (parent >= 0)
                c.insert("type", categories(state).at(parent).toObject().value("type"));
        }
        categories(state).append(c);
        return ok(QJsonObject{{"id", c.value("id")}});
    });
    server.on("PUT", QStringLiteral("/api/admin/accounting/categories/*"), [&state](const RecordedRequest &r) {
        seed(state);
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(categories(state), *id) : -1;
        if (at < 0)
            return notFound();
        QJsonObject c = categories(state).at(at).toObject();
        const QJsonObject body = r.jsonObject();
        for (auto it = body.begin(); it != body.end(); ++it)
            c.insert(it.key(), it.value());
        // Other absent keys keep their stored value, but an absent "parent_id" is an instruction:
        // it moves a sub-category up to the top level. A client that only renames a child must
        // send its parent again.
        if (!body.contains("parent_id"))
            c.remove("parent_id");
        categories(state)[at] = c;
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/accounting/categories/*"), [&state](const RecordedRequest &r) {
        seed(state);
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(categories(state), *id) : -1;
        if (at < 0)
            return notFound();
        const QJsonObject c = categories(state).at(at).toObject();
        // Deletion doesn't cascade, so three checks come first: a preset, a category with children
        // and one with records are each refused. In the sample world 8 can go at once, while 6 is
        // held by its seeded cost.
        if (c.value("merchant_id").toInteger() == 1)
            return refused(QStringLiteral("系统预设分类不能删除"));
        for (const QJsonValue &v : std::as_const(categories(state)))
            if (v.toObject().value("parent_id").toInteger() == *id)
                return refused(QStringLiteral("该分类下还有子分类"));
        for (const QJsonValue &v : std::as_const(records(state)))
            if (v.toObject().value("category_id").toInteger() == *id)
                return refused(QStringLiteral("该分类下还有记账记录"));
        categories(state).removeAt(at);
        return ok();
    });
    server.on("GET", QStringLiteral("/api/admin/accounting/records"), [&state](const RecordedRequest &r) {
        seed(state);
        return Answer::json(QJsonObject{{"code", 0}, {"list", recordPage(state, r)}});
    });
    server.on("POST", QStringLiteral("/api/admin/accounting/records"), [&state](const RecordedRequest &r) {
        seed(state);
        const qint64 id = standin::nextId(state, QStringLiteral("accounting_record"), 1000);
        // Booked once, now: an edit keeps the time the record was made.
        records(state).append(stored(state, QJsonObject{{"id", id}, {"created_at", bookedAt(QDateTime::currentMSecsSinceEpoch())}}, r.jsonObject()));
        return ok(QJsonObject{{"id", id}});
    });
    server.on("PUT", QStringLiteral("/api/admin/accounting/records/*"), [&state](const RecordedRequest &r) {
        seed(state);
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(records(state), *id) : -1;
        if (at < 0)
            return notFound();
        // The stored record is the base here, so its id and booking time carry over and the row
        // keeps its place in the table.
        records(state)[at] = stored(state, records(state).at(at).toObject(), r.jsonObject());
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/accounting/records/*"), [&state](const RecordedRequest &r) {
        seed(state);
        const auto id = idOf(r.rest);
        const qsizetype at = id ? standin::indexById(records(state), *id) : -1;
        if (at < 0)
            return notFound();
        records(state).removeAt(at);
        return ok();
    });
}

void installAll(LoopbackServer &server, State &state)
{
    install(server, state);
}

// Nothing else refers to this object. It takes effect through its constructor, which receives the
// area's name and installer during static initialisation.
const standin::Area registered("finance", installAll);

} // namespace
