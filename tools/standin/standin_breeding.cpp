// The breeding side of the stand-in: the inbreeding check of one sire–dam
// pair, the breed standards and the offspring simulation, and saving plans.
// Coefficients are made up from the two ids, the same on every run: every
// fifth pair has no registered parents, every third a partial pedigree, and a
// pair with a coefficient shares one made-up ancestor. Every seventh pair has
// no genetic records to simulate from.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include "shared/core/utils/calendar_date.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// The whole Authorization header must equal the token, scheme word included, so sending only the
// part after the space does not match a token of the form "Bearer abc".
bool signedIn(const RecordedRequest &r, const standin::State &state)
{
    return QString::fromUtf8(r.header("authorization")) == state.token;
}

// Derives a stable result from the two ids and stores nothing. Sire 1001 with dam 1004 gives n =
// 48099 % 97 = 84, a partial pedigree, a coefficient of (84 * 37) % 240 / 8 = 28.5 and so a high
// risk, with the shared ancestor 984.
Answer pairCheck(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 sire = body.value("sire_id").toInteger();
    const qint64 dam = body.value("dam_id").toInteger();
    const qint64 generations = body.contains("generations") ? body.value("generations").toInteger() : 5;
    // A missing or non-numeric id reads as 0 and is refused here. Past this check both ids are
    // positive, which keeps n below in 0 to 96.
    if (sire <= 0 || dam <= 0)
        return Answer::json(QJsonObject{{"message", QStringLiteral("请选择种公和种母")}}, 400);
    // The two weights differ, so swapping sire and dam generally gives another n and another
    // result.
    const qint64 n = (sire * 31 + dam * 17) % 97;
    QString pedigree = QStringLiteral("full");
    // Steps of an eighth from 0 to 29.875, which a double holds exactly. Within the range of n the
    // remainder is 0 only for n = 0, and that pair falls under the "none" case below.
    double coi = double((n * 37) % 240) / 8.0;
    // The test for five comes before the test for three, so n = 15, which divides by both, has no
    // pedigree rather than a partial one.
    if (n % 5 == 0) {
        pedigree = QStringLiteral("none");
        coi = 0;
    } else if (n % 3 == 0) {
        pedigree = QStringLiteral("partial");
    }
    QJsonArray ancestors;
    // Since only a "none" pair ends at 0, an ancestor is listed exactly when some pedigree is
    // known. Its id lies between 901 and 996, below the herd's ids, so it cannot be mistaken for
    // one of the herd's cats.
    if (coi > 0)
        ancestors.append(QJsonObject{{"cat_id", 900 + n},
                                     {"name", QStringLiteral("老祖%1").arg(n)},
                                     {"sire_depths", QJsonArray{2, 3}},
                                     {"dam_depths", QJsonArray{2}},
                                     {"contribution", coi}});
    // A coefficient of 12.5 already counts as high. The known depth echoes the generations asked
    // for, and deeper ancestors are reported only for an even n asked with fewer than 10
    // generations.
    return Answer::json(QJsonObject{{"code", 0},
                                    {"data", QJsonObject{{"coi_percent", coi},
                                                         {"risk_level", coi >= 12.5 ? "high" : "low"},
                                                         {"pedigree", pedigree},
                                                         {"generations", generations},
                                                         {"known_depth", generations},
                                                         {"deeper_exists", generations < 10 && n % 2 == 0},
                                                         {"common_ancestors", ancestors}}}});
}

// 24 * 60 * 60 * 1000; the mating logs add multiples of it to a cycle's encoded start date.
constexpr qint64 kDayMs = 86'400'000;

// The cats area's sample herd as far as the plans name it: ids from 1001,
// males at even places, names and breeds in the same turn.
QJsonObject herdCat(int i)
{
    // Eight names and four breeds turn at their own pace, and the number after the name counts the
    // rounds through the names. Place 9 is id 1010, name 奶糖2 (9 % 8 = 1, 9 / 8 + 1 = 2) and breed
    // 布偶 (9 % 4 = 1). The place must not be negative; callers here stay within 0 to 11.
    const QStringList names{QStringLiteral("团子"), QStringLiteral("奶糖"), QStringLiteral("可乐"), QStringLiteral("布丁"),
                            QStringLiteral("芝麻"), QStringLiteral("年糕"), QStringLiteral("糯米"), QStringLiteral("橘子")};
    const QStringList breeds{QStringLiteral("英短蓝猫"), QStringLiteral("布偶"), QStringLiteral("美短"), QStringLiteral("缅因")};
    return QJsonObject{{"id", 1001 + i},
                       {"name", QString(names.at(i % names.size()) + QString::number(i / names.size() + 1))},
                       {"variety", breeds.at(i % breeds.size())},
                       {"thumb", QString()}};
}

// Counts back from the local current day, 0 being today. The sample tables call it while they are
// being filled, so their dates are fixed at first use and do not move on if the process runs past
// midnight.
qint64 dayBefore(int days)
{
    return *CalendarDate::encode(QDate::currentDate().addDays(-days));
}

// The sample plans, kept in memory: the actions and the form change them.
QList<QJsonObject> &plans()
{
    // Filled on the first call and then shared: callers get a reference, so a change made by one
    // request is seen by the next. The list belongs to the process and not to the State that the
    // handlers check the token against.
    static QList<QJsonObject> list = [] {
        QList<QJsonObject> out;
        // The handlers below give the codes their use: breeding sets 1, confirm sets 2 and archive
        // sets 3. A plan with 0 has no actual breeding date yet.
        const QList<int> statuses{1, 1, 0, 2, 1, 3, 0, 2};
        for (int i = 0; i < statuses.size(); ++i) {
            const int status = statuses.at(i);
            // Twelve is even, so wrapping keeps the parity: the sire lands on an even place (male)
            // and the dam on an odd one. For i = 5 these are places 10 and 13 % 12 = 1.
            const int sire = (i * 2) % 12, dam = (i * 2 + 3) % 12;
            QJsonObject p{{"id", 500 + i},
                          {"status", status},
                          {"father", herdCat(sire)},
                          {"mother", herdCat(dam)},
                          {"plane_breeding_date", dayBefore(20 + i * 9)},
                          {"expected_production_days", i == 4 ? 63 : 65},
                          {"is_show", 1},
                          {"descendant", i == 1 ? QStringLiteral("期待一窝蓝白") : QString()}};
            // A running pregnancy starts 12, 24 or 60 days ago (i = 0, 1, 4), short of the 63 or
            // 65 days expected. A finished one starts 90 + i * 10 days ago, exactly 65 days before
            // the birth date set below.
            if (status >= 1)
                p.insert("actual_breeding_date", dayBefore(status == 1 ? 12 + i * 12 : 90 + i * 10));
            if (status >= 2) {
                // The count and the loop below use the same 3 + i % 3, so the number stated
                // matches the kittens listed; change both together.
                p.insert("actual_production_date", dayBefore(25 + i * 10));
                p.insert("production_count", 3 + i % 3);
                QJsonArray kittens;
                // At most five kittens per litter, so the blocks of ten ids do not overlap: plan i
                // = 5 has kittens 1150 to 1154. Name and breed come from the dam.
                for (int k = 0; k < 3 + i % 3; ++k)
                    kittens.append(QJsonObject{{"id", 1100 + i * 10 + k},
                                               {"name", QStringLiteral("%1宝%2").arg(herdCat(dam).value("name").toString()).arg(k + 1)},
                                               {"variety", herdCat(dam).value("variety")}});
                p.insert("cats", kittens);
            }
            // One plan with a second sire, place 6, which differs from its main sire at place 2.
            if (i == 1)
                p.insert("secondary_fathers", QJsonArray{herdCat(6)});
            out << p;
        }
        return out;
    }();
    return list;
}

// Returns a pointer into the shared list, or null when no plan has the id. Adding to the list may
// move its elements, so use the pointer before any such change and do not keep it between
// requests.
QJsonObject *planById(qint64 id)
{
    for (QJsonObject &p : plans())
        if (p.value("id").toInteger() == id)
            return &p;
    return nullptr;
}

// Takes the text after the last slash, or the whole text when there is none. Anything that is not
// a decimal number, an empty segment included, becomes 0, which is no sample id and so ends in the
// caller's "not found" answer.
qint64 idAt(const QString &rest)
{
    const QString last = rest.section(u'/', -1);
    bool ok = false;
    const qint64 id = last.toLongLong(&ok, 10);
    return ok ? id : 0;
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("计划不存在")}}, 404);
}

Answer planList(const RecordedRequest &r)
{
    const QString status = r.queryValue(QStringLiteral("status"));
    const QString name = r.queryValue(QStringLiteral("name"));
    // Pages count from zero, and a missing page number reads as 0, the first page. With a size of
    // 3, page 1 holds matches 3, 4 and 5.
    const int page = r.queryValue(QStringLiteral("page_num")).toInt();
    // A missing, unreadable, zero or negative size falls back to 20, so the page is never empty
    // merely because of its size.
    const int size = std::max(1, r.queryValue(QStringLiteral("page_size")).toInt() > 0
                                     ? r.queryValue(QStringLiteral("page_size")).toInt()
                                     : 20);
    QJsonArray all;
    for (const QJsonObject &p : plans()) {
        // Compared as text. A plan without a status reads as 0, so one added without that field is
        // found under "0".
        if (!status.isEmpty() && QString::number(p.value("status").toInteger()) != status)
            continue;
        // A plan stays if either parent's name contains the text, case included. Second sires are
        // not searched.
        if (!name.isEmpty() && !p.value("mother").toObject().value("name").toString().contains(name)
            && !p.value("father").toObject().value("name").toString().contains(name))
            continue;
        all.append(p);
    }
    QJsonArray pageList;
    for (int i = page * size; i < all.size() && i < (page + 1) * size; ++i)
        pageList.append(all.at(i));
    // The total counts the matches before paging, so a client can tell how many pages there are.
    return Answer::json(QJsonObject{{"code", 0}, {"list", pageList}, {"total", all.size()}});
}

// The form's body: parents as ids, turned back into cat objects.
QJsonObject planFromBody(const QJsonObject &body, QJsonObject plan)
{
    // Lays the body's fields over a copy of the given plan: fields the body leaves out keep their
    // value, and the ids it sends stay in the plan beside the cat objects made from them.
    for (auto it = body.begin(); it != body.end(); ++it)
        plan.insert(it.key(), it.value());
    // Only ids 1001 to 1012 belong to the herd. Another id gives an object holding nothing but
    // that id, so the plan cannot be found by that parent's name.
    const auto cat = [](qint64 id) { return id >= 1001 && id < 1013 ? herdCat(int(id - 1001)) : QJsonObject{{"id", id}}; };
    const qint64 mother = body.value("mother_id").toInteger();
    const qint64 father = body.value("father_id").toInteger();
    if (mother > 0)
        plan.insert("mother", cat(mother));
    // The sire is treated differently from the dam: without a positive father_id the plan loses
    // its father, while a missing mother_id leaves the mother in place. An update that means to
    // keep the sire has to send him again.
    if (father > 0)
        plan.insert("father", cat(father));
    else
        plan.remove("father");
    return plan;
}

// The sample estrus cycles of the herd's females, with a mating log each.
QList<QJsonObject> &cycles()
{
    // Built once and changed in place like the plans, so added and deleted cycles carry over to
    // later requests.
    static QList<QJsonObject> list = [] {
        QList<QJsonObject> out;
        for (int i = 0; i < 5; ++i) {
            const int dam = i * 2 + 1; // females sit at odd places
            QJsonObject c{{"id", 40 + i},
                          {"mother_id", 1001 + dam},
                          {"mother_name", herdCat(dam).value("name")},
                          {"status", i == 0 || i == 3 ? 1 : (i == 1 ? 2 : 3)},
                          {"start_date", dayBefore(6 + i * 25)}};
            // The cycles with status 1 are the open ones and have no end date. The others end five
            // days after their start: i = 1 runs from 31 to 26 days ago.
            if (i != 0 && i != 3)
                c.insert("end_date", dayBefore(1 + i * 25));
            if (i == 1)
                c.insert("result_type", 1);
            // The last cycle, i = 4, is closed but carries no result, so a client also meets that
            // case.
            if (i == 2)
                c.insert("result_type", 2);
            out << c;
        }
        return out;
    }();
    return list;
}

// The logs are worked out from the cycle at each request and not stored, so deleting a cycle takes
// its logs with it.
Answer matingLogs(qint64 cycleId)
{
    for (const QJsonObject &c : cycles()) {
        if (c.value("id").toInteger() != cycleId)
            continue;
        const qint64 start = c.value("start_date").toInteger();
        QJsonArray logs;
        // Cycles with an even id have two matings, on the second and third day after the start,
        // with the males 1001 and 1003. Cycle 40, begun six days ago, shows them four and three
        // days ago. An odd id is still found and answers with an empty list.
        if (cycleId % 2 == 0)
            logs = QJsonArray{QJsonObject{{"record_date", start + 2 * kDayMs}, {"father_id", 1001}},
                              QJsonObject{{"record_date", start + 3 * kDayMs}, {"father_id", 1003}}};
        return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"mating_logs", logs}}}});
    }
    return Answer::json(QJsonObject{{"message", QStringLiteral("周期不存在")}}, 404);
}

// The sample stud-service deals, one in each state.
QList<QJsonObject> &deals()
{
    static QList<QJsonObject> list = [] {
        QList<QJsonObject> out;
        // The list of dam names below is read by the same index, so it needs at least as many
        // entries as there are statuses.
        const QList<int> statuses{1, 2, 3, 4, 5, 9};
        for (int i = 0; i < statuses.size(); ++i) {
            // Prices are text with two decimals ("800.00" for the first) and null for each third
            // deal, which is also the one with transaction type 3. Only the deal with status 1 has
            // no matings yet.
            QJsonObject d{{"id", 80 + i},
                          {"status", statuses.at(i)},
                          {"transaction_type", 1 + i % 3},
                          {"price", i % 3 == 2 ? QJsonValue() : QJsonValue(QString::number(800 + i * 200) + ".00")},
                          {"created_at", dayBefore(3 + i * 12)},
                          {"stud_cat_name", herdCat((i * 2) % 12).value("name")},
                          {"external_dam_name", QStringList{"咪咪", "豆包", "雪糕", "可可", "小满", "阿福"}.at(i)},
                          {"mating_count", statuses.at(i) >= 2 ? 2 : 0}};
            if (i % 2)
                d.insert("external_client_name", QStringLiteral("王女士"));
            // One deal is linked to another cattery; the rest carry no link fields at all.
            if (i == 2) {
                d.insert("link_status", "linked");
                d.insert("counterpart_mewstead_name", QStringLiteral("云朵猫舍"));
            }
            out << d;
        }
        return out;
    }();
    return list;
}

Answer dealAction(const RecordedRequest &r)
{
    // The rest of the path is an id and an optional action: "82/mating" gives 82 and "mating". An
    // empty path or an unreadable id gives 0, which none of the sample deals has.
    const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
    const qint64 id = parts.isEmpty() ? 0 : parts.first().toLongLong();
    const QString what = parts.size() > 1 ? parts.at(1) : QString();
    for (QJsonObject &d : deals()) {
        if (d.value("id").toInteger() != id)
            continue;
        // Tested before the action, so a DELETE removes the deal whatever follows the id. It must
        // return at once, because the removal invalidates both the reference d and the loop over
        // the list.
        if (r.method == "DELETE") {
            deals().removeIf([id](const QJsonObject &x) { return x.value("id").toInteger() == id; });
            return Answer::json(QJsonObject{{"code", 0}});
        }
        if (what == u"mating") {
            // A mating lifts a deal from 1 to 2 but never moves it back: a deal at 4 stays at 4
            // and only its count grows.
            d.insert("status", std::max<qint64>(2, d.value("status").toInteger()));
            d.insert("mating_count", d.value("mating_count").toInteger() + 1);
        } else if (what == u"pregnancy") {
            d.insert("status", 3);
        } else if (what == u"delivery") {
            d.insert("status", 4);
        } else if (what == u"status") {
            // Stored as the body gives it, without a check against the known codes.
            d.insert("status", r.jsonObject().value("status"));
        }
        // An unknown or missing action also ends here: the deal stays as it was and the answer is
        // still a success.
        return Answer::json(QJsonObject{{"code", 0}});
    }
    return Answer::json(QJsonObject{{"message", QStringLiteral("借配记录不存在")}}, 404);
}

// The buyers' sample wishes; one carries a snapshot that is not JSON.
QList<QJsonObject> wishes()
{
    // Rebuilt on every call and returned by value, unlike the tables above, so changing the result
    // does not change what later requests see.
    QList<QJsonObject> out;
    const QStringList buyers{QStringLiteral("李先生"), QStringLiteral("周小姐"), QString(), QStringLiteral("陈女士")};
    for (int i = 0; i < buyers.size(); ++i) {
        const QJsonObject cat = herdCat(i * 3);
        // The snapshot is JSON packed into a string, which the client has to parse a second time.
        // The wish at i = 2 has neither name nor phone, and the one at i = 1 has a price of "0".
        // Catalogue numbers are padded to three digits: i = 1 gives QZ-004.
        QJsonObject w{{"id", 60 + i},
                      {"status", i % 3},
                      {"contact_name", buyers.at(i)},
                      {"contact_phone", i == 2 ? QString() : QStringLiteral("1380000%1").arg(1000 + i)},
                      {"ref_cat_snapshot",
                       i == 3 ? QStringLiteral("{broken")
                              : QString::fromUtf8(QJsonDocument(QJsonObject{{"name", cat.value("name")},
                                                                            {"variety", cat.value("variety")},
                                                                            {"cat_no", QStringLiteral("QZ-%1").arg(i * 3 + 1, 3, 10, QLatin1Char('0'))},
                                                                            {"price", i == 1 ? "0" : "3200"}})
                                                      .toJson(QJsonDocument::Compact))}};
        if (i == 0) {
            w.insert("contact_vx", "lee_cat");
            w.insert("note", QStringLiteral("想要蓝色的"));
        }
        out << w;
    }
    return out;
}

QJsonArray standards()
{
    return QJsonArray{QJsonObject{{"id", 12}, {"standard_name_zh", QStringLiteral("英国短毛猫")}, {"ems_code", "BRI"}},
                      QJsonObject{{"id", 13}, {"standard_name_zh", QStringLiteral("美国短毛猫")}, {"ems_code", "ASH"}},
                      QJsonObject{{"id", 14}, {"standard_name_zh", QStringLiteral("布偶猫")}, {"ems_code", "RAG"}}};
}

// Father 1001 with mother 1002 gives n = 20027 % 97 = 45: the pair has records, the coats get 0.5,
// 0.375 and 0.125, and because 45 divides by 3 a health risk is listed.
Answer simulate(const RecordedRequest &r)
{
    const QJsonObject body = r.jsonObject();
    const qint64 father = body.value("father_id").toInteger();
    const qint64 mother = body.value("mother_id").toInteger();
    const qint64 n = (father * 13 + mother * 7) % 97;
    // Still a success with code 0. What marks the case is the message and the absence of "data",
    // so a client has to look for the data and not only at the code. Missing ids both read as 0
    // and end here too.
    if (n % 7 == 0)
        return Answer::json(QJsonObject{{"code", 0}, {"message", QStringLiteral("种公还没有基因档案,无法模拟")}});
    // 14 is the Ragdoll's id in standards(), so the two must change together. Any other id, or
    // none, gets the second set of coats.
    const bool ragdoll = body.value("standard_id").toInteger() == 14;
    const QStringList coats = ragdoll ? QStringList{QStringLiteral("海豹双色"), QStringLiteral("蓝色手套"),
                                                    QStringLiteral("海豹重点色")}
                                      : QStringList{QStringLiteral("蓝色"), QStringLiteral("蓝白"),
                                                    QStringLiteral("金渐层")};
    // One of 0.375, 0.5, 0.625 or 0.75. The other two coats share the remainder three to one, so
    // the three always add up to 1.
    const double first = 0.375 + double(n % 4) * 0.125;
    // Only the second entry has a confidence, so clients must cope with entries that lack it.
    QJsonArray summary{QJsonObject{{"phenotype", coats.at(0)}, {"probability", first}},
                       QJsonObject{{"phenotype", coats.at(1)}, {"probability", (1 - first) * 0.75}, {"confidence", 0.8}},
                       QJsonObject{{"phenotype", coats.at(2)}, {"probability", (1 - first) * 0.25}}};
    QJsonArray risks;
    if (n % 3 == 0)
        risks.append(QJsonObject{{"disease_name", QStringLiteral("多囊肾")}, {"marker_name", "PKD1"},
                                 {"risk_level", QStringLiteral("携带")}});
    return Answer::json(QJsonObject{
        {"code", 0},
        {"data", QJsonObject{{"summary", summary},
                             {"blood_compatibility",
                              QJsonObject{{"risk_level", QStringLiteral("低")},
                                          {"description", QStringLiteral("双亲均为 A 型,无溶血风险")}}},
                             {"health_risks", risks},
                             {"warnings", QJsonArray{QStringLiteral("毛长基因未检测,长毛概率未计入")}}}}});
}

void install(LoopbackServer &server, standin::State &state)
{
    // Wraps a handler so that it runs only for a request with the right token and otherwise
    // answers 401. The handler is copied into the wrapper but the state is held by reference, so
    // the state must outlive the server's use of these routes.
    const auto guarded = [&state](std::function<Answer(const RecordedRequest &)> answer) {
        return [&state, answer](const RecordedRequest &r) {
            return signedIn(r, state)
                       ? answer(r)
                       : Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
        };
    };
    server.on("GET", QStringLiteral("/api/admin/genetic/breed-standards"), guarded([](const RecordedRequest &) {
                  return Answer::json(QJsonObject{{"code", 0}, {"data", standards()}});
              }));
    server.on("POST", QStringLiteral("/api/admin/genetic/breeding/simulate"), guarded(simulate));
    // Registered once every area is installed, so that the plans of this area answer the list.
    QTimer::singleShot(0, &server, [&server, guarded] {
        // This runs from the event loop after install has returned, which is why the wrapper is
        // captured by value. With the server as the timer's context, the call is dropped if the
        // server is destroyed first.
        server.on("GET", QStringLiteral("/api/admin/cat/planes"), guarded(planList));
    });
    server.on("GET", QStringLiteral("/api/admin/cat/planes/detail/*"), guarded([](const RecordedRequest &r) {
                  const QJsonObject *p = planById(idAt(r.rest));
                  return p ? Answer::json(QJsonObject{{"code", 0}, {"data", *p}}) : notFound();
              }));
    server.on("POST", QStringLiteral("/api/admin/cat/planes/add"), guarded([](const RecordedRequest &r) {
                  // One above the highest id in use, or 500 for an empty list; the eight sample
                  // plans make the first new one 508. Using the list's length instead would give
                  // ids already taken.
                  qint64 next = 500;
                  for (const QJsonObject &p : plans())
                      next = std::max(next, p.value("id").toInteger() + 1);
                  // New plans go to the front, so they show first on page 0.
                  plans().prepend(planFromBody(r.jsonObject(), QJsonObject{{"id", next}}));
                  return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next}}}});
              }));
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/update/*"), guarded([](const RecordedRequest &r) {
                  QJsonObject *p = planById(idAt(r.rest));
                  if (!p)
                      return notFound();
                  *p = planFromBody(r.jsonObject(), *p);
                  return Answer::json(QJsonObject{{"code", 0}});
              }));
    server.on("GET", QStringLiteral("/api/admin/estrus/cycles"), guarded([](const RecordedRequest &r) {
                  const QString mother = r.queryValue(QStringLiteral("mother_id"));
                  QJsonArray list;
                  for (const QJsonObject &c : cycles())
                      if (mother.isEmpty() || QString::number(c.value("mother_id").toInteger()) == mother)
                          list.append(c);
                  return Answer::json(QJsonObject{{"code", 0}, {"data", list}});
              }));
    // Reads the first segment as the id, not the last as idAt does, so that a path with more after
    // the id still finds its cycle.
    server.on("GET", QStringLiteral("/api/admin/estrus/cycles/*"), guarded([](const RecordedRequest &r) {
                  const QStringList parts = r.rest.split(u'/', Qt::SkipEmptyParts);
                  return matingLogs(parts.isEmpty() ? 0 : parts.first().toLongLong());
              }));
    server.on("POST", QStringLiteral("/api/admin/estrus/cycles"), guarded([](const RecordedRequest &r) {
                  const QJsonObject body = r.jsonObject();
                  const qint64 mother = body.value("mother_id").toInteger();
                  qint64 next = 40;
                  for (const QJsonObject &c : cycles())
                      next = std::max(next, c.value("id").toInteger() + 1);
                  // A mother outside the herd is accepted, but the cycle then has no name for her.
                  const QJsonObject cat = mother >= 1001 && mother < 1013 ? herdCat(int(mother - 1001)) : QJsonObject{};
                  // A new cycle starts open, with status 1 and no end date; its start date is
                  // stored as sent.
                  cycles().prepend(QJsonObject{{"id", next}, {"mother_id", mother}, {"mother_name", cat.value("name")},
                                               {"status", 1}, {"start_date", body.value("start_date")}});
                  return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next}}}});
              }));
    server.on("DELETE", QStringLiteral("/api/admin/estrus/cycles/*"), guarded([](const RecordedRequest &r) {
                  const qint64 id = idAt(r.rest);
                  // Deleting an id that is not there changes nothing and is still answered as a
                  // success.
                  cycles().removeIf([id](const QJsonObject &c) { return c.value("id").toInteger() == id; });
                  return Answer::json(QJsonObject{{"code", 0}});
              }));
    server.on("GET", QStringLiteral("/api/admin/wishes"), guarded([](const RecordedRequest &r) {
                  const QString status = r.queryValue(QStringLiteral("status"));
                  QJsonArray list;
                  for (const QJsonObject &w : wishes())
                      if (status.isEmpty() || QString::number(w.value("status").toInteger()) == status)
                          list.append(w);
                  return Answer::json(QJsonObject{{"code", 0}, {"data", list}});
              }));
    server.on("GET", QStringLiteral("/api/admin/breeding/transaction/list"), guarded([](const RecordedRequest &) {
                  QJsonArray list;
                  for (const QJsonObject &d : deals())
                      list.append(d);
                  return Answer::json(QJsonObject{{"code", 0}, {"data", list}});
              }));
    server.on("POST", QStringLiteral("/api/admin/breeding/transaction/create"), guarded([](const RecordedRequest &r) {
                  // Starts from the body, so all its fields are kept. The id, status and creation
                  // day are inserted afterwards and replace whatever the body says about them.
                  QJsonObject d = r.jsonObject();
                  qint64 next = 80;
                  for (const QJsonObject &x : deals())
                      next = std::max(next, x.value("id").toInteger() + 1);
                  const qint64 stud = d.value("stud_cat_id").toInteger();
                  d.insert("id", next);
                  d.insert("status", 1);
                  d.insert("created_at", dayBefore(0));
                  // For a stud of the herd the name comes from the herd; for another one a name
                  // sent in the body stays.
                  if (stud >= 1001 && stud < 1013)
                      d.insert("stud_cat_name", herdCat(int(stud - 1001)).value("name"));
                  deals().prepend(d);
                  return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", next}}}});
              }));
    // Three methods share one handler, which singles out only DELETE; POST and PUT of the same
    // action do the same thing.
    server.on("POST", QStringLiteral("/api/admin/breeding/transaction/*"), guarded(dealAction));
    server.on("PUT", QStringLiteral("/api/admin/breeding/transaction/*"), guarded(dealAction));
    server.on("DELETE", QStringLiteral("/api/admin/breeding/transaction/*"), guarded(dealAction));
    // The four actions; the service decides the new status.
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/archive/*"), guarded([](const RecordedRequest &r) {
                  QJsonObject *p = planById(idAt(r.rest));
                  if (!p)
                      return notFound();
                  p->insert("status", 3);
                  return Answer::json(QJsonObject{{"code", 0}});
              }));
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/remind/*"), guarded([](const RecordedRequest &r) {
                  // Only checks that the plan exists; no reminder is recorded.
                  return planById(idAt(r.rest)) ? Answer::json(QJsonObject{{"code", 0}}) : notFound();
              }));
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/breeding/*"), guarded([](const RecordedRequest &r) {
                  QJsonObject *p = planById(idAt(r.rest));
                  if (!p)
                      return notFound();
                  const qint64 at = r.jsonObject().value("breed_date").toInteger();
                  // Whatever status the plan had, it goes back to 1; birth fields from an earlier
                  // confirmation are not cleared.
                  p->insert("status", 1);
                  p->insert("actual_breeding_date", CalendarDate::normalize(at));
                  return Answer::json(QJsonObject{{"code", 0}});
              }));
    server.on("PUT", QStringLiteral("/api/admin/cat/planes/confirm/*"), guarded([](const RecordedRequest &r) {
                  QJsonObject *p = planById(idAt(r.rest));
                  if (!p)
                      return notFound();
                  const QJsonObject body = r.jsonObject();
                  // Stores the birth day and the count as sent. No kitten records are made, so a
                  // plan confirmed here gains no "cats" list as the samples have.
                  p->insert("status", 2);
                  p->insert("actual_production_date", body.value("birthday"));
                  p->insert("production_count", body.value("production_count"));
                  return Answer::json(QJsonObject{{"code", 0}});
              }));

    // The 0 in the path is fixed; the pair to check comes in the body.
    server.on("POST", QStringLiteral("/api/admin/cat/0/breeding-check"), [&state](const RecordedRequest &r) {
        return signedIn(r, state)
                   ? pairCheck(r)
                   : Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
    });
}

// Constructing this object at program start registers the area. Unlike the accounts' area it
// passes no dump or restore function, so changes to plans, cycles and deals last only as long as
// the process.
const standin::Area registered("breeding", install);

} // namespace
