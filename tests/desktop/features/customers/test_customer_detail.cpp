// The customer's file: what it asks for, its tabs and their fallback, the
// error of a missing customer, the full-page view without an id, and the
// actions with their bodies, refusals and read-only look.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/cat_feed.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/customers/customer_detail.h"
#include "desktop/features/customers/points_view.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTest>

using namespace mewstead::test;

namespace {

// The base record that DetailWindow answers with unless a test changes it. The tests lean on its
// values: the phone comes back masked as "138 **** 5678", first three and last four digits, the
// cat with id 5 is the pet already bound, and visit_count is the field whose loss marks a changed
// record in the tab fallback test.
QJsonObject customer()
{
    return QJsonObject{{"id", 42},
                       {"user_name", "林女士"},
                       {"phone", "13812345678"},
                       {"member_level", 1},
                       {"points", 120},
                       {"visit_count", 3},
                       {"last_visit", "2026-06-01"},
                       {"cats", QJsonArray{QJsonObject{{"id", 5}, {"name", "糯米"}, {"category", 3}}}}};
}

// The bench of the tests below: a fake backend, the controller, a window with overlay layers, and
// the file under test. The server's handlers capture this, so the struct must stay where it was
// built and not be copied or moved. The members go down in reverse order, so win and the widgets
// parented to it are gone before the controller and the backend are.
struct DetailWindow {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1280, 900)}};
    CustomerDetail *detail = nullptr;
    // Read by the handler at the moment of a request, so a change made before open() shapes the
    // first load and a change made later shows after the next refresh. An empty object stands for
    // a customer the server does not find.
    QJsonObject record = customer();
    // Both entries are stored as -30 on purpose: the shown sign then has to come from the type and
    // cannot be copied from the number.
    QJsonArray ledger{QJsonObject{{"type", "redeem"}, {"points", -30}}, QJsonObject{{"type", "refund"}, {"points", -30}}};
    int ledgerStatus = 200;

    DetailWindow()
    {
        // The controller is registered and moved to the customer list before a test builds its
        // widgets, so they come up in a workbench that already stands there.
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("userList")));
        // A customer that does not exist is still a successful answer, code 0 with an empty list.
        // The file has to tell the missing record from the list itself, as no HTTP status says so.
        f.server.on("GET", "/api/admin/users", [this](const RecordedRequest &) {
            QJsonArray list;
            if (!record.isEmpty())
                list.append(record);
            return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
        });
        // The status changes but the body does not: with ledgerStatus at 500 the two entries are
        // still sent, so a file that read the body without heeding the status would show them.
        f.server.on("GET", "/api/admin/point/logs", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"list", ledger}}, ledgerStatus);
        });
    }
    // Creates and shows the file, which sets off its loading. Values in record or ledgerStatus
    // that the first answer should carry have to be set before this call; the answers arrive
    // later, while the event loop runs.
    void open(const QString &id = QStringLiteral("42"))
    {
        detail = new CustomerDetail(id, true, &win.w);
        detail->resize(1280, 900);
        detail->show();
    }
    // The JSON bodies sent to a path with one method. Filtering by method keeps apart requests
    // that share a path, and an empty list means that nothing was sent, which the refusal checks
    // rely on.
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requestsTo(path))
            if (r.method == method)
                out << r.jsonObject();
        return out;
    }
    // Looks the form up afresh at each call and gives null while no form is open. A test that
    // opens two forms in turn must therefore wait for the first to leave before it asks for the
    // second.
    FormSheetView *sheet() const { return win.inRoute<FormSheetView>(); }
};

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data gives the rows for the test of
// the same name. Each test builds its own DetailWindow, so requests and records do not carry over.
// The QTRY checks keep the event loop running while they wait, which is what lets answers, layout
// and fades move on; a plain QCOMPARE or QVERIFY states what must already hold at that point.
class TestCustomerDetail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The file beside the list shows every text whole at every width the list leaves it: its
    // figures take rows of three, two or one (at 279 px, beside the list in the smallest window
    // with the assistant open, rows of three ran past its edge).
    void theFileFitsItsWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("beside the list at 1120 with the assistant") << 279;
        QTest::newRow("420") << 420;
        QTest::newRow("520") << 520;
        QTest::newRow("wide") << 900;
    }
    void theFileFitsItsWidth()
    {
        QFETCH(int, width);
        DetailWindow t;
        // These fields are missing from the base record. They fill more of the figures, so the
        // narrow widths are tried with real numbers: 9786.5 must appear as "9,786.50".
        t.record.insert("total_spent", 9786.5);
        t.record.insert("balance", 480);
        t.record.insert("created_at", "2025-12-04");
        t.open();
        t.detail->resize(width, 900);
        QTRY_VERIFY(t.detail->findChild<QWidget *>("customerFacts"));
        // Read once the file stands at rest: past the fade, and after the parts that answer later
        // (the ledger, the pets) have laid it out again; a loaded machine can take a while.
        const auto fault = [&t]() -> QString {
            // Layout requests wait in the event queue. Sending them now makes the sizes read below
            // those of the current content and not of the layout before it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Guards against an empty pass: a file that has drawn nothing yet has no cut text
            // either, so the expected figure must be seen as well.
            bool figure = false;
            for (const ScreenText &s : screenTexts(t.detail)) {
                if (cutAtTheRight(s))
                    return QStringLiteral("cut: ") + s.text;
                figure = figure || s.text.contains(u"9,786.50");
            }
            return figure ? QString() : QStringLiteral("no 9,786.50 on screen");
        };
        QTest::qWait(300); // past the fade
        QTRY_COMPARE(fault(), QString());
    }

    void loadsTheRecordAndItsLedger()
    {
        DetailWindow t;
        t.open();
        QTRY_VERIFY(t.detail->data());
        // The two endpoints page differently. The customer is asked for as page 0 of size 1
        // through page_num and page_size, the ledger as page 1 of size 50 through page and size,
        // so parameters cannot be moved from one call to the other.
        const RecordedRequest user = t.f.server.requestsTo("/api/admin/users").first();
        QCOMPARE(user.queryValue("id"), u"42"_qs);
        QCOMPARE(user.queryValue("page_num"), u"0"_qs);
        QCOMPARE(user.queryValue("page_size"), u"1"_qs);
        QTRY_COMPARE(t.f.server.requestsTo("/api/admin/point/logs").size(), 1);
        const RecordedRequest logs = t.f.server.requestsTo("/api/admin/point/logs").first();
        QCOMPARE(logs.queryValue("page"), u"1"_qs);
        QCOMPARE(logs.queryValue("size"), u"50"_qs);
        QCOMPARE(logs.queryValue("user_id"), u"42"_qs);
        QVERIFY(!logs.hasQuery("page_num"));
        // Compared without waiting: once data() is there, it already holds the ledger beside the
        // record.
        QCOMPARE(t.detail->data()->ledger.size(), 2);
        QTRY_VERIFY(t.detail->findChild<QWidget *>("customerFacts"));
        QCOMPARE(t.detail->findChild<QLabel *>("customerPhone")->text(), u"138 **** 5678"_qs);

        t.detail->selectTab(QStringLiteral("logs"));
        QTRY_VERIFY(t.detail->findChild<QWidget *>("customerSection-logs"));
        // A redeem of -30 reads as minus 30 and a refund of -30 as plus 30. The minus is the sign
        // U+2212, not the ASCII hyphen, so a comparison with "-30" would fail.
        QStringList amounts;
        for (QWidget *w : t.detail->findChildren<QWidget *>("customerPointsAmount"))
            amounts << w->findChildren<QLabel *>().first()->text();
        QCOMPARE(amounts, (QStringList{u"\u221230"_qs, u"+30"_qs}));
    }

    // "更多" opens its menu 40 px under the button, on the theme's palette; "刷新档案" loads the file
    // again quietly.
    void theMoreMenuRefreshes()
    {
        DetailWindow t;
        t.open();
        QWidget *more = nullptr;
        QTRY_VERIFY((more = t.detail->findChild<QWidget *>("customer-more")) && more->isVisible());
        // Counted before the menu is touched, so the check at the end sees exactly one more load,
        // whatever the opening took.
        const int loads = t.f.server.count("GET", "/api/admin/users");
        OverlayWindow::tap(more);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = t.detail->findChild<QMenu *>("customerMoreMenu")) && menu->isVisible());
        // The 40 px are measured from the button's top edge. Both sides are in screen coordinates
        // because the menu is a window of its own.
        QCOMPARE(menu->pos().y(), more->mapToGlobal(QPoint(0, 40)).y());
        QCOMPARE(menu->palette().color(QPalette::Window), AT::palette().color(QPalette::Window));
        menu->grab().save(mewstead::test::screenshotDir(QStringLiteral("customers")) + QStringLiteral("/detail-more-menu.png"));
        // The entry is found by its data and not by its caption, so a change of wording does not
        // break the look-up.
        QAction *refresh = nullptr;
        for (QAction *a : menu->actions())
            if (a->data().toString() == u"refresh")
                refresh = a;
        QVERIFY(refresh);
        // trigger() runs the action without a click on the menu, which therefore does not close by
        // itself; close() takes it away before the reload is awaited.
        refresh->trigger();
        menu->close();
        QTRY_COMPARE(t.f.server.count("GET", "/api/admin/users"), loads + 1);
        QVERIFY(t.detail->findChild<QWidget *>("customerHero")); // the shown file stays while it reloads
    }

    // The ledger is a side part: when its request answers 500 the file still reaches the Shown
    // phase, with an empty ledger in place of the two entries in the body.
    void aFailingLedgerIsAnEmptyOne()
    {
        DetailWindow t;
        t.ledgerStatus = 500;
        t.open();
        QTRY_VERIFY(t.detail->data());
        QVERIFY(t.detail->data()->ledger.isEmpty());
        QCOMPARE(t.detail->box()->phase(), AsyncBoxBase::Phase::Shown);
    }

    void aMissingCustomerShowsTheError()
    {
        DetailWindow t;
        // An empty record makes the handler answer with an empty list, which the file has to turn
        // into its Failed phase.
        t.record = {};
        t.open();
        QTRY_COMPARE(t.detail->box()->phase(), AsyncBoxBase::Phase::Failed);
        auto *error = t.detail->findChild<ErrorState *>();
        QTRY_VERIFY(error);
        QCOMPARE(error->humanText(), u"没有找到这条记录,可能已被删除或不属于当前宠舍"_qs);
        QCOMPARE(error->rawLine(), u"客户不存在"_qs);
        // The ledger is asked for only after the customer has been found, so a missing one costs a
        // single kind of request.
        QVERIFY(t.f.server.requestsTo("/api/admin/point/logs").isEmpty());
    }

    // Keeps the chosen tab and the shown tab apart. selectTab() sets the choice; shownTab() is
    // what the current record allows. With the poorer record "acts" is no longer on offer, so the
    // overview shows while the choice stays "acts".
    void aTabThatGoesAwayFallsBackToTheOverview()
    {
        DetailWindow t;
        t.open();
        QTRY_VERIFY(t.detail->data());
        t.detail->selectTab(QStringLiteral("acts"));
        QCOMPARE(t.detail->shownTab(), u"acts"_qs);
        t.record = QJsonObject{{"id", 42}, {"user_name", "林女士"}};
        t.detail->refresh();
        // Waiting for visit_count to vanish tells the new record from the old one, which data()
        // keeps giving until the refresh has been answered.
        QTRY_VERIFY(!t.detail->data()->record.contains("visit_count"));
        QCOMPARE(t.detail->shownTab(), u"overview"_qs);
        QTRY_VERIFY(t.detail->findChild<QWidget *>("customerNoFacts"));
        QCOMPARE(t.detail->selectedTab(), u"acts"_qs); // kept for when it comes back
    }

    void theFiguresWrapBelow560_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("wide") << 1280 << true;
        QTest::newRow("narrow") << 560 << false; // the card is the width less the margins
    }
    void theFiguresWrapBelow560()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        DetailWindow t;
        t.record.insert("total_spent", 129786.5); // a long figure does not widen its cell
        t.open();
        t.detail->resize(width, 900);
        QTRY_VERIFY(t.detail->findChild<QWidget *>("customerFacts"));
        QWidget *first = t.detail->findChild<QWidget *>(u"customerFact-累计消费"_qs);
        QWidget *last = t.detail->findChild<QWidget *>(u"customerFact-最近互动"_qs);
        QTRY_VERIFY(first->isVisible() && last->isVisible());
        // The named widgets sit inside cells, so the heights of their parents are compared: the
        // first and the last figure share a y when all five are in one row and differ once the row
        // has wrapped.
        QTRY_COMPARE(first->parentWidget()->y() == last->parentWidget()->y(), oneRow);
        // The cells of a row share its width equally.
        QWidget *card = t.detail->findChild<QWidget *>("customerFacts");
        // Five figures in rows of three leave two for the second row. The loop checks the first
        // row only, which is why the list is cut with mid(0, perRow).
        const int perRow = oneRow ? 5 : 3;
        int x = 0;
        for (const QString &label : QStringList{u"累计消费"_qs, u"钱包余额"_qs, u"积分"_qs, u"名下爱宠"_qs, u"最近互动"_qs}.mid(0, perRow)) {
            QWidget *cell = t.detail->findChild<QWidget *>(u"customerFact-"_qs + label)->parentWidget();
            const QRect r(cell->mapTo(card, QPoint()), cell->size());
            // A whole-pixel width rarely divides evenly, hence the 1 px of play. In a card of 500
            // with three to a row the share is 500 / 3 = 166, and cells of 166 or 167 both pass.
            QVERIFY2(qAbs(r.width() - card->width() / perRow) <= 1 && qAbs(r.left() - x) <= 1,
                     qPrintable(QStringLiteral("%1 at %2, %3 wide in a card of %4").arg(label).arg(r.left()).arg(r.width()).arg(card->width())));
            // QRect::right() is left + width - 1, so the next cell starts one further: a cell at 0
            // that is 166 wide has its right at 165, and the next is expected at 166. Taking x
            // from the real cell keeps rounding from adding up along the row.
            x = r.right() + 1;
        }
    }

    // A long name and long contact texts are cut with an ellipsis on their one line: the file
    // keeps to its width.
    void longTextsAreCutNotWidening()
    {
        DetailWindow t;
        // Five characters 30 times give a name of 150 characters, far more than 700 px can hold.
        const QString longName = QString(u"很长的名字"_qs).repeated(30);
        t.record.insert("user_name", longName);
        t.record.insert("wechat", QString(u"wx_"_qs).repeated(80));
        t.open();
        t.detail->resize(700, 900);
        QLabel *name = nullptr;
        QTRY_VERIFY((name = t.detail->findChild<QLabel *>("customerName")) && name->isVisible());
        QWidget *hero = t.detail->findChild<QWidget *>("customerHero");
        QTRY_VERIFY(hero->width() <= 700);
        QVERIFY(name->mapTo(hero, QPoint(name->width(), 0)).x() <= hero->width());
        // The label keeps the whole name as its text; the cut belongs to the drawing, so code that
        // reads text() still gets the full name.
        QCOMPARE(name->text(), longName);
        QLabel *wechat = t.detail->findChild<QLabel *>("customerContact-wechat");
        QVERIFY(wechat && wechat->isVisible());
        QVERIFY(wechat->mapTo(hero->parentWidget(), QPoint(wechat->width(), 0)).x() <= 700);
    }

    void thePeekDoesNotScroll()
    {
        DetailWindow t;
        QWidget *peek = userPeekPanel(&t.win.w, QStringLiteral("42"));
        // Setting a parent hides a widget in Qt, so show() has to come after it.
        peek->setParent(&t.win.w);
        peek->show();
        QTRY_VERIFY(peek->findChild<QWidget *>("customerHero"));
        QVERIFY(!peek->findChild<QWidget *>("customerDetailScroll"));
        QCOMPARE(t.f.server.requestsTo("/api/admin/users").first().queryValue("id"), u"42"_qs);
    }

    // The forms in which an id can be absent: no key, an empty text, the word "null" as text, and
    // a JSON null. All four must lead to the same empty page.
    void theFullPageWithoutAnIdAsksNothing_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::newRow("missing") << QJsonObject{};
        QTest::newRow("empty") << QJsonObject{{"id", ""}};
        QTest::newRow("null text") << QJsonObject{{"id", "null"}};
        QTest::newRow("null") << QJsonObject{{"id", QJsonValue::Null}};
    }
    void theFullPageWithoutAnIdAsksNothing()
    {
        QFETCH(QJsonObject, params);
        DetailWindow t;
        QWidget *view = userDetailView(&t.win.w, params);
        view->show();
        // Looked up right after show() without waiting, so the page has to decide on the missing
        // id while it is being built and not after a load.
        auto *empty = view->findChild<EmptyState *>();
        QVERIFY(empty);
        QCOMPARE(empty->titleText(), u"这位客户打不开了"_qs);
        QVERIFY(!view->findChild<CustomerDetail *>());
        // Lets events already queued run once, so that a request put off to the event loop would
        // be seen by the check below.
        QTest::qWait(0);
        QVERIFY(t.f.server.requests().isEmpty());
    }

    void readOnlyAccountsSeeNoActions()
    {
        DetailWindow t;
        Backend::setReadOnly(true);
        t.open();
        QTRY_VERIFY(t.detail->findChild<QWidget *>("customerFacts"));
        // The look-ups are gathered into one value first because a failing QVERIFY leaves the test
        // at once. The read-only flag is static and outlives this window, so it is put back before
        // the result is judged.
        const bool none = !t.detail->findChild<QWidget *>("customer-copy-phone") &&
                          !t.detail->findChild<QWidget *>("customer-more") &&
                          !t.detail->findChild<QWidget *>("customer-bind-link") &&
                          !t.detail->findChild<QWidget *>("customer-unbind") &&
                          !t.detail->findChild<QWidget *>("customer-copy-link");
        Backend::setReadOnly(false);
        QVERIFY(none);
        QVERIFY(t.detail->findChild<QWidget *>("customer-copy-link") == nullptr);
    }

    void bindingSendsTheChosenCat()
    {
        DetailWindow t;
        // One id is a number and the other a text. Cat "8" is chosen by its text below, yet the
        // body must carry the number 8.
        t.f.server.on("GET", "/api/admin/cats",
                      Answer::json(QJsonObject{{"code", 0},
                                               {"list", QJsonArray{QJsonObject{{"id", 5}, {"name", "糯米"}},
                                                                   QJsonObject{{"id", "8"}, {"name", "可乐"}}}}}));
        t.f.server.on("POST", "/api/admin/users/bind/cat", Answer::json(QJsonObject{{"code", 0}}));
        t.open();
        QTRY_VERIFY(t.detail->data());
        // The action goes on until its form is dealt with, so it is detached and the test plays
        // the user meanwhile.
        async::detach(t.detail->bind(t.detail->data()->record));
        QTRY_VERIFY(t.sheet());
        const RecordedRequest cats = t.f.server.requestsTo("/api/admin/cats").first();
        QCOMPARE(cats.queryValue("page_size"), u"500"_qs);
        t.sheet()->submit();
        // Submitting without a choice is stopped in the form, which stays open with the message.
        // The single POST counted further down shows that this first attempt sent nothing.
        QTRY_COMPARE(t.sheet()->error(), u"请选择爱宠"_qs);
        t.sheet()->chooseOption("cat_id", "8");
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("POST", "/api/admin/users/bind/cat").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/users/bind/cat").first(),
                 (QJsonObject{{"user_id", 42}, {"cat_id", 8}}));
        // A successful change reloads the file once, so the new pet comes from the server and is
        // not patched into the shown record.
        QTRY_COMPARE(t.detail->reloadCounter(), 1);
    }

    // The pet is chosen in the searchable cat picker, not a menu of every name: a tap on a cat
    // fills the field; the customer's own pet is told and leaves the field as it was.
    void bindingChoosesInTheCatPicker()
    {
        DetailWindow t;
        t.f.server.on("GET", "/api/admin/cats",
                      Answer::json(QJsonObject{{"code", 0},
                                               {"list", QJsonArray{QJsonObject{{"id", 5}, {"name", "糯米"}},
                                                                   QJsonObject{{"id", 8}, {"name", "可乐"}}}}}));
        t.f.server.on("POST", "/api/admin/users/bind/cat", Answer::json(QJsonObject{{"code", 0}}));
        auto *toasts = new ToastLog(t.win.host()->toastLayer());
        t.open();
        QTRY_VERIFY(t.detail->data());
        async::detach(t.detail->bind(t.detail->data()->record));
        QTRY_VERIFY(t.sheet());
        FormSheetView *sheet = t.sheet();
        // Picks a cat by name as a user would: opens the picker from the field, waits until the
        // feed is at rest with both cats in it, clicks the row and waits for the picker to close.
        // The picker closes for a refused cat as well, so the caller has to check the field or the
        // toast to learn the outcome.
        const auto choose = [&](const QString &name) {
            QWidget *field = sheet->fieldEditor("cat_id");
            QTRY_VERIFY(field && field->isVisible());
            t.win.clickOn(field);
            CatPicker *picker = nullptr;
            QTRY_VERIFY((picker = t.win.host()->dialogLayer()->findChild<CatPicker *>()) && picker->feed());
            QVERIFY(!sheet->findChild<QMenu *>());
            CatFeed *feed = picker->feed();
            QTRY_VERIFY(feed->settled() && !feed->fetching() && feed->model()->rowCount() >= 2);
            // The feed can hold entries that are not cats, so kind and name are both compared. The
            // bound is tested first in the condition, which keeps at(row) in range when the name
            // is not found.
            int row = 0;
            while (row < feed->model()->rowCount() && (feed->model()->entries().at(row).kind != CatFeedEntry::Kind::cat ||
                                                       feed->model()->entries().at(row).cat.value("name").toString() != name))
                ++row;
            QVERIFY(row < feed->model()->rowCount());
            QListView *list = feed->list();
            // Item views take their mouse events on the viewport, and visualRect() is given in
            // viewport coordinates, so the click goes there and not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(feed->model()->index(row)).center());
            QTRY_VERIFY(!t.win.host()->dialogLayer()->findChild<CatPicker *>());
        };
        choose(QStringLiteral("糯米")); // already hers
        QTRY_VERIFY(toasts->shown.contains(QStringLiteral("「糯米」已经是这位客户的爱宠")));
        QCOMPARE(sheet->shownText("cat_id"), QStringLiteral("请选择"));
        choose(QStringLiteral("可乐"));
        QTRY_COMPARE(sheet->shownText("cat_id"), QStringLiteral("可乐"));
        sheet->submit();
        QTRY_COMPARE(t.bodies("POST", "/api/admin/users/bind/cat").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/users/bind/cat").first(), (QJsonObject{{"user_id", 42}, {"cat_id", 8}}));
        QTRY_COMPARE(t.detail->reloadCounter(), 1);
    }

    // Without the cats there is nothing to choose from, so the failure leaves bind() as an
    // exception and no form opens. As the action is detached, the exception ends up in the
    // uncaught handler, where the test collects it.
    void aFailingCatListOpensNothing()
    {
        DetailWindow t;
        t.f.server.on("GET", "/api/admin/cats", Answer::status(500));
        QList<std::exception_ptr> escaped;
        async::setUncaughtHandler([&escaped](std::exception_ptr e) { escaped << e; });
        t.open();
        QTRY_VERIFY(t.detail->data());
        async::detach(t.detail->bind(t.detail->data()->record));
        QTRY_COMPARE(escaped.size(), 1);
        // The handler holds a reference to the local list, so it must be taken out before the test
        // returns.
        async::setUncaughtHandler({});
        QVERIFY(!t.sheet());
    }

    void unbindingSendsADeleteWithABody()
    {
        DetailWindow t;
        t.f.server.on("DELETE", "/api/admin/users/unbind/cat", Answer::json(QJsonObject{{"code", 0}}));
        t.open();
        QTRY_VERIFY(t.detail->data());
        auto *log = new ToastLog(t.win.host()->toastLayer());
        // The pet is taken from the loaded record, so the id 5 expected in the body is the one the
        // server gave.
        const QJsonObject pet = t.detail->data()->record.value("cats").toArray().first().toObject();
        async::detach(t.detail->unbind(t.detail->data()->record, pet));
        QTRY_VERIFY(t.win.route());
        QTRY_VERIFY(t.win.route()->findChild<QWidget *>("confirm"));
        // The button says what it does: the pet is unbound, not deleted.
        QString label;
        for (const ScreenText &text : screenTexts(t.win.route()->findChild<QWidget *>("confirm")))
            label += text.text;
        QCOMPARE(label, u"解绑"_qs);
        t.win.tap(t.win.route()->view()->findChild<QWidget *>("confirm"));
        QTRY_COMPARE(t.bodies("DELETE", "/api/admin/users/unbind/cat").size(), 1);
        QCOMPARE(t.bodies("DELETE", "/api/admin/users/unbind/cat").first(),
                 (QJsonObject{{"user_id", 42}, {"cat_id", 5}}));
        QTRY_VERIFY(log->shown.contains(u"已解绑"_qs));
        // Not waited for: by the time the toast is out, the reload must already have been counted.
        QCOMPARE(t.detail->reloadCounter(), 1);
    }

    // Level 0 means no level and can be chosen even when the list of levels fails to load. Unlike
    // the cat list, that failure does not keep the form from opening. The customer goes into the
    // path, so the body holds the level alone.
    void levelZeroClearsTheLevel()
    {
        DetailWindow t;
        t.f.server.on("GET", "/api/admin/membership/levels", Answer::status(500));
        t.f.server.on("PUT", "/api/admin/membership/42/level", Answer::json(QJsonObject{{"code", 0}}));
        t.open();
        QTRY_VERIFY(t.detail->data());
        async::detach(t.detail->setLevel(t.detail->data()->record));
        QTRY_VERIFY(t.sheet());
        QCOMPARE(t.sheet()->shownText("level"), u"请选择"_qs); // level 1 is not offered without the list
        t.sheet()->chooseOption("level", "0");
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("PUT", "/api/admin/membership/42/level").size(), 1);
        QCOMPARE(t.bodies("PUT", "/api/admin/membership/42/level").first(), (QJsonObject{{"level", 0}}));
    }

    void pointsAndBalanceAreCheckedBeforeSending()
    {
        DetailWindow t;
        t.f.server.on("POST", "/api/admin/point/adjust", Answer::json(QJsonObject{{"code", 0}}));
        t.f.server.on("POST", "/api/admin/wallet/adjust", Answer::json(QJsonObject{{"code", 0}}));
        t.open();
        QTRY_VERIFY(t.detail->data());
        auto *log = new ToastLog(t.win.host()->toastLayer());
        // The points view beside the file: its ledger (all customers) follows an adjustment.
        auto *points = new PointsView(&t.win.w);
        // Counts the ledger reads that name no customer. The file's own reads carry user_id and go
        // to the same path, so they have to be left out for the number to speak of the points
        // view.
        const auto ledgerReads = [&t] {
            int n = 0;
            for (const RecordedRequest &r : t.f.server.requestsTo("/api/admin/point/logs"))
                n += r.hasQuery("user_id") ? 0 : 1;
            return n;
        };
        // The view's first load must be over before the base count is taken, or it would be
        // mistaken for the reload after the adjustment.
        QTRY_VERIFY(points->ledger()->rows()->loadedOnce());
        const int ledgerBefore = ledgerReads();

        async::detach(t.detail->adjustPoints(t.detail->data()->record));
        QTRY_VERIFY(t.sheet());
        // Points are whole numbers, so 1.5 is refused. "+20" is accepted with its sign and sent as
        // the number 20, and the remark loses the blanks around it.
        t.sheet()->controller("points")->setText(QStringLiteral("1.5"));
        t.sheet()->submit();
        QTRY_COMPARE(t.sheet()->error(), u"填一个非 0 整数"_qs);
        t.sheet()->controller("points")->setText(QStringLiteral("+20"));
        t.sheet()->controller("remark")->setText(QStringLiteral("  活动  "));
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("POST", "/api/admin/point/adjust").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/point/adjust").first(),
                 (QJsonObject{{"user_id", 42}, {"points", 20}, {"remark", "活动"}}));
        QTRY_COMPARE(t.detail->reloadCounter(), 1);
        // The first form must be gone before the next action starts; otherwise sheet() could still
        // hand back the points form.
        QTRY_VERIFY(!t.win.route());
        QTRY_COMPARE(ledgerReads(), ledgerBefore + 1);

        async::detach(t.detail->adjustBalance(t.detail->data()->record));
        QTRY_VERIFY(t.sheet());
        // 0.004 is above zero as typed but comes to 0.00 at two decimals, so it is refused like
        // zero.
        t.sheet()->controller("amount")->setText(QStringLiteral("0.004"));
        t.sheet()->submit();
        QTRY_COMPARE(t.sheet()->error(), u"金额要大于 0"_qs);
        // The amount travels as text with two decimals: 12.345 is sent as "12.35". A reason made
        // of blanks counts as none, so this attempt fails on the reason although the amount is
        // fine.
        t.sheet()->controller("amount")->setText(QStringLiteral("12.345"));
        t.sheet()->controller("reason")->setText(QStringLiteral("   "));
        t.sheet()->submit();
        QTRY_COMPARE(t.sheet()->error(), u"写一句原因,审批人要看"_qs);
        // Covers both refused attempts at once: neither the amount nor the reason error let a
        // request out.
        QVERIFY(t.bodies("POST", "/api/admin/wallet/adjust").isEmpty());
        t.sheet()->chooseOption("adjust_type", "DECREASE");
        t.sheet()->controller("reason")->setText(QStringLiteral("退款"));
        t.sheet()->submit();
        QTRY_COMPARE(t.bodies("POST", "/api/admin/wallet/adjust").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/wallet/adjust").first(),
                 (QJsonObject{{"user_id", 42}, {"adjust_type", "DECREASE"}, {"amount", "12.35"}, {"reason", "退款"}}));
        QTRY_VERIFY(log->shown.contains(u"已提交,财务审批通过后生效"_qs));
        QCOMPARE(t.detail->reloadCounter(), 1); // a request changes no balance yet
    }
};
// Registers the class with the test runner. Its Q_OBJECT stands in a .cpp, so the moc output has
// to be included after the class; without it the meta-object code would be missing at link time.
MEWSTEAD_TEST(TestCustomerDetail)

#include "test_customer_detail.moc"
