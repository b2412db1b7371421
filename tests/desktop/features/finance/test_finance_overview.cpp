// The finance overview: what each period asks the service for, the period an
// intent opens, the forward arrow, custom runs picked and stepped, the balance
// card's figures, the trend beside or above the compositions, and a range
// confirmed after the view closed.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QFuture>
#include <QJsonArray>
#include <QLabel>
#include <QPromise>
#include <QScrollArea>
#include <QTest>
#include <QTimeZone>
#include <qcoro/qcorofuture.h>

using namespace mewstead::test;

namespace {

QJsonObject statsAnswer(double net, int months = 2, bool booked = true)
{
    QJsonArray trend;
    for (int i = 0; i < months; ++i)
        trend.append(QJsonObject{{"month", i + 1}, {"total_income", 100 * (i + 1)}, {"total_expense", 50},
                                 {"net_income", i == 0 ? -200 : 100}});
    return QJsonObject{{"code", 0},
                       {"data", QJsonObject{{"total_income", 0}, {"total_expense", 1234.5}, {"net_income", net},
                                            {"monthly_trend", trend},
                                            {"income_by_category", QJsonArray{}},
                                            {"expense_by_category", booked ? QJsonArray{QJsonObject{{"category_id", 4}, {"category_name", "医疗"},
                                                                                           {"amount", 1234.5}, {"count", 3}}}
                                                                           : QJsonArray{}}}}};
}

struct Overview {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 900)}};
    FinanceOverview *view = nullptr;

    double net;
    double previous; // the net income of every other period (the one before, which 环比 reads)
    bool booked = true; // false: the period holds no record (both compositions empty)

    explicit Overview(QDateTime now, double net = 10, double previous = -200) : net(net), previous(previous)
    {
        FinanceOverview::clock() = [now] { return now; };
        f.server.on("GET", "/api/admin/accounting/statistics", [this](const RecordedRequest &r) {
            const bool shown = view && r.queryValue("start_date").toLongLong() == view->range().startMs();
            return Answer::json(statsAnswer(shown ? this->net : this->previous, 2, booked));
        });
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
    // Every load asks for the period shown and the one before it (for 环比): two requests.
    QList<RecordedRequest> asked() const { return f.server.requestsTo("/api/admin/accounting/statistics"); }
    bool wasAsked(qint64 start, qint64 end) const
    {
        for (const RecordedRequest &r : asked())
            if (r.queryValue("start_date").toLongLong() == start && r.queryValue("end_date").toLongLong() == end)
                return true;
        return false;
    }
    // The period shown, as Beijing's days and times, once it was asked for; nothing before.
    std::pair<QDateTime, QDateTime> lastPeriod() const
    {
        const finance::PeriodRange r = view->range();
        if (!wasAsked(r.startMs(), r.endMs()))
            return {};
        return {CalendarDate::beijingTime(r.startMs()), CalendarDate::beijingTime(r.endMs())};
    }
};

// The moments of these tests are stated in Beijing time: the periods are Beijing's days.
const QTimeZone kBeijing(8 * 3600);

QDateTime noon(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0), kBeijing);
}

QDateTime startOf(QDate d)
{
    return d.startOfDay(kBeijing);
}

QDateTime endOf(QDate d)
{
    return d.endOfDay(kBeijing);
}

} // namespace

class TestFinanceOverview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void periodsAsked()
    {
        Overview t(noon(2025, 3, 16)); // a Sunday
        t.open();
        QTRY_COMPARE(t.asked().size(), 2);
        QCOMPARE(t.lastPeriod().first, startOf(QDate(2025, 3, 1)));
        QCOMPARE(t.lastPeriod().second, endOf(QDate(2025, 3, 31)));
        // The week of a Sunday began the Monday before.
        t.view->chooseMode(0);
        QTRY_COMPARE(t.asked().size(), 4);
        QCOMPARE(t.lastPeriod().first, startOf(QDate(2025, 3, 10)));
        QCOMPARE(t.lastPeriod().second, endOf(QDate(2025, 3, 16)));
        // The current week cannot go forward: the arrow is dimmed and does nothing.
        QVERIFY(!t.view->canForward());
        QWidget *forward = t.view->findChild<QWidget *>("period-forward");
        QVERIFY(forward && !forward->isEnabled());
        t.view->shift(1);
        QCOMPARE(t.view->label(), u"03-10 ~ 03-16"_qs);
        t.view->shift(-1);
        QTRY_COMPARE(t.asked().size(), 6);
        QCOMPARE(t.lastPeriod().first, startOf(QDate(2025, 3, 3)));
        QTRY_VERIFY(t.view->findChild<QWidget *>("period-forward")->isEnabled());
    }

    // Half an hour into 1 April in Beijing it is still 31 March in UTC and west of it: the
    // overview shows April, and the picker ends on 1 April.
    void theMonthIsBeijings()
    {
        Overview t(QDateTime(QDate(2025, 3, 31), QTime(16, 30), Qt::UTC));
        QList<DateRangePickerSettings> asked;
        dateRangeAnswerForTests() = [&asked](const DateRangePickerSettings &s) -> QCoro::Task<std::optional<DateRange>> {
            asked << s;
            co_return std::nullopt;
        };
        t.open();
        QTRY_COMPARE(t.asked().size(), 2);
        QCOMPARE(t.view->label(), u"2025年4月"_qs);
        QCOMPARE(t.lastPeriod(), std::make_pair(startOf(QDate(2025, 4, 1)), endOf(QDate(2025, 4, 30))));
        QVERIFY(t.wasAsked(startOf(QDate(2025, 3, 1)).toMSecsSinceEpoch(), endOf(QDate(2025, 3, 31)).toMSecsSinceEpoch()));
        async::detach(t.view->pickCustom());
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().lastDay, QDate(2025, 4, 1));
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
        t.open(QJsonObject{{"start", startOf(first).toMSecsSinceEpoch()}, {"end", endOf(last).toMSecsSinceEpoch()}});
        QCOMPARE(t.view->period().mode, mode);
        QCOMPARE(t.view->label(), label);
        QTRY_COMPARE(t.asked().size(), 2);
        QCOMPARE(t.lastPeriod().first.date(), mode == 2 ? QDate(2025, 1, 1) : first);
    }

    // 年 2025, then a range in March, then 月: the month the range began in, not December.
    void leavingACustomRangeKeepsItsTime()
    {
        Overview t(noon(2026, 12, 18));
        dateRangeAnswerForTests() = [](const DateRangePickerSettings &) -> QCoro::Task<std::optional<DateRange>> {
            co_return DateRange{QDate(2025, 3, 5), QDate(2025, 3, 20)};
        };
        t.open();
        t.view->chooseMode(2);
        t.view->shift(-1);
        QCOMPARE(t.view->label(), u"2025年"_qs);
        t.view->chooseMode(3);
        QTRY_COMPARE(t.view->period().mode, 3);
        t.view->chooseMode(1);
        QCOMPARE(t.view->label(), u"2025年3月"_qs);
        QTRY_COMPARE(t.lastPeriod(), std::make_pair(startOf(QDate(2025, 3, 1)), endOf(QDate(2025, 3, 31))));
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
        QTRY_COMPARE(t.asked().size(), 2);
        t.view->chooseMode(3);
        QTRY_COMPARE(t.view->period().mode, 3);
        QCOMPARE(asked.first().firstDay, QDate(2015, 1, 1));
        QCOMPARE(asked.first().lastDay, QDate(2025, 6, 18));
        QVERIFY(!asked.first().initial);
        QTRY_COMPARE(t.asked().size(), 4);
        QCOMPARE(t.lastPeriod(), std::make_pair(startOf(QDate(2025, 3, 1)), endOf(QDate(2025, 3, 7))));
        // Seven days each step, from 00:00, sharing the boundary day.
        t.view->shift(-1);
        t.view->shift(-1);
        t.view->shift(1);
        QTRY_COMPARE(t.asked().size(), 10);
        QCOMPARE(t.lastPeriod(), std::make_pair(startOf(QDate(2025, 2, 23)), endOf(QDate(2025, 3, 1))));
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
        QTRY_COMPARE(t.asked().size(), 2);
        t.view->chooseMode(3);
        QTest::qWait(20);
        delete t.view;
        t.view = nullptr;
        promise.start();
        promise.addResult(std::optional<DateRange>(DateRange{QDate(2025, 3, 1), QDate(2025, 3, 7)}));
        promise.finish();
        QTest::qWait(50);
        QCOMPARE(t.asked().size(), 2);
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
        // Income, expense, three records, and 环比 from -200 the month before to -1234.5.
        QCOMPARE(cells, (QStringList{u"¥0.00"_qs, u"¥1,234.50"_qs, u"3"_qs, u"-517%"_qs}));
        QVERIFY(t.view->findChild<QLabel *>("net-line")->text().startsWith(u"利润率 0% · 日均支出 "_qs));
        // A tap on 总支出 opens the journal on the period's expense, built as the stage builds it:
        // within the change of view, before the stage's fields are reset.
        QPointer<TransactionsView> journal;
        QObject::connect(&t.controller, &WorkbenchController::intentChanged, &t.win.w, [&] {
            if (t.controller.intent().viewId == u"transactions" && !journal)
                journal = new TransactionsView(t.controller.intent().params, &t.win.w);
        });
        QWidget *expense = t.view->findChild<QWidget *>("drill-expense");
        QTRY_VERIFY(expense->isVisible());
        OverlayWindow::tap(expense);
        QTRY_COMPARE(t.controller.intent().viewId, u"transactions"_qs);
        QCOMPARE(t.controller.intent().params.value("type").toInt(), 0);
        QVERIFY(journal);
        QCOMPARE(t.controller.stageFilter(), u"0"_qs); // 支出, not 全部
    }

    // A balance wider than a narrow stage is drawn smaller, not cut or pushing the card out.
    void aLongBalanceFitsANarrowStage()
    {
        Overview t(noon(2025, 6, 18), -123456789012.5);
        t.open();
        RollingNumber *net = nullptr;
        QTRY_VERIFY((net = t.view->findChild<RollingNumber *>("net-figure")));
        QCOMPARE(net->text(), u"-¥123,456,789,012.50"_qs);
        const int natural = net->sizeHint().width();
        t.view->resize(natural, 880);
        QWidget *card = t.view->findChild<QWidget *>("net-hero");
        QTRY_VERIFY(net->width() < natural);
        QVERIFY(net->width() > natural / 2);
        QVERIFY(card->geometry().right() < t.view->width());
    }

    // 环比 sets the period shown against the one before (February for March), not the trend's
    // last two months; "—" when nothing was booked then.
    void monthOnMonthAgainstThePeriodBefore_data()
    {
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QString>("shown");
        QTest::newRow("loss to gain") << 100.0 << -200.0 << u"+150%"_qs;
        QTest::newRow("nothing before") << 100.0 << 0.0 << u"—"_qs;
        QTest::newRow("nothing either time") << 0.0 << 0.0 << u"—"_qs;
    }
    void monthOnMonthAgainstThePeriodBefore()
    {
        QFETCH(double, net);
        QFETCH(double, previous);
        QFETCH(QString, shown);
        Overview t(noon(2025, 3, 16), net, previous);
        t.open();
        QTRY_COMPARE(t.asked().size(), 2);
        QVERIFY(t.wasAsked(startOf(QDate(2025, 2, 1)).toMSecsSinceEpoch(),
                           endOf(QDate(2025, 2, 28)).toMSecsSinceEpoch()));
        RollingNumber *mom = nullptr;
        QTRY_VERIFY((mom = t.view->findChild<QWidget *>("cell-mom") ? t.view->findChild<QWidget *>("cell-mom")
                                                                         ->findChild<RollingNumber *>("cell-value")
                                                                   : nullptr));
        QCOMPARE(mom->text(), shown);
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
        QCOMPARE(t.asked().size(), 2); // the metric only redraws
    }

    // An empty period beside its trend: each composition's empty state is shown whole, at its own
    // size, in the stage's scrolling column (the trend's column gave it less than its words need).
    void emptyCompositionsKeepTheirSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("beside the trend") << 1000;
        QTest::newRow("under the trend") << 700;
    }
    void emptyCompositionsKeepTheirSize()
    {
        QFETCH(int, width);
        Overview t(noon(2025, 6, 18));
        t.booked = false;
        auto *scroll = new QScrollArea(&t.win.w);
        scroll->setWidgetResizable(true);
        scroll->resize(width, 880);
        t.view = new FinanceOverview({}, nullptr);
        scroll->setWidget(t.view);
        scroll->show();
        QList<EmptyState *> empties;
        QTRY_VERIFY((empties = t.view->findChildren<EmptyState *>(QStringLiteral("composition-empty"))).size() == 2
                    && empties[0]->isVisible() && empties[1]->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (EmptyState *e : empties) {
            QCOMPARE(e->parts(), EmptyState::Parts::all);
            QCOMPARE(e->scale(), 1.0);
            QVERIFY2(e->height() >= e->sizeHint().height(), qPrintable(QString::number(e->height())));
        }
    }

    // The bars grow from the foot of their tracks when the chart is first shown, on the kit's
    // slow ease-out, and stand at their heights once grown.
    void trendBarsGrowWhenShown()
    {
        const QList<QJsonObject> rows{QJsonObject{{"month", 1}, {"total_income", 50}}, QJsonObject{{"month", 2}, {"total_income", 100}}};
        QWidget host;
        auto *bars = new TrendBars(rows, 0, &host);
        bars->resize(400, 198);
        QCOMPARE(bars->shownFraction(1), 0.0);
        host.show();
        QCOMPARE(mewstead::test::differs(mewstead::test::runningUnder(bars, AT::dSlow()), AT::dSlow(), mewstead::test::kEaseOutCubic),
                 QString());
        QTRY_COMPARE(bars->shownFraction(1), 1.0);
        QCOMPARE(bars->shownFraction(0), 0.5);
    }

    // Twenty thousand months in 800 px: the columns the width has room for, the largest loss
    // still drawn at full height, and month labels that never run into each other.
    void aLongTrendDrawsWhatItsWidthShows()
    {
        QList<QJsonObject> rows;
        for (int i = 0; i < 20'000; ++i)
            rows.append(QJsonObject{{"month", QString::number(1 + i % 12)}, {"net_income", 100 + i % 9}});
        rows[15'001].insert("net_income", -5000);
        TrendBars bars(rows, 2);
        bars.resize(800, 198);
        QVERIFY(bars.columnCount() <= (800 + 16) / (TrendBars::kMinColumn + 16));
        int losses = 0;
        for (int i = 0; i < bars.columnCount(); ++i)
            if (bars.isLoss(i)) {
                ++losses;
                QCOMPARE(bars.fraction(i), 1.0);
            }
        QCOMPARE(losses, 1);
        const QList<ScreenText> texts = screenTexts(&bars);
        // (A label may come as two runs, its digits and "月".)
        QVERIFY(!texts.isEmpty() && texts.size() <= 2 * bars.columnCount());
        for (const ScreenText &t : texts)
            for (const ScreenText &u : texts)
                QVERIFY2(&t == &u || !t.rect.intersects(u.rect), qPrintable(t.text + u" / "_qs + u.text));
    }
};
MEWSTEAD_TEST(TestFinanceOverview)

#include "test_finance_overview.moc"
