// The rows and query of the breeding plans list.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/plan_rows.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {
const qint64 kDay1 = *CalendarDate::encode(QDate(2026, 10, 1));
}

// Checks the texts of a plan's row, the query built from the filters, and the test that decides
// whether the list counts as empty.
class TestPlanRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dates_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("line");
        // A mating date of 0 counts as none, so the planned day is used. With the gestation
        // missing, 63 days are added: 10-01 becomes 12-03.
        QTest::newRow("planned, no gestation: 63 days")
            << QJsonObject{{"actual_breeding_date", 0}, {"plane_breeding_date", kDay1}} << u"配种 10-01  ·  预产 12-03"_qs;
        // A gestation present as 0 is used as it stands, so both days are equal. PlanDraft differs
        // here and reads 0 as 65.
        QTest::newRow("gestation 0") << QJsonObject{{"actual_breeding_date", kDay1}, {"expected_production_days", 0}}
                                     << u"配种 10-01  ·  预产 10-01"_qs;
        // One day after 10-01 plus 65 days gives 12-06; counting from the planned day would give
        // 12-05.
        QTest::newRow("the actual day wins")
            << QJsonObject{{"actual_breeding_date", kDay1 + 86'400'000}, {"plane_breeding_date", kDay1},
                           {"expected_production_days", 65}}
            << u"配种 10-02  ·  预产 12-06"_qs;
        QTest::newRow("neither") << QJsonObject{} << u"繁育配对"_qs;
    }
    void dates()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(QString, line);
        QCOMPARE(planRowDates(plan), line);
    }

    void titlesQueriesAndTheIntro()
    {
        // A parent that is missing, or is not an object, is replaced by a general word on its
        // side.
        QCOMPARE(planRowTitle(QJsonObject{{"father", QJsonObject{{"name", "可乐"}}}}), u"母 × 可乐"_qs);
        QCOMPARE(planRowTitle(QJsonObject{{"mother", QJsonObject{{"name", "糯米"}}}, {"father", "x"}}), u"糯米 × 父"_qs);
        QCOMPARE(planRowLabel(QJsonObject{{"mother", QJsonObject{{"name", "糯米"}}}}), u"糯米 "_qs);
        // Blank filters add no key, which is also what lets planListIsEmpty see an unfiltered list
        // as an empty object.
        QCOMPARE(planListQuery("", "  "), QJsonObject{});
        QCOMPARE(planListQuery("1", " 糯米 "), (QJsonObject{{"status", "1"}, {"name", "糯米"}}));
        QVERIFY(planMatchesStatus(QJsonObject{{"status", 2}}, ""));
        QVERIFY(planMatchesStatus(QJsonObject{{"status", 2}}, "2"));
        // The status may come as a number or as text; both match the filter text.
        QVERIFY(planMatchesStatus(QJsonObject{{"status", "1"}}, "1"));
        QVERIFY(!planMatchesStatus(QJsonObject{{"status", 1}}, "0"));
        // A plan without a status does not pass for status 0.
        QVERIFY(!planMatchesStatus(QJsonObject{}, "0"));
        // True when both numbers are 0 and no filter is set; a filter or either number above 0
        // makes it false.
        QVERIFY(planListIsEmpty(0, {}, 0));
        QVERIFY(!planListIsEmpty(0, QJsonObject{{"status", "3"}}, 0));
        QVERIFY(!planListIsEmpty(0, QJsonObject{{"name", "糯"}}, 0));
        QVERIFY(!planListIsEmpty(1, {}, 0));
        QVERIFY(!planListIsEmpty(0, {}, 2));
    }
};
MEWSTEAD_TEST(TestPlanRows)

#include "test_plan_rows.moc"
