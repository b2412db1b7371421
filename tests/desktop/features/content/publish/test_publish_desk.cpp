// The publish desk over the loopback service, its pages played by a scripted page
// driver: opening with a work or a hand-off, the account plan's tab, filling with
// its publish job, the page's outcomes, registration and the performance chips,
// the schedule and the fit factor.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/publish/publish_desk.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/test_registry.h"

#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::WindowSetup;

namespace {

// Builds fixtures from JSON written with single quotes, so the literals need no escaping. {'id':
// 7} becomes {"id": 7} before parsing. The swap touches each apostrophe, also one inside a value,
// so fixture text must not contain any. Text that fails to parse gives an empty object without a
// message.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// Puts data into the envelope the desk's reads get here, {"code": 0, "data": ...}. The answer to a
// new publish job is sent without it, as a bare object with an id.
Answer wrapped(const QJsonObject &data) { return Answer::json(QJsonObject{{"code", 0}, {"data", data}}); }

// The first work in the default list, so it is the one chosen when a test names no usable work:
// many rows below expect id 7 for that reason.
const char *kFilm = "{'id': 7, 'kind': 'video', 'status': 'done', 'output_url': 'https://cdn.example/7.mp4',"
                    " 'script': {'title': '早安猫'}}";
// A note has neither a status nor an output_url here, yet the desk keeps it as publishable. Its
// images are what it has to publish.
const char *kNote = "{'id': 8, 'kind': 'note', 'script': {'title': '图文', 'images': ['https://cdn.example/8.jpg']}}";
// Served with the other two but left out by the desk: projects() holds 2 of the 3 works. It is
// there to prove that filter.
const char *kDraft = "{'id': 9, 'kind': 'video', 'status': 'draft'}";

// A page on the creator site that is logged in on its publishing form.
class UploadPage : public PlatformPageDriver {
public:
    // The scripts the controller asked for, in order. Nothing clears the list, so fills() counts
    // over the life of the Desk.
    QStringList scripts;
    // The page's address. attach() and load() write it, topUrl() and the detect answer read it, so
    // both ways of asking agree.
    QUrl top;
    // Answers by the wording of the script, since no JavaScript runs here. If the controller's
    // scripts change their wording, these matches have to change with them, or the calls fall
    // through to the null at the end.
    QCoro::Task<QJsonValue> evaluate(QString script) override
    {
        scripts << script;
        // The check whether window.__mewstead is present is told yes, although nothing was ever
        // installed in this page.
        if (script.startsWith(QStringLiteral("!!(window.__mewstead")))
            co_return true;
        // A look at the page finds it logged in on the upload form at its current address. Two
        // looks with no change of top between them get equal answers, which the redraw test relies
        // on.
        if (script.contains(QStringLiteral(".detect(")))
            co_return QJsonObject{{"loggedIn", true}, {"page", "upload"}, {"url", top.toString()}};
        // Other scripts, the fill among them, get a null value. Filling therefore reports no
        // outcome by itself: a test sends "filled" or "published" through handleEvent().
        co_return QJsonValue();
    }
    // Only the address is noted. Nothing is fetched and no event follows, so a test has to report
    // the page's state itself.
    void load(const QUrl &url) override { top = url; }
    QUrl topUrl() const override { return top; }
    // Counts the fill calls by the start of the script. A script that merely mentions fill further
    // in is not counted.
    int fills() const
    {
        int n = 0;
        for (const QString &s : scripts)
            n += s.startsWith(QStringLiteral("window.__mewstead.fill(")) ? 1 : 0;
        return n;
    }
};

// One publish desk with its service, window and scripted page. The server's handlers capture this,
// so a Desk must stay where it was built. It also sets the process-wide PublishSeams, and its
// destructor resets them, so two Desks must not overlap: the first to go would take the seams from
// the other.
struct Desk {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1440, 900)}};
    PublishDesk *view = nullptr;
    // The visible one of the desk's controls of that name (the wide and narrow forms share names).
    QWidget *shown(const QString &name) const
    {
        // Goes through all the controls of that name and returns the first visible one, or null.
        // Callers poll it, because a resize or a redraw can change which one is visible.
        for (QWidget *w : view->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Handed by address to a controller of the desk in attach(), so it must outlive the view. The
    // destructor sees to that by deleting the view before any member is destroyed.
    UploadPage page;
    // The request bodies in order of arrival. To each job update the handler adds "job", to each
    // registration "path": the part of the route that the * stood for, such as "7/publish".
    QList<QJsonObject> jobs, jobUpdates, registrations;
    // While set, new jobs are refused with a 500. Their bodies are still recorded in jobs.
    bool jobsFail = false;
    int registerDelayMs = 0; // the registrations' answers come this much later
    int registerFailures = 0; // the next registrations the service refuses

    // Sets the seams and the service's answers before any desk exists, because open() builds the
    // view and that starts asking at once. A test that wants a different answer replaces the route
    // between the constructor and open(), or later for a reload. To pass a plan, a test has to
    // spell out the works as well.
    Desk(QJsonArray works = {QJsonObject{{"project", obj(kFilm)}}, QJsonObject{{"project", obj(kNote)}},
                             QJsonObject{{"project", obj(kDraft)}}},
         QJsonObject plan = {})
    {
        PublishSeams::instance().routable = [](const QString &) { return true; };
        // The desk takes no width from a page by itself, so the fit factor moves only when a test
        // calls onWebWidth().
        PublishSeams::instance().followPageWidth = false;
        controller.registerAsCurrent();
        f.server.on("GET", QStringLiteral("/api/admin/content/projects"), wrapped({{"list", works}}));
        f.server.on("GET", QStringLiteral("/api/admin/content/account-plan"), wrapped({{"plan", plan}}));
        f.server.on("POST", QStringLiteral("/api/admin/content/publish-jobs"), [this](const RecordedRequest &r) {
            jobs << r.jsonObject();
            // The body was appended first, so the size already counts this job: the first one gets
            // 40 + 1 = 41, the second 42.
            return jobsFail ? Answer::status(500) : Answer::json(QJsonObject{{"id", 40 + int(jobs.size())}});
        });
        f.server.on("PUT", QStringLiteral("/api/admin/content/publish-jobs/*"), [this](const RecordedRequest &r) {
            QJsonObject o = r.jsonObject();
            o.insert("job", r.rest);
            jobUpdates << o;
            return wrapped({{"ok", true}});
        });
        f.server.on("PUT", QStringLiteral("/api/admin/content/projects/*"), [this](const RecordedRequest &r) {
            QJsonObject o = r.jsonObject();
            o.insert("path", r.rest);
            registrations << o;
            // A refused registration was recorded above all the same, so registrations.size()
            // counts requests, not successes. With registerFailures at 1, the first request gets
            // the 500 and the second goes through.
            if (registerFailures > 0) {
                --registerFailures;
                return Answer::json(QJsonObject{{"error", QStringLiteral("服务忙")}}, 500);
            }
            // Only the answer waits. The request is in the list at once, so a test can see it
            // arrive and act while the desk is still without its answer.
            return wrapped({{"ok", true}}).delayed(registerDelayMs);
        });
    }
    // The view goes first, while the page, the window and the service it works with are still
    // alive. As a child of win.w it would otherwise last until the window goes, after page has
    // already been destroyed.
    ~Desk()
    {
        delete view;
        // The seams are shared by the whole process, so they go back to their defaults for the
        // next test.
        PublishSeams::instance() = PublishSeams{};
    }
    // Builds the desk and waits until its works have loaded. Call it once, and before any helper
    // that uses view, since view is null until then. The account plan may still be on its way when
    // this returns.
    void open(QJsonObject params = {})
    {
        view = new PublishDesk(params, &win.w);
        view->resize(1440, 900);
        view->show();
        QTRY_VERIFY(!view->loading());
    }
    // Gives the scripted page to the controller of one tab. There is a single page per Desk, so
    // one tab at a time can have it. The address is set first, so the controller finds the page
    // already on the upload form. No login is reported yet: that takes a "state" event.
    PlatformWebController &attach(const QString &key = QStringLiteral("douyin"))
    {
        PlatformWebController &c = *view->controller(key);
        page.top = QUrl(Hosts_creator(key) + QStringLiteral("/creator-micro/content/upload"));
        c.attach(&page);
        return c;
    }
    // The page logged in on its publishing form, then 填入内容 pressed and the page asked to fill.
    PlatformWebController &fillOnLoggedInPage()
    {
        PlatformWebController &c = attach();
        c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", true}, {"page", "upload"}});
        // The QTRY macros leave the enclosing function with a bare return when they fail, which a
        // function returning a reference can't do, so they sit in a lambda. After a failure the
        // helper still returns the controller and the caller runs on, which is why callers may
        // check page.fills() again.
        [&] {
            QTRY_VERIFY(control(QStringLiteral("publishFill"))->isEnabled());
            mewstead::test::tap(control(QStringLiteral("publishFill")));
            QTRY_COMPARE(page.fills(), 1);
        }();
        return c;
    }
    // Must agree with the hosts that initTestCase() puts in the environment: 8771 for douyin, 8772
    // for bilibili. Any key other than douyin gets the second one.
    static QString Hosts_creator(const QString &key)
    {
        return key == QLatin1String("douyin") ? QStringLiteral("http://127.0.0.1:8771") : QStringLiteral("http://127.0.0.1:8772");
    }
    QString phaseText() const { return view->findChild<QLabel *>(QStringLiteral("publishPhase"))->text(); }
    // The first control of that name, visible or not, or null. Where the wide and narrow forms
    // share a name, shown() is the one to use. Don't keep the pointer over a redraw, which may
    // replace the control.
    QWidget *control(const QString &name) const { return view->findChild<QWidget *>(name); }
};

} // namespace

// Qt Test runs each slot by itself, and a slot with a partner named _data once per row of it. The
// tests build their own Desk, so no jobs, registrations or choices carry over from one to the
// next.
class TestPublishDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The hosts, the adapter script and the timing are process-wide
    // and must be in place before the first Desk builds its controllers.
    void initTestCase()
    {
        qputenv("MEWSTEAD_CREATOR_HOST_DOUYIN", "http://127.0.0.1:8771");
        qputenv("MEWSTEAD_CREATOR_HOST_BILIBILI", "http://127.0.0.1:8772");
        // A stand-alone comment is enough of a script, because the scripted page never runs it.
        PlatformWebController::setAdaptersScript(QStringLiteral("/*adapter*/"));
        // The periodic look at the page is put an hour away (3,600,000 ms), so no look comes by
        // itself in the middle of a test. Tests that need one await detect(). The waits on entry
        // are cut to almost nothing to keep the run short.
        PlatformWebController::setTiming({.detectMs = 3'600'000, .entryWaitMs = 1, .entryTries = 3, .evalTimeoutMs = 2000});
    }

    void opensWithAWorkOrAHandoff_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("handoff");
        QTest::addColumn<qint64>("selected");
        // The order matters: wechat_mp stands first, yet the rows that follow the plan expect xhs.
        // So the official account does not take the tab, and the plan's "xiaohongshu" is the tab
        // "xhs".
        const QJsonObject plan{{"platforms", QJsonArray{"wechat_mp", "xiaohongshu", "douyin"}}};
        // The id comes as the string "8" and still selects work 8.
        QTest::newRow("plan picks xhs") << QJsonObject{{"projectId", "8"}} << plan << "xhs" << false << qint64(8);
        // Without a plan the tab stays on douyin, also for a note.
        QTest::newRow("id when no projectId") << QJsonObject{{"id", 8}} << QJsonObject{} << "douyin" << false << qint64(8);
        QTest::newRow("no number: first work") << QJsonObject{{"projectId", "x"}} << QJsonObject{} << "douyin" << false << qint64(7);
        // Work 9 is in the answer but is a draft, so asking for it is treated like asking for an
        // unknown work.
        QTest::newRow("not publishable: first work") << QJsonObject{{"projectId", 9}} << QJsonObject{} << "douyin" << false << qint64(7);
        // One usable address among the media is enough, even with blanks around it. The hand-off's
        // own platform then wins over the plan, which would have led to xhs. A work is still
        // selected beneath the hand-off, the first one, 7.
        QTest::newRow("hand-off keeps its tab")
            << QJsonObject{{"handoff", QJsonObject{{"platform", "bilibili"}, {"queue_id", 12},
                                                    {"media", QJsonArray{" https://cdn.example/q.mp4 ", "file:///x"}}}}}
            << plan << "bilibili" << true << qint64(7);
        // An ftp address is no media, so there is no hand-off at all: its platform is dropped with
        // it, and the plan decides the tab as if it had not been sent.
        QTest::newRow("hand-off without media: plan moves the tab")
            << QJsonObject{{"handoff", QJsonObject{{"platform", "bilibili"}, {"asset_url", "ftp://x"}}}} << plan << "xhs"
            << false << qint64(7);
        // The media make it a valid hand-off, so the plan still does not move the tab. As the
        // platform has no tab of its own, the default douyin remains.
        QTest::newRow("unknown platform")
            << QJsonObject{{"handoff", QJsonObject{{"platform", "kuaishou"}, {"asset_url", "https://cdn.example/a.mp4"}}}}
            << plan << "douyin" << true << qint64(7);
    }
    void opensWithAWorkOrAHandoff()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QJsonObject, plan);
        QFETCH(QString, tab);
        QFETCH(bool, handoff);
        QFETCH(qint64, selected);
        Desk d({QJsonObject{{"project", obj(kFilm)}}, QJsonObject{{"project", obj(kNote)}},
                QJsonObject{{"project", obj(kDraft)}}},
               plan);
        d.open(params);
        // Waits for the plan to be asked for, exactly once. The request having arrived does not
        // mean its answer has been applied, so the tab below is polled too.
        QTRY_COMPARE(d.f.server.count(QStringLiteral("/api/admin/content/account-plan")), 1);
        QTRY_COMPARE(d.view->tab(), tab);
        QCOMPARE(d.view->usingHandoff(), handoff);
        QCOMPARE(d.view->selectedId(), selected);
        // Three works were served and the draft is left out.
        QCOMPARE(d.view->projects().size(), 2);
        QVERIFY(d.view->opened().contains(tab));
        if (handoff)
            QTRY_VERIFY(d.control(QStringLiteral("publishHandoff")));
    }

    // A work's "已发" tags name its platforms in the order the answer lists them, and a platform
    // registered here comes after them.
    void publishedPlatformsKeepTheAnswersOrder()
    {
        Desk d;
        // Written as raw bytes on purpose: QJsonObject keeps its keys sorted, so an answer built
        // with it would list douyin before xhs and the order under test would be lost. Sorted
        // order would also put bilibili first, while the test expects it last.
        const QByteArray raw =
            "{\"code\":0,\"data\":{\"list\":[{\"project\":{\"id\":7,\"kind\":\"video\",\"status\":\"done\","
            "\"output_url\":\"https://cdn.example/7.mp4\",\"script\":{\"title\":\"早安猫\"},"
            "\"published\":{\"platforms\":{\"xhs\":{},\"douyin\":{}}}}}]}}";
        // Replaces the works answer set by the constructor. It has to come before open(), which
        // loads the works.
        d.f.server.on("GET", QStringLiteral("/api/admin/content/projects"), Answer::bytes(raw, "application/json"));
        d.open();
        const auto tags = [&d] {
            QStringList out;
            // The tile is looked up anew on each poll, since a redraw may have replaced it. A
            // missing tile yields an empty list, so the poll simply goes on.
            QWidget *tile = d.control(QStringLiteral("publishTile:7"));
            for (QLabel *l : tile ? tile->findChildren<QLabel *>() : QList<QLabel *>())
                if (l->text().endsWith(QStringLiteral(" 已发")))
                    out << l->text();
            return out;
        };
        QTRY_COMPARE(tags(), (QStringList{QStringLiteral("小红书 已发"), QStringLiteral("抖音 已发")}));
        mewstead::test::tap(d.control(QStringLiteral("publishTab:bilibili")));
        QTRY_COMPARE(d.view->tab(), QStringLiteral("bilibili"));
        // Looked up afresh and waited for, because the change of tab redraws the controls.
        QTRY_VERIFY(d.control(QStringLiteral("publishRegister")) && d.control(QStringLiteral("publishRegister"))->isEnabled());
        mewstead::test::tap(d.control(QStringLiteral("publishRegister")));
        QTRY_COMPARE(d.registrations.size(), 1);
        QTRY_COMPARE(tags(), (QStringList{QStringLiteral("小红书 已发"), QStringLiteral("抖音 已发"), QStringLiteral("B站 已发")}));
    }

    void aRefreshShowsTheSkeletonUntilItsAnswer()
    {
        // The refresh icon empties the list to its skeleton while the works load again, in both
        // picker forms, and the answer brings the list back.
        for (const int width : {1440, 880}) {
            // A fresh Desk for each width. 1440 gives the side list, 880 the bar: 880 less the two
            // 20 px margins leaves 840, under the 900 the side list needs.
            Desk d;
            d.open();
            d.view->resize(width, 820);
            QTRY_VERIFY(!d.shown(QStringLiteral("publishSkeleton")));
            // The delay of 400 ms keeps the desk loading long enough for the polls below to see
            // the skeleton. The new answer has one work where the first had two publishable ones,
            // so the final count proves that the list came from the reload.
            d.f.server.on("GET", QStringLiteral("/api/admin/content/projects"),
                          wrapped({{"list", QJsonArray{QJsonObject{{"project", obj(kFilm)}}}}}).delayed(400));
            QWidget *refresh = d.shown(QStringLiteral("publishRefresh"));
            QVERIFY(refresh);
            mewstead::test::tap(refresh);
            QTRY_VERIFY(d.view->loading());
            QTRY_VERIFY(d.shown(QStringLiteral("publishSkeleton")));
            QTRY_VERIFY(!d.view->loading());
            QTRY_VERIFY(!d.shown(QStringLiteral("publishSkeleton")));
            QCOMPARE(d.view->projects().size(), 1);
        }
    }

    // A failed works request shows "加载失败:" and the failure's own text (the text a plain read of the
    // route gives) in place of the list, in both picker forms; the works and the choice stay, and the
    // side list's refresh icon tries again.
    void aFailedLoadShowsItsTextAndKeepsTheWorks()
    {
        // Both forms are opened with a good answer first, so there are works and a choice that the
        // failure could lose.
        for (const int width : {1440, 880}) {
            Desk d;
            d.open();
            d.view->resize(width, 820);
            QCOMPARE(d.view->projects().size(), 2);
            const std::optional<qint64> chosen = d.view->selectedId();
            QVERIFY(chosen);
            const QString route = QStringLiteral("/api/admin/content/projects");
            d.f.server.on("GET", route, Answer::json(QJsonObject{{"error", QStringLiteral("服务忙")}}, 500));
            QString failure;
            try {
                // The expected text is taken from a real failed read of the same route instead of
                // being written out, so the test follows whatever wording the backend layer gives.
                // The route must already answer with the 500 at this point.
                mewstead::test::await(Backend::obj(route));
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            // Empty means the read did not throw. The check further down would then compare the
            // bare prefix only.
            QVERIFY(!failure.isEmpty());
            QWidget *refresh = nullptr;
            // The pointer is assigned inside the polled condition, so after the wait it is the
            // control visible in the round that passed.
            QTRY_VERIFY((refresh = d.shown(QStringLiteral("publishRefresh"))) != nullptr);
            mewstead::test::tap(refresh);
            QWidget *error = nullptr;
            QTRY_VERIFY((error = d.shown(QStringLiteral("publishError"))) != nullptr);
            QStringList texts;
            for (QLabel *l : error->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    texts << l->text();
            QVERIFY2(texts.contains(QStringLiteral("加载失败:") + failure), qPrintable(texts.join(u'|')));
            // The failed answer must not clear what was loaded before: still the 2 works of the
            // first load, and the same choice.
            QCOMPARE(d.view->projects().size(), 2);
            QCOMPARE(d.view->selectedId(), chosen);
            // The bar's failure is its empty state alone; the side list keeps its header's refresh icon.
            if (width < 940)
                continue;
            // One work this time, so the count of 1 at the end shows that the retry's answer
            // replaced the kept works.
            d.f.server.on("GET", route, wrapped({{"list", QJsonArray{QJsonObject{{"project", obj(kFilm)}}}}}));
            QTRY_VERIFY((refresh = d.shown(QStringLiteral("publishRefresh"))) != nullptr);
            mewstead::test::tap(refresh);
            QTRY_VERIFY(!d.shown(QStringLiteral("publishError")) && !d.view->loading());
            QCOMPARE(d.view->projects().size(), 1);
        }
    }

    // From 900 px inside the desk's 20-px margin the side list stands left of the stage, 16 apart;
    // narrower, the picker bar stands 12 above it.
    void sideListOrBar_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        // The two widths lie on either side of the limit: 939 - 40 = 899 is one short of 900, and
        // 940 - 40 = 900 just reaches it.
        QTest::newRow("939") << 939 << false;
        QTest::newRow("940") << 940 << true;
    }
    void sideListOrBar()
    {
        QFETCH(int, width);
        QFETCH(bool, side);
        Desk d;
        d.open();
        d.view->resize(width, 820);
        QWidget *stage = d.view->findChild<QWidget *>(QStringLiteral("publishStage"));
        QWidget *picker = nullptr;
        // The picker is cleared in each round, so a control found visible earlier but hidden since
        // is not kept.
        QTRY_VERIFY([&] {
            picker = nullptr;
            for (QWidget *w : d.view->findChildren<QWidget *>(side ? QStringLiteral("publishPicker") : QStringLiteral("publishBar")))
                if (w->isVisible())
                    picker = w;
            return picker != nullptr && stage->isVisible();
        }());
        // Delivers the pending layout requests now. Without this, the positions read next could be
        // those from before the resize.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Both are mapped into the desk's coordinates, because the two widgets may have different
        // parents and their own positions could not be compared.
        const QRect p(picker->mapTo(d.view, QPoint()), picker->size()), s(stage->mapTo(d.view, QPoint()), stage->size());
        const bool beside = p.top() == s.top() && p.right() < s.left();
        QCOMPARE(beside, side);
        if (side) {
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A picker
            // ending at 299 and a stage starting at 316 are 316 - 299 - 1 = 16 apart. The gap
            // below the bar is worked out the same way with bottom().
            QCOMPARE(s.left() - p.right() - 1, 16);
            // "自己的" is led by the icon font's add mark, not by a typed "+".
            QWidget *own = picker->findChild<QWidget *>(QStringLiteral("publishAddOwn"));
            QVERIFY(own);
            QStringList words;
            bool mark = false;
            for (const QLabel *l : own->findChildren<QLabel *>()) {
                words << l->text();
                // The mark is a label of a single character which the icon font draws as "add". A
                // typed "+" also has one character, but is not that icon.
                mark = mark || (l->text().size() == 1 && mewstead::test::drawsIcon(l->text().at(0).unicode(), u"add"_qs));
            }
            QVERIFY(mark);
            QVERIFY2(words.contains(u"自己的"_qs), qPrintable(words.join(u'|')));
        } else {
            QCOMPARE(s.top() - p.bottom() - 1, 12);
        }
    }

    // Nothing to publish: the two ways out stand side by side, centred below the empty state.
    void anEmptyListCentresItsButtons()
    {
        Desk d(QJsonArray{});
        d.open();
        const auto shown = [&d](const QString &name) -> QWidget * {
            for (QWidget *w : d.view->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        QWidget *empty = nullptr;
        QTRY_VERIFY((empty = shown(QStringLiteral("publishEmpty"))));
        QWidget *own = shown(QStringLiteral("publishOwnEmpty")), *make = shown(QStringLiteral("publishMake"));
        QVERIFY(own && make && own->isVisible() && make->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const auto rect = [&d](QWidget *w) { return QRect(w->mapTo(d.view, QPoint()), w->size()); };
        const QRect e = rect(empty), a = rect(own), b = rect(make);
        // The centres are compared as left + right, doubled, to stay in whole numbers. The 1 px of
        // play allows for widths that can't be halved evenly: 100..499 sums to 599 and 200..400 to
        // 600, which passes.
        QVERIFY2(a.top() == b.top() && a.top() > e.bottom() && a.right() < b.left() &&
                     qAbs((a.left() + b.right()) - (e.left() + e.right())) <= 1,
                 qPrintable(QStringLiteral("empty %1..%2, buttons %3..%4").arg(e.left()).arg(e.right()).arg(a.left()).arg(b.right())));
    }

    void aLongHandoffTitleTakesThreeLines()
    {
        // The card's title wraps over three lines at most, the last cut with an ellipsis, in both
        // picker forms.
        QString title;
        // 13 characters taken 40 times make 520, far more than three lines hold in either form, so
        // the cut always has to happen.
        for (int i = 0; i < 40; ++i)
            title += QStringLiteral("布偶猫的早晨在窗台上晒太阳");
        for (const int width : {1440, 880}) {
            Desk d;
            d.open({{"handoff", QJsonObject{{"platform", "douyin"}, {"title", title},
                                            {"media", QJsonArray{"https://cdn.example/q.mp4"}}}}});
            d.view->resize(width, 820);
            ClampedText *shown = nullptr;
            QTRY_VERIFY([&] {
                for (auto *t : d.view->findChildren<ClampedText *>(QStringLiteral("publishHandoffTitle")))
                    if (t->isVisible())
                        shown = t;
                return shown != nullptr;
            }());
            // text() still gives the whole title; the cut shows only in shownLines().
            QCOMPARE(shown->text(), title);
            const QStringList lines = shown->shownLines();
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines.last().endsWith(QStringLiteral("…")));
        }
    }

    void aFillOfAWorkIsFollowedAsAJob()
    {
        Desk d;
        d.open({{"projectId", 7}});
        PlatformWebController &c = d.attach();
        // Attached, but no login reported yet: the desk shows its opening hint until the page's
        // state arrives.
        QTRY_COMPARE(d.phaseText(), QStringLiteral("选好内容后点「填入内容」"));
        c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", true}, {"page", "upload"}});
        QTRY_VERIFY(d.control(QStringLiteral("publishFill"))->isEnabled());
        // Pressed the moment the pointer comes onto it.
        mewstead::test::enterAndClick(d.control(QStringLiteral("publishFill")));
        QTRY_COMPARE(d.page.fills(), 1);
        // Compared without waiting, so the job's request must have reached the service by the time
        // the page is asked to fill.
        QCOMPARE(d.jobs.size(), 1);
        QCOMPARE(d.jobs[0].value("project_id").toInt(), 7);
        QCOMPARE(d.jobs[0].value("platform").toString(), QStringLiteral("douyin"));
        QCOMPARE(d.jobs[0].value("mode").toString(), QStringLiteral("assist"));
        QCOMPARE(d.jobs[0].value("payload").toObject().value("media").toArray().first().toString(),
                 QStringLiteral("https://cdn.example/7.mp4"));
        QCOMPARE(c.fillId(), qint64(7));

        // The service's first id, 41. The outcomes below are sent to the service as updates of
        // this job, so its id has to be known before the page reports any.
        QTRY_COMPARE(d.view->jobs().value(QStringLiteral("douyin")), qint64(41));
        c.handleEvent(QJsonObject{{"type", "filled"}, {"note", "请勾选声明"}});
        QTRY_COMPARE(d.jobUpdates.size(), 1);
        QCOMPARE(d.jobUpdates[0].value("state").toString(), QStringLiteral("filled"));
        // The page's own note is put at the end of the phase text, after a dot.
        QTRY_VERIFY(d.phaseText().endsWith(QStringLiteral(" · 请勾选声明")));

        // The page names another work: the desk registers its own fill.
        c.handleEvent(QJsonObject{{"type", "published"}, {"projectId", 999}});
        QTRY_COMPARE(d.registrations.size(), 1);
        // Work 7, the one that was filled, not the 999 named by the page. The automatic
        // registration also has its own note, different from the one that goes out when the user
        // registers by hand.
        QCOMPARE(d.registrations[0].value("path").toString(), QStringLiteral("7/publish"));
        QCOMPARE(d.registrations[0].value("note").toString(), QStringLiteral("桌面发布台辅助发布 · 表现待填"));
        QCOMPARE(d.registrations[0].value("performance").toString(), QStringLiteral("ok"));
        QTRY_COMPARE(d.jobUpdates.size(), 2);
        QCOMPARE(d.jobUpdates[1].value("state").toString(), QStringLiteral("published"));
        // The link sent with the job is on the creator host of the douyin tab, where the scripted
        // page stands.
        QVERIFY(d.jobUpdates[1].value("remote_url").toString().startsWith(QStringLiteral("http://127.0.0.1:8771/")));
        // "published" ends the job, so the desk no longer follows it.
        QTRY_VERIFY(d.view->jobs().isEmpty());
        QTRY_VERIFY(d.control(QStringLiteral("publishTile:7")));
        // The works answer in this test never has a "published" entry, so this one was added by
        // the desk itself after the registration.
        QTRY_COMPARE(d.view->projects().first().value("published").toObject().value("platforms").toObject().keys(),
                     QStringList{"douyin"});
    }

    void aChipsGradeIsKeptForTheAutomaticRegistration()
    {
        Desk d;
        // The refused job must not stop the fill: the page is still asked, as the count of fills
        // shows.
        d.jobsFail = true;
        // The page reports "published" while the chip's registration is still on its way.
        d.registerDelayMs = 400;
        d.open({{"projectId", 7}});
        PlatformWebController &c = d.fillOnLoggedInPage();
        QCOMPARE(d.page.fills(), 1);
        c.handleEvent(QJsonObject{{"type", "filled"}});
        QTRY_VERIFY(d.control(QStringLiteral("publishPerf:hit")));
        mewstead::test::tapInnermost(d.control(QStringLiteral("publishPerf:hit")));
        // The request is recorded on arrival, but its answer is held back for 400 ms. The
        // "published" sent below therefore reaches the desk while the chip's registration is still
        // open.
        QTRY_COMPARE(d.registrations.size(), 1);
        QCOMPARE(d.registrations[0].value("performance").toString(), QStringLiteral("hit"));
        QCOMPARE(d.registrations[0].value("note").toString(), QStringLiteral("桌面发布台登记"));
        c.handleEvent(QJsonObject{{"type", "published"}});
        QTRY_COMPARE(d.registrations.size(), 2);
        // The grade chosen on the chip goes out again with the automatic registration. Falling
        // back to "ok" here would overwrite the user's "hit".
        QCOMPARE(d.registrations[1].value("performance").toString(), QStringLiteral("hit"));
        // The job was never made: its outcomes send nothing.
        QTest::qWait(0);
        QCOMPARE(d.jobUpdates.size(), 0);
    }

    // A chip whose registration the service refused leaves no grade behind: the page's "published"
    // then registers the work's recorded grade, "ok" for a work without one.
    void aRefusedChipLeavesNoGrade()
    {
        Desk d;
        // Only the chip's registration is refused; the automatic one after it goes through.
        d.registerFailures = 1;
        d.open({{"projectId", 7}});
        // The log is set up before the chip is pressed, so the failure's toast can't be missed.
        auto *toasts = new mewstead::test::ToastLog(d.win.host()->toastLayer());
        PlatformWebController &c = d.fillOnLoggedInPage();
        c.handleEvent(QJsonObject{{"type", "filled"}});
        QTRY_VERIFY(d.control(QStringLiteral("publishPerf:hit")));
        mewstead::test::tapInnermost(d.control(QStringLiteral("publishPerf:hit")));
        // Waiting for the toast makes sure the refusal has reached the desk before the page
        // reports "published". Without the wait this would be the case of the test above, where
        // the grade is still pending and is kept.
        QTRY_VERIFY(!toasts->shown.isEmpty() && toasts->shown.last().startsWith(QStringLiteral("登记失败:")));
        c.handleEvent(QJsonObject{{"type", "published"}});
        // The refused request counts as the first of the two.
        QTRY_COMPARE(d.registrations.size(), 2);
        QCOMPARE(d.registrations[1].value("performance").toString(), QStringLiteral("ok"));
    }

    // The controller tells after each look at its page, every 4 s, changed or not: a look that finds
    // nothing new draws nothing again, and a change that comes while 爆了 is held down is drawn once
    // the button is up, so the press and its release stay on one control and the click counts.
    void aClickOnAChipOutlastsThePagesNews()
    {
        Desk d;
        d.open({{"projectId", 7}});
        PlatformWebController &c = d.fillOnLoggedInPage();
        c.handleEvent(QJsonObject{{"type", "filled"}});
        QWidget *hit = nullptr;
        QTRY_VERIFY((hit = d.control(QStringLiteral("publishPerf:hit"))) && hit->isVisible());
        mewstead::test::await(c.detect()); // the page's address as it reads it
        // That first look brought the page's address, which the earlier "state" event had left
        // out, so it may cause a redraw. The desk is left to settle and the chip is fetched again,
        // so that counting starts from a state with nothing left to draw.
        QVERIFY(mewstead::test::settleFor(100));
        hit = d.control(QStringLiteral("publishPerf:hit"));
        int redraws = 0;
        connect(d.view, &PublishDesk::redrawn, this, [&redraws] { ++redraws; });
        // The same answer as the look before, so nothing may be redrawn and the chip must be the
        // very same widget.
        mewstead::test::await(c.detect());
        QCoreApplication::processEvents();
        QCOMPARE(redraws, 0);
        QCOMPARE(d.control(QStringLiteral("publishPerf:hit")), hit);

        QWidget *top = d.win.w.window();
        const QPoint at = hit->mapTo(top, hit->rect().center());
        // The real pointer is moved as well, so that QCursor::pos() agrees with the mouse events
        // sent below.
        QCursor::setPos(top->mapToGlobal(at));
        mewstead::test::windowMouseEvent(top->windowHandle(), QEvent::MouseMove, at, Qt::NoButton);
        // Press and release are sent separately instead of with tap(), because the page's news has
        // to arrive between them.
        mewstead::test::windowMouseEvent(top->windowHandle(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        // The page moved on meanwhile (its address changed): news for the desk to draw.
        c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", true}, {"page", "upload"}, {"url", "http://127.0.0.1:8771/creator-micro/content/upload?step=2"}});
        QCoreApplication::processEvents();
        // processEvents() leaves the deletions asked for with deleteLater() undone, so they are
        // delivered here. Had the desk replaced the chip during the press, the pressed widget
        // would now be gone and the release would make no click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(redraws, 0);
        // The state after a release is passed: no button is down any more.
        mewstead::test::windowMouseEvent(top->windowHandle(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        QTRY_COMPARE(d.registrations.size(), 1);
        QCOMPARE(d.registrations[0].value("performance").toString(), QStringLiteral("hit"));
        // The news held back during the press is not lost; it is drawn after the release.
        QTRY_VERIFY(redraws >= 1);
    }

    void aRecordGoesToTheWorkShown()
    {
        // Today's hand-off filled and published on the page: no work is the content, so
        // "登记为已发布" is off (saying why) and no grade chip is offered for the list's first
        // work; once a work tile is chosen, both record on that work, on Beijing's day (at 17:00 UTC
        // the machine's date is a day behind in UTC and west).
        FakeClock clock(QDateTime(QDate(2027, 3, 4), QTime(17, 0), Qt::UTC));
        // Built after the fake clock, so the desk runs on the fake time from its first moment.
        Desk d;
        d.open({{"handoff", QJsonObject{{"platform", "douyin"}, {"queue_id", 12},
                                        {"media", QJsonArray{"https://cdn.example/q.mp4"}}}}});
        QVERIFY(d.view->usingHandoff());
        PlatformWebController &c = d.fillOnLoggedInPage();
        QCOMPARE(d.page.fills(), 1);
        c.handleEvent(QJsonObject{{"type", "filled"}});
        c.handleEvent(QJsonObject{{"type", "published"}});
        QTRY_COMPARE(d.registrations.size(), 1); // the hand-off's own, by its queue id
        // A hand-off has no work id. Its queue id goes out negated, 12 as -12, which keeps it
        // apart from the positive ids of the works.
        QCOMPARE(d.registrations[0].value("path").toString(), QStringLiteral("-12/publish"));
        QTRY_COMPARE(d.phaseText(), QStringLiteral("平台已发布,发布登记已写入(表现待填)"));
        QWidget *reg = d.control(QStringLiteral("publishRegister"));
        QVERIFY(!reg->isEnabled());
        QVERIFY(!reg->toolTip().isEmpty());
        // A tap on the disabled button must send nothing: the count below stays at 1, the
        // hand-off's own registration.
        mewstead::test::tap(reg);
        QVERIFY(!d.control(QStringLiteral("publishPerf:hit")));
        QTest::qWait(0);
        QCOMPARE(d.registrations.size(), 1);

        // Choosing a tile makes the work the content in place of the hand-off, and that switches
        // the button on.
        mewstead::test::tap(d.control(QStringLiteral("publishTile:8")));
        // Fetched again instead of using reg, since the redraw may have replaced the button.
        QTRY_VERIFY(d.control(QStringLiteral("publishRegister"))->isEnabled());
        mewstead::test::tap(d.control(QStringLiteral("publishRegister")));
        QTRY_COMPARE(d.registrations.size(), 2);
        QCOMPARE(d.registrations[1].value("path").toString(), QStringLiteral("8/publish"));
        QCOMPARE(d.registrations[1].value("note").toString(), QStringLiteral("桌面发布台登记"));
        const auto publishedAt = [&] {
            for (const QJsonObject &w : d.view->projects())
                if (w.value("id").toInteger() == 8)
                    return w.value("published").toObject().value("published_at").toString();
            return QString();
        };
        // 17:00 UTC on 4 March plus 8 hours is 01:00 on 5 March. The offset is part of the text,
        // so the result does not depend on the time zone of the machine.
        QTRY_COMPARE(publishedAt(), u"2027-03-05T01:00:00+08:00"_qs);
        // The chips are offered here without a fill of work 8: its registration is enough.
        QTRY_VERIFY(d.control(QStringLiteral("publishPerf:hit")));
        mewstead::test::tapInnermost(d.control(QStringLiteral("publishPerf:hit")));
        QTRY_COMPARE(d.registrations.size(), 3);
        QCOMPARE(d.registrations[2].value("path").toString(), QStringLiteral("8/publish"));
        QCOMPARE(d.registrations[2].value("performance").toString(), QStringLiteral("hit"));
    }

    void theScheduleIsChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fills");
        // Month, day and hour need two digits each; otherwise nothing is filled.
        QTest::newRow("one-digit parts") << "2026-9-3 9:30" << false;
        QTest::newRow("trimmed") << " 2026-09-03 09:30 " << true;
        // Only the shape of the text is checked, not the calendar, so a month 13 goes through to
        // the page unchanged.
        QTest::newRow("13th month passes") << "2026-13-03 09:30" << true;
    }
    void theScheduleIsChecked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, fills);
        Desk d;
        d.open({{"projectId", 7}});
        PlatformWebController &c = d.attach();
        c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", true}, {"page", "upload"}});
        d.view->scheduleField()->setText(typed);
        // fill() is awaited directly, without the button. For a refused schedule the zeros below
        // are then final, not merely read too early.
        mewstead::test::await(d.view->fill());
        QCOMPARE(d.page.fills(), fills ? 1 : 0);
        // A refused schedule stops before the job is made, so the service hears nothing of it.
        QCOMPARE(d.jobs.size(), fills ? 1 : 0);
        if (fills)
            QCOMPARE(d.jobs[0].value("payload").toObject().value("scheduleAt").toString(), typed.trimmed());
    }

    void aNoteCannotGoToBilibili()
    {
        Desk d;
        d.open({{"projectId", 8}});
        d.view->setTab(QStringLiteral("bilibili"));
        PlatformWebController &c = d.attach(QStringLiteral("bilibili"));
        // Logged in and on the upload form, so the kind of the work is all that can still hold the
        // fill back.
        c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", true}, {"page", "upload"}});
        QTRY_COMPARE(d.phaseText(), QStringLiteral("B站不支持图文"));
        QVERIFY(!d.control(QStringLiteral("publishFill"))->isEnabled());
    }

    // The status bar stands under the hairline that parts it from the tab row, right above the page.
    void theStatusBarStandsUnderItsHairline()
    {
        Desk d;
        d.open({{"projectId", 7}});
        QWidget *rule = d.control(QStringLiteral("publishStatusRule"));
        QWidget *status = d.control(QStringLiteral("publishStatus"));
        QWidget *pages = d.control(QStringLiteral("publishPages"));
        QVERIFY(rule && status && pages);
        QTRY_VERIFY(status->isVisible() && status->height() > 0);
        const auto top = [&](QWidget *w) { return w->mapTo(d.view, QPoint(0, 0)).y(); };
        // No gap and no overlap: a 1 px line at y = 48 would put the bar at exactly 49. The page
        // below may start later, but not earlier.
        QCOMPARE(top(status), top(rule) + rule->height());
        QVERIFY(top(pages) >= top(status) + status->height());
    }

    void theFitFollowsThePageWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("label");
        // 1000 / 1180 = 0.847, shown as 85%.
        QTest::newRow("1000 px") << 1000.0 << "适应 85%";
        // 1400 / 1180 is above 1 and is held at 1.0. At full size the label has no percentage.
        QTest::newRow("wide") << 1400.0 << "适应";
        // 300 / 1180 = 0.25 is raised to the lower limit of 0.6.
        QTest::newRow("narrow") << 300.0 << "适应 60%";
    }
    void theFitFollowsThePageWidth()
    {
        QFETCH(double, width);
        QFETCH(QString, label);
        Desk d;
        d.open();
        d.view->onWebWidth(width);
        QTRY_COMPARE(d.view->findChild<QWidget *>(QStringLiteral("publishZoom:fit"))->findChild<QLabel *>()->text(), label);
        // Read from the xhs controller although the desk stands on douyin: the fit is not limited
        // to the open tab.
        QCOMPARE(d.view->controller(QStringLiteral("xhs"))->zoom(), std::clamp(width / 1180, 0.6, 1.0));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        // Applied before any Desk is built, so its widgets get the colours of this mode from the
        // start.
        AT::applyMode(mode);
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("content"));
        for (int width : {1440, 880}) {
            Desk d;
            d.open({{"handoff", QJsonObject{{"platform", "douyin"}, {"queue_id", 3}, {"title", QStringLiteral("布偶的早晨")},
                                            {"media", QJsonArray{"https://cdn.example/q.mp4"}}}}});
            d.win.w.resize(width, 820);
            // The stage the desk stands on paints the page colour.
            auto *backdrop = new QWidget(&d.win.w);
            QPalette page = backdrop->palette();
            page.setColor(QPalette::Window, mewstead::test::lookOf(mode).bg);
            backdrop->setPalette(page);
            backdrop->setAutoFillBackground(true);
            backdrop->setGeometry(0, 0, width, 820);
            backdrop->show();
            // Added after the desk, the backdrop would cover it, so it is moved to the bottom.
            backdrop->lower();
            d.view->resize(width, 820);
            PlatformWebController &c = d.attach();
            c.handleEvent(QJsonObject{{"type", "state"}, {"loggedIn", true}, {"page", "upload"}});
            d.view->onWebWidth(width - 400);
            // Lets layout and painting come to rest, since the positions and colours below are
            // read from one single picture.
            QVERIFY(mewstead::test::settleFor(100));
            // Read in its window, which paints the page under the desk's translucent cards.
            const mewstead::test::Drawn shot(&d.win.w);
            QVERIFY(shot.save(QStringLiteral("%1/publish-desk-%2-%3.png").arg(dir).arg(width).arg(mode)));
            // A 20 px margin all round; the picker left of the stage with a 16 px gap where the
            // desk is wide enough, else its bar above the stage with a 12 px gap.
            QWidget *stage = d.view->findChild<QWidget *>(QStringLiteral("publishStage"));
            QVERIFY(stage && stage->isVisible());
            const QRect st = shot.rectOf(stage);
            // right() and bottom() name the last pixel inside: at a width of 1440 the stage ends
            // at 1440 - 20 - 1 = 1419, and at the foot at 820 - 20 - 1 = 799.
            QCOMPARE(st.right(), width - 20 - 1);
            QCOMPARE(st.bottom(), 820 - 20 - 1);
            QWidget *picker = d.view->findChild<QWidget *>(QStringLiteral("publishPicker"));
            QWidget *bar = d.view->findChild<QWidget *>(QStringLiteral("publishBar"));
            // The same limit as in the layout test: 1400 is wide enough for the side list, 840 is
            // not.
            if (width - 40 >= 900) {
                QVERIFY(picker && picker->isVisible());
                const QRect pk = shot.rectOf(picker);
                QCOMPARE(pk.topLeft(), QPoint(20, 20));
                QCOMPARE(st.left() - pk.right() - 1, 16);
                QCOMPARE(st.top(), 20);
                QVERIFY(!bar->isVisible());
            } else {
                QVERIFY(bar->isVisible() && (!picker || !picker->isVisible()));
                const QRect br = shot.rectOf(bar);
                QCOMPARE(br.topLeft(), QPoint(20, 20));
                QCOMPARE(st.left(), 20);
                QCOMPARE(st.top() - br.bottom() - 1, 12);
            }
            // The panels are cards: the card fill inside a hairline border.
            const mewstead::test::Look &look = mewstead::test::lookOf(mode);
            // In light mode the card is opaque, so its fill is the surface colour itself. In dark
            // mode it is translucent, so the expected colour is the surface laid over the page at
            // 0.4.
            const QColor cardFill = mode == u"light" ? look.surface : mewstead::test::Look::over(look.surface, 0.4, look.bg);
            for (QWidget *panel : {stage, picker}) {
                if (!panel || !panel->isVisible())
                    continue;
                // The points have to lie on bare fill, clear of text and controls: near the foot
                // of the picker, and at the left edge of the stage. A change of the layout may
                // mean moving them.
                QCOMPARE(shot.at(panel, panel == picker ? QPoint(panel->width() / 2, panel->height() - 30) : QPoint(6, 70)), cardFill);
                // The border line differs from the fill, toward the hairline.
                const QColor rim = shot.at(panel, QPoint(panel->width() / 2, 0));
                // Only the tendency is checked, not an exact colour: the rim has to be closer in
                // lightness to the hairline than the fill is.
                QVERIFY2(qAbs(rim.lightness() - look.hairline.lightness()) < qAbs(cardFill.lightness() - look.hairline.lightness()),
                         qPrintable(QStringLiteral("the panel's rim %1, its fill %2").arg(rim.name(), cardFill.name())));
            }
            if (picker && picker->isVisible())
                QCOMPARE(shot.at(picker, QPoint(2, picker->height() - 30)), cardFill);
            QWidget *card = nullptr;
            for (QWidget *w : d.view->findChildren<QWidget *>(QStringLiteral("publishHandoff")))
                if (w->isVisible())
                    card = w;
            QVERIFY(card);
            // The hand-off card: its border in the theme's gold, the title in 12 px on at most three lines.
            const QColor gold = mode == u"light" ? QColor(0xA8843A) : QColor(0xB8924A);
            // The rim is tested for its hue alone, red above blue by more than 20. Both golds have
            // a difference of 110 (168 - 58 and 184 - 74), which leaves room for blending with
            // what lies beneath. The exact gold is used only in the failure message.
            const QColor rim = shot.at(card, QPoint(card->width() / 2, 0));
            QVERIFY2(rim.red() > rim.blue() + 20, qPrintable(QStringLiteral("the card's rim %1, not a gold %2").arg(rim.name(), gold.name())));
            QVERIFY(shot.shows(QStringLiteral("今天这条")));
            if (width == 1440) {
                // Cut from the desk, so the card stands on the desk's own background.
                const QRect at(card->mapTo(d.view, QPoint(0, 0)), card->size());
                // Grabbed with 10 px around the card, so the picture also shows how its border
                // stands against the desk.
                d.view->grab(at.adjusted(-10, -10, 10, 10)).save(QStringLiteral("%1/publish-handoff-%2.png").arg(dir, mode));
            }
        }
        Desk d;
        // Answers that no account is bound, which brings up the registration panel. It has to be
        // set before the tab is opened.
        d.f.server.on("GET", QStringLiteral("/api/admin/weixin/mp/bind-status"), wrapped({{"bound", false}}));
        d.open();
        d.view->setTab(QStringLiteral("wechat_mp"));
        QTRY_VERIFY(d.view->findChild<QWidget *>(QStringLiteral("mpRegister")));
        QVERIFY(mewstead::test::settleFor(100));
        const mewstead::test::Drawn mp(d.view);
        QVERIFY(mp.save(QStringLiteral("%1/publish-desk-mp-%2.png").arg(dir, mode)));
        // The official-account tab shows its own panel in the stage, never a web page.
        QWidget *mpPanel = d.view->findChild<QWidget *>(QStringLiteral("mpRegister"));
        QVERIFY(mpPanel->isVisible());
        // The panel has to lie wholly within the stage, where the other tabs have their web page.
        QVERIFY(mp.rectOf(d.view->findChild<QWidget *>(QStringLiteral("publishStage"))).contains(mp.rectOf(mpPanel)));
        // The mode is global, so the light row must not leave it behind for whatever runs next.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestPublishDesk)
#include "test_publish_desk.moc"
