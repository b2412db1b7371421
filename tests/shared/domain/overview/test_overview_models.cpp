#include "shared/domain/common/json_read.h"
#include "shared/domain/overview/overview_models.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using domain_test::obj;

class TestOverviewModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void todoTimes()
    {
        // fromJson takes no clock, yet an absent event_time must equal clock.now(). The fake
        // therefore has to exist before the first read and stay alive through the test, or the
        // comparisons would race with real time.
        mewstead::test::FakeClock clock;
        const TodoItem missing = TodoItem::fromJson(obj(R"({"id": 5, "notify_time": 1714521600000})"));
        QCOMPARE(missing.id, QStringLiteral("5"));
        QCOMPARE(missing.eventTime, clock.now());
        // A whole number is milliseconds since the epoch, shown in local time.
        QCOMPARE(missing.notifyTime->toMSecsSinceEpoch(), qint64(1714521600000));
        QCOMPARE(missing.notifyTime->timeSpec(), Qt::LocalTime);
        // A timestamp with a fraction is refused instead of cut, unlike the counts and ids in this
        // model.
        QVERIFY(!TodoItem::fromJson(obj(R"({"notify_time": 1714521600000.5})")).notifyTime);
        QVERIFY(!TodoItem::fromJson(obj(R"({"notify_time": "tomorrow"})")).notifyTime);
        QVERIFY(!TodoItem::fromJson(obj(R"({"notify_time": [1]})")).notifyTime);
        const TodoItem zoned = TodoItem::fromJson(obj(R"({"event_time": "2024-05-01T09:00:00Z"})"));
        // Text with a zone keeps its instant, so the comparison is made in milliseconds; text
        // without a zone, as in the next case, is taken as local time.
        QCOMPARE(zoned.eventTime.toMSecsSinceEpoch(),
                 QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch());
        const TodoItem local = TodoItem::fromJson(obj(R"({"event_time": "2024-05-01 09:30"})"));
        QCOMPARE(local.eventTime, QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
        // An unreadable event_time falls back to now, whereas an unreadable notify_time above
        // stays empty.
        QCOMPARE(TodoItem::fromJson(obj(R"({"event_time": "garbage"})")).eventTime, clock.now());
    }

    void lenientNumbers_data()
    {
        // Holds raw JSON, pasted into the document as it stands, which is why the text rows carry
        // their own quotes.
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("eventId");
        QTest::newRow("text") << "\"12\"" << qint64(12);
        QTest::newRow("bad text") << "\"abc\"" << qint64(0);
        QTest::newRow("real") << "12.9" << qint64(12);
        // Cut towards zero; rounding down would give -13.
        QTest::newRow("negative real") << "-12.9" << qint64(-12);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("list") << "[12]" << qint64(0);
        QTest::newRow("map") << "{\"id\": 12}" << qint64(0);
        // A true is not read as 1.
        QTest::newRow("bool") << "true" << qint64(0);
    }
    void lenientNumbers()
    {
        QFETCH(QString, value);
        QFETCH(qint64, eventId);
        const QJsonObject o = QJsonDocument::fromJson(("{\"event_id\": " + value + "}").toUtf8()).object();
        QCOMPARE(TodoItem::fromJson(o).eventId, eventId);
    }

    void catSex()
    {
        QCOMPARE(CatInfo::fromJson({}).sex, 1);
        QCOMPARE(CatInfo::fromJson(obj(R"({"sex": null})")).sex, 1);
        // Two defaults apply: an absent or null sex gives 1, but a value that is there and can't
        // be read gives 0.
        QCOMPARE(CatInfo::fromJson(obj(R"({"sex": "x"})")).sex, 0);
        QCOMPARE(CatInfo::fromJson(obj(R"({"sex": "2"})")).sex, 2);
        // The whole object is compared, so a cat without a thumbnail must write no key for it.
        QCOMPARE(CatInfo::fromJson(obj(R"({"id": 9, "name": 3})")).toJson(),
                 obj(R"({"id": "9", "name": "3", "sex": 1, "category": ""})"));
    }

    void catThumbnails_data()
    {
        // Single quotes stand for quotes escaped inside a JSON text.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("thumb"); // empty: none
        QTest::newRow("thumb") << R"({"thumb": "t.jpg", "photos": ["p.jpg"]})"
                               << "t.jpg";
        QTest::newRow("empty thumb falls through") << R"({"thumb": "", "photos": ["p.jpg"]})"
                                                   << "p.jpg";
        // photos may also be a text that itself holds a JSON list. The text is parsed first, then
        // its first entry is used.
        QTest::newRow("photos text with path map") << R"({"photos": "[{'path': 'a.jpg'}]"})"
                                                   << "a.jpg";
        // An empty url is still a value and stops the search, so path is not tried; a null url, in
        // the row after it, lets path through.
        QTest::newRow("empty url hides path") << R"({"photos": [{"url": "", "path": "a.jpg"}]})"
                                              << "";
        QTest::newRow("null url takes path") << R"({"photos": [{"url": null, "path": "a.jpg"}]})"
                                             << "a.jpg";
        QTest::newRow("not json") << R"({"photos": "a.jpg"})"
                                  << "";
        // The text parses, but to a map; only a list counts here, whether inside a text or given
        // directly.
        QTest::newRow("json map") << R"({"photos": "{'url': 'a.jpg'}"})"
                                  << "";
        QTest::newRow("empty list") << R"({"photos": []})"
                                    << "";
        // The first entry alone decides: the number gives nothing and "a.jpg" behind it is not
        // tried.
        QTest::newRow("number first") << R"({"photos": [3, "a.jpg"]})"
                                      << "";
        QTest::newRow("photos a map") << R"({"photos": {"url": "a.jpg"}})"
                                      << "";
        QTest::newRow("thumb a number") << R"({"thumb": 7})"
                                        << "7";
    }
    void catThumbnails()
    {
        QFETCH(QString, json);
        QFETCH(QString, thumb);
        // Turns each single quote into a backslash and a double quote, so the inner JSON survives
        // inside the outer text. For example {'url': 'a.jpg'} becomes {\"url\": \"a.jpg\"}.
        json.replace(u'\'', QStringLiteral("\\\""));
        const CatInfo c = CatInfo::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        // An absent thumbnail and an empty one look the same in this comparison.
        QCOMPARE(c.thumbnail.value_or(QString()), thumb);
    }

    void treatmentTodos()
    {
        const TodoItem t =
            TodoItem::fromJson(obj(R"({"extra": {"source": "treatment", "plan_id": " 42 "}})"));
        QVERIFY(t.isTreatment());
        QCOMPARE(t.treatmentPlanId(), std::optional<qint64>(42));
        QCOMPARE(
            TodoItem::fromJson(obj(R"({"extra": {"source": "treatment", "plan_id": 42}})")).treatmentPlanId(),
            std::optional<qint64>(42));
        QVERIFY(!TodoItem::fromJson(obj(R"({"extra": {"source": "treatment", "plan_id": "x"}})"))
                     .treatmentPlanId());
        // The plan id counts only together with the source "treatment"; alone it is ignored.
        QVERIFY(!TodoItem::fromJson(obj(R"({"extra": {"plan_id": 42}})")).treatmentPlanId());
        // An extra that isn't a map is dropped without an error.
        QVERIFY(!TodoItem::fromJson(obj(R"({"extra": "source=treatment"})")).extra);
    }

    void todoWritesItsFourteenKeys()
    {
        const TodoItem t = TodoItem::fromJson(obj(R"({"id": 1, "name": "驱虫", "event_time": 1714521600000,
                                                       "cats": [{"id": 3, "name": "咪"}], "extra": {"a": 1}})"));
        const QJsonObject j = t.toJson();
        QCOMPARE(j.size(), 14);
        // Unset values are written as null, so the set of keys stays at fourteen.
        QVERIFY(j.value("notify_time").isNull());
        QCOMPARE(j.value("cats").toArray().first().toObject().value("id").toString(), QStringLiteral("3"));
        QCOMPARE(TodoItem::fromJson(j).eventTime, t.eventTime);
    }

    void strictKindsFailTheRead()
    {
        // Structure is strict even where values are lenient: a map for a list, a wrong element in
        // it, a text for recheck_done_today, or a number for shop_on each end the read. A null
        // list passes as empty.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, TodoItem::fromJson(obj(R"({"cats": {"id": 1}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, TodoItem::fromJson(obj(R"({"cats": ["1"]})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, TodoPage::fromJson(obj(R"({"list": {}})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                                 TodoPage::fromJson(obj(R"({"list": [], "recheck_done_today": "2"})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, TodoPage::fromJson(QJsonArray()));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, WorkStatistics::fromJson(obj(R"({"shop_on": 1})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BreedingPlan::fromJson(obj(R"({"mother": "3"})")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BreedingPlan::fromJson(obj(R"({"reproduction_mode": "1"})")));
        QCOMPARE(TodoPage::fromJson(obj(R"({"list": null, "recheck_done_today": 2})")).items.size(), 0);
    }

    void workStatistics()
    {
        const WorkStatistics w = WorkStatistics::fromJson(obj(R"({"user_count": "7", "wish_count": 2.5,
            "grooming_configured": true, "shop_on": null, "order_today_amount": 12.5, "order_to_ship": "x",
            "queue_count": [1]})"));
        QCOMPARE(w.userCount, 7);
        QCOMPARE(w.wishCount, 2);
        QCOMPARE(w.queueCount, 0);
        QCOMPARE(w.groomingConfigured, std::optional<bool>(true));
        QVERIFY(!w.shopOn);
        // The amount is kept as text, whether it was sent as a number or not.
        QCOMPARE(w.orderTodayAmount, std::optional<QString>(QStringLiteral("12.5")));
        // A value that is present but unreadable gives 0, while the absent order_today_count below
        // stays none. Callers can thus tell "not sent" from "nothing to show".
        QCOMPARE(w.orderToShip, std::optional<qint64>(0));
        QVERIFY(!w.orderTodayCount);
        const QJsonObject j = w.toJson();
        QCOMPARE(j.size(), 15);
        QVERIFY(j.value("order_today_count").isNull());
    }

    void breedingPlans()
    {
        // A date-time late in the evening stays on its own calendar day.
        const BreedingPlan p = BreedingPlan::fromJson(obj(R"({"id": 8, "mother": {"id": 1, "name": "Mimi"},
            "plane_breeding_date": "2024-05-01 23:30:00", "actual_breeding_date": "2024-05-02",
            "expected_production_days": 63, "statusColor": "red", "reproduction_mode": 0.0})"));
        QCOMPARE(p.planeBreedingDate, std::optional<QDate>(QDate(2024, 5, 1)));
        QCOMPARE(p.expectedProductionDays, 63);
        // The key statusColor in the JSON is not picked up by the field of the same name.
        QVERIFY(p.statusColor.isEmpty());
        QCOMPARE(p.mother->name, QStringLiteral("Mimi"));
        QVERIFY(!p.father);
        QCOMPARE(p.reproductionMode, std::optional<qint64>(0));
        // Counted from the actual date, not the planned one: 2 May plus 63 days is 4 July.
        QCOMPARE(p.dueDate()->date(), QDate(2024, 7, 4));
        QCOMPARE(p.dueDate()->toMSecsSinceEpoch() -
                     QDateTime(QDate(2024, 5, 2), QTime(0, 0)).toMSecsSinceEpoch(),
                 63LL * 86'400'000);

        // A numeric text is a calendar-day timestamp (midnight in UTC+8).
        const BreedingPlan n = BreedingPlan::fromJson(obj(R"({"actual_breeding_date": "1714492800000"})"));
        // The instant is 16:00 UTC on 30 April, so reading its day in UTC would give the wrong
        // date.
        QCOMPARE(n.actualBreedingDate, std::optional<QDate>(QDate(2024, 5, 1)));
        // Without a given number of days the default depends on reproduction_mode; an absent mode
        // uses the same 65 as false.
        QCOMPARE(n.expectedProductionDays, 65);
        QCOMPARE(BreedingPlan::fromJson(obj(R"({"reproduction_mode": 1})")).expectedProductionDays,
                 BreedingPlan::defaultGestationDaysFor(true));
        QCOMPARE(BreedingPlan::defaultGestationDaysFor(false), 65);

        const BreedingPlan planned = BreedingPlan::fromJson(obj(R"({"plane_breeding_date": "2024-05-01"})"));
        // A planned date alone yields no due date.
        QVERIFY(!planned.dueDate());

        const QJsonObject j = p.toJson();
        QCOMPARE(j.size(), 12);
        // Dates go out as midnight without a zone, so reading them back can't move them to a
        // neighbouring day, as the last two checks confirm.
        QCOMPARE(j.value("plane_breeding_date").toString(), QStringLiteral("2024-05-01T00:00:00.000"));
        QVERIFY(j.value("father").isNull());
        QVERIFY(j.value("actual_production_date").isNull());
        const BreedingPlan back = BreedingPlan::fromJson(j);
        QCOMPARE(back.actualBreedingDate, p.actualBreedingDate);
        QCOMPARE(back.planeBreedingDate, p.planeBreedingDate);
    }
};
MEWSTEAD_TEST(TestOverviewModels)
#include "test_overview_models.moc"
