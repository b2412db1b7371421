/*
 * Checks how treatment plans are read from JSON and what is then worked out from them: cell
 * states, progress, today's slot, missed doses, reminder times, weights and regrow percentages.
 * Many of the plan tests start from one five-slot fixture, whose status or top-level keys a test
 * may replace before TreatmentPlan::fromJson reads it. Small lookup helpers then pick a slot or a
 * cat out of the result by its number. A second class covers the bodies written for a draft or a
 * stop, and the reading of completion answers. Tests that assert a value taken from the current
 * time pin the clock first.
 */
#include "shared/domain/treatment/treatment_plan.h"
#include "shared/domain/treatment/treatment_plan_ops.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace treatment_test;

namespace {

// Five daily slots from 6 March; 花花 from the start, 豆豆 joins at dose 3, 米米 leaves
// before dose 4 (but a dose 4 was still recorded for her).
const char *kPlan = R"({
  "id": 9, "status": "%STATUS%", "today": "2024-03-08",
  "items": [{"name": "头孢克肟颗粒"}, {"name": "蒙脱石颗粒"}],
  "cats": [{"cat_id": 1, "name": "花花"}, {"id": 2, "cat_name": "豆豆", "from_seq": 3},
           {"cat_id": 3, "name": "米米", "to_seq": 4, "regrow": {"from": 4, "now": 4.5}}],
  "slots": [{"seq": 3, "due_on": "2024-03-08"}, {"seq": 1, "due_on": "2024-03-06"},
            {"seq": 2, "date": "2024-03-07"}, {"seq": 5, "due_on": "2024-03-10"},
            {"seq": 4, "due_on": "2024-03-09"}],
  "doses_list": [{"cat_id": 1, "seq": 1}, {"cat_id": 1, "seq": 2, "skipped": 1},
                 {"cat_id": 3, "seq": 4}]
})";

// Fills the status placeholder in kPlan, parses the text and lays the keys of extra over the top
// level. The merge is shallow: insert replaces a whole value, so a doses_list in extra drops the
// three fixture records instead of adding to them. The status is pasted into the JSON text
// unescaped and must not contain quotes or backslashes.
TreatmentPlan plan(const QString &status = QStringLiteral("active"), const char *extra = nullptr)
{
    // The temporary byte array behind constData() lives until the end of this statement, which is
    // long enough for obj to parse it.
    QJsonObject m = obj(QString::fromUtf8(kPlan).replace("%STATUS%", status).toUtf8().constData());
    if (extra) {
        const QJsonObject e = obj(extra);
        for (auto it = e.begin(); it != e.end(); ++it)
            m.insert(it.key(), it.value());
    }
    return TreatmentPlan::fromJson(m);
}

// Returns the first slot with this number, or a default-constructed one when none matches. A wrong
// number in a test row therefore shows up later, in the compared value, and not here.
TreatmentSlot slotOf(const TreatmentPlan &p, qint64 seq)
{
    for (const TreatmentSlot &s : p.slots) {
        if (s.seq == seq)
            return s;
    }
    return {};
}

// Same contract as slotOf: an unknown id yields a default cat instead of a failure.
TreatmentPlanCat catOf(const TreatmentPlan &p, qint64 id)
{
    for (const TreatmentPlanCat &c : p.cats) {
        if (c.catId == id)
            return c;
    }
    return {};
}

// Keeps list order, so comparing the result checks the order of the cats as well as who is in the
// list.
QList<qint64> idsOf(const QList<TreatmentPlanCat> &cats)
{
    QList<qint64> ids;
    for (const TreatmentPlanCat &c : cats)
        ids << c.catId;
    return ids;
}

} // namespace

// Qt calls a slot once per row of the slot that has the same name plus _data, so cells_data and
// weights_data must be renamed together with cells and weights.
class TestTreatmentPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading()
    {
        // 02:00 UTC is 10:00 in Beijing, so both places are on 8 March. The bare plan further down
        // takes its start day from this clock.
        PinnedClock clock(utc(2024, 3, 8, 2, 0));
        const TreatmentPlan p = plan();
        QCOMPARE(p.id, 9);
        // The fixture has no title, so one is built from the item names: the ending 颗粒 that both
        // share is taken off each name and written once at the end.
        QCOMPARE(p.title, QStringLiteral("头孢克肟 + 蒙脱石 颗粒"));
        QCOMPARE(p.category, QStringLiteral("drug"));
        QCOMPARE(idsOf(p.cats), QList<qint64>({1, 2, 3}));
        QList<qint64> seqs;
        for (const TreatmentSlot &s : p.slots)
            seqs << s.seq;
        QCOMPARE(seqs, QList<qint64>({1, 2, 3, 4, 5}));
        QCOMPARE(p.slots.at(1).dueOn, QDate(2024, 3, 7));
        QCOMPARE(p.startOn, QDate(2024, 3, 6)); // no "start_on": the first slot after sorting
        // The fixture states no total; 5 comes from its slots.
        QCOMPARE(p.dosesTotal, 5);
        QCOMPARE(p.doseRecords.size(), 3);
        QVERIFY(p.doseRecords.at(1).skipped);
        QCOMPARE(p.today, std::optional(QDate(2024, 3, 8)));
        // 米米 is left out as soon as her to_seq is set, although slot 3, due today, still expects
        // her. That leaves 花花 and 豆豆.
        QCOMPARE(p.catTotal(), 2);
        QCOMPARE(idsOf(p.regrowCats()), QList<qint64>()); // 米米 has left the plan
        QVERIFY(p.anyDose());
        QVERIFY(!p.hasRx());
        QCOMPARE(p.copyWith(true).autoRecord, true);
        // Switching the flag on and off again must give an equal plan, which holds only if
        // copyWith carries the other compared fields over.
        QCOMPARE(p.copyWith(true).copyWith(false), p);

        const TreatmentPlan bare = TreatmentPlan::fromJson(obj(R"({"category": "Vaccine"})"));
        // Case matters for the category but surrounding spaces do not: "Vaccine" falls back to
        // drug, while " vaccine " below is recognised.
        QCOMPARE(bare.category, QStringLiteral("drug"));
        QCOMPARE(bare.status, QStringLiteral("active"));
        // With neither slots nor a count the total is 1 rather than 0, and the start day is that
        // of the pinned clock.
        QCOMPARE(bare.dosesTotal, 1);
        QCOMPARE(bare.startOn, QDate(2024, 3, 8));
        QCOMPARE(bare.title, QString());
        QVERIFY(TreatmentPlan::fromJson(obj(R"({"category": " vaccine "})")).isVaccine());
    }

    void wrappedAnswers()
    {
        // When the plan sits under "plan", the keys beside it win over those inside: cats 5 and 6
        // replace cat 8, and 2 March replaces 1 January.
        const TreatmentPlan top = TreatmentPlan::fromJson(obj(R"({
            "plan": {"id": 4, "cats": [{"cat_id": 8}], "slots": [{"seq": 1, "due_on": "2024-03-01"}],
                     "today": "2024-01-01", "summary": {"done_count": 1, "active_count": 2}, "print": false},
            "cats": [{"cat_id": 5}, {"cat_id": 6}], "slots": null, "today": "2024-03-02",
            "summary": "已记录 2 只", "print": 1, "doses": [{"cat_id": 5, "seq": 1}]})"));
        QCOMPARE(top.id, 4);
        QCOMPARE(idsOf(top.cats), QList<qint64>({5, 6}));
        QCOMPARE(top.slots.size(), 1); // top-level null: the plan's own slots
        QCOMPARE(top.today, std::optional(QDate(2024, 3, 2)));
        // The outer summary is text and the inner one an object, and neither hides the other: the
        // text lands in summaryText, while the counts 1 and 2 still come from the inner object.
        QCOMPARE(top.summaryText, std::optional<QString>("已记录 2 只"));
        QCOMPARE(top.summaryProgress(), (TreatmentProgress{1, 2}));
        QVERIFY(top.print);
        QCOMPARE(top.doseRecords.size(), 1); // the answer's own "doses" list
        QCOMPARE(top.dosesTotal, 1);

        const TreatmentPlan nullCats =
            TreatmentPlan::fromJson(obj(R"({"plan": {"cats": [{"cat_id": 8}]}, "cats": null})"));
        QCOMPARE(idsOf(nullCats.cats), QList<qint64>({8}));

        // An unwrapped plan whose "doses" is the list of records.
        const TreatmentPlan listed = TreatmentPlan::fromJson(
            obj(R"({"doses": [{"cat_id": 1, "seq": 1}, {"cat_id": 2, "seq": 1}], "total": 7})"));
        // With "doses" taken up by the records, the count comes from "total", so 7 planned doses
        // stand beside 2 recorded ones.
        QCOMPARE(listed.dosesTotal, 7);
        QCOMPARE(listed.doseRecords.size(), 2);
        // A number in "doses" beats "doses_total" even when it is written as text. Text that is no
        // number is passed over, and the 9 is used.
        QCOMPARE(TreatmentPlan::fromJson(obj(R"({"doses": "6", "doses_total": 9})")).dosesTotal, 6);
        QCOMPARE(TreatmentPlan::fromJson(obj(R"({"doses": "x", "doses_total": 9})")).dosesTotal, 9);
    }

    void optionalDoses()
    {
        const char *slots =
            R"("slots": [{"seq": 3, "due_on": "2024-03-03"}, {"seq": 1, "due_on": "2024-03-01"},
                                          {"seq": 2, "due_on": "2024-03-02"}])";
        // Splices further keys in after the slots, so that each call reads the same three slots
        // under different rules.
        auto read = [&](const char *must) {
            const QByteArray text = QByteArray("{") + slots + ", " + must + "}";
            return TreatmentPlan::fromJson(obj(text.constData()));
        };
        // Applied in the order the slots arrived (3, 1, 2), not the sorted order.
        const TreatmentPlan p = read(R"("slots_must": [true, "0", null])");
        // Pairing flags with slots: 3 gets true and is required, 1 gets "0" and is optional, 2
        // gets null, which counts as required.
        QVERIFY(!p.isMaybeSeq(3));
        QVERIFY(p.isMaybeSeq(1));
        QVERIFY(!p.isMaybeSeq(2));
        // Two flags cannot be matched to three slots, so the list is dropped as a whole and not
        // applied in part.
        QVERIFY(read(R"("slots_must": [false, false])").slotMust.isEmpty());
        // With the flags dropped, days_min decides: dose 2 is still within the minimum, dose 3 is
        // beyond it and optional.
        const TreatmentPlan byDays = read(R"("slots_must": [false, false], "days_min": 2)");
        QVERIFY(!byDays.isMaybeSeq(2));
        QVERIFY(byDays.isMaybeSeq(3));
    }

    void cells_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("cat");
        QTest::addColumn<qint64>("seq");
        QTest::addColumn<QString>("cell");
        const QString active = QStringLiteral("active"), paused = QStringLiteral("paused"),
                      done = QStringLiteral("done");
        // The qint64 casts are needed because QTest checks a streamed value against the declared
        // column type, and a plain int would be a mismatch. Plain literals are stored as QString.
        QTest::newRow("given") << active << qint64(1) << qint64(1) << "TreatmentCell.done";
        QTest::newRow("skipped record") << active << qint64(1) << qint64(2) << "TreatmentCell.skipped";
        QTest::newRow("today, active") << active << qint64(1) << qint64(3) << "TreatmentCell.todo";
        QTest::newRow("later") << active << qint64(1) << qint64(4) << "TreatmentCell.future";
        // Dose 2 is past and has no record, but 豆豆 only joins at dose 3, so the cell is blank and
        // not missed.
        QTest::newRow("before the cat joined") << active << qint64(2) << qint64(2) << "TreatmentCell.blank";
        QTest::newRow("past, nothing given") << active << qint64(3) << qint64(1) << "TreatmentCell.missed";
        // A record is honoured before the cat's range is looked at, so this dose shows as done
        // although 米米 had left by then.
        QTest::newRow("record outside the range") << active << qint64(3) << qint64(4) << "TreatmentCell.done";
        QTest::newRow("after the cat left") << active << qint64(3) << qint64(5) << "TreatmentCell.stopped";
        QTest::newRow("today, paused") << paused << qint64(1) << qint64(3) << "TreatmentCell.future";
        QTest::newRow("past, paused") << paused << qint64(3) << qint64(2) << "TreatmentCell.missed";
        QTest::newRow("today, ended") << done << qint64(1) << qint64(3) << "TreatmentCell.blank";
        QTest::newRow("later, ended") << done << qint64(2) << qint64(5) << "TreatmentCell.blank";
        QTest::newRow("past, ended") << "stopped" << qint64(3) << qint64(1) << "TreatmentCell.missed";
        QTest::newRow("given, ended") << done << qint64(1) << qint64(1) << "TreatmentCell.done";
    }
    void cells()
    {
        QFETCH(QString, status);
        QFETCH(qint64, cat);
        QFETCH(qint64, seq);
        const TreatmentPlan p = plan(status);
        QTEST(textOf(p.cellOf(catOf(p, cat), slotOf(p, seq), QDate(2024, 3, 8))), "cell");
    }

    void skippedSlots()
    {
        PinnedClock clock(utc(2024, 3, 8, 2, 0));
        // A true "skipped" without a time takes the current time. The number 1 is not accepted as
        // the flag here, although it is in a dose record. A given skipped_at is used as it stands.
        const TreatmentPlan p = TreatmentPlan::fromJson(obj(R"({"cats": [{"cat_id": 1}], "slots": [
            {"seq": 1, "due_on": "2024-03-06", "skipped": true},
            {"seq": 2, "due_on": "2024-03-07", "skipped": 1},
            {"seq": 3, "due_on": "2024-03-08", "skipped_at": "2024-03-08T01:00:00Z"}, {"seq": 4}]})"));
        QCOMPARE(p.slots.at(0).skippedAt, std::optional(clock.now().toLocalTime()));
        QCOMPARE(p.slots.at(1).skippedAt, std::nullopt);
        QCOMPARE(p.slots.at(2).skippedAt, std::optional(utc(2024, 3, 8, 1, 0).toLocalTime()));
        QCOMPARE(p.slots.at(3).dueOn, QDate(2024, 3, 8)); // no day: due today in Beijing
        // Skipping the slot covers a cat who has no record of her own. Slot 2, whose flag was not
        // accepted, is an ordinary missed dose.
        QCOMPARE(p.cellOf(p.cats.at(0), p.slots.at(0), QDate(2024, 3, 8)), TreatmentCell::skipped);
        QCOMPARE(p.cellOf(p.cats.at(0), p.slots.at(1), QDate(2024, 3, 8)), TreatmentCell::missed);
        // A slot skipped as a whole is no missed dose.
        QCOMPARE(p.recentMissed(QDate(2024, 3, 8))->seq, 2);
    }

    void progress()
    {
        const TreatmentPlan p = plan();
        // Slot 1 expects 花花 and 米米, since 豆豆 joins later, and only 花花 has a record: 1 of 2.
        QCOMPARE(p.progressOf(1), (TreatmentProgress{1, 2}));
        // A skipped record also leaves the expected count. Of the two cats in slot 2 花花 is
        // skipped, which leaves 0 of 1.
        QCOMPARE(p.progressOf(2), (TreatmentProgress{0, 1}));
        // The dose recorded for 米米 lies outside her range and counts on neither side, so 花花 and 豆豆
        // stand at 0 of 2.
        QCOMPARE(p.progressOf(4), (TreatmentProgress{0, 2}));
        QCOMPARE(idsOf(p.pendingAt(3)), QList<qint64>({1, 2, 3}));
        const TreatmentPlan mixed =
            plan("active",
                 R"({"doses_list": [{"cat_id": 1, "seq": 3}, {"cat_id": 2, "seq": 3, "skipped": "true"}]})");
        // Three cats are due at slot 3: one done, one skipped through the text "true", one open.
        // That makes 1 of 2.
        QCOMPARE(mixed.progressOf(3), (TreatmentProgress{1, 2}));

        // Only a done count: falls through to today's slot.
        QCOMPARE(plan("active", R"({"summary": {"done_count": 2}})").summaryProgress(),
                 (TreatmentProgress{0, 3}));
        // Skipped cats are taken off the expected number: 6 - 1 = 5.
        QCOMPARE(plan("active", R"({"summary": {"done": 2, "expected": 6, "skipped": 1}})").summaryProgress(),
                 (TreatmentProgress{2, 5}));
        // A top-level seq chooses the slot to count, here slot 1 instead of today's slot 3.
        QCOMPARE(plan("active", R"({"seq": 1})").summaryProgress(), (TreatmentProgress{1, 2}));
        // Paused: no slot of today, so the counts as they are.
        QCOMPARE(plan("paused", R"({"done_count": 2})").summaryProgress(), (TreatmentProgress{2, 2}));
        QCOMPARE(TreatmentPlan::fromJson(obj(R"({"cat_count": 4})")).summaryProgress(),
                 (TreatmentProgress{0, 4}));
    }

    void todayAndMissed()
    {
        const TreatmentPlan p = plan();
        QCOMPARE(p.todaySlot()->seq, 3);
        // A day passed in overrides the plan's own today. 11 March lies after the last slot, so
        // nothing is found.
        QCOMPARE(p.todaySlot(QDate(2024, 3, 10))->seq, 5);
        QCOMPARE(p.todaySlot(QDate(2024, 3, 11)), std::nullopt);
        QCOMPARE(plan("paused").todaySlot(), std::nullopt);

        QCOMPARE(p.recentMissed(QDate(2024, 3, 10))->seq, 4); // 9 March; 6 March is four days back
        QCOMPARE(p.recentMissed(QDate(2024, 3, 8))->seq, 2);  // 米米 still pending there
        // Slot 1 is due on this very day, and a dose due today is not missed yet.
        QCOMPARE(p.recentMissed(QDate(2024, 3, 6)), std::nullopt);
        // Slot 5 was due on the 10th, four days earlier, which is already too far back to report.
        QCOMPARE(p.recentMissed(QDate(2024, 3, 14)), std::nullopt);
        // An ended plan reports no missed dose, while a paused one still does.
        QCOMPARE(plan("done").recentMissed(QDate(2024, 3, 10)), std::nullopt);
        QCOMPARE(plan("paused").recentMissed(QDate(2024, 3, 10))->seq, 4);
    }

    void todayFallsBackToBeijing()
    {
        PinnedClock clock(utc(2024, 3, 9, 16, 30)); // 10 March in Beijing
        // The plan has no "today", so the day comes from the clock moved to Beijing: 16:30 UTC
        // plus eight hours is 00:30 on the 10th. With the UTC date, 9 March, the only slot would
        // not be due.
        const TreatmentPlan p = TreatmentPlan::fromJson(
            obj(R"({"cats": [{"cat_id": 1}], "slots": [{"seq": 1, "due_on": "2024-03-10"}]})"));
        QCOMPARE(p.todayOrNow(), QDate(2024, 3, 10));
        QCOMPARE(p.todaySlot()->seq, 1);
    }

    void reminders()
    {
        // normalize takes text only, trims it, pads the hour and drops the seconds. The minutes
        // need two digits, so "7:5" is refused instead of being guessed at.
        QCOMPARE(TreatmentRemind::normalize(json("\"9:30\"")), std::optional<QString>("09:30"));
        QCOMPARE(TreatmentRemind::normalize(json("\" 09:30:00 \"")), std::optional<QString>("09:30"));
        QCOMPARE(TreatmentRemind::normalize(json("\"7:5\"")), std::nullopt);
        QCOMPARE(TreatmentRemind::normalize(json("\"123:45\"")), std::nullopt);
        QCOMPARE(TreatmentRemind::normalize(json("930")), std::nullopt);
        QCOMPARE(TreatmentRemind::normalize(json("null")), std::nullopt);
        // display is lenient where normalize is strict: it drops the hour's leading zero, pads a
        // single minute digit, keeps the first two of three, and hands back unchanged what does
        // not look like a time.
        QCOMPARE(TreatmentRemind::display("09:00"), QStringLiteral("9:00"));
        QCOMPARE(TreatmentRemind::display("21:5"), QStringLiteral("21:05"));
        QCOMPARE(TreatmentRemind::display("21:555"), QStringLiteral("21:55"));
        QCOMPARE(TreatmentRemind::display("早上"), QStringLiteral("早上"));
        QCOMPARE(TreatmentRemind::display("ab:00"), QStringLiteral("ab:00"));
        const QStringList options = TreatmentRemind::options();
        // Sixteen options match one per full hour with both ends included: 22 - 7 + 1.
        QCOMPARE(options.size(), 16);
        QCOMPARE(options.first(), QStringLiteral("07:00"));
        QCOMPARE(options.last(), QStringLiteral("22:00"));
        QCOMPARE(TreatmentPlan::fromJson(obj(R"({"remind_at": "8:00:00"})")).remindAt,
                 std::optional<QString>("08:00"));
    }

    void planCatsAndLines()
    {
        // The stray 3 in the list is dropped, which leaves two medicine lines. Ids and amounts
        // given as text are converted, and a missing from_seq means that the cat takes part from
        // dose 1.
        const TreatmentPlanCat cat = TreatmentPlanCat::fromJson(obj(R"({"id": "5", "rx": [
            {"drug_name": "阿莫西林", "dose": "1/4 片", "mg": "12.5", "zero": "0"},
            {"name": "益生菌", "dose": " ", "usage_note": "饭后", "edited": 1}, 3]})"));
        QCOMPARE(cat.catId, 5);
        QCOMPARE(cat.fromSeq, 1);
        QCOMPARE(cat.rx.size(), 2);
        QCOMPARE(cat.rx.at(0).mg, std::optional<double>(12.5));
        QCOMPARE(cat.rx.at(1).use, std::optional<QString>("饭后"));
        QVERIFY(cat.rx.at(1).edited);
        // The second line's dose is blank, so the phrase shows its name alone, without a trailing
        // space.
        QCOMPARE(cat.rxPhrase(), std::optional<QString>("阿莫西林 1/4 片 + 益生菌"));
        QCOMPARE(TreatmentPlanCat().rxPhrase(), std::nullopt);

        const QJsonObject written = cat.rx.at(1).toJson();
        // An unknown mg is written as an explicit null, whereas an absent spec, unit or drug id
        // gets no key at all.
        QVERIFY(written.contains("mg") && written.value("mg").isNull());
        QVERIFY(!written.contains("spec") && !written.contains("unit") && !written.contains("drug_id"));
        QCOMPARE(written.value("use"), QJsonValue("饭后"));
        QCOMPARE(RxItem::fromJson(cat.rx.at(0).toJson()), cat.rx.at(0));
    }

    void weights_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("kg"); // 0: nothing
        QTest::addColumn<bool>("stale");
        QTest::newRow("number") << json("3.2") << 3.2 << false;
        // 4235 g is 4.235 kg, which becomes 4.24 with two decimals.
        QTest::newRow("grams half up") << json(R"({"g": 4235})") << 4.24 << false;
        QTest::newRow("weight_g as text") << json(R"({"weight_g": "3000"})") << 3.0 << false;
        // A present kg decides even when its value is unusable, so the 3000 g beside it are not
        // consulted and no weight results.
        QTest::newRow("kg 0 wins over grams") << json(R"({"kg": 0, "g": 3000})") << 0.0 << false;
        // More than seven days make a weight stale: 8 does, 7 does not. An explicit "stale"
        // overrides the age unless it is null.
        QTest::newRow("old weight is stale") << json(R"({"kg": 3, "days_ago": 8})") << 3.0 << true;
        QTest::newRow("seven days is not") << json(R"({"weight_kg": 3, "days_ago": 7})") << 3.0 << false;
        QTest::newRow("stale false wins")
            << json(R"({"kg": 3, "days_ago": 8, "stale": false})") << 3.0 << false;
        QTest::newRow("stale null ignored")
            << json(R"({"kg": 3, "stale": null, "days_ago": 9})") << 3.0 << true;
        QTest::newRow("negative") << json("-1") << 0.0 << false;
        QTest::newRow("text at the top") << json("\"3.2\"") << 0.0 << false;
        QTest::newRow("list") << json("[3.2]") << 0.0 << false;
    }
    void weights()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, kg);
        const std::optional<TreatmentCatWeight> w = TreatmentCatWeight::maybe(value);
        QCOMPARE(w.has_value(), kg > 0);
        if (w) {
            // QCOMPARE compares doubles with a relative tolerance, so binary rounding in values
            // such as 4.24 does no harm.
            QCOMPARE(w->kg, kg);
            QTEST(w->stale, "stale");
        }
    }

    void weightDetailsAndRegrow()
    {
        const std::optional<TreatmentCatWeight> w =
            TreatmentCatWeight::maybe(json(R"({"kg": 3.456, "weighed_on": "2024-03-01", "days_ago": "2"})"));
        QCOMPARE(w->at, std::optional(QDate(2024, 3, 1)));
        QCOMPARE(w->daysAgo, std::optional<qint64>(2));
        QCOMPARE(w->kgText(), QStringLiteral("3.46"));

        // Without a pct the change is worked out from the weights, and halves round away from
        // zero: 0.5 / 4 is 12.5 % and gives 13, while -12.5 % gives -13.
        QCOMPARE(TreatmentRegrow::maybe(json(R"({"from": 4, "now": 4.5})"))->pct, 13);
        QCOMPARE(TreatmentRegrow::maybe(json(R"({"from": 4, "now": 3.5, "treatment_id": 2})"))->pct, -13);
        QCOMPARE(TreatmentRegrow::maybe(json(R"({"from": 4, "now": 3.5, "treatment_id": 2})"))->planId,
                 std::optional<qint64>(2));
        QCOMPARE(TreatmentRegrow::maybe(json(R"({"from_kg": 4, "now_kg": 3, "pct": -24.5})"))->pct, -25);
        // A start weight of 0 allows no percentage and a missing second weight leaves nothing to
        // compare, so no regrow is made.
        QCOMPARE(TreatmentRegrow::maybe(json(R"({"from": 0, "now": 3})")), std::nullopt);
        QCOMPARE(TreatmentRegrow::maybe(json(R"({"from": 3})")), std::nullopt);
        QCOMPARE(TreatmentRegrow::maybe(json("4")), std::nullopt);
    }
};
MEWSTEAD_TEST(TestTreatmentPlan)

class TestTreatmentPlanOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void draftBody()
    {
        TreatmentDraft d;
        d.catIds = {3, 4};
        d.recipeId = 12;
        d.doses = 5;
        d.timesPerDay = 2;
        d.startOn = QDate(2024, 3, 5);
        QJsonObject body = d.toJson();
        QStringList keys = body.keys();
        keys.sort();
        // The whole key list is compared, so an unset optional field such as weights or
        // assignee_id that slipped into the body would fail here.
        QCOMPARE(keys, QStringList({"auto_record", "backfill", "cat_ids", "category", "doses",
                                    "interval_days", "print", "recipe_id", "record_today", "remind_at",
                                    "start_on", "times_per_day"}));
        QCOMPARE(body.value("start_on"), QJsonValue("2024-03-05"));
        QCOMPARE(body.value("remind_at"), QJsonValue("09:00"));
        QCOMPARE(body.value("record_today"), QJsonValue(false));
        QCOMPARE(body.value("cat_ids"), json("[3, 4]"));

        d.catIds.clear();
        d.reason = QStringLiteral(" 腹泻 ");
        d.note = QStringLiteral("   ");
        d.weights = {{12, 3.4}};
        d.daysMin = 3;
        d.assigneeId = 7;
        body = d.toJson();
        // An empty cat list leaves the key out instead of sending an empty array.
        QVERIFY(!body.contains("cat_ids"));
        QVERIFY(!body.contains("note"));
        // The reason goes out as typed, spaces included, whereas the note is trimmed and left out
        // when nothing remains.
        QCOMPARE(body.value("reason"), QJsonValue(" 腹泻 "));
        // JSON object keys are text, so the numeric key 12 is written as "12".
        QCOMPARE(body.value("weights"), json(R"({"12": 3.4})"));
        QCOMPARE(body.value("days_min"), QJsonValue(3));
        QCOMPARE(body.value("assignee_id"), QJsonValue(7));
        d.note = QStringLiteral(" 饭后 ");
        QCOMPARE(d.toJson().value("note"), QJsonValue("饭后"));
    }

    void stopsAndResults()
    {
        QCOMPARE((TreatmentStop{5, QString()}).toJson(), obj(R"({"cat_id": 5})"));
        QCOMPARE((TreatmentStop{5, QStringLiteral("好了")}).toJson(),
                 obj(R"({"cat_id": 5, "reason": "好了"})"));

        const TreatmentCompleteResult done = TreatmentCompleteResult::fromJson(
            json(R"({"data": {"completed": [1, 2, 3], "batch_id": "b1"}})"));
        // No count is given, so it is the length of the "completed" list. Below, an explicit count
        // of 2 wins over a list with a single id.
        QCOMPARE(done.count, 3);
        QCOMPARE(done.batchId, std::optional<QString>("b1"));
        QCOMPARE(TreatmentCompleteResult::fromJson(json(R"({"count": "2", "cat_ids": [1]})")).count, 2);
        QCOMPARE(TreatmentCompleteResult::fromJson(json(R"({"cat_ids": [1]})")).count, 1);
        const TreatmentCompleteResult empty =
            TreatmentCompleteResult::fromJson(json(R"({"already_done": 2})"));
        // The number under already_done does not feed the count.
        QCOMPARE(empty.count, 0);
        QCOMPARE(empty.batchId, std::nullopt);
        QCOMPARE(TreatmentCompleteResult::fromJson(json("[1]")).count, 0);
    }
};
MEWSTEAD_TEST(TestTreatmentPlanOps)
#include "test_treatment_plan.moc"
