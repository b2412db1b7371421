// The growth-video desk against a scripted draft service: how it reads its
// parameters, what its draft requests carry, the debounced refresh and the
// load numbers, the error screens, the tasks it follows through the real task
// center, its keys and its desk session; generation, the sample, the AI
// captions, the progress card and cancelling, read on the request bodies.

#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_music_picker.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtMath>

using namespace mewstead::test;

namespace {

// All three paths are fixed, and the first two name cat 12. Every view id below that should reach
// them therefore starts with "12@", and the part after the @ only separates desk sessions: "12@1"
// and "12@2" ask the same draft path.
const QString kDraftPath = QStringLiteral("/api/admin/cats/12/growth-video/draft");
const QString kGeneratePath = QStringLiteral("/api/admin/cats/12/growth-video");
const QString kCaptionsPath = QStringLiteral("/api/agent/content/growth-captions");

QJsonObject photoInfo(const QString &key, int day)
{
    return QJsonObject{{"key", key},
                       {"kind", "photo"},
                       {"url", QString(QStringLiteral("https://img.example/") + key + QStringLiteral(".jpg"))},
                       {"slots", QJsonObject{{"day_text", QString(QStringLiteral("第%1天").arg(day))}}}};
}

QJsonObject segCfg(const QString &key)
{
    return QJsonObject{{"key", key}, {"trim_start", -1}, {"dur", 0}, {"speed", 1}};
}

// A draft of cat 12 with `n` photos m1..mn.
QJsonObject draftOf(int n, const QJsonArray &missing = {})
{
    // Both lists are built in one loop so that each arranged segment in the config has a material
    // with the same key. With n = 3 this gives m1, m2 and m3, labelled day 10, 20 and 30. With n =
    // 0 both lists are empty, which is the draft of a cat with nothing to arrange.
    QJsonArray infos, segs;
    for (int i = 1; i <= n; ++i) {
        infos.append(photoInfo(QStringLiteral("m%1").arg(i), i * 10));
        segs.append(segCfg(QStringLiteral("m%1").arg(i)));
    }
    return QJsonObject{{"cat", QJsonObject{{"name", "小橘"}}},
                       {"segments", infos},
                       {"config", QJsonObject{{"segments", segs}}},
                       {"missing", missing},
                       {"end_card", QJsonObject{{"title", "小橘的成长"}}}};
}

// The admin endpoints answer inside an envelope of "code" and "data". The captions endpoint does
// not: aiCaptions scripts its lines at the top level with Answer::json, so wrapping that one in
// ok() would hide them.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// A body that is not a JSON object reads as an empty object here. A check that a key is absent
// passes on such a body too, so it says something only beside a check that another key has its
// value.
QJsonObject bodyOf(const RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

GrowthTask taskOf(qint64 id, const QString &status, bool sample = false)
{
    // The project is 90 for every task built here. A task that ends as "done" therefore leads to
    // project 90, and tests that let one finish script that project's address as well.
    GrowthTask t;
    t.id = id;
    t.status = status;
    t.sample = sample;
    t.projectId = 90;
    return t;
}

// The drawer's sample player here: counts its openings and opens nothing.
class CountingSamplePlayer final : public GvSamplePlayer {
public:
    // The counter is borrowed and must outlive the player. It points at the test object's
    // sampleOpens, which init sets back to zero.
    explicit CountingSamplePlayer(int *opened) : m_opened(opened) {}
    // The count goes up as soon as open is called, because a QCoro task runs at once up to its
    // first suspension and this one has none.
    QCoro::Task<> open(QUrl) override
    {
        ++*m_opened;
        co_return;
    }
    void setLooping(bool) override {}
    void play() override {}
    void pause() override {}
    // The player never reports itself ready, and its missing aspect ratio and null frame agree
    // with that, so the drawer has no picture to show whatever it asks.
    bool isInitialized() const override { return false; }
    bool isPlaying() const override { return false; }
    std::optional<double> aspectRatio() const override { return std::nullopt; }
    QImage frame() const override { return {}; }

private:
    int *m_opened;
};

} // namespace

// Each test gets a new backend and a new window, but the task center is one instance for the whole
// process. Its sessions, watched tasks and hooks would carry over from test to test, which is why
// both init and cleanup reset it. Desks are children of the window's widget and work with the
// center until they are deleted.
class TestGrowthVideoDesk : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;
    std::unique_ptr<OverlayWindow> win;
    ToastLog *log = nullptr;
    // An id without an entry answers nullopt, which tells the center nothing new, so the task
    // stays followed. Tests insert an entry at the moment the task should move on. A task that has
    // been deleted is a different answer, GrowthTask::gone.
    QHash<qint64, GrowthTask> polled; // what the task center's fetch answers
    qint64 account = 1;
    int sampleOpens = 0;

    GrowthTaskCenter &center() { return GrowthTaskCenter::instance(); }

    GrowthVideoDesk *open(const QJsonObject &params, bool waitLoaded = true)
    {
        // The window's widget owns the desk. A test may delete it early to look at what leaving
        // does; cleanup deletes whichever desks are still there.
        auto *desk = new GrowthVideoDesk(params, &win->w);
        win->w.layout()->addWidget(desk);
        desk->show();
        // The QTRY macros contain a bare return, which does not compile in a function that returns
        // a value, hence the lambda around them. On a timeout the lambda alone is left: the
        // failure is recorded, and the caller still gets its desk and goes on.
        if (waitLoaded)
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!desk->loading() && desk->screen() != u"skeleton", 10000); }();
        return desk;
    }
    static QJsonObject params(const QString &id, std::optional<qint64> projectId = std::nullopt)
    {
        QJsonObject p{{"id", id}, {"name", "小橘"}};
        // Without a project the key is left out altogether instead of being sent as null, so the
        // desk is opened just as by a caller that knows no project.
        if (projectId)
            p.insert("projectId", *projectId);
        return p;
    }
    void serveDraft(const QJsonObject &draft)
    {
        f->server.on("POST", kDraftPath, ok(draft));
    }
    // The result is null when the desk shows no such button. failedCard relies on this to check
    // which controls are absent; other callers hand the result to tap, which checks it.
    static GvButton *button(GrowthVideoDesk *desk, const char *name)
    {
        return desk->findChild<GvButton *>(QString::fromLatin1(name));
    }
    static void tap(QWidget *w)
    {
        // A failed check leaves tap but not the test that called it, so later failures in the same
        // test may just follow from a button that was not found here.
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static QJsonObject started(qint64 task, std::optional<qint64> project, bool sample = false)
    {
        QJsonObject r{{"ok", true}, {"task", QJsonObject{{"id", task}, {"status", "pending"}, {"sample", sample}}}};
        // The service may start a task without naming its project. Leaving project_id out lets a
        // test keep the desk without a project, as in the generatingDesk case that has no video.
        if (project)
            r.insert("project_id", *project);
        return r;
    }
    // A desk in the generating stage of task 8; with `video`, one that holds a finished work (project 90).
    GrowthVideoDesk *generatingDesk(bool video)
    {
        serveDraft(draftOf(3));
        f->server.on("POST", kGeneratePath, ok(started(8, std::nullopt)));
        GrowthVideoDesk *desk = nullptr;
        if (video) {
            // Project 90 is what task 7 loads when it is reported done. Its url is what makes the
            // desk hold a finished video, and the cancel tests depend on that difference.
            f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                         ok(QJsonObject{{"project_id", 90}, {"status", "done"}, {"url", "https://v.example/90.mp4"}}));
            // The session has to be filled before the desk is built, because the desk picks it up
            // while opening. Stage "generating" together with task 7 brings it up following that
            // task, with no generate request of its own.
            auto s = center().sessionFor(QStringLiteral("12@1"), 12);
            s->config = GrowthConfig{};
            s->taskId = 7;
            s->stage = QStringLiteral("generating");
            center().watch(taskOf(7, QStringLiteral("processing")), 12, QStringLiteral("小橘"), QStringLiteral("12@1"));
            desk = open(params("12@1"));
            // Task 7 is reported done once the desk exists, so its end reaches the desk through
            // the center's polling, the same way as a real one.
            polled.insert(7, taskOf(7, QStringLiteral("done")));
            [&] { QTRY_COMPARE(desk->stage(), GvStage::done); }();
            // Going back to compose keeps the finished video. The generation started below as task
            // 8 therefore runs on a desk that still has a work to fall back to.
            tap(desk->findChild<QWidget *>(QStringLiteral("gvBackToCompose")));
        } else {
            desk = open(params("12@1"));
        }
        tap(button(desk, "gvGenerateButton"));
        // The wait sits in a lambda for the same reason as in open: this function returns a
        // pointer, and the macro's bare return would not compile.
        [&] { QTRY_COMPARE(desk->stage(), GvStage::generating); }();
        return desk;
    }

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<BackendFixture>();
        win = std::make_unique<OverlayWindow>(WindowSetup{.size = QSize(900, 700)});
        // The layout belongs to the window's widget. open adds each desk through win->w.layout(),
        // so it has to exist before the first desk is made.
        new QVBoxLayout(&win->w);
        log = new ToastLog(win->host()->toastLayer());
        polled.clear();
        account = 1;
        center().reset();
        // A short interval brings a change in polled to the desk well inside the time the QTRY
        // checks wait.
        center().interval = 10;
        // The id is taken by value so that the coroutine keeps its own copy. The lambda reads
        // polled through this at every call, so a test changes the answer by changing the hash,
        // without installing a new function.
        center().fetchTask = [this](QString id) -> QCoro::Task<std::optional<GrowthTask>> {
            const qint64 n = id.toLongLong();
            co_return polled.contains(n) ? std::optional<GrowthTask>(polled.value(n)) : std::nullopt;
        };
        // The account is read at each call and not captured once, so the center sees whatever the
        // member holds at that time.
        center().currentAccount = [this] { return account; };
        sampleOpens = 0;
        // The factory is static and captures this. It has to be in place before a drawer shows its
        // sample, and cleanup clears it so that it does not outlive the test's state.
        GrowthVideoDesk::samplePlayers = [this] { return std::make_unique<CountingSamplePlayer>(&sampleOpens); };
        // Each desk with a cat also reads that cat's list of videos when it opens. An empty list
        // is scripted for every test so that this read gets a proper answer without each test
        // providing one.
        f->server.on("GET", QStringLiteral("/api/admin/cats/12/growth-videos"), ok(QJsonObject{{"items", QJsonArray{}}}));
    }
    void cleanup()
    {
        // The desks go first, while the center, the window and the backend still exist: a desk
        // that is deleted stops following its sample and leaves its session in the center. The
        // reset on the next line then drops what they left. Deleting the window first would take
        // the desks down with it in a less certain order.
        qDeleteAll(win->w.findChildren<GrowthVideoDesk *>(Qt::FindDirectChildrenOnly));
        center().reset();
        GrowthVideoDesk::samplePlayers = nullptr;
        win.reset();
        f.reset();
    }

    void paramsOf_data()
    {
        // The cat is the number before the @ of the id unless catId is itself a number:
        // "12@1760000000000" gives 12, catId 7 wins over "12@1", and catId "x" is passed over for
        // the 12 of the id. An id such as "abc" has no number to give, and 0 then means that no
        // cat is known.
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<qint64>("cat");
        QTest::newRow("id without catId") << QJsonObject{{"id", "12@1760000000000"}} << qint64(12);
        QTest::newRow("catId wins") << QJsonObject{{"id", "12@1"}, {"catId", 7}} << qint64(7);
        QTest::newRow("catId not a number") << QJsonObject{{"id", "12@1"}, {"catId", "x"}} << qint64(12);
        QTest::newRow("neither") << QJsonObject{{"id", "abc"}} << qint64(0);
        QTest::newRow("nothing") << QJsonObject{} << qint64(0);
    }
    void paramsOf()
    {
        QFETCH(QJsonObject, params);
        QFETCH(qint64, cat);
        QCOMPARE(GvDeskParams::of(params).catId, cat);
    }

    void paramKinds()
    {
        const GvDeskParams p = GvDeskParams::of(QJsonObject{{"id", "12@1"},
                                                            {"keys", QJsonArray{"a", 5}},
                                                            {"projectId", "33"},
                                                            {"template", "home"},
                                                            {"from", "make"}});
        // Values are converted where that makes sense: the number 5 in the key list becomes "5",
        // and the text "33" becomes project 33.
        QCOMPARE(p.keys, std::optional<QStringList>(QStringList{"a", "5"}));
        QCOMPARE(p.projectId, std::optional<qint64>(33));
        QCOMPARE(p.templateKey, std::optional<QString>(QStringLiteral("home")));
        const GvDeskParams q = GvDeskParams::of(QJsonObject{{"keys", "a"}, {"projectId", "x"}});
        // What cannot be converted counts as not given. A bare string is no key list and "x" is no
        // project, so both stay unset instead of turning into a list of one or a project 0.
        QVERIFY(!q.keys && !q.projectId && !q.templateKey);
    }

    void noCatAsksNothing()
    {
        GrowthVideoDesk *desk = open(QJsonObject{{"id", "abc"}});
        QCOMPARE(desk->screen(), QStringLiteral("noCat"));
        QCOMPARE(desk->findChild<EmptyState *>()->titleText(), QStringLiteral("没有指定是哪只猫"));
        // Nothing can be waited for when the point is that no request is sent. The pause gives a
        // late one time to arrive, and the count then covers every path, the cat's list of videos
        // included.
        QTest::qWait(50);
        QCOMPARE(f->server.count(), 0);
    }

    // Keys and template go out; missing keys feed the banner, not a toast; without keys they toast.
    void firstLoadAndMissing()
    {
        serveDraft(draftOf(3, QJsonArray{"gone1"}));
        QJsonObject p = params("12@1");
        p.insert("keys", QJsonArray{"m1", "m2", "m3", "gone1"});
        p.insert("template", "home");
        p.insert("from", "make");
        GrowthVideoDesk *desk = open(p);
        QCOMPARE(desk->screen(), QStringLiteral("compose"));
        const QJsonObject body = bodyOf(f->server.requestsTo(kDraftPath).first());
        // All four keys are sent, "gone1" among them. The desk does not sort out lost material
        // itself; it learns of it from the "missing" list in the answer.
        QCOMPARE(body.value("keys").toArray().size(), 4);
        QCOMPARE(body.value("template").toString(), QStringLiteral("home"));
        // The first load has no settings of its own yet, so it sends none, and the arrangement
        // comes from the service.
        QVERIFY(!body.contains("config"));
        QCOMPARE(desk->missingCount(), 1);
        // The preview starts on the last segment: three segments have the indices 0 to 2.
        QCOMPARE(desk->previewed(), 2);
        QCOMPARE(desk->catName(), QStringLiteral("小橘"));
        // A toast may come a moment after the load, so its absence is checked after a short wait.
        // The empty log also proves that the toast further down belongs to the second desk.
        QTest::qWait(30);
        QVERIFY(log->shown.isEmpty());

        // The view id "12@2" keeps this desk away from the first one's session. It gets the same
        // draft with one lost segment, but it was opened without keys, so its count stays 0 and
        // the user is told by toast.
        GrowthVideoDesk *plain = open(params("12@2"));
        QCOMPARE(plain->missingCount(), 0);
        QTRY_VERIFY(log->shown.contains(QStringLiteral("有 1 段素材已经不在了(可能被删除),已从编排里去掉")));
    }

    // A session of the view id wins: its settings and project go out, no keys.
    void restoredSessionSendsSettings()
    {
        serveDraft(draftOf(3));
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/55"),
                     ok(QJsonObject{{"project_id", 55}, {"status", "done"}}));
        // The session is written before the desk opens and under the same view id and cat. With
        // either of them different the desk would find no session and would start from its
        // parameters.
        auto s = center().sessionFor(QStringLiteral("12@1"), 12);
        GrowthConfig c;
        c.ratio = QStringLiteral("1:1");
        s->config = c;
        s->projectId = 55;
        s->stage = QStringLiteral("compose");
        QJsonObject p = params("12@1");
        // These keys are bait: they must not reach the request, since the stored settings already
        // say what is arranged.
        p.insert("keys", QJsonArray{"m1"});
        GrowthVideoDesk *desk = open(p);
        QTRY_VERIFY(f->server.count(QStringLiteral("/api/admin/growth-video/projects/55")) == 1);
        const QJsonObject body = bodyOf(f->server.requestsTo(kDraftPath).first());
        QVERIFY(!body.contains("keys"));
        QCOMPARE(body.value("project_id").toInteger(), 55);
        QCOMPARE(body.value("config").toObject().value("ratio").toString(), QStringLiteral("1:1"));
        // A desk restored in stage "compose" with a project that has no running task comes up in
        // hand-off, where the card that leads to the editor takes the place of the compose screen.
        QVERIFY(desk->handoff());
        QCOMPARE(desk->screen(), QStringLiteral("handoff"));
    }

    // The hand-off card holds its buttons whole: the wrapped body takes its lines inside the card, and
    // the primary is wide enough for its icon and its whole label ("打开剪辑器", not "打开剪…").
    void handoffCardHoldsItsButtons()
    {
        serveDraft(draftOf(3));
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/55"),
                     ok(QJsonObject{{"project_id", 55}, {"status", "done"}}));
        auto s = center().sessionFor(QStringLiteral("12@1"), 12);
        s->config = GrowthConfig();
        s->projectId = 55;
        s->stage = QStringLiteral("compose");
        GrowthVideoDesk *desk = open(params("12@1"));
        QTRY_COMPARE(desk->screen(), QStringLiteral("handoff"));
        GvButton *primary = button(desk, "gvHandoffOpen");
        QVERIFY(primary);
        QCOMPARE(primary->label(), QStringLiteral("打开剪辑器"));
        QTRY_VERIFY(primary->isVisible());
        // The card is reached by going up two parents from the button. A change in how the card
        // nests its rows makes the cast return null, and the next check then fails before the
        // pointer is used.
        auto *card = qobject_cast<Bento *>(primary->parentWidget()->parentWidget());
        QVERIFY(card);
        for (QWidget *w : {static_cast<QWidget *>(primary), desk->findChild<QWidget *>(QStringLiteral("gvHandoffBody"))})
            QVERIFY2(card->rect().contains(QRect(w->mapTo(card, QPoint()), w->size())), qPrintable(w->objectName()));
        // The body at 13 px and a line height of 1.6.
        QCOMPARE(desk->findChild<QLabel *>(QStringLiteral("gvHandoffBody"))->heightForWidth(2000), qCeil(13 * 1.6));
        // The fixed parts come to 49 px, and the label is measured in the font that the desk's own
        // helper gives for size 13 and weight 600. A button narrower than the sum would have to
        // shorten its label.
        const int painted = 28 + 15 + 6 + QFontMetrics(gvui::font(13, 600)).horizontalAdvance(primary->label());
        QVERIFY2(primary->width() >= painted, qPrintable(QStringLiteral("%1 < %2").arg(primary->width()).arg(painted)));
        // At most 440 wide, in the middle of the desk across and down.
        const QRect at(card->mapTo(desk, QPoint()), card->size());
        // The desk leaves 48 px free in all when it is narrow: a desk 400 px wide would get a card
        // of 352. In this window of 900 px the limit of 440 applies.
        QCOMPARE(at.width(), std::min(440, desk->width() - 48));
        // QRect::right() is the last column inside the rectangle, one less than left plus width,
        // hence the extra 1 in the free space on the right. The tolerance of one pixel covers an
        // odd remainder that cannot be split evenly.
        QVERIFY2(std::abs(at.left() - (desk->width() - at.right() - 1)) <= 1, qPrintable(QString::number(at.left())));
        QVERIFY2(std::abs(at.top() - (desk->height() - at.bottom() - 1)) <= 1,
                 qPrintable(QStringLiteral("%1 from the top, %2 from the bottom").arg(at.top()).arg(desk->height() - at.bottom() - 1)));
        QVERIFY(desk->grab().save(screenshotDir(QStringLiteral("growth_video")) + QStringLiteral("/desk_handoff.png")));
    }

    // Three changes within 450 ms send one refresh; a change while it runs is kept and sends one more.
    void debouncedRefreshKeepsEdits()
    {
        serveDraft(draftOf(3));
        GrowthVideoDesk *desk = open(params("12@1"));
        QCOMPARE(f->server.count(kDraftPath), 1);
        // The ratio 16:9 is never set by the test itself, so it shows whose settings the desk
        // holds: finding it in the editor means that the answer's config was taken.
        QJsonObject slow = draftOf(3);
        QJsonObject cfg = slow.value("config").toObject();
        cfg.insert("ratio", "16:9");
        // Values read from a QJsonObject are copies, so the changed config has to be put back
        // before the draft carries it.
        slow.insert("config", cfg);
        // The refresh's answer is held until the test lets it go, however slow the machine.
        f->server.queue("POST", kDraftPath, {ok(slow).held(), ok(slow)});
        // The changes are 100 ms apart, so none of them leaves the desk quiet for long enough to
        // send on its own. The single request that follows has to carry the last value, 4:5, and
        // neither of the two before it.
        for (const char *r : {"1:1", "3:4", "4:5"}) {
            desk->editor().setRatio(QString::fromLatin1(r));
            desk->changed(true);
            QTest::qWait(100);
        }
        QTRY_VERIFY(desk->refreshing());
        // The request is recorded when the server has read it, a moment after it left.
        QTRY_COMPARE(f->server.count(kDraftPath), 2);
        QCOMPARE(bodyOf(f->server.requestsTo(kDraftPath).last()).value("config").toObject().value("ratio").toString(),
                 QStringLiteral("4:5"));
        desk->editor().setPlatform(QStringLiteral("xhs")); // while the refresh runs
        // Releasing has an effect only on an answer the server already holds. Without this wait
        // the release could come too early and leave the refresh hanging.
        QTRY_COMPARE(f->server.heldCount(), 1);
        f->server.releaseHeld();
        QTRY_VERIFY(!desk->refreshing());
        QCOMPARE(desk->editor().config.platform, QStringLiteral("xhs"));
        // The answer said 16:9, but the settings had changed since the request left, so its config
        // is put aside. Both the ratio that was sent and the platform chosen in the meantime
        // survive, and another refresh is due to bring the service up to date.
        QCOMPARE(desk->editor().config.ratio, QStringLiteral("4:5"));
        QVERIFY(desk->refreshPending());
        QTRY_COMPARE(f->server.count(kDraftPath), 3);
        QTRY_VERIFY(!desk->refreshing() && !desk->refreshPending());
        // Nothing changed during the third: its settings are taken.
        QCOMPARE(desk->editor().config.ratio, QStringLiteral("16:9"));
    }

    // "重试" twice: only the last answer counts, even when an older one comes later.
    void olderLoadIsDropped()
    {
        f->server.on("POST", kDraftPath, Answer::status(500));
        GrowthVideoDesk *desk = open(params("12@1"));
        QCOMPARE(desk->screen(), QStringLiteral("error"));
        // The first retry's answer is held until the second one's is shown.
        f->server.queue("POST", kDraftPath, {ok(draftOf(5)).held(), ok(draftOf(3))});
        // The action is copied out of the error screen before it is used. The retry starts a load
        // that can replace that screen, and the second call must not go through a widget that may
        // be gone.
        const std::function<void()> retry = desk->findChild<EmptyState *>()->settings().onAction;
        retry();
        // The second retry waits until the first one's request is held. That fixes which gets
        // which answer from the queue: five segments for the older load, three for the newer one.
        QTRY_COMPARE(f->server.heldCount(), 1);
        retry();
        QTRY_VERIFY(desk->editor().draft.has_value());
        QCOMPARE(desk->editor().config.segments.size(), 3);
        f->server.releaseHeld();
        // The late answer gets time to arrive and be handled. If it were taken, the count would go
        // from 3 to 5.
        QTest::qWait(500);
        QCOMPARE(desk->editor().config.segments.size(), 3);
    }

    void errorScreens_data()
    {
        // An empty "body" column asks for some text without fixing its wording. The second row is
        // a reply with status 200 and code 0 whose "segments" is an object where a list is
        // expected: it has to end on the error screen like a failed request, not as a draft
        // without segments.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("body");
        QTest::newRow("404 with project") << QByteArray("{}") << 404 << true << QStringLiteral("这条成长视频找不到了,可能已经删掉");
        QTest::newRow("segments as a map") << QByteArray("{\"code\":0,\"data\":{\"segments\":{}}}") << 200 << false
                                           << QString();
    }
    void errorScreens()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, withProject);
        QFETCH(QString, body);
        f->server.on("POST", kDraftPath, Answer::bytes(answer, "application/json", status));
        GrowthVideoDesk *desk = open(params("12@1", withProject ? std::optional<qint64>(55) : std::nullopt));
        QCOMPARE(desk->screen(), QStringLiteral("error"));
        EmptyState *e = desk->findChild<EmptyState *>();
        QCOMPARE(e->titleText(), QStringLiteral("没读到素材"));
        if (!body.isEmpty())
            QCOMPARE(e->bodyText(), body);
        else
            QVERIFY(!e->bodyText().isEmpty());
        QCOMPARE(e->settings().actionLabel, QStringLiteral("重试"));
        // Starting over is offered only to a desk opened for a project, since without one there is
        // nothing to let go of.
        QCOMPARE(e->settings().secondaryLabel, withProject ? QStringLiteral("重新做一条") : QString());
        // A load that failed stops there: the project is not asked for when its draft could not be
        // read.
        QCOMPARE(f->server.count(QStringLiteral("/api/admin/growth-video/projects/55")), 0);
    }

    // A followed generation: done loads the project; a failed one focuses its segment.
    void taskEnds_data()
    {
        // The stage a task leads to depends on the mode as well as the status. A cancelled task
        // brings a normal desk back to compose, while the same status in hand-off ends on the
        // failure card.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("handoff");
        QTest::addColumn<int>("stage");
        QTest::newRow("done") << "done" << false << int(GvStage::done);
        QTest::newRow("failed") << "failed" << false << int(GvStage::failed);
        QTest::newRow("cancelled") << "cancelled" << false << int(GvStage::compose);
        QTest::newRow("cancelled in hand-off") << "cancelled" << true << int(GvStage::failed);
    }
    void taskEnds()
    {
        QFETCH(QString, status);
        QFETCH(bool, handoff);
        QFETCH(int, stage);
        serveDraft(draftOf(3));
        // In hand-off the stage comes from the project itself, so the first answer has to show
        // task 7 still running. The finished project comes second, for the read made after the
        // task has ended. Were it served from the start, the desk would never be seen generating.
        QJsonObject running{{"project_id", 90}, {"status", "composing"},
                            {"task", QJsonObject{{"id", 7}, {"status", "processing"}, {"project_id", 90}}}};
        QJsonObject finished{{"project_id", 90}, {"status", "done"}, {"url", "https://v.example/90.mp4"},
                             {"title", "小橘的成长"}};
        if (handoff)
            f->server.queue("GET", QStringLiteral("/api/admin/growth-video/projects/90"), {ok(running), ok(finished)});
        else
            f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"), ok(finished));
        if (!handoff) {
            // A desk session that says "generating" with the project's task brings the stage back without hand-off.
            auto s = center().sessionFor(QStringLiteral("12@1"), 12);
            s->config = GrowthConfig{};
            s->taskId = 7;
            s->stage = QStringLiteral("generating");
            center().watch(taskOf(7, QStringLiteral("processing")), 12, QStringLiteral("小橘"), QStringLiteral("12@1"));
        }
        std::optional<GrowthTaskEnd> presented;
        // The hook records what the center passes on in place of showing it. It is set before the
        // desk opens so that no ending can slip by.
        center().onEnded = [&presented](const GrowthTaskEnd &e) { presented = e; };
        GrowthVideoDesk *desk = open(params("12@1", handoff ? std::optional<qint64>(90) : std::nullopt));
        QTRY_COMPARE(desk->stage(), GvStage::generating);
        QVERIFY(desk->tickerRunning());
        // Key and error text are filled in for every status, although the checks below look at
        // them only for "failed".
        GrowthTask ended = taskOf(7, status);
        ended.failedKey = QStringLiteral("m2");
        ended.error = QStringLiteral("<img src=x><b>没出来</b>");
        // The ending is put in place after the desk has been seen generating with its ticker on,
        // so the checks that follow cover the change and not just the final state.
        polled.insert(7, ended);
        QTRY_COMPARE(int(desk->stage()), stage);
        QVERIFY(!desk->tickerRunning());
        if (status == u"done")
            QTRY_VERIFY(desk->project() && desk->project()->hasVideo());
        if (status == u"failed") {
            // The failed material m2 is the second of three, so the preview moves from the last
            // row, 2, to index 1.
            QCOMPARE(desk->previewed(), 1);
            QLabel *line = desk->findChild<QLabel *>("gvResultLine");
            QCOMPARE(line->text(), QStringLiteral("<img src=x><b>没出来</b>"));
            // The message comes from outside the desk. As plain text its tags are shown as
            // characters, where Qt's automatic detection could take them for markup and try to
            // load the image.
            QCOMPARE(line->textFormat(), Qt::PlainText);
            // 13 px at a line height of 1.6, under a heading that leads with the error icon.
            QCOMPARE(line->heightForWidth(2000), qCeil(13 * 1.6));
            auto *mark = desk->findChild<QLabel *>("gvFailedMark");
            QVERIFY(mark && !mark->text().isEmpty());
            // The icon is a single character of an icon font. toUcs4 gives it as one code point
            // even where UTF-16 needs two units for it.
            QVERIFY(drawsIcon(mark->text().toUcs4().first(), QStringLiteral("error")));
        }
        QTRY_VERIFY(presented.has_value()); // the center hands it to the presenter, which decides
        // The session carries the new stage while the desk is still open, so the view can be
        // restored from it at any time, not only after the desk has been left.
        QCOMPARE(center().findSession(QStringLiteral("12@1"), 12)->stage, gvStageName(GvStage(stage)));
    }

    void taskGone()
    {
        serveDraft(draftOf(3));
        QJsonObject running{{"project_id", 90}, {"task", QJsonObject{{"id", 7}, {"status", "processing"}}}};
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"), ok(running));
        GrowthVideoDesk *desk = open(params("12@1", 90));
        QTRY_COMPARE(desk->stage(), GvStage::generating);
        // This is the explicit answer for a deleted task. Taking the entry out of polled would
        // give nullopt, and the desk would go on waiting.
        polled.insert(7, GrowthTask::gone(7));
        QTRY_COMPARE(desk->stage(), GvStage::compose);
        // Project and task are both let go, so the next generation starts a new work and does not
        // refer to the deleted one.
        QVERIFY(!desk->projectId() && !desk->task());
        QCOMPARE(desk->notice(), QStringLiteral("这条成长视频已经删掉了"));
        QTRY_VERIFY(log->shown.contains(QStringLiteral("这条成长视频已经删掉了"))); // no workbench: counts as on stage
    }

    void keys()
    {
        serveDraft(draftOf(3));
        GrowthVideoDesk *desk = open(params("12@1"));
        QSignalSpy edits(desk, &GrowthVideoDesk::segmentEditRequested);
        QCOMPARE(desk->previewed(), 2);
        QTest::keyClick(desk, Qt::Key_Down);
        QCOMPARE(desk->previewed(), 2); // the last row stays
        // From row 2 the first three presses lead to 1, 0 and -1. The fourth has nowhere to go and
        // must leave the row at -1.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(desk, Qt::Key_Up);
        QCOMPARE(desk->previewed(), -1); // the hook row
        // The hook row is not a segment, so there is nothing to delete or edit in it. Neither key
        // may act on index -1 or on a neighbouring segment.
        QTest::keyClick(desk, Qt::Key_Delete);
        QTest::keyClick(desk, Qt::Key_Return);
        QCOMPARE(desk->editor().config.segments.size(), 3);
        QCOMPARE(edits.size(), 0);
        // One step down from the hook row is segment 0, the one that the Enter and Delete below
        // apply to.
        QTest::keyClick(desk, Qt::Key_Down);
        // A held Enter opens the dialog once.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The last argument marks the event as an auto-repeat. QTest::keyClick sends a press and a
        // release every time, so a key that is held down has to be built by hand.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(desk, &press);
        QApplication::sendEvent(desk, &repeat);
        QApplication::sendEvent(desk, &repeat);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().first().toInt(), 0);
        // Delete, then Ctrl+Z puts it back.
        QTest::keyClick(desk, Qt::Key_Delete);
        QCOMPARE(desk->editor().config.segments.size(), 2);
        QTest::keyClick(desk, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(desk->editor().config.segments.size(), 3);
        // The count alone would also be right if the segment came back at the end. The key at
        // index 0 shows that undo restores its place as well.
        QCOMPARE(desk->editor().config.segments[0].key, QStringLiteral("m1"));
    }

    // Opened from a button that keeps the focus (a rail item, a works row), the desk takes the
    // keys as it shows: the first arrow typed moves the previewed row, with no click first.
    void keysWithoutAClick()
    {
        serveDraft(draftOf(3));
        auto *opener = new QPushButton(QStringLiteral("成长视频"), &win->w);
        win->w.layout()->addWidget(opener);
        opener->show();
        opener->setFocus(Qt::OtherFocusReason);
        // This makes sure the button really has the focus before the desk opens; otherwise the
        // desk would not have to take it from anything.
        QCOMPARE(opener->window()->focusWidget(), opener);
        GrowthVideoDesk *desk = open(params("12@1"));
        QCOMPARE(desk->previewed(), 2);
        // The key goes to the window and from there to whichever widget has the focus. Sent to the
        // desk directly, as in the other tests, it would arrive even if the desk had never taken
        // the focus.
        QTest::keyClick(win->w.windowHandle(), Qt::Key_Up);
        QCOMPARE(desk->previewed(), 1);
    }

    // The drawer over its scrim: the hook tab previews the opening row, the keys
    // reach only Esc, and a click on the scrim closes it as Esc does.
    void drawerAndScrim()
    {
        serveDraft(draftOf(3));
        GrowthVideoDesk *desk = open(params("12@1"));
        GvDrawerHost *host = desk->drawerHost();
        QVERIFY(!host->isVisible());
        desk->openDrawer(GvDrawerTab::hook);
        QCOMPARE(desk->previewed(), -1);
        QVERIFY(host->isVisible());
        // The host covers the whole desk and not only the drawer's strip, which is how the scrim
        // gets the clicks meant for what lies beneath it.
        QCOMPARE(host->geometry(), desk->rect());
        // The drawer is still moving in at first. Its geometry is compared once the movement has
        // reached its end.
        QTRY_COMPARE(host->entering(), 1.0);
        QTRY_VERIFY(host->drawer()->isVisible());
        const QRect drawer = host->drawer()->geometry();
        QCOMPARE(drawer.width(), 600); // 900 − 24, at most 600
        QCOMPARE(drawer.right(), desk->width() - 1);
        QCOMPARE(drawer.height(), desk->height());
        QCOMPARE(host->scrimColor().alpha(), AT::isDark() ? 115 : 71);
        // With the drawer open the arrow must not move the row behind it. From the hook row Down
        // would otherwise lead to segment 0.
        QTest::keyClick(desk, Qt::Key_Down);
        QCOMPARE(desk->previewed(), -1);
        QTest::keyClick(desk, Qt::Key_Escape);
        QVERIFY(!desk->drawerOpen());
        QVERIFY(!host->isVisible());

        desk->openDrawer(GvDrawerTab::style);
        QCOMPARE(desk->previewed(), -1); // the style tab leaves the row as it was
        // The drawer is at most 600 px wide and lies against the right edge, so a point 20 px from
        // the top left corner is on the scrim.
        QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!desk->drawerOpen());
        QVERIFY(!host->isVisible());
    }

    void drawerWidth_data()
    {
        // The width is the available space less 24, kept between 320 and 600. 300 gives 276 and is
        // raised to 320, even though that is wider than the space; 500 gives 476; 1400 gives 1376
        // and is cut to 600.
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 300 << 320;
        QTest::newRow("between") << 500 << 476;
        QTest::newRow("wide") << 1400 << 600;
    }
    void drawerWidth()
    {
        QFETCH(int, available);
        QFETCH(int, width);
        QCOMPARE(GvDrawerHost::drawerWidth(available), width);
    }

    // --- generation, sample and progress ------------------------------------------

    // The pending refresh goes first, then the settings with "sample" false; the project id
    // of the answer is sent with the next generation. The card starts at 5 % without a
    // creation time; a cancel answered "cancelled" goes back to compose with its notice. The
    // generation taken and the cancel answered each tell the work (the works lists follow).
    void generateAndCancel()
    {
        serveDraft(draftOf(3));
        f->server.on("POST", kGeneratePath, ok(started(8, 90)));
        f->server.on("POST", QStringLiteral("/api/admin/growth-video/tasks/8/cancel"),
                     ok(QJsonObject{{"task", QJsonObject{{"id", 8}, {"status", "cancelled"}}}}));
        GrowthVideoDesk *desk = open(params("12@1"));
        // This change leaves a refresh waiting for its delay when the button is pressed. The
        // generation may not overtake it, or the service would start from a draft that does not
        // know the new pack yet.
        desk->editor().setPack(QStringLiteral("film"));
        desk->changed(true);
        QVERIFY(desk->refreshPending());
        // The recorded requests are dropped here and the scripted answers stay. What is read below
        // was sent after this point, apart from reads of the opening that come in late.
        f->server.clear();
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        // A signal's first two arguments are the kind of record and its id. The checks take just
        // these with mid(0, 2), so whatever else the signal carries does not matter to them.
        const QVariantList work{RecordChanges::work, QStringLiteral("90")};
        tap(button(desk, "gvGenerateButton"));
        QTRY_COMPARE(desk->stage(), GvStage::generating);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().mid(0, 2), work);
        // The desk's opening reads (its cat's videos among them) may still be answered late:
        // only the refresh and the generation count here.
        QList<RecordedRequest> sent;
        for (const RecordedRequest &r : f->server.requests())
            if (r.path == kDraftPath || r.path == kGeneratePath)
                sent.append(r);
        // There may be more than two, since another refresh can follow. What counts is that the
        // first two come in this order.
        QCOMPARE(sent.size() >= 2, true);
        QCOMPARE(sent[0].path, kDraftPath);
        QCOMPARE(sent[1].path, kGeneratePath);
        const QJsonObject body = bodyOf(sent[1]);
        // The expected keys are taken from the editor's own settings, so a setting added later is
        // covered without a change here. QJsonObject::keys() returns its keys sorted, hence the
        // sort once "sample" has been added.
        QStringList keys = desk->editor().config.toJson().keys();
        keys.append(QStringLiteral("sample"));
        keys.sort();
        QCOMPARE(body.keys(), keys); // the settings as they are, and no project yet
        QCOMPARE(body.value("sample"), QJsonValue(false));
        QCOMPARE(body.value("segments").toArray().size(), 3);
        // The request carried no project; this one comes from the answer. It outlives the cancel
        // below and goes out with the second generation.
        QCOMPARE(desk->projectId(), std::optional<qint64>(90));
        QVERIFY(center().isWatching(8));
        QVERIFY(desk->tickerRunning());
        QVERIFY(!desk->drawerOpen());

        QCOMPARE(desk->findChild<QLabel *>("gvPercent")->text(), QStringLiteral("5%"));
        QCOMPARE(desk->findChild<QLabel *>("gvProgressState")->text(), QStringLiteral("正在生成"));
        QCOMPARE(desk->findChild<QLabel *>("gvStep1")->text(), QStringLiteral("取素材 · 3 段"));
        {
            // The large figures and the state beside them stand on one baseline (to the pixel row
            // a layout of whole pixels can hit).
            const Drawn shot(&win->w);
            const auto baseline = [&](const char *name) {
                return shot.baselineOf(desk->findChild<QLabel *>(name)->text());
            };
            const qreal figures = baseline("gvPercent"), state = baseline("gvProgressState");
            QVERIFY2(qAbs(figures - state) < 1,
                     qPrintable(QStringLiteral("the figures' baseline at %1, the state's at %2").arg(figures).arg(state)));
            // The bar is 6 high; past its 5 % the track shows the sunken well colour.
            auto *bar = desk->findChild<QWidget *>("gvProgressBar");
            QCOMPARE(bar->height(), 6);
            const QRect r = shot.rectOf(bar);
            // The sampled patch starts in the middle of the bar, far beyond a fill of 5 %, and
            // keeps 1 px away from the top and bottom edges so that smoothed edge pixels do not
            // mix into the colour.
            QCOMPARE(shot.fillIn(QRect(r.left() + r.width() / 2, r.top() + 1, r.width() / 3, 4)),
                     lookOf(QStringLiteral("dark")).sunken);
        }
        for (const char *step : {"gvStep1", "gvStep5"})
            QVERIFY(!desk->findChild<QLabel *>(step)->property("reached").toBool());

        tap(button(desk, "gvCancelButton"));
        QTRY_COMPARE(desk->stage(), GvStage::compose);
        QCOMPARE(desk->notice(), QStringLiteral("已取消生成"));
        QVERIFY(!center().isWatching(8));
        QVERIFY(!desk->tickerRunning());
        QTRY_VERIFY(log->shown.contains(QStringLiteral("已取消")));
        // One notice came from the generation and one from the cancel. The refresh sent in between
        // must not count as a change of the work.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told.last().mid(0, 2), work);

        f->server.clear();
        tap(button(desk, "gvGenerateButton"));
        QTRY_COMPARE(f->server.count("POST", kGeneratePath), 1);
        QCOMPARE(bodyOf(f->server.requestsTo(kGeneratePath).first()).value("project_id").toInteger(), 90);
        QTRY_COMPARE(desk->stage(), GvStage::generating);
    }

    // How a cancel ends by its answer and by what the desk holds.
    void cancelEnds_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("answer"); // the task's status in the answer; "500" for a failure
        QTest::addColumn<int>("stage");
        QTest::addColumn<QString>("toast");
        // A cancel that leaves the task unfinished still lets the desk go: with a video held it
        // returns to that video. A confirmed cancel leads to compose even so. When the task
        // finished first, the desk shows the result and says nothing of cancelling. A failed
        // request changes nothing, and the desk keeps generating.
        QTest::newRow("not cancelled, video held") << true << "processing" << int(GvStage::done) << "已取消";
        QTest::newRow("cancelled, video held") << true << "cancelled" << int(GvStage::compose) << "已取消";
        QTest::newRow("done meanwhile, no video") << false << "done" << int(GvStage::done) << "";
        QTest::newRow("failure") << false << "500" << int(GvStage::generating) << "没取消成功,稍后再试";
    }
    void cancelEnds()
    {
        QFETCH(bool, video);
        QFETCH(QString, answer);
        QFETCH(int, stage);
        QFETCH(QString, toast);
        const QString cancelPath = QStringLiteral("/api/admin/growth-video/tasks/8/cancel");
        if (answer == u"500")
            f->server.on("POST", cancelPath, Answer::status(500));
        else
            f->server.on("POST", cancelPath,
                         ok(QJsonObject{{"task", QJsonObject{{"id", 8}, {"status", answer}, {"project_id", 91}}}}));
        // The answer names project 91 and not the 90 of the earlier video, so a desk that loads
        // the work of the task that finished has to ask for this address.
        f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/91"),
                     ok(QJsonObject{{"project_id", 91}, {"status", "done"}, {"url", "https://v.example/91.mp4"}}));
        GrowthVideoDesk *desk = generatingDesk(video);
        // The list of works was already read while the desk opened, so a reload shows only as a
        // rise above this count.
        const int worksBefore = f->server.count(QStringLiteral("/api/admin/cats/12/growth-videos"));
        tap(button(desk, "gvCancelButton"));
        QTRY_VERIFY(!desk->busy());
        QTRY_COMPARE(int(desk->stage()), stage);
        if (!toast.isEmpty())
            QTRY_VERIFY(log->shown.contains(toast));
        // After a failed cancel the task may still be running, so the desk has to go on following
        // it. In the other cases following it further would bring back a task the user has
        // finished with.
        QCOMPARE(center().isWatching(8), answer == u"500");
        if (answer == u"done") {
            // The task-ended path: the work loaded, the works reloaded, nothing said of cancelling.
            QTRY_VERIFY(desk->project() && desk->project()->hasVideo());
            QTRY_VERIFY(f->server.count(QStringLiteral("/api/admin/cats/12/growth-videos")) > worksBefore);
            QVERIFY(!log->shown.contains(QStringLiteral("已取消")));
        }
    }

    // Refusals of a generation, and a failed request, leave the stage; only "missing" changes the arrangement.
    void refusals_data()
    {
        QTest::addColumn<QJsonObject>("reply"); // empty: the service answers 500
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("segments");
        // "missing" takes m2 out of the arrangement, which leaves 2 of 3 segments. "too_few" shows
        // the service's own message with its tags as characters. "busy" and "service_down" have
        // fixed sentences, and a reply that is ok but has no task is told the same way as a failed
        // request.
        QTest::newRow("missing") << QJsonObject{{"ok", false}, {"reason", "missing"}, {"missing", QJsonArray{"m2"}}}
                                 << "有 1 段素材已经不在了(可能被删除),已从编排里去掉" << 2;
        QTest::newRow("too few") << QJsonObject{{"ok", false}, {"reason", "too_few"}, {"message", "<b>至少 5 段</b>"}}
                                 << "<b>至少 5 段</b>" << 3;
        QTest::newRow("busy") << QJsonObject{{"ok", false}, {"reason", "busy"}} << "这条正在生成,等这一版出完再改" << 3;
        QTest::newRow("service down") << QJsonObject{{"ok", false}, {"reason", "service_down"}}
                                      << "视频服务暂时连不上,稍后再试" << 3;
        QTest::newRow("ok without a task") << QJsonObject{{"ok", true}} << "这次没生成出来,稍后再试" << 3;
        QTest::newRow("500") << QJsonObject{} << "这次没生成出来,稍后再试" << 3;
    }
    void refusals()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        QFETCH(int, segments);
        serveDraft(draftOf(3));
        f->server.on("POST", kGeneratePath, reply.isEmpty() ? Answer::status(500) : ok(reply));
        GrowthVideoDesk *desk = open(params("12@1"));
        tap(button(desk, "gvGenerateButton"));
        QTRY_VERIFY(log->shown.contains(toast));
        QVERIFY(!desk->busy());
        QCOMPARE(desk->stage(), GvStage::compose);
        QCOMPARE(desk->editor().config.segments.size(), segments);
        // Two segments are left only in the "missing" row, so the count picks that case out here:
        // losing a segment changes the settings and calls for a new draft, while the other
        // refusals change nothing to refresh.
        QCOMPARE(desk->refreshPending(), segments == 2);
        QVERIFY(!desk->projectId() && !desk->task());
    }

    // Nothing to send without segments, below the minimum, or for a read-only account.
    void refusedBeforeSending()
    {
        serveDraft(draftOf(0));
        GrowthVideoDesk *desk = open(params("12@1"));
        QVERIFY(!button(desk, "gvGenerateButton")->active());
        QVERIFY(!button(desk, "gvSampleButton")->active());
        // The first desk is removed and the next one gets another view id, so that it does not
        // restore the empty arrangement of the first from its session.
        delete desk;
        serveDraft(draftOf(2));
        desk = open(params("12@2"));
        // Two segments are enough to make the button active. The minimum of three is checked on
        // the press, so the user gets a reason and not just a dead button.
        QVERIFY(button(desk, "gvGenerateButton")->active());
        tap(button(desk, "gvGenerateButton"));
        QTRY_VERIFY(log->shown.contains(QStringLiteral("至少要 3 段素材,先换素材加几段")));
        Backend::setReadOnly(true);
        desk->changed();
        QVERIFY(!button(desk, "gvGenerateButton")->active());
        QVERIFY(!button(desk, "gvSampleButton")->active());
        // A third segment lifts the arrangement to the minimum, so the account is the only thing
        // left that can refuse the calls below.
        desk->editor().config.segments.append(desk->editor().config.segments.first());
        // The functions are called directly because a press on an inactive button would not reach
        // them. Each has to check the account itself, as a shortcut or another caller could get to
        // it without the button.
        async::detach(desk->generate());
        async::detach(desk->startSample());
        async::detach(desk->generateAi());
        QTRY_COMPARE(log->shown.count(QStringLiteral("只读账号,无编辑权限")), 3);
        QCOMPARE(f->server.count(kGeneratePath), 0);
        QCOMPARE(f->server.count(kCaptionsPath), 0);
        Backend::setReadOnly(false);
    }

    // The sample: sent with "sample" true and no project; it opens the drawer's sample view;
    // finished while the drawer is closed it marks the button, and "看样片" sends nothing.
    void sample()
    {
        serveDraft(draftOf(3));
        f->server.on("POST", kGeneratePath,
                     ok(QJsonObject{{"ok", true}, {"task", QJsonObject{{"id", 9}, {"status", "processing"}, {"sample", true}}},
                                    {"sample", QJsonObject{{"used", 1}, {"limit", 10}}}}));
        GrowthVideoDesk *desk = open(params("12@1"));
        tap(button(desk, "gvSampleButton"));
        // The drawer opens with the press and does not wait for the answer, hence a plain check
        // with no retry.
        QVERIFY(desk->drawerOpen() && desk->drawerSampleView());
        QTRY_VERIFY(desk->editor().sampleActive());
        const QJsonObject body = bodyOf(f->server.requestsTo(kGeneratePath).first());
        QCOMPARE(body.value("sample").toBool(), true);
        QVERIFY(!body.contains("project_id"));
        QCOMPARE(desk->editor().sampleUsed, 1);
        QCOMPARE(button(desk, "gvSampleButton")->label(), QStringLiteral("样片生成中…"));
        // A sample runs beside the arrangement: the desk stays in compose, whereas a full
        // generation would change its stage.
        QCOMPARE(desk->stage(), GvStage::compose);
        // The drawer has to be closed before the sample ends. The dot on the button marks a sample
        // the user has not seen, and with the view open there would be nothing to mark.
        desk->closeDrawer();
        GrowthTask done = taskOf(9, QStringLiteral("done"), true);
        done.resultUrl = QStringLiteral("https://v.example/s9.mp4");
        polled.insert(9, done);
        QTRY_VERIFY(desk->editor().sampleReady());
        QCOMPARE(button(desk, "gvSampleButton")->label(), QStringLiteral("看样片"));
        QVERIFY(desk->findChild<QWidget *>("gvDot"));
        tap(button(desk, "gvSampleButton"));
        QVERIFY(desk->drawerSampleView());
        QVERIFY(!desk->findChild<QWidget *>("gvDot"));
        // The count is still the one request that started the sample, so the second press only
        // showed what was already there.
        QCOMPARE(f->server.count(kGeneratePath), 1);
        // The drawer is not built again on a redraw: its sample is opened once.
        QTRY_COMPARE(sampleOpens, 1);
        desk->changed();
        QTest::qWait(50);
        QCOMPARE(sampleOpens, 1);
    }

    // A sample refused for the day's limit disables the button at once, with the limit as its tooltip.
    void sampleLimit()
    {
        serveDraft(draftOf(3));
        f->server.on("POST", kGeneratePath, ok(QJsonObject{{"ok", false}, {"reason", "sample_limit"}, {"limit", 4}}));
        GrowthVideoDesk *desk = open(params("12@1"));
        tap(button(desk, "gvSampleButton"));
        QTRY_VERIFY(log->shown.contains(QStringLiteral("今天的样片次数用完了,可以直接生成")));
        QTRY_VERIFY(!desk->sampling());
        // The refusal carries the limit but no count of samples used. Taking the limit, 4, as the
        // count is what makes the button see the day as used up.
        QCOMPARE(desk->editor().sampleUsed, 4);
        GvButton *sample = button(desk, "gvSampleButton");
        QVERIFY(!sample->active());
        QCOMPARE(sample->toolTip(), QStringLiteral("今天的样片次数用完了,可以直接生成"));
        // The limit is for samples alone; a full generation stays available, as the toast says.
        QVERIFY(button(desk, "gvGenerateButton")->active());
    }

    // AI captions: the point of view and persona sent; hand-edited captions stay; the
    // settings are sent again; a 409 clears the AI session.
    void aiCaptions()
    {
        // The service's draft echoes the settings it was sent, captions included.
        f->server.on("POST", kDraftPath, [](const RecordedRequest &r) {
            // The refresh that follows the captions has its config taken when nothing changes in
            // the meantime. A fixed draft would wipe the new captions at that point, so this one
            // returns the config it was sent. The first load sends none and gets the plain draft.
            QJsonObject d = draftOf(3);
            const QJsonObject sent = r.jsonObject().value("config").toObject();
            if (!sent.isEmpty())
                d.insert("config", sent);
            return ok(d);
        });
        f->server.queue("POST", kCaptionsPath,
                        {Answer::json(QJsonObject{{"lines", QJsonArray{QJsonObject{{"key", "m1"}, {"text", "AI 一"}},
                                                                       QJsonObject{{"key", "m2"}, {"text", "AI 二"}}}},
                                                  {"session", "s1"}}),
                         Answer::status(409)});
        GrowthVideoDesk *desk = open(params("12@1"));
        desk->editor().setCaptionSource(QStringLiteral("cat_pov"));
        desk->editor().personaKey = QStringLiteral("shy");
        // The caption of m1 is set by hand before the service is asked. The scripted answer has a
        // line for m1 as well, so the test sees which of the two wins.
        desk->editor().setCaptionText(QStringLiteral("m1"), QStringLiteral("我自己写的"));
        const int drafts = f->server.count(kDraftPath);
        async::detach(desk->generateAi());
        // The call runs up to its first wait before it returns, so the desk is busy at once and a
        // second press has no gap to slip through.
        QVERIFY(desk->aiBusy());
        QTRY_VERIFY(!desk->aiBusy());
        const QJsonObject body = bodyOf(f->server.requestsTo(kCaptionsPath).first());
        QCOMPARE(body.value("pov").toString(), QStringLiteral("cat"));
        QCOMPARE(body.value("persona_key").toString(), QStringLiteral("shy"));
        const QList<GrowthSegCfg> segs = desk->editor().config.segments;
        QCOMPARE(segs[0].caption.text, std::optional<QString>(QStringLiteral("我自己写的")));
        QCOMPARE(segs[1].caption.text, std::optional<QString>(QStringLiteral("AI 二")));
        QCOMPARE(desk->editor().aiSession, std::optional<QString>(QStringLiteral("s1")));
        QTRY_VERIFY(log->shown.contains(QStringLiteral("字幕写好了 · 手改过的段保留原样")));
        QTRY_VERIFY(f->server.count(kDraftPath) > drafts);

        // This second call gets the 409 from the queue. The session "s1" kept from the first is
        // then no longer valid, and the desk has to forget it so that the next attempt starts
        // afresh.
        async::detach(desk->generateAi());
        QTRY_VERIFY(!desk->aiBusy());
        QVERIFY(!desk->editor().aiSession);
        QTRY_VERIFY(log->shown.contains(QStringLiteral("先给整条视频生成一次字幕,之后就能单独换某一段的说法")));
    }

    // The failure card: dropping the failed segment regenerates without it, or goes back to
    // compose when too few would be left; a failed material no longer arranged offers
    // "重新生成"; a work of the editor is repaired there only.
    void failedCard_data()
    {
        QTest::addColumn<int>("segments");
        QTest::addColumn<QString>("failedKey");
        QTest::addColumn<bool>("handoff");
        QTest::addColumn<QString>("control");
        // Three segments are the minimum. Dropping one of four leaves 3 and generates again at
        // once; dropping one of three leaves 2 and goes back to compose with a toast. The key m9
        // belongs to no segment of the draft, so there is nothing to drop.
        QTest::newRow("drop, enough left") << 4 << "m2" << false << "gvDropFailed";
        QTest::newRow("drop, too few left") << 3 << "m2" << false << "gvDropFailed";
        QTest::newRow("material gone") << 3 << "m9" << false << "gvRegenerate";
        QTest::newRow("hand-off") << 3 << "m2" << true << "gvSwapInEditor";
    }
    void failedCard()
    {
        QFETCH(int, segments);
        QFETCH(QString, failedKey);
        QFETCH(bool, handoff);
        QFETCH(QString, control);
        serveDraft(draftOf(segments));
        f->server.on("POST", kGeneratePath, ok(started(8, std::nullopt)));
        if (handoff) {
            f->server.on("GET", QStringLiteral("/api/admin/growth-video/projects/90"),
                         ok(QJsonObject{{"project_id", 90}, {"task", QJsonObject{{"id", 7}, {"status", "processing"}}}}));
        } else {
            auto s = center().sessionFor(QStringLiteral("12@1"), 12);
            s->config = GrowthConfig{};
            s->taskId = 7;
            s->stage = QStringLiteral("generating");
            center().watch(taskOf(7, QStringLiteral("processing")), 12, QStringLiteral("小橘"), QStringLiteral("12@1"));
        }
        GrowthVideoDesk *desk = open(params("12@1", handoff ? std::optional<qint64>(90) : std::nullopt));
        QTRY_COMPARE(desk->stage(), GvStage::generating);
        GrowthTask failed = taskOf(7, QStringLiteral("failed"));
        failed.failedKey = failedKey;
        polled.insert(7, failed);
        QTRY_COMPARE(desk->stage(), GvStage::failed);
        QTRY_VERIFY(button(desk, qPrintable(control)));
        // Dropping is offered while the failed material is still arranged, in either mode.
        const bool arranged = failedKey != u"m9";
        // At most one of these two is on the card. In the rows where dropping is the control under
        // test both have to be absent.
        for (const char *other : {"gvRegenerate", "gvSwapInEditor"})
            QCOMPARE(button(desk, other) != nullptr, control == QLatin1String(other));
        QCOMPARE(button(desk, "gvDropFailed") != nullptr, arranged);
        QCOMPARE(button(desk, "gvSwapSegment") != nullptr, arranged && !handoff);
        QVERIFY(button(desk, "gvFailedBack"));
        // In hand-off the repair is done in the editor, so only the choice of controls is checked
        // and none of them is pressed.
        if (handoff)
            return;
        f->server.clear();
        tap(button(desk, qPrintable(control)));
        if (control == u"gvDropFailed" && segments == 3) {
            QTRY_VERIFY(log->shown.contains(QStringLiteral("去掉之后不够 3 段了,先换素材加几段")));
            QCOMPARE(desk->stage(), GvStage::compose);
            QCOMPARE(f->server.count(kGeneratePath), 0);
            return;
        }
        QTRY_COMPARE(desk->stage(), GvStage::generating);
        QStringList keys;
        for (const QJsonValue &seg : bodyOf(f->server.requestsTo(kGeneratePath).first()).value("segments").toArray())
            keys.append(seg.toObject().value("key").toString());
        // Dropping takes out exactly the failed m2: four segments become three. Generating again
        // after m9 failed sends all three as they were, m2 among them.
        QCOMPARE(keys.contains(QStringLiteral("m2")), control != u"gvDropFailed");
        QCOMPARE(keys.size(), control == u"gvDropFailed" ? segments - 1 : segments);
    }

    // The skeleton while the first draft loads: inside 24 px, four equal blocks 66 px high 12 px
    // apart, then 16 px lower six bars 50 px high, each followed by 10 px.
    void skeletonPlaces()
    {
        // The answer is held so that the skeleton stays up while it is measured. The desk is
        // opened without waiting, since it would not finish loading.
        f->server.on("POST", kDraftPath, Answer::status(200).held());
        GrowthVideoDesk *desk = open(params("12@1"), false);
        QTRY_VERIFY(desk->findChild<QWidget *>(QStringLiteral("gvDeskSkeleton")));
        QWidget *sk = desk->findChild<QWidget *>(QStringLiteral("gvDeskSkeleton"));
        QTRY_VERIFY(sk->isVisible());
        QList<Skeleton *> blocks = sk->findChildren<Skeleton *>();
        QCOMPARE(blocks.size(), 10);
        // findChildren goes by the object tree, not by position. Sorting by top and then by left
        // puts the four blocks of the upper row first and the six bars after them.
        std::sort(blocks.begin(), blocks.end(), [](Skeleton *a, Skeleton *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        const int inner = sk->width() - 48;
        for (int i = 0; i < 4; ++i) {
            const QRect r = blocks[i]->geometry();
            QCOMPARE(r.top(), 24);
            QCOMPARE(r.height(), 66);
            // The three gaps of 12 px take 36 from the inner width, and the rest is shared by
            // four. It need not divide evenly, so a block may be one pixel off.
            QVERIFY2(qAbs(r.width() - (inner - 36) / 4.0) <= 1, qPrintable(QString::number(r.width())));
            QCOMPARE(i == 0 ? r.left() : r.left() - blocks[i - 1]->geometry().right() - 1, i == 0 ? 24 : 12);
        }
        QCOMPARE(blocks[3]->geometry().right(), sk->width() - 24 - 1);
        // The first bar starts at 24 + 66 + 16 = 106, and each further one 60 lower, so the sixth
        // starts at 406.
        int top = 24 + 66 + 16;
        for (int i = 4; i < 10; ++i) {
            const QRect r = blocks[i]->geometry();
            QCOMPARE(r, QRect(24, top, inner, 50));
            top += 50 + 10;
        }
        f->server.releaseHeld();
        delete desk;
    }

    // For a person to look at: the skeleton, both error screens and the drawer over the desk.
    void pictures()
    {
        const QString dir = screenshotDir(QStringLiteral("growth_video"));
        // Each picture is taken once its part is visible, and the desk is deleted afterwards. The
        // window would otherwise lay the next desk out beside it and share the space between them.
        const auto shoot = [&](GrowthVideoDesk *desk, const QString &name, const char *part) {
            QTRY_VERIFY(desk->findChild<QWidget *>(QString::fromLatin1(part)) &&
                        desk->findChild<QWidget *>(QString::fromLatin1(part))->isVisible());
            QVERIFY(win->w.grab().save(dir + u'/' + name));
            delete desk;
        };
        f->server.on("POST", kDraftPath, Answer::status(200).held());
        shoot(open(params("12@1"), false), QStringLiteral("desk_skeleton.png"), "gvDeskSkeleton");
        // The held answer is let go after its desk has been deleted, so it cannot change a picture
        // that is still to be taken.
        f->server.releaseHeld();
        f->server.on("POST", kDraftPath, Answer::bytes("{}", "application/json", 404));
        shoot(open(params("12@2", 55)), QStringLiteral("desk_error_404.png"), "emptyState");
        shoot(open(QJsonObject{{"id", "abc"}}), QStringLiteral("desk_no_cat.png"), "emptyState");
        serveDraft(draftOf(3));
        GrowthVideoDesk *desk = open(params("12@3"));
        desk->openDrawer(GvDrawerTab::style);
        QTRY_COMPARE(desk->drawerHost()->entering(), 1.0);
        shoot(desk, QStringLiteral("desk_drawer.png"), "gvDrawer");
        // The compose placeholder with its action row, then the progress card at 40 % in the queue.
        GrowthTask queued = taskOf(8, QStringLiteral("processing"));
        // A task created 40 seconds ago with an estimate of 100 seconds stands at 40 % as the card
        // opens.
        queued.createdAt = QDateTime::currentDateTime().addSecs(-40);
        queued.etaSeconds = 100;
        queued.queueAhead = 2;
        f->server.on("POST", kGeneratePath, ok(QJsonObject{{"ok", true}, {"task", ojson::toQt(queued.toJson())}}));
        desk = open(params("12@4"));
        QVERIFY(win->w.grab().save(dir + QStringLiteral("/desk_compose_actions.png")));
        tap(button(desk, "gvGenerateButton"));
        QTRY_COMPARE(desk->stage(), GvStage::generating);
        // The clock runs on between the answer and the card: 40 % and a little.
        const int percent = desk->findChild<QLabel *>("gvPercent")->text().chopped(1).toInt();
        // The upper bound leaves a slow machine about 30 seconds between building the task and
        // reading the card.
        QVERIFY2(percent >= 40 && percent < 70, qPrintable(QString::number(percent)));
        QVERIFY(desk->findChild<QLabel *>("gvStep2")->property("reached").toBool());
        QVERIFY(!desk->findChild<QLabel *>("gvStep3")->property("reached").toBool());
        shoot(desk, QStringLiteral("desk_progress_40.png"), "gvGeneratingCard");
    }

    void noSessionAfterMerchantSwitch()
    {
        serveDraft(draftOf(3));
        GrowthVideoDesk *desk = open(params("12@1"));
        // Opening the desk is enough to create its session. This check gives the zero at the end
        // its meaning.
        QVERIFY(center().findSession(QStringLiteral("12@1"), 12));
        center().reset();
        // The hook itself is replaced here; init puts back the one that reads the member. From now
        // on the desk belongs to an account that is no longer the current one.
        center().currentAccount = [] { return qint64(2); };
        desk->refresh();
        // Both moments at which the desk could write its session are covered: the end of a refresh
        // and its deletion. Either of them would otherwise store the first account's work under
        // the second.
        QTRY_VERIFY(!desk->refreshing());
        delete desk;
        QCOMPARE(center().sessionCount(), 0);
    }

    // Leaving stops following a sample, never a generation.
    void disposeUnwatchesSampleOnly()
    {
        serveDraft(draftOf(3));
        GrowthVideoDesk *desk = open(params("12@1"));
        const GrowthTask sample = taskOf(8, QStringLiteral("processing"), true);
        // The editor is told about sample 8, which makes it the desk's own. Task 7 is watched
        // under the same view, but as a generation it has to go on after the desk is gone.
        desk->editor().sampleStarted(sample, 1);
        center().watch(sample, 12, QStringLiteral("小橘"), QStringLiteral("12@1"));
        center().watch(taskOf(7, QStringLiteral("processing")), 12, QStringLiteral("小橘"), QStringLiteral("12@1"));
        delete desk;
        QVERIFY(!center().isWatching(8));
        QVERIFY(center().isWatching(7));
        // The session stays behind with the cat's name, so the view can be restored and the
        // generation still running has a name to go with it.
        QCOMPARE(center().findSession(QStringLiteral("12@1"), 12)->catName, QStringLiteral("小橘"));
    }

    // The music picker suggests the mood of the settings' purpose template: a desk opened without
    // a "template" parameter whose draft is a 到家纪念 marks the calm track as its default.
    void theMusicPickerFollowsTheSettingsTemplate()
    {
        QJsonObject draft = draftOf(3);
        QJsonObject config = draft.value("config").toObject();
        config.insert("template", "home");
        // The config read above is a copy, so the template reaches the draft only by putting it
        // back.
        draft.insert("config", config);
        draft.insert("music", QJsonArray{QJsonObject{{"id", 1}, {"title", "晨光"}, {"mood", "warm"}},
                                         QJsonObject{{"id", 2}, {"title", "午后"}, {"mood", "calm"}}});
        serveDraft(draft);
        GrowthVideoDesk *desk = open(params("12@1"));
        QCOMPARE(desk->editor().config.templateName, QStringLiteral("home"));
        QLabel *row = nullptr;
        for (QLabel *l : desk->findChildren<QLabel *>())
            if (l->text() == u"音乐" && l->isVisible())
                row = l;
        // If no visible label carries that text, row is still null and the check inside tap
        // reports it.
        tap(row);
        GvMusicPicker *picker = nullptr;
        // The second pair of brackets makes the assignment one expression for the macro, which
        // repeats it until the picker's route is up. The pointer is then set for the lines below.
        QTRY_VERIFY((picker = win->inRoute<GvMusicPicker>()));
        QStringList subs;
        for (QLabel *l : picker->findChildren<QLabel *>(QStringLiteral("musicSub")))
            subs << l->text();
        QVERIFY2(subs.contains(QStringLiteral("安静 · 到家纪念默认")), qPrintable(subs.join(u'|')));
        // The warm track is in the list too and must not carry the diary's default mark: the
        // suggestion follows the template in the settings, not the one that would hold if none
        // were known.
        QVERIFY2(!subs.contains(QStringLiteral("温暖 · 成长日记默认")), qPrintable(subs.join(u'|')));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included at
// the end, after the full declaration; without it the slots and the meta-object would not link.
MEWSTEAD_TEST(TestGrowthVideoDesk)
#include "test_growth_video_desk.moc"
