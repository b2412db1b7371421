/*
 * Tests the usage events from recording to delivery, and the filter that limits crash reports. A
 * tracked event is cleaned, queued in a storage container and posted in batches to a loopback
 * service once a token and a merchant are stored; the tests look at both the queue and the
 * recorded requests. Sessions and retry waits are driven by a fake clock. Analytics and storage
 * keep process-wide state, so each test that starts them resets them before and after, and opens
 * the storage paths before starting.
 */
#include "shared/core/services/analytics.h"
#include "shared/core/services/crash_filter.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <filesystem>
#include <memory>

using namespace mewstead::test;

namespace {
// Reporting switched on under the test runner, against a loopback service,
// with its own home and containers.
struct EventsFixture {
    // The address is set and the route is ready before anything starts. start() itself queues a
    // desk.app.launch event, so each test using this fixture begins with one event in the queue,
    // and the expected counts include it.
    EventsFixture()
    {
        qputenv("MEWSTEAD_API_BASE", server.baseUrl().toUtf8());
        server.on("POST", Analytics::kBatchPath, Answer::json(QJsonObject{{QStringLiteral("ok"), true}}));
        resetAll();
        Analytics::setCollectUnderTestRunner(true);
        await(StoragePaths::open());
        await(Analytics::start());
    }
    ~EventsFixture()
    {
        resetAll();
        // The switch is process-wide: left on, it would spoil nothingQueuedUnderTestRunner, which
        // relies on it being off.
        Analytics::setCollectUnderTestRunner(false);
        qunsetenv("MEWSTEAD_API_BASE");
    }
    static void resetAll()
    {
        Analytics::resetForTests();
        StoragePaths::resetForTests();
        StorageService::resetForTests();
    }
    // Sets the state both ways: a false argument removes the stored value, so a test can call this
    // again to move from one state to another. Events are collected in any of these states, but
    // sent only with both values present.
    void signIn(bool token = true, bool merchant = true)
    {
        if (token)
            StorageService::setToken(QStringLiteral("tok-1"));
        else
            StorageService::clearToken();
        if (merchant)
            StorageService::write(StorageService::kMerchantId, 7);
        else
            StorageService::remove(StorageService::kMerchantId);
    }
    // Reads the live container, not its file, so writes still pending are seen too. A missing key
    // reads as an empty array.
    static QJsonArray queue()
    {
        return StoragePaths::box(Analytics::kContainer)->value(Analytics::kQueueKey).toArray();
    }
    // Events of the request with index i, counted from 0 in the order the server recorded them.
    QJsonArray sentEvents(int i) const
    {
        return server.requests().at(i).jsonObject().value(QLatin1String("events")).toArray();
    }

    // Members are built in this order before the constructor body and destroyed in reverse after
    // the destructor body, so resetAll() runs while the server and the home folder still exist.
    FakeClock clock;
    TempHome home;
    LoopbackServer server;
};

// Feature keys in queue order; an event without one would show up as an empty string rather than
// be skipped.
QStringList names(const QJsonArray &events)
{
    QStringList out;
    for (const QJsonValue &e : events)
        out << e.toObject().value(QLatin1String("feature_key")).toString();
    return out;
}
} // namespace

class TestAnalytics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordsAndSendsCleanedEvents()
    {
        EventsFixture f;
        f.signIn();
        // A name of 65 characters and a blank one are dropped whole; neither shows up in the list
        // of names below. The spaces around desk.a are only trimmed.
        Analytics::track(QString(65, u'x'));
        Analytics::track(QStringLiteral("   "));
        Analytics::track(QStringLiteral("  desk.a  "), {{QStringLiteral("n"), QJsonValue()},
                                                        {QStringLiteral("one"), 1},
                                                        {QStringLiteral("yes"), true},
                                                        {QStringLiteral("long"), QString(200, u'é')}});
        AnalyticsMeta fifteen;
        // Keys k00 to k14, padded to two digits so that their sorted order is also their numeric
        // order.
        for (int i = 0; i < 15; ++i)
            fifteen.append({QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), i});
        Analytics::track(QStringLiteral("desk.b"), fifteen);
        Analytics::track(QStringLiteral("desk.c"));
        // The only entry is null and gets dropped, which leaves an empty meta object. desk.c,
        // tracked without meta, has no meta key at all.
        Analytics::track(QStringLiteral("desk.d"), {{QStringLiteral("n"), QJsonValue()}});
        await(Analytics::flushNow());

        QCOMPARE(f.server.count(), 1);
        const RecordedRequest r = f.server.last();
        // The token is sent bare, with no scheme word in front, and the merchant number 7 as text.
        QCOMPARE(r.header("authorization"), QByteArray("tok-1"));
        QCOMPARE(r.header("x-merchant-id"), QByteArray("7"));
        const QJsonObject body = r.jsonObject();
        QCOMPARE(body.value(QLatin1String("platform")).toString(), QStringLiteral("desktop"));
        QCOMPARE(body.value(QLatin1String("app_version")).toString(), Analytics::appVersion());
        const QJsonArray events = body.value(QLatin1String("events")).toArray();
        QCOMPARE(names(events), (QStringList{"desk.app.launch", "desk.a", "desk.b", "desk.c", "desk.d"}));
        // The launch names the system the program runs on.
        QCOMPARE(events[0].toObject().value(QLatin1String("meta")).toObject().value(QLatin1String("os")).toString(),
                 QStringLiteral("linux"));
        const QJsonObject a = events[1].toObject();
        // _s is the sequence number an event carries in the queue; it is taken off before sending.
        QVERIFY(!a.contains(QLatin1String("_s")));
        QCOMPARE(a.value(QLatin1String("session_id")).toString(), Analytics::sessionId());
        // The time is sent in UTC with exactly three digits of milliseconds and a closing Z.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"))
                    .match(a.value(QLatin1String("ts")).toString())
                    .hasMatch());
        const QJsonObject meta = a.value(QLatin1String("meta")).toObject();
        // QJsonObject returns its keys sorted, hence this order. The null entry n is gone, and
        // long was cut from 200 characters to 120.
        QCOMPARE(meta.keys(), (QStringList{"long", "one", "yes"}));
        QCOMPARE(meta.value(QLatin1String("one")).toInt(), 1);
        QCOMPARE(meta.value(QLatin1String("yes")).toBool(), true);
        QCOMPARE(meta.value(QLatin1String("long")).toString(), QString(120, u'é'));
        const QJsonObject b = events[2].toObject().value(QLatin1String("meta")).toObject();
        // Of fifteen entries the first twelve stay, k00 to k11.
        QCOMPARE(b.size(), 12);
        QVERIFY(b.contains(QLatin1String("k11")) && !b.contains(QLatin1String("k12")));
        QVERIFY(!events[3].toObject().contains(QLatin1String("meta")));
        QVERIFY(events[4].toObject().value(QLatin1String("meta")).isObject());
        QVERIFY(events[4].toObject().value(QLatin1String("meta")).toObject().isEmpty());
        // Sent: nothing left.
        QVERIFY(!StoragePaths::box(Analytics::kContainer)->contains(Analytics::kQueueKey));
    }

    void sendsOnlyWithTokenAndMerchant_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("merchant");
        QTest::newRow("neither") << false << false;
        QTest::newRow("token only") << true << false;
        QTest::newRow("merchant only") << false << true;
        QTest::newRow("both") << true << true;
    }
    void sendsOnlyWithTokenAndMerchant()
    {
        QFETCH(bool, token);
        QFETCH(bool, merchant);
        EventsFixture f;
        f.signIn(token, merchant);
        Analytics::track(QStringLiteral("desk.x"));
        await(Analytics::flushNow());
        QCOMPARE(f.server.count(), token && merchant ? 1 : 0);
        // The two events are the launch and desk.x. With either value missing both stay queued, so
        // nothing is lost by flushing too early.
        QCOMPARE(EventsFixture::queue().size(), token && merchant ? 0 : 2);
    }

    void batchesHoldAtMostHundred()
    {
        EventsFixture f;
        f.signIn(true, false); // collect, but do not send yet
        for (int i = 0; i < 249; ++i)
            Analytics::track(QStringLiteral("desk.e"), {{QStringLiteral("i"), i}});
        // 249 events and the launch.
        QCOMPARE(EventsFixture::queue().size(), 250);
        f.signIn();
        // Each awaited flush sends a single batch, so 250 events take three: 100, 100 and 50.
        for (int i = 0; i < 3; ++i)
            await(Analytics::flushNow());
        QCOMPARE(f.server.count(), 3);
        QCOMPARE(f.sentEvents(0).size(), 100);
        QCOMPARE(f.sentEvents(1).size(), 100);
        QCOMPARE(f.sentEvents(2).size(), 50);
        // The launch holds place 0, so the event with i = n is at place n + 1. The second batch
        // starts at place 100, which is i = 99.
        QCOMPARE(f.sentEvents(1)[0]
                     .toObject()
                     .value(QLatin1String("meta"))
                     .toObject()
                     .value(QLatin1String("i"))
                     .toInt(),
                 99);
        QVERIFY(EventsFixture::queue().isEmpty());
    }

    void twentiethQueuedEventStartsFlush()
    {
        EventsFixture f;
        f.signIn();
        // With the launch that makes 19, one short of the number that starts a flush.
        for (int i = 0; i < 18; ++i)
            Analytics::track(QStringLiteral("desk.e"));
        // Lets the event loop run, so that a flush started too early would have reached the server
        // by the check below.
        QTest::qWait(50);
        QCOMPARE(f.server.count(), 0); // 19 queued
        Analytics::track(QStringLiteral("desk.e"));
        QVERIFY(f.server.waitForRequests(1));
        QCOMPARE(f.sentEvents(0).size(), 20);
    }

    // After a failure, unforced flushes are held back until a wait has passed, and the wait grows
    // with the failures in a row. onLoggedIn() serves here as the unforced trigger, flushNow() as
    // the forced one.
    void failedSendsBackOff()
    {
        EventsFixture f;
        f.server.on("POST", Analytics::kBatchPath, Answer::status(500));
        f.signIn();
        await(Analytics::flushNow());
        QCOMPARE(Analytics::failedSends(), 1);
        int sent = 1;
        const QList<int> waitMinutes{1, 2, 4, 8, 15, 15};
        // Each round tries one second before the wait ends, when nothing may go out, and again
        // exactly at its end. For the first wait that is at 59 s and at 60 s.
        for (int i = 0; i < waitMinutes.size(); ++i) {
            f.clock.advance(waitMinutes[i] * 60'000LL - 1'000);
            Analytics::onLoggedIn();
            QTest::qWait(20);
            QCOMPARE(f.server.count(), sent);
            f.clock.advance(1'000);
            Analytics::onLoggedIn();
            QVERIFY(f.server.waitForRequests(++sent));
            // One failure came before the loop, so round i ends with i + 2. The server sees the
            // request before the client has handled the answer, so the count must be awaited;
            // otherwise the clock would move on before the new wait has begun.
            QTRY_COMPARE(Analytics::failedSends(), i + 2);
        }
        // A forced flush ignores the wait; success resets it.
        f.server.on("POST", Analytics::kBatchPath, Answer::json(QJsonObject{}));
        await(Analytics::flushNow());
        // Seven requests have failed by now, the first flush and six rounds, and this is the
        // eighth.
        QCOMPARE(f.server.count(), sent + 1);
        QCOMPARE(Analytics::failedSends(), 0);
        QVERIFY(EventsFixture::queue().isEmpty());
    }

    void eventsRecordedDuringSendStay()
    {
        EventsFixture f;
        auto pending = std::make_shared<DeferredAnswer>();
        f.server.on("POST", Analytics::kBatchPath, Answer::later(pending));
        f.signIn();
        auto flushed = std::make_shared<bool>(false);
        // The flag is a parameter and not a capture: a coroutine keeps its parameters in its own
        // frame, while captures belong to the lambda object, which is gone after this statement.
        [](std::shared_ptr<bool> done) -> QCoro::Task<> {
            co_await Analytics::flushNow();
            *done = true;
        }(flushed);
        // The answer is attached once the request has arrived, so the batch is already fixed when
        // desk.late is tracked.
        QTRY_VERIFY(pending->isAttached());
        Analytics::track(QStringLiteral("desk.late"));
        await(Analytics::flushNow()); // refused: one flush at a time
        QCOMPARE(f.server.count(), 1);
        pending->complete(Answer::json(QJsonObject{}));
        QTRY_VERIFY(*flushed);
        // Success removes just the events that were in the batch, here the launch.
        QCOMPARE(names(EventsFixture::queue()), QStringList{"desk.late"});
    }

    void queueSurvivesRestart()
    {
        EventsFixture f;
        f.signIn(true, false);
        Analytics::track(QStringLiteral("desk.before"));
        // Sequence number of the newest event before the restart, compared with the new launch
        // below.
        const qint64 lastSeq =
            EventsFixture::queue().last().toObject().value(QLatin1String("_s")).toInteger();
        // A new process: every handle and counter forgotten, the container read from disk.
        EventsFixture::resetAll();
        Analytics::setCollectUnderTestRunner(true);
        await(StoragePaths::open());
        await(Analytics::start());
        const QJsonArray q = EventsFixture::queue();
        QCOMPARE(names(q), (QStringList{"desk.app.launch", "desk.before", "desk.app.launch"}));
        // Numbering goes on after the stored events instead of starting over, so the new launch
        // stays behind the old events in sequence too.
        QVERIFY(q.last().toObject().value(QLatin1String("_s")).toInteger() > lastSeq);
        f.signIn();
        await(Analytics::flushNow());
        QCOMPARE(names(f.sentEvents(0)), names(q));
        QVERIFY(EventsFixture::queue().isEmpty());
    }

    // Events logged one per turn share their writes, and none is lost when the
    // program flushes (logout and merchant switch flush too) or quits.
    void spreadEventsReachTheFile_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("flush") << false;
        QTest::newRow("quit") << true;
    }
    void spreadEventsReachTheFile()
    {
        QFETCH(bool, quit);
        EventsFixture f; // signed out: nothing is sent, everything stays queued
        KvBox *box = StoragePaths::box(Analytics::kContainer);
        // Writes out what start() left pending, so that the count taken next covers the loop
        // alone.
        box->flush();
        const int writesBefore = box->fileWrites();
        constexpr int kEvents = 50;
        for (int i = 0; i < kEvents; ++i) {
            Analytics::track(QStringLiteral("desk.spread"), {{QStringLiteral("i"), i}});
            // Gives each event its own turn of the event loop. Without this, all fifty would fall
            // into one turn and a shared write would prove nothing.
            QCoreApplication::processEvents();
        }
        QVERIFY2(box->fileWrites() - writesBefore < kEvents, "one write per event");
        // aboutToQuit is a private signal and cannot be emitted from here, so it is invoked by
        // name. The direct connection runs the signal at once, before the checks below.
        if (quit)
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        else
            await(Analytics::flushNow());
        QVERIFY(!box->hasPendingWrite());

        // Reads the file itself, because the container would also show events that never reached
        // the disk.
        QFile file(box->mainPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray onDisk =
            QJsonDocument::fromJson(file.readAll()).object().value(Analytics::kQueueKey).toArray();
        QCOMPARE(names(onDisk).count(QStringLiteral("desk.spread")), kEvents);
        // The last event has i = 49, so the newest one was written as well.
        QCOMPARE(onDisk.last().toObject().value(QLatin1String("meta")).toObject().value(QLatin1String("i")).toInt(),
                 kEvents - 1);
    }

    void newSessionAfterThirtyIdleMinutes()
    {
        EventsFixture f;
        Analytics::track(QStringLiteral("desk.a"));
        const QString first = Analytics::sessionId();
        // 29 minutes of idling are within the limit and keep the session; the 31 minutes after
        // desk.b are beyond it. The next event then opens a new session, with a launch queued
        // ahead of it.
        f.clock.advance(29 * 60'000);
        Analytics::track(QStringLiteral("desk.b"));
        QCOMPARE(Analytics::sessionId(), first);
        f.clock.advance(31 * 60'000);
        Analytics::track(QStringLiteral("desk.c"));
        QVERIFY(Analytics::sessionId() != first);
        QCOMPARE(names(EventsFixture::queue()),
                 (QStringList{"desk.app.launch", "desk.a", "desk.b", "desk.app.launch", "desk.c"}));
    }

    void pageViewsRecordChangesOnly()
    {
        EventsFixture f;
        Analytics::pageView(QStringLiteral(" cats "), QStringLiteral("cats"), QStringLiteral("rail"));
        // The first name is compared after trimming, so this is a repeat and is not recorded. The
        // empty page below is left out as well.
        Analytics::pageView(QStringLiteral("cats"), QStringLiteral("cats"), QStringLiteral("rail"));
        Analytics::pageView(QStringLiteral(""), QStringLiteral("cats"), QStringLiteral("rail"));
        // After a login the page already shown is recorded again.
        Analytics::onLoggedIn();
        Analytics::pageView(QStringLiteral("cats"), QStringLiteral("cats"), QStringLiteral("boot"));
        QCOMPARE(names(EventsFixture::queue()),
                 (QStringList{"desk.app.launch", "desk.page.view", "desk.page.view"}));
    }

    void trimKeepsProtectedEvents()
    {
        QList<QJsonObject> q;
        for (const char *n : {"desk.app.launch", "desk.login.success", "desk.page.view"})
            q << QJsonObject{{QStringLiteral("feature_key"), QString::fromLatin1(n)}};
        // Three events and 498 make 501, one over the limit of 500, so exactly one has to go. The
        // login event must keep its place.
        for (int i = 0; i < 498; ++i)
            q << QJsonObject{{QStringLiteral("feature_key"), QStringLiteral("desk.e")},
                             {QStringLiteral("i"), i}};
        Analytics::_trim(q);
        QCOMPARE(q.size(), 500);
        QCOMPARE(q[2].value(QLatin1String("i")).toInt(), 0);
        QCOMPARE(q[1].value(QLatin1String("feature_key")).toString(), QStringLiteral("desk.login.success"));

        // Here all 501 events are protected. The limit still holds, and the oldest one, marked
        // first, is given up.
        QList<QJsonObject> all(
            501, QJsonObject{{QStringLiteral("feature_key"), QStringLiteral("desk.login.fail")}});
        all[0].insert(QStringLiteral("first"), true);
        Analytics::_trim(all);
        QCOMPARE(all.size(), 500);
        QVERIFY(!all[0].contains(QLatin1String("first")));
    }

    void repairedContainersAreReported()
    {
        TempHome home;
        EventsFixture::resetAll();
        Analytics::setCollectUnderTestRunner(true);
        await(StoragePaths::open());
        // The folder is known only after open(), and the broken file must be in place before
        // start() reads the container.
        const QString dir = StoragePaths::effectiveDirectory();
        {
            QFile f(dir + QStringLiteral("/analytics_desk.gs"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // JSON cut off in the middle of the array. The file is closed at the end of this
            // block, so the text is on disk before start().
            f.write("{\"queue_v1\": [");
        }
        await(Analytics::start());
        const QJsonArray q = EventsFixture::queue();
        // The repair does not stop the start: the launch is queued first, then an error event that
        // names the kind of trouble and the container.
        QCOMPARE(names(q), (QStringList{"desk.app.launch", "desk.app.error"}));
        const QJsonObject meta = q[1].toObject().value(QLatin1String("meta")).toObject();
        QCOMPARE(meta.value(QLatin1String("t")).toString(), QStringLiteral("StorageRepaired"));
        QCOMPARE(meta.value(QLatin1String("at")).toString(), Analytics::kContainer);
        EventsFixture::resetAll();
        Analytics::setCollectUnderTestRunner(false);
    }

    void nothingQueuedUnderTestRunner()
    {
        TempHome home;
        EventsFixture::resetAll();
        await(StoragePaths::open());
        await(Analytics::start());
        QVERIFY(!Analytics::isStarted());
        // While collecting is off, a tracked event goes to a list in memory that takeRecorded()
        // hands out, and the container stays untouched.
        Analytics::track(QStringLiteral("desk.x"));
        QCOMPARE(Analytics::takeRecorded().size(), 1);
        QVERIFY(!StoragePaths::box(Analytics::kContainer)->contains(Analytics::kQueueKey));
        EventsFixture::resetAll();
    }

    // A segment made of digits alone becomes :id and the query is cut off, so requests for
    // different records share one pattern. v2 stays because it also has a letter.
    void pathPattern_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("ids and query") << "/api/admin/cats/123/photos?x=1"
                                       << "/api/admin/cats/:id/photos";
        QTest::newRow("mixed segment kept") << "/api/admin/cat/record/v2"
                                            << "/api/admin/cat/record/v2";
        QTest::newRow("leading zeros") << "/api/admin/cats/0012"
                                       << "/api/admin/cats/:id";
    }
    void pathPattern()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QCOMPARE(Analytics::pathPattern(path), pattern);
    }

    void backoffSchedule()
    {
        // The index is the number of failures in a row. From 1 on the wait doubles, 1, 2, 4, 8,
        // and the fifth failure would give 16 but is capped at 15 minutes.
        const QList<qint64> minutes{1, 1, 2, 4, 8, 15, 15, 15, 15, 15, 15};
        for (int n = 0; n < minutes.size(); ++n)
            QCOMPARE(Analytics::_backoffMs(n), minutes[n] * 60'000);
        // Backslashes and capital letters must not hide a build folder.
        QVERIFY(Analytics::_isDevCopy(QStringLiteral("C:\\src\\app\\Build\\Windows\\x64\\runner\\app.exe")));
        QVERIFY(!Analytics::_isDevCopy(QStringLiteral("C:/Program Files/Mewstead/app.exe")));
    }

    // A copy run from this program's own build tree is a developer's, on this system as on the other.
    void devCopyOfThisSystemsBuildTree()
    {
        QVERIFY(Analytics::_isDevCopy(QStringLiteral("/home/dev/mewstead/build/desktop/mewstead")));
        // A folder named build with a dash and a suffix counts too, but builders, which merely
        // starts with the same letters, does not.
        QVERIFY(Analytics::_isDevCopy(QStringLiteral("/home/dev/mewstead/build-asan/desktop/mewstead")));
        QVERIFY(!Analytics::_isDevCopy(QStringLiteral("/usr/lib/mewstead/mewstead")));
        QVERIFY(!Analytics::_isDevCopy(QStringLiteral("/opt/builders/desktop/mewstead")));
    }
};
MEWSTEAD_TEST(TestAnalytics)

class TestCrashFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twentyPerMinute()
    {
        FakeClock clock;
        CrashFilter filter;
        const auto error = std::make_exception_ptr(std::runtime_error("boom"));
        // Admissions fall at 0 s, 1 s and so on up to 19 s, and the clock stands at 20 s after the
        // loop.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(filter.admit(error));
            clock.advance(1'000);
        }
        QVERIFY(!filter.admit(error));
        clock.advance(39'999); // 59.999 s after the first
        QVERIFY(!filter.admit(error));
        clock.advance(1);
        // A full 60 s after the first admission there is room again; the two refusals in between
        // have not prolonged the wait.
        QVERIFY(filter.admit(error));
    }

    void storageFileErrorsNeverAdmitted()
    {
        CrashFilter filter;
        const auto io = [](const char *path) {
            return std::make_exception_ptr(std::filesystem::filesystem_error(
                "write", std::filesystem::path(path), std::make_error_code(std::errc::io_error)));
        };
        // The error's type and its path decide together: a file error on a .gs or .bak container
        // counts, one on a photo does not.
        QVERIFY(CrashFilter::isStorageIo(io("/home/u/mewstead_desk.gs")));
        QVERIFY(CrashFilter::isStorageIo(io("/home/u/analytics_desk.bak")));
        QVERIFY(!CrashFilter::isStorageIo(io("/home/u/photo.jpg")));
        // A file error that carries no path cannot be tied to a container, and a different error
        // type does not count even when its text ends in .gs.
        QVERIFY(!CrashFilter::isStorageIo(std::make_exception_ptr(
            std::filesystem::filesystem_error("x", std::make_error_code(std::errc::io_error)))));
        QVERIFY(!CrashFilter::isStorageIo(std::make_exception_ptr(std::runtime_error("x.gs"))));
        QVERIFY(!filter.admit(io("/x/mewstead_desk.gs")));
        QVERIFY(filter.admit(io("/x/photo.jpg")));
    }
};
MEWSTEAD_TEST(TestCrashFilter)
#include "test_analytics.moc"
