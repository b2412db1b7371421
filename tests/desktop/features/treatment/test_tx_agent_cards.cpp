#include "desktop/features/treatment/tx_agent_cards.h"
#include "tests/shared/domain/treatment_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using treatment_test::json;

class TestTxAgentCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void planCards_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<qint64>("plan"); // -1: no card
        QTest::addColumn<QString>("heading");
        QTest::newRow("card asks to print") << "{\"print\": false, \"plan_id\": 3, \"card\": {\"print\": true}}"
                                            << qint64(3) << "已建方案 · 已建方案";
        QTest::newRow("nobody asks") << "{\"plan_id\": 3, \"card\": {\"print\": 1}}" << qint64(-1) << "";
        QTest::newRow("id as text") << "{\"print\": true, \"plan_id\": \"15\", \"title\": \"鼻支\"}" << qint64(15)
                                    << "已建方案 · 鼻支";
        QTest::newRow("id not a number") << "{\"print\": true, \"plan_id\": \"十五\"}" << qint64(-1) << "";
        QTest::newRow("id from the card") << "{\"print\": true, \"plan_id\": null, \"card\": {\"plan_id\": 7.9,"
                                             " \"title\": \"软便\"}}"
                                          << qint64(7) << "已建方案 · 软便";
        QTest::newRow("not a map") << "[1]" << qint64(-1) << "";
    }
    void planCards()
    {
        QFETCH(QString, result);
        QFETCH(qint64, plan);
        QFETCH(QString, heading);
        const auto card = TxAgentCards::cardOf(QStringLiteral("create_treatment"), json(result.toUtf8().constData()));
        if (plan < 0) {
            QVERIFY(!card);
            return;
        }
        QVERIFY(card && std::holds_alternative<TxPlanCardData>(*card));
        QCOMPARE(std::get<TxPlanCardData>(*card).planId, plan);
        QCOMPARE(std::get<TxPlanCardData>(*card).heading(), heading);
    }

    void draftCards()
    {
        const auto bare = TxAgentCards::cardOf(
            QStringLiteral("read_treatment_prescription"),
            json("{\"card\": {\"kind\": \"treatment_recipe_draft\", \"warnings\": [\"a\", \"b\", 3]},"
                 " \"draft\": {\"items\": [{\"rule\": \"per_kg\"}, {\"name\": \"益生菌\", \"rule\": \"fixed\","
                 " \"fixed\": \"1 包\"}, {\"name\": \"阿莫\", \"rule\": \"bands\"}, 5]}}"));
        QVERIFY(bare && std::holds_alternative<TxDraftCardData>(*bare));
        const TxDraftCardData d = std::get<TxDraftCardData>(*bare);
        QCOMPARE(d.title(), QStringLiteral("没读到病症名"));
        QCOMPARE(d.subtitle(), QString());
        QCOMPARE(d.lines(), (QStringList{" · 量没读到", "益生菌 · 1 包", "阿莫 · 按体重分档", " · 量没读到"}));
        QCOMPARE(d.warningLine(), QStringLiteral("有 3 处要你核对"));

        const auto full = TxAgentCards::cardOf(
            QStringLiteral("read_treatment_prescription"),
            json("{\"card\": {\"kind\": \"treatment_recipe_draft\", \"draft\": {\"name\": \"鼻支\","
                 " \"times_per_day\": 2, \"days_min\": 5, \"days_max\": 7}}}"));
        const TxDraftCardData f = std::get<TxDraftCardData>(*full);
        QCOMPARE(f.subtitle(), QStringLiteral("每天 2 次 · 5 ~ 7 天"));
        QVERIFY(!f.warningLine());
        QVERIFY(!TxAgentCards::cardOf(QStringLiteral("read_treatment_prescription"),
                                      json("{\"card\": {\"kind\": \"other\", \"draft\": {}}}")));
        QVERIFY(!TxAgentCards::cardOf(QStringLiteral("something_else"), json("{\"print\": true, \"plan_id\": 1}")));
    }
};

MEWSTEAD_TEST(TestTxAgentCards)
#include "test_tx_agent_cards.moc"
