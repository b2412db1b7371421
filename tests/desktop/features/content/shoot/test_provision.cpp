// AI provisioning over the board: the plan request, each to-do row's ending, the
// summary, a close in the middle of a run, and a read-only account.
#include "desktop/features/content/shoot/provision_dialog.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/toast_log.h"

#include <QFile>
#include <QLabel>
#include <QLayout>

using namespace mewstead::test;
using namespace contentshop;

namespace {

// Drives the provisioning dialog from plan to finish and checks it from three sides: its own rows
// and labels, the requests the server recorded, and the board's reload counter. The order is
// fixed: the board opens the dialog, plan() brings it to phase 2 with the rows listed, and
// execute() works through them to phase 4. The helper declared here stores the board's task with
// the caller and polls up to five seconds for the dialog, returning null if it does not come; the
// next one compares the icons at the head of the lines.
ProvisionDialog *openProvision(OverlayWindow &win, ShootBoard *board, std::optional<QCoro::Task<>> &task)
{
    // A QCoro task starts running when it is created, so the dialog is already on its way when the
    // wait below begins.
    task.emplace(board->openProvision());
    ProvisionDialog *d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = win.inRoute<ProvisionDialog>()) != nullptr; }, 5000);
    return d;
}

// Whether the marks of the dialog's lines, top to bottom, draw the icons the font names `icons`.
bool marksDraw(ProvisionDialog *d, const QStringList &icons)
{
    QStringList drawn;
    const auto lines = d->findChildren<QWidget *>(QStringLiteral("provisionLine"));
    // A wrong number of lines already decides the result, but the loop still runs so that the
    // warning can list what was drawn.
    bool all = lines.size() == icons.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The mark is the first item of the line's layout. The cast gives null when that item is
        // not a label, and the line then counts as having no glyph.
        auto *mark = qobject_cast<QLabel *>(lines[i]->layout()->itemAt(0)->widget());
        const QList<uint> code = mark ? mark->text().toUcs4() : QList<uint>{};
        // The index is tested first because there may be more lines than expected icons. Exactly
        // one code point is required, so a mark left as a plain word fails.
        const bool ok = i < icons.size() && code.size() == 1 && drawsIcon(code.front(), icons[i]);
        // Formatted as at least four hex digits in capitals: code 0x2a reads "U+002A".
        drawn << (code.size() == 1 ? QStringLiteral("U+%1").arg(qulonglong(code.front()), 4, 16, QLatin1Char('0')).toUpper() : QStringLiteral("(no glyph)"));
        all = all && ok;
    }
    if (!all)
        qWarning("marks %s, wanted %s", qPrintable(drawn.join(u' ')), qPrintable(icons.join(u' ')));
    return all;
}

const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");

} // namespace

// Each test builds its own fixture, shop and window, so request counts start fresh. The read-only
// flag is static and not tied to a window, which is why the last test sets it back.
class TestProvision : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void planThenFinish_data()
    {
        QTest::addColumn<QString>("projectId");
        // The column holds a JSON value, not text, so the comparison also covers the type: 5 and
        // "5" would differ.
        QTest::addColumn<QJsonValue>("sentId");
        // The board is given its id as text in both rows. One that reads as a number is sent as a
        // number, any other as the text itself.
        QTest::newRow("number") << "5" << QJsonValue(5);
        QTest::newRow("text") << "p-7" << QJsonValue("p-7");
    }
    void planThenFinish()
    {
        QFETCH(QString, projectId);
        QFETCH(QJsonValue, sentId);
        BackendFixture f;
        ContentShop shop(f);
        // With no to-do rows there is nothing to generate, so the plan leads straight to the
        // finish button.
        f.server.on("POST", "/api/agent/content/provision",
                    Answer::json(QJsonObject{{"bound", 2}, {"todo", QJsonArray{}},
                                             {"shoot", QJsonArray{QJsonObject{{"shot_no", 3}, {"reason", "品相镜"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, projectId);
        std::optional<QCoro::Task<>> task;
        ProvisionDialog *d = openProvision(win, board, task);
        QVERIFY(d);
        QCOMPARE(d->primaryLabel(), QStringLiteral("开始备料(先翻真素材)"));
        auto planning = d->plan();
        QTRY_COMPARE(d->phase(), 2);
        // With no pets picked, "cat_ids" is still sent, as an empty array.
        QCOMPARE(f.server.requestsTo("/api/agent/content/provision").first().jsonObject(),
                 (QJsonObject{{"project_id", sentId}, {"cat_ids", QJsonArray{}}}));
        QCOMPARE(d->bodyLines(), (QStringList{"已用真素材填好 2 镜", "镜 3 · 需实拍 品相镜"}));
        QVERIFY(marksDraw(d, {u"check_circle"_qs, u"movie"_qs}));
        QCOMPARE(d->primaryLabel(), QStringLiteral("完成"));
        // Read just before the press, so the reloads made while opening the board are not taken
        // for the one that finishing causes.
        const int reloads = board->reloadCounter();
        d->primary();
        QTRY_COMPARE(win.routes().size(), 0);
        QTRY_VERIFY(board->reloadCounter() > reloads);
    }

    // Rows run one after another; a failed row does not stop the next.
    void generateRows()
    {
        BackendFixture f;
        ContentShop shop(f);
        // The five pets differ in their id: a number, none, null, a number as text, and text that
        // is no number. Picking keeps all five; the plan request below carries just 7 and 9, both
        // as numbers.
        ShootSeams::instance().pickCats = [](QWidget *, QString, QList<QJsonObject>)
            -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            co_return QList<QJsonObject>{QJsonObject{{"id", 7}, {"name", "团子"}, {"variety", "英短"}}, QJsonObject{{"name", "无号"}},
                                      QJsonObject{{"id", QJsonValue::Null}, {"name", "空号"}},
                                      QJsonObject{{"id", "9"}, {"name", "字号"}}, QJsonObject{{"id", "花花"}, {"name", "怪号"}}};
        };
        // Each row takes its own path: 1 gets no scene image, 2 has a photo but no motion, 3 gets
        // an inline image, and 4 gets a job that ends without a video.
        f.server.on("POST", "/api/agent/content/provision", Answer::json(QJsonObject{
            {"todo", QJsonArray{QJsonObject{{"shot_no", 1}, {"plan", "scene"}, {"scene_prompt", "空窝"}},
                                QJsonObject{{"shot_no", 2}, {"plan", "pet"}, {"cat_name", "团子"}, {"photo_url", "http://cdn.test/t.jpg"}},
                                QJsonObject{{"shot_no", 3}, {"plan", "scene"}, {"scene_prompt", "产房"}, {"motion", "光影"}},
                                QJsonObject{{"shot_no", 4}, {"plan", "pet"}, {"photo_url", "http://cdn.test/u.jpg"}, {"motion", "m"}}}}}));
        f.server.on("POST", "/api/agent/content/scene-image", [](const RecordedRequest &r) {
            // Only row 1 asks with this prompt. Both fields are present but empty, which must
            // count as no image.
            if (r.jsonObject().value("prompt") == "空窝")
                return Answer::json(QJsonObject{{"url", ""}, {"b64", ""}});
            return Answer::json(QJsonObject{{"b64", QString::fromLatin1(kPng.toBase64())}});
        });
        f.server.on("POST", "/api/i2v/generate", [](const RecordedRequest &r) {
            // The motion "m" of row 4 is sent as the prompt, and that steers this row to the job
            // "bad".
            return Answer::json(QJsonObject{{"task_id", r.jsonObject().value("prompt") == "m" ? "bad" : "ok"}});
        });
        f.server.on("GET", "/api/i2v/status/ok", Answer::json(QJsonObject{{"status", "done"}, {"url", "http://cdn.test/o.mp4"}}));
        // Reported as done but without a "url", so the row must fail although the job itself did
        // not.
        f.server.on("GET", "/api/i2v/status/bad", Answer::json(QJsonObject{{"status", "done"}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> task;
        ProvisionDialog *d = openProvision(win, board, task);
        auto picking = d->pickCats();
        QTRY_COMPARE(d->pickedCats().size(), 5);
        auto planning = d->plan();
        QTRY_COMPARE(d->phase(), 2);
        QCOMPARE(f.server.requestsTo("/api/agent/content/provision").first().jsonObject().value("cat_ids"), QJsonValue(QJsonArray{7, 9}));
        QCOMPARE(d->primaryLabel(), QStringLiteral("生成 4 镜"));
        // One waiting mark for each of the four rows; the answer gave no bound count and no shots
        // to film, so there are no other lines.
        QVERIFY(marksDraw(d, QStringList(4, u"schedule"_qs)));
        auto running = d->execute();
        QTRY_COMPARE(d->phase(), 4);
        QStringList states;
        // State and error are joined by a space, so a row without an error reads "ok " with the
        // space at its end.
        for (const QJsonObject &row : d->todo())
            states << row.value("_st").toString() + u' ' + row.value("_err").toString();
        QCOMPARE(states, (QStringList{"fail 生成失败:场景图生成失败", "ok ", "ok ", "fail 生成失败:生成失败"}));
        QVERIFY(marksDraw(d, {u"warning"_qs, u"check_circle"_qs, u"check_circle"_qs, u"warning"_qs}));
        QCOMPARE(d->bodyLines().last(),
                 QStringLiteral("完成:2/4 镜生成成功;AI 镜带「AI 生成」角标,点槽位可预览,不满意点 X 重来。"));
        const QList<RecordedRequest> jobs = f.server.requestsTo("/api/i2v/generate");
        // Three jobs for four rows: row 1 stopped at its missing image and had nothing to animate.
        QCOMPARE(jobs.size(), 3);
        // Row 2 came without a motion, so the dialog's default prompt is sent.
        QCOMPARE(jobs[0].jsonObject(), (QJsonObject{{"photo_url", "http://cdn.test/t.jpg"}, {"prompt", "轻微自然动作"}}));
        // The inline image of row 3 was uploaded first, and its new address, named after the shot,
        // is what the job receives.
        QCOMPARE(jobs[1].jsonObject(), (QJsonObject{{"photo_url", "http://cdn.test/scene_3.png"}, {"prompt", "光影"}}));
        // The inline scene went up as "scene_3.png" from a temporary file that is gone now.
        QCOMPARE(shop.uploaded.size(), 1);
        QVERIFY(shop.uploaded.first().startsWith(u"scene_3.png|"));
        // The shop records an upload as name, bar, path; section 1 is the path of the file that
        // was sent.
        QVERIFY(!QFile::exists(shop.uploaded.first().section(u'|', 1)));
        const QList<RecordedRequest> clips = shop.writes("POST", "/projects/5/clips");
        // Clips are recorded for rows 2 and 3, the two that succeeded. The photo that was animated
        // becomes the clip's snapshot.
        QCOMPARE(clips.size(), 2);
        QCOMPARE(clips[0].jsonObject(), (QJsonObject{{"shot_no", 2}, {"raw_url", "http://cdn.test/o.mp4"},
                                                     {"snapshot_url", "http://cdn.test/t.jpg"}, {"source", "i2v"}}));
    }

    // Closing while rows run stops at the next step: later rows stay pending.
    void closeStopsTheRun()
    {
        BackendFixture f;
        ContentShop shop(f);
        // Sets the pace for the quiet check below: a run that went on polling would send about 80
        // / 20 = 4 more requests in the 80 ms wait.
        ShootSeams::instance().i2vPollMs = 20;
        f.server.on("POST", "/api/agent/content/provision", Answer::json(QJsonObject{
            {"todo", QJsonArray{QJsonObject{{"shot_no", 1}, {"photo_url", "http://cdn.test/a.jpg"}},
                                QJsonObject{{"shot_no", 2}, {"photo_url", "http://cdn.test/b.jpg"}}}}}));
        f.server.on("POST", "/api/i2v/generate", Answer::json(QJsonObject{{"task_id", "t"}}));
        // The job is never done, so row 1 keeps polling until the dialog is closed.
        f.server.on("GET", "/api/i2v/status/t", Answer::json(QJsonObject{{"status", "running"}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> task;
        // A QPointer turns null when the dialog is deleted, which lets the wait below see its end
        // without touching a dead object.
        QPointer<ProvisionDialog> d = openProvision(win, board, task);
        auto planning = d->plan();
        QTRY_COMPARE(d->phase(), 2);
        auto running = d->execute();
        // Waits for a first poll, so that the close falls inside row 1 and not before the run has
        // begun.
        QTRY_VERIFY(f.server.count("GET", "/api/i2v/status/t") >= 1);
        const int reloads = board->reloadCounter();
        win.route()->pop();
        QTRY_VERIFY(!d);
        const int calls = f.server.count();
        QTest::qWait(80);
        // One more request is allowed, as a poll may already be under way when the dialog closes.
        QVERIFY(f.server.count() <= calls + 1);
        // The single job belongs to row 1; row 2 was not started.
        QCOMPARE(f.server.requestsTo("/api/i2v/generate").size(), 1);
        QCOMPARE(board->reloadCounter(), reloads);
    }

    // Opened from the board's button, the dialog stays through a click beside it, and Escape,
    // pressed as the window hands it on after the plan came, closes it without a result.
    void closesOnlyAsTold()
    {
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("POST", "/api/agent/content/provision",
                    Answer::json(QJsonObject{{"todo", QJsonArray{QJsonObject{{"shot_no", 1}, {"photo_url", "http://cdn.test/a.jpg"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        QWidget *button = board->findChild<QWidget *>("provisionButton");
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        win.clickOn(button);
        ProvisionDialog *d = nullptr;
        QTRY_VERIFY((d = win.inRoute<ProvisionDialog>()) != nullptr);
        QTRY_VERIFY(d->isVisible());
        win.clickAt(QPoint(4, 4));
        // Lets a close caused by the click take effect first. Polling would not help here, because
        // the route count is already 1 and would pass at once.
        QCoreApplication::processEvents();
        QCOMPARE(win.routes().size(), 1);

        const int reloads = board->reloadCounter();
        auto planning = d->plan();
        QTRY_COMPARE(d->phase(), 2);
        QTRY_VERIFY(d->isVisible());
        // The key is sent to the native window, so it takes the same way as a real key press and
        // reaches the dialog through the focus, not by a direct call.
        QWindow *window = win.w.windowHandle();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(win.routes().size(), 0);
        // Leaving without running a row changes nothing on the server, so the board must not
        // reload.
        QCOMPARE(board->reloadCounter(), reloads);
        QCOMPARE(f.server.requestsTo("/api/i2v/generate").size(), 0);
    }

    void readOnlyIsRefused()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        // Set after the board was opened, so it is the call to openProvision() that has to refuse,
        // not the building of the board.
        Backend::setReadOnly(true);
        auto opening = board->openProvision();
        QTRY_VERIFY(log->shown.contains(u"只读账号,无编辑权限"_qs));
        QCOMPARE(win.routes().size(), 0);

        // A dialog opened before the account turned read-only sends no plan either.
        auto *dialog = new ProvisionDialog(nullptr, QStringLiteral("5"));
        auto planning = dialog->plan();
        QTRY_COMPARE(dialog->error(), QStringLiteral("备料失败:只读账号,无编辑权限"));
        // The refusal comes before the request: the dialog shows the error and the server hears
        // nothing.
        QCOMPARE(f.server.count("POST", "/api/agent/content/provision"), 0);
        // Made with a null parent and shown by no window, so the test deletes it itself.
        delete dialog;
        Backend::setReadOnly(false);
    }
};
MEWSTEAD_TEST(TestProvision)

#include "test_provision.moc"
