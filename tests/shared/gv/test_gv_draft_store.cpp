// The draft store on timers the test moves by hand, against a loopback
// service: debounce and maximum waits, the back-off, a lost draft, refusals,
// a change during a save, disposal and the set-aside copy.

#include "shared/core/gv4/export/gv_draft_store.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/await.h"
#include "tests/support/net/scripted_answer.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace mewstead::test;

namespace {

// The 9 is the catId that DraftRig passes to the store, so the two have to change together.
const QString kDraftPath = QStringLiteral("/api/admin/cats/9/growth-video/v2/draft");
// Indexed by the order in which the store asks the factory for its timers. If that order changes,
// the logged names and the startsOf(4) calls, which mean the retry timer, go wrong.
const char *const kTimerNames[] = {"local", "localMax", "server", "serverMax", "retry"};

// Timers on a hand-moved clock; every start and every firing is logged.
class HandTimers {
public:
    // An empty due means the timer is stopped. The store owns these objects, and HandTimers only
    // points at them.
    struct Timer final : GvOneShot {
        HandTimers *owner = nullptr;
        int index = 0;
        std::optional<qint64> due;
        std::function<void()> fire;
        void start(qint64 ms, std::function<void()> f) override
        {
            // Starting a running timer replaces both its deadline and its callback, which is how a
            // debounce is pushed back. The start is logged even if the timer is stopped before it
            // fires.
            due = owner->now + ms;
            fire = std::move(f);
            owner->starts.append({index, ms});
        }
        void stop() override { due.reset(); }
        bool isActive() const override { return due.has_value(); }
    };

    GvOneShotFactory factory()
    {
        return [this] {
            auto t = std::make_unique<Timer>();
            t->owner = this;
            // Taken before the append, so the first timer gets index 0.
            t->index = int(timers.size());
            timers.append(t.get());
            return t;
        };
    }

    // Fires what falls due up to `target`, in time order.
    void advanceTo(qint64 target)
    {
        // Searches again after every firing, because a callback may start a timer that also falls
        // due before target.
        for (;;) {
            Timer *next = nullptr;
            for (Timer *t : timers)
                if (t->due && *t->due <= target && (!next || *t->due < *next->due))
                    next = t;
            if (!next)
                break;
            // The clock stands at the timer's own deadline while its callback runs, not at target.
            // A store asking for the time then sees 3500 even when the test advances straight to
            // 6999.
            now = *next->due;
            // Cleared before the call, so the timer is no longer active inside its callback and a
            // restart made there is not wiped afterwards.
            next->due.reset();
            fired.append({now, QString::fromLatin1(kTimerNames[next->index])});
            // Copied because the callback may start this same timer, which would replace the
            // function while it is running.
            std::function<void()> f = next->fire;
            f();
        }
        now = target;
    }
    QList<qint64> startsOf(int index) const
    {
        QList<qint64> out;
        for (const auto &[i, ms] : starts)
            if (i == index)
                out.append(ms);
        return out;
    }

    qint64 now = 0;
    QList<Timer *> timers;
    QList<std::pair<int, qint64>> starts;
    QList<std::pair<qint64, QString>> fired;
};

// A store for cat 9 wired to the loopback service and the hand-moved clock. Its saved document is
// a default GvDoc, whose ratio is 9:16, so tests use other ratios to make a change.
struct DraftRig {
    explicit DraftRig(std::optional<qint64> draftId = std::nullopt, std::optional<qint64> projectId = std::nullopt,
                      std::function<GvDraftMetaOf(const GvDoc &)> meta = {})
    {
        api = std::make_unique<GrowthVideoV2ApiService>(fix.client.get());
        GvDraftStore::Options o;
        o.catId = 9;
        o.draftId = draftId;
        o.projectId = projectId;
        o.saved = GvDoc();
        o.meta = std::move(meta);
        o.timers = timers.factory();
        o.nowMs = [this] { return timers.now; };
        store = std::make_unique<GvDraftStore>(api.get(), o);
    }
    static GvDoc docWith(const QString &ratio)
    {
        GvDoc d;
        d.ratio = ratio;
        return d;
    }
    static Answer saved(qint64 id)
    {
        return Answer::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("draft_id"), id}}}});
    }
    // The box holds each draft as JSON text. A missing key, a value that is not text and text that
    // does not parse all give nullopt.
    std::optional<ojson::Map> entry(const QString &key) const
    {
        const QJsonValue v = StoragePaths::box(GvDraftStore::kBoxName)->value(key);
        if (!v.isString())
            return std::nullopt;
        const auto parsed = ojson::read(v.toString().toUtf8());
        return parsed ? std::optional<ojson::Map>(parsed->toMap()) : std::nullopt;
    }
    // Gives empty text when there is no entry, so QTRY_COMPARE can poll it while the write is
    // still under way.
    QString ratioIn(const QString &key) const
    {
        const auto e = entry(key);
        return e ? e->value(QStringLiteral("doc")).toMap().value(QStringLiteral("ratio")).toString() : QString();
    }
    int puts() const { return fix.server.count("PUT", kDraftPath); }

    // Members are destroyed in reverse order, so the store goes first, while the api, the timers'
    // owner and the client it depends on still exist.
    ApiLoopbackFixture fix;
    HandTimers timers;
    std::unique_ptr<GrowthVideoV2ApiService> api;
    std::unique_ptr<GvDraftStore> store;
};

} // namespace

class TestGvDraftStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void debounces()
    {
        DraftRig r;
        r.fix.server.on("PUT", kDraftPath, DraftRig::saved(41));
        r.store->onChanged(DraftRig::docWith(QStringLiteral("1:1")));
        r.timers.advanceTo(1000);
        r.store->onChanged(DraftRig::docWith(QStringLiteral("3:4")));
        r.timers.advanceTo(2000);
        r.store->onChanged(DraftRig::docWith(QStringLiteral("9:16"))); // back to the saved document
        r.store->onChanged(DraftRig::docWith(QStringLiteral("1:1")));
        QCOMPARE(r.store->status(), GvSaveStatus::saving);
        // The last change came at 2000. The local wait of 1500 ends at 3500 and the server wait of
        // 5000 ends at 7000, so one millisecond earlier only the local copy has been written.
        r.timers.advanceTo(6999);
        QCOMPARE(r.timers.fired, (QList<std::pair<qint64, QString>>{{3500, QStringLiteral("local")}}));
        const QString key = QStringLiteral("gv4_draft:9:new");
        QTRY_COMPARE(r.ratioIn(key), QStringLiteral("1:1"));
        // The entry records when it was written, not when the document last changed at 2000.
        QCOMPARE(r.entry(key)->value(QStringLiteral("at")).toInt(), 3500);
        r.timers.advanceTo(7000);
        QCOMPARE(r.timers.fired.last(), (std::pair<qint64, QString>{7000, QStringLiteral("server")}));
        QTRY_COMPARE(r.store->status(), GvSaveStatus::saved);
        QCOMPARE(r.puts(), 1);
        QCOMPARE(r.store->draftId(), std::optional<qint64>(41));
        QTRY_VERIFY(!r.entry(key)); // the service has it now

        // A change every second: the maximum waits take over.
        r.timers.fired.clear();
        // Changes 1000 apart keep pushing back the waits of 1500 and 5000, so neither local nor
        // server fires. localMax fires 5000 after the first change at 8000 and every 5000 from
        // there, and serverMax fires once, 30000 after it.
        for (qint64 t = 8000; t <= 40000; t += 1000) {
            r.timers.advanceTo(t);
            r.store->onChanged(DraftRig::docWith(t % 2000 ? QStringLiteral("3:4") : QStringLiteral("1:1")));
        }
        QList<std::pair<qint64, QString>> expected{{13000, QStringLiteral("localMax")}, {18000, QStringLiteral("localMax")},
                                                   {23000, QStringLiteral("localMax")}, {28000, QStringLiteral("localMax")},
                                                   {33000, QStringLiteral("localMax")}, {38000, QStringLiteral("localMax")},
                                                   {38000, QStringLiteral("serverMax")}};
        // At 38000 both maximum waits are due, and localMax comes first because it was created
        // earlier.
        QCOMPARE(r.timers.fired, expected);
        QTRY_COMPARE(r.puts(), 2);
    }

    void offlineBacksOff()
    {
        DraftRig r;
        // The connection closes without an answer, which the store reports as offline, not as an
        // error.
        r.fix.server.on("PUT", kDraftPath, Answer::status(200).cutBeforeHeaders());
        // flush() sends at once and needs no timer, so this first request goes out at time 0 and
        // its failure starts the first retry.
        QVERIFY(!await(r.store->flush(DraftRig::docWith(QStringLiteral("1:1")))));
        QCOMPARE(r.store->status(), GvSaveStatus::offline);
        for (int i = 0; i < 6; ++i) {
            // A step of 60000 is as long as the longest back-off, so it covers any retry wait. The
            // checks below let the failure come back and the next retry start before the clock
            // moves again; otherwise a step could pass with nothing due.
            r.timers.advanceTo(r.timers.now + 60'000); // only the retry is due
            QTRY_COMPARE(r.puts(), 2 + i);
            QTRY_COMPARE(r.timers.startsOf(4).size(), 2 + i);
        }
        // The wait doubles from 5000 to 40000 and then stays at 60000, where doubling would have
        // given 80000. The first start comes from the flush and the other six from the loop.
        QCOMPARE(r.timers.startsOf(4), QList<qint64>({5000, 10000, 20000, 40000, 60000, 60000, 60000}));
        r.store->onChanged(DraftRig::docWith(QStringLiteral("3:4")));
        QCOMPARE(r.store->status(), GvSaveStatus::offline); // a change does not leave it
        r.fix.server.on("PUT", kDraftPath, DraftRig::saved(50));
        r.timers.advanceTo(r.timers.now + 100'000);
        QTRY_COMPARE(r.store->status(), GvSaveStatus::saved);
    }

    void lostDraftAndRefusals()
    {
        DraftRig r(5);
        // One flush uses up both answers: the 404 makes the store forget draft 5, and it sends the
        // document again without an id.
        r.fix.server.queue("PUT", kDraftPath, {Answer::status(404), DraftRig::saved(88)});
        r.store->onChanged(DraftRig::docWith(QStringLiteral("1:1")));
        r.timers.advanceTo(1500);
        QTRY_VERIFY(r.entry(QStringLiteral("gv4_draft:9:5")));
        QVERIFY(await(r.store->flush(DraftRig::docWith(QStringLiteral("3:4")))));
        QCOMPARE(r.store->draftId(), std::optional<qint64>(88));
        const QList<RecordedRequest> sent = r.fix.server.requestsTo(kDraftPath);
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.at(0).bodyText().contains(u"\"draft_id\":5"));
        // Leaving out draft_id is what asks the service for a new draft, here 88.
        QVERIFY(!sent.at(1).bodyText().contains(u"draft_id"));
        QTRY_VERIFY(!r.entry(QStringLiteral("gv4_draft:9:5")));
        // The document has been saved, so the local copy under the old id is removed and none is
        // left under the new one.
        QVERIFY(!r.entry(QStringLiteral("gv4_draft:9:88")));

        // A refusal: error, and no retry until the next change.
        r.fix.server.on("PUT", kDraftPath, Answer::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("不行")}}, 400));
        QVERIFY(!await(r.store->flush(DraftRig::docWith(QStringLiteral("1:1")))));
        QCOMPARE(r.store->status(), GvSaveStatus::error);
        // The log covers the whole test, so this also shows that the 404 started no retry.
        QVERIFY(r.timers.startsOf(4).isEmpty());
        // The clock has not moved since the flush, so this copy was written by flush() itself, not
        // by the local timer.
        QCOMPARE(r.ratioIn(QStringLiteral("gv4_draft:9:88")), QStringLiteral("1:1")); // the local copy stays

        r.store->dispose();
        QVERIFY(!await(r.store->flush(DraftRig::docWith(QStringLiteral("3:4")))));
        // Two requests from the first flush and one refused; the flush after dispose() returns
        // false and sends nothing.
        QCOMPARE(r.puts(), 3);
    }

    void serverFaultRetries()
    {
        DraftRig r;
        r.fix.server.on("PUT", kDraftPath, Answer::status(503));
        QVERIFY(!await(r.store->flush(DraftRig::docWith(QStringLiteral("1:1")))));
        // The service did answer, so the state is error and not offline, yet a retry is started as
        // it is after a lost connection.
        QCOMPARE(r.store->status(), GvSaveStatus::error);
        QCOMPARE(r.timers.startsOf(4), QList<qint64>({5000})); // unlike a refusal, a fault of the service is retried
        r.fix.server.on("PUT", kDraftPath, DraftRig::saved(70));
        r.timers.advanceTo(5000);
        QTRY_COMPARE(r.store->status(), GvSaveStatus::saved);
        QCOMPARE(r.puts(), 2);
    }

    void metaIsTidied_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QByteArray>("sent"); // the body without its document
        // 70 characters, the 60th outside the basic plane: cut by characters, never inside one.
        const QString longTitle = QString(59, QChar(0x6A58)) + QStringLiteral("😺") + QString(10, QChar(0x6A58));
        // The thumbnail is a local file and is left out of the request, and the duration of
        // 7200000 is limited to 3600000.
        QTest::newRow("long title, file thumbnail, two hours")
            << false << longTitle << QStringLiteral("file:///tmp/t.jpg") << qint64(7'200'000)
            << ("{\"title\":\"" + (QString(59, QChar(0x6A58)) + QStringLiteral("😺")).toUtf8() + "\",\"duration_ms\":3600000}");
        // A blank title is left out instead of being sent empty, the thumbnail address is trimmed,
        // and -5 becomes 0.
        QTest::newRow("blank title, web thumbnail, below zero")
            << false << QStringLiteral("   ") << QStringLiteral(" http://cdn.mewstead.example/t.jpg ") << qint64(-5)
            << QByteArray("{\"thumb_url\":\"http://cdn.mewstead.example/t.jpg\",\"duration_ms\":0}");
        // An exception in the meta function does not stop the save: the document goes out without
        // any meta, even though a title was at hand.
        QTest::newRow("the meta function fails") << true << QStringLiteral("小橘") << QString() << qint64(1000) << QByteArray("{}");
    }
    void metaIsTidied()
    {
        QFETCH(bool, throws);
        QFETCH(QString, title);
        QFETCH(QString, thumb);
        QFETCH(qint64, duration);
        QFETCH(QByteArray, sent);
        DraftRig r(std::nullopt, std::nullopt, [&](const GvDoc &) -> GvDraftMetaOf {
            if (throws)
                throw std::runtime_error("no cover yet");
            return GvDraftMetaOf{title, thumb, duration};
        });
        r.fix.server.on("PUT", kDraftPath, DraftRig::saved(12));
        QVERIFY(await(r.store->flush(DraftRig::docWith(QStringLiteral("1:1")))));
        const std::optional<ojson::Value> body = ojson::read(r.fix.server.requestsTo(kDraftPath).last().body);
        QVERIFY(body && body->isMap());
        ojson::Map rest = body->toMap();
        // The removal must succeed, which proves that the request carried the document. What is
        // left is compared as bytes, so the order of the meta keys counts and no other member may
        // be present.
        QVERIFY(rest.remove(QStringLiteral("doc")));
        QCOMPARE(ojson::write(rest), sent);
    }

    void changeDuringASave()
    {
        DraftRig r;
        auto pending = std::make_shared<DeferredAnswer>();
        r.fix.server.on("PUT", kDraftPath, Answer::later(pending));
        // The save is held in a shared handle so that it runs on while the test makes a change and
        // then releases the answer.
        async::Shared<bool> saving(r.store->flush(DraftRig::docWith(QStringLiteral("1:1"))));
        // Waits until the request has arrived, so that the change below surely comes after the
        // first document was sent.
        QTRY_COMPARE(r.puts(), 1);
        r.store->onChanged(DraftRig::docWith(QStringLiteral("3:4")));
        pending->complete(DraftRig::saved(60));
        QVERIFY(await(saving.wait()));
        // The save succeeded, but only for the older document, so the state must not become saved.
        QCOMPARE(r.store->status(), GvSaveStatus::saving);
        // The answer brought id 60, so the newer document is now kept under that id and the entry
        // for the new draft is gone. The clock does not move in this test, so the local timer has
        // no part in this.
        QTRY_COMPARE(r.ratioIn(QStringLiteral("gv4_draft:9:60")), QStringLiteral("3:4"));
        QVERIFY(!r.entry(QStringLiteral("gv4_draft:9:new")));
    }

    void setAsideCopyIsLeftAlone()
    {
        DraftRig r(7);
        r.fix.server.on("PUT", kDraftPath, DraftRig::saved(7));
        r.timers.now = 1000;
        r.store->onChanged(DraftRig::docWith(QStringLiteral("1:1")));
        r.timers.advanceTo(2500);
        QTRY_VERIFY(r.entry(QStringLiteral("gv4_draft:9:7")));
        QVERIFY(await(r.store->keepLocalAside()));
        // The last part of the key is the clock at the moment the copy was set aside, here 1000 +
        // 1500.
        const QString kept = QStringLiteral("gv4_draft_kept:9:7:2500");
        QCOMPARE(r.ratioIn(kept), QStringLiteral("1:1"));
        // Setting aside moves the entry: the working key is free again, and the next change below
        // fills it.
        QVERIFY(!r.entry(QStringLiteral("gv4_draft:9:7")));

        r.store->onChanged(DraftRig::docWith(QStringLiteral("3:4")));
        r.timers.advanceTo(4000);
        QTRY_COMPARE(r.ratioIn(QStringLiteral("gv4_draft:9:7")), QStringLiteral("3:4"));
        QVERIFY(await(r.store->flush(DraftRig::docWith(QStringLiteral("3:4")))));
        await(r.store->clearLocal());
        // Neither the successful save nor clearLocal() may touch the copy under its own key; only
        // dropKept() with that key removes it.
        QCOMPARE(r.ratioIn(kept), QStringLiteral("1:1"));
        const QList<GvKeptDraft> list = await(r.store->keptDrafts());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().doc.ratio, QStringLiteral("1:1"));
        await(r.store->dropKept(kept));
        QVERIFY(!r.entry(kept));
    }

    // Decides whether a stored entry belongs to the draft being opened. Ids match by value even
    // when stored as digits in text, and an entry without a draft_id is accepted for draft 5,
    // while a different id is refused.
    void localDraftMatches_data()
    {
        QTest::addColumn<std::optional<qint64>>("draftId");
        QTest::addColumn<std::optional<qint64>>("projectId");
        QTest::addColumn<QByteArray>("stored"); // draft_id and project_id members
        QTest::addColumn<bool>("used");
        QTest::newRow("new, both null") << std::optional<qint64>() << std::optional<qint64>() << QByteArray("\"draft_id\":null,\"project_id\":null") << true;
        QTest::newRow("project as digits") << std::optional<qint64>() << std::optional<qint64>(3) << QByteArray("\"project_id\":\"3\"") << true;
        QTest::newRow("another project") << std::optional<qint64>() << std::optional<qint64>(3) << QByteArray("\"project_id\":4") << false;
        QTest::newRow("draft without draft_id") << std::optional<qint64>(5) << std::optional<qint64>() << QByteArray("\"v\":1") << true;
        QTest::newRow("another draft") << std::optional<qint64>(5) << std::optional<qint64>() << QByteArray("\"draft_id\":6") << false;
    }
    void localDraftMatches()
    {
        QFETCH(std::optional<qint64>, draftId);
        QFETCH(std::optional<qint64>, projectId);
        QFETCH(QByteArray, stored);
        QFETCH(bool, used);
        DraftRig r(draftId, projectId);
        // The box is opened first because the entry is put in directly, before the store has done
        // any work of its own.
        await(StoragePaths::open(GvDraftStore::kBoxName));
        StoragePaths::box(GvDraftStore::kBoxName)
            ->put(r.store->key(), QString::fromUtf8("{" + stored + ",\"doc\":{\"ratio\":\"1:1\"}}"));
        const std::optional<GvDoc> doc = await(r.store->localDraft());
        QCOMPARE(doc.has_value(), used);
        if (used)
            QCOMPARE(doc->ratio, QStringLiteral("1:1"));
    }
};

MEWSTEAD_TEST(TestGvDraftStore)
#include "test_gv_draft_store.moc"
