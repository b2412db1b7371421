// The AI fill of a shot against scripted image-to-video jobs (short polls):
// what is attached, the toast of each ending, the motion text sent, and a
// second fill of a busy shot.
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QPlainTextEdit>
#include <QScopeGuard>

using namespace mewstead::test;
using namespace contentshop;

namespace {

// Waits up to five seconds for the motion dialog to exist with its primary button visible, so a
// caller can click straight away. The result of the wait is dropped: what comes back is the last
// lookup, which is null if no dialog ever appeared.
DialogShell *motionDialog(OverlayWindow &win)
{
    DialogShell *shell = nullptr;
    (void)QTest::qWaitFor([&] {
        // Looked up afresh on every turn of the wait, because the fill opens the dialog some time
        // after it is started.
        shell = win.host()->dialogLayer()->findChild<DialogShell *>(QStringLiteral("motionDialog"));
        return shell && shell->primaryButton() && shell->primaryButton()->isVisible();
    }, 5000);
    return shell;
}

// With no url the key is left out altogether rather than sent empty, which is what the "done
// without url" row relies on.
QJsonObject status(const char *s, const char *url = nullptr)
{
    QJsonObject o{{"status", s}};
    if (url)
        o.insert("url", url);
    return o;
}

} // namespace

// Each test builds its own backend and shop, so request counts start from nothing in every row and
// slot.
class TestAiFill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row gives the reply to the generate request, the status replies in the order they are
    // served, the toast that must appear and the exact number of status requests expected.
    void outcomes_data()
    {
        QTest::addColumn<int>("generateStatus");
        QTest::addColumn<QJsonObject>("generated");
        QTest::addColumn<QList<QJsonObject>>("statuses");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("polls");
        // The slash is deliberate: it has to travel as t%2F1, or the id would split into two path
        // segments.
        const QJsonObject task{{"task_id", "t/1"}};
        QTest::newRow("done") << 200 << task << QList<QJsonObject>{status("running"), status("done", "http://cdn.test/out.mp4")}
                              << "镜 2 · AI 补镜完成" << 2;
        // A single "running" reply has to serve all 72 polls, so this row counts on the last
        // queued answer being repeated until the fill gives up.
        QTest::newRow("72 running") << 200 << task << QList<QJsonObject>{status("running")}
                                    << "AI 补镜失败:生成超时,稍后重试" << 72;
        // From here to the row without a task id, no job was started, so there is nothing to ask
        // about and zero polls are expected.
        QTest::newRow("501") << 501 << QJsonObject{} << QList<QJsonObject>{}
                             << "AI 补镜未开通 — 需在火山方舟配置 Seedance(ARK_API_KEY),配好即用" << 0;
        QTest::newRow("refused with error") << 500 << QJsonObject{{"error", "额度用完"}} << QList<QJsonObject>{} << "额度用完" << 0;
        QTest::newRow("refused without error") << 500 << QJsonObject{} << QList<QJsonObject>{} << "AI 补镜失败" << 0;
        QTest::newRow("no task id") << 200 << QJsonObject{} << QList<QJsonObject>{} << "AI 补镜失败:未拿到任务号" << 0;
        QTest::newRow("failed without error") << 200 << task << QList<QJsonObject>{status("failed")}
                                              << "AI 补镜失败:生成失败" << 1;
        QTest::newRow("done without url") << 200 << task << QList<QJsonObject>{status("done")} << "AI 补镜失败:生成失败" << 1;
        // A url is present here, but its scheme is file, so it must end just like a job that is
        // done without one.
        QTest::newRow("done with a non-web url") << 200 << task << QList<QJsonObject>{status("done", "file:///x.mp4")}
                                                 << "AI 补镜失败:生成失败" << 1;
    }
    void outcomes()
    {
        QFETCH(int, generateStatus);
        QFETCH(QJsonObject, generated);
        QFETCH(QList<QJsonObject>, statuses);
        QFETCH(QString, toast);
        QFETCH(int, polls);
        BackendFixture f;
        ContentShop shop(f);
        // The spaces around the motion are there to be trimmed: both the field and the prompt are
        // compared with the bare text.
        f.server.on("POST", "/api/agent/content/shot-motion", Answer::json(QJsonObject{{"motion", " 伸个懒腰 "}}));
        f.server.on("POST", "/api/i2v/generate", Answer::json(generated, generateStatus));
        QList<Answer> answers;
        for (const QJsonObject &s : statuses)
            answers << Answer::json(s);
        if (!answers.isEmpty())
            f.server.queue("GET", "/api/i2v/status/*", answers);
        QStringList played;
        auto &player = MediaHooks::instance().videoPlayer;
        const auto keptPlayer = player;
        player = [&played](QWidget *, QString url, qint64, QString title) -> QCoro::Task<> {
            played << url + u'|' + title;
            co_return;
        };
        const auto restore = qScopeGuard([&player, keptPlayer] { player = keptPlayer; });
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        // Not awaited, since the fill needs its dialog confirmed and this same function does the
        // confirming below.
        auto filling = board->aiFill(2, QStringLiteral("http://cdn.test/p.jpg"));
        DialogShell *dialog = motionDialog(win);
        QVERIFY(dialog);
        // The suggestion must be in the field before the click; confirming earlier would send the
        // fallback text and the prompt check would fail.
        QTRY_COMPARE(dialog->findChild<QPlainTextEdit *>("motionField")->toPlainText(), QStringLiteral("伸个懒腰"));
        win.clickOn(dialog->primaryButton());
        // Up to 72 polls one after another: a limit for a loaded machine, not a wait.
        QTRY_VERIFY2_WITH_TIMEOUT(log->shown.contains(toast), qPrintable(log->shown.join(u" / ")), 30000);
        // The checks below count requests, so they wait for the fill to let go of the shot and not
        // just for its toast.
        QTRY_VERIFY(!board->isAiBusy(2));
        const RecordedRequest generate = f.server.requestsTo("/api/i2v/generate").first();
        QCOMPARE(generate.jsonObject(), (QJsonObject{{"photo_url", "http://cdn.test/p.jpg"}, {"prompt", "伸个懒腰"}}));
        int statusCalls = 0;
        for (const RecordedRequest &r : f.server.requests())
            if (r.path.startsWith(u"/api/i2v/status/")) {
                ++statusCalls;
                QCOMPARE(r.target, QByteArray("/api/i2v/status/t%2F1")); // the task id is one segment
            }
        QCOMPARE(statusCalls, polls);
        const QList<RecordedRequest> clips = shop.writes("POST", "/projects/5/clips");
        // Only the success toast ends this way. "额度用完", for instance, stops one character short
        // and goes to the other branch.
        if (toast.endsWith(u"完成")) {
            QCOMPARE(clips.size(), 1);
            QCOMPARE(clips.first().jsonObject(), (QJsonObject{{"shot_no", 2}, {"raw_url", "http://cdn.test/out.mp4"},
                                                              {"snapshot_url", "http://cdn.test/p.jpg"}, {"source", "i2v"}}));
            QCOMPARE(played, QStringList{"http://cdn.test/out.mp4|镜 2 · AI 补镜(不满意可清除重生成)"});
            QTRY_COMPARE(f.server.count("POST", "/api/agent/content/analyze-clip"), 1);
            QCOMPARE(f.server.requestsTo("/api/agent/content/analyze-clip").first().jsonObject(),
                     (QJsonObject{{"clip_id", 101}, {"snapshot_url", "http://cdn.test/p.jpg"}}));
        } else {
            QVERIFY(clips.isEmpty());
            QVERIFY(played.isEmpty());
        }
    }

    // Confirming before the assistant answered sends the fallback; a late answer leaves typing alone.
    void motionTexts()
    {
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("POST", "/api/agent/content/shot-motion", Answer::json(QJsonObject{{"motion", "打哈欠"}}).held());
        // A 501 ends the fill without any polling, so no status route is needed here.
        f.server.on("POST", "/api/i2v/generate", Answer::json(QJsonObject{}, 501));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        auto first = board->aiFill(1, QStringLiteral("http://cdn.test/p.jpg"));
        DialogShell *dialog = motionDialog(win);
        // Compared without waiting: the assistant's answer is held back, so the placeholder cannot
        // be replaced yet.
        QCOMPARE(dialog->findChild<QPlainTextEdit *>("motionField")->toPlainText(), QStringLiteral("正在按脚本提炼动作…"));
        win.clickOn(dialog->primaryButton());
        QTRY_COMPARE(f.server.requestsTo("/api/i2v/generate").size(), 1);
        QCOMPARE(f.server.requestsTo("/api/i2v/generate").first().jsonObject().value("prompt").toString(),
                 QStringLiteral("轻微自然动作:呼吸起伏,偶尔眨眼,主体不位移"));
        QTRY_VERIFY(!board->isAiBusy(1));
        // The first dialog has to be gone before the second fill, or the lookup by object name
        // could find the old one.
        QTRY_COMPARE(win.routes().size(), 0);

        auto second = board->aiFill(1, QStringLiteral("http://cdn.test/p.jpg"));
        dialog = motionDialog(win);
        auto *field = dialog->findChild<QPlainTextEdit *>("motionField");
        // Typed before the held answer is released, so that the answer arrives late and has text
        // it could overwrite.
        field->setPlainText(QStringLiteral("尾巴轻摆"));
        f.server.releaseHeld();
        // A fixed wait, because an unchanged field gives no event to wait for.
        QTest::qWait(50);
        QCOMPARE(field->toPlainText(), QStringLiteral("尾巴轻摆"));
        win.clickOn(dialog->primaryButton());
        QTRY_COMPARE(f.server.requestsTo("/api/i2v/generate").size(), 2);
        QCOMPARE(f.server.requestsTo("/api/i2v/generate").last().jsonObject().value("prompt").toString(),
                 QStringLiteral("尾巴轻摆"));
    }

    // A shot that is being filled takes no second fill; another shot runs beside it.
    void secondFillOfABusyShotIsIgnored()
    {
        BackendFixture f;
        ContentShop shop(f);
        // 100000 polls 10 ms apart add up to over 16 minutes, so the running job cannot time out
        // while the test looks at it.
        ShootSeams::instance().i2vPolls = 100000;
        ShootSeams::instance().i2vPollMs = 10;
        f.server.on("POST", "/api/agent/content/shot-motion", Answer::json(QJsonObject{}));
        f.server.on("POST", "/api/i2v/generate", Answer::json(QJsonObject{{"task_id", "9"}}));
        f.server.on("GET", "/api/i2v/status/9", Answer::json(status("running")));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *board = shop.open(win, "5");
        auto first = board->aiFill(2, QStringLiteral("http://cdn.test/p.jpg"));
        win.clickOn(motionDialog(win)->primaryButton());
        QTRY_VERIFY(board->isAiBusy(2));
        // With no route left open, the zero checked after the second call shows that the call
        // opened no dialog.
        QTRY_COMPARE(win.routes().size(), 0);
        auto again = board->aiFill(2, QStringLiteral("http://cdn.test/p.jpg"));
        QTest::qWait(50);
        QCOMPARE(win.routes().size(), 0);
        auto other = board->aiFill(1, QStringLiteral("http://cdn.test/q.jpg"));
        QVERIFY(motionDialog(win));
        win.clickOn(motionDialog(win)->primaryButton());
        // One request for each shot; the ignored fill added none.
        QTRY_COMPARE(f.server.requestsTo("/api/i2v/generate").size(), 2);
        QVERIFY(board->isAiBusy(1) && board->isAiBusy(2));
        // Leaving the board stops the polls at their next turn; nothing is attached.
        delete board;
        // Two fills were polling, so one request from each may still get through. Had they gone
        // on, 60 ms at 10 ms a poll would allow about twelve.
        const int calls = f.server.count();
        QTest::qWait(60);
        QVERIFY(f.server.count() <= calls + 2);
        QVERIFY(shop.writes("POST", "/clips").isEmpty());
    }
};
MEWSTEAD_TEST(TestAiFill)

#include "test_ai_fill.moc"
