// Pick-up verification against the loopback service: typed and scanned codes,
// the rows of a lookup, one POST per order however often it is clicked, the
// refusals and their texts, and only the newest lookup shown.
#include "desktop/features/shop/pickup_verify.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {

// A successful answer as the dialog reads it: code 0 with the payload under data. The lookup tests
// pass an array of rows, the POST tests an empty object.
Answer ok(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

// One row of a lookup's answer. The expected texts below lean on the defaults: 2368 and 李先生 stand
// in the confirmation's message and 12.5 becomes ¥12.50, so changing a default here changes what
// those tests must compare with.
QJsonObject lookupRow(int id, const QString &orderNo, const QJsonObject &more = {})
{
    QJsonObject row{{"id", id}, {"order_no", orderNo}, {"pickup_code", "2368"}, {"contact_name", "李先生"}, {"total_amount", 12.5}};
    // Inserting an existing key replaces its value, so `more` wins over the defaults:
    // {"contact_name", ""} leaves the row with a blank name and keeps the rest.
    for (auto it = more.begin(); it != more.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Counts by method and path together, so the lookups that come before a POST do not blur the "one
// POST per order" checks.
int count(const LoopbackServer &server, const QByteArray &method, const QString &path)
{
    int n = 0;
    // The comparison yields 0 or 1 and is added as a number; every recorded request is looked at,
    // whatever its place in the log.
    for (const RecordedRequest &r : server.requests())
        n += r.method == method && r.path == path;
    return n;
}

// The newest dialog on the window (the confirmation over the pick-up dialog), or null.
DialogRoute *topRoute(const OverlayWindow &win)
{
    const QList<DialogRoute *> routes = win.routes();
    return routes.isEmpty() ? nullptr : routes.last();
}

// The confirmation over the dialog is up, its message naming what is verified.
void confirmShown(OverlayWindow &win, const QString &message)
{
    // The route is asked for afresh on each try, because the confirmation opens some time after
    // the click. Its button has to exist before the next line may ask whether it is visible.
    QTRY_VERIFY(topRoute(win) && topRoute(win)->findChild<QWidget *>("confirm"));
    QTRY_VERIFY(topRoute(win)->findChild<QWidget *>("confirm")->isVisible());
    // The message has to be the whole text of one label, line break included. The texts are
    // collected first so that a failure prints what the dialog said instead.
    QStringList texts;
    for (QLabel *l : topRoute(win)->findChildren<QLabel *>())
        texts << l->text();
    QVERIFY2(texts.contains(message), qPrintable(texts.join(u" | ")));
}

// The dialog on a window of its own, placed directly and not through a route. That is why a
// confirmation is the sole route in these tests, and why its closing leaves no route at all. `win`
// is declared first because the constructor hands its window to the dialog.
struct Dialog {
    OverlayWindow win{WindowSetup{.size = QSize(900, 700), .activate = true}};
    PickupVerifyDialog *dialog;
    // Raised by the callback given to the dialog. The callback holds `this`, so a Dialog has to
    // stay where it was built and must not be copied or moved.
    int verified = 0;
    explicit Dialog(const QString &initial = {})
    {
        dialog = new PickupVerifyDialog([this] { ++verified; }, initial, &win.w);
        dialog->move(20, 20);
        dialog->show();
    }
    // Sets the whole text at once and starts the search by a direct call; no key events are sent,
    // so the tests depend on neither focus nor the Enter key.
    void type(const QString &text)
    {
        dialog->field()->setText(text);
        dialog->search();
    }
    // The row's 核销, once shown: the dialog, which has no layout over it here, first grows to
    // hold its rows, as its route's layout makes it, so that a click lands on the button.
    QWidget *verifyButton()
    {
        // Null means "not yet", which lets a test poll this inside QTRY_VERIFY and keep the
        // pointer from the try that succeeded.
        QWidget *button = dialog->findChild<QWidget *>("pickupVerify");
        if (!button || !button->isVisible())
            return nullptr;
        dialog->adjustSize();
        return button;
    }
    QString labelText(const char *name) const
    {
        // A missing label reads as an empty text, so QTRY_COMPARE can poll for a label that is yet
        // to be built.
        auto *l = dialog->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
};

} // namespace

// Each slot makes its own BackendFixture before its dialog. The answers must be registered by the
// time a lookup starts, which for an opener's code is during construction, and a fresh server
// keeps the request counts to that one test.
class TestPickupVerify : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedAndScannedCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::newRow("blanks between digits") << "2 3 6 8" << "2368";
        // U+3000 is the full-width blank of Chinese text. It has to drop out like an ASCII space,
        // so that 23 and 68 join to 2368.
        QTest::newRow("ideographic space") << u"23\u300068"_qs << "2368";
        QTest::newRow("scanned with a line break") << "pickup:SO1:2368\n" << "2368";
    }
    void typedAndScannedCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        BackendFixture f;
        // The same row comes back whatever code is asked for, so the proof that the text was read
        // properly is the query value compared below, not the row.
        f.server.on("GET", "/api/admin/orders/pickup/lookup", ok(QJsonArray{lookupRow(7, "SO1")}));
        Dialog d;
        d.type(typed);
        QTRY_VERIFY(d.dialog->results().has_value());
        QCOMPARE(f.server.requests().last().queryValue("code"), code);
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickup_row_7"));
        QCOMPARE(d.dialog->findChild<QLabel *>("pickupRowMoney")->text(), u"¥12.50"_qs);
        // A scanner types into the focused field: the next scan replaces the text.
        QVERIFY(d.dialog->field()->hasFocus() || !d.win.w.isActiveWindow());
        QCOMPARE(d.dialog->field()->selectedText(), d.dialog->field()->text());
    }

    void scannedOrderFirstOrNoted()
    {
        BackendFixture f;
        // SO7 comes first in the answer while the scan names SO8, so finding 8 at the front shows
        // that the dialog moved it. The blank name of SO7 is there for the title checked at the
        // end.
        f.server.on("GET", "/api/admin/orders/pickup/lookup",
                    ok(QJsonArray{lookupRow(7, "SO7", {{"contact_name", ""}}), lookupRow(8, "SO8")}));
        Dialog d;
        d.type("pickup:SO8:2368");
        // Before the answer `results()` is empty; value_or turns that into a list of size 0, which
        // the comparison can poll.
        QTRY_COMPARE(d.dialog->results().value_or(QList<QJsonObject>{}).size(), 2);
        QCOMPARE(d.dialog->results()->first().value("id"), QJsonValue(8));
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickup_row_8"));
        QVERIFY(d.dialog->findChild<QWidget *>("pickup_row_8")->property("highlighted").toBool());
        QVERIFY(!d.dialog->findChild<QWidget *>("pickup_row_7")->property("highlighted").toBool());
        QVERIFY(!d.dialog->findChild<QLabel *>("pickupScanNote"));

        // SO9 is in neither row. The rows are still listed, with a note beside them; the note must
        // stem from this scan, since the check above found none after the first.
        d.type("pickup:SO9:2368");
        QTRY_VERIFY(d.dialog->findChild<QLabel *>("pickupScanNote"));
        QStringList titles;
        for (QLabel *t : d.dialog->findChildren<QLabel *>("pickupRowTitle"))
            titles << t->text();
        // Without a contact name the title falls back to the order's id, here 7.
        QVERIFY(titles.contains(u"订单 #7"_qs));
    }

    void unreadableInput()
    {
        BackendFixture f;
        // An empty list is a successful answer, so it leads to the "none found" label and not to
        // the error label.
        f.server.on("GET", "/api/admin/orders/pickup/lookup", ok(QJsonArray{}));
        Dialog d;
        d.type("2368");
        QTRY_VERIFY(d.dialog->findChild<QLabel *>("pickupNone"));
        QCOMPARE(d.labelText("pickupNone"), u"没有取货码是 2368 的待自提订单(已经取过的查不到)"_qs);
        d.type("abcd");
        // Checked without waiting: refusing the text clears the earlier results within the search
        // call itself, so no row of the previous code stays on offer.
        QVERIFY(!d.dialog->results());
        QTRY_COMPARE(d.labelText("pickupError"), u"取货码是 4 位数字(偶尔 5 位),再看一下"_qs);
        d.type("   ");
        QTRY_COMPARE(d.labelText("pickupError"), u"先填取货码"_qs);
        // The single request is the one for 2368; "abcd" and the blanks were refused before
        // reaching the server.
        QCOMPARE(f.server.requests().size(), 1);
    }

    void anOpenersCodeIsLookedUpOnce()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/orders/pickup/lookup", ok(QJsonArray{lookupRow(7, "SO7")}));
        // No search is started by the test. The blanks around the code are trimmed, and the row
        // shows up from the dialog's own lookup.
        Dialog d(u" 2368 "_qs);
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickup_row_7"));
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.requests().first().queryValue("code"), u"2368"_qs);
    }

    void aDoubleClickSendsOnePost()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/orders/pickup/lookup", ok(QJsonArray{lookupRow(7, "SO7")}));
        // The delay keeps the first POST under way while the second call arrives; an immediate
        // answer could finish first and test something else.
        f.server.on("POST", "/api/admin/orders/7/pickup", ok(QJsonObject{}).delayed(200));
        Dialog d;
        auto *log = new ToastLog(d.win.host()->toastLayer());
        d.type("2368");
        QWidget *button = nullptr;
        QTRY_VERIFY((button = d.verifyButton()));
        d.win.clickOn(button);
        confirmShown(d.win, u"取货码 2368 · 李先生\n买家报的取货码对上了再核销。核销后订单变成已完成,不能撤回。"_qs);
        d.win.clickOn(topRoute(d.win)->findChild<QWidget *>("confirm"));
        // The second click lands where the button was: the spinner, or the button of a stale frame.
        d.dialog->verify(d.dialog->results()->first());
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickupDone"));
        QCOMPARE(count(f.server, "POST", "/api/admin/orders/7/pickup"), 1);
        // The POST is the last request, so a new lookup after verifying would break this check.
        // The order is named by the path alone and the body stays empty.
        const RecordedRequest post = f.server.requests().last();
        QVERIFY(post.body.isEmpty());
        QCOMPARE(d.verified, 1);
        QTRY_VERIFY(log->shown.contains(u"已核销,这单已完成"_qs));
        // Verified stays verified.
        d.dialog->verify(d.dialog->results()->first());
        QCOMPARE(count(f.server, "POST", "/api/admin/orders/7/pickup"), 1);
    }

    // 核销 cannot be undone: the row's button asks first, and a cancelled question sends nothing.
    void theRowsButtonAsksFirst()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/orders/pickup/lookup", ok(QJsonArray{lookupRow(7, "SO7")}));
        // A success is on offer although none is expected: a POST sent too early would be counted,
        // and would raise `verified` too.
        f.server.on("POST", "/api/admin/orders/7/pickup", ok(QJsonObject{}));
        Dialog d;
        d.type("2368");
        QWidget *button = nullptr;
        QTRY_VERIFY((button = d.verifyButton()));
        d.win.clickOn(button);
        confirmShown(d.win, u"取货码 2368 · 李先生\n买家报的取货码对上了再核销。核销后订单变成已完成,不能撤回。"_qs);
        QCOMPARE(count(f.server, "POST", "/api/admin/orders/7/pickup"), 0);
        // While the question is open the order does not count as being verified, so cancelling has
        // nothing to undo.
        QVERIFY(d.dialog->verifyingIds().isEmpty());
        d.win.clickOn(topRoute(d.win)->findChild<QWidget *>("cancel"));
        QTRY_VERIFY(!d.win.route());
        QVERIFY(d.dialog->findChild<QWidget *>("pickupVerify"));
        QCOMPARE(count(f.server, "POST", "/api/admin/orders/7/pickup"), 0);
        QCOMPARE(d.verified, 0);
    }

    void refusalTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("404") << 404 << QJsonObject{} << "这单已经不是待自提了,刷新看看";
        QTest::newRow("a message") << 400 << QJsonObject{{"code", 400}, {"message", "订单已取消"}} << "订单已取消";
        // A null under "error" must not hide the message beside it.
        QTest::newRow("a message under a null error")
            << 409 << QJsonObject{{"error", QJsonValue()}, {"message", "别人刚核销了"}} << "别人刚核销了";
        QTest::newRow("anything else") << 500 << QJsonObject{} << "没核销成,请稍后再试";
    }
    void refusalTexts()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, text);
        BackendFixture f;
        f.server.on("GET", "/api/admin/orders/pickup/lookup", ok(QJsonArray{lookupRow(7, "SO7")}));
        // An empty body in the table stands for a bare status without JSON, the case in which no
        // message can be read and the text depends on the status.
        f.server.on("POST", "/api/admin/orders/7/pickup", body.isEmpty() ? Answer::status(status) : Answer::json(body, status));
        Dialog d;
        auto *log = new ToastLog(d.win.host()->toastLayer());
        d.type("2368");
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickupVerify"));
        // Calls the step behind the question, so there is no confirmation to click through here.
        d.dialog->verify(d.dialog->results()->first());
        QTRY_VERIFY(!log->shown.isEmpty());
        QCOMPARE(log->shown.last(), text);
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickupVerify")); // offered again
        QCOMPARE(d.verified, 0);
        // The lookup's own failure has its own fallback.
        f.server.on("GET", "/api/admin/orders/pickup/lookup", Answer::status(500));
        // Registering the path again has replaced the earlier answer, so the same code now meets
        // the 500 and gets the lookup's text, not the one for verifying.
        d.type("2368");
        QTRY_COMPARE(d.labelText("pickupError"), u"没查成,请稍后再试"_qs);
    }

    void readOnlyRefusedBeforeAnyRequest()
    {
        BackendFixture f;
        OverlayWindow win(WindowSetup{.activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        Backend::setReadOnly(true);
        await(showPickupVerifyDialog(&win.w, [] {}));
        QVERIFY(!win.route());
        const bool verified = await(confirmPickupVerify(&win.w, QJsonObject{{"id", 7}}));
        // The flag is set by a static call and not on the fixture, so it is taken back before the
        // checks that follow: a failing QVERIFY leaves the function at once.
        Backend::setReadOnly(false);
        QVERIFY(!verified);
        // One toast for each of the two calls; neither opened a route or asked the server.
        QCOMPARE(log->shown, (QStringList{u"只读账号,不能核销"_qs, u"只读账号,不能核销"_qs}));
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(pickupErrorText(std::make_exception_ptr(ReadOnlyException())), u"只读账号,不能核销"_qs);
    }

    void onlyTheNewestLookupIsShown()
    {
        BackendFixture f;
        // Answers by code so that the replies come back in the reverse of the order asked: 2222 at
        // once, 1111 after the delay.
        f.server.on("GET", "/api/admin/orders/pickup/lookup", [](const RecordedRequest &r) {
            if (r.queryValue("code") == u"1111")
                return ok(QJsonArray{lookupRow(1, "SO1")}).delayed(400);
            return ok(QJsonArray{lookupRow(2, "SO2")});
        });
        Dialog d;
        // Made before the first search so that it sees both returns. The signal comes for an
        // outdated answer as well, which is how the test knows the slow one has arrived.
        QSignalSpy returned(d.dialog, &PickupVerifyDialog::lookupReturned);
        d.type("1111");
        d.type("2222");
        QTRY_VERIFY(d.dialog->findChild<QWidget *>("pickup_row_2"));
        // The slow answer comes back after it and changes nothing.
        QTRY_COMPARE_WITH_TIMEOUT(returned.size(), 2, 5000);
        QVERIFY(!d.dialog->findChild<QWidget *>("pickup_row_1"));
        QCOMPARE(d.dialog->results()->size(), 1);
        QCOMPARE(d.dialog->results()->first().value("id"), QJsonValue(2));
        QVERIFY(!d.dialog->searching());
    }

    void confirmOneOrder()
    {
        BackendFixture f;
        f.server.on("POST", "/api/admin/orders/7/pickup", ok(QJsonObject{}));
        OverlayWindow win(WindowSetup{.activate = true});
        std::optional<bool> result;
        const QJsonObject order{{"id", 7}, {"pickup_code", "2368"}, {"contact_name", "李先生"}};
        // The widget, the order and the result are parameters, not captures: a coroutine keeps its
        // parameters in its frame, while captures would go with the lambda object at the end of
        // this statement. `result` is a local of the test and is filled through the pointer.
        async::detach([](QWidget *w, QJsonObject o, std::optional<bool> *out) -> QCoro::Task<> {
            auto asking = confirmPickupVerify(w, o);
            *out = co_await std::move(asking);
        }(&win.w, order, &result));
        QTRY_VERIFY(win.route());
        QTRY_VERIFY(win.route()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(win.route()->findChild<QWidget *>("confirm")->isVisible());
        bool messageShown = false;
        for (QLabel *l : win.route()->findChildren<QLabel *>())
            messageShown = messageShown
                || l->text() == u"取货码 2368 · 李先生\n买家报的取货码对上了再核销。核销后订单变成已完成,不能撤回。"_qs;
        QVERIFY(messageShown);
        win.clickOn(win.route()->findChild<QWidget *>("confirm"));
        // Empty means the question is still open; the value arrives once the call has finished,
        // and true says the order was verified.
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE(count(f.server, "POST", "/api/admin/orders/7/pickup"), 1);
    }
};
MEWSTEAD_TEST(TestPickupVerify)

#include "test_pickup_verify.moc"
