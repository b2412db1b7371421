// The customer list: its pages and query, the tag tabs that follow the
// service, the search, the introduction and copying a phone number.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/customer_list_view.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/paged_list.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/screen/view_intents.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;

namespace {

// Ids run from from to from + count - 1, so people(31, 5, false) gives customers 31 to 35, and
// visit_count goes round 0, 1, 2. With tags false the key is left out altogether, not sent as an
// empty array; the test that expects no tag tabs rests on that.
QJsonArray people(int from, int count, bool tags)
{
    QJsonArray out;
    for (int i = from; i < from + count; ++i) {
        QJsonObject c{{"id", i}, {"user_name", QStringLiteral("客户%1").arg(i)}, {"visit_count", i % 3}};
        if (tags)
            c.insert("tags", QJsonArray{"goods_buyer"});
        out.append(c);
    }
    return out;
}

// The members are destroyed in reverse order: the window goes first, while the controller and the
// backend still exist. Keep that order when adding a member.
struct ListWindow {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 800)}};
    CustomerListView *view = nullptr;

    // Register the routes on f.server before calling this: the tests never ask for the first page
    // themselves, they only wait for its rows after open().
    void open()
    {
        // The view is handed nothing but its parent, so the controller is made current and sent to
        // userList before the view is built. Tests later change the filter through this
        // controller, not through the view.
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("userList")));
        view = new CustomerListView(&win.w);
        view->resize(1200, 800);
        view->show();
    }
    // The list's pages only: the detail of the row the wide layout selects asks the same path
    // for one id, at a moment of its own.
    QList<RecordedRequest> pages() const
    {
        // The order of the record is kept, so first() is the opening page and last() the newest
        // request. Both need at least one page request, which is why the tests wait for rows or
        // for tags before reading them.
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/users"))
            if (r.queryValue("id").isEmpty())
                out << r;
        return out;
    }
};

} // namespace

class TestCustomerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesOfThirtyFromZero()
    {
        ListWindow t;
        t.f.server.on("GET", "/api/admin/users", [](const RecordedRequest &r) {
            const int page = r.queryValue("page_num").toInt();
            // Page 0 is full with ids 1 to 30 and page 1 is short with 31 to 35, which makes the
            // 35 rows expected after loadMore().
            return Answer::json(QJsonObject{{"code", 0}, {"list", people(page * 30 + 1, page == 0 ? 30 : 5, false)}});
        });
        t.open();
        // The first page has to be in before loadMore(), or the request checked as last() might
        // still be that of page 0.
        QTRY_COMPARE(t.view->master()->items().size(), 30);
        QCOMPARE(t.pages().first().queryValue("page_num"), u"0"_qs);
        QCOMPARE(t.pages().first().queryValue("page_size"), u"30"_qs);
        t.view->master()->loadMore();
        QTRY_COMPARE(t.view->master()->items().size(), 35);
        QCOMPARE(t.pages().last().queryValue("page_num"), u"1"_qs);
        // No record carried "tags": the two tag tabs never show.
        QVERIFY(!t.view->tagsSupported());
        // Five tabs here against seven in the next test, where the records carry tags.
        QCOMPARE(t.view->master()->settings().filters.size(), 5);
        QVERIFY(!t.view->noCustomers());
    }

    void tagTabsAppearAndAskTheService()
    {
        ListWindow t;
        t.f.server.on("GET", "/api/admin/users", [](const RecordedRequest &) {
            // Every request gets the same three rows, filtered or not, so what a tab does can be
            // read only from the query it sends.
            return Answer::json(QJsonObject{{"code", 0}, {"list", people(1, 3, true)}});
        });
        t.open();
        QTRY_VERIFY(t.view->tagsSupported());
        QTRY_COMPARE(t.view->master()->settings().filters.size(), 7);
        QTRY_COMPARE(t.view->master()->items().size(), 3);
        QCOMPARE(t.view->master()->settings().filters.at(2).label, u"买过用品"_qs);
        // Counted before the tab changes, so that last() below is known to be a request made after
        // it.
        const qsizetype before = t.pages().size();
        t.controller.filterStage(QStringLiteral("goods_buyer"));
        QTRY_VERIFY(t.pages().size() > before);
        QCOMPARE(t.pages().last().queryValue("tag"), u"goods_buyer"_qs);
        // A new tab starts over from page zero.
        QCOMPARE(t.pages().last().queryValue("page_num"), u"0"_qs);
        // A local tab sends nothing of its own.
        t.controller.filterStage(QStringLiteral("gold"));
        // The last request so far carried tag=goods_buyer, so this can only come true once the
        // local tab has made the list load again without it.
        QTRY_VERIFY(!t.pages().last().hasQuery("tag"));
    }

    void searchGoesToTheServiceAsUserName()
    {
        ListWindow t;
        t.f.server.on("GET", "/api/admin/users", [](const RecordedRequest &r) {
            // Two people without a search and none with one: the same view first has rows and then
            // loses them to the search alone.
            return Answer::json(QJsonObject{{"code", 0}, {"list", r.hasQuery("user_name") ? QJsonArray{} : people(1, 2, false)}});
        });
        t.open();
        QTRY_COMPARE(t.view->master()->items().size(), 2);
        QCOMPARE(t.view->master()->searchField()->placeholderText(), u"搜客户名 / 手机号…"_qs);
        // Typed with a blank on both sides; the service must get the bare word.
        QTest::keyClicks(t.view->master()->searchField(), QStringLiteral(" lin "));
        // This passes at the first request that carries user_name, and the next line wants the
        // whole word in it. A search sent after the first letter would show up as "l".
        QTRY_VERIFY(t.pages().last().hasQuery("user_name"));
        QCOMPARE(t.pages().last().queryValue("user_name"), u"lin"_qs);
        // An empty searched page is no reason for the introduction.
        QTRY_COMPARE(t.view->master()->bodyState(), u"nomatch"_qs);
        // The answer is as empty as in the next test, where it does mean that there are no
        // customers; the difference is that this page was searched.
        QVERIFY(!t.view->noCustomers());
    }

    void anEmptyFirstPageShowsTheIntroduction()
    {
        ListWindow t;
        t.f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        t.open();
        QTRY_VERIFY(t.view->noCustomers());
        QTRY_VERIFY(t.view->findChild<QWidget *>("customersIntro"));
        // Without customers there is no list at all, so master() is null and callers have to check
        // it before use.
        QVERIFY(!t.view->master());
    }

    void rowDescribesTheCustomer()
    {
        ListWindow t;
        // The empty list only lets the view open; row() is called directly on records made up
        // below.
        t.f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        t.open();
        // Each odd value has its check: no user_name, so the nickname is the title; an ftp avatar,
        // so no thumb and the name as seal; the amount as text, 1234.5, shown as ¥1,234.50; and
        // two tags, of which parent becomes the status and stored_value the badge.
        const QJsonObject c{{"id", 9}, {"nickname", "周先生"}, {"avatar", "ftp://x"}, {"total_spent", "1234.5"},
                            {"member_level", 1}, {"tags", QJsonArray{"stored_value", "parent"}}};
        EntityRow row = t.view->row(c, false);
        QCOMPARE(row.title, u"周先生"_qs);
        QVERIFY(row.thumb.isEmpty());
        QCOMPARE(row.seal, u"周先生"_qs);
        QCOMPARE(row.status, u"家长"_qs);
        QCOMPARE(row.value, u"¥1,234.50"_qs);
        QCOMPARE(row.badge->text, u"储值客户"_qs);
        QCOMPARE(row.actions.size(), 1);
        // Both extra tags: two chips after the name, 4 px apart, in both densities.
        const QJsonObject both{{"id", 10}, {"nickname", "周先生"}, {"tags", QJsonArray{"stored_value", "goods_buyer"}}};
        const EntityRow tagged = t.view->row(both, false);
        for (const ListDensity density : {ListDensity::compact, ListDensity::standard}) {
            const entity_row::TitleLineLayout l = entity_row::rowTitleLine(QRectF(0, 0, 600, 64), tagged, density, false);
            QVERIFY(!l.badgeRect.isNull() && !l.flagRect.isNull());
            // QRectF::right() is left plus width exactly, so the gap is a plain difference,
            // without the one pixel that QRect needs taken off.
            QCOMPARE(l.flagRect.left() - l.badgeRect.right(), 4.0);
        }
        // The switch is static and outlives this test. It is turned back before the check, because
        // a failing QVERIFY returns at once and would leave later tests read-only.
        Backend::setReadOnly(true);
        row = t.view->row(c, false);
        Backend::setReadOnly(false);
        QVERIFY(row.actions.isEmpty());
    }

    // A cat bound in the file beside the list: the row counts it, and another file of the same
    // customer (a peek) loads again; the file that wrote loads once.
    void aPetBoundInTheFileReachesTheRow()
    {
        ListWindow t;
        // One array shared by two handlers: the POST appends to it and the next GET of users sends
        // the longer one. The row can reach three cats only by taking in a fresh answer.
        auto pets = std::make_shared<QJsonArray>(QJsonArray{QJsonObject{{"id", 5}, {"name", "糯米"}},
                                                            QJsonObject{{"id", 6}, {"name", "可乐"}}});
        t.f.server.on("GET", "/api/admin/users", [pets](const RecordedRequest &) {
            const QJsonObject c{{"id", 42}, {"user_name", "林女士"}, {"cats", *pets}};
            return Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{c}}});
        });
        t.f.server.on("GET", "/api/admin/point/logs", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        t.f.server.on("GET", "/api/admin/cats",
                      Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{QJsonObject{{"id", 8}, {"name", "年糕"}}}}}));
        t.f.server.on("POST", "/api/admin/users/bind/cat", [pets](const RecordedRequest &r) {
            // The id comes from the request, the name is fixed, as the sheet has only cat 8 to
            // offer.
            pets->append(QJsonObject{{"id", r.jsonObject().value("cat_id")}, {"name", "年糕"}});
            return Answer::json(QJsonObject{{"code", 0}});
        });
        t.open();
        // Reads the first item afresh at each call, so it must not be called before the list has a
        // row; the wait below sees to that.
        const auto subtitle = [&t] { return t.view->row(t.view->master()->items().first(), false).subtitle; };
        QTRY_COMPARE(t.view->master()->items().size(), 1);
        QVERIFY(subtitle().startsWith(u"2 只爱宠"_qs));
        // Its parent is the window, not the list view, so the search through t.view below finds
        // the list's own file and not this one.
        auto *peek = new CustomerDetail(QStringLiteral("42"), false, &t.win.w);
        QTRY_VERIFY(peek->data());
        CustomerDetail *file = nullptr;
        // Waits for the file to exist and for its record to be in, because the bind link is looked
        // up right after with no wait of its own.
        QTRY_VERIFY((file = t.view->findChild<CustomerDetail *>()) && file->data());
        QWidget *bindLink = file->findChild<QWidget *>("customer-bind-link");
        QVERIFY(bindLink);
        OverlayWindow::tap(bindLink);
        FormSheetView *sheet = nullptr;
        QTRY_VERIFY((sheet = t.win.inRoute<FormSheetView>()));
        sheet->chooseOption("cat_id", "8");
        sheet->submit();
        QTRY_VERIFY(subtitle().startsWith(u"3 只爱宠"_qs));
        QTRY_COMPARE(peek->reloadCounter(), 1);
        QTRY_VERIFY(peek->data() && peek->data()->record.value("cats").toArray().size() == 3);
        // Checked last, when the peek has already loaded again, so a second load of the writing
        // file by then would count as 2.
        QCOMPARE(file->reloadCounter(), 1);
    }

    void copyingAPhone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("toast");
        QTest::newRow("copied") << 200 << "13812345678" << "手机号已复制:13812345678";
        QTest::newRow("none filled in") << 200 << "" << "该客户未填手机号";
        // The refused answer still has a phone in its body, so the row shows that the status
        // decides and not the presence of a number.
        QTest::newRow("forbidden") << 403 << "13812345678" << "获取手机号失败(可能无权限)";
    }
    void copyingAPhone()
    {
        QFETCH(int, status);
        QFETCH(QString, phone);
        QFETCH(QString, toast);
        ListWindow t;
        // people(7, 1, false) gives the one customer with id 7, the id in the phone path below.
        t.f.server.on("GET", "/api/admin/users",
                      Answer::json(QJsonObject{{"code", 0}, {"list", people(7, 1, false)}}));
        t.f.server.on("GET", "/api/admin/users/7/phone",
                      Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"phone", phone}}}}, status));
        // A known text beforehand tells an untouched clipboard from one that was emptied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        t.open();
        // Attached before the tap, so that the toast cannot come and go unseen.
        auto *log = new ToastLog(t.win.host()->toastLayer());
        QTRY_COMPARE(t.view->master()->items().size(), 1);
        const EntityRow row = t.view->row(t.view->master()->items().first(), false);
        row.actions.first().onTap();
        // The whole list is compared, so a second toast would fail too.
        QTRY_COMPARE(log->shown, QStringList{toast});
        // Only the first data row may change the clipboard; an empty number and a refusal both
        // leave "before" in place.
        QCOMPARE(QGuiApplication::clipboard()->text(), status == 200 && !phone.isEmpty() ? phone : u"before"_qs);
    }
};
MEWSTEAD_TEST(TestCustomerList)

#include "test_customer_list.moc"
