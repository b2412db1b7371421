// Batch recovery over the board: files added and put on shots, the matcher's
// answer, a start after a failed match binding the uploaded files without
// uploading them again, and the dialog's result.
#include "desktop/features/content/shoot/batch_dialog.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QListView>
#include <QMenu>

using namespace mewstead::test;
using namespace contentshop;

namespace {

BatchDialog *openBatch(OverlayWindow &win, ShootBoard *board, std::optional<QCoro::Task<>> &task)
{
    task.emplace(board->openBatch());
    BatchDialog *d = nullptr;
    (void)QTest::qWaitFor([&] { return (d = win.inRoute<BatchDialog>()) != nullptr; }, 5000);
    return d;
}

QStringList shotsOf(const BatchDialog *d)
{
    QStringList out;
    for (int i = 0; i < d->items().size(); ++i)
        out << d->model()->index(i).data(BatchModel::ShotRole).toString();
    return out;
}

QList<QPair<QString, QString>> files(const QStringList &names)
{
    QList<QPair<QString, QString>> out;
    for (const QString &n : names)
        out.append({QStringLiteral("/in/") + n, n});
    return out;
}

} // namespace

class TestBatchDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Shot 3 already has a clip: new files skip it, by hand it is marked as an overwrite.
    void addAndAssign()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = "{\"project\":{\"id\":5,\"script\":{\"shots\":[{\"no\":1},{\"no\":2},{\"no\":3},{\"no\":4}]}},"
                       "\"clips\":[{\"id\":9,\"shot_no\":3}]}";
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> task;
        BatchDialog *d = openBatch(win, board, task);
        QVERIFY(d);
        d->addPaths(files({"3.mp4", "notes.txt", "2.MOV", "a1.mkv"}));
        d->addPaths(files({"3.mp4"}));
        QCOMPARE(shotsOf(d), (QStringList{"镜 1", "镜 2", "镜 4"}));
        d->addPaths(files({"x.mp4"}));
        QCOMPARE(shotsOf(d).last(), QStringLiteral("不传"));
        // The row's drop-down, by a click on its shot cell.
        QListView *list = d->list();
        QTRY_VERIFY(list->isVisible());
        const QRect row = list->visualRect(d->model()->index(3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(row.right() - 52 - 8 - 75, row.center().y() - 3));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = d->findChild<QMenu *>("batchShotMenu")) != nullptr);
        QCOMPARE(menu->actions().size(), 5); // "不传" and shots 1 to 4
        QCOMPARE(menu->actions().at(3)->text(), QStringLiteral("镜 3 · 已有(覆盖)"));
        menu->actions().at(3)->trigger();
        QCOMPARE(shotsOf(d).last(), QStringLiteral("镜 3 · 已有(覆盖)"));
        QCOMPARE(d->countText(), QStringLiteral("0/4"));

        // A drop while another dialog lies above this one is ignored.
        (void)confirmDialog(&win.w, QStringLiteral("别的"));
        QTRY_COMPARE(win.routes().size(), 2);
        auto dropping = d->addDropped(files({"9.mp4"}));
        QTest::qWait(20);
        QCOMPARE(d->items().size(), 4);
    }

    // A failed match keeps the uploads; the start then binds them as they are, and
    // the dialog closes with true once every assigned file is bound.
    void failedMatchThenStart()
    {
        BackendFixture f;
        ContentShop shop(f);
        QStringList prebound;
        ShootSeams::instance().enqueuePrebound = [&](QString name, UploadTarget target, QString url) {
            prebound << name + u'>' + QString::number(target.params.value("shot_no").toInteger());
            return shop.queue->enqueuePrebound(name, std::move(target), url);
        };
        f.server.on("POST", "/api/agent/content/match-clips", Answer::json(QJsonObject{{"error", "忙"}}, 503));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> task;
        BatchDialog *d = openBatch(win, board, task);
        d->addPaths(files({"1.mp4", "2.mp4"}));
        auto matching = d->aiMatch();
        QTRY_VERIFY(!d->matching());
        QVERIFY2(log->shown.last().startsWith(u"AI 对位失败:"), qPrintable(log->shown.join(u" / ")));
        QCOMPARE(shop.enqueued.size(), 2);
        QCOMPARE(d->model()->index(0).data(BatchModel::StatusRole).toString(), QStringLiteral("已传·待绑"));
        const QJsonObject sent = f.server.requestsTo("/api/agent/content/match-clips").first().jsonObject();
        QCOMPARE(sent.value("clips").toArray().size(), 2);
        QCOMPARE(sent.value("clips").toArray().at(0).toObject().value("snapshot_url").toString(),
                 QStringLiteral("http://cdn.test/1.mp4?ci-process=snapshot&time=1&format=jpg"));
        QCOMPARE(sent.value("shots").toArray().size(), 3);

        const int reloads = board->reloadCounter();
        auto starting = d->start();
        QTRY_COMPARE(win.routes().size(), 0);
        QCOMPARE(prebound, (QStringList{"1.mp4>1", "2.mp4>2"}));
        QCOMPARE(shop.enqueued.size(), 2); // nothing uploaded again
        QTRY_COMPARE(shop.writes("POST", "/projects/5/clips").size(), 2);
        QTRY_VERIFY(board->reloadCounter() > reloads);
    }

    // A file whose binding ends shows it at once, whatever order the bindings end in: the
    // second file bound while the first still waits is done, and closing the dialog then
    // counts that binding (the board reloads).
    void aBindingShowsWhenItEnds()
    {
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("POST", "/api/admin/content/projects/*", [&shop](const RecordedRequest &r) {
            if (r.path.endsWith(u"/clips") && r.jsonObject().value("shot_no").toInteger() == 1)
                return Answer::json(QJsonObject{{"clip_id", 1}}).held();
            return Answer::json(QJsonObject{{"clip_id", ++shop.nextClip}});
        });
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> task;
        BatchDialog *d = openBatch(win, board, task);
        QVERIFY(d);
        d->addPaths(files({"1.mp4", "2.mp4"}));
        auto starting = d->start();
        QTRY_VERIFY(d->items().at(1).status == BatchItem::St::done);
        QVERIFY(d->items().at(0).status == BatchItem::St::uploading);
        QVERIFY(d->bound());
        QCOMPARE(d->model()->index(1).data(BatchModel::BorderRole).toInt(), int(BatchItem::St::done));
        const int reloads = board->reloadCounter();
        d->close();
        QTRY_COMPARE(win.routes().size(), 0);
        QTRY_VERIFY(board->reloadCounter() > reloads);
        f.server.releaseHeld();
        QTRY_COMPARE(shop.writes("POST", "/projects/5/clips").size(), 2);
    }

    // Bad entries of the answer are ignored; the rest place their clips as given.
    void matchAnswer()
    {
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("POST", "/api/agent/content/match-clips", Answer::json(QJsonObject{
            {"assign", QJsonArray{QJsonObject{{"clip", 1}, {"shot_no", 3}, {"reason", "吃饭镜"}},
                                  QJsonObject{{"clip", 1}, {"shot_no", 1}}, QJsonObject{{"clip", 0}, {"shot_no", 0}},
                                  QJsonObject{{"clip", 5}, {"shot_no", 2}}, "x"}},
            {"visions", QJsonArray{QJsonObject{{"action", "走"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> task;
        BatchDialog *d = openBatch(win, board, task);
        d->addPaths(files({"a.mp4", "b.mp4"}));
        auto matching = d->aiMatch();
        QTRY_VERIFY(!d->matching());
        QCOMPARE(log->shown.last(), QStringLiteral("AI 对位完成:1/2 段已落位,确认后点「开始上传」绑定"));
        QCOMPARE(shotsOf(d), (QStringList{"不传", "镜 3"}));
        QCOMPARE(d->model()->index(1).data(BatchModel::LineRole).toString(), QStringLiteral("AI:吃饭镜"));
        QCOMPARE(d->items()[0].vision, std::optional<QJsonObject>(QJsonObject{{"action", "走"}}));

        // Starting binds the placed file; the unplaced one is not sent, and with nothing
        // failed the dialog closes.
        auto starting = d->start();
        QTRY_COMPARE(shop.writes("POST", "/projects/5/clips").size(), 1);
        QCOMPARE(shop.writes("POST", "/projects/5/clips").first().jsonObject().value("shot_no").toInt(), 3);
        QCOMPARE(shop.writes("POST", "/projects/5/clips").first().jsonObject().value("vision").toObject(), QJsonObject());
        QTRY_COMPARE(win.routes().size(), 0);
    }
};
MEWSTEAD_TEST(TestBatchDialog)

#include "test_batch_dialog.moc"
