// The work detail over the loopback service: opening by id and the hand-over of
// notes and articles, load failures, the compose clock and poll, retry and
// cancel, the result and poster panels, the performance chips and the
// two-column layout.
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/works/work_detail.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::ToastLog;
using mewstead::test::WindowSetup;

namespace {

// Every single quote becomes a double one, so the JSON in these tests can be written without
// escaping. A text inside it therefore can't hold an apostrophe. The array comes in by value, so
// the caller's copy stays as it was.
QByteArray wdQuoted(QByteArray json)
{
    return json.replace('\'', '"');
}

// The detail answer, the project as raw text so its config keeps its form.
Answer wdDetail(const QByteArray &project, const QByteArray &clips = "[]")
{
    // Both parts go through wdQuoted here, so callers pass them single-quoted. "{'id': 7}" with
    // the default clips gives {"code":0,"data":{"project":{"id": 7},"clips":[]}}.
    return Answer::bytes("{\"code\":0,\"data\":{\"project\":" + wdQuoted(project) + ",\"clips\":" + wdQuoted(clips) + "}}",
                         "application/json");
}

QStringList wdTexts(QWidget *root)
{
    // Visibility is asked relative to root: a label counts if nothing between it and root is
    // hidden, even when root itself is not on screen. Labels of parts that are built but hidden
    // are left out.
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisibleTo(root))
            out << l->text();
    return out;
}

// Whether the button draws the icon font's icon of that name (a lone glyph run beside its words).
bool drawsIconIn(QWidget *button, const char *icon)
{
    if (!button)
        return false;
    // Words and glyphs come as separate runs. A run longer than one UTF-16 unit is taken as words
    // and skipped, so the icon is recognised by its code point alone, not by the button's caption.
    for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(button))
        if (t.text.size() == 1 && mewstead::test::drawsIcon(t.text.at(0).unicode(), QString::fromLatin1(icon)))
            return true;
    return false;
}

// One opened work detail with its own loopback service, workbench, window and clock. The order in
// a test matters: register the answers on `f.server`, call open(), then wait with the QTRY macros,
// because loading runs through the event loop. The helpers below read `view` without a null check,
// so they need open() first.
struct DetailDesk {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 860), .themed = true, .activate = true}};
    FakeClock clock;
    ToastLog *toasts = nullptr;
    WorkDetail *view = nullptr;
    // One entry per call of the playVideo seam, as "url|title".
    QStringList played;
    QStringList viewed;
    // Matches the id 7 that open() uses by default; a test with another id has to register its own
    // path.
    const QString path = QStringLiteral("/api/admin/content/projects/7");

    DetailDesk()
    {
        WorkDetailSeams &s = WorkDetailSeams::instance();
        // Starts from the defaults, so the singleton carries no override from an earlier desk into
        // this one.
        s = WorkDetailSeams{};
        // These two intervals run in real time, apart from the fake clock. Advancing `clock`
        // changes the time the view computes with, and the view shows it on its next tick, about
        // 20 ms later. Short values keep the waits within the QTRY limits.
        s.pollMs = 30;
        s.tickMs = 20;
        s.routable = [](const QString &) { return true; };
        s.playVideo = [this](const QString &url, const QString &title) { played << url + u'|' + title; };
        s.viewImage = [this](const QString &url) { viewed << url; };
        controller.registerAsCurrent();
        toasts = new ToastLog(win.host()->toastLayer());
    }
    ~DetailDesk()
    {
        // The view goes first, while the server, controller, window and clock it works with still
        // exist; members are destroyed after this body. If open() never ran, the pointer is null
        // and the delete does nothing.
        delete view;
        // The seam lambdas capture this desk, so they must not outlive it.
        WorkDetailSeams::instance() = WorkDetailSeams{};
    }
    void open(const ViewParams &params = {{"id", 7}})
    {
        // The cast is unchecked and relies on workDetailView returning a WorkDetail. Call open()
        // once per desk: a second call would overwrite the pointer, and the destructor deletes
        // just the last view.
        view = static_cast<WorkDetail *>(workDetailView(&win.w, params));
        view->resize(1200, 860);
        view->show();
    }
    // Finds the first child of that name that is not hidden, skipping hidden ones that share it.
    // Gives null when none is shown, so callers either wait for it with QTRY_VERIFY or use it
    // after the panel has been seen.
    template <typename T = QWidget> T *named(const QString &name) const
    {
        for (T *w : view->findChildren<T *>(name))
            if (w->isVisibleTo(view))
                return w;
        return nullptr;
    }
    // The text of the shown label `name`; empty while a rebuilt part is not shown yet.
    QString textOf(const QString &name) const
    {
        QLabel *l = named<QLabel>(name);
        return l ? l->text() : QString();
    }
    // The panel once its content shows (a rebuilt part shows one turn later); empty until then.
    QString shownPanel() const
    {
        // Asks isVisible(), which needs the whole chain up to the window to be shown, unlike
        // named(). WorkDetail::panelName() answers without this check, so tests use shownPanel()
        // to wait for a panel and panelName() to check that one already shown has stayed.
        QLayoutItem *item = view->layout()->itemAt(0);
        return item && item->widget() && item->widget()->isVisible() ? view->panelName() : QString();
    }
    bool loaded() const { return !view->loading(); }
    // The stage row is rebuilt when the stage changes and shows one turn later: -1 until then.
    int stage() const
    {
        QWidget *row = named(QStringLiteral("detailStages"));
        // Stage 0 is a real stage, so "no row shown" needs a value of its own.
        return row ? row->property("stage").toInt() : -1;
    }
};

// Still single-quoted and with its %1 open: composingAt() fills in the time, and wdDetail() or
// wdQuoted() turns the quotes.
const char *kComposingAt = "{'id': 7, 'status': 'composing', 'updated_at': '%1', 'script': {'titles': ['早安']}}";

// The service writes its time without a zone, on Beijing's wall clock.
QByteArray composingAt(const QDateTime &at)
{
    // Goes through the epoch, so the zone `at` is expressed in makes no difference. 12:00:00 UTC
    // is written as 20:00:00. The format drops milliseconds.
    const QString wall = CalendarDate::beijingTime(at.toMSecsSinceEpoch()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QByteArray(kComposingAt).replace("%1", wall.toUtf8());
}

} // namespace

// Each test builds its own DetailDesk, so requests, toasts and clock time start afresh. A failing
// QCOMPARE or QVERIFY returns from the test function at once; the desk's destructor still runs
// then and resets the seams.
class TestWorkDetail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensByIdAndHandsNotesOn()
    {
        {
            DetailDesk d;
            // The braces pass empty params; they do not fall back to the default id 7.
            d.open({});
            QTRY_COMPARE(d.shownPanel(), QStringLiteral("empty"));
            QCOMPARE(d.view->error().value_or(QString()), QStringLiteral("没有指定作品"));
            QVERIFY(wdTexts(d.view).join(u'|').contains(QStringLiteral("没有指定作品")));
            // Leaves time for a stray request to arrive before the count is compared with zero:
            // without an id the service is not asked at all.
            QTest::qWait(50);
            QCOMPARE(d.f.server.count(), 0);
        }
        {
            DetailDesk d;
            d.f.server.on("GET", QStringLiteral("/api/admin/content/projects/12"), wdDetail("{'id': 12, 'status': 'shooting'}"));
            d.open({{"id", "12"}}); // the id as text
            QTRY_COMPARE(d.shownPanel(), QStringLiteral("needMaterial"));
            QCOMPARE(d.f.server.count(QStringLiteral("/api/admin/content/projects/12")), 1);
        }
        // Notes and articles have views of their own. The detail learns the kind from its first
        // load and then points the workbench to the other view, passing the id as a number and
        // topic_title as the title.
        for (const auto &[kind, viewId] : {std::pair{"note", "creationNote"}, std::pair{"article", "articleNote"}}) {
            DetailDesk d;
            d.f.server.on("GET", d.path,
                          wdDetail(QByteArray(QByteArray("{'id': 7, 'kind': '") + kind + "', 'topic_title': '周末', 'status': 'done'}")));
            d.open();
            QTRY_COMPARE(d.controller.intent().viewId, QString::fromLatin1(viewId));
            QCOMPARE(d.controller.intent().params,
                     (QJsonObject{{"id", 7}, {"title", QStringLiteral("周末")}}));
            QVERIFY(!d.view->project()); // nothing is kept or drawn
            // The view still counts as loading after the hand-over, because it never took the
            // project over.
            QVERIFY(d.view->loading());
        }
    }

    void loadFailures()
    {
        DetailDesk d;
        // The body's error text is what the empty panel shows, even though the status is 404.
        d.f.server.on("GET", d.path, Answer::json(QJsonObject{{"error", QStringLiteral("作品不存在")}}, 404));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("empty"));
        QVERIFY(wdTexts(d.view).contains(QStringLiteral("作品不存在")));
        // A later failure keeps the project on screen.
        d.f.server.on("GET", d.path, wdDetail("{'id': 7, 'status': 'shooting'}"));
        // load() is a coroutine. detach lets it run on without being awaited, so the result has to
        // be waited for below.
        async::detach(d.view->load());
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("needMaterial"));
        d.f.server.on("GET", d.path, Answer::status(500));
        async::detach(d.view->load());
        // The three reads are the 404, the good answer and the 500. The count rises when the
        // request reaches the server, which is before the view has handled the reply, hence the
        // separate wait for the error.
        QTRY_COMPARE(d.f.server.count(d.path), 3);
        QTRY_VERIFY(d.view->error().has_value());
        QCOMPARE(d.view->panelName(), QStringLiteral("needMaterial"));
        QVERIFY(d.view->project().has_value());
    }

    void composeClockAndPoll()
    {
        DetailDesk d;
        const QDateTime fiveBack = d.clock.now().addSecs(-300);
        // Written out without wdDetail() so that the answer has no clips at all; the view must
        // load without that key.
        d.f.server.on("GET", d.path, Answer::bytes("{\"code\":0,\"data\":{\"project\":" + wdQuoted(composingAt(fiveBack)) + "}}",
                                                   "application/json"));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("working"));
        QVERIFY(d.view->polling());
        QVERIFY(d.view->ticking());
        // The start comes from updated_at, read as Beijing time. Reading it in another zone would
        // shift the difference by whole hours.
        QCOMPARE(d.view->composeStart()->secsTo(d.clock.now()), 300);
        QCOMPARE(d.textOf(QStringLiteral("detailClock")), QStringLiteral("已等待 05:00 · 通常 2 到 4 分钟"));
        // 300 seconds lie past the last threshold of 240, see stagesFollowTheClock().
        QCOMPARE(d.stage(), 2);
        // Later loads of the same compose do not move its start, whatever they say.
        const int reads = d.f.server.count(d.path);
        d.f.server.on("GET", d.path, Answer::bytes("{\"code\":0,\"data\":{\"project\":" + wdQuoted(composingAt(d.clock.now())) + "}}",
                                                   "application/json"));
        // Asks for at least two more reads, so the later updated_at has been served before the
        // start is compared again.
        QTRY_VERIFY(d.f.server.count(d.path) > reads + 1);
        QCOMPARE(d.view->composeStart()->secsTo(d.clock.now()), 300);
        // 4,200,000 - 300,000 + 7,000 = 3,907,000 ms. With the 300 s already waited that makes
        // 4,207 s, or 70:07: the minutes run on past 59 instead of turning into hours.
        d.clock.advance(70 * 60'000 - 300'000 + 7'000);
        QTRY_COMPARE(d.textOf(QStringLiteral("detailClock")), QStringLiteral("已等待 70:07 · 通常 2 到 4 分钟"));

        // The first load that finds the film stops both timers and shows the result.
        d.f.server.on("GET", d.path,
                      wdDetail("{'id': 7, 'status': 'done', 'output_url': 'https://c/v.mp4', 'script': {'titles': ['早安']}}"));
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("result"));
        QVERIFY(!d.view->polling());
        QVERIFY(!d.view->ticking());
        QVERIFY(!d.view->composeStart());
        // Polls sent before the answer came may still be on their way; once they are in, none follows.
        QTRY_COMPARE(d.f.client->openReplies(), 0);
        const int settled = d.f.server.count(d.path);
        // Five poll intervals of 30 ms; a timer still running would show up as a further request.
        QTest::qWait(150);
        QCOMPARE(d.f.server.count(d.path), settled);
    }

    void stagesFollowTheClock()
    {
        DetailDesk d;
        // The thresholds are 20 s and 240 s. Starting at 19 s, the steps below land on 20 s (stage
        // 1), 239 s (still 1) and 240 s (stage 2), so both sides of each threshold are checked.
        d.f.server.on("GET", d.path, wdDetail(composingAt(d.clock.now().addSecs(-19))));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("working"));
        QTRY_VERIFY(d.named(QStringLiteral("detailStages")));
        QCOMPARE(d.stage(), 0);
        d.clock.advance(1'000);
        QTRY_COMPARE(d.stage(), 1);
        d.clock.advance(219'000); // 3:59
        // Four ticks of 20 ms. The stage is already 1 from before, so a QTRY_COMPARE would pass at
        // once without showing that a tick at 3:59 left it alone.
        QTest::qWait(80);
        // The stage row is rebuilt as the stage changes and shows one turn later: read a shown row.
        QTRY_VERIFY(d.stage() >= 0);
        QCOMPARE(d.stage(), 1);
        d.clock.advance(1'000);
        QTRY_COMPARE(d.stage(), 2);
    }

    void aPollOfARunningComposeKeepsItsPanel()
    {
        DetailDesk d;
        d.f.server.on("GET", d.path, wdDetail(composingAt(d.clock.now().addSecs(-30))));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("working"));
        QTRY_VERIFY(d.named(QStringLiteral("detailPanel")));
        // A QPointer turns null when its widget is deleted. That tells a panel that survived from
        // a new one of the same name.
        const QPointer<QWidget> panel = d.named(QStringLiteral("detailPanel"));
        // Later polls of the same compose draw the header again, never the panel with its sliding bar.
        d.f.server.on("GET", d.path, wdDetail(composingAt(d.clock.now().addSecs(-30)).replace("早安", "晚安")));
        const int reads = d.f.server.count(d.path);
        // The changed title proves that a later answer was taken in and drawn; without it, an
        // unchanged panel could just mean that no poll had been handled yet.
        QTRY_COMPARE(d.textOf(QStringLiteral("detailTitle")), QStringLiteral("晚安"));
        QTRY_VERIFY(d.f.server.count(d.path) > reads + 2);
        QVERIFY(panel);
        QCOMPARE(d.named(QStringLiteral("detailPanel")), panel.data());
        d.clock.advance(1'000);
        // 30 s at the start plus the 1 s advanced. The clock label inside the kept panel is still
        // updated in place.
        QTRY_COMPARE(d.textOf(QStringLiteral("detailClock")), QStringLiteral("已等待 00:31 · 通常 2 到 4 分钟"));
        QCOMPARE(d.stage(), 1);
    }

    void retrySendsOneComposeWithTheStoredConfig()
    {
        DetailDesk d;
        // The keys are out of alphabetical order and one number ends in .0 on purpose. A trip
        // through QJsonObject would sort the keys and write 2.0 as 2, which the body check below
        // would catch.
        d.f.server.on("GET", d.path,
                      wdDetail("{'id': 7, 'status': 'failed', 'compose_result': {'error': '素材下载失败'}, "
                             "'compose_config': {'zeta': 1, 'alpha': 2.0}}"));
        // Held back until releaseHeld(), so the test can look at the view while the request is
        // still under way.
        d.f.server.on("POST", d.path + QStringLiteral("/compose"), Answer::json(QJsonObject{{"ok", true}}).held());
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("failed"));
        QVERIFY(wdTexts(d.view).contains(QStringLiteral("素材下载失败")));
        QVERIFY(drawsIconIn(d.named(QStringLiteral("detailRetry")), "replay"));
        mewstead::test::tap(d.named(QStringLiteral("detailRetry")));
        QTRY_VERIFY(d.view->submitting());
        async::detach(d.view->retry()); // a second press while the first is in flight
        QTRY_COMPARE(d.f.server.count("POST", d.path + QStringLiteral("/compose")), 1);
        QVERIFY(wdTexts(d.view).contains(QStringLiteral("正在提交…")));
        // The config goes back as it was stored: its key order and its 2.0.
        QCOMPARE(d.f.server.requestsTo(d.path + QStringLiteral("/compose")).first().body, QByteArray("{\"zeta\":1,\"alpha\":2.0}"));
        // Set before the held POST is released: the reload after a successful retry must already
        // find the project composing, or the view would read the failed state again.
        d.f.server.on("GET", d.path, wdDetail(composingAt(d.clock.now())));
        d.f.server.releaseHeld();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("working"));
        QTRY_VERIFY(d.toasts->shown.contains(QStringLiteral("已重新开始出片")));
        QVERIFY(!d.view->submitting());
        QCOMPARE(d.f.server.count("POST", d.path + QStringLiteral("/compose")), 1);
    }

    void retryFailureAndNoConfig()
    {
        DetailDesk d;
        d.f.server.on("GET", d.path, wdDetail("{'id': 7, 'status': 'failed', 'compose_result': {'error': '超时'}}"));
        // The POST fails at the service, so the view has to report it and return to a state from
        // which retry can be pressed again.
        d.f.server.on("POST", d.path + QStringLiteral("/compose"), Answer::status(502));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("failed"));
        async::detach(d.view->retry());
        QTRY_VERIFY(!d.toasts->shown.isEmpty());
        QVERIFY2(d.toasts->shown.last().startsWith(QStringLiteral("重试没有开始:")), qPrintable(d.toasts->shown.last()));
        // Without a stored config an empty map goes.
        QCOMPARE(d.f.server.requestsTo(d.path + QStringLiteral("/compose")).first().body, QByteArray("{}"));
        // Submitting may end a little after the toast appears, so it is waited for rather than
        // compared at once.
        QTRY_VERIFY(!d.view->submitting());
        QCOMPARE(d.view->panelName(), QStringLiteral("failed"));
        QTRY_VERIFY(d.named(QStringLiteral("detailRetry"))); // the last rebuild shows one turn later
        // A retry that did not start causes no reload: the one GET is from opening. The count
        // takes the exact path, so the POST to /compose is not part of it.
        QCOMPARE(d.f.server.count(d.path), 1);
    }

    // The cancel button opens a question first; the POST leaves after its confirm button is
    // clicked. A refused cancel changes nothing in the view: the compose goes on, so the panel and
    // the polling stay.
    void cancelAsksThenPosts()
    {
        DetailDesk d;
        d.f.server.on("GET", d.path, wdDetail(composingAt(d.clock.now())));
        d.f.server.on("POST", d.path + QStringLiteral("/compose/cancel"), Answer::status(404));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("working"));
        mewstead::test::tap(d.named(QStringLiteral("detailCancel")));
        // Waits in three steps, for the route, for its button and for the button to be visible,
        // since these need not come in the same turn. The click below relies on all three.
        QTRY_VERIFY(d.win.route());
        QTRY_VERIFY(d.win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_VERIFY(d.win.route()->findChild<QWidget *>(QStringLiteral("confirm"))->isVisible());
        d.win.clickOn(d.win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_COMPARE(d.f.server.count("POST", d.path + QStringLiteral("/compose/cancel")), 1);
        // An old service without the endpoint is explained by the fallback text.
        QTRY_VERIFY(!d.toasts->shown.isEmpty());
        QVERIFY2(d.toasts->shown.last().startsWith(QStringLiteral("取消没有成功,当前服务不支持取消出片:")),
                 qPrintable(d.toasts->shown.last()));
        QCOMPARE(d.view->panelName(), QStringLiteral("working"));
        QVERIFY(d.view->polling());
    }

    void resultPanel()
    {
        DetailDesk d;
        // Picked so that each derived text differs from its raw value: 23.44 becomes "23.4s", and
        // the clips give "2 段" because the third entry, a bare 3, is not an object. The three
        // decisions are counted, not listed.
        d.f.server.on("GET", d.path,
                      wdDetail("{'id': 7, 'status': 'done', 'output_url': 'https://c/v.mp4', 'cover': 'https://c/c.jpg', "
                             "'script': {'titles': ['早安'], 'hook': '一只猫的早晨', 'tags': ['猫舍日常']}, "
                             "'compose_result': {'duration': 23.44, 'decisions': ['a', 'b', 'c']}, "
                             "'published': {'platform': 'douyin', 'performance': 'ok', 'note': '周末', "
                             "'platforms': {'douyin': {}, 'kuaishou': {}}}}",
                             "[{'id': 1}, {'id': 2}, 3]"));
        d.f.server.on("PUT", d.path + QStringLiteral("/publish"), Answer::json(QJsonObject{{"ok", true}}));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("result"));
        const QStringList texts = wdTexts(d.view);
        for (const char *t : {"23.4s", "2 段", "1080×1920", "剪辑师 3 条决策,在审片台可以逐条看。"})
            QVERIFY2(texts.contains(QString::fromUtf8(t)), t);
        QStringList platforms;
        for (QWidget *tag : d.view->findChildren<QWidget *>(QStringLiteral("detailPlatform")))
            for (QLabel *l : tag->findChildren<QLabel *>())
                platforms << l->text();
        // Sorted so that the check does not depend on the order of the tags. Latin letters come
        // before the Chinese ones. 抖音 is the display name for douyin, while kuaishou appears under
        // its key.
        platforms.sort();
        QCOMPARE(platforms, (QStringList{QStringLiteral("kuaishou · 已发布"), QStringLiteral("抖音 · 已发布")}));
        QVERIFY(d.named(QStringLiteral("detailCaption")));
        // The buttons onward carry their icons: play for the preview, replay for a new compose.
        QVERIFY(drawsIconIn(d.named(QStringLiteral("detailPlay")), "play_arrow"));
        QVERIFY(drawsIconIn(d.named(QStringLiteral("detailRecompose")), "replay"));

        mewstead::test::tap(d.named(QStringLiteral("detailPreview")));
        QCOMPARE(d.played, (QStringList{QStringLiteral("https://c/v.mp4|早安")}));
        mewstead::test::tap(d.named(QStringLiteral("detailCopy")));
        QTRY_VERIFY(d.toasts->shown.contains(QStringLiteral("文案+话题已复制")));
        // Compared with the caption label instead of a literal, so what is copied has to equal
        // what is on screen.
        QCOMPARE(QGuiApplication::clipboard()->text(), d.named<QLabel>(QStringLiteral("detailCaption"))->text());
        mewstead::test::tap(d.named(QStringLiteral("detailToDesk")));
        QCOMPARE(d.controller.intent().viewId, QStringLiteral("publishChannels"));
        // The publishing view takes the id under "projectId", not "id" as the note views do.
        QCOMPARE(d.controller.intent().params, (QJsonObject{{"projectId", 7}}));

        // The highlighted chip records again; the note goes with it.
        mewstead::test::tapInnermost(d.named(QStringLiteral("detailPerformance:ok")));
        QTRY_COMPARE(d.f.server.count("PUT", d.path + QStringLiteral("/publish")), 1);
        // The chip supplies the performance value; platform and note come from the stored
        // published record. A body without the note would fail this comparison.
        QCOMPARE(d.f.server.requestsTo(d.path + QStringLiteral("/publish")).first().jsonObject(),
                 (QJsonObject{{"platform", "douyin"}, {"performance", "ok"}, {"note", QStringLiteral("周末")}}));
        QTRY_VERIFY(d.toasts->shown.contains(QStringLiteral("表现已更新")));
    }

    void resultWithoutExtras()
    {
        DetailDesk d;
        // Leaves out what the panel can do without: no titles, duration or decisions, and a
        // published record with platforms but no "platform". The missing figure shows as "—", and
        // the title falls back to 作品.
        d.f.server.on("GET", d.path,
                      wdDetail("{'id': 7, 'status': 'done', 'output_url': 'https://c/v.mp4', 'script': {}, "
                             "'published': {'platforms': {'douyin': {}}}}"));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("result"));
        QVERIFY(wdTexts(d.view).contains(QStringLiteral("—")));
        QVERIFY(!d.named(QStringLiteral("detailDecisions")));
        // The media area's player gets the work's title with the address.
        WorkDetailSeams::instance().playVideo = {};
        const auto kept = MediaHooks::instance().videoPlayer;
        QStringList opened;
        // Runs to its end without suspending, so `opened` is filled by the time tap() returns and
        // the hook can be restored straight away.
        MediaHooks::instance().videoPlayer = [&opened](QWidget *, QString url, qint64, QString title) -> QCoro::Task<> {
            opened << url + u'|' + title;
            co_return;
        };
        mewstead::test::tap(d.named(QStringLiteral("detailPlay")));
        MediaHooks::instance().videoPlayer = kept;
        QCOMPARE(opened, (QStringList{QStringLiteral("https://c/v.mp4|作品")}));
        // The phone dialog: "好" is its only button, and it closes it.
        mewstead::test::tap(d.named(QStringLiteral("detailPhone")));
        DialogShell *phone = nullptr;
        // The assignment inside the condition is intended: the search is repeated on each try
        // until the dialog exists, and `phone` keeps the result.
        QTRY_VERIFY((phone = d.win.w.window()->findChild<DialogShell *>()));
        QVERIFY(!phone->cancelButton());
        QVERIFY(wdTexts(phone).contains(QStringLiteral("手机扫码打开成片,长按保存到相册。文案和话题已复制。")));
        // Closing deletes the dialog, after which the raw `phone` pointer must not be used; this
        // one turns null instead.
        QPointer<DialogShell> alive = phone;
        mewstead::test::tapInnermost(phone->primaryButton());
        QTRY_VERIFY(!alive);
        // Without a platform on the record a chip sends nothing.
        mewstead::test::tapInnermost(d.named(QStringLiteral("detailPerformance:hit")));
        // Gives a request or a toast the time to turn up, since both are expected to stay away.
        QTest::qWait(100);
        QCOMPARE(d.f.server.count("PUT", d.path + QStringLiteral("/publish")), 0);
        QVERIFY(d.toasts->shown.isEmpty());
    }

    void performanceFailureKeepsTheHighlight()
    {
        DetailDesk d;
        d.f.server.on("GET", d.path,
                      wdDetail("{'id': 7, 'status': 'done', 'output_url': 'https://c/v.mp4', "
                             "'published': {'platform': 'xhs', 'performance': 'flop', 'platforms': {'xhs': {}}}}"));
        d.f.server.on("PUT", d.path + QStringLiteral("/publish"), Answer::status(500));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("result"));
        mewstead::test::tapInnermost(d.named(QStringLiteral("detailPerformance:hit")));
        QTRY_VERIFY(!d.toasts->shown.isEmpty());
        QVERIFY(d.toasts->shown.last().startsWith(QStringLiteral("更新失败:")));
        // A failed update does not reload the project, and the stored value stays "flop": the chip
        // that was tapped is not taken over ahead of the service's answer.
        QCOMPARE(d.f.server.count(d.path), 1);
        QVERIFY(d.view->project()->value("published").toObject().value("performance") == QStringLiteral("flop"));
    }

    void posterPanels()
    {
        {
            DetailDesk d;
            // No poster_url in the script, so the picture comes from the cover. The poster itself
            // and the button both open that same address.
            d.f.server.on("GET", d.path,
                          wdDetail("{'id': 7, 'kind': 'poster', 'status': 'done', 'cover': 'https://c/p.png', "
                                 "'script': {'style': '奶油风'}}"));
            d.open();
            QTRY_COMPARE(d.shownPanel(), QStringLiteral("poster"));
            QVERIFY(wdTexts(d.view).contains(QStringLiteral("奶油风")));
            mewstead::test::tap(d.named(QStringLiteral("detailPoster")));
            mewstead::test::tap(d.named(QStringLiteral("detailBigImage")));
            QCOMPARE(d.viewed, (QStringList{QStringLiteral("https://c/p.png"), QStringLiteral("https://c/p.png")}));
        }
        {
            DetailDesk d;
            // A poster project with a cover but no status shows the pending panel, and unlike a
            // running compose it is not polled.
            d.f.server.on("GET", d.path, wdDetail("{'id': 7, 'kind': 'poster', 'script': {'poster_url': ''}, 'cover': 'https://c/p.png'}"));
            d.open();
            QTRY_COMPARE(d.shownPanel(), QStringLiteral("posterPending"));
            QVERIFY(wdTexts(d.view).contains(QStringLiteral("海报还在生成,好了会出现在「我的作品」。")));
            QVERIFY(!d.view->polling());
        }
    }

    void resultColumnsAt860()
    {
        DetailDesk d;
        d.f.server.on("GET", d.path, wdDetail("{'id': 7, 'status': 'done', 'output_url': 'https://c/v.mp4'}"));
        d.open();
        QTRY_COMPARE(d.shownPanel(), QStringLiteral("result"));
        QWidget *columns = d.named(QStringLiteral("detailColumns"));
        QVERIFY(columns);
        // Stacked 12 px apart at full width; side by side 16 px apart, tops aligned.
        const auto parts = [columns] {
            // Applies the pending layout now, so the geometries are current without a turn of the
            // event loop. They are returned as copies in the coordinates of `columns`, and a later
            // resize leaves them unchanged.
            columns->layout()->activate();
            QWidget *left = columns->layout()->itemAt(0)->widget(), *right = columns->layout()->itemAt(1)->widget();
            return std::pair{left->geometry(), right->geometry()};
        };
        // One pixel under the switch at 860. The widget is resized directly, so the test sets the
        // exact width itself and does not depend on the window's margins.
        columns->resize(859, columns->height());
        QVERIFY(!columns->property("sideBySide").toBool());
        auto [left, right] = parts();
        // QRect's bottom() is the last row inside the rectangle, hence the extra 1. A left part on
        // rows 0 to 99 and a right part starting at 112 give 112 - 99 - 1 = 12.
        QCOMPARE(right.top() - left.bottom() - 1, 12);
        QVERIFY(left.width() == 859 && right.width() == 859);
        columns->resize(860, columns->height());
        QVERIFY(columns->property("sideBySide").toBool());
        std::tie(left, right) = parts();
        QCOMPARE(right.left() - left.right() - 1, 16);
        QCOMPARE(right.top(), left.top());
        // 859 is the last pixel column of a width of 860, so the right part reaches the edge.
        QCOMPARE(right.right(), 859);
    }

    void screenshots_data()
    {
        // screenshots() runs once for each row, fetching the mode by this column name.
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        // The mode is global to the application and is set before a desk is built, so the widgets
        // are created with its colours.
        AT::applyMode(mode);
        // Each name serves twice, as the panel to wait for and as part of the file name.
        const QList<std::pair<QString, QByteArray>> states{
            {QStringLiteral("working"), composingAt(FakeClock::defaultNow().toLocalTime().addSecs(-75))},
            {QStringLiteral("failed"), "{'id': 7, 'status': 'failed', 'script': {'titles': ['早安']}, "
                                       "'compose_result': {'error': '第 2 段素材下载失败'}}"},
            {QStringLiteral("result"),
             "{'id': 7, 'status': 'done', 'output_url': 'https://c/v.mp4', 'script': {'titles': ['早安'], 'hook': "
             "'一只猫的早晨', 'tags': ['猫舍日常']}, 'compose_result': {'duration': 12.4, 'decisions': ['a']}, "
             "'published': {'platform': 'douyin', 'performance': 'hit', 'platforms': {'douyin': {}}}}"},
            {QStringLiteral("poster"), "{'id': 7, 'kind': 'poster', 'status': 'done', 'script': {'style': '奶油风', "
                                       "'poster_url': 'https://c/p.png'}}"},
        };
        for (const auto &[name, project] : states) {
            DetailDesk d;
            d.f.server.on("GET", d.path, wdDetail(project));
            d.open();
            QTRY_COMPARE(d.shownPanel(), name);
            QTest::qWait(50);
            // The window as drawn: the view alone leaves out the stage's background of the mode.
            QVERIFY(mewstead::test::Drawn(d.win.w.window())
                        .save(QStringLiteral("%1/work-detail-%2-%3.png")
                                  .arg(mewstead::test::screenshotDir(QStringLiteral("content")), name, mode)));
            if (name == u"result") {
                // The phone dialog over the result.
                mewstead::test::tap(d.named(QStringLiteral("detailPhone")));
                // Time for the dialog to finish opening before the window is drawn once; the saved
                // picture and the checks below share that drawing.
                QTest::qWait(400);
                const mewstead::test::Drawn shot(d.win.w.window());
                QVERIFY(shot.save(QStringLiteral("%1/work-detail-phone-%2.png").arg(mewstead::test::screenshotDir(QStringLiteral("content")), mode)));
                // 300 wide, centred across the window, on the panel colour.
                auto *shell = d.win.w.window()->findChild<DialogShell *>();
                QVERIFY(shell);
                MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::dialogShellFaults(shot, shell, 300, mode, QStringLiteral("手机取片")));
            }
        }
        // Back to dark, so the light row leaves no light theme behind for whatever runs next in
        // the same process.
        AT::applyMode(QStringLiteral("dark"));
    }
};
// Hands the class to the test registry. The .moc include below is needed because Q_OBJECT stands
// in a .cpp file: the generated code has to see the class definition.
MEWSTEAD_TEST(TestWorkDetail)

#include "test_work_detail.moc"
