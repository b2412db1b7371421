// The shop analytics: the bar chart's columns, sections that fail alone, the
// trend's metric and days, and the e-commerce block's figures.
#include "desktop/features/analytics/analytics_view.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "shared/core/utils/figure_text.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {
// Collects the texts of all labels with this object name at any depth below `w`. A section that
// has not loaded yet gives an empty list, which the tests use to wait for it.
QStringList labelsIn(QWidget *w, const QString &name)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}
} // namespace

// The tests with a backend register their answers before they build the view, then poll with QTRY
// checks, since the sections fill in as their own requests come back.
class TestAnalyticsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barChartColumns()
    {
        QList<double> values(12, 1.0);
        values[3] = 4;
        QStringList labels;
        for (int i = 0; i < 12; ++i)
            labels << QString::number(i);
        // The last two arguments are the highlighted column and the step between labels: with a
        // step of 5, twelve columns show the labels 0, 5 and 10.
        stats::BarChart chart(values, labels, 11, 5);
        QCOMPARE(chart.barHeight(3), 112.0);
        // A bar is its share of the peak times 110 plus a base of 2: the peak of 4 gives 112, a
        // value of 1 gives 29.5.
        QCOMPARE(chart.barHeight(0), 1.0 / 4 * 110 + 2);
        QStringList shown;
        for (int i = 0; i < 12; ++i)
            if (!chart.labelText(i).isEmpty())
                shown << chart.labelText(i);
        QCOMPARE(shown, (QStringList{u"0"_qs, u"5"_qs, u"10"_qs}));
        // With all values zero there is no peak to divide by. The bars keep the base of 2, and
        // even the highlighted column shows no value.
        stats::BarChart flat({0, 0}, {u"a"_qs, u"b"_qs}, 1);
        QCOMPARE(flat.barHeight(0), 2.0);
        QVERIFY(flat.valueText(1).isEmpty());
    }

    // 30,000 days in 600 px: the columns the width has room for, each run's peak (one past 64 bits
    // as the too-large text, never wrapped), the last day highlighted, and no text over another.
    void aLongSeriesDrawsWhatItsWidthShows()
    {
        QList<double> values(30'000, 3);
        // Past the largest signed 64-bit number, about 9.22e18, so it cannot be shown as a whole
        // number.
        values[12'345] = 1e19;
        QStringList labels;
        for (int i = 0; i < values.size(); ++i)
            labels << QString::number(i);
        stats::BarChart chart(values, labels, int(values.size()) - 1, 5);
        chart.resize(600, 150);
        const QList<ScreenText> texts = screenTexts(&chart);
        // At most two texts a column, its value and its label.
        QVERIFY(texts.size() <= 2 * 600 / stats::BarChart::kMinColumn);
        bool peak = false;
        for (const ScreenText &t : texts) {
            // The text may be cut to fit its column, so a beginning of the "too large" text is
            // enough. The minimum of four characters matters: an empty text is the beginning of
            // any other and would pass.
            peak = peak || figure::tooLarge().startsWith(t.text.trimmed()) && t.text.trimmed().size() >= 4;
            // Compares each pair by position on the chart; the address comparison leaves out a
            // text paired with itself.
            for (const ScreenText &u : texts)
                QVERIFY2(&t == &u || !t.rect.intersects(u.rect), qPrintable(t.text + u" / "_qs + u.text));
        }
        QVERIFY(peak);
        QVERIFY(chart.columnCount() <= 600 / stats::BarChart::kMinColumn);
        // The highlight was given as day 29,999 but is asked for by column. It has to move to the
        // last column when days are merged, or it would point past the end.
        QVERIFY(chart.isHighlighted(chart.columnCount() - 1));
        QCOMPARE(chart.labelText(0), u"0"_qs);
    }

    // A row of figures keeps its own size where it fits and is scaled down, never up, where it
    // does not: it never asks its column for more than the width it is given.
    void aRowOfFiguresScalesDownToItsWidth()
    {
        QWidget host;
        auto *v = new QVBoxLayout(&host);
        v->setContentsMargins(0, 0, 0, 0);
        QWidget *row = stats::statRow({stats::stat(u"成交 GMV"_qs, u"¥12,345,678"_qs), stats::stat(u"成交订单"_qs, u"1,234"_qs),
                                       stats::stat(u"客单价"_qs, u"¥10,004"_qs), stats::stat(u"退款额"_qs, u"¥98,765"_qs)});
        v->addWidget(row);
        v->addStretch(1);
        // The width the row asks for at full size, taken before the host is shown and before any
        // scaling.
        const int natural = row->sizeHint().width();
        // Room to spare, and the scale still has to be exactly 1: the row does not grow into it.
        host.resize(natural + 100, 200);
        host.show();
        QTRY_COMPARE(row->property("scale").toDouble(), 1.0);
        QLabel *first = row->findChild<QLabel *>("stat-value");
        QVERIFY(first->mapTo(row, QPoint()).x() >= 0);
        // Half the natural width calls for a scale near 0.5; the limit of 0.6 leaves room for
        // rounding.
        host.resize(natural / 2, 200);
        QTRY_VERIFY(row->property("scale").toDouble() < 0.6);
        QVERIFY(row->width() <= natural / 2);
        // If the row passed on its natural width as a minimum, the layout would force the window
        // wider and the row would never have to shrink.
        QVERIFY(host.minimumSizeHint().width() <= natural / 2);
        // The row gives back height as well, so no gap stays below the smaller figures.
        QVERIFY(row->height() < row->sizeHint().height());
        // The figures are still there, shown scaled.
        QCOMPARE(labelsIn(row, u"stat-value"_qs).size(), 4);
        // Labels that exist may still not be painted once the row is scaled, so the picture itself
        // is searched below.
        const QImage shot = row->grab().toImage();
        shot.save(mewstead::test::screenshotDir(QStringLiteral("finance")) + QStringLiteral("/stat-row-scaled.png"));
        bool inked = false;
        for (int x = 0; x < shot.width() && !inked; ++x)
            for (int y = 0; y < shot.height() && !inked; ++y)
                inked = shot.pixelColor(x, y).alpha() > 0 && shot.pixelColor(x, y) != shot.pixelColor(0, 0);
        QVERIFY(inked);
    }

    void aFailingSectionFailsAlone()
    {
        BackendFixture f;
        // Only this request fails. The sections fed by the other requests must show their data all
        // the same.
        f.server.on("GET", "/api/admin/analytics/overview", Answer::status(500));
        f.server.on("GET", "/api/admin/work/statis",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"user_count", 120}, {"wish_count", 7}}}}));
        f.server.on("GET", "/api/admin/analytics/trend", [](const RecordedRequest &r) {
            // `uv` is all zeros for the switch of metric further down, while `pv` has values, so
            // the chart shows first.
            const QJsonObject t{{"dates", QJsonArray{"2026-06-01", "2026-06-02"}}, {"pv", QJsonArray{3, 5}}, {"uv", QJsonArray{0, 0}},
                                {"days", r.queryValue("days")}};
            return Answer::json(QJsonObject{{"code", 0}, {"data", t}});
        });
        f.server.on("GET", "/api/admin/analytics/visitors",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"visitors", QJsonArray{QJsonObject{{"user_nickname", "小周"}}}},
                                                                               {"total", 25}}}}));
        f.server.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 1000)});
        auto *view = new AnalyticsView(&win.w);
        view->resize(980, 980);
        view->show();
        // Looked up without waiting, as the section's frame is there before its data; only what it
        // contains is waited for.
        QWidget *today = view->findChild<QWidget *>("analytics-today");
        QWidget *holdings = view->findChild<QWidget *>("analytics-holdings");
        QTRY_VERIFY(today->findChild<ErrorState *>());
        QTRY_VERIFY(labelsIn(holdings, "stat-value").contains(u"120"_qs));
        QVERIFY(!holdings->findChild<ErrorState *>());
        QTRY_VERIFY(view->findChild<QWidget *>("top-empty"));
        QTRY_VERIFY(view->findChild<QLabel *>("visitors-total"));
        // The total comes from the answer, not from the list: one visitor is listed, 25 are
        // counted.
        QCOMPARE(view->findChild<QLabel *>("visitors-total")->text(), u"共 25 位访客,先看最近 10 位"_qs);

        QTRY_VERIFY(view->findChild<stats::BarChart *>());
        // Counted after the chart has appeared, so the first trend request is included and any
        // further one stands out.
        const qsizetype asked = f.server.requestsTo("/api/admin/analytics/trend").size();
        QCOMPARE(f.server.requestsTo("/api/admin/analytics/trend").first().queryValue("days"), u"7"_qs);
        view->setMetric(1); // visitors were all zero: the empty block, from the data at hand
        QTRY_VERIFY(view->findChild<QWidget *>("trend-empty"));
        QCOMPARE(f.server.requestsTo("/api/admin/analytics/trend").size(), asked);
        // Other days are not in the data at hand, so unlike the metric this has to ask the server
        // again.
        view->setDays(30);
        QTRY_VERIFY(f.server.requestsTo("/api/admin/analytics/trend").size() > asked);
        QCOMPARE(f.server.requestsTo("/api/admin/analytics/trend").last().queryValue("days"), u"30"_qs);
    }

    void todayAndTheVisitors()
    {
        BackendFixture f;
        // The figure arrives as the text "12" and must read as the number. The count of unmapped
        // breeds sits beside "today", not in it.
        f.server.on("GET", "/api/admin/analytics/overview",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"today", QJsonObject{{"pv", "12"}}}, {"unmapped_variety_count", 3}}}}));
        f.server.on("GET", "/api/admin/work/statis", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{1}}}));
        QJsonArray dates, pv;
        for (int i = 1; i <= 30; ++i) {
            // Pads the day to two digits: 1 becomes 2026-06-01.
            dates.append(QStringLiteral("2026-06-%1").arg(i, 2, 10, QLatin1Char('0')));
            pv.append(i);
        }
        f.server.on("GET", "/api/admin/analytics/trend",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"dates", dates}, {"pv", pv}}}}));
        // Three entries for two rows. The first has markup for a name, a file address for a
        // picture and an empty visit time, so the view time is used. The second has no name. The
        // third is a text where an object belongs and is dropped.
        QJsonArray visitors{QJsonObject{{"user_nickname", "<b>x</b>"}, {"user_avatar", "file:///etc/passwd"}, {"total_views", 4},
                                        {"cat_views", "0"}, {"last_visit_time", ""}, {"last_view_time", "2026-03-08 06:05:00"}},
                            QJsonObject{{"total_views", "2"}, {"cat_views", 3}, {"favorite_count", 1}, {"source_channel", "朋友圈"}},
                            "not a map"};
        f.server.on("GET", "/api/admin/analytics/visitors",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"visitors", visitors}, {"total", 12}}}}));
        f.server.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 1000)});
        auto *view = new AnalyticsView(&win.w);
        view->resize(980, 980);
        view->show();
        // No "compare": figures without rates, compared with the whole of yesterday; three breeds unmapped.
        QLabel *note = nullptr;
        // The assignment is part of the condition, so each retry searches again and `note` holds
        // the label once the check passes.
        QTRY_VERIFY((note = view->findChild<QLabel *>("analytics-basis")));
        QCOMPARE(note->text(), u"环比昨日全天 · 3 个品种词条未对标准,影响买家按品种搜到你"_qs);
        // The unmapped breeds turn the note amber; without them it is faint, as the next test but
        // one method below checks.
        QCOMPARE(note->palette().color(QPalette::WindowText), AT::amber);
        QVERIFY(view->findChildren<QLabel *>("stat-change").isEmpty());
        QCOMPARE(labelsIn(view->findChild<QWidget *>("analytics-today"), "stat-value").first(), u"12"_qs);
        // A list for the holdings map reads as zeros.
        QTRY_COMPARE(labelsIn(view->findChild<QWidget *>("analytics-holdings"), "stat-value"), (QStringList{u"0"_qs, u"0"_qs, u"0"_qs}));
        QTRY_COMPARE(view->findChildren<QWidget *>("visitor-row").size(), 2);
        const QList<QWidget *> rows = view->findChildren<QWidget *>("visitor-row");
        QStringList texts;
        for (QLabel *l : rows.first()->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(u"<b>x</b>"_qs));
        // The zero for `cat_views` leaves no "宠物 0" part behind; the second visitor's 3 does
        // appear.
        QVERIFY(texts.contains(u"看了 4 次"_qs));
        QVERIFY(texts.contains(u"03-08 06:05"_qs));
        // text() returns the source in any format, so the check above would pass for a label that
        // draws a bold x. Only the plain format makes the label show the tags as typed.
        for (QLabel *l : rows.first()->findChildren<QLabel *>())
            if (l->text() == u"<b>x</b>"_qs)
                QCOMPARE(l->textFormat(), Qt::PlainText);
        // A file address loads nothing: the disc stands in.
        QVERIFY(rows.first()->findChild<QWidget *>("avatar-disc"));
        QVERIFY(!rows.first()->findChild<QWidget *>("avatar-image"));
        texts.clear();
        for (QLabel *l : rows.last()->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(u"访客"_qs));
        // The parts come in a fixed order, and "2" given as a text counts like a number.
        QVERIFY(texts.contains(u"看了 2 次 · 宠物 3 · 收藏 1 · 朋友圈"_qs));
        QCOMPARE(view->findChild<QLabel *>("visitors-total")->text(), u"共 12 位访客,先看最近 10 位"_qs);
    }

    // The unmapped breeds are a figure of the whole answer, not of today's traffic: a count inside
    // "today" says nothing about the breed list.
    void theUnmappedCountIsTheAnswers()
    {
        BackendFixture f;
        // The only count of unmapped breeds stands inside "today", where it must be ignored. The
        // basis "same_time" selects the wording for the same hours of yesterday.
        f.server.on("GET", "/api/admin/analytics/overview",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonObject{{"today", QJsonObject{{"pv", 5}, {"unmapped_variety_count", 2}}},
                                                                  {"compare", QJsonObject{{"basis", "same_time"}}}}}}));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 1000)});
        auto *view = new AnalyticsView(&win.w);
        view->resize(980, 980);
        view->show();
        QLabel *note = nullptr;
        QTRY_VERIFY((note = view->findChild<QLabel *>("analytics-basis")));
        QCOMPARE(note->text(), u"环比昨日同时段"_qs);
        // The faint colour confirms that the note carries no warning.
        QCOMPARE(note->palette().color(QPalette::WindowText), AT::textFaint);
    }

    void theEcommerceFigures()
    {
        BackendFixture f;
        // Only the request for 300 orders a page gets the two orders. Any other request for orders
        // gets an empty list, so the figures cannot come from the wrong one.
        f.server.on("GET", "/api/admin/orders", [](const RecordedRequest &r) {
            const QJsonArray orders{QJsonObject{{"status", 3}, {"pay_price", 200}, {"refund_price", "20"},
                                                {"items", QJsonArray{QJsonObject{{"goods_name", "成猫全价冻干双拼猫粮(鸡肉三文鱼配方)家庭装三袋组合特惠"},
                                                                      {"total_amount", 200}, {"quantity", 2}}}}},
                                    QJsonObject{{"status", 4}, {"pay_price", 80}}};
            return Answer::json(QJsonObject{{"code", 0}, {"list", r.queryValue("page_size") == u"300" ? orders : QJsonArray{}}});
        });
        OverlayWindow win(WindowSetup{.size = QSize(900, 700)});
        auto *block = new EcommerceSection(&win.w);
        block->resize(880, 600);
        block->show();
        QTRY_VERIFY(!labelsIn(block, "stat-label").isEmpty());
        QCOMPARE(labelsIn(block, "stat-label"), (QStringList{u"成交 GMV"_qs, u"成交订单"_qs, u"客单价"_qs, u"退款额"_qs}));
        // The order with status 4 and its 80 stay out: the turnover is 200 from one order, the
        // average 200 / 1, and the refund of 20 is shown apart, not subtracted.
        QCOMPARE(labelsIn(block, "stat-value"), (QStringList{u"¥200"_qs, u"1"_qs, u"¥200"_qs, u"¥20"_qs}));
        QCOMPARE(block->findChildren<QWidget *>("stat-funnel").size(), 4);
        // The second order lists no goods, so only one row can be ranked.
        QCOMPARE(block->findChildren<QWidget *>("rank-row").size(), 1);
        // Pages count from 0.
        QCOMPARE(f.server.requestsTo("/api/admin/orders").first().queryValue("page_num"), u"0"_qs);
        // The funnel and the goods TOP: two equal columns 32 px apart, however long a goods name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The parents of a funnel row and of a goods row are the two columns to be compared.
        QWidget *left = block->findChild<QWidget *>("stat-funnel")->parentWidget();
        QWidget *right = block->findChild<QWidget *>("rank-row")->parentWidget();
        // Both are mapped to the block, since positions within different parents could not be
        // compared.
        const QRect l(left->mapTo(block, QPoint()), left->size()), r(right->mapTo(block, QPoint()), right->size());
        // QRect::right() is the last pixel inside, so the gap needs the extra 1: a column 0..423
        // next to one that starts at 456 gives 456 - 423 - 1 = 32. The widths may differ by 1 px,
        // for an odd width to share.
        QVERIFY2(qAbs(l.width() - r.width()) <= 1 && r.left() - l.right() - 1 == 32 && l.top() == r.top(),
                 qPrintable(QStringLiteral("%1..%2 and %3..%4").arg(l.left()).arg(l.right()).arg(r.left()).arg(r.right())));
    }

    // Hostile but well-formed orders: money no whole yuan of 64 bits holds shows the "too large"
    // text, never a wrapped figure or two signs.
    void hostileEcommerceFigures_data()
    {
        QTest::addColumn<QJsonValue>("pay");
        QTest::newRow("1e308") << QJsonValue(1e308);
        QTest::newRow("1e19") << QJsonValue(1e19);
        // Just above the 64-bit limit of 9,223,372,036,854,775,807 and given as a text, so the
        // path that reads numbers from texts is covered too.
        QTest::newRow("a text past 64 bits") << QJsonValue("9300000000000000000");
    }
    void hostileEcommerceFigures()
    {
        QFETCH(QJsonValue, pay);
        BackendFixture f;
        // Two lines with the same name, which must be added up in one ranked row. The extra 1
        // makes the sum go through an addition beyond the limit.
        const QJsonArray items{QJsonObject{{"goods_name", "猫粮"}, {"total_amount", pay}, {"quantity", 2}},
                               QJsonObject{{"goods_name", "猫粮"}, {"total_amount", 1}, {"quantity", 1}}};
        const QJsonArray orders{QJsonObject{{"status", 3}, {"pay_price", pay}, {"refund_price", pay}, {"items", items}}};
        f.server.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", orders}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 700)});
        auto *block = new EcommerceSection(&win.w);
        block->resize(880, 600);
        block->show();
        QTRY_VERIFY(!labelsIn(block, "stat-label").isEmpty());
        const QString tooLarge = u"金额过大,无法显示"_qs;
        // The number of orders is still a plain 1; only the three amounts of money give way to the
        // text. The average is the same huge amount divided by one.
        QCOMPARE(labelsIn(block, "stat-value"), (QStringList{tooLarge, u"1"_qs, tooLarge, tooLarge}));
        QCOMPARE(labelsIn(block, "rank-amount"), QStringList{tooLarge});
    }

    // Goods quantities that add up past 64 bits are no count: never a wrapped, negative one.
    void goodsQuantitiesPast64Bits()
    {
        BackendFixture f;
        // The first quantity is the largest signed 64-bit number, so adding the second line's 1
        // would wrap to a negative count. The amounts are small, 5 and 1, so only the quantity is
        // out of range.
        const QJsonArray items{QJsonObject{{"goods_name", "猫粮"}, {"total_amount", 5}, {"quantity", 9223372036854775807LL}},
                               QJsonObject{{"goods_name", "猫粮"}, {"total_amount", 1}, {"quantity", 1}}};
        const QJsonArray orders{QJsonObject{{"status", 3}, {"pay_price", 6}, {"items", items}}};
        f.server.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", orders}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 700)});
        auto *block = new EcommerceSection(&win.w);
        block->resize(880, 600);
        block->show();
        QWidget *row = nullptr;
        QTRY_VERIFY((row = block->findChild<QWidget *>("rank-row")));
        QStringList texts;
        for (QLabel *l : row->findChildren<QLabel *>())
            texts << l->text();
        // The text replaces the number only; the word in front of it stays.
        QVERIFY2(texts.contains(u"售出 数值过大,无法显示"_qs), qPrintable(texts.join(u" | ")));
    }
};
// Registers the class with the test runner. The .moc file included after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
MEWSTEAD_TEST(TestAnalyticsView)

#include "test_analytics_view.moc"
