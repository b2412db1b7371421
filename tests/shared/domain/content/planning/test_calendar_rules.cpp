// The content calendar's month arithmetic, dots and generation toast.
#include "shared/domain/content/planning/calendar_rules.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Pins the calendar functions with fixed years, months and small JSON entries, never with today's
// date, so the results do not depend on when the tests run. The month slots check the grid's
// leading cells, the range of days, the steps across a year's end and the zero-padded keys. The
// others check which sources of a day get a dot, how a generation reply becomes one sentence, and
// the archetype names.
class TestCalendarRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthGrid_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("lead");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The lead counts the cells before day 1 in a week that starts on Monday: 1 October 2023
        // is a Sunday and needs 6, 1 February 2024 a Thursday and needs 3.
        QTest::newRow("starts on Monday") << 2024 << 1 << 0 << "2024-01-01" << "2024-01-31";
        QTest::newRow("starts on Sunday") << 2023 << 10 << 6 << "2023-10-01" << "2023-10-31";
        QTest::newRow("leap February") << 2024 << 2 << 3 << "2024-02-01" << "2024-02-29";
        QTest::newRow("December") << 2025 << 12 << 0 << "2025-12-01" << "2025-12-31";
    }
    void monthGrid()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QTEST(calendar::leadingCells(year, month), "lead");
        const auto [from, to] = calendar::monthRange(year, month);
        QTEST(from, "from");
        QTEST(to, "to");
    }

    void monthSteps()
    {
        // The year has to move with the month at both ends: January less one is December of the
        // year before.
        QCOMPARE(calendar::shiftMonth(2025, 1, -1), std::make_pair(2024, 12));
        QCOMPARE(calendar::shiftMonth(2025, 12, 1), std::make_pair(2026, 1));
        QCOMPARE(calendar::prevMonthKey(2026, 1), u"2025-12"_qs);
        QCOMPARE(calendar::monthKey(2025, 3), u"2025-03"_qs);
        QCOMPARE(calendar::dateKey(2025, 3, 7), u"2025-03-07"_qs);
    }

    void dots()
    {
        QList<QJsonObject> day;
        for (const char *s : {"event", "pillar", "x", "hot", "manual"})
            day << QJsonObject{{"source", s}, {"status", "planned"}};
        // The skipped entry goes first, so its "manual" would lead the dots if skipped entries
        // counted.
        day.prepend(QJsonObject{{"source", "manual"}, {"status", "skipped"}});
        // Five planned sources give three dots, the first three in list order.
        QCOMPARE(calendar::dotSources(day), (QStringList{"event", "pillar", "x"}));
        QVERIFY(calendar::dotSources({QJsonObject{{"source", "hot"}, {"status", "skipped"}}}).isEmpty());
    }

    void generatedToast_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("toast");
        // The 7 is dropped, a positive delta gains a plus sign, a negative one keeps its minus,
        // and a label without a delta stands alone.
        QTest::newRow("adjusted") << QByteArray("{\"inserted\":12,\"adjustments\":[{\"label\":\"科普\",\"delta\":2},7,{\"label\":\"日常\",\"delta\":-1},{\"label\":\"在售\"}]}")
                                  << "已编排 12 条 · 据上月表现微调:科普+2、日常-1、在售";
        // With an empty adjustments list the sentence tells of the events instead.
        QTest::newRow("events") << QByteArray("{\"inserted\":9,\"events\":3,\"adjustments\":[]}") << "已编排 9 条(繁育事件 3 条,保留手动/已转条目)";
    }
    void generatedToast()
    {
        QFETCH(QByteArray, reply);
        QTEST(calendar::generatedToast(QJsonDocument::fromJson(reply).object()), "toast");
    }

    void archetypes()
    {
        QCOMPARE(calendar::archetypeLabel(u"owner_ip"_qs), u"主理人 IP 号"_qs);
        QCOMPARE(calendar::archetypeLabel(u"fun"_qs), u"泛萌宠娱乐号"_qs);
        // An unknown key comes back as it is.
        QCOMPARE(calendar::archetypeLabel(u"other"_qs), u"other"_qs);
    }
};

MEWSTEAD_TEST(TestCalendarRules)

#include "test_calendar_rules.moc"
