/*
 * Checks how the answers behind the treatment overview and the treatment board are read into rows,
 * cells and plans. Alternative key names, numbers sent as text and stray list entries are fed in,
 * and the cases fix which key wins and what is dropped. The day matters throughout: an answer's
 * own day is handed down to its rows or plans, where it decides what is due, and the pinned clock
 * supplies the Beijing day only when the answer has none. Cells are tested alone first, then as
 * part of a row and of a whole answer.
 */
#include "shared/domain/treatment/treatment_board.h"
#include "shared/domain/treatment/treatment_overview.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace treatment_test;

namespace {
// Reads one row against a fixed day, 10 March 2024 unless the caller gives another, so that due
// results do not depend on when the tests run.
TreatmentOverviewRow row(const char *text, const QDate &today = QDate(2024, 3, 10))
{
    return TreatmentOverviewRow::fromJson(obj(text), today);
}
} // namespace

// Table cells travel as text or QVariant and are parsed inside the slot, so a row can describe
// both a JSON input and an expected value that may be absent.
class TestTreatmentOverview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void medications()
    {
        QCOMPARE(row(R"({"med": {"title": "阿莫西林"}})").meds.size(), 1);
        // The 3 is not an object and is dropped without failing the row.
        QCOMPARE(row(R"({"meds": [{"title": "a"}, {"title": "b"}, 3]})").meds.size(), 2);
        QVERIFY(row(R"({"cat_id": 1})").meds.isEmpty());

        // No state is given, so the cell has to fall back to "active" and count as being on
        // medication. The number in "day" arrives as text and still becomes the sequence number,
        // and the short title is worked out from the full name.
        const TreatmentMedCell plain =
            TreatmentMedCell::fromJson(obj(R"({"name": "阿莫西林 + 甲硝唑片 + 益生菌",
            "plan_id": 4, "day": "2", "doses": 5, "next_due_on": "2024-03-11"})"));
        QCOMPARE(plain.state, QStringLiteral("active"));
        QVERIFY(plain.onMeds());
        QCOMPARE(plain.shortTitle(), QStringLiteral("阿莫 + 甲硝 + 益生菌"));
        QCOMPARE(plain.planId, std::optional<qint64>(4));
        QCOMPARE(plain.seq, std::optional<qint64>(2));
        QCOMPARE(plain.nextOn, std::optional(QDate(2024, 3, 11)));
        // A short title that is sent wins over one derived from the title, after trimming.
        QCOMPARE(TreatmentMedCell::fromJson(obj(R"({"short": " 阿莫 ", "title": "x"})")).shortTitle(),
                 QStringLiteral("阿莫"));
        QVERIFY(TreatmentMedCell::fromJson(obj(R"({"status": "interval"})")).onMeds());
        QVERIFY(TreatmentMedCell::fromJson(obj(R"({"state": "record"})")).onMeds());
        QVERIFY(!TreatmentMedCell::fromJson(obj(R"({"state": "paused"})")).onMeds());

        // The row's own flag overrules its cells, so false wins over an active medication. Null
        // counts as not sent and leaves the decision to the cells, while the text "1" is enough
        // without any cell.
        QVERIFY(!row(R"({"on_med": false, "med": {"state": "active"}})").onMeds());
        QVERIFY(row(R"({"on_med": null, "med": {"state": "active"}})").onMeds());
        QVERIFY(row(R"({"on_med": "1"})").onMeds());
        QVERIFY(!row(R"({"meds": [{"state": "done"}]})").onMeds());
    }

    void vaccines_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("allDone");
        QTest::addColumn<bool>("gap");
        // Done and gap are not opposites: a cat with a booster due has finished its course and
        // still needs a shot. "not_due" is the reverse case, neither done nor a gap.
        QTest::newRow("booster due") << R"({"state": "booster_due"})" << true << true;
        QTest::newRow("complete") << R"({"state": "complete"})" << true << false;
        QTest::newRow("not due") << R"({"state": "not_due"})" << false << false;
        QTest::newRow("partial") << R"({"state": "partial", "complete": true})" << false << true;
        // The flags matter only when there is no state. An unrecognised state is still a state, so
        // "complete" is ignored and the cell shows a gap.
        QTest::newRow("unknown state ignores the flag")
            << R"({"state": "odd", "complete": true})" << false << true;
        QTest::newRow("no state, full") << R"({"full": true})" << true << false;
        QTest::newRow("no state, nothing") << R"({})" << false << true;
        // The first flag present decides, even when it is false; "full" is not consulted.
        QTest::newRow("first flag decides") << R"({"complete": false, "full": true})" << false << true;
    }
    void vaccines()
    {
        QFETCH(QString, cell);
        // The byte array made by toUtf8() lives until the end of this statement, so the pointer
        // stays valid while obj() reads it.
        const TreatmentVaccineCell v = TreatmentVaccineCell::fromJson(obj(cell.toUtf8().constData()));
        QTEST(v.allDone, "allDone");
        QTEST(v.gap(), "gap");
    }

    void vaccineAndDewormFields()
    {
        const TreatmentVaccineCell v = TreatmentVaccineCell::fromJson(
            obj(R"({"done": "2", "of": 3, "latest_on": "2024-02-01", "overdue": 1, "state": "na"})"));
        QCOMPARE(v.shots, 2);
        QCOMPARE(v.total, std::optional<qint64>(3));
        QCOMPARE(v.last, std::optional(QDate(2024, 2, 1)));
        QVERIFY(v.overdue);
        QVERIFY(v.notApplicable());
        // A vaccine that does not apply leaves no gap, although only 2 of 3 shots are recorded and
        // the overdue flag is set.
        QVERIFY(!v.gap());

        const TreatmentDewormCell d =
            TreatmentDewormCell::fromJson(obj(R"({"due": true, "days_since": 40, "last_on": "2024-01-30"})"));
        QVERIFY(d.overdue);
        QCOMPARE(d.days, std::optional<qint64>(40));
        // "due" stands in for "overdue" only when the latter is absent. Here an explicit false is
        // present and wins.
        QVERIFY(!TreatmentDewormCell::fromJson(obj(R"({"overdue": false, "due": true})")).overdue);
        QVERIFY(row(R"({"dw": {"due": 1}})").deworm->overdue);
        // Cells must be objects. A bare word or a list in their place gives no cell at all, not
        // one with default values.
        QCOMPARE(row(R"({"deworm": "overdue", "vac": [1]})").deworm, std::nullopt);
        QCOMPARE(row(R"({"deworm": "overdue", "vac": [1]})").vaccine, std::nullopt);
    }

    void customSeries_data()
    {
        QTest::addColumn<QString>("series");
        // The number columns are QVariant so that an invalid one can mean "nothing expected",
        // which is different from an expected 0.
        QTest::addColumn<QVariant>("seq");
        QTest::addColumn<QVariant>("total");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<bool>("due");
        // A series is open while its shots are below its total. Here 1 of 3 is open and 2 of 2 is
        // complete, so the open one supplies the numbers and the next day.
        QTest::newRow("open one wins")
            << R"([{"shot": 1, "total": 3, "next_on": "2024-03-12"}, {"shot": 2, "total": 2}])" << QVariant(1)
            << QVariant(3) << QDate(2024, 3, 12) << false;
        QTest::newRow("next day passed")
            << R"([{"shot": 1, "total": 3, "next_due_on": "2024-03-09"}, {"shot": 2, "total": 2}])"
            << QVariant(1) << QVariant(3) << QDate(2024, 3, 9) << true;
        // The next day itself already counts as due; the row before covers a day that has passed,
        // and the first row one still to come.
        QTest::newRow("next day today") << R"([{"seq": 1, "total": 3, "next_on": "2024-03-10"}])"
                                        << QVariant(1) << QVariant(3) << QDate(2024, 3, 10) << true;
        // Without totals no series can be called open. The higher shot number is expected, and the
        // pending state does not make the cell due.
        QTest::newRow("no totals") << R"([{"shot": 1}, {"shot": 2, "state": "pending"}])" << QVariant(2)
                                   << QVariant() << QDate() << false;
        QTest::newRow("both open") << R"([{"shot": 2, "total": 3}, {"shot": 1, "total": 4}])" << QVariant(1)
                                   << QVariant(4) << QDate() << false;
        // A missing shot number counts as 0 once a total is known, and a series not yet started is
        // due even without a next day.
        QTest::newRow("none given yet")
            << R"([{"total": 2}])" << QVariant(0) << QVariant(2) << QDate() << true;
        QTest::newRow("pending state") << R"([{"shot": 1, "total": 2, "state": "pending"}])" << QVariant(1)
                                       << QVariant(2) << QDate() << true;
        // With all series complete, the lowest shot number and the highest total are expected: 3
        // of 3 and 2 of 2 give 2 and 3, taken from different series. The old next day is ignored,
        // so nothing is due.
        QTest::newRow("all complete")
            << R"([{"shot": 3, "total": 3, "next_on": "2024-01-01"}, {"shot": 2, "total": 2}])" << QVariant(2)
            << QVariant(3) << QDate() << false;
        // The 11th is earlier but belongs to a complete series, so the 15th is chosen from the two
        // open ones. It lies after the 10th and is therefore not due.
        QTest::newRow("earliest next of the open ones")
            << R"([{"shot": 1, "total": 3, "next_on": "2024-03-20"},
            {"shot": 1, "total": 2, "next_on": "2024-03-15"}, {"shot": 2, "total": 2, "next_on": "2024-03-11"}])"
            << QVariant(1) << QVariant(3) << QDate(2024, 3, 15) << false;
    }
    void customSeries()
    {
        QFETCH(QString, series);
        QFETCH(QVariant, seq);
        QFETCH(QVariant, total);
        QFETCH(QDate, next);
        const std::optional<TreatmentCustomCell> c =
            TreatmentCustomCell::fromList(json(series.toUtf8().constData()).toArray(), QDate(2024, 3, 10));
        // This has to come before the comparisons: on failure QVERIFY returns from the slot, so
        // the empty optional is not dereferenced.
        QVERIFY(c);
        QCOMPARE(c->seq, seq.isValid() ? std::optional<qint64>(seq.toLongLong()) : std::nullopt);
        QCOMPARE(c->total, total.isValid() ? std::optional<qint64>(total.toLongLong()) : std::nullopt);
        QCOMPARE(c->next, next.isValid() ? std::optional(next) : std::nullopt);
        QTEST(c->due, "due");
        QCOMPARE(c->text, std::nullopt);
    }

    void customValues()
    {
        // An empty list means there is no cell, so a row without custom vaccines is not mistaken
        // for one with zero shots.
        QCOMPARE(TreatmentCustomCell::fromList(QJsonArray(), QDate(2024, 3, 10)), std::nullopt);
        const std::optional<TreatmentCustomCell> m =
            row(R"({"custom": {"shots": 1, "doses": 3, "pending": true, "text": "第 1/3 针"}})").custom;
        QCOMPARE(m->seq, std::optional<qint64>(1));
        QCOMPARE(m->total, std::optional<qint64>(3));
        QVERIFY(m->due);
        QCOMPARE(m->text, std::optional<QString>("第 1/3 针"));
        QCOMPARE(row(R"({"custom": "自家苗"})").custom, std::nullopt);
        QCOMPARE(row(R"({"custom": []})").custom, std::nullopt);
        // A list is judged against the overview's day.
        const char *series = R"({"custom_vaccine": [{"shot": 1, "total": 2, "next_on": "2024-03-12"}]})";
        // The next day is the 12th, so the same input is not due on the 11th and due on the 12th.
        QVERIFY(!row(series, QDate(2024, 3, 11)).custom->due);
        QVERIFY(row(series, QDate(2024, 3, 12)).custom->due);
    }

    void rowFields()
    {
        const TreatmentOverviewRow r = row(R"({"id": "7", "cat_name": "花花", "group_name": "繁育", "sex": 2,
            "room": {"name": "1 号房", "tag_id": 3}, "weight": {"g": 3210}, "feature": " 红项圈 ",
            "regrow": {"from": 3, "now": 3.6}, "birthday": "1709654400", "cat_no": "A-1", "thumb": "x.jpg"})");
        QCOMPARE(r.catId, 7);
        QCOMPARE(r.name, QStringLiteral("花花"));
        QCOMPARE(r.group, std::optional<QString>("繁育"));
        QCOMPARE(r.room, std::optional(TreatmentRoomRef{3, "1 号房"}));
        // Weight is sent in grams and held in kilograms: 3210 g is 3.21 kg. QCOMPARE allows a
        // small rounding difference between doubles.
        QCOMPARE(r.weight->kg, 3.21);
        QCOMPARE(r.feature, std::optional<QString>("红项圈"));
        // The growth is measured against the starting value: (3.6 - 3) / 3 = 0.2, or 20 percent.
        QCOMPARE(r.regrow->pct, 20);
        QCOMPARE(r.birthday, std::optional(QDateTime::fromSecsSinceEpoch(1709654400)));
        QCOMPARE(r.onMed, std::nullopt);
        QCOMPARE(row(R"({"birthday": "2024-03-05"})").birthday, std::nullopt);
    }

    void overviewAnswer()
    {
        const TreatmentOverview o = TreatmentOverview::fromJson(json(R"({"data": {"today": "2024-03-10",
            "counts": {"all": 12, "med": " 3 ", "vac": "x", "dw": 2.7, "flag": true},
            "groups": [{"key": "room", "name": "按房间"}, {"value": "group", "label": "按分组"}, 1],
            "rows": {"items": [{"cat_id": 1, "custom": [{"shot": 1, "total": 2, "next_on": "2024-03-10"}]}, 5]}}})"));
        QCOMPARE(o.today, QDate(2024, 3, 10));
        // Counts follow the whole-number reader: " 3 " gives 3 and 2.7 gives 2, while "x" and true
        // are left out instead of becoming 0. The outer parentheses keep the preprocessor from
        // splitting the macro argument at the commas inside the braces.
        QCOMPARE(o.counts, (QMap<QString, qint64>{{"all", 12}, {"med", 3}, {"dw", 2}}));
        QCOMPARE(o.groups.size(), 2);
        QCOMPARE(o.groups.at(1), (TreatmentGroupOption{"group", "按分组"}));
        QCOMPARE(o.rows.size(), 1);
        QVERIFY(o.rows.at(0).custom->due); // judged against the answer's today

        // 17:00 UTC on the 9th is 01:00 on the 10th in Beijing, which is the day expected for an
        // answer that names none.
        PinnedClock clock(utc(2024, 3, 9, 17, 0));
        const TreatmentOverview bare = TreatmentOverview::fromJson(json(R"([{"cat_id": 1}])"));
        // An answer that is a bare list gives no rows, even though its entry would make a valid
        // one; the rows must sit under a known key.
        QVERIFY(bare.rows.isEmpty());
        QVERIFY(bare.counts.isEmpty());
        QCOMPARE(bare.today, QDate(2024, 3, 10));
        QCOMPARE(TreatmentOverview::fromJson(json(R"({"cats": [{"cat_id": 2}]})")).rows.size(), 1);
    }
};
MEWSTEAD_TEST(TestTreatmentOverview)

class TestTreatmentBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first plan has no day of its own and takes the board's, so its slot due on the 8th is
    // today's. The second carries the 9th, so an identical slot no longer matches.
    void groupsAndDay()
    {
        const TreatmentBoard b = TreatmentBoard::fromJson(json(R"({"data": {"today": "2024-03-08",
            "groups": {"today": [{"id": 1, "status": "active", "slots": [{"seq": 1, "due_on": "2024-03-08"}]},
                                 {"id": 2, "today": "2024-03-09", "slots": [{"seq": 1, "due_on": "2024-03-08"}]}],
                       "overdue": [{"id": 3}], "missed": "none", "later": [{"id": 4}, 7],
                       "done": [{"id": 5}, {"id": 6}], "ended_total": "9"},
            "ended_count": 11}})"));
        QCOMPARE(b.today, QDate(2024, 3, 8));
        QCOMPARE(b.dueToday.size(), 2);
        QCOMPARE(b.dueToday.at(0).today, std::optional(QDate(2024, 3, 8)));
        QCOMPARE(b.dueToday.at(0).todaySlot()->seq, 1);
        QCOMPARE(b.dueToday.at(1).today, std::optional(QDate(2024, 3, 9))); // a plan's own day wins
        QCOMPARE(b.dueToday.at(1).todaySlot(), std::nullopt);
        QCOMPARE(b.missed.size(), 1); // "missed" is no list: the next key
        QCOMPARE(b.missed.at(0).id, 3);
        QCOMPARE(b.upcoming.size(), 1);
        // Three sources disagree here: 11 on the answer, "9" inside the groups and two entries in
        // the "done" list.
        QCOMPARE(b.endedTotal, 11); // the answer's own count before the groups'
    }

    void fallbacks()
    {
        const TreatmentBoard top =
            TreatmentBoard::fromJson(json(R"({"today": [{"id": 1}], "date": "2024-03-02",
            "due_today": [{"id": 2}, {"id": 3}], "ended": [{}, {}, {}, {}, {}]})"));
        // Without groups, a "today" list is the plans due today and the day comes from "date".
        QCOMPARE(top.today, QDate(2024, 3, 2));
        QCOMPARE(top.dueToday.size(), 1);
        QCOMPARE(top.dueToday.at(0).today, std::optional(QDate(2024, 3, 2)));
        // With no count sent, the total is the length of the ended list, and even empty objects
        // are counted.
        QCOMPARE(top.endedTotal, 5);
        QCOMPARE(TreatmentBoard::fromJson(json(R"({"groups": {"ended_count": 4}})")).endedTotal, 4);

        PinnedClock clock(utc(2024, 3, 5, 16, 0));
        // An answer that is plain text must still produce a usable board, with empty lists, a
        // total of 0 and the day taken from the clock: 16:00 UTC on the 5th is midnight on the 6th
        // in Beijing.
        const TreatmentBoard empty = TreatmentBoard::fromJson(json("\"busy\""));
        QCOMPARE(empty.today, QDate(2024, 3, 6));
        QVERIFY(empty.dueToday.isEmpty() && empty.missed.isEmpty() && empty.upcoming.isEmpty());
        QCOMPARE(empty.endedTotal, 0);
        // "today" may also be an epoch. This one is 16:00 UTC on 5 March, so the Beijing day is
        // the 6th.
        QCOMPARE(TreatmentBoard::fromJson(json(R"({"today": 1709654400})")).today, QDate(2024, 3, 6));
    }
};
MEWSTEAD_TEST(TestTreatmentBoard)
#include "test_treatment_overview.moc"
