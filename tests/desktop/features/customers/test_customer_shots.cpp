// Pictures of the customer, bookkeeping and statistics views for a person to
// look at (build/screenshots/customers), in the dark and the light look; each
// is also read for what it must show: the list's width and densities, the
// detail's margins and tabs, the composition's columns, the dialogs' frames.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/analytics/cat_analytics_view.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/customer_list_view.h"
#include "desktop/features/customers/member_levels_view.h"
#include "desktop/features/customers/points_view.h"
#include "desktop/features/customers/staff_view.h"
#include "desktop/features/finance/category_dialog.h"
#include "desktop/features/finance/composition_view.h"
#include "desktop/features/finance/record_dialog.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// The envelope shared by the list routes: code 0 and the rows under "list".
Answer listOf(const QJsonArray &rows)
{
    return Answer::json(QJsonObject{{"code", 0}, {"list", rows}});
}

// One set of answers for all the views pictured here. The records differ in how much they fill in,
// so that the pictures show full rows beside sparse ones. Call it before any view is built, as the
// views load on their own.
void serve(LoopbackServer &s)
{
    const QDate today = QDate::currentDate();
    // Counts days back from today, so d(1) is yesterday and d(-2) is the day after tomorrow. Dates
    // kept relative to today keep the same age in the pictures whenever they are taken.
    const auto d = [&today](int back) { return today.addDays(-back).toString(u"yyyy-MM-dd"_qs); };
    // From a customer with nearly every field, 201, down to 204 with little more than a name. 201
    // is the one opened below, since its file has cats, tags, points and a remark to show.
    const QJsonArray users{
        QJsonObject{{"id", 201}, {"user_name", "林女士"}, {"phone", "13812345678"}, {"wechat", "lin_2024"}, {"city", "杭州市"},
                    {"total_spent", 12800.5}, {"balance", 300}, {"points", 420}, {"visit_count", 18}, {"last_visit", d(1)},
                    {"created_at", d(400)}, {"member_level", 2}, {"remark", "两只都从我们家接走,喜欢看成长视频"},
                    {"tags", QJsonArray{"parent", "goods_buyer", "stored_value"}},
                    {"cats", QJsonArray{QJsonObject{{"id", 5}, {"name", "糯米"}, {"variety", "英国短毛猫"}, {"category", 5}, {"price", "6800"}},
                                        QJsonObject{{"id", 6}, {"name", "汤圆"}, {"variety", "布偶猫"}, {"category", 5}}}}},
        QJsonObject{{"id", 202}, {"user_name", "吴先生"}, {"member_level", 1}, {"points", 640}, {"visit_count", 12},
                    {"last_visit", d(4)}, {"total_spent", 680}, {"tags", QJsonArray{"goods_buyer"}}},
        QJsonObject{{"id", 203}, {"user_name", "李先生"}, {"visit_count", 3}, {"last_visit", d(2)}, {"reserved_at", d(-2)},
                    {"tags", QJsonArray{}}},
        QJsonObject{{"id", 204}, {"user_name", "蒋小姐"}, {"created_at", d(70)}, {"tags", QJsonArray{}}},
    };
    // The list and a customer's file ask the same path. Without an id all four customers come
    // back; with one, just that customer, or an empty list for an unknown id.
    s.on("GET", "/api/admin/users", [users](const RecordedRequest &r) {
        if (!r.hasQuery("id"))
            return listOf(users);
        // The ids are numbers in the records and text in the query, so the number is turned into
        // text to compare them.
        for (const QJsonValue &u : users)
            if (QString::number(u.toObject().value("id").toInt()) == r.queryValue("id"))
                return listOf(QJsonArray{u});
        return listOf({});
    });
    // The newest entry comes first and the balances add up: 480 earned, then 60 redeemed, leaves
    // 420, which is also what customer 201 has as points.
    s.on("GET", "/api/admin/point/logs",
         listOf(QJsonArray{QJsonObject{{"type", "redeem"}, {"points", -60}, {"remark", "兑换猫条一盒"}, {"source", "积分商城"},
                                       {"balance_after", 420}, {"created_at", d(3)}},
                           QJsonObject{{"type", "earn"}, {"points", 480}, {"source", "消费返积分"}, {"balance_after", 480},
                                       {"created_at", d(20)}}}));
    s.on("GET", "/api/admin/membership/levels",
         listOf(QJsonArray{QJsonObject{{"id", 1}, {"name", "金卡"}, {"min_spent", "3000"}, {"discount_rate", 0.95}},
                           QJsonObject{{"id", 2}, {"name", "黑钻"}, {"min_spent", "10000"}, {"discount_rate", 0.9}}}));
    s.on("GET", "/api/admin/point/products",
         listOf(QJsonArray{QJsonObject{{"name", "猫条一盒"}, {"points_cost", "200"}, {"stock", 30}, {"exchanged_count", 12}},
                           QJsonObject{{"name", "定制猫牌"}, {"points_cost", "1500"}, {"status", 0}}}));
    s.on("GET", "/api/admin/structure/members",
         listOf(QJsonArray{QJsonObject{{"nickname", "林晓"}, {"role", "super_admin"}, {"phone", "13800001111"}},
                           QJsonObject{{"nickname", "阿梅"}, {"role", "member"}, {"phone", "13900002222"}}}));
    // Type 1 gets a single category and any other type the longer tree. Category 2, which the
    // record dialog picks below, exists only in that tree, as a child of category 1.
    s.on("GET", "/api/admin/accounting/categories", [](const RecordedRequest &r) {
        if (r.queryValue("type") == u"1")
            return listOf(QJsonArray{QJsonObject{{"id", 11}, {"name", "幼猫出售"}, {"color", "#69F0AE"}, {"icon_code", "0xe263"}}});
        return listOf(QJsonArray{QJsonObject{{"id", 1}, {"name", "猫粮"}, {"color", "#FFAB40"}, {"icon_code", "0xe91d"},
                                             {"subcategories", QJsonArray{QJsonObject{{"id", 2}, {"name", "主粮"}, {"color", "#FFAB40"}},
                                                                          QJsonObject{{"id", 3}, {"name", "零食"}}}}},
                                 QJsonObject{{"id", 4}, {"name", "医疗"}, {"color", "#FF5252"}, {"icon_code", "0xe548"}},
                                 QJsonObject{{"id", 6}, {"name", "猫砂"}, {"color", "#64FFDA"}}});
    });
    s.on("GET", "/api/admin/work/cat/statis",
         Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"sale_count", 38}, {"unsale_count", 9}, {"father_count", 5},
                                                                    {"mother_count", 8}}}}));
    s.on("GET", "/api/admin/analytics/cat/ranking",
         Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"cats", QJsonArray{
             QJsonObject{{"cat_name", "糯米"}, {"view_count", 180}, {"share_count", 3}, {"favorite_count", 5}},
             QJsonObject{{"cat_name", "汤圆"}, {"view_count", 120}},
             QJsonObject{{"cat_name", "奶茶"}, {"view_count", 96}, {"favorite_count", 2}},
             QJsonObject{{"cat_name", "芝麻"}, {"view_count", 40}}}}}}}));
    s.on("GET", "/api/admin/analytics/breeding/ranking",
         Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"breedings", QJsonArray{
             QJsonObject{{"breeding_name", "可乐 × 糯米"}, {"stud_cat_name", "可乐"}, {"dam_cat_name", "糯米"},
                         {"view_count", 90}, {"expect_count", 12}}}}}}}));
    QJsonArray cats;
    // Thirty cats with sexes 1 and 2 in turn, three varieties going round, and birthdays six days
    // apart from today back to 174 days ago, in milliseconds since the epoch.
    for (int i = 0; i < 30; ++i)
        cats.append(QJsonObject{{"sex", 1 + i % 2}, {"variety", QStringList{"布偶猫", "英国短毛猫", "缅因猫"}.at(i % 3)},
                                {"birthday", QDateTime(today.addDays(-i * 6), QTime(0, 0)).toMSecsSinceEpoch()}});
    s.on("GET", "/api/admin/cats", listOf(cats));
    // Whatever else a view asks for is answered as a success with an empty object, so a request
    // not listed above does not put an error into a picture.
    s.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}); });
}

// The mode leads the file name, as in dark-list-1280.png, so the two runs do not write over each
// other's pictures.
QString shot(const QString &mode, const QString &name)
{
    return screenshotDir(QStringLiteral("customers")) + u'/' + mode + u'-' + name + QStringLiteral(".png");
}

} // namespace

class TestCustomerShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void views_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void views()
    {
        QFETCH(QString, mode);
        // Applied before any window or view is made, so that everything is built in the look being
        // pictured.
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("userList")));
        {
            // Each block has a window of its own that is gone at the closing brace, so nothing of
            // one picture is left over in the next.
            OverlayWindow win(WindowSetup{.size = QSize(1280, 860), .themed = true});
            auto *list = new CustomerListView(&win.w);
            list->resize(1280, 860);
            list->show();
            // master() can be null, as it is when there are no customers, so the retried
            // expression counts that as 0 rows instead of reading through it.
            QTRY_COMPARE(list->master() ? list->master()->items().size() : 0, 4);
            // Selected through the controller, and then waited for in the view: the facts appear
            // once the file of 201 has its record.
            controller.selectInStage(QStringLiteral("201"), QStringLiteral("林女士"));
            QTRY_VERIFY(visibleChild<QWidget>(list, QStringLiteral("customerFacts")));
            QVERIFY(settleFor(300));
            {
                // The checks read the words and places of this one drawing. Its scope ends before
                // the density changes, so later code cannot ask it about a state it never saw.
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, QStringLiteral("list-1280"))));
                // A 340-wide list offering the compact and the standard density, no gallery.
                QCOMPARE(visibleChild<QWidget>(list, QStringLiteral("md-col"))->width(), 340);
                QVERIFY(drawn.shows(u"紧凑") && drawn.shows(u"标准"));
                // The drawn words go into the message, so a failure tells what was on the screen.
                QVERIFY2(!drawn.shows(u"画廊"), qPrintable(drawn.wordsText()));
                QVERIFY(drawn.shows(u"林女士"));
            }
            list->master()->setDensity(ListDensity::compact);
            QVERIFY(settleFor(200));
            // For looking at only: nothing is read from the compact picture.
            win.w.grab().save(shot(mode, QStringLiteral("list-compact")));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 1100), .themed = true});
            auto *detail = new CustomerDetail(QStringLiteral("201"), true, &win.w);
            detail->resize(900, 1100);
            detail->show();
            QTRY_VERIFY(visibleChild<QWidget>(detail, QStringLiteral("customerFacts")));
            QVERIFY(settleFor(300));
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, QStringLiteral("detail-900"))));
                // The hero 28 px in from the sides and 24 from the top; the tabs 38 high, 22 apart.
                const QRect hero = drawn.rectOf(visibleChild<QWidget>(detail, QStringLiteral("customerHero")));
                QCOMPARE(hero.left(), 28);
                // QRect::right() is left + width - 1, hence the extra pixel taken off. A hero 844
                // wide at 28 has its right at 871, and 900 - 871 - 1 leaves 28.
                QCOMPARE(900 - hero.right() - 1, 28);
                QCOMPARE(hero.top(), 24);
                QList<QRect> tabs;
                for (QWidget *t : detail->findChildren<QWidget *>())
                    if (t->objectName().startsWith(u"customerTab-") && t->isVisible())
                        tabs << drawn.rectOf(t);
                // findChildren follows the object tree and not the screen, so the tabs are put in
                // order from left to right before neighbours are measured.
                std::sort(tabs.begin(), tabs.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
                // With fewer than two tabs the loop below would compare no gap and still pass.
                QVERIFY(tabs.size() >= 2);
                for (int i = 0; i < tabs.size(); ++i) {
                    QCOMPARE(tabs.at(i).height(), 38);
                    // The first tab has no left neighbour. For the others the pixel is taken off
                    // as above: a right of 87 and a next left of 110 give 110 - 87 - 1 = 22.
                    if (i > 0)
                        QCOMPARE(tabs.at(i).left() - tabs.at(i - 1).right() - 1, 22);
                }
            }
            // The logs are a section of their own, so the test waits for that section to be
            // visible before the second picture.
            detail->selectTab(QStringLiteral("logs"));
            QTRY_VERIFY(visibleChild<QWidget>(detail, QStringLiteral("customerSection-logs")));
            QVERIFY(settleFor(200));
            win.w.grab().save(shot(mode, QStringLiteral("detail-logs")));
        }
        // Each entry pairs a picture name with a function that builds the page under the given
        // parent. The name also picks out the composition for its extra checks, so renaming that
        // entry would silently skip them.
        const QList<std::pair<QString, std::function<QWidget *(QWidget *)>>> pages{
            {QStringLiteral("levels"), [](QWidget *p) { return memberLevelsView(p, {}); }},
            {QStringLiteral("points"), [](QWidget *p) { return pointsView(p, {}); }},
            {QStringLiteral("staff"), [](QWidget *p) { return staffView(p, {}); }},
            {QStringLiteral("cat-analytics"), [](QWidget *p) { return catAnalyticsView(p, {}); }},
            {QStringLiteral("composition"), [](QWidget *p) {
                 // The amounts add up to the total given below, 26400 + 1800 = 28200. The shares
                 // are 93.6 and 6.4 percent, which the checks expect as 94% and 6%.
                 const QJsonArray rows{QJsonObject{{"category_name", "幼猫出售"}, {"category_color", "#69F0AE"}, {"amount", 26400}, {"count", 4}},
                                       QJsonObject{{"category_name", "借配"}, {"category_color", "#40C4FF"}, {"amount", 1800}, {"count", 1}}};
                 auto *w = new QWidget(p);
                 auto *v = new QVBoxLayout(w);
                 v->setContentsMargins(32, 24, 32, 24);
                 v->addWidget(new CompositionBlock(CompositionSpec{.title = QStringLiteral("收入构成"), .rows = rows, .type = 1, .total = 28200}));
                 // No rows at all: this block has to show the sentence for a period without
                 // bookkeeping.
                 v->addWidget(new CompositionBlock(CompositionSpec{.title = QStringLiteral("支出构成"), .type = 0}));
                 v->addStretch(1);
                 return w;
             }}};
        for (const auto &[name, build] : pages) {
            OverlayWindow win(WindowSetup{.size = QSize(1100, 1200), .themed = true});
            QWidget *page = build(&win.w);
            // 32 + 1036 = 1068 leaves 32 px free on the right of the 1100 window as well.
            page->setGeometry(32, 24, 1036, 1150);
            page->show();
            // The pages have no common widget or text to wait for, so they all get the same fixed
            // time to load and come to rest.
            QVERIFY(settleFor(600));
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, name)));
            if (name == u"composition") {
                // Each row's share of the total as a whole percent, right-aligned in one column,
                // and its money right-aligned in another.
                const QRectF big = drawn.placeOf(u"94%"), small = drawn.placeOf(u"6%");
                // Both words must have been found first: two empty rectangles have the same right
                // edge, 0, and would pass as aligned.
                QVERIFY2(!big.isNull() && !small.isNull(), qPrintable(drawn.wordsText()));
                // One pixel of play, because the two texts end in the same column but are measured
                // separately and in fractions.
                QVERIFY2(qAbs(big.right() - small.right()) <= 1, qPrintable(u"%1 and %2"_qs.arg(big.right()).arg(small.right())));
                const QRectF bigMoney = drawn.placeOf(u"¥26,400.00"), smallMoney = drawn.placeOf(u"¥1,800.00");
                QVERIFY2(!bigMoney.isNull() && !smallMoney.isNull(), qPrintable(drawn.wordsText()));
                QVERIFY(qAbs(bigMoney.right() - smallMoney.right()) <= 1);
                // The first text comes from the count of the income row, the second from the empty
                // expense block.
                QVERIFY(drawn.shows(u"4 笔") && drawn.shows(u"这段时间没有记账"));
            }
        }
        // First the record dialog, then the category dialog, each in a new window.
        for (const bool category : {false, true}) {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1100), .themed = true});
            // Both coroutines wait until their dialog is closed, so they are detached to let the
            // test go on. The lambdas capture nothing and take the window as an argument: a
            // parameter is kept in the coroutine, while a capture would die with the temporary
            // lambda.
            if (category)
                async::detach([](QWidget *w) -> QCoro::Task<> { co_await showCategoryDialog(w, {}, 0); }(&win.w));
            else
                async::detach([](QWidget *w) -> QCoro::Task<> { co_await RecordDialog::show(w); }(&win.w));
            QTRY_VERIFY(win.route());
            if (!category) {
                // The categories come from the server, so choosing has to wait for them. 2 is a
                // child category, which gives the picture a choice below the top level.
                QTRY_VERIFY(win.inRoute<RecordDialog>()->categories(0));
                win.inRoute<RecordDialog>()->chooseCategory(2);
            }
            QVERIFY(settleFor(500));
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, category ? QStringLiteral("category-dialog") : QStringLiteral("record-dialog"))));
            // The frame is held to its width, the look and the title: 680 wide for the record, 620
            // for the category. Type 0, passed when opening the category dialog, is what makes its
            // title the one for expenses.
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(drawn, win.route()->findChild<DialogShell *>(), category ? 620 : 680, mode,
                                                        category ? u"新建支出分类"_qs : u"记一笔"_qs));
            // Closed and given time to finish while win still exists, since the detached coroutine
            // holds a pointer to its widget.
            win.route()->pop();
            QVERIFY(settleFor(300));
        }
        // The look is set for the whole program, so the light run puts dark back for the tests
        // that come after.
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestCustomerShots)

#include "test_customer_shots.moc"
