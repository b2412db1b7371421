// The composition's bars, percents and drill, and the record detail's readers.
#include "shared/domain/finance/composition.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace finance;
using domain_test::jv;

class TestComposition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barsAndPercents()
    {
        // The amount may be text, and the 3 is skipped because it is not a map.
        const QList<QJsonObject> rows = compRows(jv("[{'amount': 100}, {'amount': '1'}, 3]"));
        QCOMPARE(rows.size(), 2);
        const double max = compMaximum(rows);
        QCOMPARE(max, 100.0);
        // Bars are measured against the largest amount, percents against the total: 100 fills its
        // bar but is 100 / 101, shown as 99%.
        QCOMPARE(barFraction(100, max), 1.0);
        QCOMPARE(barFraction(1, max), 0.05); // a small share still shows
        // With a maximum of 0 nothing is divided, and the 0.05 minimum does not apply.
        QCOMPARE(barFraction(0, 0), 0.0);
        QCOMPARE(percentText(rows.at(0), 101), u"99%"_qs);
        QCOMPARE(percentText(rows.at(1), 101), u"1%"_qs);
        // A percentage in the row wins over the computed one, which would be 5%.
        QCOMPARE(percentText(jv("{'amount': 5, 'percentage': 33.4}").toObject(), 101), u"33%"_qs);
        QCOMPARE(percentText(rows.at(0), 0), QString());
        // A share no whole number holds shows the "too large" text, never a wrapped one.
        QCOMPARE(percentText(jv("{'amount': 5, 'percentage': 1e308}").toObject(), 101), u"数值过大,无法显示"_qs);
        QCOMPARE(percentText(jv("{'amount': 1e308}").toObject(), 1), u"数值过大,无法显示"_qs);
        // The division has to come before the factor of 100, since 1e308 * 100 overflows a double
        // to infinity.
        QCOMPARE(percentText(jv("{'amount': 1e308}").toObject(), 1e308), u"100%"_qs);
        QCOMPARE(compMaximum(compRows(jv("[{'amount': 0}]"))), 0.0);
        QVERIFY(compRows(QJsonValue()).isEmpty());
    }

    void drills()
    {
        // Category 0 is a value of its own and is sent; leaving the argument out drops the key and
        // leaves its place in the id empty, hence the double hyphen below.
        const QJsonObject none = drillParams(1000, 2000, 0, 0, QString());
        QCOMPARE(none.value("id").toString(), u"drill-0-0-1000"_qs);
        QCOMPARE(none.value("category_id").toInteger(), 0);
        QCOMPARE(none.value("category_name").toString(), QString());
        const QJsonObject all = drillParams(1000, 2000, 1);
        QCOMPARE(all.value("id").toString(), u"drill-1--1000"_qs);
        QVERIFY(!all.contains("category_id"));
        QCOMPARE(all.value("end").toInteger(), 2000);
        QCOMPARE(all.value("type").toInt(), 1);
    }

    void detailReaders()
    {
        // The father comes first whatever the key order. A parent that is not a map is left out,
        // and without either the id makes the label.
        QCOMPARE(planLabel(jv("{'id': 12, 'mother': {'name': '糯米'}, 'father': {'name': '可乐'}}").toObject()), u"糯米 × 可乐"_qs);
        QCOMPARE(planLabel(jv("{'id': 12, 'mother': {'name': '糯米'}, 'father': 'x'}").toObject()), u"糯米"_qs);
        QCOMPARE(planLabel(jv("{'id': 12}").toObject()), u"繁育计划 #12"_qs);
        QCOMPARE(customerLabel(jv("{'id': 7, 'name': '', 'nickname': ''}").toObject()), u"客户 #7"_qs);
        QCOMPARE(customerLabel(jv("{'id': 7, 'nickname': '阿花妈妈'}").toObject()), u"阿花妈妈"_qs);
        // Entries may be texts or maps with a url; the number and the empty text are dropped.
        QCOMPARE(imageUrls(jv("['a.jpg', 'b.jpg', {'url': 'c.jpg'}, 5, '']")),
                 (QStringList{u"a.jpg"_qs, u"b.jpg"_qs, u"c.jpg"_qs}));
        QVERIFY(imageUrls(jv("'a.jpg'")).isEmpty());
        // The sign comes from the type, not from the amount: 0 gives minus, 1 gives plus.
        QCOMPARE(recordAmount(jv("{'type': 0, 'amount': 1234.5}").toObject()), u"-¥1,234.50"_qs);
        QCOMPARE(recordAmount(jv("{'type': 1, 'amount': '80'}").toObject()), u"+¥80.00"_qs);
    }
};
MEWSTEAD_TEST(TestComposition)

#include "test_composition.moc"
