// The cat analytics over the loopback service: figures, rankings and the
// register's structure, and a failing ranking that leaves the rest.
#include "desktop/features/analytics/cat_analytics_view.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

// Stands a loopback server up with answers for four endpoints, builds the analytics view in a test
// window and reads the result back from named child widgets. Each test registers its answers
// before catAnalyticsView is called, so that the view's requests find them. The answers arrive
// through the event loop, so each test first polls with QTRY_VERIFY for a widget that appears only
// after loading, and then compares texts and counts directly. The holding figure comes from the
// statis endpoint, while totals, sexes, varieties and births are worked out from the cat register,
// so the two sources have to agree.
class TestCatAnalytics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One ranking fails with status 500 and the other comes back empty, while the statistics and
    // the register answer normally. The failure has to stay inside its own section, with the other
    // sections still showing their figures.
    void sectionsLoadOnTheirOwn()
    {
        BackendFixture f;
        // One count is a number and the other a string. Both have to be read as numbers, since the
        // holding figure checked below is 10 + 4 = 14.
        f.server.on("GET", "/api/admin/work/cat/statis",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"sale_count", 10}, {"unsale_count", "4"}}}}));
        f.server.on("GET", "/api/admin/analytics/cat/ranking", Answer::status(500));
        f.server.on("GET", "/api/admin/analytics/breeding/ranking",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"breedings", QJsonArray{}}}}}));
        // The three cats cover the gaps in a register: one is complete, one has no variety, and
        // one has sex 0 and no variety. None has a category or a birthday.
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"list", QJsonArray{QJsonObject{{"sex", 1}, {"variety", "布偶"}},
                                                                 QJsonObject{{"sex", 2}}, QJsonObject{{"sex", 0}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 1000)});
        QWidget *view = catAnalyticsView(&win.w, {});
        view->resize(980, 980);
        view->show();
        // The section is looked up by name and used at once, so "cats-viewed" has to exist as soon
        // as the view is built; only the ErrorState inside it may come later.
        QTRY_VERIFY(view->findChild<QWidget *>("cats-viewed")->findChild<ErrorState *>());
        QTRY_VERIFY(view->findChild<QWidget *>("breeding-empty"));
        QTRY_VERIFY(view->findChild<QLabel *>("cats-total"));
        QCOMPARE(view->findChild<QLabel *>("cats-total")->text(), u"3 只"_qs);
        QStringList counts;
        for (QLabel *l : view->findChildren<QLabel *>("gender-count"))
            counts << l->text();
        // Sexes 1 and 2 get one cat each. The cat with sex 0 is in neither count, though it is
        // still part of the total of 3.
        QCOMPARE(counts, (QStringList{u"1"_qs, u"1"_qs}));
        // The two cats without a variety share one row: 布偶 makes one, the nameless pair the other.
        QCOMPARE(view->findChildren<QWidget *>("variety-row").size(), 2);
        // Checked without waiting: once the total is up, the births drawn from the same register
        // answer have to be there too.
        QVERIFY(view->findChild<QWidget *>("births-empty"));
        QTRY_VERIFY(!view->findChild<QWidget *>("cats-holding")->findChildren<QLabel *>("stat-value").isEmpty());
        QCOMPARE(view->findChild<QWidget *>("cats-holding")->findChildren<QLabel *>("stat-value").first()->text(), u"14"_qs);
        const RecordedRequest cats = f.server.requestsTo("/api/admin/cats").first();
        // The register is asked for in a large page because the figures are counted from the rows
        // received, not from a total sent by the server.
        QCOMPARE(cats.queryValue("page_size"), u"500"_qs);
        const RecordedRequest ranking = f.server.requestsTo("/api/admin/analytics/cat/ranking").first();
        QCOMPARE(ranking.queryValue("days"), u"30"_qs);
        QCOMPARE(ranking.queryValue("limit"), u"10"_qs);
    }

    // 在养总数 under the sexes counts the cats the holding figures count: the register's kittens
    // gone to their homes and its dead are in neither (nor in the varieties), but their births are.
    void theSexesCountTheCatsInTheHouse()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/work/cat/statis",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"sale_count", 2}, {"unsale_count", 1}}}}));
        f.server.on("GET", "/api/admin/analytics/cat/ranking", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/analytics/breeding/ranking", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        // The encoded date of today in Beijing puts the birth and the death within the current
        // period, whatever day the test runs.
        const qint64 today = *CalendarDate::encode(CalendarDate::beijingToday());
        // Categories 1, 2 and 0 are the three cats to be counted. The two of category 5 and the
        // one of category 4, which has a date of death, must be left out. Only one cat has a
        // birthday, and it is one of those left out.
        const QJsonArray cats{QJsonObject{{"category", 1}, {"sex", 1}, {"variety", "布偶"}},
                              QJsonObject{{"category", 2}, {"sex", 2}, {"variety", "布偶"}},
                              QJsonObject{{"category", 0}, {"sex", 1}, {"variety", "英短"}},
                              QJsonObject{{"category", 5}, {"sex", 2}, {"variety", "暹罗"}, {"birthday", today}},
                              QJsonObject{{"category", 5}, {"sex", 2}, {"variety", "暹罗"}},
                              QJsonObject{{"category", 4}, {"sex", 2}, {"variety", "缅因"}, {"deceased_at", today}}};
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"list", cats}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 1000)});
        QWidget *view = catAnalyticsView(&win.w, {});
        view->resize(980, 980);
        view->show();
        QTRY_VERIFY(view->findChild<QLabel *>("cats-total"));
        QTRY_VERIFY(!view->findChild<QWidget *>("cats-holding")->findChildren<QLabel *>("stat-value").isEmpty());
        // The server's own figure, 2 + 1 = 3, has to equal the total counted from the register on
        // the next line, although six cats were sent.
        QCOMPARE(view->findChild<QWidget *>("cats-holding")->findChildren<QLabel *>("stat-value").first()->text(), u"3"_qs);
        QCOMPARE(view->findChild<QLabel *>("cats-total")->text(), u"3 只"_qs);
        QStringList counts;
        for (QLabel *l : view->findChildren<QLabel *>("gender-count"))
            counts << l->text();
        // Sex 1 has the cats of categories 1 and 0, sex 2 only that of category 2. Counting all
        // six would give 2 and 4.
        QCOMPARE(counts, (QStringList{u"2"_qs, u"1"_qs}));
        // 布偶 and 英短 remain. 暹罗 and 缅因 belong only to cats left out, so they get no row.
        QCOMPARE(view->findChildren<QWidget *>("variety-row").size(), 2);
        // The one birthday is on a cat of category 5, so births have to be taken from the whole
        // register before the cats are filtered.
        QVERIFY(!view->findChild<QWidget *>("births-empty"));
    }

    // A register whose cats have all gone home says so under 品种占比, not an empty section.
    void noCatInTheHouseLeavesNoBlankVarieties()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/work/cat/statis", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/analytics/cat/ranking", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/analytics/breeding/ranking", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{QJsonObject{{"category", 5}, {"variety", "暹罗"}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 1000)});
        QWidget *view = catAnalyticsView(&win.w, {});
        view->resize(980, 980);
        view->show();
        // The total has to be waited for first: before the register arrives there are no variety
        // rows either, and the check for their absence would pass without proving anything.
        QTRY_VERIFY(view->findChild<QLabel *>("cats-total"));
        QCOMPARE(view->findChild<QLabel *>("cats-total")->text(), u"0 只"_qs);
        QVERIFY(view->findChildren<QWidget *>("variety-row").isEmpty());
        QVERIFY(view->findChild<QWidget *>("varieties-empty"));
    }

    // 品种占比: each breed's name stands clear of its bar, in the view as the stage shows it.
    void breedNamesStandClearOfTheirBars()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/work/cat/statis", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/analytics/cat/ranking", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/analytics/breeding/ranking", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        // Names of different lengths, so that the name column is tested with more than one width.
        // The third cat is of category 5 and gets no row, which is why two rows are enough to wait
        // for below.
        const QJsonArray cats{QJsonObject{{"category", 1}, {"sex", 1}, {"variety", "布偶猫"}},
                              QJsonObject{{"category", 2}, {"sex", 2}, {"variety", "英国短毛猫"}},
                              QJsonObject{{"category", 5}, {"sex", 2}, {"variety", "缅因猫"}}};
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"list", cats}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 1200)});
        QWidget *view = catAnalyticsView(&win.w, {});
        view->resize(1100, 1200);
        view->show();
        QTRY_VERIFY(view->findChildren<QWidget *>("variety-row").size() >= 2);
        // Carries out the layout requests still queued, so that the positions read below are final
        // and not those from before the rows were laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList faults;
        for (QWidget *row : view->findChildren<QWidget *>("variety-row")) {
            QLabel *name = row->findChild<QLabel *>();
            QWidget *bar = nullptr;
            // The bar has no object name to search by, so it is found by its type among all the
            // row's descendants.
            for (QWidget *w : row->findChildren<QWidget *>())
                if (dynamic_cast<ShareTrack *>(w))
                    bar = w;
            QVERIFY(name && bar);
            // Name and bar may sit in different parents, so both are mapped to the view before
            // their edges are compared.
            const QRect n(name->mapTo(view, QPoint(0, 0)), name->size());
            const QRect b(bar->mapTo(view, QPoint(0, 0)), bar->size());
            // QRect::right() is left + width - 1, the last pixel inside. A name at 0 with width 60
            // ends at 59, so a bar starting at 60 passes and one at 59 is a fault. A name without
            // width counts too, as it would overlap nothing and yet be unreadable.
            if (n.right() >= b.left() || n.width() <= 0)
                faults << QStringLiteral("%1: name %2..%3, bar from %4").arg(name->text()).arg(n.left()).arg(n.right()).arg(b.left());
        }
        // Faults are gathered over all rows, so one failing run reports every breed that collides,
        // with its positions.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; ")));
    }
};
MEWSTEAD_TEST(TestCatAnalytics)

#include "test_cat_analytics.moc"
