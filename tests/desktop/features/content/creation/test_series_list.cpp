// The series list of the creation workspace over the loopback service: the cards'
// chips and states, the menu's entries and bodies, the episodes (cached per series,
// a failure tried again), the write button handing the whole reply on, the create
// dialog, and what a read-only account meets.

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "desktop/features/content/planning/creation_series_list.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWidgetAction>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

// Wraps a payload in the {"code": 0, "data": ...} envelope that the GET, PUT and DELETE replies of
// the series endpoints carry here. The creation replies in createDialog are flat JSON, so they go
// through Answer::json directly.
Answer seriesData(const QJsonObject &o)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", o}});
}

// Builds a list row with usable defaults and lays extra over them. seriesRow(8, {{"episode_no",
// 0}}) keeps the title "连载8" and the kind, and changes just the episode number.
QJsonObject seriesRow(int id, const QJsonObject &extra = {})
{
    QJsonObject s{{"id", id}, {"title", QStringLiteral("连载%1").arg(id)}, {"kind", "litter_growth"}, {"episode_no", 2}};
    // QJsonObject::insert replaces the value of an existing key, so a key in extra wins over the
    // default of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

// The recent episodes hold one usable entry, one with id 0 and number 0, and a bare 5 that is no
// object. The usable id is derived from the series: series 9 gives episode 79, which lets a test
// tell whose episode was opened.
QJsonObject episodesReply(int id)
{
    return QJsonObject{{"series", QJsonObject{{"id", id}}},
                       {"next_episode_no", 3},
                       {"recent_episodes", QJsonArray{QJsonObject{{"id", 70 + id}, {"episode_no", 2}, {"title", "第二集"}, {"logline", "一句话"}},
                                                      QJsonObject{{"id", 0}, {"episode_no", 0}, {"title", ""}}, 5}}};
}

// One list view over its own loopback server, window and toast log. The view is built in open()
// and not in the constructor, so a test can add routes or switch the account to read-only first.
struct SeriesDesk {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(420, 900), .themed = true}};
    // Members are initialised in declaration order; this one asks win for its host and has to stay
    // below it.
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    QList<QJsonObject> handed;
    CreationSeriesList *view = nullptr;

    // Registers replies that succeed for the list, the episodes, changes and deletions. ongoing is
    // the count the service reports, independent of how many rows the list holds. Tests register
    // or queue replies for a single series afterwards to override the wildcard ones.
    explicit SeriesDesk(QJsonArray list, qint64 ongoing = 1)
    {
        f.server.on("GET", "/api/admin/content/series", seriesData({{"list", list}, {"ongoing", ongoing}}));
        // The wildcard also takes in the slash: for ".../series/7/next-episode" the rest is
        // "7/next-episode", whose first section gives the id 7.
        f.server.on("GET", "/api/admin/content/series/*", [](const RecordedRequest &r) {
            return seriesData(episodesReply(r.rest.section(u'/', 0, 0).toInt()));
        });
        f.server.on("PUT", "/api/admin/content/series/*", seriesData({}));
        f.server.on("DELETE", "/api/admin/content/series/*", seriesData({}));
    }
    // Read-only is a static setting of Backend, so it outlives the desk. Resetting it here also
    // covers a test that returned early on a failed check, and keeps the setting from leaking into
    // the next one.
    ~SeriesDesk() { Backend::setReadOnly(false); }

    // Builds the view and waits for the list reply to be shown. Pass false for a list without a
    // usable row, where no card would come and the second wait would time out. A failed wait marks
    // the test as failed but returns from open() alone; the caller goes on.
    void open(bool waitCards = true)
    {
        view = new CreationSeriesList([this](QJsonObject d) { handed << d; }, &win.w);
        view->resize(320, win.w.height());
        view->show();
        QTRY_VERIFY(view->box()->phase() == AsyncBoxBase::Phase::Shown);
        if (waitCards)
            QTRY_VERIFY(!shown("seriesCard").isEmpty());
    }
    // Finds widgets by object name that are not hidden below root. isVisibleTo judges against
    // root, so the answer does not depend on the window being on screen. Pass a card as in to
    // search that card alone.
    QList<QWidget *> shown(const char *name, QWidget *in = nullptr) const
    {
        QList<QWidget *> out;
        QWidget *root = in ? in : view;
        for (QWidget *w : root->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(root))
                out << w;
        return out;
    }
    // Searches anew at the time of the call, so callers need not hold a card pointer across a
    // reload of the list. Returns null when no visible card has the id.
    QWidget *card(qint64 id) const
    {
        for (QWidget *c : shown("seriesCard"))
            if (c->property("seriesId").toLongLong() == id)
                return c;
        return nullptr;
    }
    // Collects the texts of a card's chips in the order findChildren meets them, which is the
    // order the expectations list. There is no visibility filter, so a hidden chip would be
    // reported too.
    QStringList chips(qint64 id) const
    {
        QStringList out;
        QWidget *c = card(id);
        if (!c)
            return out;
        for (QWidget *w : c->findChildren<QWidget *>())
            if (w->property("text").isValid() && (w->objectName() == u"chip" || w->objectName() == u"epChip"))
                out << w->property("text").toString();
        return out;
    }
    // Counts the episode requests of all series together. Writing the next episode reads the same
    // path and would be counted as well, so the numbers hold for tests that only expand episodes.
    int episodeFetches() const
    {
        int n = 0;
        for (const RecordedRequest &r : f.server.requests())
            n += r.path.endsWith(u"/next-episode");
        return n;
    }
};

} // namespace

class TestSeriesList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The due rows pin down that a JSON true alone makes a series due: 1 and "true" bring neither
    // the "该更了" chip nor the stale line, although stale_days is 9 in each of them.
    void cardsShowTheirState_data()
    {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("bottom"); // the write button's text, or "done"
        QTest::addColumn<bool>("stale");
        QTest::newRow("due, weekly by default") << QJsonObject{{"due", true}, {"stale_days", 9}}
                                                << QStringList{"成长连载", "EP 2", "连载中", "该更了", "每周更"} << "写下一集" << true;
        QTest::newRow("due as 1") << QJsonObject{{"due", 1}, {"stale_days", 9}} << QStringList{"成长连载", "EP 2", "连载中", "每周更"} << "写下一集"
                                  << false;
        QTest::newRow("due as text") << QJsonObject{{"due", "true"}, {"stale_days", 9}} << QStringList{"成长连载", "EP 2", "连载中", "每周更"}
                                     << "写下一集" << false;
        // Values the view does not know fall back: the rhythm "daily" reads as weekly and the kind
        // "x" as the plain "连载".
        QTest::newRow("finale, unknown rhythm and kind")
            << QJsonObject{{"arc_state", "finale_due"}, {"update_rhythm", "daily"}, {"kind", "x"}}
            << QStringList{"连载", "EP 2", "待收官", "每周更"} << "写毕业集" << false;
        QTest::newRow("done, biweekly") << QJsonObject{{"arc_state", "done"}, {"update_rhythm", "biweekly"}}
                                        << QStringList{"成长连载", "EP 2", "已完结", "隔周更"} << "done" << false;
    }
    void cardsShowTheirState()
    {
        QFETCH(QJsonObject, extra);
        QFETCH(QStringList, chips);
        QFETCH(QString, bottom);
        QFETCH(bool, stale);
        // The string after the row is no object and must be skipped, so a single card is expected
        // below.
        SeriesDesk d(QJsonArray{seriesRow(7, extra), "not a series"});
        d.open();
        QCOMPARE(d.shown("seriesCard").size(), 1);
        QCOMPARE(d.chips(7), chips);
        QCOMPARE(d.shown("seriesStale", d.card(7)).size(), stale ? 1 : 0);
        // A finished series has the done line in place of the write button, so both are checked:
        // the one present, the other gone.
        if (bottom == u"done") {
            QCOMPARE(d.shown("writeNext", d.card(7)).size(), 0);
            QCOMPARE(d.shown("seriesDone", d.card(7)).size(), 1);
        } else {
            QCOMPARE(d.shown("writeNext", d.card(7)).first()->property("text").toString(), bottom);
        }
        // The number is the reply's ongoing, 1 by default here, and not a count of the cards: the
        // "done" row still reads 1 although its only card is finished.
        QCOMPARE(d.shown("seriesListNote").first()->property("text").toString(), u"在更 1 个 · 断更不扣分,回来接着更就行"_qs);
    }

    // A list whose sole entry is unusable counts as empty: the empty state appears and the note
    // stays away even though the service reports 3 ongoing.
    void emptyListAndNoEpisodes()
    {
        SeriesDesk d(QJsonArray{"x"}, 3);
        d.open(false);
        QTRY_COMPARE(d.shown("seriesEmpty").size(), 1);
        QCOMPARE(d.shown("seriesListNote").size(), 0);

        // Zero episodes is a valid state: the chip, second after the kind, reads "EP 0", and there
        // is no toggle because there is nothing to unfold.
        SeriesDesk e(QJsonArray{seriesRow(8, {{"episode_no", 0}})});
        e.open();
        QCOMPARE(e.chips(8).at(1), u"EP 0"_qs);
        QCOMPARE(e.shown("episodesToggle", e.card(8)).size(), 0);
    }

    // Each body holds just the changed field. The first row picks the rhythm already in effect,
    // which is sent like any other choice.
    void menuEntriesAndBodies_data()
    {
        QTest::addColumn<QString>("arc");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("toast");
        QTest::newRow("the rhythm in effect") << "ongoing" << "rhythm:weekly" << QJsonObject{{"update_rhythm", "weekly"}} << "节奏改成每周更";
        QTest::newRow("event") << "ongoing" << "rhythm:event" << QJsonObject{{"update_rhythm", "event"}} << "节奏改成跟事件走";
        QTest::newRow("finish") << "finale_due" << "done" << QJsonObject{{"arc_state", "done"}} << "已标记完结";
        QTest::newRow("reopen") << "done" << "reopen" << QJsonObject{{"arc_state", "ongoing"}} << "已重新开更";
    }
    void menuEntriesAndBodies()
    {
        QFETCH(QString, arc);
        QFETCH(QString, value);
        QFETCH(QJsonObject, body);
        QFETCH(QString, toast);
        const QJsonObject s = seriesRow(7, {{"arc_state", arc}});
        SeriesDesk d(QJsonArray{s});
        d.open();
        // Held through a QPointer because the menu may be deleted once an entry is chosen; the
        // close at the end of the test depends on this pointer turning null by then.
        QPointer<QMenu> menu = d.view->openMenu(s, d.shown("seriesMenu").first());
        QStringList values;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) {
                values << a->data().toString();
                if (a->data().toString() == value)
                    chosen = a;
            }
        // The fourth entry depends on the state: a finished series offers "reopen", an ongoing one
        // and one due for its finale offer "done". The other four are the same in each state.
        QCOMPARE(values, (QStringList{"rhythm:weekly", "rhythm:biweekly", "rhythm:event", arc == u"done" ? "reopen" : "done", "delete"}));
        QVERIFY(menu->actions().first()->isChecked()); // weekly, the default, is in effect
        // Each entry draws its icon and label in its own colour: the rhythm in effect in the
        // text colour, the other rhythms dimmer, the deletion in rose; 48 px high.
        QList<QColor> colors;
        for (QAction *a : menu->actions())
            if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget()) {
                colors << w->defaultWidget()->property("color").value<QColor>();
                QCOMPARE(w->defaultWidget()->height(), 48);
            }
        QCOMPARE(colors, (QList<QColor>{AT::text, AT::textDim, AT::textDim, AT::text, AT::rose}));
        // The pixel checks run for the first data row alone. Their label list names "标记完结", which
        // the menu of a finished series does not have.
        if (arc == u"ongoing" && value == u"rhythm:weekly") {
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(mewstead::test::settleFor(50));
            const mewstead::test::Drawn shot(menu);
            QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/series-menu.png")));
            // The menu opens 30 px below the button's top.
            QWidget *anchor = d.shown("seriesMenu").first();
            QCOMPARE(menu->geometry().top(), anchor->mapToGlobal(QPoint(0, 30)).y());
            // Each entry: the icon in its 15 px, 8 px, then the label, centred down the 48 px, both
            // inked in the entry's colour.
            const QStringList labels{u"每周更"_qs, u"隔周更"_qs, u"跟事件走"_qs, u"标记完结"_qs, u"删除连载"_qs};
            // Counts entries that have a widget and skips the separators, as the loop that filled
            // colors did, so i indexes labels and colors in step.
            int i = 0;
            for (QAction *a : menu->actions()) {
                auto *w = qobject_cast<QWidgetAction *>(a);
                if (!w || !w->defaultWidget())
                    continue;
                QWidget *entry = w->defaultWidget();
                const QList<mewstead::test::ScreenText> runs = mewstead::test::screenTexts(entry);
                // The icon is drawn as text too, so an entry yields the icon's run first and the
                // label's second; at() below relies on both being there.
                QCOMPARE(runs.size() >= 2, true);
                const mewstead::test::ScreenText &icon = runs.first();
                const mewstead::test::ScreenText &label = runs.at(1);
                QCOMPARE(label.text, labels.at(i));
                // The label is expected to start at 12 + 15 + 8 = 35 px from the entry's left
                // edge, give or take one; its middle at 24, half of the 48 px height.
                QVERIFY2(qAbs(label.rect.left() - (12 + 15 + 8)) <= 1, qPrintable(label.text));
                QVERIFY2(qAbs(label.rect.center().y() - 24) <= 1.5, qPrintable(label.text));
                QVERIFY(icon.rect.right() <= label.rect.left() - 6);
                // The label's rectangle is relative to its entry, the picture covers the whole
                // menu; the entry's place in the picture is added before pixels are counted.
                // toAlignedRect rounds outwards, so no edge pixel is lost.
                const QRect at = label.rect.translated(shot.rectOf(entry).topLeft()).toAlignedRect();
                QVERIFY2(shot.countIn(at, colors.at(i)) > 0, qPrintable(label.text + u" not inked in its colour"_qs));
                ++i;
            }
            QCOMPARE(i, labels.size());
        }
        QVERIFY(chosen);
        chosen->trigger();
        QTRY_COMPARE(d.f.server.count("PUT", "/api/admin/content/series/7"), 1);
        // The whole object is compared, so an extra field in the body fails as surely as a wrong
        // value.
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/series/7").last().jsonObject(), body);
        QTRY_VERIFY(d.log->shown.contains(toast));
        // The first read came from open(), the second shows that a successful change reloads the
        // list.
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/series"), 2);
        // A chosen entry closes its menu, which goes with it.
        if (menu)
            menu->close();
    }

    void failedChangesAndDeletion()
    {
        const QJsonObject s = seriesRow(7);
        SeriesDesk d(QJsonArray{s});
        // The service's own error text is in the reply on purpose: the toast awaited below is the
        // view's fixed wording instead.
        d.f.server.on("PUT", "/api/admin/content/series/7", Answer::json(QJsonObject{{"error", "服务的话"}}, 500));
        d.open();
        async::detach(d.view->choose(s, QStringLiteral("done")));
        QTRY_VERIFY(d.log->shown.contains(u"保存失败,请重试"_qs));
        // A failed change leaves the list as it was read; the count would be 2 after a reload.
        QCOMPARE(d.f.server.count("GET", "/api/admin/content/series"), 1);

        // The deletion asks first; a cancel sends nothing.
        async::detach(d.view->choose(s, QStringLiteral("delete")));
        QTRY_VERIFY(d.win.route());
        d.win.route()->pop();
        QTRY_VERIFY(!d.win.route());
        async::detach(d.view->choose(s, QStringLiteral("delete")));
        // Waits for a dialog that is not on its way out, so the confirm button is looked up in the
        // second dialog and not in the cancelled one.
        QTRY_VERIFY(d.win.route() && !d.win.route()->isClosing());
        QWidget *confirm = d.win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm"));
        QVERIFY(confirm);
        OverlayWindow::tap(confirm);
        QTRY_VERIFY(d.log->shown.contains(u"已删除"_qs));
        // Exactly one request for two dialogs: the cancelled deletion sent none.
        QCOMPARE(d.f.server.count("DELETE", "/api/admin/content/series/7"), 1);
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/series"), 2);
    }

    void readOnlyMenuActionsAreRefused()
    {
        const QJsonObject s = seriesRow(7);
        SeriesDesk d(QJsonArray{s});
        // Set before the view is built, so the missing create button is checked on a view that was
        // read-only from its start.
        Backend::setReadOnly(true);
        d.open();
        QCOMPARE(d.shown("newSeries").size(), 0);
        // choose() is called directly, past the menu, so the refusal is shown to sit in the action
        // itself. The toast is awaited before the count, which makes the zero below meaningful.
        async::detach(d.view->choose(s, QStringLiteral("rhythm:event")));
        QTRY_VERIFY(d.log->shown.contains(u"只读账号,无编辑权限"_qs));
        QCOMPARE(d.f.server.count("PUT", "/api/admin/content/series/7"), 0);
        // Episodes and writing work as for any account.
        async::detach(d.view->writeNext(s));
        QTRY_COMPARE(d.handed.size(), 1);
    }

    void episodesAreCachedAndAFailureTriedAgain()
    {
        SeriesDesk d(QJsonArray{seriesRow(7), seriesRow(9)});
        // Queued replies are used up in order: the first tap meets the 500, the second gets the
        // episodes.
        d.f.server.queue("GET", "/api/admin/content/series/9/next-episode", {Answer::status(500), seriesData(episodesReply(9))});
        // Tapping an episode navigates through the current workbench controller, whose intent the
        // checks below read.
        WorkbenchController controller;
        controller.registerAsCurrent();
        d.open();
        // A failure caches nothing and opens nothing; the next tap asks again.
        OverlayWindow::tap(d.shown("episodesToggle", d.card(9)).first());
        QTRY_VERIFY(d.log->shown.contains(u"取往期失败,请重试"_qs));
        // An id of 0 stands for none, both for the series being loaded and for the expanded one.
        QTRY_COMPARE(d.view->loadingEpisodesId(), 0);
        QCOMPARE(d.view->expandedId(), 0);
        QVERIFY(!d.view->hasEpisodesOf(9));
        OverlayWindow::tap(d.shown("episodesToggle", d.card(9)).first());
        QTRY_COMPARE(d.view->expandedId(), 9);
        QCOMPARE(d.episodeFetches(), 2);
        // Rows: the non-object skipped; an episode without id is inert, without a number "EP?".
        QTRY_COMPARE(d.shown("episodeRow", d.card(9)).size(), 2);
        QStringList nos;
        for (QWidget *w : d.shown("episodeNo", d.card(9)))
            nos << static_cast<QLabel *>(w)->text();
        QCOMPARE(nos, (QStringList{"EP2", "EP?"}));
        const QString before = controller.intent().viewId;
        OverlayWindow::tap(d.shown("episodeRow", d.card(9)).at(1));
        // Gives a wrong navigation time to happen before the intent is compared with the earlier
        // one.
        QTest::qWait(30);
        QCOMPARE(controller.intent().viewId, before);
        OverlayWindow::tap(d.shown("episodeRow", d.card(9)).at(0));
        QTRY_COMPARE(controller.intent().viewId, u"creationShoot"_qs);
        // Episode 79 is 70 + 9 from episodesReply, so the row opened belongs to series 9.
        QCOMPARE(controller.intent().params.value("id"), QJsonValue(79));
        QCOMPARE(controller.intent().params.value("title"), QJsonValue(u"第二集"_qs));

        // Opening another closes this one; closing and reopening reads the cache.
        async::detach(d.view->toggleEpisodes(7));
        QTRY_COMPARE(d.view->expandedId(), 7);
        QCOMPARE(d.episodeFetches(), 3);
        async::detach(d.view->toggleEpisodes(9));
        // Checked without waiting: with the episodes cached, the toggle finishes before the call
        // returns. Series 7 had to be awaited above because it was still fetched.
        QCOMPARE(d.view->expandedId(), 9);
        async::detach(d.view->toggleEpisodes(9));
        QCOMPARE(d.view->expandedId(), 0);
        async::detach(d.view->toggleEpisodes(9));
        QCOMPARE(d.view->expandedId(), 9);
        QCOMPARE(d.episodeFetches(), 3);
        // The cache outlives a reload of the list.
        async::detach(d.view->choose(seriesRow(9), QStringLiteral("done")));
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/series"), 2);
        QTRY_VERIFY(d.card(9) && !d.shown("episodeRows", d.card(9)).isEmpty());
        QCOMPARE(d.episodeFetches(), 3);
    }

    void writeNextHandsTheWholeReplyOnce()
    {
        const QJsonObject s = seriesRow(7);
        SeriesDesk d(QJsonArray{s});
        // The delay of 150 ms leaves a span in which the button shows its busy text and a second
        // call can meet the first in flight.
        d.f.server.on("GET", "/api/admin/content/series/7/next-episode", seriesData(episodesReply(7)).delayed(150));
        d.open();
        OverlayWindow::tap(d.shown("writeNext").first());
        QTRY_COMPARE(d.view->writingId(), 7);
        QTRY_COMPARE(d.shown("writeNext").first()->property("text").toString(), u"正在取前情…"_qs);
        async::detach(d.view->writeNext(s)); // while one is in flight: nothing
        QTRY_COMPARE(d.handed.size(), 1);
        // The reply's data arrives complete and unchanged, without the envelope, including the
        // entries the episode rows would skip.
        QCOMPARE(d.handed.first(), episodesReply(7));
        QCOMPARE(d.f.server.count("GET", "/api/admin/content/series/7/next-episode"), 1);
        QCOMPARE(d.view->writingId(), 0);

        // From here the same address fails. The count of handed replies must stay at 1 and the
        // writing mark must be cleared, or the button would remain busy.
        d.f.server.on("GET", "/api/admin/content/series/7/next-episode", Answer::status(500));
        async::detach(d.view->writeNext(s));
        QTRY_VERIFY(d.log->shown.contains(u"取前情失败,请重试"_qs));
        QCOMPARE(d.handed.size(), 1);
        QCOMPARE(d.view->writingId(), 0);
    }

    // Goes through the real workspace instead of a recording callback: the reply of the write
    // button has to arrive as the workspace's series and bring up its bar.
    void aWriteReachesTheWorkspace()
    {
        BackendFixture f;
        OverlayWindow win{{.size = QSize(1200, 800), .themed = true}};
        f.server.on("GET", "/api/admin/content/schedule", seriesData({{"slots", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/content/series", seriesData({{"list", QJsonArray{seriesRow(5)}}}));
        f.server.on("GET", "/api/admin/content/series/5/next-episode",
                    seriesData({{"series", QJsonObject{{"id", 5}, {"title", "成长记"}}}, {"next_episode_no", 3}, {"recent_episodes", QJsonArray{}}}));
        f.server.on("POST", "/api/agent/content/radar", Answer::json(QJsonObject{{"brief", QJsonArray{}}}));
        auto *ws = new CreationWorkspace(&win.w);
        ws->resize(win.w.size());
        ws->show();
        ws->setTab(QStringLiteral("series"));
        QTRY_VERIFY(ws->findChild<CreationSeriesList *>());
        QTRY_VERIFY(ws->findChild<QWidget *>(QStringLiteral("writeNext")) && ws->findChild<QWidget *>(QStringLiteral("writeNext"))->isVisible());
        OverlayWindow::tap(ws->findChild<QWidget *>(QStringLiteral("writeNext")));
        QTRY_VERIFY(ws->series());
        QTRY_VERIFY(ws->findChild<QWidget *>(QStringLiteral("seriesBar")));
    }

    void createDialog()
    {
        SeriesDesk d(QJsonArray{seriesRow(7)});
        // Three attempts in order: a failure, a creation with a warning, a creation without one.
        // Reading the list is a GET on the same path and is not affected.
        d.f.server.queue("POST", "/api/admin/content/series",
                         {Answer::status(500), Answer::json(QJsonObject{{"id", 11}, {"warning", "两条在更就够了"}}),
                          Answer::json(QJsonObject{{"id", 12}})});
        d.open();
        async::detach(d.view->create());
        QTRY_VERIFY(d.win.inRoute<SeriesCreateDialog>());
        SeriesCreateDialog *dlg = d.win.inRoute<SeriesCreateDialog>();
        // A title of spaces only is refused in the dialog, nothing sent.
        dlg->title()->setText(QStringLiteral("   "));
        OverlayWindow::tap(dlg->shell()->primaryButton());
        QTRY_COMPARE(dlg->shell()->error(), u"先起个名字 —— 观众记得住的那种"_qs);
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/series"), 0);
        // A failure keeps the dialog and its input.
        dlg->title()->setText(QStringLiteral("  暖老大长大记 "));
        dlg->setKind(QStringLiteral("hook_chain"));
        dlg->setRhythm(QStringLiteral("event"));
        OverlayWindow::tap(dlg->shell()->primaryButton());
        QTRY_COMPARE(dlg->shell()->error(), u"创建失败,请重试"_qs);
        // The dialog must be free again after the failure, since the next step presses the same
        // button to retry.
        QVERIFY(!dlg->shell()->busy());
        // The title is sent without the spaces around it, and the kind and rhythm are those set on
        // the dialog.
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/series").last().jsonObject(),
                 (QJsonObject{{"kind", "hook_chain"}, {"title", "暖老大长大记"}, {"update_rhythm", "event"}}));
        // Made: the warning card, a reload and the toast.
        OverlayWindow::tap(dlg->shell()->primaryButton());
        QTRY_VERIFY(d.log->shown.contains(u"连载已开"_qs));
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/series"), 2);
        QCOMPARE(d.view->warning(), u"两条在更就够了"_qs);
        QTRY_COMPARE(d.shown("seriesWarning").size(), 1);
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/series"), 2);
        OverlayWindow::tap(d.shown("dismissWarning").first());
        QTRY_COMPARE(d.shown("seriesWarning").size(), 0);
        // A reply without a warning shows no card but still reloads.
        QTRY_VERIFY(!d.win.route());
        async::detach(d.view->create());
        QTRY_VERIFY(d.win.inRoute<SeriesCreateDialog>());
        d.win.inRoute<SeriesCreateDialog>()->title()->setText(QStringLiteral("第二条"));
        OverlayWindow::tap(d.win.inRoute<SeriesCreateDialog>()->shell()->primaryButton());
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/series"), 3);
        QCOMPARE(d.view->warning(), QString());
        QCOMPARE(d.shown("seriesWarning").size(), 0);
    }
};

// The class is declared in a .cpp, so the moc output has to be included after it for its slots to
// be found.
MEWSTEAD_TEST(TestSeriesList)
#include "test_series_list.moc"
