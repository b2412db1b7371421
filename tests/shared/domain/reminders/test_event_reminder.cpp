/*
 * Pins the reminder detail, its linked records and cats, and the request that saves a reminder.
 * Reading is strict: required keys must be there and a wrong kind throws JsonTypeError, while
 * absent optional keys become none, empty or 0. Writing sends every key, with null for what is
 * unset, and reading that output again must give the same JSON.
 */
#include "shared/domain/common/json_read.h"
#include "shared/domain/reminders/event_reminder.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using domain_test::obj;

namespace {

// The smallest detail that can be read. The strict test removes or replaces one key of it at a
// time, so it has to stay valid by itself.
QJsonObject detail()
{
    return obj(R"({"id": 31, "admin_id": 2, "name": "驱虫", "icon": "deworm", "event_time": 1714525200000,
                   "need_remind": 1, "event_status": 0, "status": "open"})");
}

} // namespace

class TestEventReminder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void minimalDetail()
    {
        const EventReminderWithCats r = EventReminderWithCats::fromJson(detail());
        QCOMPARE(r.id, 31);
        QCOMPARE(r.name, u"驱虫"_qs);
        QVERIFY(!r.desc);
        QVERIFY(!r.notifyTime);
        // Absent linked_records become an empty list and are written as one, but absent cats stay
        // none, so "no cats" and "not sent" remain distinct.
        QVERIFY(r.linkedRecords.isEmpty());
        QCOMPARE(r.linkedCount, 0);
        QVERIFY(!r.cats);
        const QJsonObject j = r.toJson();
        QCOMPARE(j.size(), 23);
        QVERIFY(j.value("desc").isNull());
        QCOMPARE(j.value("linked_records").toArray().size(), 0);
        // The output holds 23 keys, many of them null, so this also shows that null is accepted
        // for the optional ones.
        QCOMPARE(EventReminderWithCats::fromJson(j).toJson(), j);
    }

    void fullDetail()
    {
        QJsonObject d = detail();
        const QJsonObject more =
            obj(R"({"id": 31.9, "notify_time": 1714478400000, "event_id": 4, "cat_ids": "5,6",
            "completed_cat_ids": [5, 6.0], "cats": [{"id": 5, "name": "Mimi"}], "extra": {"source": "treatment"},
            "assignee_id": null, "task_status": "pending", "total_stages": 3, "completed_stages": 1,
            "linked_records": [{"id": 1, "cat_id": 5, "cat_name": "Mimi", "event_date": 1714492800000}],
            "linked_count": 1})");
        // insert replaces existing keys, so the id 31.9 overrides 31 and proves that a fraction is
        // cut, not refused.
        for (auto it = more.begin(); it != more.end(); ++it)
            d.insert(it.key(), it.value());
        const EventReminderWithCats r = EventReminderWithCats::fromJson(d);
        QCOMPARE(r.id, 31);
        // 6.0 counts as the whole number 6. The ids here come from a real list, while cat_ids in
        // the same JSON is the text "5,6".
        QCOMPARE(r.completedCatIds, std::optional<QList<qint64>>({5, 6}));
        QCOMPARE(r.cats->size(), 1);
        // A cat's id becomes text, though it was sent as a number.
        QCOMPARE(r.cats->first().id, QStringLiteral("5"));
        QCOMPARE(r.linkedRecords.first().catName, std::optional<QString>(QStringLiteral("Mimi")));
        QCOMPARE(r.taskStatus, std::optional<QString>(QStringLiteral("pending")));
        QVERIFY(!r.assigneeId);
        const QJsonObject j = r.toJson();
        QCOMPARE(j.value("cats").toArray().first().toObject().value("name").toString(),
                 QStringLiteral("Mimi"));
        // The linked record must come back with exactly the keys and number types it was read
        // with.
        QCOMPARE(j.value("linked_records").toArray().first().toObject(),
                 obj(R"({"id": 1, "cat_id": 5, "cat_name": "Mimi", "event_date": 1714492800000})"));
    }

    void strictKeysFailTheDetail_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: removed
        QTest::newRow("icon missing") << "icon" << QJsonValue(QJsonValue::Undefined);
        // Numeric text is refused for the id, although a number with a fraction passes.
        QTest::newRow("id text") << "id" << QJsonValue(u"31"_qs);
        QTest::newRow("event time null") << "event_time" << QJsonValue(QJsonValue::Null);
        QTest::newRow("status number") << "status" << QJsonValue(1);
        QTest::newRow("desc a list") << "desc" << QJsonValue(QJsonArray{"a"});
        QTest::newRow("notify text") << "notify_time" << QJsonValue(u"0"_qs);
        // The comma text that cat_ids may hold is an error for completed_cat_ids, and so is a text
        // inside its list.
        QTest::newRow("completed ids text") << "completed_cat_ids" << QJsonValue(u"5,6"_qs);
        QTest::newRow("completed id text") << "completed_cat_ids" << QJsonValue(QJsonArray{"5"});
        QTest::newRow("cats a map") << "cats" << QJsonValue(QJsonObject{{"id", 1}});
        QTest::newRow("cat a number") << "cats" << QJsonValue(QJsonArray{5});
        // An empty list is still the wrong kind for a map.
        QTest::newRow("extra a list") << "extra" << QJsonValue(QJsonArray{});
        // Errors inside a nested record reach the caller, so one bad linked record fails the whole
        // detail.
        QTest::newRow("linked record without id")
            << "linked_records" << QJsonValue(QJsonArray{QJsonObject{{"cat_id", 1}}});
        QTest::newRow("linked count text") << "linked_count" << QJsonValue(u"1"_qs);
    }
    void strictKeysFailTheDetail()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject d = detail();
        if (value.isUndefined())
            d.remove(key);
        else
            d.insert(key, value);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, EventReminderWithCats::fromJson(d));
    }

    void requestSendsAllElevenKeys()
    {
        // Only four fields are set; the rest show the defaults, which are sent too: null for the
        // optional ones, false for need_remind and an empty map for extra.
        EventReminderRequest r;
        r.eventDate = 1;
        r.name = QStringLiteral("n");
        r.icon = QStringLiteral("i");
        // Cats go out as bare ids, not as the maps that a detail returns.
        r.cats = {3, 4};
        const QJsonObject j = r.toJson();
        QCOMPARE(
            j, obj(R"({"event_date": 1, "remind_date": null, "need_remind": false, "name": "n", "desc": null,
                            "icon": "i", "cats": [3, 4], "event_id": null, "extra": {}, "assignee_id": null,
                            "priority": null})"));
    }
};
MEWSTEAD_TEST(TestEventReminder)
#include "test_event_reminder.moc"
