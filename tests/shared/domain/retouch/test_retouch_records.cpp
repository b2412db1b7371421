/*
 * Pins the retouch records and the Chinese texts shown for them. Reading never throws in these
 * cases: bad values fall back to defaults and unknown list entries are mostly dropped, so a newer
 * or broken answer still gives a usable job. The later tests feed such jobs, plans and durations
 * to RtCopy and compare the finished wording. JSON is written with single quotes and goes through
 * jo.
 */
#include "shared/domain/retouch/retouch.h"
#include "shared/domain/retouch/retouch_copy.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace domain_test;

namespace {
// Reduces the variants to their ids in list order, so a test can compare the order in one line.
QList<qint64> variantIds(const RetouchJob &j)
{
    QList<qint64> out;
    for (const RetouchVariant &v : j.variants)
        out.append(v.id);
    return out;
}
} // namespace

class TestRetouchRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void jobDefaultsNeverThrow_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("empty") << "{}";
        // Each key has the wrong kind, and all three rows must end in the same job as an empty
        // object.
        QTest::newRow("wrong kinds") << "{'id': [1], 'cat_id': {}, 'variants': 'x', 'tasks': 5, 'stages': {},"
                                        " 'analysis': [], 'error': 'boom', 'cat': 'Mimi', 'created_at': 'soon',"
                                        " 'seen': [1], 'queue_ahead': 'many', 'notes': 3, 'skipped': [1, null]}";
        QTest::newRow("nulls") << "{'id': null, 'cat_id': null, 'batch_id': null, 'scene': null, 'status': null,"
                                  " 'variants': [null, 3, 'v'], 'analysis': null, 'error': null}";
    }
    void jobDefaultsNeverThrow()
    {
        QFETCH(QString, json);
        // The bytes from toUtf8 live until the end of this statement, which is long enough because
        // jo and fromJson both run inside it. Keeping the pointer in a variable would leave it
        // dangling.
        const RetouchJob j = RetouchJob::fromJson(jo(json.toUtf8().constData()));
        QCOMPARE(j.id, 0);
        QVERIFY(!j.catId && !j.batchId && !j.cat && !j.analysis && !j.error && !j.createdAt);
        QCOMPARE(j.scene, QStringLiteral("viewer"));
        QCOMPARE(j.status, RetouchJobStatus::queued);
        // An unreadable status becomes queued, and a queued job counts as active.
        QVERIFY(j.active());
        QVERIFY(j.variants.isEmpty() && j.tasks.isEmpty() && j.skipped.isEmpty() && j.notes.isEmpty());
        QVERIFY(!j.seen);
        QCOMPARE(j.queueAhead, 0);
        QVERIFY(!j.primaryVariant());
    }

    void jobFields()
    {
        const RetouchJob j = RetouchJob::fromJson(jo(
            "{'id': '12', 'cat_id': 7.9, 'batch_id': '', 'status': 'sleeping', 'stage': 'nap',"
            " 'stages': ['analyze', 'nap', 'check'], 'tasks': ['enhance', 'glow', 'eye_clean', 'enhance'],"
            " 'scene': '', 'created_at': 0, 'finished_at': 1700000000000, 'error': {},"
            " 'skipped': [{'task': 'bg_replace', 'reason': '有人脸'}, {'task': 'sparkle'}], 'cat': {'name': '小白'}}"));
        QCOMPARE(j.id, 12);
        // The fraction of 7.9 is cut off, and the id before it may be text.
        QCOMPARE(j.catId, 7);
        QVERIFY(!j.batchId); // empty text: none on a job
        // An unknown status falls back to queued, but an unknown stage becomes none, since a stage
        // is optional.
        QCOMPARE(j.status, RetouchJobStatus::queued);
        QVERIFY(!j.stage);
        QCOMPARE(j.stages, (QList<RetouchStage>{RetouchStage::analyze, RetouchStage::check}));
        // Unknown tasks are dropped while order and repeats are kept, so enhance appears twice.
        QCOMPARE(j.tasks, (QList<RetouchTask>{RetouchTask::enhance, RetouchTask::eyeClean, RetouchTask::enhance}));
        // An empty scene stays empty; the "viewer" default is for an absent, null or wrong kind of
        // value.
        QCOMPARE(j.scene, QString());
        // The timestamp 0 means no time, not 1970.
        QVERIFY(!j.createdAt);
        QCOMPARE(j.finishedAt->toMSecsSinceEpoch(), 1700000000000);
        // An empty error map still makes an error, with a default code. In the tests above, a text
        // or null in its place gives none.
        QCOMPARE(j.error->code, QStringLiteral("engine_failed"));
        QCOMPARE(j.skipped.size(), 2);
        QCOMPARE(j.skipped[0].task, RetouchTask::bgReplace);
        // A skipped entry survives an unknown task: the enum is empty but the key is kept as text.
        // In the tasks list the same unknown name would be dropped.
        QVERIFY(!j.skipped[1].task);
        QCOMPARE(j.skipped[1].taskKey, QStringLiteral("sparkle"));
        QCOMPARE(j.catName(), QStringLiteral("小白"));
    }

    void seenFlag_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("seen");
        QTest::newRow("text 1") << "{'seen': '1'}" << true;
        // Any row with a number other than 0 counts as seen; text counts just as "1" or "true",
        // and the case matters.
        QTest::newRow("number 2") << "{'seen': 2}" << true;
        QTest::newRow("true") << "{'seen': true}" << true;
        QTest::newRow("text true") << "{'seen': 'true'}" << true;
        QTest::newRow("text yes") << "{'seen': 'yes'}" << false;
        QTest::newRow("TRUE") << "{'seen': 'TRUE'}" << false;
        QTest::newRow("zero") << "{'seen': 0}" << false;
        QTest::newRow("list") << "{'seen': [1]}" << false;
    }
    void seenFlag()
    {
        QFETCH(QString, json);
        // QTEST compares with the column of the given name in the current row.
        QTEST(RetouchJob::fromJson(jo(json.toUtf8().constData())).seen, "seen");
    }

    void queueAhead_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("ahead");
        QTest::newRow("text 3") << "{'queue_ahead': '3'}" << qint64(3);
        QTest::newRow("2.7") << "{'queue_ahead': 2.7}" << qint64(2);
        // Cut towards zero, not rounded down to -3.
        QTest::newRow("-2.7") << "{'queue_ahead': -2.7}" << qint64(-2);
        // Text has to be a whole number; "2.7" is not cut like the real number but gives 0.
        QTest::newRow("text 2.7") << "{'queue_ahead': '2.7'}" << qint64(0);
        QTest::newRow("text x") << "{'queue_ahead': 'x'}" << qint64(0);
    }
    void queueAhead()
    {
        QFETCH(QString, json);
        QTEST(RetouchJob::fromJson(jo(json.toUtf8().constData())).queueAhead, "ahead");
    }

    void variantsSortedStablyAndPrimary()
    {
        const RetouchJob j = RetouchJob::fromJson(
            jo("{'variants': [{'id': 1, 'sort': 2, 'recommended': true}, {'id': 2, 'sort': 1}, {'id': 3, 'sort': 1}]}"));
        // Variants are ordered by sort. Ids 2 and 3 share sort 1 and keep the order they were sent
        // in, so a sort that isn't stable could swap them.
        QCOMPARE(variantIds(j), (QList<qint64>{2, 3, 1}));
        // The recommended variant is primary even though it comes last in the list.
        QCOMPARE(j.primaryVariant()->id, 1);
        const RetouchJob none = RetouchJob::fromJson(jo("{'variants': [{'id': 1, 'sort': 2}, {'id': 2, 'sort': 1}, {'id': 3, 'sort': 1}]}"));
        // With none recommended, the first one after sorting is taken, not the first one sent.
        QCOMPARE(none.primaryVariant()->id, 2);
        const RetouchVariant v = none.variants.first();
        QCOMPARE(v.backdrop, QStringLiteral("plain"));
        QCOMPARE(v.kind, RetouchBackdropKind::plain);
        QVERIFY(!v.angle);
        // copyWith takes a given list as it is.
        const RetouchJob c = none.copyWith(true, QList<RetouchVariant>{none.variants[2], none.variants[0]});
        QVERIFY(c.seen);
        // The list is 2, 3, 1 after sorting, so elements 2 and 0 are the ids 1 and 2. Sorting
        // again would turn them round.
        QCOMPARE(variantIds(c), (QList<qint64>{1, 2}));
    }

    void batchCountsFromJobs()
    {
        const RetouchBatch b = RetouchBatch::fromJson(
            jo("{'batch_id': 'b1', 'jobs': [{'status': 'done'}, {'status': 'partial'}, {'status': 'failed'},"
               " {'status': 'running'}, 7], 'skipped': [{'cat_id': '5', 'reason': 'no_photo'}, 'x']}"));
        // Without counts in the JSON they come from the jobs. The stray 7 is ignored, which leaves
        // four; a partial job counts as done, so 2 are done and 1 has failed.
        QCOMPARE(b.total, 4);
        QCOMPARE(b.done, 2);
        QCOMPARE(b.failed, 1);
        // 2 + 1 is less than 4, as one job is still running.
        QVERIFY(!b.finished());
        QCOMPARE(b.skipped, (QList<RetouchBatchSkip>{{5, QStringLiteral("no_photo")}}));
        // An empty batch isn't finished, even though 0 of 0 would add up.
        QVERIFY(!RetouchBatch::fromJson(jo("{'total': 0, 'done': 0}")).finished());
        QVERIFY(RetouchBatch::fromJson(jo("{'total': '2', 'done': 1, 'failed': 1}")).finished());
        // A batch without an id has an empty text, where a job has none.
        QCOMPARE(RetouchBatch::fromJson(jo("{}")).batchId, QString());
    }

    void smallRecords()
    {
        const RetouchAnalysis a = RetouchAnalysis::fromJson(QJsonObject{});
        // A missing angle becomes eye here, whereas a variant leaves it unset.
        QCOMPARE(a.angle, RetouchAngle::eye);
        QVERIFY(!a.faces);
        QCOMPARE(a.pets, 1);
        QCOMPARE(a.edgeQuality, QStringLiteral("good"));
        QVERIFY(RetouchError::fromJson(jo("{'code': 'no_pet'}")).noPet());
        QVERIFY(RetouchError::fromJson(jo("{'code': 'not_photo'}")).notPhoto());
        const RetouchAdoption ad = RetouchAdoption::fromJson(jo("{'adoption_id': '9', 'cat': {'id': 7}}"));
        QCOMPARE(ad.adoptionId, 9);
        // The cat id can come from the nested cat map; a bare number in that place, as in the next
        // check, is ignored.
        QCOMPARE(ad.catId, 7);
        QVERIFY(!RetouchAdoption::fromJson(jo("{'cat': 7}")).catId);
        QCOMPARE(RetouchExport::fromJson(QJsonObject{}).filenameHint, QStringLiteral("retouch"));
    }

    void backdrops()
    {
        const RetouchBackdrop odd = RetouchBackdrop::fromJson(
            jo("{'id': 'studio:x', 'kind': 'studio', 'angles': ['top', 'sideways'], 'thumb_url': '', 'swatch': ['#fff', 3]}"));
        QCOMPARE(odd.angles, QList<RetouchAngle>{RetouchAngle::top});
        QVERIFY(!odd.thumbUrl);
        // Entries that aren't text are converted, not dropped.
        QCOMPARE(odd.swatch, (QStringList{QStringLiteral("#fff"), QStringLiteral("3")}));
        const RetouchBackdrop bare = RetouchBackdrop::fromJson(jo("{'kind': 'marble', 'angles': ['nope']}"));
        QCOMPARE(bare.kind, RetouchBackdropKind::plain);
        // When no known angle is left the backdrop offers all three, so it can't end up with
        // nothing to choose. With at least one known angle, as above, just the known ones stay.
        QCOMPARE(bare.angles, (QList<RetouchAngle>{RetouchAngle::eye, RetouchAngle::top, RetouchAngle::close}));
        QCOMPARE(RetouchBackdrop::builtIn().size(), 12);
        // The order of the built-in list matters, since its first entry is fixed here.
        QCOMPARE(RetouchBackdrop::builtIn().first().id, QStringLiteral("studio:paper"));
    }

    void eta_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "约 10 秒";
        QTest::newRow("-7") << qint64(-7) << "约 10 秒";
        // Below 55 seconds the text rounds to the nearest ten, with 5 going up: 44 gives 40 and 45
        // gives 50. Zero and negative values are raised to 10.
        QTest::newRow("44") << qint64(44) << "约 40 秒";
        QTest::newRow("45") << qint64(45) << "约 50 秒";
        QTest::newRow("54") << qint64(54) << "约 50 秒";
        // 55 would round to 60 seconds, so the text switches to minutes here.
        QTest::newRow("55") << qint64(55) << "约 1 分钟";
        QTest::newRow("89") << qint64(89) << "约 1 分钟";
        // Minutes round to the nearest too: 89 / 60 is 1.48 and gives 1, while 90 / 60 is 1.5 and
        // gives 2.
        QTest::newRow("90") << qint64(90) << "约 2 分钟";
        QTest::newRow("180") << qint64(180) << "约 3 分钟";
        // 10000 seconds are nearly 167 minutes, but the text stops at 99.
        QTest::newRow("10000") << qint64(10000) << "约 99 分钟";
    }
    void eta()
    {
        QFETCH(qint64, seconds);
        QTEST(RtCopy::eta(seconds), "text");
    }

    void planSeconds_data()
    {
        QTest::addColumn<int>("plan");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("sale") << int(RetouchPlan::sale) << 3 << qint64(60);
        QTest::newRow("scene") << int(RetouchPlan::scene) << 3 << qint64(40);
        QTest::newRow("cutout") << int(RetouchPlan::cutout) << 3 << qint64(30);
        // A custom plan grows with its tasks, 12 giving 120 seconds, and doesn't fall below 30.
        QTest::newRow("custom 12") << int(RetouchPlan::custom) << 12 << qint64(120);
        QTest::newRow("custom 0") << int(RetouchPlan::custom) << 0 << qint64(30);
        // -1 stands for leaving the argument out, so this row checks the default of the second
        // parameter.
        QTest::newRow("custom default") << int(RetouchPlan::custom) << -1 << qint64(60);
    }
    void planSeconds()
    {
        QFETCH(int, plan);
        QFETCH(int, tasks);
        // The choice between the two calls is needed because a default argument can't be asked for
        // by a value.
        const qint64 s = tasks < 0 ? RtCopy::planSeconds(RetouchPlan(plan)) : RtCopy::planSeconds(RetouchPlan(plan), tasks);
        QTEST(s, "seconds");
    }

    void status_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("queued") << "{'status': 'queued'}" << "排队中";
        QTest::newRow("running") << "{'status': 'running'}" << "修图中";
        QTest::newRow("failed") << "{'status': 'failed'}" << "没修好";
        // Canceled and failed share one text.
        QTest::newRow("canceled") << "{'status': 'canceled'}" << "没修好";
        QTest::newRow("done unseen") << "{'status': 'done', 'variants': [{'id': 1}]}" << "待确认";
        // For a finished job the seen flag decides between waiting for confirmation and completed.
        QTest::newRow("done seen") << "{'status': 'done', 'seen': true}" << "已完成";
        // An adopted variant comes before the seen flag, so seen and unseen jobs get the same
        // text, and a partial job is treated like a done one.
        QTest::newRow("adopted unseen") << "{'status': 'partial', 'variants': [{'id': 1, 'adopted': ['cover']}]}" << "已采用";
        QTest::newRow("adopted seen") << "{'status': 'done', 'seen': 1, 'variants': [{'adopted': ['album']}]}" << "已采用";
    }
    void status()
    {
        QFETCH(QString, json);
        QTEST(RtCopy::status(RetouchJob::fromJson(jo(json.toUtf8().constData()))), "text");
    }

    void labels()
    {
        QCOMPARE(RtCopy::stage(RetouchStage::done), QString());
        // The done stage has a label that is empty, while no stage at all gives no label; callers
        // have to tell the two apart.
        QVERIFY(RtCopy::stage(RetouchStage::done)->isEmpty());
        QVERIFY(!RtCopy::stage(std::nullopt));
        // The same task has two wordings, a phrase for the applied change and a shorter name.
        QCOMPARE(RtCopy::appliedLabel(RetouchTask::enhance), QStringLiteral("调光线"));
        QCOMPARE(RtCopy::taskLabel(RetouchTask::enhance), QStringLiteral("光线"));
        QCOMPARE(RtCopy::angleMissing(RtCopy::angleLabel(RetouchAngle::close)), QStringLiteral("这个背景没有特写机位"));
        QCOMPARE(RtCopy::bannerBatch(7), QStringLiteral("批量修图完成 · 7 只已做好"));
        QCOMPARE(RtCopy::batchProgress(2, 5), QStringLiteral("2 / 5 完成"));
        // Chains the helpers as a caller would: the scene plan takes 40 seconds, and the button
        // text carries them in the wording that eta gives.
        QCOMPARE(RtCopy::startCta(RtCopy::planSeconds(RetouchPlan::scene)), QStringLiteral("开始修图 · 约 40 秒"));
    }
};

MEWSTEAD_TEST(TestRetouchRecords)
#include "test_retouch_records.moc"
