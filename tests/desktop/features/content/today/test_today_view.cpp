// The today view over the loopback service: the wizard without an account (no
// queue request, idle ticks), the hand-off with its refresh-first refusal, the
// parameters handed to the publish desk, fill today, retire after asking, the
// rail's place at 1000 px, and screenshots.

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/today/onboard_wizard.h"
#include "desktop/features/content/today/cadence_dialog.h"
#include "desktop/features/content/today/today_seams.h"
#include "desktop/features/content/today/today_view.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/look.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

// Lets JSON be written in C++ strings with single quotes: each ' becomes " before parsing, so an
// apostrophe inside a text would break the document. A text that does not parse, or whose top
// level is not an object, gives an empty object and no error.
QJsonObject obj(const QString &json)
{
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}

// The day most tests start from: a post slot with id 5 holding item 9, and a bound account. Slot
// id 5 returns in the request paths and the item's title in the retire question. The slot carries
// no state; tests that need one build it in. The blanks around the caption are deliberate, since
// skipAndCopy expects them gone from the copied text.
const char *kPostDay =
    "{'date': '2027-03-05', 'queue': {'id': 5, 'kind': 'post', 'slot_date': '2027-03-05'},"
    " 'item': {'id': 9, 'title': '小橘第一次洗澡', 'tier': 'S', 'likes': 23000, 'times_posted': 1,"
    " 'published_at': '2026-10-02T20:00:00+08:00'},"
    " 'caption': ' 洗澡也不怕 #猫舍日常 ', 'account': {'id': 2, 'platform': 'douyin', 'nickname': '栖爪猫舍'},"
    " 'stock': {'S': 4, 'A': 11, 'B': 20, 'stock_until': '2027-06-01'},"
    " 'yesterday': {'detected': true, 'likes': 812, 'posted_at': '20:05'},"
    " 'events': [{'cat_name': '团子', 'kind': 'full_moon', 'date': '2027-03-09', 'reason': '满月当天发最好'}]}";

// Fourteen slots from 5 March to 18 March 2027, with kinds and tiers repeating after seven days.
// For i = 8 that is slot 108 on 13 March, kind post, holding item 208 of tier A. The 6 March slot
// (i = 1, tier A) is the one theCardComesBeforeTheQueue reads.
QJsonArray weekSlots()
{
    QJsonArray slots;
    const char *kinds[] = {"post", "post", "rest", "make", "post", "shoot", "rest"};
    const char *tiers[] = {"S", "A", "", "", "B", "", ""};
    for (int i = 0; i < 14; ++i) {
        QJsonObject q{{"id", 100 + i}, {"slot_date", QDate(2027, 3, 5).addDays(i).toString(Qt::ISODate)},
                      {"kind", kinds[i % 7]}};
        QJsonObject slot{{"queue", q}};
        // An empty tier marks a rest, make or shoot day, and such a slot gets no item at all.
        if (*tiers[i % 7])
            slot.insert("item", QJsonObject{{"id", 200 + i}, {"tier", tiers[i % 7]}});
        slots << slot;
    }
    return slots;
}

// One test's whole world: loopback service, themed window, toast log, controller and the view,
// which open() makes. The view's dialogs are replaced by seams that record what they were asked in
// the fields below and answer from them, so a test sets the answers, taps a control, then compares
// requests, toasts and recorded calls. Building it does not create the view yet, which leaves room
// to change routes and seams first.
struct TodayDesk {
    // 4 March 17:00 UTC: 5 March in Beijing, the day the service's answers are written for, while
    // the machine's date is still the 4th in UTC and west.
    FakeClock clock{QDateTime(QDate(2027, 3, 4), QTime(17, 0), Qt::UTC)};
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1200, 900), .themed = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    WorkbenchController controller;
    CreationTodayView *view = nullptr;
    QStringList pickTitles;
    // What the picker seam hands back. Empty stands for a picker closed with nothing chosen.
    std::optional<ContentLibraryItem> pickAnswer;
    QList<qint64> refreshed; // slot ids the drawer was opened for
    // What the refresh drawer reports: true for saved, after which the view reloads, false for
    // closed without saving.
    bool refreshSaves = true;
    QList<bool> confirms;    // answers of the retire question, in turn
    QStringList asked;
    QString copied;

    // Default answers and seams go in before any view exists. A test may register the same path
    // again afterwards, and the newer answer is the one served from then on.
    explicit TodayDesk(const QJsonObject &today)
    {
        controller.registerAsCurrent();
        // Here the day comes inside a "data" object. withoutAccountTheWizardShows later serves the
        // same day bare and expects the card all the same, so both shapes must stay readable.
        f.server.on("GET", "/api/admin/content/today", Answer::json(QJsonObject{{"data", today}}));
        f.server.on("GET", "/api/admin/content/queue", Answer::json(QJsonObject{{"items", weekSlots()}}));
        TodaySeams &s = TodaySeams::instance();
        s.routable = [](const QString &) { return true; };
        // These coroutines reach the desk through the closure's captured this, so the closure has
        // to live while they run. With no co_await inside, a body finishes within the call itself.
        s.pick = [this](QWidget *, QString title) -> QCoro::Task<std::optional<ContentLibraryItem>> {
            pickTitles << title;
            // A copy is returned, so pickAnswer keeps its value and a second pick gets the same
            // answer until the test changes it.
            std::optional<ContentLibraryItem> out = pickAnswer;
            co_return out;
        };
        s.refresh = [this](QWidget *, ContentRefresh, ContentLibraryItem, qint64 slot) -> QCoro::Task<bool> {
            refreshed << slot;
            co_return refreshSaves;
        };
        s.confirm = [this](QWidget *, QString title, QString, QString) -> QCoro::Task<bool> {
            asked << title;
            // Answers are used up from the front. With none left the question is declined, so a
            // test that sets no answers never confirms anything.
            co_return confirms.isEmpty() ? false : confirms.takeFirst();
        };
        s.copy = [this](const QString &t) { copied = t; };
    }
    // The seams are a process-wide instance whose closures point at this desk, so they must be
    // cleared before it goes. Assigning a fresh value also drops what single tests set there, such
    // as reloadMs and cadence, and the next test starts from the defaults.
    ~TodayDesk() { TodaySeams::instance() = {}; }

    // Returns once the first reply is on screen, as the card or as the wizard; the queue may still
    // be on its way. The QTRY macros return from the function they stand in, so a failure here
    // ends open() but not the calling test.
    void open(int width = 1040)
    {
        view = new CreationTodayView(&win.w);
        view->resize(width, 880);
        view->show();
        QTRY_COMPARE(view->box()->phase(), AsyncBoxBase::Phase::Shown);
        QTRY_VERIFY(shown("todayCard") || view->findChild<OnboardWizard *>());
    }
    // Taps a control of the view once it is on screen.
    void press(const char *name)
    {
        // On a timeout this returns before the tap, so tap() never gets a null widget.
        QTRY_VERIFY(shown(name));
        OverlayWindow::tap(shown(name));
    }
    // Later matches overwrite earlier ones, so the newest request wins. Without a match the result
    // is a default-made record.
    RecordedRequest lastOf(const QByteArray &method, const QString &path) const
    {
        RecordedRequest found;
        for (const RecordedRequest &r : f.server.requests())
            if (r.method == method && r.path == path)
                found = r;
        return found;
    }
    int todays() const { return f.server.count("GET", "/api/admin/content/today"); }
    // Looks the widget up afresh on each call, because a reload may have replaced it, and skips
    // hidden ones of the same name. isVisibleTo asks whether the widget would show if the view
    // did, so it does not depend on the window. Null when there is none.
    QWidget *shown(const char *name) const
    {
        for (QWidget *w : view->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(view))
                return w;
        return nullptr;
    }
};

} // namespace

class TestTodayView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutAccountTheWizardShows()
    {
        TodayDesk d(obj("{'date': '2027-03-05', 'account': {}}"));
        // Set before open() so that the view is made with the short interval.
        TodaySeams::instance().reloadMs = 10;
        d.open();
        QTRY_VERIFY(d.view->findChild<OnboardWizard *>());
        QVERIFY(!d.view->findChild<QWidget *>("todayCard"));
        QVERIFY(!d.view->hasAccount());
        QTest::qWait(120); // a dozen ticks of the timer
        // The one request is the load from open(). Any tick that reloaded would have raised the
        // count.
        QCOMPARE(d.todays(), 1);
        QCOMPARE(d.f.server.count("GET", "/api/admin/content/queue"), 0);

        // Once the wizard is done the view reloads and shows the card for the bound account.
        d.f.server.on("GET", "/api/admin/content/today", Answer::json(obj(kPostDay)));
        // The wizard's signal is sent by hand instead of walking through its steps. The view
        // answers by reloading, and the 10 ms ticks begin to count.
        Q_EMIT d.view->findChild<OnboardWizard *>()->done();
        QTRY_VERIFY(d.todays() > 3); // the ticks reload now
        QVERIFY(d.view->hasAccount());
        // Slowed to a minute so that the quick ticks stop reloading while the card is awaited.
        d.view->timer()->setInterval(60000);
        QTRY_VERIFY(d.shown("todayCard"));
        // The first queue request. Its range counts both ends: 5 March plus 13 days is 18 March,
        // fourteen days in all.
        const RecordedRequest q = [&] {
            for (const RecordedRequest &r : d.f.server.requests())
                if (r.path == u"/api/admin/content/queue")
                    return r;
            return RecordedRequest{};
        }();
        QCOMPARE(q.queryValue("from"), u"2027-03-05"_qs);
        QCOMPARE(q.queryValue("to"), u"2027-03-18"_qs);
    }

    // The card needs today's answer alone. The two weeks' queue goes out once that answer has come
    // (it depends on the account) and is still in flight while the card is on screen: the strip
    // shows skeleton cells meanwhile, never a day as a rest day it may not be; it follows in place
    // when the queue answers (a failed queue: the days without a slot, and no message), the card stays.
    void theCardComesBeforeTheQueue_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("day6");
        // 6 March is the second slot of weekSlots, a post of tier A, so its cell reads A once the
        // queue has answered.
        QTest::newRow("answered") << 200 << "A";
        // The same body is sent with status 500. It must not be used, so the day reads as one
        // without a slot.
        QTest::newRow("failed") << 500 << "休";
    }
    void theCardComesBeforeTheQueue()
    {
        QFETCH(int, status);
        QFETCH(QString, day6);
        TodayDesk d(obj(kPostDay));
        // Replaces the desk's default queue answer with one the service keeps back until
        // releaseHeld().
        d.f.server.on("GET", "/api/admin/content/queue", Answer::json(QJsonObject{{"items", weekSlots()}}, status).held());
        d.open();
        QTRY_VERIFY(d.shown("todayCard"));
        // Waiting for the held request first makes the list of requests below complete: today,
        // then the queue.
        QTRY_COMPARE(d.f.server.heldCount(), 1); // the queue, asked (on its way meanwhile) and unanswered
        const QList<RecordedRequest> asked = d.f.server.requests();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).path, u"/api/admin/content/today"_qs);
        QCOMPARE(asked.at(1).path, u"/api/admin/content/queue"_qs);
        // Gives "none" when the day has no visible cell, which keeps a missing cell apart from a
        // cell with an empty label.
        const auto label = [&](const char *day) {
            for (QWidget *c : d.view->findChildren<QWidget *>(QStringLiteral("stripCell")))
                if (c->isVisibleTo(d.view) && c->property("day").toString() == QLatin1String(day))
                    return c->property("label").toString();
            return QStringLiteral("none");
        };
        QVERIFY(d.shown("twoWeeksLoading"));
        QCOMPARE(label("2027-03-06"), u"none"_qs); // no day said before its slot is known
        QCOMPARE(d.view->findChildren<QWidget *>(QStringLiteral("stripCell")).size(), 0);
        // Kept to compare by address after the release: the same widget shows that the queue's
        // arrival did not rebuild the card.
        QWidget *card = d.shown("todayCard");
        d.f.server.releaseHeld();
        QTRY_COMPARE(label("2027-03-06"), day6);
        // The failed case yields no slots, even though its body lists fourteen.
        QCOMPARE(d.view->slots().size(), status == 200 ? 14 : 0);
        QVERIFY(!d.shown("twoWeeksLoading"));
        QCOMPARE(d.shown("todayCard"), card);
        QVERIFY(d.log->shown.isEmpty());
        QCOMPARE(d.todays(), 1);
    }

    void bindMoreShowsTheWizardAndStillsTheTicks()
    {
        TodayDesk d(obj(kPostDay));
        d.open();
        d.press("bindMore");
        QTRY_VERIFY(d.view->findChild<OnboardWizard *>());
        // The short interval is set only once the wizard is up. The first 30 ms let a reload
        // already under way land before the count is taken; the next 120 ms cover about twelve
        // ticks, none of which may reload.
        d.view->timer()->setInterval(10);
        QTest::qWait(30);
        const int before = d.todays();
        QTest::qWait(120);
        QCOMPARE(d.todays(), before);
    }

    void refreshFirstThenHandOff()
    {
        TodayDesk d(obj(kPostDay));
        const QJsonObject payload = obj(
            "{'payload': {'kind': 'video', 'media': ['https://c/v.mp4'], 'asset_url': 'https://c/v.mp4',"
            " 'title': '小橘洗澡记', 'description': '不怕水', 'tags': ['猫舍日常'], 'platform': 'douyin'}}");
        // Answers are served in turn: the first hand-off is refused with 409, the second brings
        // the payload.
        d.f.server.queue("POST", "/api/admin/content/queue/5/handoff",
                         {Answer::json(QJsonObject{{"code", "E_REFRESH_REQUIRED_1"}}, 409), Answer::json(payload)});
        d.open();
        QTRY_VERIFY(d.shown("primary"));
        d.press("primary");
        // The drawer is opened for the slot's id 5, not for the item's id 9.
        QTRY_COMPARE(d.refreshed, QList<qint64>{5});
        QVERIFY(d.log->shown.contains(QStringLiteral("这条发过一次了,换个标题或封面再发")));
        QTRY_COMPARE(d.todays(), 2); // the saved refresh reloads
        QVERIFY(d.controller.intent().viewId != QLatin1String("publishChannels"));

        QTRY_VERIFY(d.shown("primary"));
        d.press("primary");
        QTRY_COMPARE(d.controller.intent().viewId, QStringLiteral("publishChannels"));
        // The whole parameter object is compared, so an extra or missing field fails. queue_id 5
        // is not in the service's payload; the view adds it from the slot.
        QCOMPARE(d.controller.intent().params,
                 (QJsonObject{{"handoff", obj("{'queue_id': 5, 'kind': 'video', 'media': ['https://c/v.mp4'],"
                                              " 'asset_url': 'https://c/v.mp4', 'title': '小橘洗澡记',"
                                              " 'description': '不怕水', 'tags': ['猫舍日常'], 'platform': 'douyin'}")}}));
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/queue/5/handoff"), 2);
    }

    // The desk registers today's hand-off as published (told under the slot's negative id): the
    // card shows the post as out at once, with the next step for a post that went out.
    void aPostRegisteredOnTheDeskShowsAtOnce()
    {
        TodayDesk d(obj(kPostDay));
        d.open();
        QTRY_VERIFY(d.shown("primary"));
        const int before = d.todays();
        QJsonObject posted = obj(kPostDay);
        QJsonObject queue = posted.value("queue").toObject();
        queue.insert("state", "posted");
        posted.insert("queue", queue);
        // The changed day must be in place before the change is told, because telling it sets off
        // the reload that reads it.
        d.f.server.on("GET", "/api/admin/content/today", Answer::json(QJsonObject{{"data", posted}}));
        workchanges::tellWork(-5);
        QTRY_COMPARE(d.todays(), before + 1);
        // The label is looked up again at each poll, since the reload may replace it, and the
        // first half guards the cast's result against null while it is missing.
        QTRY_VERIFY(d.shown("statusLine") && qobject_cast<QLabel *>(d.shown("statusLine"))->text().endsWith(QStringLiteral("已发出")));
        QVERIFY(d.shown("primary"));
        QCOMPARE(d.todays(), before + 1);
    }

    void aDrawerClosedWithoutSavingChangesNothing()
    {
        TodayDesk d(obj(kPostDay));
        d.refreshSaves = false;
        // This code differs from the E_REFRESH_REQUIRED_1 used in refreshFirstThenHandOff, and
        // both have to open the drawer.
        d.f.server.on("POST", "/api/admin/content/queue/5/handoff",
                      Answer::json(QJsonObject{{"code", "REFRESH_REQUIRED"}}, 409));
        d.open();
        d.press("primary");
        QTRY_COMPARE(d.refreshed.size(), 1);
        // A reload sent by mistake would arrive in this time. Without the wait the count below
        // could pass too early.
        QTest::qWait(50);
        QCOMPARE(d.todays(), 1);
        // Any other refusal is an error toast with the service's words.
        d.f.server.on("POST", "/api/admin/content/queue/5/handoff", Answer::json(QJsonObject{{"message", "账号掉线了"}}, 409));
        d.press("primary");
        QTRY_VERIFY(d.log->shown.contains(QStringLiteral("账号掉线了")));
        // Still the one drawer from before: a 409 without a refresh code must not open it again.
        QCOMPARE(d.refreshed.size(), 1);
    }

    void fillTodayOnAnEmptyDay()
    {
        QJsonObject reply = obj(kPostDay);
        reply.remove("queue");
        reply.remove("item");
        // The fake clock stands on 4 March in UTC and 5 March in Beijing, so 6 March in the
        // request below can come from the reply alone.
        reply.insert("date", "2027-03-06"); // the service's day, whatever the machine's
        TodayDesk d(reply);
        d.f.server.on("POST", "/api/admin/content/queue/manual", Answer::json(QJsonObject{{"queue_item", QJsonObject{{"id", 31}}}}));
        d.pickAnswer = ContentLibraryItem::fromJson(obj("{'id': 44, 'title': '团子的午觉'}"));
        d.open();
        // Without a slot there is nothing to swap, so that control is not offered.
        QVERIFY(!d.shown("swap"));
        d.press("primary");
        QTRY_COMPARE(d.f.server.count("POST", "/api/admin/content/queue/manual"), 1);
        QCOMPARE(d.pickTitles, QStringList{"今天发这条"});
        QCOMPARE(d.lastOf("POST", "/api/admin/content/queue/manual").jsonObject(),
                 obj("{'kind': 'post', 'library_item_id': 44, 'slot_date': '2027-03-06'}"));
        QTRY_VERIFY(d.log->shown.contains(QStringLiteral("今天排上「团子的午觉」")));
        QTRY_COMPARE(d.todays(), 2);
    }

    void fillTodayOnASkippedSlotSwaps()
    {
        QJsonObject reply = obj(kPostDay);
        // The slot still exists though it was skipped, so filling the day goes to the swap path of
        // slot 5 and not to the manual path used when there is no slot.
        reply.insert("queue", obj("{'id': 5, 'kind': 'post', 'state': 'skipped'}"));
        TodayDesk d(reply);
        d.f.server.on("POST", "/api/admin/content/queue/5/swap", Answer::json(QJsonObject{}));
        d.pickAnswer = ContentLibraryItem::fromJson(obj("{'id': 44, 'title': '团子的午觉'}"));
        d.open();
        d.press("primary");
        QTRY_COMPARE(d.f.server.count("POST", "/api/admin/content/queue/5/swap"), 1);
        QCOMPARE(d.lastOf("POST", "/api/admin/content/queue/5/swap").jsonObject(), obj("{'library_item_id': 44}"));
        // Nothing picked: nothing sent.
        d.pickAnswer.reset();
        d.press("swap");
        QTRY_COMPARE(d.pickTitles.size(), 2);
        QCOMPARE(d.pickTitles.last(), QStringLiteral("换一条"));
        // Proving that nothing is sent needs a pause: the picker has answered by now, and a stray
        // request would have time to arrive.
        QTest::qWait(30);
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/queue/5/swap"), 1);
    }

    void retireAsksFirst()
    {
        TodayDesk d(obj(kPostDay));
        d.f.server.queue("POST", "/api/admin/content/queue/5/retire",
                         {Answer::json(QJsonObject{{"error", "这一格已经发了"}}, 422), Answer::json(QJsonObject{})});
        // Three presses, three questions: declined, confirmed but refused by the service,
        // confirmed and done. That makes two requests in all.
        d.confirms = {false, true, true};
        d.open();
        d.press("retire");
        QTRY_COMPARE(d.asked.size(), 1);
        QCOMPARE(d.asked.first(), QStringLiteral("以后都不再发「小橘第一次洗澡」"));
        QTest::qWait(30);
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/queue/5/retire"), 0);
        d.press("retire");
        // The refusal's words come under "error" here and under "message" in the hand-off test.
        // Both must reach the toast.
        QTRY_VERIFY(d.log->shown.contains(QStringLiteral("这一格已经发了")));
        d.press("retire");
        QTRY_VERIFY(d.log->shown.contains(QStringLiteral("好,以后不再排它。这一格已经换了一条")));
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/queue/5/retire"), 2);
        // The load from open() plus one reload after the success. Neither the declined question
        // nor the refused request reloads.
        QTRY_COMPARE(d.todays(), 2);
    }

    void skipAndCopy()
    {
        TodayDesk d(obj(kPostDay));
        d.f.server.on("POST", "/api/admin/content/queue/5/skip", Answer::status(204));
        d.open();
        d.press("copy");
        // Compared straight after the tap with no wait, so the copy has to happen within the
        // click. The blanks around the fixture's caption are trimmed.
        QCOMPARE(d.copied, QStringLiteral("洗澡也不怕 #猫舍日常"));
        QVERIFY(d.log->shown.contains(QStringLiteral("文案和话题都复制好了,也发到别处时直接粘")));
        d.press("skip");
        QTRY_VERIFY(d.log->shown.contains(QStringLiteral("今天跳过了")));
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/queue/5/skip"), 1);
    }

    void theRadarAndTheCalendarAreEnteredHere_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("topic radar") << QStringLiteral("creation");
        QTest::newRow("calendar") << QStringLiteral("creationCalendar");
    }
    void theRadarAndTheCalendarAreEnteredHere()
    {
        // The rail's sub-tabs do not list them: the today view leads there, also while the wizard shows.
        QFETCH(QString, view);
        // First a day with an account, then one without, where the wizard stands in the card's
        // place. Each pass gets its own desk, so the controller's intent starts fresh.
        for (const char *today : {kPostDay, "{'date': '2027-03-05', 'account': {}}"}) {
            TodayDesk d(obj(today));
            d.open();
            d.press(qPrintable(QStringLiteral("goto:") + view));
            QTRY_COMPARE(d.controller.intent().viewId, view);
        }
    }

    void railStandsRightFrom1000()
    {
        TodayDesk d(obj(kPostDay));
        d.open(1040); // 20-px margins: exactly 1000 px for the columns
        QTRY_VERIFY(d.shown("todayColumns"));
        QWidget *columns = d.shown("todayColumns");
        QTRY_COMPARE(d.shown("todayScroll")->width(), 1000);
        QVERIFY(columns->property("wide").toBool());
        QWidget *rail = d.shown("rightRail");
        QTRY_COMPARE(rail->width(), 320);
        QTRY_VERIFY(rail->x() > d.shown("todayMain")->x());
        // 1039 less the two 20 px margins leaves 999, one pixel short of the width the rail needs
        // to stand at the side.
        d.view->resize(1039, 880);
        QTRY_VERIFY(!columns->property("wide").toBool());
        QTRY_VERIFY(rail->y() > d.shown("todayMain")->y());
    }

    void dismissedSuggestionStaysHiddenAcrossReloads()
    {
        TodayDesk d(obj(kPostDay));
        d.open();
        QTRY_VERIFY(d.shown("dismissRestock"));
        // A reload in place: the cadence dialog's save.
        TodaySeams::instance().cadence = [](QWidget *, ContentCadence) -> QCoro::Task<bool> { co_return true; };
        d.press("dismissRestock");
        QTRY_VERIFY(!d.shown("restockPanel"));
        // A QPointer turns null when its widget is deleted, so new content that happens to get the
        // old address is not taken for the old one.
        QPointer<QWidget> before = d.view->box()->content();
        d.press("editCadence");
        QTRY_COMPARE(d.todays(), 2);
        QTRY_VERIFY(d.view->box()->content() != before); // built anew from the reply
        QTRY_VERIFY(d.shown("todayCard"));
        QVERIFY(!d.shown("restockPanel"));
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
        // The mode holds for the whole process, which is why the test puts dark back at its end.
        AT::applyMode(mode);
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("content"));
        for (const int width : {1400, 860}) {
            TodayDesk d(obj(kPostDay));
            // The window is made 40 wider than the view, so the view fits inside it at either
            // width.
            d.win.w.resize(width + 40, 1000);
            d.open(width);
            d.view->resize(width, 1000);
            QTRY_VERIFY(d.shown("rightRail"));
            // Waits for the queue as well, so the picture shows the filled strip and not its
            // skeleton cells.
            QTRY_COMPARE(d.view->slots().size(), 14);
            QTest::qWait(80);
            d.view->grab().save(QStringLiteral("%1/today-%2-%3.png").arg(dir, width > 1000 ? "wide" : "narrow", mode));
            // From 1000 px inside the margin the rail stands 320 wide at the main column's right, 16
            // apart, tops aligned; narrower it stands 16 under it at its full width.
            QWidget *mainColumn = d.shown("todayMain");
            QWidget *rail = d.shown("rightRail");
            QVERIFY(mainColumn && rail);
            // Both are mapped into the view's coordinates, so the two can be compared whatever
            // their parents. QRect's right() and bottom() name the last pixel inside, hence the -
            // 1 in the gaps: a column at 0 with width 100 ends at 99, and a rail at 116 gives 116
            // - 99 - 1 = 16.
            const QRect m(mainColumn->mapTo(d.view, QPoint()), mainColumn->size()), r(rail->mapTo(d.view, QPoint()), rail->size());
            // 1400 leaves 1360 inside the margins and takes the wide branch; 860 leaves 820 and
            // takes the stacked one.
            if (width - 40 >= 1000) {
                QCOMPARE(r.width(), 320);
                QCOMPARE(r.left() - m.right() - 1, 16);
                QCOMPARE(r.top(), m.top());
            } else {
                QCOMPARE(r.top() - m.bottom() - 1, 16);
                QCOMPARE(r.left(), m.left());
                QCOMPARE(r.width(), m.width());
            }
        }
        {
            OverlayWindow win({.size = QSize(900, 860), .themed = true});
            // Detached because the dialog's task ends only when the dialog closes, and awaiting it
            // here would keep the test from drawing it.
            async::detach(showCadenceDialog(&win.w, ContentCadence()));
            QTRY_VERIFY(win.inRoute<CadenceDialog>() && win.inRoute<CadenceDialog>()->isVisible());
            QTest::qWait(400);
            const mewstead::test::Drawn shot(&win.w);
            QVERIFY(shot.save(QStringLiteral("%1/today-cadence-%2.png").arg(dir, mode)));
            // The standard frame, 680 wide (the window's width less its margins here), centred.
            MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::dialogShellFaults(shot, win.inRoute<CadenceDialog>()->findChild<DialogShell *>(), 680,
                                                                        mode, QStringLiteral("定节奏")));
            // The dialog is closed and its route waited out while the window still exists, so the
            // detached task does not outlast the widgets it uses.
            win.route()->pop();
            QTRY_VERIFY(!win.route());
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestTodayView)

#include "test_today_view.moc"
