// Pictures of the assistant panel and the companion, dark and light, for a
// person to look at (build/screenshots/assistant); nothing compares them.

#include "desktop/features/assistant/agent_panel.h"
#include "desktop/features/assistant/composer.h"
#include "desktop/features/companion/rilo_companion.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QMenu>
#include <QTest>

using namespace mewstead::test;

namespace {
QString shot(const QString &mode, const QString &name)
{
    return screenshotDir(QStringLiteral("assistant")) + u'/' + mode + u'-' + name + QStringLiteral(".png");
}

QByteArray rawEvent(const char *name, const char *json)
{
    return QByteArray("event: ") + name + "\ndata: " + json + "\n\n";
}
} // namespace

class TestAssistantShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AT::applyMode(QStringLiteral("dark")); }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        ChatFixture s;
        OverlayWindow win(WindowSetup{.size = QSize(AgentPanel::kWidth, 860), .themed = true});
        auto *panel = new AgentPanel(s.c, &win.w);
        panel->setGeometry(0, 0, AgentPanel::kWidth, 860);
        panel->show();
        QTest::qWait(200); // the mascot's first frames
        win.w.grab().save(shot(mode, "panel-empty"));

        QByteArray body;
        body += rawEvent("thinking_delta", "{\"text\":\"先查在售的猫,再看体重\"}");
        body += rawEvent("tool_use", "{\"id\":\"a\",\"name\":\"query_cats\",\"input\":{\"category\":2,\"keyword\":\"豆\"}}");
        body += rawEvent("tool_result", "{\"toolUseId\":\"a\",\"data\":{\"total\":1,\"cats\":[{\"id\":12,\"name\":\"豆豆\"}]}}");
        body += rawEvent("tool_use", "{\"id\":\"b\",\"name\":\"simulate_breeding\",\"input\":{\"sire\":3,\"dam\":4}}");
        body += rawEvent("tool_result", "{\"toolUseId\":\"b\",\"data\":{\"coi\":3.125,\"kittens\":[1,2,3],\"note\":\"健康\"}}");
        body += rawEvent("tool_use", "{\"id\":\"c\",\"name\":\"get_orders\"}");
        body += rawEvent("tool_result", "{\"toolUseId\":\"c\",\"is_error\":true,\"data\":\"网络超时,请稍后重试\"}");
        body += rawEvent("content_delta", "{\"text\":\"在售的**豆豆**体重正常。\\n\\n| 猫 | 体重 |\\n|---|---|\\n| 豆豆 | 3.2 kg |\\n\\n- 记得 `驱虫`\\n\"}");
        s.answer(body);
        panel->send(QStringLiteral("看看在售的豆豆"));
        QTRY_VERIFY(!s.c.replying());
        for (auto *card : panel->findChildren<QWidget *>(QStringLiteral("artifact-toggle")))
            win.clickOn(card);
        QTest::qWait(300);
        win.w.grab().save(shot(mode, "panel-thread"));

        auto stream = std::make_shared<BodyStream>();
        s.f.server.on("POST", "/api/agent/chat", Answer::streamed(stream));
        panel->send(QStringLiteral("删掉那条记账"));
        QTRY_VERIFY(stream->isAttached());
        stream->write(rawEvent("tool_use", "{\"id\":\"d\",\"name\":\"delete_accounting_record\",\"input\":{\"id\":88,\"reason\":\"重复\"}}"));
        stream->write(rawEvent("tool_pending", "{\"id\":\"d\",\"risk\":\"high\"}"));
        QTRY_VERIFY(s.c.pendingTool());
        s.attach({QStringLiteral("体重表.xlsx"), QStringLiteral("豆豆.jpg")});
        QTest::qWait(400);
        win.w.grab().save(shot(mode, "panel-pending"));
        stream->end();
        QTRY_VERIFY(!s.c.replying());
    }

    void companion_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    void companion()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        WorkbenchController c;
        OverlayWindow win(WindowSetup{.size = QSize(900, 600), .themed = true});
        auto *stage = new QWidget(&win.w);
        stage->setGeometry(win.w.rect());
        stage->show();
        auto *companion = new RiloCompanion(c, stage);
        companion->setGeometry(stage->rect());
        companion->show();
        companion->say(QStringLiteral("「豆豆」还有 2 天预产。"), QStringLiteral("看繁育计划"), [] {});
        QTest::qWait(400);
        win.w.grab().save(shot(mode, "companion-bubble"));
        companion->choose(QStringLiteral("dock"));
        QTest::qWait(100);
        win.w.grab().save(shot(mode, "companion-tab"));
        companion->openMenu(win.w.mapToGlobal(QPoint(600, 300)));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = stage->findChild<QMenu *>()) && menu->isVisible());
        QTest::qWait(100);
        menu->grab().save(shot(mode, "companion-menu"));
        menu->close();
    }
};

MEWSTEAD_TEST(TestAssistantShots)
#include "test_assistant_shots.moc"
