#include "desktop/features/assistant/agent_markdown.h"
#include "desktop/features/assistant/agent_panel.h"
#include "desktop/features/assistant/composer.h"
#include "desktop/features/assistant/turn_views.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"
#include "tests/desktop/app/assistant/chat_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

using namespace mewstead::test;

namespace {
struct PanelDesk {
    ChatFixture s;
    OverlayWindow win{WindowSetup{.size = QSize(440, 640)}};
    AgentPanel *panel;

    PanelDesk()
    {
        panel = new AgentPanel(s.c, &win.w);
        panel->setGeometry(0, 0, AgentPanel::kWidth, 640);
        panel->show();
    }

    ComposerInput *input() const { return panel->composer()->input(); }
    QScrollBar *bar() const { return panel->threadArea()->verticalScrollBar(); }

    QStringList prompts() const
    {
        QStringList out;
        if (QWidget *box = visibleChild<QWidget>(panel, QStringLiteral("quick-prompts")))
            for (QWidget *pill : box->findChildren<QWidget *>(QStringLiteral("quick-prompt")))
                out << pill->findChild<QLabel *>()->text();
        return out;
    }

    void wheel(Qt::ScrollPhase phase = Qt::NoScrollPhase, QPoint delta = QPoint(0, -120))
    {
        QWidget *vp = panel->threadArea()->viewport();
        const QPointF at(vp->width() / 2.0, vp->height() / 2.0);
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(vp, &e);
    }
};
} // namespace

class TestAgentPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendingTrimsIntoHistory()
    {
        PanelDesk d;
        d.s.answer(sse({{"content_delta", {{"text", "好"}}}}));
        d.input()->setPlainText(QStringLiteral("  今天有哪些待办?  "));
        QTest::keyClick(d.input(), Qt::Key_Return);
        QCOMPARE(d.panel->history(), QStringList{QStringLiteral("今天有哪些待办?")});
        QVERIFY(d.input()->toPlainText().isEmpty());
        QTRY_COMPARE(d.s.chats().size(), 1);
        QCOMPARE(d.s.chats().first().jsonObject().value("message").toString(), QStringLiteral("今天有哪些待办?"));
        QTRY_VERIFY(!d.s.c.replying());

        // While an answer runs nothing is taken.
        d.s.c.setReplying(true);
        d.input()->setPlainText(QStringLiteral("再问一句"));
        d.panel->send();
        QCOMPARE(d.input()->toPlainText(), QStringLiteral("再问一句"));
        QCOMPARE(d.panel->history().size(), 1);
        d.s.c.setReplying(false);

        // Two files and an empty input: the default message goes with them.
        d.input()->clear();
        d.s.attach({QStringLiteral("a.png"), QStringLiteral("b.png")});
        d.panel->send();
        QTRY_COMPARE(d.s.chats().size(), 2);
        QCOMPARE(d.s.chats().last().jsonObject().value("message").toString(), QStringLiteral("看看这些附件"));
    }

    // The header's mascot mark keeps the shared motion clock running while the panel shows (the
    // stage's skeletons move with it), idle or not; hidden, or under reduce-motion, it holds none.
    void markKeepsTheClockRunning_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduce-motion") << true;
    }
    void markKeepsTheClockRunning()
    {
        QFETCH(bool, reduced);
        AT::setReduceMotion(reduced);
        {
            PanelDesk d;
            d.s.answer(sse({{"content_delta", {{"text", "好"}}}}));
            d.input()->setPlainText(QStringLiteral("在吗"));
            QTest::keyClick(d.input(), Qt::Key_Return);
            QTRY_COMPARE(d.s.chats().size(), 1);
            QTRY_VERIFY(!d.s.c.replying());
            QTRY_COMPARE(MotionClock::I().running(), !reduced);
            d.panel->hide();
            QVERIFY(!MotionClock::I().running());
        }
        AT::setReduceMotion(false);
        QVERIFY(!MotionClock::I().running());
    }

    void recall_data()
    {
        // u and d: the arrow keys; p and n: the recall steps themselves; c: clear the input.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("back, back after clearing, forward, forward") << "u c u d d"
                                                                     << QStringList{"三", "", "二", "三", ""};
        QTest::newRow("Up in a typed input does not recall") << "u u" << QStringList{"三", "三"};
        QTest::newRow("not below the oldest") << "p p p p" << QStringList{"三", "二", "一", "一"};
        QTest::newRow("forward without recall") << "n" << QStringList{""};
    }

    void recall()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, shown);
        PanelDesk d;
        d.s.answer(sse({{"content_delta", {{"text", "嗯"}}}}));
        for (const QString &t : {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}) {
            d.panel->send(t);
            QTRY_VERIFY(!d.s.c.replying());
        }
        QStringList seen;
        for (const QString &step : steps.split(u' ')) {
            if (step == QLatin1String("u"))
                QTest::keyClick(d.input(), Qt::Key_Up);
            else if (step == QLatin1String("d"))
                QTest::keyClick(d.input(), Qt::Key_Down);
            else if (step == QLatin1String("p"))
                d.panel->histPrev();
            else if (step == QLatin1String("n"))
                d.panel->histNext();
            else
                d.input()->clear();
            seen << d.input()->toPlainText();
        }
        QCOMPARE(seen, shown);
    }

    void followsTheEnd()
    {
        PanelDesk d;
        auto body = std::make_shared<BodyStream>();
        d.s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        d.panel->send(QStringLiteral("讲个长故事"));
        QTRY_VERIFY(body->isAttached());
        auto pieces = [&](int n) {
            for (int i = 0; i < n; ++i)
                body->write(sse({{"content_delta", {{"text", QStringLiteral("第 %1 段。\n\n").arg(i)}}}}));
        };
        auto atEnd = [&] { return d.bar()->maximum() > 0 && d.bar()->value() == d.bar()->maximum(); };
        pieces(200);
        QTRY_VERIFY(d.bar()->maximum() > 2000);
        QTRY_VERIFY(atEnd());

        // Held 200 px above the end, new text leaves the list where it is.
        d.wheel();
        d.bar()->setValue(d.bar()->maximum() - 200);
        QTRY_VERIFY(!d.panel->pointerDown());
        QVERIFY(!d.panel->stick());
        const int held = d.bar()->value();
        const int before = d.bar()->maximum();
        pieces(20);
        QTRY_VERIFY(d.bar()->maximum() > before);
        QCOMPARE(d.bar()->value(), held);

        // Back within 40 px of the end: it follows again.
        d.bar()->setValue(d.bar()->maximum() - 30);
        QVERIFY(d.panel->stick());
        pieces(20);
        QTRY_VERIFY(atEnd());

        // A wheel at the end pauses following until it has rested.
        d.wheel();
        QVERIFY(!d.panel->stick());
        QVERIFY(d.panel->pointerDown());
        QTRY_VERIFY(!d.panel->pointerDown());
        QVERIFY(d.panel->stick());
        pieces(20);
        QTRY_VERIFY(atEnd());

        // A trackpad pan holds the list from its start and lets go at its end, without resting.
        d.wheel(Qt::ScrollBegin, QPoint());
        QVERIFY(d.panel->pointerDown());
        QVERIFY(d.panel->stick());
        d.wheel(Qt::ScrollUpdate, QPoint());
        QVERIFY(!d.panel->stick());
        d.wheel(Qt::ScrollEnd, QPoint());
        QVERIFY(!d.panel->pointerDown());
        QVERIFY(d.panel->stick());
        pieces(20);
        QTRY_VERIFY(atEnd());
        body->end();
        QTRY_VERIFY(!d.s.c.replying());
    }

    // A press on a reply's text holds the list as a press between the rows does: the text takes
    // the press (to select it), and the reply still growing must not pull the list away.
    void aPressOnAReplyHoldsTheList()
    {
        PanelDesk d;
        auto body = std::make_shared<BodyStream>();
        d.s.f.server.on("POST", "/api/agent/chat", Answer::streamed(body));
        d.panel->send(QStringLiteral("讲个长故事"));
        QTRY_VERIFY(body->isAttached());
        for (int i = 0; i < 80; ++i)
            body->write(sse({{"content_delta", {{"text", QStringLiteral("第 %1 段。\n\n").arg(i)}}}}));
        QTRY_VERIFY(d.bar()->maximum() > 400);
        QTRY_COMPARE(d.bar()->value(), d.bar()->maximum());
        AgentMarkdown *reply = nullptr;
        QTRY_VERIFY((reply = visibleChild<AgentMarkdown>(d.panel, QStringLiteral("agent-markdown"))));
        const QPoint at(reply->viewport()->width() / 2, 4);
        QTest::mousePress(reply->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(d.panel->pointerDown());
        QTest::mouseRelease(reply->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!d.panel->pointerDown());
        QVERIFY(d.panel->stick());
        // The pressed row built anew meanwhile: the release goes to whatever is under the pointer,
        // out of the thread too, and still lets go.
        QTest::mousePress(reply->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(d.panel->pointerDown());
        QTest::mouseRelease(d.input()->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(!d.panel->pointerDown());
        body->end();
        QTRY_VERIFY(!d.s.c.replying());
    }

    // A reply that calls a tool 2,000 times: its rows are one run in the thread, and only those
    // near the screen (the end, which the panel follows) are built.
    void manyToolCallsBuildTheRowsInView()
    {
        PanelDesk d;
        QByteArray body = sse({{"content_delta", {{"text", "查一下"}}}});
        for (int i = 0; i < 2000; ++i)
            body += sse({{"tool_use", {{"id", QStringLiteral("t%1").arg(i)}, {"name", "get_overview_stats"}}},
                         {"tool_result", {{"tool_use_id", QStringLiteral("t%1").arg(i)}, {"content", "{}"}}}});
        d.s.answer(body);
        d.panel->send(QStringLiteral("查两千次"));
        QTRY_VERIFY(!d.s.c.replying());
        QCOMPARE(d.s.count(ThreadItem::Kind::tool), 2000);
        // The question, the reply and one run of tool rows.
        QCOMPARE(d.panel->rows().size(), 3);
        QCOMPARE(d.panel->toolRuns().size(), 1);
        LazyColumn *run = d.panel->toolRuns().first();
        QCOMPARE(run->count(), 2000);
        QTRY_VERIFY(d.bar()->maximum() > 0 && d.bar()->value() == d.bar()->maximum());
        QTRY_VERIFY(run->built(1999));
        // Every row on the screen is built (over a few turns, a few rows a turn), each the call of
        // its place.
        const auto screenShown = [&d, run] {
            QWidget *vp = d.panel->threadArea()->viewport();
            const QRect view(run->mapFrom(vp, QPoint(0, 0)), vp->size());
            for (int i = 0; i < run->count(); ++i) {
                if (!run->entryRect(i).intersects(view))
                    continue;
                auto *row = qobject_cast<ToolTurnView *>(run->built(i));
                if (!row || row->turn()->toolUseId != QStringLiteral("t%1").arg(i))
                    return false;
            }
            return true;
        };
        QTRY_VERIFY(screenShown());
        // Rows built while they passed the end and then left behind are let go again.
        QTRY_VERIFY(run->builtCount() < 100);
        const qsizetype views = d.panel->findChildren<ToolTurnView *>().size();
        QVERIFY2(views < 100, qPrintable(QString::number(views)));
        QVERIFY(!run->built(0));

        // Back at the top, the first rows are built again.
        d.bar()->setValue(0);
        QTRY_VERIFY(run->built(0));
        QTRY_VERIFY(screenShown());
        QVERIFY(run->builtCount() < 100);
    }

    void quickPromptsByModule()
    {
        PanelDesk d;
        d.s.c.dispatch(ViewIntent{QStringLiteral("finance"), {}, ViewSource::rail});
        QTRY_COMPARE(d.prompts(), AgentPanel::quickPrompts(QStringLiteral("finance")));
        QCOMPARE(d.prompts().first(), QStringLiteral("这个月净结余多少?"));
        QCOMPARE(AgentPanel::quickPrompts(QStringLiteral("tools")).first(), QStringLiteral("今天有哪些待办?"));
        d.s.answer(sse({{"content_delta", {{"text", "结余 3 万"}}}}));
        d.win.clickOn(visibleChild<QWidget>(d.panel, QStringLiteral("quick-prompt")));
        QTRY_COMPARE(d.s.chats().size(), 1);
        QVERIFY(d.panel->history().isEmpty());
        QTRY_VERIFY(d.prompts().isEmpty());
        QTRY_VERIFY(!d.s.c.replying());
        d.win.clickOn(visibleChild<QWidget>(d.panel, QStringLiteral("agent-new-chat")));
        QTRY_COMPARE(d.prompts(), AgentPanel::quickPrompts(QStringLiteral("finance")));
    }

    // Closing the stage-context chip hides it until the next answer has ended.
    void stageContextChip()
    {
        PanelDesk d;
        QTRY_VERIFY(visibleChild<QWidget>(d.panel, QStringLiteral("stage-context")));
        d.win.clickOn(visibleChild<QWidget>(d.panel, QStringLiteral("stage-context-close")));
        QTRY_VERIFY(!visibleChild<QWidget>(d.panel, QStringLiteral("stage-context")));
        d.s.answer(sse({{"content_delta", {{"text", "好"}}}}));
        d.panel->send(QStringLiteral("查一下"));
        QTRY_VERIFY(!d.s.c.replying());
        QVERIFY(!d.s.chats().first().jsonObject().contains("context"));
        QTRY_VERIFY(visibleChild<QWidget>(d.panel, QStringLiteral("stage-context")));
    }

    // The chip speaks the merchant's words: a view's title (the registry's where the
    // short table has none), the selected item's name, never an id.
    void stageContextChipText_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("chip");
        QTest::newRow("short title") << "cats" << QJsonObject{} << "" << "" << "「猫咪档案」视图";
        QTest::newRow("selected, no id") << "cats" << QJsonObject{} << "13" << "豆豆" << "「猫咪档案」视图,选中「豆豆」";
        QTest::newRow("id alone says nothing") << "cats" << QJsonObject{} << "13" << "" << "「猫咪档案」视图";
        QTest::newRow("boarding detail") << "boardingDetail" << QJsonObject{{"name", "奶糖"}} << "" << ""
                                         << "「奶糖 · 寄养详情」视图";
        QTest::newRow("order detail") << "orderDetail" << QJsonObject{{"no", "A88"}} << "" << ""
                                      << "「A88 · 详情」视图";
        QTest::newRow("nameless record") << "boardingDetail" << QJsonObject{} << "" << "" << "「寄养详情」视图";
    }
    void stageContextChipText()
    {
        QFETCH(QString, view);
        QFETCH(QJsonObject, params);
        QFETCH(QString, selection);
        QFETCH(QString, label);
        QFETCH(QString, chip);
        PanelDesk d;
        d.s.c.dispatch(ViewIntent{view, params, ViewSource::rail});
        if (!selection.isEmpty())
            d.s.c.selectInStage(selection, label.isEmpty() ? std::nullopt : std::optional<QString>(label));
        QTRY_COMPARE(visibleChild<QLabel>(d.panel, QStringLiteral("stage-context-text"))->text(), chip);
    }

    void sessionList()
    {
        PanelDesk d;
        d.s.f.server.on("GET", "/api/agent/sessions",
                        Answer::json(QJsonArray{QJsonObject{{"id", 5}, {"title", ""}},
                                                QJsonObject{{"id", 6}, {"title", "问库存"},
                                                            {"updated_at", qint64(1718035200000)}}}));
        d.s.f.server.on("GET", "/api/agent/session/5/messages",
                        Answer::json(QJsonArray{QJsonObject{{"role", "user"}, {"content", "早"}},
                                                QJsonObject{{"role", "assistant"}, {"content", "早上好"}}}));
        auto opening = d.panel->openSessionList();
        QTRY_VERIFY(d.win.inRoute<SessionListSheet>() && d.win.inRoute<SessionListSheet>()->state() == "list");
        QStringList titles, dates;
        for (QLabel *l : d.win.route()->findChildren<QLabel *>(QStringLiteral("session-title")))
            titles << l->text();
        for (QLabel *l : d.win.route()->findChildren<QLabel *>(QStringLiteral("session-date")))
            dates << l->text();
        QCOMPARE(titles, (QStringList{"未命名对话", "问库存"}));
        QCOMPARE(dates, (QStringList{"", "2024-06-11"}));
        // At most 420 wide and 520 high, centred in the window and opaque, also once the window grows.
        QVERIFY(settleFor(400));
        SessionListSheet *sheet = d.win.inRoute<SessionListSheet>();
        MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(Drawn(&d.win.w), sheet, QSize(sheet->width(), 0)));
        QVERIFY(sheet->width() <= 420 && sheet->height() <= 520);
        d.win.w.resize(1280, 800);
        QTRY_COMPARE(sheet->width(), 420);
        MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(Drawn(&d.win.w), sheet, QSize(420, 0)));
        d.win.w.resize(440, 640);
        OverlayWindow::tap(d.win.route()->findChildren<QWidget *>(QStringLiteral("session-row")).first());
        await(std::move(opening));
        QCOMPARE(d.s.c.thread().size(), 2);
        QCOMPARE(d.s.c.sessionId(), 5);
        QCOMPARE(d.panel->rows().size(), 2);
    }

    // A long title is cut with "…" on its one line, at the width its row gives it.
    void aLongSessionTitleIsCutAtItsWidth()
    {
        PanelDesk d;
        const QString title = QStringLiteral("这个月哪几只猫的疫苗快到期了,顺便把驱虫和体重都对一遍,再看看哪只该约复查");
        d.s.f.server.on("GET", "/api/agent/sessions", Answer::json(QJsonArray{QJsonObject{{"id", 5}, {"title", title}}}));
        auto opening = d.panel->openSessionList();
        QTRY_VERIFY(d.win.inRoute<SessionListSheet>() && d.win.inRoute<SessionListSheet>()->state() == "list");
        const QList<QLabel *> labels = d.win.route()->findChildren<QLabel *>(QStringLiteral("session-title"));
        QCOMPARE(labels.size(), 1);
        QLabel *label = labels.first();
        QTRY_VERIFY(label->width() > 0);
        const auto [painted, right] = paintedLine(label);
        QVERIFY2(painted.endsWith(u'…') && title.startsWith(painted.chopped(1)), qPrintable(painted));
        // Inside its width, and short of it by less than the next character and the ellipsis.
        QVERIFY2(right <= label->width() + 0.5 && right > label->width() - 2 * label->fontMetrics().horizontalAdvance(u'猫'),
                 qPrintable(QStringLiteral("%1 of %2").arg(right).arg(label->width())));
        QCOMPARE(label->text(), title);
        d.win.route()->pop(QVariant());
        await(std::move(opening));
    }

    // A session opened with a long reply lands at the reply's end, and stays there while the rest
    // of it comes in, in later turns.
    void longReplySessionLandsAtTheEnd()
    {
        PanelDesk d;
        QString reply;
        for (int i = 1; i <= 120; ++i)
            reply += QStringLiteral("## 第 %1 节\n\n体重正常。\n\n| 猫 | 体重 |\n|---|---|\n| 豆豆 | 3.2 kg |\n\n").arg(i);
        reply += QStringLiteral("最后一句。");
        d.s.f.server.on("GET", "/api/agent/sessions", Answer::json(QJsonArray{QJsonObject{{"id", 5}, {"title", "长"}}}));
        d.s.f.server.on("GET", "/api/agent/session/5/messages",
                        Answer::json(QJsonArray{QJsonObject{{"role", "user"}, {"content", "讲讲"}},
                                                QJsonObject{{"role", "assistant"}, {"content", reply}}}));
        auto opening = d.panel->openSessionList();
        QTRY_VERIFY(d.win.inRoute<SessionListSheet>() && d.win.inRoute<SessionListSheet>()->state() == "list");
        OverlayWindow::tap(d.win.route()->findChildren<QWidget *>(QStringLiteral("session-row")).first());
        await(std::move(opening));
        auto *md = d.panel->findChild<AgentMarkdown *>();
        QVERIFY(md);
        QTRY_VERIFY(!md->rendering());
        QTextDocument one;
        one.setMarkdown(reply, QTextDocument::MarkdownDialectGitHub);
        QCOMPARE(md->document()->toPlainText(), one.toPlainText());
        // The reply's last line shows at the bottom of the thread, once the layout has its height.
        const auto endShown = [&] {
            QTextCursor last(md->document());
            last.movePosition(QTextCursor::End);
            const QPoint end = md->viewport()->mapTo(d.panel->threadArea()->viewport(), md->cursorRect(last).center());
            return d.bar()->maximum() > 2000 && d.bar()->value() == d.bar()->maximum() &&
                   d.panel->threadArea()->viewport()->rect().contains(end);
        };
        QTRY_VERIFY(endShown());
    }

    // A session of several long replies (their ends rendered as the screen needs them, the last
    // first, the rest in later turns) lands at the last reply's end with every reply whole.
    void manyLongRepliesSessionLandsAtTheEnd()
    {
        PanelDesk d;
        QStringList replies;
        QJsonArray messages;
        for (int r = 1; r <= 4; ++r) {
            QString reply;
            for (int i = 1; i <= 60; ++i)
                reply += QStringLiteral("## 第 %1 回第 %2 节\n\n体重正常。\n\n| 猫 | 体重 |\n|---|---|\n| 豆豆 | 3.2 kg |\n\n")
                             .arg(r)
                             .arg(i);
            reply += QStringLiteral("第 %1 回最后一句。").arg(r);
            replies << reply;
            messages << QJsonObject{{"role", "user"}, {"content", QStringLiteral("问 %1").arg(r)}}
                     << QJsonObject{{"role", "assistant"}, {"content", reply}};
        }
        d.s.f.server.on("GET", "/api/agent/sessions", Answer::json(QJsonArray{QJsonObject{{"id", 5}, {"title", "长"}}}));
        d.s.f.server.on("GET", "/api/agent/session/5/messages", Answer::json(messages));
        auto opening = d.panel->openSessionList();
        QTRY_VERIFY(d.win.inRoute<SessionListSheet>() && d.win.inRoute<SessionListSheet>()->state() == "list");
        OverlayWindow::tap(d.win.route()->findChildren<QWidget *>(QStringLiteral("session-row")).first());
        await(std::move(opening));
        const QList<AgentMarkdown *> views = d.panel->findChildren<AgentMarkdown *>();
        QCOMPARE(views.size(), replies.size());
        QTRY_VERIFY(std::none_of(views.begin(), views.end(), [](AgentMarkdown *md) { return md->rendering(); }));
        for (qsizetype i = 0; i < views.size(); ++i) {
            QTextDocument one;
            one.setMarkdown(replies.at(i), QTextDocument::MarkdownDialectGitHub);
            QCOMPARE(views.at(i)->document()->toPlainText(), one.toPlainText());
        }
        AgentMarkdown *last = views.last();
        const auto endShown = [&] {
            QTextCursor end(last->document());
            end.movePosition(QTextCursor::End);
            const QPoint at = last->viewport()->mapTo(d.panel->threadArea()->viewport(), last->cursorRect(end).center());
            return d.bar()->value() == d.bar()->maximum() && d.panel->threadArea()->viewport()->rect().contains(at);
        };
        QTRY_VERIFY(endShown());
        // Each reply as tall as its text at its width: no space left under one, none cut short.
        for (AgentMarkdown *md : views)
            QTRY_COMPARE(md->height(), md->heightForWidth(md->width()));
    }
};

MEWSTEAD_TEST(TestAgentPanel)
#include "test_agent_panel.moc"
