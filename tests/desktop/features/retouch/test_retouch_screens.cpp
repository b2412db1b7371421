// Pictures of the retouch views for a person to look at, dark and light, in
// "<build>/screenshots/retouch": plan, custom, processing (queued and
// running), result, backdrop picker, failure, batch settings and review, the
// chat card and the hover pill. Nothing compares them.

#include "desktop/features/retouch/retouch_agent_card.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_test_page.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/features/retouch/retouch_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>

using namespace mewstead::test;
using Phase = RetouchDialog::Phase;

namespace {
struct ThemeGuard {
    ~ThemeGuard() { AT::applyMode(QStringLiteral("dark")); }
};

void shot(RetouchFixture &f, const QString &mode, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QVERIFY(f.win.w.grab().save(screenshotDir(QStringLiteral("retouch")) + u'/' + mode + u'_' + name + QStringLiteral(".png")));
}

RetouchDialog *openJob(RetouchFixture &f, qint64 id)
{
    async::detach(showRetouchJob(&f.win.w, std::nullopt, id));
    RetouchDialog *d = nullptr;
    [&] { QTRY_VERIFY((d = f.dialog()) != nullptr); }();
    [&] { QTRY_VERIFY(d->phase() != Phase::loading); }();
    return d;
}

void closeAll(RetouchFixture &f)
{
    for (DialogRoute *r : f.win.routes())
        r->pop();
    [&] { QTRY_VERIFY(f.win.routes().isEmpty()); }();
}
} // namespace

class TestRetouchScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }
    void screens()
    {
        QFETCH(QString, mode);
        ThemeGuard guard;
        AT::applyMode(mode);
        RetouchFixture f;
        AT::setReduceMotion(true); // still pictures
        f.win.w.setAutoFillBackground(true);
        QPalette pal = f.win.w.palette();
        pal.setColor(QPalette::Window, AT::bg);
        f.win.w.setPalette(pal);

        async::detach(showRetouchDialog(&f.win.w, f.source()));
        QTRY_VERIFY(f.dialog());
        shot(f, mode, QStringLiteral("plan"));
        f.dialog()->choosePlan(RetouchPlan::custom);
        f.dialog()->setPhase(Phase::custom);
        f.dialog()->toggle(RetouchTask::styleTone);
        shot(f, mode, QStringLiteral("custom"));
        closeAll(f);

        const qint64 queued = f.rt.addJob({{"status", "queued"}, {"queue_ahead", 2}, {"cat", QJsonObject{{"name", "云朵"}}}});
        openJob(f, queued);
        shot(f, mode, QStringLiteral("processing_queued"));
        closeAll(f);
        const qint64 running = f.rt.addJob({{"status", "running"}, {"stage", "matting"}});
        openJob(f, running);
        shot(f, mode, QStringLiteral("processing_running"));
        closeAll(f);

        const qint64 done = f.rt.addJob({{"cat", QJsonObject{{"name", "云朵"}}}, {"cat_id", 7},
                                         {"notes", QJsonArray{"光线偏暗,已补光"}}});
        f.rt.finish(done, "done", QJsonObject{{"pets", 2}, {"edge_quality", "poor"}});
        RetouchDialog *d = openJob(f, done);
        QTRY_COMPARE(d->phase(), Phase::result);
        shot(f, mode, QStringLiteral("result"));
        await(d->openPicker());
        shot(f, mode, QStringLiteral("backdrop_picker"));
        closeAll(f);

        const qint64 failed = f.rt.addJob({});
        f.rt.fail(failed, QStringLiteral("no_pet"));
        openJob(f, failed);
        shot(f, mode, QStringLiteral("failure"));
        closeAll(f);

        const QList<QJsonObject> cats{
            QJsonObject{{"id", 7}, {"name", "云朵"}, {"thumb", "https://img.example.com/cats/7.jpg"}},
            QJsonObject{{"id", 8}, {"name", "墨砚"}, {"thumb", "https://img.example.com/retouch/8.jpg"}},
            QJsonObject{{"id", 9}, {"name", "小白"}, {"thumb", "https://img.example.com/cats/9.jpg"}}};
        async::detach(showRetouchBatch(&f.win.w, cats, QStringLiteral("list")));
        RetouchBatchDialog *b = nullptr;
        QTRY_VERIFY((b = f.opened<RetouchBatchDialog>()) != nullptr);
        shot(f, mode, QStringLiteral("batch_settings"));
        b->toggleCat(8);
        await(b->start());
        QTRY_COMPARE(b->phase(), RetouchBatchDialog::Phase::review);
        const QList<RetouchJob> jobs = b->batch()->jobs;
        f.rt.finish(jobs[0].id);
        f.rt.fail(jobs[1].id, QStringLiteral("engine_failed"));
        f.rt.refreshBatchCounts(b->batch()->batchId);
        f.watcher()->trackBatch(RetouchBatch::fromJson(f.rt.batches.value(b->batch()->batchId)));
        QTRY_COMPARE(b->batch()->done, 1);
        shot(f, mode, QStringLiteral("batch_review"));
        closeAll(f);

        QJsonArray variants;
        for (int i = 1; i <= 3; ++i)
            variants.append(QJsonObject{{"id", i}, {"url", QStringLiteral("https://img.example.com/v%1.jpg").arg(i)},
                                        {"name", QStringLiteral("背景 %1").arg(i)}, {"recommended", i == 1}});
        auto *page = new RetouchTestPage({.photoUrl = "https://img.example.com/cats/a.jpg", .catId = 7, .catName = "云朵",
                                          .selectedCats = cats,
                                          .artifact = QJsonObject{{"variants", variants}, {"applied", QJsonArray{"enhance"}},
                                                                  {"notes", QJsonArray{"台面由 AI 生成"}}}},
                                         &f.win.w);
        page->setGeometry(f.win.w.rect());
        page->show();
        page->hoverAction()->setHovered(true);
        shot(f, mode, QStringLiteral("chat_card_and_hover_pill"));
        AT::setReduceMotion(false);
    }
};

MEWSTEAD_TEST(TestRetouchScreens)
#include "test_retouch_screens.moc"
