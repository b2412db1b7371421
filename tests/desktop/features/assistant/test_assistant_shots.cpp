// Pictures of the assistant panel and the companion, dark and light, for a
// person to look at (build/screenshots/assistant); each is also read for what it
// must show: the thread's words, the bubble's fill, width and side, the docked
// tab's size and edge, the menu's entries.

#include "desktop/features/assistant/agent_panel.h"
#include "desktop/features/assistant/composer.h"
#include "desktop/features/companion/rilo_companion.h"
#include "desktop/features/companion/rilo_rig.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QMenu>
#include <QTest>

using namespace mewstead::test;

namespace {
// The mode leads the file name, as in dark-panel-empty.png, so the light run doesn't overwrite the
// dark one.
QString shot(const QString &mode, const QString &name)
{
    return screenshotDir(QStringLiteral("assistant")) + u'/' + mode + u'-' + name + QStringLiteral(".png");
}

// Builds one server-sent event. The blank line ends it, and only one line gets the "data: "
// prefix, so the JSON must not hold a raw line break.
QByteArray rawEvent(const char *name, const char *json)
{
    return QByteArray("event: ") + name + "\ndata: " + json + "\n\n";
}
} // namespace

class TestAssistantShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each row, failed ones too, so a light row doesn't leave its theme to the tests
    // that follow.
    void cleanup() { AT::applyMode(QStringLiteral("dark")); }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    // Takes one panel through three states in turn: empty, a finished answer, and a tool call
    // waiting for a decision. The later states build on the thread left by the earlier ones, so
    // the order matters.
    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        ChatFixture s;
        OverlayWindow win(WindowSetup{.size = QSize(AgentPanel::kWidth, 860), .themed = true});
        auto *panel = new AgentPanel(s.c, &win.w);
        // The panel fills the window from its top left corner, so positions read from the window's
        // picture are also positions in the panel.
        panel->setGeometry(0, 0, AgentPanel::kWidth, 860);
        panel->show();
        QVERIFY(settleFor(200)); // the mascot's first frames
        {
            // The empty thread: the mascot, 140 high, over the hint, both centred across the panel.
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, "panel-empty")));
            const QRectF hint = drawn.placeOf(u"问我经营上的事,或直接说要做什么。");
            QVERIFY2(!hint.isNull(), qPrintable(drawn.wordsText()));
            QVERIFY2(qAbs(hint.center().x() - AgentPanel::kWidth / 2.0) <= 1.5, qPrintable(QString::number(hint.center().x())));
            // Searched for inside the empty view, so that a rig elsewhere in the panel can't be
            // measured by mistake.
            const QWidget *rig = panel->findChild<QWidget *>(u"agent-empty"_qs)->findChild<RiloRig *>();
            QVERIFY(rig);
            const QRect r = drawn.rectOf(rig);
            QCOMPARE(r.height(), 140);
            // QRect's centre is worked out from a right edge one pixel short. At left 100 and
            // width 201 it gives 200 while the true middle is 200.5, hence the added half; an even
            // width stays half a pixel off, within the tolerance.
            QVERIFY2(qAbs(r.center().x() + 0.5 - AgentPanel::kWidth / 2.0) <= 1, qPrintable(QString::number(r.center().x())));
            QVERIFY(r.bottom() < hint.top());
        }

        // One complete answer with a thought, three tool calls and closing text. A result finds
        // its call through toolUseId, which repeats the id given in tool_use.
        QByteArray body;
        body += rawEvent("thinking_delta", "{\"text\":\"先查在售的猫,再看体重\"}");
        body += rawEvent("tool_use", "{\"id\":\"a\",\"name\":\"query_cats\",\"input\":{\"category\":2,\"keyword\":\"豆\"}}");
        body += rawEvent("tool_result", "{\"toolUseId\":\"a\",\"data\":{\"total\":1,\"cats\":[{\"id\":12,\"name\":\"豆豆\"}]}}");
        body += rawEvent("tool_use", "{\"id\":\"b\",\"name\":\"simulate_breeding\",\"input\":{\"sire\":3,\"dam\":4}}");
        body += rawEvent("tool_result", "{\"toolUseId\":\"b\",\"data\":{\"coi\":3.125,\"kittens\":[1,2,3],\"note\":\"健康\"}}");
        // The failing call: it has no input, and its result is a plain string marked as an error,
        // where the two before it return objects.
        body += rawEvent("tool_use", "{\"id\":\"c\",\"name\":\"get_orders\"}");
        body += rawEvent("tool_result", "{\"toolUseId\":\"c\",\"is_error\":true,\"data\":\"网络超时,请稍后重试\"}");
        // The doubled backslashes leave \n as a JSON escape, so the Markdown table and list reach
        // the panel with their line breaks while the event stays on one line.
        body += rawEvent("content_delta", "{\"text\":\"在售的**豆豆**体重正常。\\n\\n| 猫 | 体重 |\\n|---|---|\\n| 豆豆 | 3.2 kg |\\n\\n- 记得 `驱虫`\\n\"}");
        // The answer is set up before the message is sent, so it is ready when the request
        // arrives.
        s.answer(body);
        panel->send(QStringLiteral("看看在售的豆豆"));
        QTRY_VERIFY(!s.c.replying());
        // Opens the result cards so that their bodies are in the picture as well.
        for (auto *card : panel->findChildren<QWidget *>(QStringLiteral("artifact-toggle")))
            win.clickOn(card);
        QVERIFY(settleFor(300));
        {
            // A new Drawn is made for each state, after the waiting, so the words are read from
            // the same moment as the saved picture.
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, "panel-thread")));
            for (const char *words : {"看看在售的豆豆", "体重正常", "3.2 kg", "驱虫"})
                QVERIFY2(drawn.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + drawn.wordsText())));
            QVERIFY2(!drawn.shows(u"**"), qPrintable(drawn.wordsText())); // the markdown is rendered, not shown
        }

        // A streamed reply stays open until end() is called. The waiting state has to be pictured
        // in the middle of an answer, which a complete body like the one above would not allow.
        auto stream = std::make_shared<BodyStream>();
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(stream));
        panel->send(QStringLiteral("删掉那条记账"));
        // The request must have reached the server and taken up the stream before events are
        // written to it.
        QTRY_VERIFY(stream->isAttached());
        stream->write(rawEvent("tool_use", "{\"id\":\"d\",\"name\":\"delete_accounting_record\",\"input\":{\"id\":88,\"reason\":\"重复\"}}"));
        // Carries the same id as the tool_use before it, and no tool_result follows, so the call
        // stays pending while the picture is taken.
        stream->write(rawEvent("tool_pending", "{\"id\":\"d\",\"risk\":\"high\"}"));
        QTRY_VERIFY(s.c.pendingTool());
        s.attach({QStringLiteral("体重表.xlsx"), QStringLiteral("豆豆.jpg")});
        QVERIFY(settleFor(400));
        {
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, "panel-pending")));
            for (const char *words : {"删掉那条记账", "体重表.xlsx", "豆豆.jpg"})
                QVERIFY2(drawn.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + drawn.wordsText())));
        }
        // The reply is finished and waited for before the panel and the fixture go out of scope,
        // so neither is torn down in the middle of an answer.
        stream->end();
        QTRY_VERIFY(!s.c.replying());
    }

    void companion_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    // Follows one companion through its bubble, its docked tab and its menu. Docking comes second
    // because the tab check expects the mascot to be hidden.
    void companion()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        WorkbenchController c;
        OverlayWindow win(WindowSetup{.size = QSize(900, 600), .themed = true});
        auto *stage = new QWidget(&win.w);
        // The stage covers the window exactly, so the places read from the picture can be compared
        // with the stage's width.
        stage->setGeometry(win.w.rect());
        stage->show();
        auto *companion = new RiloCompanion(c, stage);
        companion->setGeometry(stage->rect());
        companion->show();
        // The button's action is empty because the test looks at the button but never presses it.
        companion->say(QStringLiteral("「豆豆」还有 2 天预产。"), QStringLiteral("看繁育计划"), [] {});
        QVERIFY(settleFor(400));
        {
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, "companion-bubble")));
            // At most 240 wide on the surface colour, beside the mascot on the side of the
            // stage's wider half, 8 px from it; its words and its button.
            QWidget *box = companion->bubble()->findChild<QWidget *>(QStringLiteral("bubble-text"))->parentWidget();
            const QRect b = drawn.rectOf(box), m = drawn.rectOf(companion->mascot());
            QVERIFY2(b.width() <= 240, qPrintable(QString::number(b.width())));
            QCOMPARE(drawn.fillOf(box, 6), lookOf(mode).surface);
            // True when the mascot's middle lies in the left half, which leaves the wider space,
            // and so the bubble, on its right.
            const bool right = m.left() + m.width() / 2.0 < stage->width() / 2.0;
            // With the mascot's left at 20 the bubble should start at 20 + 82.29 + 8 = 110.29;
            // with it at 800 the bubble should end at 792. QRect's right() is the last pixel
            // inside, so one is added to get the edge.
            QVERIFY2(right ? qAbs(b.left() - (m.left() + 82.29 + 8)) <= 1.5 : qAbs(b.right() + 1 - (m.left() - 8)) <= 1.5,
                     qPrintable(u"bubble %1..%2, mascot at %3"_qs.arg(b.left()).arg(b.right()).arg(m.left())));
            QVERIFY(drawn.shows(u"「豆豆」还有 2 天预产。") && drawn.shows(u"看繁育计划"));
        }
        QTest::mouseMove(stage, stage->rect().center()); // the pointer off the tab: its look at rest
        companion->choose(QStringLiteral("dock"));
        QVERIFY(settleFor(350)); // the tab's fade-in
        {
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, "companion-tab")));
            // A 26 × 44 tab against an edge, on the surface colour; the mascot is gone.
            const QRectF tab = companion->tabRect();
            QCOMPARE(tab.size(), QSizeF(26, 44));
            // This is a QRectF, whose right() is left plus width, so it needs no added pixel: a
            // tab at 874 ends at 900, the stage's width.
            QVERIFY(tab.left() == 0 || tab.right() == stage->width());
            // The margins shrink the 26 × 44 tab to its inner 14 × 28, which keeps its outline out
            // of the colour reading.
            QCOMPARE(drawn.fillIn(tab.toRect().adjusted(6, 8, -6, -8)), lookOf(mode).surface);
            QVERIFY(!companion->mascot()->isVisible());
        }
        companion->openMenu(win.w.mapToGlobal(QPoint(600, 300)));
        QMenu *menu = nullptr;
        // The search is repeated on each try because the menu may not exist yet, and the null test
        // comes first so that isVisible() is called only on a menu that was found.
        QTRY_VERIFY((menu = stage->findChild<QMenu *>()) && menu->isVisible());
        QVERIFY(settleFor(100));
        // A QMenu opens as a window of its own, so it is drawn by itself and not as part of the
        // stage's window.
        const Drawn drawn(menu);
        QVERIFY(drawn.save(shot(mode, "companion-menu")));
        // Entries 34 high, dividers 8, on the panel colour.
        int entries = 0;
        for (QAction *a : menu->actions()) {
            QCOMPARE(menu->actionGeometry(a).height(), a->isSeparator() ? 8 : 34);
            entries += !a->isSeparator();
        }
        // A lower bound, so that adding an entry doesn't break the test; the words below name the
        // three that must be there.
        QVERIFY(entries >= 4);
        for (const char *words : {"今天怎么样", "安静 1 小时", "收到边上"})
            QVERIFY2(drawn.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + drawn.wordsText())));
        QCOMPARE(drawn.fillIn(drawn.rectOf(menu).adjusted(6, 6, -6, -6)), lookOf(mode).panel);
        menu->close();
    }
};

MEWSTEAD_TEST(TestAssistantShots)
#include "test_assistant_shots.moc"
