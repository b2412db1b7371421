// The cat statistics: births across the year's turn, variety shares, sexes
// and the ranking texts.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/finance/cat_stats.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace finance;

namespace {
// encode gives an optional that is read unchecked, so d must be a valid date.
QJsonObject born(const QDate &d)
{
    return QJsonObject{{"birthday", *CalendarDate::encode(d)}};
}
} // namespace

class TestCatStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void birthsAcrossJanuary()
    {
        // The window is the six months ending with that of the given day, here August 2025 to
        // January 2026. January 2025 shares a month number with the last bar and 31 July misses
        // the window by a day; a birthday of 0 is none.
        const MonthBirths b = birthsByMonth({born(QDate(2026, 1, 20)), born(QDate(2025, 8, 1)), born(QDate(2025, 1, 5)),
                                             born(QDate(2025, 7, 31)), QJsonObject{{"birthday", 0}}},
                                            QDate(2026, 1, 28));
        QCOMPARE(b.labels, (QStringList{u"8月"_qs, u"9月"_qs, u"10月"_qs, u"11月"_qs, u"12月"_qs, u"1月"_qs}));
        QCOMPARE(b.counts, (QList<double>{1, 0, 0, 0, 0, 1})); // last January and July do not count
        QVERIFY(b.any);
        QVERIFY(!birthsByMonth({}, QDate(2026, 1, 28)).any);
    }

    void varieties()
    {
        QList<QJsonObject> cats;
        // 102 cats in all: 100 of one variety, one of another and one without, so the first share
        // is 100 / 102, shown as 98%.
        for (int i = 0; i < 100; ++i)
            cats << QJsonObject{{"variety", "布偶"}, {"sex", 1}};
        cats << QJsonObject{{"variety", "英短"}, {"sex", 2}} << QJsonObject{{"sex", 0}};
        const QList<VarietyShare> s = varietyShares(cats);
        QCOMPARE(s.size(), 3);
        QCOMPARE(s.at(0).percent, u"98%"_qs);
        // The plain ratio would be about 0.01; small shares are lifted to 0.05.
        QCOMPARE(s.at(1).fraction, 0.05); // 1 beside 100 still shows
        QCOMPARE(s.at(2).name, u"未分类"_qs);
        QList<QJsonObject> six;
        for (int i = 0; i < 6; ++i)
            six << QJsonObject{{"variety", QString::number(i)}};
        // Six varieties with one cat each give five shares, the most the list returns here.
        QCOMPARE(varietyShares(six).size(), 5);
        const SexCounts c = sexCounts(cats);
        QCOMPARE(c.males, 100);
        QCOMPARE(c.females, 1);
        // The cat with sex 0 is in the total but in neither count, so males and females need not
        // add up to it.
        QCOMPARE(c.total, 102);
    }

    void inHouse_data()
    {
        QTest::addColumn<QJsonObject>("cat");
        QTest::addColumn<bool>("kept");
        QTest::newRow("for sale") << QJsonObject{{"category", 1}} << true;
        // An explicit null is no death, and the category may be text.
        QTest::newRow("a stud") << QJsonObject{{"category", "2"}, {"deceased_at", QJsonValue()}} << true;
        QTest::newRow("gone to its home") << QJsonObject{{"category", 5}} << false;
        QTest::newRow("gone, as text") << QJsonObject{{"category", "5"}} << false;
        QTest::newRow("died") << QJsonObject{{"category", 4}, {"deceased_at", qint64(1767196800000)}} << false;
        // A date text counts as a death just as a timestamp does, while 0 does not.
        QTest::newRow("died, a date text") << QJsonObject{{"category", 4}, {"deceased_at", "2026-12-01"}} << false;
        QTest::newRow("no death, 0") << QJsonObject{{"category", 0}, {"deceased_at", 0}} << true;
    }
    void inHouse()
    {
        QFETCH(QJsonObject, cat);
        QFETCH(bool, kept);
        // The qualifier is needed: inside the class the plain name finds this test method, not the
        // function.
        QCOMPARE(finance::inHouse(cat), kept);
    }

    void rankingTexts()
    {
        // The index starts at 0 and the shown rank at 1; by index 3 the number is gone.
        QCOMPARE(viewedTitle(QJsonObject{{"cat_name", "糯米"}}, 0), u"1 · 糯米"_qs);
        QCOMPARE(viewedTitle(QJsonObject{{"cat_name", "糯米"}}, 3), u"糯米"_qs);
        QCOMPARE(viewedTitle(QJsonObject{}, 4), u"宠物"_qs);
        // Counts of 0 are left out, and with nothing left a dash stands in.
        QCOMPARE(viewedSubtitle(QJsonObject{{"share_count", 0}, {"favorite_count", 0}}), u"—"_qs);
        QCOMPARE(viewedSubtitle(QJsonObject{{"share_count", 2}, {"favorite_count", "3"}}), u"分享 2 · 收藏 3"_qs);
        QCOMPARE(breedingSubtitle(QJsonObject{{"dam_cat_name", "糯米"}}), u"— × 糯米"_qs);
        QCOMPARE(breedingTrailing(QJsonObject{{"view_count", 12}, {"expect_count", 3}}), u"12 看 · 3 期待"_qs);
    }
};
MEWSTEAD_TEST(TestCatStats)

#include "test_cat_stats.moc"
