// Pictures of the finance overview (a loss), the journal with its chips and a
// record's detail, the categories, the analytics, the feedback and the
// bargaining offers for a person to look at (build/screenshots/finance), in
// the dark and the light look; each is also read for what it must show: the
// journal's list width and signed amounts in their colours, the loaded figures
// and rows of every page.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/analytics/analytics_view.h"
#include "desktop/features/analytics/leads_view.h"
#include "desktop/features/customers/feedback_view.h"
#include "desktop/features/customers/knife_view.h"
#include "desktop/features/finance/categories_view.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mewstead::test;

namespace {

// Wraps rows as a list reply, with "list" beside "code" at the top level. Endpoints read through
// "data" use dataOf instead, and the two shapes are not interchangeable.
Answer listAnswer(const QJsonArray &rows)
{
    return Answer::json(QJsonObject{{"code", 0}, {"list", rows}});
}

// Wraps a value under "data" with code 0, the reply shape used here for statistics, analytics and
// leads.
Answer dataOf(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// Registers a canned reply for each endpoint the pictures depend on. The figures are tied to the
// words and amounts that views() looks for, so a change here usually needs one there. Replies do
// not depend on the query: the journal is opened on one category and still receives all five
// records.
void serveBackOffice(LoopbackServer &s)
{
    // Ten in the morning of the current day, in milliseconds, so the records stay recent whenever
    // the test runs.
    const qint64 day = QDateTime(QDate::currentDate(), QTime(10, 0)).toMSecsSinceEpoch();
    QJsonArray trend;
    const double nets[] = {4200, -800, 3100, 5600, -1200, -1234.5};
    // Expense is worked back from income and net so that each month adds up: for i = 1, income
    // 6300 and net -800 give an expense of 7100.
    for (int i = 0; i < 6; ++i)
        trend.append(QJsonObject{{"month", 1 + i}, {"total_income", 6000 + i * 300}, {"total_expense", 6000 + i * 300 - nets[i]},
                                 {"net_income", nets[i]}});
    // The totals agree with each other and with the categories: 6800 - 8034.5 = -1234.5, and 3200
    // + 4834.5 = 8034.5. The count of 5 on the second expense is what the overview check reads as
    // "5 笔".
    s.on("GET", "/api/admin/accounting/statistics",
         dataOf(QJsonObject{{"total_income", 6800}, {"total_expense", 8034.5}, {"net_income", -1234.5}, {"monthly_trend", trend},
                            {"income_by_category", QJsonArray{QJsonObject{{"category_id", 11}, {"category_name", "幼猫出售"},
                                                                          {"category_color", "#69F0AE"}, {"category_icon_code", "0xe263"},
                                                                          {"amount", 6800}, {"count", 1}}}},
                            {"expense_by_category",
                             QJsonArray{QJsonObject{{"category_id", 7}, {"category_name", "房租水电"}, {"category_color", "#536DFE"},
                                                    {"category_icon_code", "0xe88a"}, {"amount", 3200}, {"count", 1}},
                                        QJsonObject{{"category_id", 1}, {"category_name", "猫粮"}, {"category_color", "#FFAB40"},
                                                    {"category_icon_code", "0xe91d"}, {"amount", 4834.5}, {"count", 5}}}}}));
    s.on("GET", "/api/admin/orders", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
    QJsonArray records;
    const QStringList notes{"主粮 6 袋", "糯米 接走", "本月房租", "猫三联", ""};
    // Amounts rise by 310 from 120.50 and are sent as strings. Only i = 1 is an income, at 430.50;
    // these first two are the amounts whose colours are checked. Each record lies three days
    // before the previous one, so the last is twelve days back, and its note is empty.
    for (int i = 0; i < 5; ++i)
        records.append(QJsonObject{{"id", 20 + i}, {"type", i == 1 ? 1 : 0}, {"amount", QString::number(120.5 + i * 310, 'f', 2)},
                                   {"category_name", i == 1 ? "幼猫出售" : "猫粮"}, {"category_color", i == 1 ? "#69F0AE" : "#FFAB40"},
                                   {"category_icon_code", i == 1 ? "0xe263" : "0xe91d"}, {"note", notes.at(i)},
                                   {"record_date", day - qint64(i) * 86400000 * 3}, {"category_id", 2}});
    s.on("GET", "/api/admin/accounting/records", listAnswer(records));
    // Two merchant ids are mixed, also among the subcategories of id 4, so that the page has
    // entries for both its own and its preset group.
    s.on("GET", "/api/admin/accounting/categories", [](const RecordedRequest &) {
        return listAnswer(QJsonArray{
            QJsonObject{{"id", 6}, {"type", 0}, {"name", "猫砂"}, {"merchant_id", 2}, {"color", "#64FFDA"}, {"icon_code", "0xe88a"}},
            QJsonObject{{"id", 4}, {"type", 0}, {"name", "医疗"}, {"merchant_id", 1}, {"color", "#FF5252"}, {"icon_code", "0xe548"},
                        {"subcategories", QJsonArray{QJsonObject{{"id", 5}, {"name", "疫苗"}, {"merchant_id", 1}, {"color", "#FF4081"}},
                                                     QJsonObject{{"id", 8}, {"name", "驱虫"}, {"merchant_id", 2}, {"color", "#E040FB"}}}}},
            QJsonObject{{"id", 1}, {"type", 0}, {"name", "猫粮"}, {"merchant_id", 1}, {"color", "#FFAB40"}, {"icon_code", "0xe91d"}}});
    });
    s.on("GET", "/api/admin/analytics/overview",
         dataOf(QJsonObject{{"today", QJsonObject{{"pv", 86}, {"uv", 31}, {"consult_count", 6}, {"share_count", 3}, {"lead_count", 2}}},
                            {"compare", QJsonObject{{"pv_rate", "+12%"}, {"uv_rate", "-4%"}, {"consult_rate", "0%"}, {"basis", "same_time"}}},
                            {"unmapped_variety_count", 1}}));
    s.on("GET", "/api/admin/work/statis", dataOf(QJsonObject{{"user_count", 14}, {"queue_count", 3}, {"wish_count", 9}}));
    QJsonArray dates, pv;
    // Seven days, oldest first and ending today. The remainder keeps the values between 20 and 69
    // while making the line uneven: i = 6 gives 20 + 222 % 50 = 42. The same series serves all
    // three curves.
    for (int i = 6; i >= 0; --i) {
        dates.append(QDate::currentDate().addDays(-i).toString(u"yyyy-MM-dd"_qs));
        pv.append(20 + (i * 37) % 50);
    }
    s.on("GET", "/api/admin/analytics/trend", dataOf(QJsonObject{{"dates", dates}, {"pv", pv}, {"uv", pv}, {"consult", pv}}));
    // The second visitor has no nickname and carries its time under another key and in another
    // format, so the page must cope with a sparse row.
    s.on("GET", "/api/admin/analytics/visitors",
         dataOf(QJsonObject{{"visitors", QJsonArray{QJsonObject{{"user_nickname", "林女士"}, {"total_views", 9}, {"cat_views", 3},
                                                                {"source_channel", "朋友圈"}, {"last_visit_time", "2026-03-08T06:05:00Z"}},
                                                    QJsonObject{{"total_views", 2}, {"last_view_time", "2026-03-07 21:40:00"}}}},
                            {"total", 12}}));
    s.on("GET", "/api/admin/feedback",
         listAnswer(QJsonArray{
             QJsonObject{{"status", 2}, {"created_at", "2026-03-08 10:12:00"}, {"detail", "小程序里猫咪视频加载有点慢,能不能先出封面?"},
                         {"reply", "已经换了更快的存储,谢谢反馈!"}},
             QJsonObject{{"status", 1}, {"created_at", "2026-03-05 18:40:00"}, {"detail", "希望能按毛色筛选在售的猫。"}}}));
    // The form travels as a JSON string inside the row, not as a nested object, hence the inner
    // document turned to text. The first offer has reply_res 0 and no reply, the second has 1 and
    // a reply, which gives the "2 offers, 1 waiting" headline that views() expects.
    s.on("GET", "/api/admin/tool/prices",
         listAnswer(QJsonArray{
             QJsonObject{{"id", 601}, {"cat_name", "奶糖"}, {"reply_res", 0},
                         {"form", QString::fromUtf8(QJsonDocument(QJsonObject{{"价格", "6800"}, {"联系人", "吴先生"}, {"联系方式", "13905713300"},
                                                                              {"现居城市", "杭州市"}, {"购猫目的", "家庭陪伴"}})
                                                        .toJson(QJsonDocument::Compact))}},
             QJsonObject{{"id", 602}, {"cat_name", "芝麻"}, {"reply_res", 1}, {"reply", "最低可以到这个价,含首针疫苗。"},
                         {"form", "{\"价格\":\"5200\",\"联系人\":\"冯小姐\"}"}}}));
    // The first lead carries no is_handled and the second has it set to 1, so only the second
    // accounts for the "已处理" tag.
    s.on("GET", "/api/admin/leads",
         dataOf(QJsonObject{{"unhandled_count", 2}, {"total", 9},
                            {"leads", QJsonArray{QJsonObject{{"id", 1}, {"user_nickname", "林女士"}, {"lead_type_name", "复制微信"},
                                                             {"lead_score", 85}, {"target_cat", QJsonObject{{"cat_name", "奶糖"}}},
                                                             {"last_active_time", "2026-03-08 14:05:00"}},
                                                 QJsonObject{{"id", 2}, {"user_nickname", "吴先生"}, {"lead_type_name", "拨打电话"},
                                                             {"is_handled", 1}, {"last_active_time", "2026-03-07 09:30:00"}}}}}));
    // Whatever else a page asks for gets a successful reply with an empty object, so side requests
    // do not turn into errors in the pictures.
    s.onAny([](const RecordedRequest &) { return dataOf(QJsonObject{}); });
}

// The mode leads the file name, as in "dark-journal.png", so the second run does not overwrite the
// pictures of the first.
QString shotPath(const QString &mode, const QString &name)
{
    return screenshotDir(QStringLiteral("finance")) + u'/' + mode + u'-' + name + QStringLiteral(".png");
}

} // namespace

// One data-driven test runs the whole tour once per look. It sets the look, fills the loopback
// server, then draws the journal in one window and each remaining page in a window of its own.
// Every window is captured after a settling time, saved as a picture, and the same capture is
// searched for words, positions and ink colours, so what is checked is what a person sees in the
// file.
class TestFinanceShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs views() once for each row here. The column name must match the QFETCH there,
    // and the row text is stored as a QString, as the column type requires.
    void views_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void views()
    {
        QFETCH(QString, mode);
        // The look is applied before any window or page exists, so everything is built in it from
        // the start.
        AT::applyMode(mode);
        BackendFixture f;
        // The replies must be in place before a page is created, because pages load from the
        // server on their own.
        serveBackOffice(f.server);
        WorkbenchController controller;
        controller.registerAsCurrent();
        {
            // The journal block has its own scope, so its window is gone before the other pages
            // open theirs.
            controller.dispatch(rail(QStringLiteral("transactions")));
            OverlayWindow win(WindowSetup{.size = QSize(1280, 800), .themed = true});
            auto *journal = new TransactionsView(QJsonObject{{"category_id", 1}, {"category_name", "猫粮"}}, &win.w);
            journal->resize(1280, 800);
            journal->show();
            // Waits for the loaded rows, since the selection that follows needs record 20, the
            // first of the five, to be in the list.
            QTRY_COMPARE(journal->list()->items().size(), 5);
            controller.selectInStage(QStringLiteral("20"), QStringLiteral("猫粮"));
            // Leaves time for the selected record's detail to appear, so that list and detail
            // share one picture.
            QVERIFY(settleFor(700));
            const Drawn shot(&win.w);
            QVERIFY(shot.save(shotPath(mode, QStringLiteral("journal"))));
            // The list pane is 340 wide; an expense shows "-" and its money in rose, an income
            // "+" in emerald.
            QCOMPARE(visibleChild<QWidget>(journal, QStringLiteral("md-col"))->width(), 340);
            const Look &look = lookOf(mode);
            // The full text with its sign is searched, so a missing minus or a lost decimal fails
            // here as well as a wrong colour.
            QVERIFY2(shot.inkOf(u"-¥120.50", look.rose) > 0, qPrintable(shot.wordsText()));
            QVERIFY2(shot.inkOf(u"+¥430.50", look.emerald) > 0, qPrintable(shot.wordsText()));
            // Finding rose alone would not rule out a mix, so the expense must also hold no
            // emerald at all.
            QCOMPARE(shot.inkOf(u"-¥120.50", look.emerald), 0);
        }
        // What each page shows once loaded: words of the served data, in order where the order counts.
        const QHash<QString, QStringList> shows{
            {QStringLiteral("overview"), {u"幼猫出售"_qs, u"房租水电"_qs, u"5 笔"_qs}},
            {QStringLiteral("categories"), {u"我的分类"_qs, u"系统预设"_qs, u"猫砂"_qs, u"疫苗"_qs, u"驱虫"_qs}},
            {QStringLiteral("analytics"), {u"86"_qs, u"林女士"_qs}},
            {QStringLiteral("leads"), {u"林女士"_qs, u"意向:"_qs, u"已处理"_qs}},
            {QStringLiteral("feedback"), {u"能不能先出封面"_qs, u"已经换了更快的存储"_qs}},
            {QStringLiteral("bargaining"), {u"2 条议价 · 1 条待回复"_qs, u"奶糖"_qs, u"¥6,800"_qs, u"回复议价"_qs}}};
        // Builders rather than finished pages: each runs inside the loop, with the window it will
        // be drawn in as its parent. The names are also the keys into the expected words and part
        // of the file names.
        const QList<std::pair<QString, std::function<QWidget *(QWidget *)>>> pages{
            {QStringLiteral("overview"), [](QWidget *p) { return financeView(p, {}); }},
            {QStringLiteral("categories"),
             [](QWidget *p) {
                 auto *v = new CategoriesView(p);
                 // Opens category 4, because its subcategories "疫苗" and "驱虫" are among the words
                 // the picture must show.
                 v->toggle(4);
                 return v;
             }},
            {QStringLiteral("analytics"), [](QWidget *p) { return analyticsView(p, {}); }},
            {QStringLiteral("leads"), [](QWidget *p) { return leadsView(p, {}); }},
            {QStringLiteral("feedback"), [](QWidget *p) { return feedbackView(p, {}); }},
            {QStringLiteral("bargaining"), [](QWidget *p) { return knifeView(p, {}); }}};
        for (const auto &[name, build] : pages) {
            OverlayWindow win(WindowSetup{.size = QSize(1200, 1300), .themed = true});
            QWidget *page = build(&win.w);
            // Leaves 32 px on both sides, as 32 + 1136 + 32 = 1200. The tall window gives the long
            // pages room to show their rows without scrolling.
            page->setGeometry(32, 24, 1136, 1250);
            page->show();
            // The loop knows each page only as a QWidget and has no common loaded signal to wait
            // on, so it allows a fixed time for the replies and the drawing.
            QVERIFY(settleFor(900));
            const Drawn shot(&win.w);
            QVERIFY(shot.save(shotPath(mode, name)));
            // A name without an entry yields an empty list and no word checks, so a new page needs
            // its words added above. On failure the message lists the words that were found.
            for (const QString &words : shows.value(name))
                QVERIFY2(shot.shows(words), qPrintable(name + u": "_qs + words + u" not in "_qs + shot.wordsText()));
            const Look &look = lookOf(mode);
            // The word search does not look at order, so the positions of the two headings are
            // compared separately.
            if (name == u"categories") // the merchant's own before the presets
                QVERIFY(shot.placeOf(u"我的分类").top() < shot.placeOf(u"系统预设").top());
            if (name == u"bargaining") { // the offer in the accent (grouped as every cat price), the unanswered one's tag in amber
                // The form holds a plain "6800", so finding "¥6,800" also shows that the page
                // parsed the inner JSON and formatted the price. On failure the message gives the
                // fill behind the text.
                QVERIFY2(shot.inkOf(u"¥6,800", look.accent) > 0, qPrintable(colourText(shot.fillIn(shot.placeOf(u"¥6,800").toAlignedRect()))));
                QVERIFY(shot.inkOf(u"待回复", look.amber) > 0);
            }
        }
        // The look is shared by the whole application, so it goes back to dark for the tests that
        // follow.
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestFinanceShots)

#include "test_finance_shots.moc"
