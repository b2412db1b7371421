/*
 * Checks how a finished tool result becomes text and a card in the assistant's thread, and how the
 * header badge moves. Two table-driven tests feed a tool name and raw JSON through finishedTool,
 * then compare the text from artifact::text or the object name of the widget from
 * makeArtifactCard. A third drives a text card with real clicks and reads the jump back from the
 * workbench controller. The card builders, the current controller, the motion clock and the
 * reduced-motion setting are shared by the whole process, so the tests save, restore or measure
 * them against a baseline.
 */
#include "desktop/app/assistant/agent_cards.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/assistant/artifact_card.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/desktop/features/assistant/assistant_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {
// The area cards as the treatment and retouch areas lend them: a card for a
// result they can show, none for the rest. Put back as they were afterwards.
struct LentCards {
    // This initializer runs before the constructor body, so the copy is taken while the earlier
    // builders are still registered. Moving it after the reset would save an empty table.
    QHash<QString, AgentCards::Builder> kept = AgentCards::all();
    LentCards()
    {
        // Clearing first leaves the three tools below as the only ones with a builder, so a card
        // in these tests can't come from an area's own registration.
        AgentCards::resetForTests();
        for (const char *tool : {"create_treatment", "read_treatment_prescription", "retouch_pet_photo"})
            AgentCards::add(QLatin1String(tool), [](const QString &tool, const QJsonValue &result) -> QWidget * {
                // A missing key reads as false. {"note":"排队中"} has no "ok", so it is turned down
                // just like {"ok":false}.
                if (!result.toObject().value(QStringLiteral("ok")).toBool())
                    return nullptr;
                auto *w = new QWidget;
                w->setObjectName(QStringLiteral("area-card-") + tool);
                return w;
            });
    }
    ~LentCards()
    {
        // Cleared again before putting the old builders back, or a lent one would stay behind for
        // a tool that had none before.
        AgentCards::resetForTests();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            AgentCards::add(it.key(), it.value());
    }
};
} // namespace

class TestArtifactCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textOfAPayload_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("text");
        // Each of these characters takes three bytes in UTF-8, so the row that uses it also shows
        // that the cut at 120 counts characters and not bytes.
        const QString long300(300, u'长');
        QTest::newRow("a text as it is") << "generate_receipt" << QByteArray("\"收据 · 已生成\"")
                                         << QStringLiteral("收据 · 已生成");
        // Four keys go in and two lines come out: the summary and the key with a leading
        // underscore are left out, a number is printed after its key, and a list is given by its
        // length, here 3.
        QTest::newRow("simulation: summary, number, list, private key")
            << "simulate_breeding"
            << QByteArray("{\"summary\":\"概要\",\"coi\":6.25,\"kittens\":[1,2,3],\"_trace\":\"x\"}")
            << QStringLiteral("coi：6.25\nkittens · 3 项");
        // QJsonObject keeps its keys sorted, so walking one would put alpha before zeta. The
        // expected order can only come from the payload's own text. next_action is dropped.
        QTest::newRow("entries in the order sent")
            << "simulate_breeding" << QByteArray("{\"zeta\":1,\"alpha\":true,\"mid\":\"m\",\"next_action\":\"n\"}")
            << QStringLiteral("zeta：1\nalpha：true\nmid：m");
        QTest::newRow("content wins") << "generate_contract_template"
                                      << QByteArray("{\"a\":1,\"content\":\"正文\"}") << QStringLiteral("正文");
        // The lines have a fixed order and labels of their own: the file address is sent first but
        // shown last.
        QTest::newRow("contract file, three lines")
            << "render_contract_file"
            << QByteArray("{\"file_url\":\"https://f/c.pdf\",\"contract_no\":\"HT-1\",\"template_name\":\"买卖\"}")
            << QStringLiteral("合同编号：HT-1\n模版：买卖\n文件：https://f/c.pdf");
        // The names of blanks still to be filled add a fourth line, joined with the Chinese list
        // comma.
        QTest::newRow("contract file, blanks")
            << "render_contract_file"
            << QByteArray("{\"contract_no\":\"HT-1\",\"template_name\":\"买卖\",\"file_url\":\"u\","
                          "\"blank\":[\"买方\",\"日期\"]}")
            << QStringLiteral("合同编号：HT-1\n模版：买卖\n文件：u\n还空着：买方、日期");
        // An empty string and a nested object both give no line, and a payload left without lines
        // gets the placeholder instead of empty text.
        QTest::newRow("nothing to show") << "generate_image" << QByteArray("{\"url\":\"\",\"meta\":{\"a\":1}}")
                                         << QStringLiteral("(无内容)");
        QTest::newRow("a long value") << "create_wechat_article"
                                      << QByteArray("{\"body\":\"") + long300.toUtf8() + "\"}"
                                      << QStringLiteral("body：") + long300.left(120) + u'…';
        // The expected text has a space that the payload lacks, so an array is written out anew
        // and not passed through as received.
        QTest::newRow("not a map") << "simulate_breeding" << QByteArray("[1,2]") << QStringLiteral("[1, 2]");
    }

    void textOfAPayload()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, payload);
        QFETCH(QString, text);
        QCOMPARE(artifact::text(*finishedTool(tool, payload)), text);
    }

    void cardChoice_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("card"); // object name, empty: none
        QTest::newRow("treatment card") << "create_treatment" << QByteArray("{\"ok\":true}")
                                        << "area-card-create_treatment";
        // A treatment result that its builder declines gets no card at all, whereas a declined
        // retouch, two rows down, falls back to the text card.
        QTest::newRow("treatment, nothing to show") << "read_treatment_prescription" << QByteArray("{\"ok\":false}")
                                                    << QString();
        QTest::newRow("retouch card") << "retouch_pet_photo" << QByteArray("{\"ok\":true}")
                                      << "area-card-retouch_pet_photo";
        QTest::newRow("retouch refused: its text") << "retouch_pet_photo" << QByteArray("{\"note\":\"排队中\"}")
                                                   << "artifact-text-card";
        // The blanks around the address must be gone by the time the card holds it; the url check
        // at the end of cardChoice compares the trimmed form.
        QTest::newRow("picture, address trimmed") << "generate_image" << QByteArray("{\"url\":\"  https://i/a.jpg \"}")
                                                  << "artifact-image-card";
        QTest::newRow("picture without an address") << "generate_image" << QByteArray("{\"url\":\"\"}")
                                                    << "artifact-text-card";
        QTest::newRow("anything else") << "generate_receipt" << QByteArray("{\"no\":1}") << "artifact-text-card";
    }

    void cardChoice()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, payload);
        QFETCH(QString, card);
        // Held as a local, so the former builders come back even when a comparison below fails and
        // returns early.
        LentCards lent;
        const ToolTurnPtr turn = finishedTool(tool, payload);
        std::unique_ptr<QWidget> w(makeArtifactCard(turn));
        // No card is compared as an empty name, which is how the table writes "none".
        QCOMPARE(w ? w->objectName() : QString(), card);
        if (auto *image = qobject_cast<ArtifactImageCard *>(w.get()))
            QCOMPARE(image->url(), QStringLiteral("https://i/a.jpg"));
    }

    // The text card folds open on a click, copies its text, and jumps where the result lives.
    void textCardJumpsAndCopies_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("jump");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("id");
        QTest::newRow("article") << "create_wechat_article" << QByteArray("{\"project_id\":42,\"title\":\"t\"}")
                                 << "打开工作台" << "articleNote" << "42";
        // The project id is what gives an article its place to jump to; without one the label is
        // empty and no button is shown.
        QTest::newRow("article without project") << "create_wechat_article" << QByteArray("{\"title\":\"t\"}")
                                                 << QString() << QString() << QString();
        // A receipt jumps to a view without naming a record, so its id stays empty.
        QTest::newRow("receipt") << "generate_receipt" << QByteArray("{\"no\":\"R1\"}") << "在舞台查看"
                                 << "receipt" << QString();
    }

    void textCardJumpsAndCopies()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, payload);
        QFETCH(QString, jump);
        QFETCH(QString, view);
        QFETCH(QString, id);
        BackendFixture f;
        WorkbenchController c;
        // The card is handed no controller, so this one has to be the current one before the click
        // for the jump to be read from it below.
        c.registerAsCurrent();
        OverlayWindow win({.size = QSize(480, 600)});
        auto *card = new ArtifactTextCard(finishedTool(tool, payload), &win.w);
        card->setGeometry(10, 10, 440, 400);
        card->show();
        // findChild also finds hidden widgets, so this shows that the body isn't built until the
        // card is first opened, not merely that it is out of sight.
        QVERIFY(!card->findChild<QWidget *>(QStringLiteral("artifact-body")));
        win.clickOn(card->findChild<QWidget *>(QStringLiteral("artifact-toggle")));
        QTRY_VERIFY(visibleChild<QWidget>(card, QStringLiteral("artifact-body")));
        QCOMPARE(card->jumpLabel(), jump);
        QWidget *go = visibleChild<QWidget>(card, QStringLiteral("artifact-jump"));
        // The button and the label must agree: an empty label means there is no visible button,
        // and the article row without a project ends after the copy check.
        QCOMPARE(bool(go), !jump.isEmpty());
        win.clickOn(visibleChild<QWidget>(card, QStringLiteral("artifact-copy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), card->shownText());
        if (!go)
            return;
        win.clickOn(go);
        QCOMPARE(c.intent().viewId, view);
        // The payload carries the number 42 and the table the text "42"; reading the parameter as
        // a string lets the two meet.
        QCOMPARE(c.intent().params.value(QStringLiteral("id")).toString(), id);
    }

    // The header badge holds the shared phase, and pulses, only during an answer.
    void badgePulsesWhileBusy()
    {
        // Kept so that the last line can put it back, since the setting reaches beyond this
        // widget. The first busy check relies on reduced motion being off here.
        const bool reduced = AT::reduceMotion();
        QWidget win;
        auto *mark = new RiloMark(&win);
        QVERIFY(showExposed(win, QSize(100, 100)));
        // Other widgets may hold the clock too, so the checks look for one user more than this
        // count and then for a return to it.
        const int users = MotionClock::I().users();
        QCOMPARE(mark->scale(), 1.0);
        QVERIFY(!mark->holdsClock());
        mark->setBusy(true);
        QVERIFY(mark->holdsClock());
        QCOMPARE(MotionClock::I().users(), users + 1);
        // The pulse begins at the resting size, so the test waits for the first change before it
        // checks the range.
        QTRY_VERIFY(mark->scale() != 1.0);
        QVERIFY(mark->scale() >= 0.96 && mark->scale() <= 1.02);
        mark->setBusy(false);
        QCOMPARE(MotionClock::I().users(), users);
        // With reduced motion a busy badge must stay at its resting size and must not take the
        // clock, which would otherwise tick for nothing.
        AT::setReduceMotion(true);
        mark->setBusy(true);
        QCOMPARE(mark->scale(), 1.0);
        QVERIFY(!mark->holdsClock());
        AT::setReduceMotion(reduced);
    }
};

MEWSTEAD_TEST(TestArtifactCards)
#include "test_artifact_cards.moc"
