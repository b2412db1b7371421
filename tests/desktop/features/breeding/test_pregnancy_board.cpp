// The pregnancy board over a loaded first page: the counters, the cards in due
// order and the way to the plan's detail.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

// The board is run against a loopback service that answers canned plans, and what it paints is
// read back through object names such as pregCard and pregDay. Each test sets its answers before
// it creates the view, waits for the loaded board or the failed phase, and then checks figures,
// cards or the retry. BackendFixture is declared first so that it is destroyed last and the server
// outlives the widgets that ask it.
class TestPregnancyBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boardCountsAndOrdersThePregnantPlans()
    {
        BackendFixture f;
        // Day counts depend on today, so the clock is pinned before the view exists. With the real
        // clock the expected 57 and 9 would change every day.
        FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC));
        const qint64 bred = *CalendarDate::encode(QDate(2026, 10, 20));
        // One plan per case: pregnant with a mating date, pregnant without date or father, born
        // (status 2) and archived (status 3). Only the first two may become cards.
        const QJsonArray plans{
            QJsonObject{{"id", 1}, {"status", 1}, {"actual_breeding_date", bred},
                        {"mother", QJsonObject{{"name", "糯米"}}}, {"father", QJsonObject{{"name", "可乐"}}}},
            QJsonObject{{"id", 2}, {"status", 1}, {"mother", QJsonObject{{"name", "汤圆"}}}},
            QJsonObject{{"id", 3}, {"status", 2}},
            QJsonObject{{"id", 4}, {"status", 3}},
        };
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"data", plans}}));
        // The tap on a card below is read from this controller's intent, so it has to be
        // registered as current before the tap.
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(900, 900), .wait = WindowSetup::Wait::none});
        QWidget *view = pregnancyView(&win.w, {});
        view->resize(860, 860);
        view->show();
        // The page arrives asynchronously. Once the board exists its contents are complete, which
        // is why the lookups after this line need no waiting.
        QTRY_VERIFY(view->findChild<QWidget *>("pregnancyBoard"));
        const RecordedRequest &asked = f.server.requestsTo("/api/admin/cat/planes").first();
        QCOMPARE(asked.queryValue("page_num"), u"0"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"100"_qs);
        QStringList titles, days;
        for (QLabel *l : view->findChildren<QLabel *>("pregTitle"))
            titles << l->text();
        for (QLabel *l : view->findChildren<QLabel *>("pregDay"))
            days << l->text();
        // The undated plan stands before the dated one, though the service sent it second. Its
        // title is the mother's name alone, without the pairing sign, as it has no father.
        QCOMPARE(titles, (QStringList{u"汤圆"_qs, u"糯米 × 可乐"_qs}));
        // The mating day is day 1: 56 days after it is day 57, as the home and the dossier count.
        QCOMPARE(days, (QStringList{u"妊娠第 0 天"_qs, u"妊娠第 57 天"_qs}));
        QStringList counters;
        for (QLabel *l : view->findChild<QWidget *>("pregCounters")->findChildren<QLabel *>())
            counters << l->text();
        // The figures are appended after the labels, so the expected list holds four captions
        // followed by their four numbers in the same order.
        for (RollingNumber *n : view->findChild<QWidget *>("pregCounters")->findChildren<RollingNumber *>())
            counters << n->text();
        // 2 pregnant, none within 7 days (the dated one has 9 days left), 1 born, 1 archived.
        QCOMPARE(counters, (QStringList{u"待产(孕期)"_qs, u"7 天内预产"_qs, u"已生产"_qs, u"已归档"_qs, u"2"_qs, u"0"_qs,
                                        u"1"_qs, u"1"_qs}));
        // Nine days after December 15 is December 24, 65 days after the mating on October 20. The
        // last tag belongs to the dated plan, as the cards are in due order.
        QCOMPARE(view->findChildren<QWidget *>("pregTag").last()->property("text").toString(), u"距预产 9 天"_qs);
        OverlayWindow::tap(view->findChildren<QWidget *>("pregCard").last());
        QCOMPARE(controller.intent().viewId, u"breedingPlanDetail"_qs);
        // The id travels as text although the service sent the number 1; comparing with a number
        // would fail.
        QCOMPARE(controller.intent().params.value("id"), QJsonValue("1"));
        QCOMPARE(controller.intent().params.value("name"), QJsonValue("糯米 × 可乐"));
    }

    void onlyTheFirstHundredPlansCount()
    {
        BackendFixture f;
        // An answer longer than the page asked for: the two plans past 100 are pregnant.
        QJsonArray plans;
        for (int i = 0; i < 100; ++i)
            plans.append(QJsonObject{{"id", i + 1}, {"status", 2}});
        // Were the plans past the limit counted, this one would add a card and raise the first
        // figure to 1, and the next would raise the last figure to 1.
        plans.append(QJsonObject{{"id", 101}, {"status", 1}, {"mother", QJsonObject{{"name", "雪糕"}}}});
        plans.append(QJsonObject{{"id", 102}, {"status", 3}});
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"data", plans}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 700), .wait = WindowSetup::Wait::none});
        QWidget *view = pregnancyView(&win.w, {});
        view->resize(860, 660);
        view->show();
        QTRY_VERIFY(view->findChild<QWidget *>("pregnancyBoard"));
        QVERIFY(view->findChildren<QWidget *>("pregCard").isEmpty());
        QStringList counters;
        for (RollingNumber *n : view->findChild<QWidget *>("pregCounters")->findChildren<RollingNumber *>())
            counters << n->text();
        QCOMPARE(counters, (QStringList{u"0"_qs, u"0"_qs, u"100"_qs, u"0"_qs}));
    }

    void aFailedLoadOffersARetry()
    {
        BackendFixture f;
        // The answers are given out in order: the first request fails with 500, the retry gets an
        // empty list. An empty list still has to build the board.
        f.server.queue("GET", "/api/admin/cat/planes",
                       {Answer::status(500), Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}})});
        OverlayWindow win(WindowSetup{.size = QSize(900, 700), .wait = WindowSetup::Wait::none});
        // The cast is unchecked and relies on pregnancyView returning an AsyncBoxBase; the phase
        // and retry() are reached through that base.
        auto *box = static_cast<AsyncBoxBase *>(pregnancyView(&win.w, {}));
        box->show();
        QTRY_COMPARE(box->phase(), AsyncBoxBase::Phase::Failed);
        box->retry();
        QTRY_VERIFY(box->findChild<QWidget *>("pregnancyBoard"));
    }
};
MEWSTEAD_TEST(TestPregnancyBoard)

#include "test_pregnancy_board.moc"
