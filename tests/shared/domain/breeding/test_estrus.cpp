// Estrus cycles: tags, titles, counters, the new-cycle choices (queens that may be bred), the cycle the
// plan form points out and the newest mating log.
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/breeding/estrus.h"
#include "shared/domain/cat/breeding_age.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

namespace {
constexpr qint64 kDay = 86'400'000;
// Ten hours into the day, so that a limit counted in raw milliseconds can be told from one counted
// in days.
const qint64 kNow = *CalendarDate::encode(QDate(2026, 12, 15)) + 10 * 3'600'000;
} // namespace

// Qt Test runs each private slot and feeds recentCycle from the rows of recentCycle_data. The
// slots share no fields, so their order does not matter. Q_OBJECT in a .cpp needs the moc include
// at the end, or the class does not link.
class TestEstrus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagsTitlesAndCounts()
    {
        const QJsonObject pregnant{{"status", 2}, {"result_type", 1}, {"mother_id", 15}};
        QCOMPARE(estrusStatus(pregnant).text, u"已转孕期"_qs);
        QCOMPARE(estrusResult(pregnant).text, u"怀孕"_qs);
        QCOMPARE(estrusResult(QJsonObject{{"result_type", 9}}).text, QString());
        QCOMPARE(estrusStatusName(QJsonObject{{"status", "7"}}), u"未知"_qs);
        QCOMPARE(estrusTitle(pregnant), u"母猫 #15"_qs);
        QCOMPARE(estrusDates(QJsonObject{{"start_date", kNow - 20 * kDay}}), u"开始 2026-11-25"_qs);
        QCOMPARE(estrusDates(QJsonObject{{"start_date", "2026-11-25"}, {"end_date", "2026-11-30"}}),
                 u"2026-11-25 ~ 2026-11-30"_qs);
        // Three records give four ones: a record can count for its status and as confirmed as
        // well.
        const EstrusCounts n = EstrusCounts::of({pregnant, QJsonObject{{"status", 1}}, QJsonObject{{"status", 3}}});
        QCOMPARE((QList<int>{n.monitoring, n.pregnant, n.ended, n.confirmed}), (QList<int>{1, 1, 1, 1}));
        const EstrusCounts none = EstrusCounts::of({});
        QCOMPARE((QList<int>{none.monitoring, none.pregnant, none.ended, none.confirmed}), (QList<int>{0, 0, 0, 0}));
    }

    void motherChoices()
    {
        // The sex arrives as a number, a text or a double, and both forms of 2 must pass. The
        // empty name of cat 2 has to come out as the plain word for a queen.
        QList<QJsonObject> cats{QJsonObject{{"id", 1}, {"sex", 1}, {"name", "可乐"}},
                                QJsonObject{{"id", 2}, {"sex", "2"}, {"name", ""}},
                                QJsonObject{{"id", 3}, {"sex", 2.0}, {"name", "糯米"}}};
        // 200 toms put queen 999 at place 204. The size of 2 expected below leaves her out, so
        // shortening this loop changes what is tested.
        for (int i = 0; i < 200; ++i)
            cats << QJsonObject{{"id", 100 + i}, {"sex", 1}};
        cats << QJsonObject{{"id", 999}, {"sex", 2}};
        const QDate today(2026, 12, 15);
        const auto choices = estrusMotherChoices(cats, today);
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[0], (std::pair<QString, QString>{"2", "母猫"}));
        QCOMPARE(choices[1].second, u"糯米"_qs);

        // Only queens that may be bred: a kitten a month old, one sold and one gone are not offered.
        const auto born = [](int y, int m, int d) { return *CalendarDate::encode(QDate(y, m, d)); };
        // On 2026-12-15 the age limit of 8 months falls between the last two: cat 7, born 04-15,
        // is exactly 8 months old and passes, while cat 8, born 04-16, is one day short. Cats 2
        // and 3 above have no birthday and are still offered.
        const QList<QJsonObject> herd{QJsonObject{{"id", 4}, {"sex", 2}, {"name", "小雪"}, {"birthday", born(2026, 11, 15)}},
                                      QJsonObject{{"id", 5}, {"sex", 2}, {"name", "可颂"}, {"birthday", born(2025, 1, 1)}, {"category", 5}},
                                      QJsonObject{{"id", 6}, {"sex", 2}, {"name", "阿花"}, {"birthday", born(2022, 1, 1)},
                                                  {"deceased_at", born(2026, 10, 1)}},
                                      QJsonObject{{"id", 7}, {"sex", 2}, {"name", "月亮"}, {"birthday", born(2026, 4, 15)}},
                                      QJsonObject{{"id", 8}, {"sex", 2}, {"name", "茉莉"}, {"birthday", born(2026, 4, 16)}}};
        const auto queens = estrusMotherChoices(herd, today);
        QCOMPARE(queens, (QList<std::pair<QString, QString>>{{"7", "月亮"}}));
        QCOMPARE(breeding_age::refusal(herd[0], today), u"「小雪」还不满 8 个月,不到繁育年龄"_qs);
        QCOMPARE(breeding_age::refusal(herd[1], today), u"「可颂」已经卖出,不再繁育"_qs);
        QCOMPARE(breeding_age::refusal(herd[3], today), QString());
    }

    void recentCycle_data()
    {
        QTest::addColumn<QList<QJsonObject>>("cycles");
        QTest::addColumn<int>("found"); // the id, 0 none
        // The cycle ended 10 days ago would qualify on its own, yet the monitored one wins from
        // second place, with its status given as text.
        QTest::newRow("the monitoring one, second")
            << QList<QJsonObject>{QJsonObject{{"id", 1}, {"status", 3}, {"end_date", kNow - 10 * kDay}},
                                  QJsonObject{{"id", 2}, {"status", "1"}}}
            << 2;
        QTest::newRow("ended 61 days ago")
            << QList<QJsonObject>{QJsonObject{{"id", 1}, {"status", 3}, {"end_date", kNow - 61 * kDay}}} << 0;
        // 60 days and one hour back is past the limit in milliseconds but still counts as 60 days,
        // so the limit is in whole days and includes the 60th.
        QTest::newRow("ended 60 days ago")
            << QList<QJsonObject>{QJsonObject{{"id", 1}, {"status", 3}, {"end_date", kNow - 60 * kDay - 3'600'000}}} << 1;
        // Without an end date the start is what gets measured: 30 days is recent, 90 is not.
        QTest::newRow("open, started 30 days ago")
            << QList<QJsonObject>{QJsonObject{{"id", 1}, {"status", 2}, {"start_date", kNow - 30 * kDay}}} << 1;
        QTest::newRow("open, started 90 days ago")
            << QList<QJsonObject>{QJsonObject{{"id", 1}, {"status", 2}, {"start_date", kNow - 90 * kDay}}} << 0;
        // A start ahead of now is minus 5 days old and still counts as recent.
        QTest::newRow("in the future") << QList<QJsonObject>{QJsonObject{{"id", 1}, {"start_date", kNow + 5 * kDay}}} << 1;
        QTest::newRow("none") << QList<QJsonObject>{} << 0;
    }
    void recentCycle()
    {
        QFETCH(QList<QJsonObject>, cycles);
        QFETCH(int, found);
        const auto c = estrusRecentCycle(cycles, kNow);
        QCOMPARE(c ? int(c->value("id").toInteger()) : 0, found);
    }

    void newestLog()
    {
        // The dates are 3 and 5 days after the epoch; the text between the two logs must be passed
        // over without ending the search.
        const QJsonObject answer{{"mating_logs", QJsonArray{QJsonObject{{"record_date", 3 * kDay}, {"father_id", 7}},
                                                             "x",
                                                             QJsonObject{{"record_date", 5 * kDay}, {"father_id", 8}}}}};
        QCOMPARE(estrusNewestLog(answer)->value("father_id"), QJsonValue(8));
        QVERIFY(estrusHasLogs(answer));
        QVERIFY(!estrusHasLogs(QJsonObject{}));
        QVERIFY(!estrusNewestLog(QJsonObject{{"mating_logs", "none"}}));
    }
};
MEWSTEAD_TEST(TestEstrus)

#include "test_estrus.moc"
