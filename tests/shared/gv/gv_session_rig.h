/*
 * Runs a whole edit session in the test's process, with its outside world replaced by scripted
 * parts. The rig registers the service's answers first, then open() builds the session from deps()
 * and spins the event loop until loading ends. Timers, the session's clock and the draft store's
 * clock all read the same hand-moved time, so nothing timed by them happens until the test
 * advances it. Questions to the host are answered from queues, while notices, requests and
 * accepted tasks are recorded for the test to check. Anything that changes the dependencies, such
 * as the exporter, must be set before open().
 */
#pragma once
// An edit session against a loopback growth-video service, with a scripted
// host, fake engines, a hand-moved ticker and hand-moved timers.
//
//   SessionRig rig;                       // serves a draft of five dated photos for cat 9
//   GvEditSession &s = rig.open();        // starts it and waits until it has loaded
//   rig.host.resume = {true};             // answers of the host's questions, in order
//   rig.timers.advance(1500);             // fires what falls due
//
// The host records every notice (text, level, action label) and keeps the
// action callbacks, so a test can press a notice's action.

#include "shared/core/gv4/export/gv_draft_store.h"
#include "shared/core/gv4/export/gv_voice_synth.h"
#include "shared/core/gv4/session/gv_edit_session.h"
#include "shared/data/services/growth/growth_video_api_service.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "shared/domain/growth/growth_task.h"
#include "tests/shared/gv/gv_fake_engine.h"
#include "tests/shared/services/api_loopback_fixture.h"
#include "tests/support/await.h"
#include "tests/support/net/scripted_answer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

namespace gvtest {

// One-shot timers on a clock the test moves.
class HandOneShots {
public:
    // Shared between a timer and the clock's list, so the list stays valid when the timer is
    // destroyed. A negative due time means idle; 0 is a real due time, because the clock starts at
    // 0.
    struct Entry {
        qint64 due = -1;
        std::function<void()> fire;
    };
    struct Timer final : GvOneShot {
        HandOneShots *clock = nullptr;
        std::shared_ptr<Entry> e = std::make_shared<Entry>();
        // A timer that goes never fires afterwards (its owner is gone too).
        ~Timer() override
        {
            e->due = -1;
            e->fire = {};
        }
        void start(qint64 ms, std::function<void()> fire) override
        {
            e->due = clock->now + ms;
            e->fire = std::move(fire);
        }
        // Keeps the callback but makes the entry idle, which is enough for advance() to pass it
        // over.
        void stop() override { e->due = -1; }
        bool isActive() const override { return e->due >= 0; }
    };
    // The timers hold a plain pointer to this clock and read it in start(), so the clock must
    // outlive any timer that can still be started.
    GvOneShotFactory factory()
    {
        return [this] {
            auto t = std::make_unique<Timer>();
            t->clock = this;
            entries.push_back(t->e);
            return t;
        };
    }
    // Fires what falls due up to now + ms, earliest first; posted events run after each firing.
    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        // The list is searched afresh after each firing, because a callback may start, stop or
        // create timers. With two entries due at the same time, the one created first wins, as the
        // comparison is strict.
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto &e : entries)
                if (e->due >= 0 && e->due <= end && (!next || e->due < next->due))
                    next = e;
            if (!next)
                break;
            // The clock moves to the due moment before the callback runs, so a restart counts from
            // there. A timer that restarts itself every 500 ms fires at 500, 1000 and 1500 within
            // one advance(1500).
            now = next->due;
            // Cleared before the call: clearing it afterwards would wipe out a restart made by the
            // callback itself.
            next->due = -1;
            // A copy, because the callback may restart or destroy its own timer, and both replace
            // the stored function while it would still be running.
            std::function<void()> f = next->fire;
            f();
            QCoreApplication::processEvents();
        }
        // Covers the rest of the interval after the last firing, or all of it when nothing was
        // due.
        now = end;
    }
    qint64 now = 0;
    std::vector<std::shared_ptr<Entry>> entries;
};

struct Notice {
    QString text;
    GvNoticeLevel level = GvNoticeLevel::info;
    std::optional<QString> action;
    std::function<void()> onAction;
    bool closed = false;
};

class FakeHost : public GvSessionHost {
public:
    // Refers to its notice by index, since a pointer into the list could dangle once a later
    // notice makes it grow. Notices must therefore not be removed or reordered while a handle may
    // still close one.
    struct Handle final : GvNoticeHandle {
        FakeHost *host = nullptr;
        int index = 0;
        void close() override { host->notices[index].closed = true; }
    };
    QList<Notice> notices;
    // Scripted answers, taken from the front, one per question. A question asked when its queue is
    // empty gets nullopt.
    std::deque<std::optional<bool>> resume;
    std::deque<std::optional<QString>> leaveAnswers, exportAnswers, voiceAnswers, aiGateAnswers;
    std::deque<std::optional<QList<MediaWallItem>>> picks;
    // Unlike the queues, this one answer serves every template confirmation until the test changes
    // it.
    bool confirmAnswer = true;
    int resumeAsked = 0, leaveAsked = 0, leaves = 0, confirmAsked = 0, aiGateAsked = 0;
    QList<qint64> voiceAsked;
    QList<QStringList> pickAsked;
    QList<GrowthTask> accepted;
    // Optional replacement for the frame grab; when unset, defaultGrab() returns the fixed bytes
    // "jpeg".
    std::function<QCoro::Task<std::optional<QByteArray>>(QString, qint64)> grab;

    QStringList texts() const
    {
        QStringList out;
        for (const Notice &n : notices)
            out.append(n.text);
        return out;
    }
    GvNotice notify(const QString &message, const GvNoticeOptions &o) override
    {
        notices.append(Notice{message, o.level, o.actionLabel, o.onAction, false});
        auto h = std::make_shared<Handle>();
        h->host = this;
        h->index = int(notices.size() - 1);
        return h;
    }
    QString text(GvStr key, const QVariantList &args) override { return gvStrZh(key, args); }
    template <typename T>
    static T next(std::deque<T> &q)
    {
        // front() on an empty deque is undefined, so a question without a script gets a default
        // value, which for the optionals used here is nullopt.
        if (q.empty())
            return T();
        T v = q.front();
        q.pop_front();
        return v;
    }
    QCoro::Task<std::optional<bool>> askResume() override
    {
        ++resumeAsked;
        co_return next(resume);
    }
    QCoro::Task<std::optional<QString>> askLeaveUnsaved() override
    {
        ++leaveAsked;
        co_return next(leaveAnswers);
    }
    QCoro::Task<std::optional<QString>> askAiGate() override
    {
        ++aiGateAsked;
        co_return next(aiGateAnswers);
    }
    QCoro::Task<std::optional<QString>> askExportConfirm() override { co_return next(exportAnswers); }
    QCoro::Task<bool> confirmTemplate(QString) override
    {
        ++confirmAsked;
        co_return confirmAnswer;
    }
    QCoro::Task<std::optional<QString>> askVoiceFailed(qint64 count) override
    {
        voiceAsked.append(count);
        co_return next(voiceAnswers);
    }
    QCoro::Task<std::optional<QByteArray>> defaultGrab(std::shared_ptr<const GvFacts>, QString asset, qint64 ms) override
    {
        if (grab)
            co_return co_await grab(asset, ms);
        co_return QByteArray("jpeg");
    }
    QCoro::Task<std::optional<QList<MediaWallItem>>> pickFromWall(QStringList preselected) override
    {
        pickAsked.append(preselected);
        co_return next(picks);
    }
    void onExportAccepted(const GrowthTask &task) override { accepted.append(task); }
    void leave() override { ++leaves; }
};

// A material of the seeded draft.
struct Seg {
    QString key;
    QString kind = QStringLiteral("photo");
    QString date; // "2024-01-05"
    double seconds = 0;
};

// Builds the service's draft answer. An empty configKeys puts all segments into the config;
// otherwise just the named ones, still in the order of segs and not of configKeys. Each configured
// segment gets a duration of 2.5.
inline QJsonObject draftJson(const QList<Seg> &segs, qint64 maxClips = 30, qint64 minClips = 3,
                             const QStringList &configKeys = {}, const QJsonArray &music = {})
{
    QJsonArray segments, config;
    for (const Seg &s : segs) {
        QJsonObject o{{"key", s.key},
                      {"kind", s.kind},
                      {"url", QString(QStringLiteral("https://cdn.test/") + s.key)},
                      {"thumb_url", QString(QStringLiteral("https://cdn.test/t/") + s.key)}};
        // 2024-01-05 is sent as the moment 2024-01-04 16:00 UTC. A reader that took the day in UTC
        // would come out one day early.
        if (!s.date.isEmpty()) // midnight in UTC+8, as the service sends a calendar day
            o.insert("date", QDateTime(QDate::fromString(s.date, Qt::ISODate), QTime(0, 0), QTimeZone(8 * 3600))
                                 .toMSecsSinceEpoch());
        // Zero stands for no duration, and the key is then left out altogether.
        if (s.seconds > 0)
            o.insert("duration", s.seconds);
        segments.append(o);
    }
    for (const Seg &s : segs)
        if (configKeys.isEmpty() || configKeys.contains(s.key))
            config.append(QJsonObject{{"key", s.key}, {"dur", 2.5}});
    return QJsonObject{{"cat", QJsonObject{{"name", QStringLiteral("团子")}}},
                       {"segments", segments},
                       {"config", QJsonObject{{"segments", config}}},
                       {"limits", QJsonObject{{"min", minClips}, {"max", maxClips}}},
                       {"hooks", QJsonArray{QJsonObject{{"type", "data"}, {"lines", QJsonArray{QStringLiteral("长大了")}}}}},
                       {"music", music}};
}

// Dates are two days apart: p1 is 2024-01-02 and p5 is 2024-01-10. Keep n at 15 or below, since
// p16 would ask for January 32.
inline QList<Seg> photos(int n)
{
    QList<Seg> out;
    for (int i = 1; i <= n; ++i)
        out.append(Seg{QStringLiteral("p") + QString::number(i), QStringLiteral("photo"),
                       QStringLiteral("2024-01-%1").arg(i * 2, 2, 10, QChar(u'0'))});
    return out;
}

// Wraps a value in the service's envelope, with code 0 beside the data.
inline mewstead::test::Answer data(const QJsonValue &v)
{
    return mewstead::test::Answer::json(QJsonObject{{"code", 0}, {"data", v}});
}

class SessionRig {
public:
    // The services share the client of the loopback fixture. With autosave off, deps() leaves
    // draftStoreOf unset.
    explicit SessionRig(bool autosave = false) : m_autosave(autosave)
    {
        api = std::make_unique<GrowthVideoApiService>(fix.client.get());
        v2 = std::make_unique<GrowthVideoV2ApiService>(fix.client.get());
        synth = std::make_unique<GvTtsVoiceSynth>(api.get());
        serveDraft(draftJson(photos(5)));
        // Every key in the request gets the same focal point, x 0.5 and y 0.4, so the answer fits
        // whatever the session asks for.
        fix.server.on("POST", "/api/admin/growth-video/focal", [](const mewstead::test::RecordedRequest &r) {
            QJsonObject points;
            for (const QJsonValue &k : QJsonDocument::fromJson(r.body).object().value("keys").toArray())
                points.insert(k.toString(), QJsonObject{{"x", 0.5}, {"y", 0.4}});
            return data(QJsonObject{{"points", points}});
        });
        fix.server.on("GET", "/api/tts/voices", mewstead::test::Answer::status(404));
    }

    // The route is for cat 9, the id open() fills in when none is given. A session for another cat
    // needs its own route, and a changed draft must be served before open().
    void serveDraft(const QJsonObject &draft)
    {
        fix.server.on("POST", "/api/admin/cats/9/growth-video/draft", data(draft));
    }

    // Much of this is raw pointers into the rig and callbacks that capture it, so the result must
    // not be used after the rig is gone.
    GvEditSessionDeps deps()
    {
        GvEditSessionDeps d;
        d.api = api.get();
        d.draftsV2 = v2.get();
        d.projectsV2 = v2.get();
        d.synth = synth.get();
        d.exporter = exporter;
        d.engines = engines.factory();
        d.tickers = handTickers(&ticker);
        d.timers = timers.factory();
        // Session time starts at 0 and equals the timers' clock: after timers.advance(1500) it
        // reads 1500.
        d.nowMs = [this] { return timers.now; };
        // Each call makes a new cache over the same temporary directory, with a fetch that
        // completes without writing anything.
        d.mediaCache = [this] {
            return std::make_unique<GvMediaCache>(
                [this] { return cacheDir.path(); },
                [](QString, QString, GvMediaCache::Progress, std::shared_ptr<CancelToken>) -> QCoro::Task<> { co_return; });
        };
        if (m_autosave) {
            d.draftStoreOf = [this](qint64 catId, std::optional<qint64> draftId, std::optional<qint64> projectId,
                                    std::optional<GvDoc> saved, std::function<GvDraftMetaOf(const GvDoc &)> meta) {
                GvDraftStore::Options o;
                o.catId = catId;
                o.draftId = draftId;
                o.projectId = projectId;
                o.saved = saved;
                o.meta = meta;
                o.timers = timers.factory();
                // The same hand-moved clock on a large fixed base: after advance(1500) the store
                // reads 1700000001500 while the session reads 1500.
                o.nowMs = [this] { return 1'700'000'000'000 + timers.now; };
                return std::make_unique<GvDraftStore>(v2.get(), o);
            };
        }
        return d;
    }

    // Starts a session and waits until loading ended.
    GvEditSession &open(QVariantMap args = {})
    {
        if (!args.contains("cat_id"))
            args.insert("cat_id", 9);
        session = std::make_unique<GvEditSession>(&host, deps(), args);
        session->start();
        // Loading goes through real loopback requests, so this waits on the event loop for up to
        // 10 seconds. qFail() records the failure but does not leave this function; the caller
        // still gets the session.
        if (!QTest::qWaitFor([this] { return !session->loading(); }, 10000))
            QTest::qFail("the session did not load", __FILE__, __LINE__);
        QCoreApplication::processEvents();
        return *session;
    }

    // Lets queued recomputes run.
    void settle()
    {
        // The second pass gives a turn to work that was queued during the first.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    mewstead::test::ApiLoopbackFixture fix;
    std::unique_ptr<GrowthVideoApiService> api;
    std::unique_ptr<GrowthVideoV2ApiService> v2;
    std::unique_ptr<GvTtsVoiceSynth> synth;
    GvExporter *exporter = nullptr; // the test's own, when a case exports
    FakeEngineHub engines;
    HandTicker *ticker = nullptr;
    HandOneShots timers;
    QTemporaryDir cacheDir;
    FakeHost host;
    // Declared after the services, engines, timers and host it points to, because members are
    // destroyed in reverse order and the session has to go before them.
    std::unique_ptr<GvEditSession> session;

private:
    bool m_autosave;
};

} // namespace gvtest
