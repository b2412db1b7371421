/*
 * Exercises the cards that the assistant chat shows for treatment tool results, from the raw JSON
 * to the buttons a user presses. The early tests feed JSON to TxAgentCards::of and check which
 * card data comes back, if any, and the text it yields. The later ones build real widgets, press
 * their buttons with a synthetic Return key, and read the outcome from a fake server or from the
 * intent left on the current WorkbenchController. That controller has to be registered before a
 * button that navigates is pressed.
 */
#include "desktop/app/assistant/agent_cards.h"
#include "desktop/app/assistant/agent_turns.h"
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/treatment/treatment_area.h"
#include "desktop/features/treatment/tx_agent_cards.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/text/clamped_text.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/fakes/fake_ticket_print_service.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

// Delivers the key straight to the widget, so neither focus nor an active window is needed.
// sendEvent is synchronous and takes no ownership, which is why the event can live on the stack
// and callers can check the effect on the next line. The widget must not be null, and findChild
// returns null when the object name doesn't match.
void press(QWidget *w)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestTxAgentCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest pairs this table with planCards() by the _data suffix and runs that slot once per row.
    // The streamed types must match the columns exactly, hence the qint64 casts on plain literals.
    void planCards_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<qint64>("plan"); // -1: no card
        QTest::addColumn<QString>("heading");
        // A print flag inside "card" is enough even when the outer one is false. With no title
        // given, the heading repeats its fixed first half in the title's place.
        QTest::newRow("card asks to print") << "{\"print\": false, \"plan_id\": 3, \"card\": {\"print\": true}}"
                                            << qint64(3) << "已建方案 · 已建方案";
        // Only a JSON true counts as asking: the number 1 yields no card although the plan id is
        // valid.
        QTest::newRow("nobody asks") << "{\"plan_id\": 3, \"card\": {\"print\": 1}}" << qint64(-1) << "";
        QTest::newRow("id as text") << "{\"print\": true, \"plan_id\": \"15\", \"title\": \"鼻支\"}" << qint64(15)
                                    << "已建方案 · 鼻支";
        QTest::newRow("id not a number") << "{\"print\": true, \"plan_id\": \"十五\"}" << qint64(-1) << "";
        // A null outer id falls through to the one in "card", and a fractional id is cut, not
        // rounded: 7.9 gives 7.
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
        const auto card = TxAgentCards::of(QStringLiteral("create_treatment"), json(result.toUtf8().constData()));
        if (plan < 0) {
            QVERIFY(!card);
            return;
        }
        // Both checks come before std::get, which throws if the variant holds the other kind of
        // card.
        QVERIFY(card && std::holds_alternative<TxPlanCardData>(*card));
        QCOMPARE(std::get<TxPlanCardData>(*card).planId, plan);
        QCOMPARE(std::get<TxPlanCardData>(*card).heading(), heading);
    }

    void draftCards()
    {
        // Broken items keep their place instead of being dropped: the nameless per_kg item without
        // an amount and the bare 5 both become " · 量没读到", so four items give four lines. The
        // warning count likewise includes the non-text entry, giving 3. Here "draft" sits beside
        // "card"; the next case nests it inside, and both places are read.
        const auto bare = TxAgentCards::of(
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

        const auto full = TxAgentCards::of(
            QStringLiteral("read_treatment_prescription"),
            json("{\"card\": {\"kind\": \"treatment_recipe_draft\", \"draft\": {\"name\": \"鼻支\","
                 " \"times_per_day\": 2, \"days_min\": 5, \"days_max\": 7}}}"));
        const TxDraftCardData f = std::get<TxDraftCardData>(*full);
        QCOMPARE(f.subtitle(), QStringLiteral("每天 2 次 · 5 ~ 7 天"));
        QVERIFY(!f.warningLine());
        // The tool name alone isn't enough, as the card's kind must match too. The check after it
        // covers the reverse: a printable result from an unknown tool gives no card.
        QVERIFY(!TxAgentCards::of(QStringLiteral("read_treatment_prescription"),
                                      json("{\"card\": {\"kind\": \"other\", \"draft\": {}}}")));
        QVERIFY(!TxAgentCards::of(QStringLiteral("something_else"), json("{\"print\": true, \"plan_id\": 1}")));
    }

    // "打印小票" twice sends one ticket request; "看方案" opens the desk on the plan.
    void planCardPrintsOnce()
    {
        BackendFixture f;
        TicketPrinter::resetForTests();
        auto fake = std::make_shared<FakeTicketPrintService>();
        TicketPrinter::setService(fake);
        TxPrintPrefs::resetForTests();
        TxPrinting::setBackendForTests(nullptr);
        // The 100 ms delay keeps the first print in flight, so the second press lands while the
        // card is still busy. With an instant answer the test might not cover that overlap.
        f.server.on("GET", "/api/admin/treatments/*",
                    Answer::json(QJsonObject{{"plan_id", 4},
                                             {"title", "阿莫"},
                                             {"start_on", "2025-03-20"},
                                             {"days", 2},
                                             {"cats", QJsonArray{QJsonObject{{"cat_id", 1}, {"name", "A"}}}}})
                        .delayed(100));
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(800, 600), .wait = WindowSetup::Wait::none});
        auto *card = new TxPlanCard(TxPlanCardData{4, QStringLiteral("阿莫"), QString()}, &win.w);
        card->show();
        press(card->findChild<QWidget *>(QStringLiteral("tx-card-print")));
        QVERIFY(card->busy());
        press(card->findChild<QWidget *>(QStringLiteral("tx-card-print")));
        // Spins the event loop until the delayed answer has been handled; counting the ticket
        // requests earlier could miss one still to be sent.
        QTRY_VERIFY(!card->busy());
        QCOMPARE(f.server.requestsTo("/api/admin/treatments/4/ticket").size(), 1);
        press(card->findChild<QWidget *>(QStringLiteral("tx-card-open")));
        QCOMPARE(controller.intent().viewId, QStringLiteral("treatment"));
        QCOMPARE(controller.intent().params.value("plan").toInteger(), 4);
        QVERIFY(controller.intent().params.contains("t"));
        TicketPrinter::resetForTests();
        TxPrintPrefs::resetForTests();
    }

    // A card's subtitle wraps to at most three lines.
    void subtitleKeepsToThreeLines()
    {
        const QString summary = QStringLiteral("团子、奶糖、可乐、布丁、芝麻、年糕、糯米、橘子、汤圆、栗子,"
                                               "每天两次,喂满七天,第五天还流鼻涕就继续,饭后给,记得拍照");
        TxPlanCard card(TxPlanCardData{4, QStringLiteral("鼻支"), summary});
        auto *sub = card.findChild<ClampedText *>(QStringLiteral("tx-card-subtitle"));
        QVERIFY(sub);
        // Heights are compared in units of the font's own line spacing, so the test doesn't depend
        // on a font size. At 160 pixels the summary needs more than three lines and is capped at 3
        // * line, at 4000 it fits on one, and text() still returns it whole.
        const int line = sub->fontMetrics().lineSpacing();
        QCOMPARE(sub->heightForWidth(160), 3 * line);
        QCOMPARE(sub->heightForWidth(4000), line);
        QCOMPARE(sub->text(), summary);
        // An empty summary creates no subtitle widget at all, rather than an empty label.
        TxPlanCard bare(TxPlanCardData{4, QStringLiteral("鼻支"), QString()});
        QVERIFY(!bare.findChild<QWidget *>(QStringLiteral("tx-card-subtitle")));
    }

    // The chat finds the treatment cards through the area's registration; "用这个建方子"
    // opens the desk on the draft with its warnings.
    void hostedInTheChat()
    {
        registerTreatmentArea();
        QVERIFY(AgentCards::handles(QStringLiteral("create_treatment")));
        QVERIFY(!AgentCards::handles(QStringLiteral("generate_image")));
        // Handling a tool doesn't promise a card: this result never asks to print, so cardFor
        // returns null.
        QVERIFY(!AgentCards::cardFor(QStringLiteral("create_treatment"), json("{\"plan_id\": 3}")));
        std::unique_ptr<QWidget> plan(
            AgentCards::cardFor(QStringLiteral("create_treatment"), json("{\"print\": true, \"plan_id\": 3}")));
        QVERIFY(qobject_cast<TxPlanCard *>(plan.get()));
        // A finished turn hands over the result it kept; a running one has no card yet.
        ToolTurn turn(QStringLiteral("u1"), QStringLiteral("create_treatment"), QStringLiteral("开方案"), {}, 0);
        // The data is set before the first check, so the phase alone decides between no card and a
        // card.
        turn.data = json("{\"print\": true, \"plan_id\": 3}");
        QVERIFY(!AgentCards::cardFor(turn));
        turn.setPhase(ToolPhase::done);
        std::unique_ptr<QWidget> fromTurn(AgentCards::cardFor(turn));
        QVERIFY(qobject_cast<TxPlanCard *>(fromTurn.get()));

        WorkbenchController controller;
        controller.registerAsCurrent();
        std::unique_ptr<QWidget> draft(AgentCards::cardFor(
            QStringLiteral("read_treatment_prescription"),
            json("{\"card\": {\"kind\": \"treatment_recipe_draft\", \"warnings\": [\"看不清\"]},"
                 " \"draft\": {\"name\": \"鼻支\", \"items\": []}}")));
        QVERIFY(qobject_cast<TxDraftCard *>(draft.get()));
        draft->show();
        press(draft->findChild<QWidget *>(QStringLiteral("tx-card-use")));
        QCOMPARE(controller.intent().viewId, QStringLiteral("treatment"));
        // The intent carries the draft object and the warnings as separate params, although the
        // warnings arrived inside "card" and the draft beside it.
        QCOMPARE(controller.intent().params.value("draft").toObject().value("name").toString(), QStringLiteral("鼻支"));
        QCOMPARE(controller.intent().params.value("warnings").toArray(), QJsonArray{QStringLiteral("看不清")});
        QCOMPARE(controller.navOrigin, QStringLiteral("agent"));
        AgentCards::resetForTests();
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class; without it the meta-object code is missing at link time.
MEWSTEAD_TEST(TestTxAgentCards)
#include "test_tx_agent_cards.moc"
