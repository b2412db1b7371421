// The finance overview: what each period asks the service for, the period an
// intent opens, the forward arrow, custom runs picked and stepped, the balance
// card's figures, the trend beside or above the compositions, and a range
// confirmed after the view closed.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QFuture>
#include <QJsonArray>
#include <QLabel>
#include <QPromise>
#include <QTest>
#include <qcoro/qcorofuture.h>

using namespace mewstead::test;

namespace {

QJsonObject statsAnswer(double net, int months = 2)
{
    QJsonArray trend;
    for (int i = 0; i < months; ++i)
        trend.append(QJsonObject{{"month", i + 1}, {"total_income", 100 * (i + 1)}, {"total_expense", 50},
                                 {"net_income", i == 0 ? -200 : 100}});
    return QJsonObject{{"code", 0},
                       {"data", QJsonObject{{"total_income", 0}, {"total_expense", 1234.5}, {"net_income", net},
                                            {"monthly_trend", trend},
                                            {"income_by_category", QJsonArray{}},
                                            {"expense_by_category", QJsonArray{QJsonObject{{"category_id", 4}, {"category_name", "医疗"},
                                                                                           {"amount", 1234.5}, {"count", 3}}}}}}};
}

struct Overview {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 900)}};
    FinanceOverview *view = nullptr;

    explicit Overview(QDateTime now, double net = 10)
    {
        FinanceOverview::clock() = [now] { return now; };
        f.server.on("GET", "/api/admin/accounting/statistics", Answer::json(statsAnswer(net)));
        f.server.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        controller.registerAsCurrent();
    }
    ~Overview()
    {
        FinanceOverview::clock() = nullptr;
        dateRangeAnswerForTests() = nullptr;
    }
    void open(const QJsonObject &params = {})
    {
        view = new FinanceOverview(params, &win.w);
        view->resize(1100, 880);
        view->show();
    }
    QList<RecordedRequest> asked() const { return f.server.requestsTo("/api/admin/accounting/statistics"); }
    // The period of the last request, as local days and times.
    std::pair<QDateTime, QDateTime> lastPeriod() const
    {
        const RecordedRequest r = asked().last();
        return {QDateTime::fromMSecsSinceEpoch(r.queryValue("start_date").toLongLong()),
                QDateTime::fromMSecsSinceEpoch(r.queryValue("end_date").toLongLong())};
    }
};

QDateTime noon(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0));
}

} // namespace

class TestFinanceOverview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodsAsked()
    {
        Overview t(noon(2025, 3, 16)); // a Sunday
        t.open();
        QTRY_COMPARE(t.asked().size(), 1);
        QCOMPARE(t.lastPeriod().first, QDate(2025, 3, 1).startOfDay());
        QCOMPARE(t.lastPeriod().second, QDate(2025, 3, 31).endOfDay());
        // The week of a Sunday began the Monday before.
        t.view->chooseMode(0);
        QTRY_COMPARE(t.asked().size(), 2);
        QCOMPARE(t.lastPeriod().first, QDate(2025, 3, 10).startOfDay());
        QCOMPARE(t.lastPeriod().second, QDate(2025, 3, 16).endOfDay());
        // The current week cannot go forward: the arrow is dimmed and does nothing.
        QVERIFY(!t.view->canForward());
        QWidget *forward = t.view->findChild<QWidget *>("period-forward");
        QVERIFY(forward && !forward->isEnabled());
        t.view->shift(1);
        QCOMPARE(t.view->label(), u"03-10 ~ 03-16"_qs);
        t.view->shift(-1);
        QTRY_COMPARE(t.asked().size(), 3);
        QCOMPARE(t.lastPeriod().first, QDate(2025, 3, 3).startOfDay());
        QTRY_VERIFY(t.view->findChild<QWidget *>("period-forward")->isEnabled());
    }

    void openedWithARange_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("label");
        QTest::newRow("January: the year") << QDate(2025, 1, 1) << QDate(2025, 1, 31) << 2 << u"2025年"_qs;
        QTest::newRow("March: the month") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << 1 << u"2025年3月"_qs;
        QTest::newRow("from 5 March: custom") << QDate(2025, 3, 5) << QDate(2025, 3, 20) << 3 << u"2025-03-05 ~ 2025-03-20"_qs;
    }
    void openedWithARange()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, mode);
        QFETCH(QString, label);
        Overview t(noon(2025, 6, 18));
        t.open(QJsonObject{{"start", first.startOfDay().toMSecsSinceEpoch()}, {"end", last.endOfDay().toMSecsSinceEpoch()}});
        QCOMPARE(t.view->period().mode, mode);
        QCOMPARE(t.view->label(), label);
        QTRY_COMPARE(t.asked().size(), 1);
        QCOMPARE(t.lastPeriod().first.date(), mode == 2 ? QDate(2025, 1, 1) : first);
    }

    void customRunsPickedAndStepped()
    {
        Overview t(noon(2025, 6, 18));
        QList<DateRangePickerSettings> asked;
        dateRangeAnswerForTests() = [&asked](const DateRangePickerSettings &s) -> QCoro::Task<std::optional<DateRange>> {
            asked << s;
            co_return DateRange{QDate(2025, 3, 1), QDate(2025, 3, 7)};
        };
        t.open();
        QTRY_COMPARE(t.asked().size(), 1);
        t.view->chooseMode(3);
        QTRY_COMPARE(t.view->period().mode, 3);
        QCOMPARE(asked.first().firstDay, QDate(2015, 1, 1));
        QCOMPARE(asked.first().lastDay, QDate(2025, 6, 18));
        QVERIFY(!asked.first().initial);
        QTRY_COMPARE(t.asked().size(), 2);
        QCOMPARE(t.lastPeriod(), std::make_pair(QDate(2025, 3, 1).startOfDay(), QDate(2025, 3, 7).endOfDay()));
        // Seven days each step, from 00:00, sharing the boundary day.
        t.view->shift(-1);
        t.view->shift(-1);
        t.view->shift(1);
        QTRY_COMPARE(t.asked().size(), 5);
        QCOMPARE(t.lastPeriod(), std::make_pair(QDate(2025, 2, 23).startOfDay(), QDate(2025, 3, 1).endOfDay()));
        // Picking again offers the run shown.
        async::detach(t.view->pickCustom());
        QTRY_COMPARE(asked.size(), 2);
        QVERIFY(asked.last().initial == (DateRange{QDate(2025, 2, 23), QDate(2025, 3, 1)}));
    }

    void aRangeConfirmedAfterClosingIsDropped()
    {
        Overview t(noon(2025, 6, 18));
        QPromise<std::optional<DateRange>> promise;
        QFuture<std::optional<DateRange>> future = promise.future();
        dateRangeAnswerForTests() = [future](const DateRangePickerSettings &) -> QCoro::Task<std::optional<DateRange>> {
            QFuture<std::optional<DateRange>> f = future;
            const std::optional<DateRange> r = co_await f;
            co_return r;
        };
        t.open();
        QTRY_COMPARE(t.asked().size(), 1);
        t.view->chooseMode(3);
        QTest::qWait(20);
        delete t.view;
        t.view = nullptr;
        promise.start();
        promise.addResult(std::optional<DateRange>(DateRange{QDate(2025, 3, 1), QDate(2025, 3, 7)}));
        promise.finish();
        QTest::qWait(50);
        QCOMPARE(t.asked().size(), 1);
    }

    void theBalanceCard()
    {
        Overview t(noon(2025, 6, 18), -1234.5);
        t.open();
        RollingNumber *net = nullptr;
        QTRY_VERIFY((net = t.view->findChild<RollingNumber *>("net-figure")));
        QCOMPARE(net->text(), u"-¥1,234.50"_qs);
        QStringList cells;
        for (RollingNumber *n : t.view->findChildren<RollingNumber *>("cell-value"))
            cells << n->text();
        // Income, expense, three records, and +150% from -200 to 100.
        QCOMPARE(cells, (QStringList{u"¥0.00"_qs, u"¥1,234.50"_qs, u"3"_qs, u"+150%"_qs}));
        QVERIFY(t.view->findChild<QLabel *>("net-line")->text().startsWith(u"利润率 0% · 日均支出 "_qs));
        // A tap on 总支出 opens the journal on the period's expense.
        QWidget *expense = t.view->findChild<QWidget *>("drill-expense");
        QTRY_VERIFY(expense->isVisible());
        OverlayWindow::tap(expense);
        QTRY_COMPARE(t.controller.intent().viewId, u"transactions"_qs);
        QCOMPARE(t.controller.intent().params.value("type").toInt(), 0);
    }

    void trendBesideFrom900Pixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("899") << 899 << false;
        QTest::newRow("900") << 900 << true;
    }
    void trendBesideFrom900Pixels()
    {
        QFETCH(int, width);
        QFETCH(bool, side);
        Overview t(noon(2025, 6, 18));
        t.open();
        OverviewSplit *split = nullptr;
        QTRY_VERIFY((split = t.view->findChild<OverviewSplit *>()) && split->isVisible());
        split->resize(width, 600);
        QCOMPARE(split->sideBySide(), side);
        // In the balance metric a loss draws a rose bar of its own height.
        TrendBars *bars = t.view->findChild<TrendBars *>();
        QVERIFY(bars);
        QVERIFY(!bars->isLoss(0));
        t.view->setTrendMetric(2);
        const auto lossBars = [&t]() -> TrendBars * {
            for (TrendBars *b : t.view->findChildren<TrendBars *>())
                if (b->isLoss(0))
                    return b;
            return nullptr;
        };
        QTRY_VERIFY((bars = lossBars()));
        QCOMPARE(bars->fraction(0), 1.0);
        QCOMPARE(bars->fraction(1), 0.5);
        QCOMPARE(bars->label(1), u"2月"_qs);
        QCOMPARE(t.asked().size(), 1); // the metric only redraws
    }
};
MEWSTEAD_TEST(TestFinanceOverview)

#include "test_finance_overview.moc"
