// The stand-in's seeded world as a new user meets it: every figure of an overview is counted
// from the lists the program shows beside it, and a write moves the figure; the studio's today,
// its calendar's mark and the stand-in's today are one day.

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/planning/calendar_board.h"
#include "desktop/features/content/today/today_view.h"
#include "desktop/kit/lists/async_box.h"
#include "shared/data/services/care/cat_diet_api_service.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/content/today/content_display.h"
#include "shared/domain/content/works/publish_payload.h"
#include "shared/domain/customers/customer_record.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/goods/goods_readers.h"
#include "shared/domain/diet/diet_summary.h"
#include "shared/domain/finance/cat_stats.h"
#include "shared/domain/finance/shop_stats.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/run/signed_in_world.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

using namespace mewstead::test;

namespace {

QList<QJsonObject> listOf(const QString &path, QJsonObject query = {})
{
    if (!query.contains("page_size"))
        query.insert("page_size", 500);
    if (!query.contains("page_num") && !query.contains("page"))
        query.insert("page_num", 0);
    return await(Backend::list(path, query));
}

qint64 figure(const QString &path, const QString &key)
{
    const QJsonObject answer = await(Backend::obj(path));
    return answer.value(key).toInteger(-1);
}

int countWhere(const QList<QJsonObject> &rows, const std::function<bool(const QJsonObject &)> &keep)
{
    return int(std::count_if(rows.begin(), rows.end(), keep));
}

// What the lists beside a figure hold, counted as the figure's label means it.
qint64 counted(const QString &what)
{
    if (what == u"customers")
        return listOf(QStringLiteral("/api/admin/users")).size();
    if (what == u"queueing") // 等待中 and 叫号中
        return countWhere(listOf(QStringLiteral("/api/admin/queues"), {{"page_size", 100}}),
                          [](const QJsonObject &q) { return q.value("queue_status").toInt() <= 1; });
    if (what == u"wishes")
        return listOf(QStringLiteral("/api/admin/wishes")).size();
    if (what == u"boarding asked")
        return listOf(QStringLiteral("/api/admin/boarding/list"), {{"page_size", 100}, {"status", -1}}).size();
    if (what == u"cats")
        return await(Backend::obj(QStringLiteral("/api/admin/cats"), QJsonObject{{"page_num", 0}, {"page_size", 1}}))
            .value("total")
            .toInteger();
    if (what == u"for sale")
        return listOf(QStringLiteral("/api/admin/cats"), {{"category", 1}}).size();
    if (what == u"studs")
        return listOf(QStringLiteral("/api/admin/cats"), {{"category", 2}, {"sex", 1}}).size();
    if (what == u"queens")
        return listOf(QStringLiteral("/api/admin/cats"), {{"category", 2}, {"sex", 2}}).size();
    return -1;
}

// A GET of a page or a file of the stand-in as a browser asks for it (no token).
std::pair<QByteArray, QByteArray> fetch(const QUrl &url, const QByteArray &cookie = {})
{
    QNetworkAccessManager net;
    QNetworkRequest request(url);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    QNetworkReply *reply = net.get(request);
    (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000);
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return {type, body};
}

} // namespace

class TestRunWorld : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figuresCountTheLists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("what");
        const QString work = QStringLiteral("/api/admin/work/statis");
        const QString cats = QStringLiteral("/api/admin/work/cat/statis");
        QTest::newRow("用户总数") << work << "user_count" << "customers";
        QTest::newRow("排队中") << work << "queue_count" << "queueing";
        QTest::newRow("心愿单") << work << "wish_count" << "wishes";
        QTest::newRow("寄养预约") << work << "apply_boarding_count" << "boarding asked";
        QTest::newRow("待售") << cats << "unsale_count" << "for sale";
        QTest::newRow("种公") << cats << "father_count" << "studs";
        QTest::newRow("种母") << cats << "mother_count" << "queens";
    }
    void figuresCountTheLists()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QString, what);
        SignedInWorld world;
        const qint64 listed = counted(what);
        QVERIFY(listed > 0);
        QCOMPARE(figure(path, key), listed);
    }

    // 在舍猫咪 (the home band: the cat list's total less the cats sold) and 在养总数 (the holding
    // structure) are one count; the goods TOP ranks what the dealt orders sold; today's traffic is the trend's today.
    void overviewsAgree()
    {
        SignedInWorld world;
        const QJsonObject holding = await(Backend::obj(QStringLiteral("/api/admin/work/cat/statis")));
        const qint64 sold = listOf(QStringLiteral("/api/admin/cats"), {{"category", 5}, {"page_size", 300}}).size();
        QVERIFY(sold > 0);
        QCOMPARE(holding.value("sale_count").toInteger() + holding.value("unsale_count").toInteger(), counted("cats") - sold);
        // 在养总数 under the cat analytics' sexes is the same count, read from the register's cats.
        QCOMPARE(qint64(finance::catsInHouse(listOf(QStringLiteral("/api/admin/cats"), {{"page_num", 0}, {"page_size", 500}})).size()),
                 holding.value("sale_count").toInteger() + holding.value("unsale_count").toInteger());

        const QList<QJsonObject> orders = listOf(QStringLiteral("/api/admin/orders"), {{"page_size", 300}});
        const finance::EcommerceFigures shop = finance::ecommerceFigures(orders);
        QVERIFY(shop.dealt > 0);
        QVERIFY(!finance::goodsRanking(orders).isEmpty());

        const QJsonObject today = await(Backend::obj(QStringLiteral("/api/admin/analytics/overview"))).value("today").toObject();
        const QJsonObject trend = await(Backend::obj(QStringLiteral("/api/admin/analytics/trend"), QJsonObject{{"days", 7}}));
        QCOMPARE(today.value("pv").toInteger(), trend.value("pv").toArray().last().toInteger());
        QCOMPARE(today.value("uv").toInteger(), trend.value("uv").toArray().last().toInteger());
        QCOMPARE(today.value("consult_count").toInteger(), trend.value("consult").toArray().last().toInteger());
        const QJsonObject visitors = await(Backend::obj(QStringLiteral("/api/admin/analytics/visitors"),
                                                        QJsonObject{{"page", 1}, {"page_size", 10}}));
        // No day has more visitors than the visitors ever counted.
        for (const QJsonValue &uv : trend.value("uv").toArray())
            QVERIFY(uv.toInteger() <= visitors.value("total").toInteger());
        QCOMPARE(visitors.value("visitors").toArray().size(), 10);
    }

    // Today's traffic is never an empty day only because of the hour: a world made just after
    // midnight has visits today, and one that lives on past midnight has them on the new day too.
    void todaysTrafficSurvivesMidnight()
    {
        const QTimeZone beijing(8 * 3600);
        FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(0, 0, 40), beijing));
        const auto todaysViews = [] {
            return await(Backend::obj(QStringLiteral("/api/admin/analytics/overview"))).value("today").toObject().value("pv").toInteger();
        };
        {
            SignedInWorld world;
            QVERIFY(todaysViews() > 0);
        }
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 50), beijing));
        SignedInWorld world;
        const qint64 lastDay = todaysViews();
        QVERIFY(lastDay > 0);
        clock.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 30), beijing));
        QVERIFY(todaysViews() > 0);
        const QJsonArray week =
            await(Backend::obj(QStringLiteral("/api/admin/analytics/trend"), QJsonObject{{"days", 7}})).value("pv").toArray();
        QCOMPARE(week.at(week.size() - 2).toInteger(), lastDay);
    }

    // The points ledger's filters split 全部流水: 消费 holds the points shop's redemptions, each
    // naming its customer and costing what its product costs.
    void pointFiltersSplitTheLedger()
    {
        SignedInWorld world;
        const auto entries = [](const QString &type) {
            QJsonObject query{{"page", 1}, {"size", 500}};
            if (!type.isEmpty())
                query.insert("type", type);
            return listOf(QStringLiteral("/api/admin/point/logs"), query);
        };
        const QList<QJsonObject> spent = entries("spend");
        QVERIFY(!spent.isEmpty());
        QCOMPARE(entries("earn").size() + spent.size() + entries("expire").size(), entries({}).size());
        for (const QJsonObject &e : spent)
            QVERIFY2(customers::pointType(customers::entryType(e)).key == u"spend", qPrintable(e.value("type").toString()));
    }

    // A goods category's and brand's goods on sale, as the link picker counts them, are the goods
    // on sale the goods list holds under them.
    void goodsCategoriesCountTheirGoods()
    {
        SignedInWorld world;
        storefront::GoodsPool pool;
        pool.goods = listOf(QStringLiteral("/api/admin/goods"), {{"page_num", 1}, {"page_size", 100}});
        pool.categories = listOf(QStringLiteral("/api/admin/goods/categories"));
        pool.brands = listOf(QStringLiteral("/api/admin/goods/brands"));
        QVERIFY(!pool.goods.isEmpty() && !pool.categories.isEmpty());
        const auto onSaleIn = [&pool](const QSet<qint64> &categories) {
            return int(std::count_if(pool.goods.begin(), pool.goods.end(), [&](const QJsonObject &g) {
                return storefront::goodsOnSale(g) && categories.contains(g.value("category_id").toInteger());
            }));
        };
        QVERIFY(onSaleIn({1, 2, 3}) > 0);
        QCOMPARE(storefront::goodsCountOf(pool, QStringLiteral("goods_category"), 1), onSaleIn({1, 3})); // with 幼猫粮
        QCOMPARE(storefront::goodsCountOf(pool, QStringLiteral("goods_category"), 2), onSaleIn({2}));
        QVERIFY(storefront::goodsCountOf(pool, QStringLiteral("goods_brand"), 1) > 0);
    }

    // The bookkeeping statistics' monthly trend ends with the asked period's last month and counts
    // that period's months: a past year draws its own months, never this year's bars beside its ¥0.
    void theTrendFollowsTheAskedPeriod_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate today = CalendarDate::beijingToday();
        QTest::newRow("last year") << QDate(today.year() - 1, 1, 1) << QDate(today.year() - 1, 12, 31);
        const QDate monthAgo = today.addMonths(-2);
        const QDate first(monthAgo.year(), monthAgo.month(), 1);
        QTest::newRow("a month before last") << first << first.addMonths(1).addDays(-1);
    }
    void theTrendFollowsTheAskedPeriod()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        SignedInWorld world;
        const QJsonObject query{{"start_date", CalendarDate::beijingMs(first)},
                                {"end_date", CalendarDate::beijingMs(last.addDays(1)) - 1}};
        const QJsonObject stats = await(Backend::obj(QStringLiteral("/api/admin/accounting/statistics"), query));
        const QJsonArray trend = stats.value("monthly_trend").toArray();
        QVERIFY(!trend.isEmpty());
        QCOMPARE(trend.last().toObject().value("month").toInt(), last.month());
        // The period's last month is in the period: its bar is no more than the period's income.
        QVERIFY2(trend.last().toObject().value("total_income").toDouble() <= stats.value("total_income").toDouble(),
                 qPrintable(QString::number(trend.last().toObject().value("total_income").toDouble())));
    }

    // A wish a buyer sends, a visitor registered in the queue and a kitten sold show in the figures.
    void aChangeMovesTheFigures()
    {
        SignedInWorld world;
        const QString work = QStringLiteral("/api/admin/work/statis");
        const QString cats = QStringLiteral("/api/admin/work/cat/statis");
        const qint64 wishes = figure(work, "wish_count"), queueing = figure(work, "queue_count");
        const qint64 forSale = figure(cats, "unsale_count"), others = figure(cats, "sale_count");

        standin::table(world.state, QStringLiteral("wishes"))
            .append(QJsonObject{{"id", 99}, {"status", 0}, {"contact_name", QStringLiteral("新买家")}});
        await(Backend::post(QStringLiteral("/api/admin/queues/add"),
                            QJsonObject{{"contact_name", QStringLiteral("现场访客")}, {"queue_status", 0}}));
        const QList<QJsonObject> sale = listOf(QStringLiteral("/api/admin/cats"), {{"category", 1}});
        QVERIFY(!sale.isEmpty());
        const qint64 kitten = sale.first().value("id").toInteger();
        await(Backend::put(QStringLiteral("/api/admin/cats/update/%1/category/sale").arg(kitten),
                           QJsonObject{{"sold_price", "4200.00"}}));

        QCOMPARE(figure(work, "wish_count"), wishes + 1);
        QCOMPARE(figure(work, "queue_count"), queueing + 1);
        // A kitten sold leaves the house: the cats for sale lose it, the others do not gain it.
        QCOMPARE(figure(cats, "unsale_count"), forSale - 1);
        QCOMPARE(figure(cats, "sale_count"), others);
        QCOMPARE(counted("wishes"), wishes + 1);
    }

    // A born litter's 口粮: every kitten of the plan with its protein counts from its food
    // records, the custom foods with how many kittens had them, the foods eaten now; a meal
    // recorded for one kitten shows in its row.
    void litterDietCountsTheKittensRecords()
    {
        SignedInWorld world;
        QJsonObject plan;
        qint64 newest = 0;
        for (const QJsonValue &v : standin::table(world.state, QStringLiteral("plans")))
            if (!v.toObject().value("cats").toArray().isEmpty() && v.toObject().value("actual_production_date").toInteger() > newest) {
                newest = v.toObject().value("actual_production_date").toInteger();
                plan = v.toObject();
            }
        const QJsonArray kittens = plan.value("cats").toArray();
        QVERIFY(kittens.size() >= 2);
        const QString planId = QString::number(plan.value("id").toInteger());
        const auto summary = [&planId] { return await(Backend::diet()->getPlaneSummary(planId)); };
        const PlaneDietSummary before = summary();
        QCOMPARE(before.catIds.size(), kittens.size());
        QCOMPARE(before.matrix.size(), kittens.size());
        qint64 chicken = 0;
        for (const ProteinStat &p : before.proteins)
            if (p.code == u"chicken")
                chicken = p.count;
        QCOMPARE(chicken, qint64(2 * kittens.size())); // two meals of mousse each
        QVERIFY(!before.custom.isEmpty());
        QCOMPARE(before.custom.first().catsCovered.value_or(0), qint64((kittens.size() + 1) / 2));
        QVERIFY(!before.current.isEmpty());
        QCOMPARE(before.current.first().cats.value_or(0), qint64(kittens.size()));

        const qint64 first = kittens.first().toObject().value("id").toInteger();
        const QJsonObject extra{{"food_v", 2}, {"food_kind", "homemade"}, {"food_proteins", QJsonArray{"beef"}}};
        await(Backend::post(QStringLiteral("/api/admin/cat/record/v2"),
                            QJsonObject{{"cat_ids", QJsonArray{first}}, {"event_id", 3}, {"event_date", QDateTime::currentMSecsSinceEpoch()},
                                        {"extra", QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact))}}));
        const PlaneDietSummary after = summary();
        QCOMPARE(after.matrix.first().catId, QString::number(first));
        QCOMPARE(after.matrix.first().counts.value(QStringLiteral("beef")), qint64(1));
    }

    // A kitten registered from a litter (its dam, sire and birth day the litter's) is one of the
    // plan's "cats" at once; a cat of the dam born another day is not.
    void aRegisteredKittenJoinsItsLitter()
    {
        SignedInWorld world;
        QJsonObject plan;
        for (const QJsonValue &v : standin::table(world.state, QStringLiteral("plans")))
            if (v.toObject().value("actual_production_date").toInteger() > 0 && v.toObject().value("mother_id").toInteger() > 0)
                plan = v.toObject();
        QVERIFY(!plan.isEmpty());
        const QString path = QStringLiteral("/api/admin/cat/planes/detail/") + QString::number(plan.value("id").toInteger());
        const auto litter = [&path] { return await(Backend::obj(path)).value("cats").toArray(); };
        const qsizetype before = litter().size();
        const qint64 born = plan.value("actual_production_date").toInteger();
        const qint64 sire = plan.value("father_id").toInteger(plan.value("father").toObject().value("id").toInteger());
        for (const auto &[name, day] : {std::pair{QStringLiteral("登记的幼崽"), born}, std::pair{QStringLiteral("别窝的"), born - 86'400'000LL}})
            await(Backend::post(QStringLiteral("/api/admin/cats/add"),
                                QJsonObject{{"name", name}, {"sex", 2}, {"birthday", day},
                                            {"mother_id", plan.value("mother_id")}, {"father_id", sire}}));
        const QJsonArray after = litter();
        QCOMPARE(after.size(), before + 1);
        QCOMPARE(after.last().toObject().value("name").toString(), QStringLiteral("登记的幼崽"));
    }

    // The music of the growth drafts is a tune that plays: a PCM WAV as long as its entry says,
    // not silence, under the address the draft names (and an older world's .mp3 address).
    void musicIsARealTune()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        const auto [type, wav] = fetch(QUrl(state.base + QStringLiteral("/oss/mewstead-mini/sample/morning.wav")));
        QCOMPARE(type, QByteArray("audio/wav"));
        QVERIFY(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ");
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 20), quint16(1)); // PCM
        const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
        const quint32 bytes = qFromLittleEndian<quint32>(wav.constData() + 40);
        QCOMPARE(qsizetype(bytes) + 44, wav.size());
        const double seconds = double(bytes) / 2 / rate;
        QVERIFY(seconds >= 3 && seconds <= 30);
        int loud = 0;
        for (qsizetype i = 44; i + 1 < wav.size(); i += 2)
            loud += std::abs(qFromLittleEndian<qint16>(wav.constData() + i)) > 3000 ? 1 : 0;
        QVERIFY(loud > int(rate)); // more than a second of it is well above silence
        QCOMPARE(fetch(QUrl(state.base + QStringLiteral("/oss/mewstead-mini/sample/morning.mp3"))).second, wav);
        QVERIFY(fetch(QUrl(state.base + QStringLiteral("/oss/mewstead-mini/sample/hop.wav"))).second != wav);
    }

    // At 17:00 UTC the machine's date is still the day before in UTC and west: the stand-in's today
    // (its answer, its seeded queue and month), the today view and the content calendar's mark are
    // Beijing's day, the one the home counts.
    void theStudioHasOneToday()
    {
        FakeClock clock(QDateTime(QDate(2027, 3, 31), QTime(17, 0), Qt::UTC));
        const QDate day(2027, 4, 1);
        const QString key = QStringLiteral("2027-04-01");
        QCOMPARE(CalendarDate::beijingToday(), day);
        SignedInWorld world;
        const QJsonObject today = await(Backend::obj(QStringLiteral("/api/admin/content/today")));
        QCOMPARE(today.value("date").toString(), key);
        QCOMPARE(today.value("queue").toObject().value("slot_date").toString(), key);
        const QJsonObject month = await(Backend::obj(QStringLiteral("/api/admin/content/calendar"),
                                                     QJsonObject{{"from", "2027-04-01"}, {"to", "2027-04-30"}}));
        const QJsonArray items = month.value("list").toArray();
        QVERIFY(std::any_of(items.begin(), items.end(), [&](const QJsonValue &v) { return v.toObject().value("cal_date") == key; }));

        OverlayWindow win{{.size = QSize(1300, 900), .themed = true}};
        WorkbenchController controller;
        controller.registerAsCurrent();
        auto *view = new CreationTodayView(&win.w);
        view->resize(1040, 880);
        view->show();
        QTRY_COMPARE(view->box()->phase(), AsyncBoxBase::Phase::Shown);
        QVERIFY(view->hasAccount());
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("statusLine")));
        QVERIFY(view->findChild<QLabel *>(QStringLiteral("statusLine"))->text().startsWith(contentday::longDay(day)));
        QTRY_VERIFY(!world.f.server.requestsTo(QStringLiteral("/api/admin/content/queue")).isEmpty());
        QCOMPARE(world.f.server.requestsTo(QStringLiteral("/api/admin/content/queue")).first().queryValue("from"), key);
        delete view;

        auto *board = new CalendarBoard(&win.w);
        board->resize(win.w.size());
        board->show();
        QCOMPARE(std::pair(board->year(), board->month()), std::pair(2027, 4));
        QCOMPARE(board->selected(), key);
        QWidget *cell = nullptr;
        QTRY_VERIFY([&] {
            cell = nullptr;
            for (QWidget *c : board->findChildren<QWidget *>(QStringLiteral("dayCell")))
                if (c->property("key") == key)
                    cell = c;
            return cell && cell->findChild<QWidget *>(QStringLiteral("dayFace"))->property("dots").toInt() > 0;
        }());
        for (QWidget *c : board->findChildren<QWidget *>(QStringLiteral("dayCell")))
            QCOMPARE(c->findChild<QWidget *>(QStringLiteral("dayFace"))->property("today").toBool(), c == cell);
    }

    // The youngest litter's 满月 is one day, the day its birthday gives, wherever the studio
    // names it: the week's schedule, the content calendar, today's important day and its slot;
    // the radar's candidates for that slot are about that kitten, and no brief gives a cat an
    // age or a sale the register does not.
    void aFullMoonIsOneDay()
    {
        const QTimeZone beijing(8 * 3600);
        FakeClock clock(QDateTime(QDate(2027, 3, 10), QTime(12, 0), beijing));
        const auto eventSlots = [] {
            QList<QJsonObject> out;
            for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/schedule"))).value("slots").toArray())
                if (v.toObject().value("source").toString() == u"event")
                    out << v.toObject();
            return out;
        };
        QDate day;
        {
            SignedInWorld seeded;
            const std::optional<standin::FullMoon> moon = standin::youngestFullMoon(seeded.state);
            QVERIFY(moon);
            QCOMPARE(moon->day, cat_display::fullMoonDay(*CalendarDate::decode(moon->cat.value("birthday").toInteger())));
            day = moon->day;
            // Once the day has passed, the week ahead and today hold no 满月.
            if (day < CalendarDate::beijingToday()) {
                QVERIFY(eventSlots().isEmpty());
                QVERIFY(await(Backend::obj(QStringLiteral("/api/admin/content/today"))).value("events").toArray().isEmpty());
            }
        }
        // The same world first read three days before the day (the seeded world's dates stay).
        SignedInWorld world;
        const std::optional<standin::FullMoon> moon = standin::youngestFullMoon(world.state);
        QVERIFY(moon);
        QCOMPARE(moon->day, day);
        clock.setNow(QDateTime(day.addDays(-3), QTime(12, 0), beijing));
        const QDate today = CalendarDate::beijingToday();
        const QString key = day.toString(Qt::ISODate);
        const QJsonValue catId = moon->cat.value("id");
        const QString name = moon->cat.value("name").toString();

        const QList<QJsonObject> slots0 = eventSlots();
        QCOMPARE(slots0.size(), 1);
        const QJsonObject slot = slots0.first();
        QCOMPARE(slot.value("date_hint").toString(), key);
        QCOMPARE(slot.value("label").toString(), name + QStringLiteral("满月"));
        QCOMPARE(slot.value("cat_id"), catId);

        const QJsonObject month = await(Backend::obj(QStringLiteral("/api/admin/content/calendar"),
                                                     QJsonObject{{"from", day.addDays(-10).toString(Qt::ISODate)},
                                                                 {"to", day.addDays(10).toString(Qt::ISODate)}}));
        QStringList calendarDays;
        for (const QJsonValue &v : month.value("list").toArray())
            if (v.toObject().value("event_ref").toObject().value("cat_id") == catId)
                calendarDays << v.toObject().value("cal_date").toString();
        QCOMPARE(calendarDays, QStringList{key});

        const QJsonObject reply = await(Backend::obj(QStringLiteral("/api/admin/content/today")));
        const QJsonArray events = reply.value("events").toArray();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().toObject().value("date").toString(), key);
        QCOMPARE(events.first().toObject().value("cat_id"), catId);
        const QJsonObject queue = await(Backend::obj(QStringLiteral("/api/admin/content/queue"), QJsonObject{{"from", key}, {"to", key}}));
        const QJsonObject eventSlot = queue.value("items").toArray().first().toObject().value("queue").toObject();
        if (eventSlot.value("kind").toString() != u"rest") // a resting day of the cadence takes no important day
            QCOMPARE(eventSlot.value("event_ref").toObject().value("cat_id"), catId);

        const QJsonObject radar = await(Backend::post(QStringLiteral("/api/agent/content/radar"),
                                                      QJsonObject{{"force", false}, {"slot_constraint", slot}}));
        const QJsonObject pick = radar.value("brief").toArray().first().toObject();
        QCOMPARE(pick.value("matched_cat_ids").toArray(), QJsonArray{catId});
        QVERIFY2(pick.value("why_now").toString().contains(QStringLiteral("%1 月 %2 日").arg(day.month()).arg(day.day())),
                 qPrintable(pick.value("why_now").toString()));
        for (const QJsonValue &v : await(Backend::post(QStringLiteral("/api/agent/content/radar"), QJsonObject{{"force", false}})).value("brief").toArray()) {
            const QJsonObject brief = v.toObject();
            for (const QJsonValue &id : brief.value("matched_cat_ids").toArray()) {
                QJsonObject cat;
                for (const QJsonValue &c : standin::table(world.state, QStringLiteral("cats")))
                    if (c.toObject().value("id") == id)
                        cat = c.toObject();
                const QString age = cat_display::ageOf(cat.value("birthday").toInteger(), today);
                const QString why = brief.value("why_now").toString();
                if (why.contains(QStringLiteral("个月")))
                    QVERIFY2(why.contains(age), qPrintable(why + QStringLiteral(" / ") + age));
                if (brief.value("why_you").toString().contains(QStringLiteral("在售")))
                    QVERIFY2(cat.value("category").toInt() == 1, qPrintable(brief.value("why_you").toString()));
            }
        }
    }

    // A re-post handed to the publish desk and registered there is posted, on its slot, with the
    // title it went out with: swapping, retiring or changing it again is refused, and its library
    // item counts the post.
    void aPublishedPostStaysPublished()
    {
        SignedInWorld world;
        const auto today = [] { return await(Backend::obj(QStringLiteral("/api/admin/content/today"))); };
        const QJsonObject before = today();
        const qint64 slot = before.value("queue").toObject().value("id").toInteger();
        const qint64 item = before.value("item").toObject().value("id").toInteger();
        const qint64 times = before.value("item").toObject().value("times_posted").toInteger();
        QVERIFY(slot > 0 && item > 0);
        const QString path = QStringLiteral("/api/admin/content/queue/%1").arg(slot);
        await(Backend::put(path + QStringLiteral("/refresh"), QJsonObject{{"title", QStringLiteral("改过的标题")}}));
        const QJsonObject handoff = await(Backend::post(path + QStringLiteral("/handoff")));
        QCOMPARE(handoff.value("data").toObject().value("payload").toObject().value("title").toString(), QStringLiteral("改过的标题"));
        await(Backend::put(QStringLiteral("/api/admin/content/projects/%1/publish").arg(-slot), QJsonObject{{"platform", "douyin"}}));

        const auto refused = [](QCoro::Task<QJsonObject> task) {
            try {
                await(std::move(task));
            } catch (const std::exception &) {
                return true;
            }
            return false;
        };
        QVERIFY(refused(Backend::post(path + QStringLiteral("/swap"), QJsonObject{{"library_item_id", item + 1}})));
        QVERIFY(refused(Backend::post(path + QStringLiteral("/retire"))));
        QVERIFY(refused(Backend::post(path + QStringLiteral("/skip"))));
        QVERIFY(refused(Backend::post(path + QStringLiteral("/handoff"))));
        QVERIFY(refused(Backend::put(path + QStringLiteral("/refresh"), QJsonObject{{"title", QStringLiteral("再改一次")}})));

        const QJsonObject after = today();
        QCOMPARE(after.value("queue").toObject().value("id").toInteger(), slot);
        QCOMPARE(after.value("queue").toObject().value("state").toString(), QStringLiteral("posted"));
        QCOMPARE(after.value("item").toObject().value("id").toInteger(), item);
        QCOMPARE(after.value("refresh").toObject().value("title").toString(), QStringLiteral("改过的标题"));
        QCOMPARE(after.value("item").toObject().value("times_posted").toInteger(), times + 1);
        QVERIFY(!after.value("item").toObject().value("last_posted_at").toString().isEmpty());
    }

    // A work that went out is a post of the library, the seeded film and one registered now,
    // each once; a day planned for making one is done by it.
    void aPublishedWorkIsInTheLibrary()
    {
        SignedInWorld world;
        bool twice = false;
        const auto works = [&twice] {
            QMap<qint64, QJsonObject> byProject;
            for (const QJsonValue &v : await(Backend::obj(QStringLiteral("/api/admin/content/library"), QJsonObject{{"size", 200}})).value("items").toArray())
                if (v.toObject().value("source").toString() == u"work" && v.toObject().value("project_id").toInteger() > 0) {
                    twice |= byProject.contains(v.toObject().value("project_id").toInteger());
                    byProject.insert(v.toObject().value("project_id").toInteger(), v.toObject());
                }
            return byProject;
        };
        QMap<qint64, QJsonObject> listed = works();
        QVERIFY(listed.contains(3));
        QCOMPARE(listed.value(3).value("platform").toString(), QStringLiteral("douyin"));
        QVERIFY(!listed.value(3).value("published_at").toString().isEmpty());
        QVERIFY(!listed.contains(2));
        await(Backend::put(QStringLiteral("/api/admin/content/projects/2/publish"), QJsonObject{{"platform", "xhs"}}));
        listed = works();
        QVERIFY(listed.contains(2) && listed.contains(3));
        QVERIFY2(!twice, "a work listed twice");
        QCOMPARE(listed.value(2).value("platform").toString(), QStringLiteral("xhs"));
        QCOMPARE(listed.value(2).value("title").toString(),
                 await(Backend::obj(QStringLiteral("/api/admin/content/projects/2"))).value("project").toObject().value("title").toString());
    }

    // One figure a week: today's 节奏 posts as many days as the account plan's posts a week and the
    // schedule's slots, the queue rests only on the cadence's resting days and posts on none of
    // them, and a plan saved with another figure changes the cadence with it.
    void oneCadenceAWeek()
    {
        SignedInWorld world;
        const auto agree = [](int expected) {
            const QJsonArray weekdays = await(Backend::obj(QStringLiteral("/api/admin/content/today"))).value("cadence").toObject().value("weekdays").toArray();
            QCOMPARE(weekdays.size(), expected);
            QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/content/account-plan"))).value("plan").toObject().value("cadence_per_week").toInt(), expected);
            QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/content/schedule"))).value("scale").toObject().value("weekly_slots").toInt(), expected);
            QSet<int> days;
            for (const QJsonValue &d : weekdays)
                days.insert(d.toInt());
            const QDate today = CalendarDate::beijingToday();
            const QJsonObject queue = await(Backend::obj(QStringLiteral("/api/admin/content/queue"),
                                                         QJsonObject{{"from", today.toString(Qt::ISODate)}, {"to", today.addDays(13).toString(Qt::ISODate)}}));
            QCOMPARE(queue.value("items").toArray().size(), 14);
            for (const QJsonValue &v : queue.value("items").toArray()) {
                const QJsonObject slot = v.toObject().value("queue").toObject();
                const int weekday = QDate::fromString(slot.value("slot_date").toString(), Qt::ISODate).dayOfWeek();
                QVERIFY2((slot.value("kind").toString() == u"rest") == !days.contains(weekday), qPrintable(slot.value("slot_date").toString()));
            }
        };
        agree(5);
        await(Backend::put(QStringLiteral("/api/admin/content/account-plan"),
                           QJsonObject{{"archetype", "owner_ip"}, {"cadence_per_week", 3}}));
        // Today's slot was planned before; the days after it follow the new cadence.
        const QJsonArray weekdays = await(Backend::obj(QStringLiteral("/api/admin/content/today"))).value("cadence").toObject().value("weekdays").toArray();
        QCOMPARE(weekdays.size(), 3);
        QCOMPARE(await(Backend::obj(QStringLiteral("/api/admin/content/account-plan"))).value("plan").toObject().value("cadence_per_week").toInt(), 3);
    }

    // Today's post is pushed to the phone at the cadence's time, not before.
    void todaysPostIsPushedAtItsTime()
    {
        const QTimeZone beijing(8 * 3600);
        FakeClock clock(QDateTime(QDate(2027, 4, 1), QTime(8, 20), beijing));
        SignedInWorld world;
        const auto state = [] {
            return await(Backend::obj(QStringLiteral("/api/admin/content/today"))).value("queue").toObject().value("state").toString();
        };
        QCOMPARE(state(), QStringLiteral("planned"));
        clock.setNow(QDateTime(QDate(2027, 4, 1), QTime(8, 31), beijing));
        QCOMPARE(state(), QStringLiteral("pushed"));
    }

    // Each content view has something to open: the works list holds the shoot, growth and
    // published films and the article and note works, whose workbenches open by id.
    void worksListTheArticlesAndNotes()
    {
        SignedInWorld world;
        QSet<QString> kinds;
        QList<qint64> written;
        for (const QJsonValue &row : await(Backend::obj(QStringLiteral("/api/admin/content/projects"))).value("list").toArray()) {
            const QJsonObject project = row.toObject().value("project").toObject();
            const QString kind = project.value("kind").toString(QStringLiteral("video"));
            kinds.insert(kind);
            if (kind == u"article" || kind == u"note")
                written << project.value("id").toInteger();
        }
        QCOMPARE(kinds, (QSet<QString>{QStringLiteral("video"), QStringLiteral("article"), QStringLiteral("note")}));
        QVERIFY(written.contains(101));
        for (qint64 id : std::as_const(written)) {
            const QJsonObject work = await(Backend::obj(QStringLiteral("/api/admin/content/projects/%1").arg(id)));
            QVERIFY(!work.value("project").toObject().value("script").toObject().value("title").toString().isEmpty());
        }
        const QJsonObject drafts = await(Backend::obj(QStringLiteral("/api/admin/growth-video/v2/drafts")));
        QVERIFY(!drafts.value("items").toArray().isEmpty());
    }

    // The decorated pages hold every module kind the designer previews, with
    // pictures the stand-in serves.
    void decoratedPagesShowEveryModuleKind()
    {
        SignedInWorld world;
        const QList<int> previewed{0, 1, 2, 3, 4, 5, 9, 11, 12, 20, 21, 22, 23, 24, 25, 26,
                                   100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 200, 201, 202, 203};
        QMap<int, int> seen;
        QStringList pictures;
        for (const QJsonObject &page : await(Backend::list(QStringLiteral("/api/admin/shops")))) {
            const QJsonObject detail = await(Backend::obj(QStringLiteral("/api/admin/shops/detail/%1").arg(page.value("id").toInteger())));
            const QJsonArray modules = QJsonDocument::fromJson(detail.value("content").toString().toUtf8()).array();
            for (const QJsonValue &m : modules) {
                seen[m.toObject().value("type").toInt()] += 1;
                QList<QJsonObject> holders{m.toObject().value("object").toObject()};
                for (const QJsonValue &item : m.toObject().value("list").toArray())
                    holders << item.toObject();
                for (const QJsonObject &o : std::as_const(holders))
                    for (const char *key : {"pics", "image", "url", "preview"}) {
                        const QJsonValue v = o.value(QLatin1String(key));
                        const QString url = v.isArray() ? v.toArray().first().toObject().value("url").toString() : v.toString();
                        if (url.startsWith(u"http"))
                            pictures << url;
                    }
            }
        }
        for (int type : previewed)
            QVERIFY2(seen.value(type) >= 1, qPrintable(QStringLiteral("no module of type %1").arg(type)));
        QVERIFY(pictures.size() >= 3);
        for (const QString &url : std::as_const(pictures))
            QVERIFY2(!QImage::fromData(fetch(QUrl(url)).second).isNull(), qPrintable(url));
    }

    // The publishing desk's platforms have their pages here: signed out, the site's login
    // box; its login page signs in; the upload page holds what the adapter fills.
    // The template library's rows read a template's description, else its internal type ("dossier"):
    // every seeded template says in words what it is.
    void templatesSayWhatTheyAre()
    {
        SignedInWorld world;
        const QList<QJsonObject> templates = await(Backend::list(QStringLiteral("/api/admin/templates")));
        QVERIFY(!templates.isEmpty());
        for (const QJsonObject &t : templates)
            QVERIFY2(!t.value("description").toString().trimmed().isEmpty(), qPrintable(t.value("type").toString()));
    }

    void publishingSitesServeTheDesksPages()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        const QByteArray sites = "http://localhost:" + QByteArray::number(f.server.port());
        for (const char *key : {"DOUYIN", "XHS", "BILIBILI", "SHIPINHAO"})
            qputenv(QByteArray(QByteArray("MEWSTEAD_CREATOR_HOST_") + key).constData(), sites);
        for (const PublishPlatform &platform : publishPlatforms()) {
            const QUrl upload(platform.uploadUrl);
            QCOMPARE(upload.host(), QStringLiteral("localhost"));
            const QByteArray out = fetch(upload).second;
            QVERIFY2(out.contains("login-box"), qPrintable(platform.key));
            const QByteArray in = fetch(upload, "standin_login_" + platform.key.toUtf8() + "=1").second;
            QVERIFY2(in.contains("class=\"avatar\"") && in.contains("type=\"file\"") && in.contains("contenteditable=\"true\""),
                     qPrintable(platform.key));
            QVERIFY(in.contains("placeholder=\"") && QString::fromUtf8(in).contains(QStringLiteral("标题")));
        }
        for (const char *key : {"DOUYIN", "XHS", "BILIBILI", "SHIPINHAO"})
            qunsetenv(QByteArray(QByteArray("MEWSTEAD_CREATOR_HOST_") + key).constData());
    }
};

MEWSTEAD_TEST(TestRunWorld)
#include "test_run_world.moc"
