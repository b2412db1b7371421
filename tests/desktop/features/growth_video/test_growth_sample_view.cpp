// The sample view over a fake player that opens, or fails, on command.
#include "desktop/features/growth_video/desk/growth_sample_view.h"
#include "desktop/kit/base/interactive.h"
#include "shared/domain/growth/growth_editor.h"
#include "tests/support/test_registry.h"

#include <QFuture>
#include <QPromise>
#include <QTest>
#include <qcoro/qcorofuture.h>

namespace {

// Tests the sample view with a real GrowthEditor and players whose opening ends when the test says
// so. Each open() notes its address and waits on a promise kept in the shared gate, so a case can
// settle openings late, out of order or as failures. The live list follows player construction and
// destruction, which shows when the view lets a player go; its pointers do not own. A case changes
// the editor first, then calls sync() on the view, and turns the event loop where a settled
// opening has to take effect.
struct SampleGate {
    QList<QUrl> opened;
    QList<std::shared_ptr<QPromise<bool>>> pending;
    QList<class FakeSamplePlayer *> live;
};

// Keeps a plain pointer to the gate and uses it in the destructor, so the gate must outlive each
// player.
class FakeSamplePlayer final : public GvSamplePlayer {
public:
    explicit FakeSamplePlayer(SampleGate *gate) : m_gate(gate) { gate->live.append(this); }
    // An open() may still be waiting at this point. Clearing the flag tells it, once resumed, that
    // its player is gone.
    ~FakeSamplePlayer() override
    {
        *m_alive = false;
        m_gate->live.removeAll(this);
    }
    QCoro::Task<> open(QUrl url) override
    {
        m_gate->opened.append(url);
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        m_gate->pending.append(promise);
        QFuture<bool> f = promise->future();
        // The coroutine needs its own share of the flag: m_alive is a member and goes with the
        // player, while this copy lives in the coroutine's frame.
        const std::shared_ptr<bool> alive = m_alive;
        co_await f;
        // Must come before any use of a member, as the player may have been destroyed during the
        // wait.
        if (!*alive)
            co_return;
        // Failure reaches the view as an exception from the awaited task, and m_initialized stays
        // false.
        if (!f.result())
            throw std::runtime_error("cannot open");
        m_initialized = true;
    }
    void setLooping(bool on) override { looping = on; }
    void play() override { playing = true; }
    void pause() override { playing = false; }
    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override { return playing; }
    std::optional<double> aspectRatio() const override { return std::nullopt; }
    QImage frame() const override { return {}; }
    bool playing = false;
    bool looping = false;


private:
    SampleGate *m_gate;
    bool m_initialized = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The result has to be added before finish(), because a finished promise takes no more results and
// open() reads the result on resuming.
void settle(const std::shared_ptr<QPromise<bool>> &p, bool ok)
{
    p->addResult(ok);
    p->finish();
}

// The id is fixed, so a later status counts as an update of the same task. Without an address
// resultUrl is left unset rather than set to an empty string.
GrowthTask sampleTask(const QString &status, const QString &url = QString())
{
    GrowthTask t;
    t.id = 9;
    t.sample = true;
    t.status = status;
    if (!url.isEmpty())
        t.resultUrl = url;
    return t;
}

} // namespace

class TestGrowthSampleView : public QObject {
    Q_OBJECT

    GrowthEditor editor;
    SampleGate gate;

    // The caller owns the returned view. It points at the fixture's editor and gate, so it must be
    // destroyed before the next case resets them; the cases hold it in a local unique_ptr for
    // that.
    GrowthSampleView *view(bool starting = false)
    {
        GrowthSampleView::Fields f;
        f.editor = &editor;
        f.width = 200;
        f.onStart = [] {};
        f.starting = starting;
        f.players = [this] { return std::make_unique<FakeSamplePlayer>(&gate); };
        return new GrowthSampleView(f);
    }
    // Changes just the editor; the case still has to call sync() for the view to pick it up.
    void finish(const QString &url)
    {
        GrowthTask done = sampleTask(QStringLiteral("done"), url);
        editor.sampleUpdated(done);
    }

private Q_SLOTS:
    void init()
    {
        editor = GrowthEditor{};
        editor.draft = GrowthDraft{};
        gate = SampleGate{};
    }
    // An opening a case left waiting ends with it (as a failure), not in the program's last turn.
    void cleanup()
    {
        // The case's view is already gone, so a resumed open() stops at its alive check.
        for (const auto &p : std::as_const(gate.pending))
            if (!p->future().isFinished())
                settle(p, false);
        gate.pending.clear();
        QCoreApplication::processEvents();
    }

    void statesFollowTheEditor()
    {
        std::unique_ptr<GrowthSampleView> v(view());
        QCOMPARE(v->stateText(), QStringLiteral("先看前 5 秒的真实效果"));
        editor.sampleStarted(sampleTask(QStringLiteral("pending")), 2);
        // The text shows this 3 and not the 2 passed at the start.
        editor.sampleTask->queueAhead = 3;
        v->sync(false);
        QCOMPARE(v->stateText(), QStringLiteral("样片生成中,大约 10 秒\n前面还有 3 条\n可以先回编排,好了按钮上有红点"));
        QVERIFY(v->findChild<Spinner *>(QStringLiteral("gvSampleSpinner")));
        GrowthTask failed = sampleTask(QStringLiteral("failed"));
        // The padding checks that the message is trimmed before it is shown.
        failed.error = QStringLiteral(" 素材解码失败 ");
        editor.sampleUpdated(failed);
        v->sync(false);
        QCOMPARE(v->stateText(), QStringLiteral("样片没出来,不影响生成高清版\n素材解码失败"));
        QVERIFY(!v->findChild<Spinner *>(QStringLiteral("gvSampleSpinner")));
        // Stale once the settings change.
        editor.setRatio(QStringLiteral("1:1"));
        v->sync(false);
        QCOMPARE(v->stateText(), QStringLiteral("设置改过了,这版样片作废了"));
        QVERIFY(gate.opened.isEmpty());
    }

    // Two addresses in quick succession: only the last one plays.
    void onlyTheLastAddressPlays()
    {
        std::unique_ptr<GrowthSampleView> v(view());
        editor.sampleStarted(sampleTask(QStringLiteral("processing")), 0);
        finish(QStringLiteral("https://cdn.example/a.mp4"));
        v->sync(false);
        editor.sampleTask->resultUrl = QStringLiteral("https://cdn.example/b.mp4");
        v->sync(false);
        // No event loop turn is needed here: a QCoro task runs at once up to its first wait, so
        // both addresses are already noted.
        QCOMPARE(gate.opened.size(), 2);
        QCOMPARE(gate.live.size(), 1); // the first player is released
        // Settled in reverse, so the replaced opening finishes last. Its late success must not put
        // the first address back on screen.
        settle(gate.pending[1], true);
        settle(gate.pending[0], true);
        QTRY_VERIFY(v->showsVideo());
        QCOMPARE(v->address(), QUrl(QStringLiteral("https://cdn.example/b.mp4")));
        auto *player = static_cast<FakeSamplePlayer *>(v->player());
        QVERIFY(player->playing && player->looping);
        QCOMPARE(gate.live.size(), 1);
    }

    void failedAndNonHttp()
    {
        std::unique_ptr<GrowthSampleView> v(view());
        editor.sampleStarted(sampleTask(QStringLiteral("processing")), 0);
        finish(QStringLiteral("file:///etc/passwd"));
        v->sync(false);
        QVERIFY(gate.opened.isEmpty()); // never opened
        QVERIFY(!v->showsVideo());
        QVERIFY(v->findChild<Spinner *>(QStringLiteral("gvSampleSpinner"))); // it keeps its spinner
        editor.sampleTask->resultUrl = QStringLiteral("https://cdn.example/c.mp4");
        v->sync(false);
        // The refused address never reached open(), so the first pending promise belongs to the
        // https one.
        settle(gate.pending.first(), false);
        QTRY_COMPARE(v->stateText(), QStringLiteral("样片放不出来,稍后再试"));
        // A failure of a replaced opening marks nothing.
        editor.sampleTask->resultUrl = QStringLiteral("https://cdn.example/d.mp4");
        v->sync(false);
        // A new address clears the failure text and brings the spinner back. This opening is left
        // waiting for cleanup() to end.
        QVERIFY(v->stateText().isEmpty());
        QVERIFY(v->findChild<Spinner *>(QStringLiteral("gvSampleSpinner")));
    }
};

MEWSTEAD_TEST(TestGrowthSampleView)
#include "test_growth_sample_view.moc"
