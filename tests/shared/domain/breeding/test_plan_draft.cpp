/*
 * Checks how a breeding plan form is filled, validated and turned into a request body.
 * PlanDraft::fromPlan makes a draft from nothing or from a stored plan, planValidationError names
 * the first thing wrong with it, and planBody and planBodyText produce what is sent. Between these
 * sit the questions put to the user: whether a high inbreeding figure needs confirming and whether
 * a mating date disagrees with the status. Most tests start from the passing draft of valid() and
 * change a few fields, so that draft has to keep passing each check. Times are epoch milliseconds
 * at the start of a day.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_draft.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace domain_test;

namespace {
// The star reads the optional without a check, so each date here must be one that encode accepts.
const qint64 kToday = *CalendarDate::encode(QDate(2026, 12, 15));
const qint64 kDay1 = *CalendarDate::encode(QDate(2026, 10, 1));
const qint64 kDay2 = *CalendarDate::encode(QDate(2026, 12, 3));

// A plan that passes every check; each row breaks one thing.
PlanDraft valid()
{
    // Starting from a new draft leaves status 0, today's planned date and 65 days in place; the
    // two ids are what validation still misses. No mother record is set, so the age check has no
    // birthday to judge and passes.
    PlanDraft d = PlanDraft::fromPlan(std::nullopt, kToday);
    d.motherId = 5;
    d.fatherId = 6;
    return d;
}

// Builds a result from the two fields the confirmation rule is tested on; the rest keep the
// defaults of CoiResult.
CoiResult coi(double percent, CoiPedigree pedigree)
{
    CoiResult r;
    r.coiPercent = percent;
    r.pedigree = pedigree;
    return r;
}
} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without it. The column names in QFETCH must match those of addColumn,
// types included.
class TestPlanDraft : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newPlan()
    {
        // With no plan to copy, the draft takes the day passed in, not the clock, so the result
        // does not depend on when the test runs.
        const PlanDraft d = PlanDraft::fromPlan(std::nullopt, kToday);
        QVERIFY(!d.isEdit);
        QCOMPARE(d.planeDate, kToday);
        QCOMPARE(d.days, 65);
        QVERIFY(d.isShow && d.isShowForecast);
        QVERIFY(!d.standardId);
        // The planned date is already filled in, so the missing mother is the first complaint of a
        // fresh form.
        QCOMPARE(planValidationError(d), QStringLiteral("请选择种母"));
    }

    void editedPlan()
    {
        // One stored plan packed with awkward values: a status sent as text, a father that is a
        // string instead of an object, a bare number among the secondary sires, and zeros where a
        // field was left unset. Each must give a usable draft, not a failure.
        const PlanDraft d = PlanDraft::fromPlan(
            jo("{'id': 9, 'status': '1', 'mother': {'id': 5, 'name': '咪'}, 'father': 'x', 'father_visual_id': 3,"
               " 'visual_father': {'name': '外'}, 'secondary_fathers': [{'id': 7}, 4, {'id': '8'}],"
               " 'expected_production_days': 0, 'standard_id': null, 'is_show': 0, 'production_count': 0,"
               " 'descendant': '两只蓝猫'}"),
            kToday);
        QVERIFY(d.isEdit);
        QCOMPARE(d.motherId, 5);
        // The id is taken from the father object, so the string 'x' leaves both the id at 0 and
        // the record empty.
        QCOMPARE(d.fatherId, 0);
        QVERIFY(!d.father);
        QCOMPARE(d.visualFatherId, 3);
        // Three entries go in and two come out: the bare 4 is not an object and is dropped, while
        // the id sent as the text '8' is kept.
        QCOMPARE(d.secondary.size(), 2);
        QCOMPARE(d.status, 1);
        // The plan has no planned date, and an edited plan shows that as 0. Today is filled in
        // just for a new plan.
        QCOMPARE(d.planeDate, 0);
        // A stored gestation of 0 counts as unset and becomes the default 65.
        QCOMPARE(d.days, 65);
        QVERIFY(!d.standardId);
        QVERIFY(!d.isShow);
        QVERIFY(d.isShowForecast); // missing counts as shown
        // A stored count of 0 shows as an empty field; the 4 further down shows as the text 4.
        QCOMPARE(d.count, QString());
        QCOMPARE(d.descendant, QStringLiteral("两只蓝猫"));
        // Standard 0 is a real choice and must stay apart from null, which means none chosen. That
        // is why the field is an optional and not a plain number.
        QCOMPARE(PlanDraft::fromPlan(jo("{'standard_id': 0, 'production_count': 4, 'is_show_forecast': 0}"), kToday)
                     .standardId,
                 std::optional<qint64>(0));
        const PlanDraft counted = PlanDraft::fromPlan(jo("{'production_count': 4, 'is_show_forecast': 0}"), kToday);
        QCOMPARE(counted.count, QStringLiteral("4"));
        QVERIFY(!counted.isShowForecast);
    }

    // The first failed check wins.
    void validationOrder_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("error");
        QTest::newRow("valid") << "" << "";
        // Rows that break two things fix the order of the checks. Here both mother and date are
        // missing and the mother is reported.
        QTest::newRow("no mother, no date") << "mother,date" << "请选择种母";
        QTest::newRow("no planned date") << "date" << "请选择计划搭配时间";
        QTest::newRow("mated without a mating date") << "status1" << "请选择第一脚配种时间";
        QTest::newRow("born without a birth date") << "status2" << "请选择实际生产时间";
        QTest::newRow("archived without a birth date") << "status3" << "";
        // The missing mating date is reported before the clash of sires, and two rows below the
        // clash comes before the repeated sire.
        QTest::newRow("both sires, no mating date") << "visual,status1" << "请选择第一脚配种时间";
        QTest::newRow("own and borrowed sire") << "visual" << "种公与借配种公只可二选一";
        QTest::newRow("secondary repeats the sire") << "repeat" << "次种公不能与主种公重复";
        QTest::newRow("borrowed and repeated") << "visual,repeat" << "种公与借配种公只可二选一";
        QTest::newRow("a dam months old") << "kitten" << "「小雪」还不满 8 个月,不到繁育年龄";
        QTest::newRow("a dam months old, already the plan's") << "kitten,kept" << "";
    }
    void validationOrder()
    {
        QFETCH(QString, broken);
        QFETCH(QString, error);
        PlanDraft d = valid();
        // Empty parts are skipped, so the valid row gives an empty list and changes nothing.
        const QStringList parts = broken.split(',', Qt::SkipEmptyParts);
        if (parts.contains("mother"))
            d.motherId = 0;
        if (parts.contains("date"))
            d.planeDate = 0;
        if (parts.contains("status1"))
            d.status = planPregnant;
        // A mating date is set for both states, leaving the birth date as the one gap. The born
        // state complains about it, the archived state does not.
        if (parts.contains("status2") || parts.contains("status3")) {
            d.status = parts.contains("status2") ? planBorn : planArchived;
            d.actualBreed = kDay1;
        }
        if (parts.contains("visual"))
            d.visualFatherId = 11;
        // The main sire of valid() is 6 and stands second in the list, so the check has to look
        // past the first entry.
        if (parts.contains("repeat"))
            d.secondary = {QJsonObject{{"id", 12}}, QJsonObject{{"id", 6}}};
        if (parts.contains("kitten")) {
            // Born four months before the planned pairing.
            const QDate planned = *CalendarDate::decode(d.planeDate);
            // Planned for 2026-12-15, the pairing is four months after a birthday of 2026-08-15,
            // well short of 8 months. Age is measured at the planned date taken from the draft.
            d.mother = QJsonObject{{"id", 5}, {"name", "小雪"}, {"birthday", *CalendarDate::encode(planned.addMonths(-4))}};
        }
        // The stored plan already has mother 5, the same id as the draft, so the age rule lets her
        // stay. It applies to a newly chosen mother.
        if (parts.contains("kept")) {
            d.isEdit = true;
            d.m = QJsonObject{{"mother", QJsonObject{{"id", 5}}}};
        }
        QCOMPARE(planValidationError(d).value_or(QString()), error);
    }

    void coiConfirmation_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("pedigree");
        QTest::addColumn<bool>("asks");
        // The limit itself asks: 25.0 does, 24.99 does not. A partial pedigree still counts, but
        // with no pedigree even 40 asks nothing.
        QTest::newRow("at the confirm level") << 25.0 << int(CoiPedigree::full) << true;
        QTest::newRow("just below") << 24.99 << int(CoiPedigree::full) << false;
        QTest::newRow("partial above") << 30.0 << int(CoiPedigree::partial) << true;
        QTest::newRow("no pedigree") << 40.0 << int(CoiPedigree::none) << false;
    }
    void coiConfirmation()
    {
        QFETCH(double, percent);
        QFETCH(int, pedigree);
        QFETCH(bool, asks);
        // Empty settings give the default confirm level of 25.
        const SpeciesCoi defaults{QJsonObject{}};
        QCOMPARE(planCoiNeedsConfirm(coi(percent, CoiPedigree(pedigree)), defaults), asks);
        // No result at all, such as before a figure has been worked out, asks nothing.
        QVERIFY(!planCoiNeedsConfirm(std::nullopt, defaults));
    }

    void coiConfirmationText()
    {
        // The percentage is written with two decimals, so 25 reads 25.00%.
        QCOMPARE(planCoiConfirmMessage(25),
                 QStringLiteral("这对搭配的近交系数为 25.00%,远高于建议上限,后代出现遗传缺陷的概率显著上升。确认仍要保存吗?"));
        const SpeciesCoi lower(QJsonObject{{"confirm", 20}});
        // 21 is under the default level of 25 and asks here because the species settings lower it
        // to 20.
        QVERIFY(planCoiNeedsConfirm(coi(21, CoiPedigree::full), lower));
    }

    void reconcile()
    {
        PlanDraft d = valid();
        QVERIFY(!planNeedsReconcile(d));
        // A mating date while the status is still 0 is the disagreement to settle; moving the
        // status to pregnant ends it.
        d.actualBreed = kDay1;
        QVERIFY(planNeedsReconcile(d));
        d.status = planPregnant;
        QVERIFY(!planNeedsReconcile(d));
    }

    void count_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        // Blanks around the number are ignored. Zero, fractions, signs and a number beyond 64 bits
        // give no count, shown here as -1.
        QTest::newRow("whole") << " 3 " << qint64(3);
        QTest::newRow("zero") << "0" << qint64(-1);
        QTest::newRow("real") << "3.5" << qint64(-1);
        QTest::newRow("letters") << "三只" << qint64(-1);
        QTest::newRow("spaces") << "   " << qint64(-1);
        QTest::newRow("negative") << "-2" << qint64(-1);
        QTest::newRow("too large") << "99999999999999999999" << qint64(-1);
    }
    void count()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(planCount(text).value_or(-1), count);
        // Text that is no usable count still gets a stamp, the general one without a number.
        QCOMPARE(planBirthStamp(text), count > 0 ? QStringLiteral("生了 %1 只").arg(count) : QStringLiteral("已记录生产"));
        PlanDraft d = valid();
        d.count = text;
        const QJsonObject body = planBody(d, kToday);
        // An unusable count leaves the key out of the body altogether; it is not sent as 0.
        QCOMPARE(body.contains("production_count"), count > 0);
        if (count > 0)
            QCOMPARE(body.value("production_count"), QJsonValue(count));
    }

    void body()
    {
        PlanDraft d = valid();
        // A planned date of 0 is sent as today, while the two actual dates stay 0 because they
        // have not happened.
        d.planeDate = 0; // never touched
        d.descendant = "  备注 ";
        const QJsonObject bare = planBody(d, kToday);
        // Comparing the whole object also proves that ovulation_date, standard_id and
        // production_count are absent while unset. The secondary sires travel as a text holding a
        // JSON list, so none is the string [] and not an empty array.
        QCOMPARE(bare, (QJsonObject{{"mother_id", 5}, {"father_id", 6}, {"father_visual_id", 0},
                                    {"secondary_father_ids", "[]"}, {"status", 0},
                                    {"plane_breeding_date", kToday}, {"actual_breeding_date", 0},
                                    {"actual_production_date", 0}, {"expected_production_days", 65},
                                    {"estrus_cycle_id", 0}, {"is_show", 1}, {"is_show_forecast", 1},
                                    {"descendant", QStringLiteral("备注")}}));

        // The entry with id 0 names no cat and is dropped, giving [7,9].
        d.secondary = {QJsonObject{{"id", 7}}, QJsonObject{{"id", 0}}, QJsonObject{{"id", 9}}};
        // A value this small is read as seconds: 01:00 on 2026-10-01 goes out as that day's
        // midnight in milliseconds.
        d.planeDate = kDay1 / 1000 + 3600; // seconds of a time of day: the day it falls in
        d.actualBreed = kDay2;
        d.estrusCycleId = 4;
        d.ovulationDate = kDay1;
        // Set to 0, not left empty, so the key must appear in the body.
        d.standardId = 0;
        d.isShow = false;
        d.isShowForecast = false;
        const QJsonObject full = planBody(d, kToday);
        QCOMPARE(full.value("secondary_father_ids"), QJsonValue("[7,9]"));
        QCOMPARE(full.value("plane_breeding_date"), QJsonValue(kDay1));
        QCOMPARE(full.value("actual_breeding_date"), QJsonValue(kDay2));
        QCOMPARE(full.value("ovulation_date"), QJsonValue(kDay1));
        QCOMPARE(full.value("estrus_cycle_id"), QJsonValue(4));
        QCOMPARE(full.value("standard_id"), QJsonValue(0));
        QCOMPARE(full.value("is_show"), QJsonValue(0));
        QCOMPARE(full.value("is_show_forecast"), QJsonValue(0));

        // The text sent holds the same body, its keys in the form's order, the optional ones in their place.
        d.count = QStringLiteral("3");
        // QJsonObject sorts its keys, so the order of the form can be checked in the text alone.
        const QByteArray text = planBodyText(d, kToday);
        QCOMPARE(QJsonDocument::fromJson(text).object(), planBody(d, kToday));
        // The 13 keys of the bare body plus the three optional ones.
        QCOMPARE(QJsonDocument::fromJson(text).object().keys().size(), 16);
        const QByteArray expected = "{\"mother_id\":" + QByteArray::number(d.motherId);
        QVERIFY2(text.startsWith(expected), text.constData());
        // indexOf gives -1 for a missing key, which would pass as earlier; the comparison with
        // planBody above rules that out. The closing quote in each search keeps is_show from
        // matching is_show_forecast.
        QVERIFY(text.indexOf("\"estrus_cycle_id\"") < text.indexOf("\"ovulation_date\""));
        QVERIFY(text.indexOf("\"ovulation_date\"") < text.indexOf("\"standard_id\""));
        QVERIFY(text.indexOf("\"standard_id\"") < text.indexOf("\"is_show\""));
        QVERIFY(text.endsWith("\"production_count\":3}"));
    }
};
MEWSTEAD_TEST(TestPlanDraft)

#include "test_plan_draft.moc"
