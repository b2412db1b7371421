/*
 * Checks how treatment rooms and tickets are read from loosely shaped JSON and, for tickets, how
 * days and times are derived and written back out. Literals go through `json()`, which accepts
 * bare scalars as well as maps, and the parsed fields are compared one by one. Where the expected
 * result depends on the current day, a `PinnedClock` is built before parsing. The Q_OBJECT classes
 * are defined in this .cpp, so the moc output has to be included at its end.
 */
#include "shared/domain/treatment/treatment_room.h"
#include "shared/domain/treatment/treatment_ticket.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace treatment_test;

class TestTreatmentRooms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A room reference may be a plain string or a map, but it needs a name: a lone id, an empty
    // string and null all give nullopt.
    void roomRefs()
    {
        // A plain string is trimmed at both ends and carries no id; the space inside the name
        // stays.
        QCOMPARE(TreatmentRoomRef::of(json("\" 3 号房 \"")),
                 std::optional(TreatmentRoomRef{std::nullopt, "3 号房"}));
        QCOMPARE(TreatmentRoomRef::of(json(R"({"room": "A", "id": "4"})")),
                 std::optional(TreatmentRoomRef{4, "A"}));
        // When both ids are sent, `tag_id` 2 wins over `id` 9. The `->` relies on `tag_name` alone
        // being enough to produce a reference.
        QCOMPARE(TreatmentRoomRef::of(json(R"({"tag_name": "B", "tag_id": 2, "id": 9})"))->tagId,
                 std::optional<qint64>(2));
        QCOMPARE(TreatmentRoomRef::of(json(R"({"id": 4})")), std::nullopt);
        QCOMPARE(TreatmentRoomRef::of(json("\"\"")), std::nullopt);
        QCOMPARE(TreatmentRoomRef::of(json("null")), std::nullopt);
    }

    void roomList()
    {
        // Each room sits in a "tag" or "room" wrapper with its own key spellings, and counts may
        // arrive as text ("1"). The stray "x" is not a map and is dropped, so three entries give
        // two rooms.
        const TreatmentRoomList list = TreatmentRoomList::fromJson(json(R"({"data": {
            "settings": {"room_group": "猫房", "feature_group": null},
            "rooms": [{"tag": {"id": 4, "tag_name": "一号", "cat_count": 3, "on_med": 2}},
                      {"room": {"tag_id": 5, "name": "二号", "count": "1", "med_count": 0}}, "x"],
            "unassigned": {"count": 6, "med_count": "1"},
            "tag_groups": [{"group_name": "房间"}, {"name": "猫房"}]}})"));
        QCOMPARE(list.group, QStringLiteral("猫房")); // no "group": the settings' room group
        QCOMPARE(list.settings.featureGroup, std::nullopt);
        QCOMPARE(list.rooms.size(), 2);
        QCOMPARE(list.rooms.at(0), (TreatmentRoom{4, "一号", 3, 2}));
        QCOMPARE(list.rooms.at(1), (TreatmentRoom{5, "二号", 1, 0}));
        QCOMPARE(list.unassignedCount, 6);
        QCOMPARE(list.unassignedMedCount, 1);
        QCOMPARE(list.tagGroups.size(), 2);
        QCOMPARE(list.tagGroups.at(0).name, QStringLiteral("房间"));

        // A blank group counts as none, and with no settings to fall back on the default name is
        // used. "rooms" sent as a map instead of an array reads as an empty list.
        const TreatmentRoomList bare = TreatmentRoomList::fromJson(json(R"({"group": "  ", "rooms": {}})"));
        QCOMPARE(bare.group, QStringLiteral("房间"));
        QCOMPARE(bare.settings, TreatmentSettings());
        QVERIFY(bare.rooms.isEmpty());
        QCOMPARE(TreatmentRoomList::fromJson(json(R"({"group": "隔离"})")).group, QStringLiteral("隔离"));
    }
};
MEWSTEAD_TEST(TestTreatmentRooms)

class TestTreatmentTicket : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsSlotsAndDays()
    {
        // Must exist before `fromJson`: the JSON has no issue date, so `issuedOn` comes from the
        // clock. 20:00 UTC plus eight hours is 04:00 on the 5th.
        PinnedClock clock(utc(2024, 3, 4, 20, 0)); // 5 March in Beijing
        const TreatmentTicket t = TreatmentTicket::fromJson(json(R"({"data": {"ticket": {
            "treatment_id": 8, "title": "阿莫西林 + 益生菌", "recipe_name": "肠胃炎", "days": 7,
            "mewstead_name": "栖爪猫舍", "assignee_name": "小王",
            "slots": [{"seq": 3, "on": "2024-03-08", "must": false}, {"seq": 1, "due_on": "2024-03-06"},
                      {"seq": 2, "date": "2024-03-07", "must": "1"}, {"due_on": "2024-03-09"},
                      {"seq": 5, "due_on": "soon"}],
            "times": ["早上", " ", "晚上"],
            "cats": [{"cat_id": 1, "name": "花花", "room": {"id": 3}, "rx": [{"name": "a", "zero": true}]},
                     {"id": 2, "cat_name": "豆豆", "room": "2 号房", "zero": false, "rx": [{"zero": 1}],
                      "weight": {"kg": 3.2, "at": "2024-03-01"}, "sex": "2", "no": "A12"}]}}})"));
        QCOMPARE(t.planId, std::optional<qint64>(8));
        // Five slots are sent: the one without "seq" and the one whose date is "soon" are dropped.
        // The rest arrive as 3, 1, 2 and come out as 1, 2, 3.
        QCOMPARE(t.slots.size(), 3);
        QCOMPARE(t.slots.at(0).seq, 1);
        QCOMPARE(t.slots.at(2).must, false);
        QCOMPARE(t.days, 3); // the slots win over "days"
        QCOMPARE(t.startOn, QDate(2024, 3, 6));
        QCOMPARE(t.issuedOn, QDate(2024, 3, 5));
        // The recipe name is preferred over the title when both are present.
        QCOMPARE(t.heading(), QStringLiteral("肠胃炎"));
        QCOMPARE(t.merchantName, std::optional<QString>("栖爪猫舍"));
        QCOMPARE(t.ownerName, std::optional<QString>("小王"));
        // The blank label is dropped before counting, so `timesPerDay` is 2, not 3.
        QCOMPARE(t.times, QStringList({"早上", "晚上"}));
        QCOMPARE(t.timesPerDay, 2);
        // Slot 1 sends no "must" and counts as required, slot 2 sends "1", which reads as true,
        // and slot 3 is false: two required days out of three.
        QCOMPARE(t.mustDays(), 2);
        QVERIFY(t.hasMaybeDays());
        QCOMPARE(t.lastDay(), QDate(2024, 3, 8));
        QCOMPARE(t.dates(), QList<QDate>({QDate(2024, 3, 6), QDate(2024, 3, 7), QDate(2024, 3, 8)}));

        QCOMPARE(t.cats.size(), 2);
        QCOMPARE(t.cats.at(0).room, std::nullopt); // a room map without a name
        QVERIFY(t.cats.at(0).zero);                // from its lines
        QCOMPARE(t.cats.at(1).room, std::optional<QString>("2 号房"));
        QVERIFY(!t.cats.at(1).zero); // "zero" sent wins over the lines
        QCOMPARE(t.cats.at(1).sex, std::optional<qint64>(2));
        QCOMPARE(t.cats.at(1).catNo, std::optional<QString>("A12"));
    }

    void daysWithoutSlots_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<QDate>("start");
        // With nothing sent, the ticket is one day long and starts on the day pinned in
        // `daysWithoutSlots`.
        QTest::newRow("nothing") << "{}" << qint64(1) << QDate(2024, 3, 5);
        // Both ends count: 1 March to 5 March is five days.
        QTest::newRow("start and end")
            << R"({"start_on": "2024-03-01", "end_on": "2024-03-05"})" << qint64(5) << QDate(2024, 3, 1);
        // A reversed range falls back to one day from the start instead of a negative length.
        QTest::newRow("end before start")
            << R"({"start": "2024-03-05", "end": "2024-03-01"})" << qint64(1) << QDate(2024, 3, 5);
        QTest::newRow("days 0") << R"({"days": 0})" << qint64(1) << QDate(2024, 3, 5);
        // An explicit count beats the end date: 5 March to 1 April would be 28 days, yet the
        // result is 4.
        QTest::newRow("doses alias") << R"({"doses": "4", "end_on": "2024-04-01"})" << qint64(4)
                                     << QDate(2024, 3, 5);
        QTest::newRow("days_max alias") << R"({"days_max": 6})" << qint64(6) << QDate(2024, 3, 5);
    }
    void daysWithoutSlots()
    {
        // 01:00 UTC is 09:00 in Beijing, still 5 March, which the rows without a start date
        // expect.
        PinnedClock clock(utc(2024, 3, 5, 1, 0));
        QFETCH(QString, answer);
        const TreatmentTicket t = TreatmentTicket::fromJson(json(answer.toUtf8().constData()));
        QTEST(t.days, "days");
        QTEST(t.startOn, "start");
        QCOMPARE(t.timesPerDay, 1);
        QCOMPARE(t.timeLabels(), QStringList({"早 8:00"}));
    }

    void mustAndMaybeDays()
    {
        TreatmentTicket t;
        t.startOn = QDate(2024, 2, 27);
        t.days = 7;
        t.daysMin = 5;
        QCOMPARE(t.mustDays(), 5);
        QVERIFY(t.hasMaybeDays());
        QCOMPARE(t.dates().size(), 7);
        // 2024 is a leap year, so the third day from 27 February is the 29th and the seventh is 4
        // March.
        QCOMPARE(t.dates().at(2), QDate(2024, 2, 29));
        QCOMPARE(t.lastDay(), QDate(2024, 3, 4));
        // The minimum is clamped to 0..`days`: 9 becomes 7 and -1 becomes 0. Without a minimum,
        // every day is required.
        t.daysMin = 9;
        QCOMPARE(t.mustDays(), 7);
        QVERIFY(!t.hasMaybeDays());
        t.daysMin = -1;
        QCOMPARE(t.mustDays(), 0);
        t.daysMin.reset();
        QCOMPARE(t.mustDays(), 7);
        // Zero days still ends on the start day, not the day before it.
        t.days = 0;
        QCOMPARE(t.lastDay(), t.startOn);
    }

    void defaultTimes()
    {
        // Counts below one get the same single label as once a day.
        QCOMPARE(TreatmentTicket::defaultTimes(0), QStringList({"早 8:00"}));
        QCOMPARE(TreatmentTicket::defaultTimes(-2), QStringList({"早 8:00"}));
        QCOMPARE(TreatmentTicket::defaultTimes(2), QStringList({"早 8:00", "晚 20:00"}));
        QCOMPARE(TreatmentTicket::defaultTimes(3), QStringList({"8:00", "14:00", "20:00"}));
        QCOMPARE(TreatmentTicket::defaultTimes(4), QStringList({"8:00", "12:00", "16:00", "20:00"}));
        // Six a day has no clock times; the labels are numbered from 1.
        const QStringList six = TreatmentTicket::defaultTimes(6);
        QCOMPARE(six.size(), 6);
        QCOMPARE(six.first(), QStringLiteral("第 1 次"));
        QCOMPARE(six.last(), QStringLiteral("第 6 次"));
    }

    void writing()
    {
        TreatmentTicket t;
        t.title = QStringLiteral("阿莫西林");
        t.issuedOn = QDate(2024, 3, 5);
        t.startOn = QDate(2024, 3, 5);
        t.days = 3;
        t.timesPerDay = 3;
        TreatmentTicketCat cat;
        cat.catId = 4;
        cat.name = QStringLiteral("花花");
        cat.weight = TreatmentCatWeight{3.25, QDate(2024, 3, 1), std::nullopt, false};
        cat.rx = {RxItem{std::nullopt, "阿莫西林", "50 mg/片", "片", "1/4 片", 12.5, "", "", false,
                         std::nullopt, false}};
        t.cats = {cat};
        const QJsonObject o = t.toJson();
        QVERIFY(!o.contains("slots"));
        QCOMPARE(o.value("end_on"), QJsonValue("2024-03-07")); // the last day when no end was given
        // `times` is empty on the ticket, so the labels come from `timesPerDay`.
        QCOMPARE(o.value("times"), json(R"(["8:00", "14:00", "20:00"])"));
        // `isNull()` is false for a missing key, so this also proves that unset fields are written
        // as explicit nulls.
        QVERIFY(o.value("plan_id").isNull() && o.value("recipe_id").isNull() && o.value("tail").isNull());
        const QJsonObject c = o.value("cats").toArray().at(0).toObject();
        QCOMPARE(c.keys().size(), 10);
        QVERIFY(c.value("sex").isNull() && c.value("room").isNull() && c.value("reissued_on").isNull());
        // Unlike the cat's own unset fields, the weight's unset and false members are left out.
        QCOMPARE(c.value("weight"), json(R"({"kg": 3.25, "at": "2024-03-01"})"));

        // What is written reads back as the same ticket (the default labels become its times).
        TreatmentTicket back = TreatmentTicket::fromJson(o);
        QCOMPARE(back.endOn, std::optional(QDate(2024, 3, 7)));
        // Writing filled in the end date and labels that `t` never had, so both are cleared before
        // comparing whole tickets.
        back.endOn.reset();
        back.times.clear();
        QCOMPARE(back, t);

        // Slots carry their own dates, so a course may skip a day, here the 6th.
        t.slots = {{1, QDate(2024, 3, 5), true}, {2, QDate(2024, 3, 7), false}};
        QCOMPARE(t.toJson().value("slots"), json(R"([{"seq": 1, "due_on": "2024-03-05", "must": true},
                          {"seq": 2, "due_on": "2024-03-07", "must": false}])"));
        QCOMPARE(t.toJson().value("end_on"), QJsonValue("2024-03-07"));
    }
};
MEWSTEAD_TEST(TestTreatmentTicket)
#include "test_treatment_rooms.moc"
