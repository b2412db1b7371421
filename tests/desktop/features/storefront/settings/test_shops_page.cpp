/*
 * Tests the list of storefront pages: its order and counts, creating, deleting, the packages row
 * and the decoration cards. ShopsRig answers each side request of the page with something empty or
 * a 404, and a test replaces the answers it cares about before open(). The page gets its list
 * handed in and reports a change through a callback, so reloads counts how often it asked its
 * owner for a fresh list. Deleting also reaches into the bottom bar, which is read before the
 * question is asked and written once the page is deleted. A few tests call functions directly and
 * need no window.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/decor_packages.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/storefront/settings/decor_template_cards.h"
#include "desktop/features/storefront/settings/shops_page.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QCoreApplication>
#include <QApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;
using namespace storefront;

namespace {

// Covers the loose forms the service sends: is_default as a boolean and as a number, an id as
// text, a name with blanks or none at all, and content that is a JSON text or no JSON.
QList<QJsonObject> samplePages()
{
    return {QJsonObject{{"id", 1}, {"name", "春季上新"}, {"is_default", true}, {"content", "[]"}},
            QJsonObject{{"id", 2}, {"name", " 首页 "}, {"is_default", 1}, {"content", "[{\"id\":1},{\"id\":2}]"}},
            QJsonObject{{"id", "3"}, {"name", ""}, {"is_default", 0}, {"content", "not json"}}};
}

// The pages list in a window with toasts, on a loopback service.
struct ShopsRig {
    // Stands first so that it is destroyed last, after the window and the page in it.
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1100, 860), .themed = true, .wait = WindowSetup::Wait::quiet}};
    ToastLog *toasts = nullptr;
    ShopsPage *page = nullptr;
    int reloads = 0;

    explicit ShopsRig(bool readOnly = false)
    {
        Backend::setReadOnly(readOnly);
        toasts = new ToastLog(win.host()->toastLayer());
        // A 404 here means that packages are not offered, so the list has no packages row unless a
        // test changes this answer.
        f.server.on("GET", "/api/admin/decor-fill/pending", Answer::status(404));
        f.server.on("GET", "/api/admin/decor-schemes", Answer::status(404));
        f.server.on("GET", "/api/admin/template-distributions/published", Answer::json(QJsonObject{{"items", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/shops", Answer::json(QJsonArray{}));
        f.server.on("GET", "/api/admin/shops/deleted", Answer::json(QJsonObject{{"revisions", QJsonArray{}}}));
    }
    ~ShopsRig() { Backend::setReadOnly(false); }
    // The list is passed in, so the rows are there as soon as this returns; just the side loads
    // still run. The layout makes the page a child of the window, which deletes it.
    void open(const QList<QJsonObject> &pages = samplePages())
    {
        auto *l = new QVBoxLayout(&win.w);
        page = new ShopsPage(pages, [this] { ++reloads; });
        l->addWidget(page);
        page->show();
    }
    QList<PtRow *> rows() const { return page->findChildren<PtRow *>(QStringLiteral("shopRow")); }
    // Finds visible widgets and gives them three seconds to appear, because the add row is swapped
    // for its input some time after startAdding(). On a timeout the result is null, so callers
    // check it.
    template <typename T> T *named(const QString &name) const
    {
        T *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = visibleChild<T>(page, name)) != nullptr; }, 3000);
        return found;
    }
    // The body of the last request of this method and path (the page's side loads run meanwhile).
    QJsonValue lastBody(const QByteArray &method, const QString &path) const
    {
        // Stays a JSON null when no request matched, so a comparison with an expected body fails
        // instead of passing by accident. Each later match overwrites the earlier one.
        QJsonValue out;
        for (const RecordedRequest &r : f.server.requests())
            if (r.method == method && r.path == path)
                out = r.json();
        return out;
    }
    // Confirms whatever dialog is open; the button is looked for in the route's own view, not in
    // the page.
    void confirm()
    {
        QVERIFY(QTest::qWaitFor([&] { return win.route() && win.route()->view(); }, 3000));
        QWidget *button = win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm"));
        QVERIFY(button);
        QVERIFY(settleFor(400)); // the route's opening
        win.clickOn(button);
    }
};

} // namespace

class TestShopsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moduleCount_data()
    {
        QTest::addColumn<QJsonValue>("content");
        QTest::addColumn<int>("count");
        QTest::newRow("empty list") << QJsonValue("[]") << 0;
        // Entries of each kind count, be they a number, a map or a list.
        QTest::newRow("three") << QJsonValue("[1,{},[]]") << 3;
        QTest::newRow("not json") << QJsonValue("[{") << 0;
        QTest::newRow("a map") << QJsonValue("{\"a\":1}") << 0;
        // A real array is not read: content has to be a text holding JSON.
        QTest::newRow("not a text") << QJsonValue(QJsonArray{1, 2}) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    }
    void moduleCount()
    {
        QFETCH(QJsonValue, content);
        QJsonObject page{{"id", 1}};
        // For the "missing" row the key is left out altogether; Undefined only marks that case in
        // the table.
        if (!content.isUndefined())
            page.insert("content", content);
        QTEST(shopPageModuleCount(page), "count");
    }

    // is_default 1 comes first; a boolean true is a default page but keeps its place.
    void rowsInOrder()
    {
        ShopsRig rig;
        rig.open();
        const QList<PtRow *> rows = rig.rows();
        QCOMPARE(rows.size(), 3);
        // The page with is_default 1 was second in the sample and is now first. Its name is
        // trimmed, and its two entries are counted.
        QCOMPARE(rows[0]->settings().title, u"首页"_qs);
        QCOMPARE(rows[0]->settings().subtitle, u"默认首页 · 2 个模块"_qs);
        QCOMPARE(rows[1]->settings().title, u"春季上新"_qs);
        // Called a default page because of the boolean, yet behind the other one: the sorting
        // looks for the number 1, the label takes both forms.
        QCOMPARE(rows[1]->settings().subtitle, u"默认首页 · 0 个模块"_qs);
        QCOMPARE(rows[2]->settings().title, u"未命名页面"_qs);
        QCOMPARE(rows[2]->settings().subtitle, u"0 个模块"_qs);
        // Default pages have a delete button too; they are refused when it is used.
        QCOMPARE(rig.page->findChildren<PtTextButton *>(QStringLiteral("shopDelete")).size(), 3);
        QVERIFY(rig.page->findChild<PtGroupLabel *>());
        // An empty list still offers the new page.
        ShopsRig empty;
        empty.open({});
        QVERIFY(empty.rows().isEmpty());
        QVERIFY(empty.page->findChild<PtRow *>(QStringLiteral("inlineAddRow")));
    }

    void createsANamedPage()
    {
        ShopsRig rig;
        rig.f.server.on("POST", "/api/admin/shops/add", Answer::json(QJsonObject{{"code", 0}}));
        rig.open();
        rig.page->startAdding();
        auto *input = rig.named<PtInput>(QStringLiteral("inlineAddInput"));
        QVERIFY(input);
        // A blank name is refused before anything is sent.
        rig.page->setDraft(u"   "_qs);
        rig.page->create();
        QTRY_VERIFY(rig.toasts->shown.contains(u"给这一页起个名字"_qs));
        // The toast is there, so the refused attempt is over and the count is final.
        QCOMPARE(rig.f.server.count("POST", "/api/admin/shops/add"), 0);
        rig.page->setDraft(u" 国庆特惠 "_qs);
        tap(rig.named<PtButton>(QStringLiteral("inlineAddConfirm")));
        QVERIFY(rig.f.server.waitForPath("/api/admin/shops/add"));
        // content and global_config are sent as texts holding an empty list and an empty map, the
        // same form in which content is read back.
        QCOMPARE(rig.lastBody("POST", u"/api/admin/shops/add"_qs),
                 QJsonValue(QJsonObject{{"name", u"国庆特惠"_qs}, {"content", "[]"}, {"global_config", "{}"}}));
        // The page does not add a row by itself; it asks for a reload once the service has agreed.
        QTRY_COMPARE(rig.reloads, 1);
    }

    // A name typed (through the input method) and "建好" clicked in the same turn goes out as typed.
    void aNameTypedAndClickedAtOnceGoesOut()
    {
        ShopsRig rig;
        rig.f.server.on("POST", "/api/admin/shops/add", Answer::json(QJsonObject{{"code", 0}}));
        rig.open();
        QVERIFY(showActive(rig.win.w));
        rig.page->startAdding();
        auto *input = rig.named<PtInput>(QStringLiteral("inlineAddInput"));
        auto *confirm = rig.named<PtButton>(QStringLiteral("inlineAddConfirm"));
        QVERIFY(input && confirm);
        QLineEdit *edit = input->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
        // An input method hands over finished text as a commit string and not as key presses, so
        // keyClicks would miss this path.
        QInputMethodEvent typed;
        typed.setCommitString(u"国庆特惠"_qs);
        // sendEvent delivers before it returns, and the click follows with no turn of the event
        // loop between, so the name must reach the page without a delayed step.
        QCoreApplication::sendEvent(edit, &typed);
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        QVERIFY(rig.f.server.waitForPath("/api/admin/shops/add"));
        QCOMPARE(rig.lastBody("POST", u"/api/admin/shops/add"_qs).toObject().value("name"), QJsonValue(u"国庆特惠"_qs));
        // The toast for a blank name would show that the click was handled before the text had
        // been taken over.
        QVERIFY(!rig.toasts->shown.contains(u"给这一页起个名字"_qs));
        QTRY_COMPARE(rig.reloads, 1);
    }

    // The packages entry arriving while a name is typed builds the list again: the typing goes
    // on in the new input, nothing typed is lost.
    void typingGoesOnWhenTheListIsBuiltAgain()
    {
        ShopsRig rig;
        // Held back, so that the answer offering the packages arrives in the middle of the typing.
        rig.f.server.on("GET", "/api/admin/decor-fill/pending", Answer::json(QJsonObject{{"code", 0}}).held());
        rig.f.server.on("POST", "/api/admin/shops/add", Answer::json(QJsonObject{{"code", 0}}));
        rig.open();
        QVERIFY(showActive(rig.win.w));
        rig.page->startAdding();
        auto *input = rig.named<PtInput>(QStringLiteral("inlineAddInput"));
        QVERIFY(input);
        QLineEdit *edit = input->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
        QTest::keyClicks(edit, QStringLiteral("Sum"));
        // Released once the request has arrived; before that nothing would be held.
        QVERIFY(rig.f.server.waitForPath("/api/admin/decor-fill/pending"));
        rig.f.server.releaseHeld();
        QTRY_VERIFY(rig.page->packagesLoaded());
        // The row is the sign that the list was built again, which replaces the input.
        QTRY_VERIFY(visibleChild<PtRow>(rig.page, QStringLiteral("shopPackagesRow")));
        // The keys go to the widget in focus. The pointers from before the rebuild are not used
        // again, since their widgets may be deleted; input and button are looked up anew.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mer"));
        auto *now = rig.named<PtInput>(QStringLiteral("inlineAddInput"));
        QVERIFY(now && now->editing());
        // "Sum" was carried over and "mer" was put behind it, so the cursor also came back to the
        // end.
        QCOMPARE(now->text(), u"Summer"_qs);
        auto *confirm = rig.named<PtButton>(QStringLiteral("inlineAddConfirm"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
        QVERIFY(rig.f.server.waitForPath("/api/admin/shops/add"));
        QCOMPARE(rig.lastBody("POST", u"/api/admin/shops/add"_qs).toObject().value("name"), QJsonValue(u"Summer"_qs));
    }

    void deletesAfterConfirming()
    {
        ShopsRig rig;
        rig.f.server.on("DELETE", "/api/admin/shops/delete/*", Answer::json(QJsonObject{{"code", 0}}));
        rig.open();
        // Both default pages are kept, with the reason.
        rig.page->remove(1);
        QTRY_VERIFY(rig.toasts->shown.contains(
            u"「春季上新」正在当默认首页。先在装修器里把别的页设为默认首页,再删这一页。"_qs));
        // The refusal comes instead of the question, so no dialog may be open.
        QVERIFY(!rig.win.route());
        // The last row has the id "3" as a text, and it ends up in the path like a number would.
        rig.page->remove(2);
        rig.confirm();
        QVERIFY(rig.f.server.waitForPath("/api/admin/shops/delete/3"));
        QCOMPARE(rig.f.server.count("DELETE", "/api/admin/shops/delete/3"), 1);
        QTRY_COMPARE(rig.reloads, 1);
    }

    // A page the bottom bar's tab leads to: the question names the tab, and the delete takes it
    // off the bar through the bar's own update, so no tab is left leading to a page that is gone.
    void deletingAPageTakesItsTabOffTheBar_data()
    {
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<QString>("toastText");
        // The reason for a failed write is put in brackets into the second text. In both rows the
        // page itself is deleted; the toast differs in what it says about the bar.
        QTest::newRow("written") << 200 << u"已删除「未命名页面」,底部导航的「上新」也去掉了"_qs;
        QTest::newRow("the bar's write fails")
            << 500 << u"「未命名页面」删了,但底部导航的「上新」没改上(没保存上:服务器内部错误),到「底部导航」里给它换一页"_qs;
    }
    void deletingAPageTakesItsTabOffTheBar()
    {
        QFETCH(int, putStatus);
        QFETCH(QString, toastText);
        ShopsRig rig;
        // The middle tab leads to page 3 through the id in its query. The other two must come out
        // of the save unchanged and in their order.
        const QByteArray tabs = "[{\"text\":\"首页\",\"pagePath\":\"/pages/introduction/index\"},"
                                "{\"text\":\"上新\",\"pagePath\":\"/pages/introduction/custom?id=3\",\"iconPath\":[{\"url\":\"https://i/a.png\"}]},"
                                "{\"text\":\"我的\",\"pagePath\":\"/pages/mine/index\"}]";
        // One active set, number 5, whose id and name the bar's update has to use.
        rig.f.server.on("GET", "/api/admin/tabbar/list",
                        Answer::bytes("{\"code\":0,\"data\":{\"list\":[{\"id\":5,\"name\":\"导航\",\"is_active\":true}]}}",
                                      "application/json"));
        rig.f.server.on("GET", "/api/admin/tabbar",
                        Answer::bytes("{\"code\":0,\"data\":{\"tabbars\":" + tabs + ",\"color\":{\"text\":{\"hex\":\"#333\"}}}}",
                                      "application/json"));
        rig.f.server.on("PUT", "/api/admin/tabbar/update/*",
                        putStatus == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(putStatus));
        rig.f.server.on("DELETE", "/api/admin/shops/delete/*", Answer::json(QJsonObject{{"code", 0}}));
        QStringList barsTold;
        // The connection hangs on this object, as RecordChanges outlives the test. Being declared
        // after barsTold it is destroyed first, so the lambda cannot write to a list that is gone.
        QObject watcher;
        QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, &watcher,
                         [&barsTold](const QString &kind, const QString &id, const QJsonObject &) {
                             // Other kinds of change are let through without being noted; deleting
                             // a page may announce more than the bar.
                             if (kind == RecordChanges::tabbar)
                                 barsTold << id;
                         });
        rig.open();
        rig.page->remove(2);
        // The question names the tab, so the bar has to be read before the dialog opens; hence the
        // longer wait.
        QVERIFY(QTest::qWaitFor([&] { return rig.win.route() && rig.win.route()->view(); }, 5000));
        QVERIFY(settleFor(400));
        QStringList said;
        for (const auto &t : screenTexts(rig.win.route()->view()))
            said << t.text;
        // Joined without a separator, because the sentence may be drawn as several pieces; the
        // bars appear in the failure message alone.
        QVERIFY2(said.join(QString()).contains(u"底部导航的「上新」入口连着这一页,会一起从导航里去掉。"_qs), qPrintable(said.join(u'|')));
        rig.confirm();
        // The list is reloaded in both rows: the page is gone whether or not the bar could be
        // written.
        QTRY_COMPARE(rig.reloads, 1);
        QCOMPARE(rig.f.server.count("DELETE", "/api/admin/shops/delete/3"), 1);
        // One PUT even when it fails, so the write is not tried again.
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/tabbar/update/5"), 1);
        const QJsonObject body = rig.lastBody("PUT", u"/api/admin/tabbar/update/5"_qs).toObject();
        QCOMPARE(body.value("name"), QJsonValue(u"导航"_qs));
        // Compared as text: the tab leading to page 3 is cut out and the rest is the same to the
        // byte.
        QCOMPARE(body.value("tabbars").toString().toUtf8(),
                 QByteArray("[{\"text\":\"首页\",\"pagePath\":\"/pages/introduction/index\"},"
                            "{\"text\":\"我的\",\"pagePath\":\"/pages/mine/index\"}]"));
        // The colours go along unchanged, since the update carries the whole bar.
        QCOMPARE(body.value("color").toString(), u"{\"text\":{\"hex\":\"#333\"}}"_qs);
        QTRY_VERIFY2(rig.toasts->shown.contains(toastText), qPrintable(rig.toasts->shown.join(u'|')));
        // Other parts of the program hear of set 5 when the write worked, and hear nothing when it
        // failed.
        QCOMPARE(barsTold, putStatus == 200 ? QStringList{u"5"_qs} : QStringList{});
    }

    // Without a bar to read the delete still asks, and says the bar was not read.
    void aBarThatCannotBeReadIsSaidSo()
    {
        // No value means that the bar could not be read, an empty list that it was read and no tab
        // leads to the page. Only the first may warn about tabs.
        QCOMPARE(shopDeleteMessage(std::nullopt),
                 u"这一页和上面的模块都会删掉,删了找不回来。底部导航没读到:要是有入口连着这一页,删了以后到「底部导航」里给它换一页。"_qs);
        QCOMPARE(shopDeleteMessage(QStringList{}), u"这一页和上面的模块都会删掉,删了找不回来。"_qs);
    }

    void aFailedCreateKeepsTheList()
    {
        ShopsRig rig;
        rig.f.server.on("POST", "/api/admin/shops/add", Answer::status(500));
        rig.open();
        rig.page->startAdding();
        rig.page->setDraft(u"新页"_qs);
        rig.page->create();
        // The failed state marks the end of the attempt, so the checks below see the final page.
        QTRY_COMPARE(rig.page->saver()->state(), PtSaveState::failed);
        QCOMPARE(rig.reloads, 0);
        QCOMPARE(rig.rows().size(), 3);
        // The form stays open after a failure, so the name can be sent again.
        QVERIFY(rig.page->adding());
    }

    void readOnlySeesNoDelete()
    {
        ShopsRig rig(true);
        rig.open();
        // A read-only account gets no delete buttons at all, while the row for a new page stays
        // visible but disabled.
        QVERIFY(rig.page->findChildren<PtTextButton *>(QStringLiteral("shopDelete")).isEmpty());
        auto *add = rig.page->findChild<PtRow *>(QStringLiteral("inlineAddRow"));
        QVERIFY(add && !add->rowEnabled());
        // Both are called directly, past the hidden and disabled controls, to show that the page
        // refuses by itself. For the delete not even the question appears.
        rig.page->startAdding();
        rig.page->remove(2);
        // Gives a form or dialog that should not come the time to show up.
        QTest::qWait(50);
        QVERIFY(!rig.page->adding());
        QVERIFY(!rig.win.route());
        // Rows still open the designer.
        QVERIFY(rig.rows().first()->tappable());
    }

    // The three probes: whether packages are offered, how many and whether schemes are kept.
    void packages_data()
    {
        QTest::addColumn<int>("pending");  // status; 0: the connection is cut
        QTest::addColumn<QJsonValue>("counted");
        QTest::addColumn<int>("schemes");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("sub");
        // Two of the four entries count: the one of the wanted kind and the one that names no
        // kind. The template is another kind, under the other spelling of the key, and 5 is no
        // object.
        const QJsonValue three{QJsonObject{{"data", QJsonObject{{"items", QJsonArray{
            QJsonObject{{"distributionType", "decoration_package"}}, QJsonObject{{"distribution_type", "template"}},
            QJsonObject{{"name", "x"}}, 5}}}}}};
        QTest::newRow("404 hides") << 404 << three << 200 << false << "";
        // A server error still shows the entry. Of the answers tried, a 404 and a cut connection
        // hide it.
        QTest::newRow("500 shows") << 500 << three << 200 << true << u"2 套可选 · 用过的会存成方案"_qs;
        QTest::newRow("offline hides") << 0 << three << 200 << false << "";
        QTest::newRow("no schemes") << 200 << three << 404 << true << u"2 套可选"_qs;
        // A count of zero is not written out; with no schemes either, the subtitle is empty.
        QTest::newRow("zero, no schemes") << 200 << QJsonValue(QJsonObject{{"items", QJsonArray{}}}) << 404 << true << "";
        // Without a list there is no number to show, and the part about schemes stands alone.
        QTest::newRow("no list") << 200 << QJsonValue(QJsonObject{{"data", "x"}}) << 200 << true << u"用过的会存成方案"_qs;
    }
    void packages()
    {
        QFETCH(int, pending);
        QFETCH(QJsonValue, counted);
        QFETCH(int, schemes);
        // The loader is called directly, so a service is enough and no window is opened.
        BackendFixture f;
        // Turns the table's number into an answer: 0 cuts the connection before the headers, 200
        // is a normal answer, anything else is sent as that status.
        f.server.on("GET", "/api/admin/decor-fill/pending",
                    pending == 0 ? Answer::status(200).cutBeforeHeaders()
                                 : pending == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(pending));
        f.server.on("GET", "/api/admin/template-distributions/published", Answer::json(counted.toObject()));
        f.server.on("GET", "/api/admin/decor-schemes",
                    schemes == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(schemes));
        const DecorPackagesEntry entry = await(DecorPackages::load());
        QTEST(entry.available, "available");
        QTEST(entry.sub(), "sub");
        const RecordedRequest *asked = nullptr;
        for (const RecordedRequest &r : f.server.requests())
            if (r.path == u"/api/admin/template-distributions/published")
                asked = &r;
        // Holds for each row, also those that end up hidden: the count is asked for whatever the
        // first probe says.
        QVERIFY(asked);
        QCOMPARE(asked->queryValue("distributionType"), u"decoration_package"_qs);
        QCOMPARE(asked->queryValue("pageSize"), u"50"_qs);
        QCOMPARE(asked->queryValue("catalogVersion"), u"3"_qs);
    }

    void countOfAnswers()
    {
        // An entry without a kind counts and one of another kind does not, which gives 1.
        QCOMPARE(DecorPackages::countOf(QJsonArray{QJsonObject{}, QJsonObject{{"distributionType", "x"}}}), std::optional<int>(1));
        // No value stands for "no list in the answer", which differs from a list with zero
        // matches.
        QCOMPARE(DecorPackages::countOf(QJsonObject{{"items", "x"}}), std::nullopt);
        QCOMPARE(DecorPackages::countOf(QJsonValue(3)), std::nullopt);
        // A present but empty kind is another kind.
        QCOMPARE(DecorPackages::countOf(QJsonArray{QJsonObject{{"distributionType", ""}}}), std::optional<int>(0));
    }

    void decorationCards()
    {
        ShopsRig rig;
        // Two deleted versions for the "list" type and none for others, so the hint about getting
        // them back belongs to one card.
        rig.f.server.on("GET", "/api/admin/shops/deleted", [](const RecordedRequest &r) {
            return Answer::json(QJsonObject{{"revisions", r.queryValue("type") == u"list" ? QJsonArray{1, 2} : QJsonArray{}}});
        });
        // The same path serves two questions. Without types it is the plain list of pages; with
        // types it names the decorated ones, here just "detail".
        rig.f.server.on("GET", "/api/admin/shops", [](const RecordedRequest &r) {
            if (r.queryValue("types").isEmpty())
                return Answer::json(QJsonArray{});
            return Answer::json(QJsonArray{QJsonObject{{"id", 9}, {"page_type", "detail"}}});
        });
        rig.open();
        auto *cards = rig.page->findChild<DecorTemplateCards *>();
        QVERIFY(cards);
        // The state has no value until the cards' own requests are answered.
        QTRY_VERIFY(cards->state().has_value());
        QVERIFY(cards->isVisibleTo(rig.page));
        // "list" is not among the decorated pages, so its text speaks of the platform's default,
        // and the two deleted versions are added behind it.
        QCOMPARE(DecorTemplateCards::statusText(*cards->state(), u"list"_qs),
                 u"和现在线上一样;开始装修会复制一份给你,复制完样子不变。删掉过 2 份,进去能找回"_qs);
        QCOMPARE(DecorTemplateCards::statusText(*cards->state(), u"detail"_qs), u"平台以后改默认不会动到这一页"_qs);
        // Each card opens its decorator: "开始装修" on the platform's default, "继续装修" once decorated.
        const QList<PtButton *> buttons = cards->findChildren<PtButton *>(QStringLiteral("decorCardOpen"));
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->settings().label, u"开始装修"_qs);
        QCOMPARE(buttons.at(1)->settings().label, u"继续装修"_qs);
        QVERIFY(buttons.at(0)->isActive() && buttons.at(1)->isActive());
        // The packages probe answered 404: no packages row, whatever else.
        QTRY_VERIFY(rig.page->packagesLoaded());
        QVERIFY(!rig.page->packages().available);
        QVERIFY(!rig.page->findChild<PtRow *>(QStringLiteral("shopPackagesRow")));
    }

    // Offered packages stand between the pages and "新建页面", with their count; a read-only
    // account sees the row but cannot open it, nor the decorators.
    void thePackagesRow_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("may edit") << false;
        QTest::newRow("read-only") << true;
    }
    void thePackagesRow()
    {
        QFETCH(bool, readOnly);
        ShopsRig rig(readOnly);
        // Makes the packages available. The schemes probe keeps the rig's 404, so the subtitle is
        // the count and nothing about schemes.
        rig.f.server.on("GET", "/api/admin/decor-fill/pending", Answer::json(QJsonObject{{"code", 0}}));
        rig.f.server.on("GET", "/api/admin/template-distributions/published",
                        Answer::json(QJsonObject{{"items", QJsonArray{QJsonObject{}, QJsonObject{}}}}));
        rig.f.server.on("GET", "/api/admin/shops", [](const RecordedRequest &r) {
            return Answer::json(r.queryValue("types").isEmpty() ? QJsonArray{} : QJsonArray{QJsonObject{{"id", 9}, {"page_type", "detail"}}});
        });
        rig.open();
        QTRY_VERIFY(rig.page->findChild<PtRow *>(QStringLiteral("shopPackagesRow")));
        auto *row = rig.page->findChild<PtRow *>(QStringLiteral("shopPackagesRow"));
        QCOMPARE(row->settings().title, u"用一套装修"_qs);
        QCOMPARE(row->settings().subtitle, u"2 套可选"_qs);
        // The row appears for both accounts; what the flag changes is whether it can be used.
        QCOMPARE(row->settings().enabled, !readOnly);
        auto *cards = rig.page->findChild<DecorTemplateCards *>();
        QTRY_VERIFY(cards->state().has_value());
        for (PtButton *b : cards->findChildren<PtButton *>(QStringLiteral("decorCardOpen")))
            QCOMPARE(b->isActive(), !readOnly);
        if (readOnly) {
            // Calls what the disabled row and buttons would call, and neither may start opening or
            // push a route.
            rig.page->openPackages();
            cards->open(QStringLiteral("list"));
            QVERIFY(!rig.page->openingPackages() && !cards->opening());
            QVERIFY(!rig.win.route());
        }
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        {
            // Lives in its own block, so the window is gone before the mode is switched back.
            ShopsRig rig;
            rig.open();
            rig.page->startAdding();
            QVERIFY(rig.named<PtInput>(QStringLiteral("inlineAddInput")));
            // The side loads can rebuild the list; the picture is taken when they are done and the
            // drawing has settled.
            QTRY_VERIFY(rig.page->packagesLoaded());
            QTest::qWait(300);
            QVERIFY(rig.win.w.grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/shops_page_") + mode +
                                          QStringLiteral(".png")));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestShopsPage)
#include "test_shops_page.moc"
