/*
 * Drives the cat dossier's edit sheets and the sale confirmation sheet in an offscreen-style test
 * window against a loopback server, then checks what was sent. Each test starts an edit, waits for
 * its sheet, fills in fields, closes the sheet by submitting or dismissing it, and awaits the
 * pending result before reading the requests. Two records of the outcome matter: the server's
 * request log, and the bump counter that the edit's callback raises in the window. Cases that must
 * send nothing still have a server ready to answer, so an empty log means that no request was
 * made.
 */
#include "desktop/features/cats/dossier/cat_field_edits.h"
#include "desktop/features/cats/sale_confirm_sheet.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QKeyEvent>
#include <QTest>

using namespace mewstead::test;

namespace {

// The callback from target() captures this window, so the window has to outlive the edit. That is
// why tests await the edit before they return.
struct EditWindow : OverlayWindow {
    int bumps = 0;
    EditWindow() : OverlayWindow(WindowSetup{.size = QSize(900, 700)}) {}
    DossierEditTarget target()
    {
        return DossierEditTarget{&w, QStringLiteral("12"), [this] { ++bumps; }};
    }
    // Looks the sheet up afresh on each call and gives null while no route is open or the route
    // holds no form. Tests therefore wait with QTRY_VERIFY before using it.
    FormSheetView *sheet() const { return route() ? route()->findChild<FormSheetView *>() : nullptr; }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    ToastView *toastWith(const QString &text) const
    {
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            if (t->message() == text)
                return t;
        return nullptr;
    }
    // QVERIFY returns only from this helper: a missing field marks the test as failed, but the
    // calling test carries on.
    void type(const QString &key, const QString &text)
    {
        QVERIFY(sheet() && sheet()->controller(key));
        sheet()->controller(key)->setText(text);
    }
};

// Keys in extra replace the defaults, since insert overwrites: record({{"category", 5}}) keeps the
// name and price but has category 5.
QJsonObject record(QJsonObject extra = {})
{
    QJsonObject o{{"id", 12}, {"name", "雪球"}, {"category", 1}, {"price", "3500"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

void routeEverything(LoopbackServer &s)
{
    s.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"code", 0}}); });
}

} // namespace

class TestCatSale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void priceSendsARealNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body"); // empty: refused in the sheet, nothing sent
        QTest::addColumn<QString>("refusal");
        // The body is compared as raw bytes, because parsed JSON would hide the difference between
        // 1200 and 1200.0. Typed "1200" must leave as a number with a decimal part, not as a
        // string.
        QTest::newRow("1200") << "1200" << QByteArray("{\"price\":1200.0}") << QString();
        QTest::newRow("letters") << "abc" << QByteArray() << QStringLiteral("售价不是有效金额");
        // This one is a well-formed number, so it gets past the check that stops "abc" and is
        // refused for its size alone.
        QTest::newRow("past the record") << "99999999999" << QByteArray() << QStringLiteral("售价最多 9,999,999.99 元");
    }
    void priceSendsARealNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        QFETCH(QString, refusal);
        BackendFixture f;
        routeEverything(f.server);
        EditWindow win;
        auto editing = dossier_edits::editPrice(win.target(), record());
        QTRY_VERIFY(win.sheet());
        QCOMPARE(win.sheet()->title(), QStringLiteral("修改售价"));
        QCOMPARE(win.sheet()->controller("price")->text(), QStringLiteral("3500"));
        win.type("price", typed);
        win.sheet()->submit();
        if (!refusal.isEmpty()) {
            QTRY_COMPARE(win.sheet()->error(), refusal);
            QCOMPARE(f.server.count(), 0);
            // A refused sheet stays open and the edit stays pending, so the route is popped by
            // hand to let the await below finish.
            win.route()->pop();
            await(std::move(editing));
            return;
        }
        await(std::move(editing));
        const RecordedRequest r = f.server.last();
        QCOMPARE(r.method, QByteArray("PUT"));
        QCOMPARE(r.path, QStringLiteral("/api/admin/cats/update/12/price"));
        QCOMPARE(r.body, body);
        QCOMPARE(win.bumps, 1);
    }

    // The sale sheet's price is one the record holds: a third decimal says why, nothing is sent.
    void aSalePriceBeyondTheRecordIsRefused()
    {
        BackendFixture f;
        routeEverything(f.server);
        EditWindow win;
        auto selling = showSaleConfirmSheet(&win.w, "12", "雪球", 1, "3500", [] {});
        QTRY_VERIFY(win.sheet());
        win.type("sold_price", "3999.505");
        win.sheet()->submit();
        QTRY_COMPARE(win.sheet()->error(), QStringLiteral("成交价最多两位小数(到分)"));
        QCOMPARE(f.server.count(), 0);
        // The refusal left the same sheet open, so the corrected price goes through the same
        // pending sale. It is sent as a string without its trailing zero: "3999.50" becomes
        // "3999.5".
        win.type("sold_price", "3999.50");
        win.sheet()->submit();
        QVERIFY(await(std::move(selling)));
        QCOMPARE(f.server.last().jsonObject().value("sold_price").toString(), QStringLiteral("3999.5"));
    }

    void saleInfoSendsWhatCarriesAValue_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QJsonObject>("body");
        // The test types only price and city, so the province in the expected body can come only
        // from the stored record. The blank price leaves sold_price out altogether.
        QTest::newRow("only the city") << QJsonObject{{"buyer_province", "广东省"}} << "" << "深圳市"
                                       << QJsonObject{{"buyer_province", "广东省"}, {"buyer_city", "深圳市"}};
        QTest::newRow("a stored day goes along") << QJsonObject{{"sold_at", 1700000000000.0}} << "" << "深圳市"
                                                 << QJsonObject{{"sold_at", qint64(1700000000000)}, {"buyer_city", "深圳市"}};
        QTest::newRow("1200.50") << QJsonObject{} << "1200.50" << ""
                                 << QJsonObject{{"sold_price", "1200.5"}};
        // A price of "0" and a city of one space both count as no value, so neither key is sent.
        QTest::newRow("nothing sends nothing") << QJsonObject{} << "0" << " " << QJsonObject{};
    }
    void saleInfoSendsWhatCarriesAValue()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(QString, price);
        QFETCH(QString, city);
        QFETCH(QJsonObject, body);
        BackendFixture f;
        routeEverything(f.server);
        EditWindow win;
        auto editing = dossier_edits::editSaleInfo(win.target(), record(stored));
        QTRY_VERIFY(win.sheet());
        QCOMPARE(win.sheet()->title(), QStringLiteral("补录「雪球」成交信息"));
        win.type("sold_price", price);
        win.type("buyer_city", city);
        win.sheet()->submit();
        await(std::move(editing));
        // Checked before the empty-body return on purpose: submitting a sheet with nothing to send
        // still calls the callback once, although no request goes out.
        QCOMPARE(win.bumps, 1);
        if (body.isEmpty()) {
            QCOMPARE(f.server.count(), 0);
            return;
        }
        QCOMPARE(f.server.last().path, QStringLiteral("/api/admin/cats/12/sale-info"));
        QCOMPARE(f.server.last().jsonObject(), body);
    }

    void categoryChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("then"); // what the test does after the sheet
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("bumps");
        QTest::newRow("2 to 4") << 2 << "4" << "" << QStringList{"PUT /api/admin/cats/update/12/category 4"} << 1;
        QTest::newRow("same again") << 2 << "2" << "" << QStringList{} << 0;
        // Choosing 5 doesn't save directly but leads to the sale sheet. Cancelling there must
        // leave the category alone: no request and no bump.
        QTest::newRow("1 to 5, sale cancelled") << 1 << "5" << "cancel sale" << QStringList{} << 0;
        // Leaving 5 asks for confirmation first, and the PUT is sent only once that is accepted.
        QTest::newRow("5 to 0 declined") << 5 << "0" << "decline" << QStringList{} << 0;
        QTest::newRow("5 to 0 confirmed")
            << 5 << "0" << "confirm" << QStringList{"PUT /api/admin/cats/update/12/category 0"} << 1;
    }
    void categoryChanges()
    {
        QFETCH(int, from);
        QFETCH(QString, to);
        QFETCH(QString, then);
        QFETCH(QStringList, sent);
        QFETCH(int, bumps);
        BackendFixture f;
        routeEverything(f.server);
        EditWindow win;
        auto editing = dossier_edits::editCategory(win.target(), record({{"category", from}}));
        QTRY_VERIFY(win.sheet());
        win.sheet()->chooseOption("category", to);
        // Kept so the wait below can tell the sale sheet from the category sheet it follows; a
        // plain non-null check could pass on the first one.
        FormSheetView *first = win.sheet();
        first->submit();
        if (then == u"cancel sale") {
            QTRY_VERIFY(win.sheet() && win.sheet() != first);
            QCOMPARE(win.sheet()->title(), QStringLiteral("「雪球」成交确认"));
            QCOMPARE(win.sheet()->controller("sold_price")->text(), QStringLiteral("3500"));
            win.sheet()->cancel();
        } else if (then == u"decline" || then == u"confirm") {
            QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>(QStringLiteral("confirm")));
            QWidget *button = win.route()->findChild<QWidget *>(then == u"confirm" ? "confirm" : "cancel");
            QVERIFY(button);
            OverlayWindow::tap(button);
        }
        await(std::move(editing));
        QStringList got;
        // Flattens each request to "METHOD path category", such as "PUT
        // /api/admin/cats/update/12/category 4". Comparing the whole list also catches an extra or
        // repeated request.
        for (const RecordedRequest &r : f.server.requests())
            got << QString::fromLatin1(r.method) + u' ' + r.path + u' '
                       + QString::number(r.jsonObject().value("category").toInt());
        QCOMPARE(got, sent);
        QCOMPARE(win.bumps, bumps);
        if (bumps)
            QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已保存")));
    }

    void levelWithoutAChoiceSendsZero()
    {
        BackendFixture f;
        // The second level has no name, and the sheet must still open with such an entry in the
        // list.
        f.server.on("GET", "/api/admin/cat/levels",
                    Answer::json(QJsonArray{QJsonObject{{"id", 3}, {"name", "赛级"}}, QJsonObject{{"id", 4}}}));
        f.server.on("PUT", "/api/admin/cats/update/12/level", Answer::json(QJsonObject{}));
        EditWindow win;
        auto editing = dossier_edits::editLevel(win.target(), record());
        QTRY_VERIFY(win.sheet());
        QCOMPARE(win.sheet()->title(), QStringLiteral("修改定级"));
        win.sheet()->submit();
        await(std::move(editing));
        // Submitting without picking a level sends the string "0" as the tag, not a number and not
        // a missing key.
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"tag", "0"}}));
        QCOMPARE(win.bumps, 1);
        // A failed level list opens nothing.
        f.server.on("GET", "/api/admin/cat/levels", Answer::status(500));
        await(dossier_edits::editLevel(win.target(), record()));
        QVERIFY(!win.route());
    }

    void saleRegistersAndUndoesOnce_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("restored");
        QTest::newRow("retired") << 4 << 4;
        // Undoing can't put a cat back to 5, the sold category, so a previous 5 is restored as 4.
        // Other values, like the 4 above, go back as they were.
        QTest::newRow("already sold") << 5 << 4;
    }
    void saleRegistersAndUndoesOnce()
    {
        QFETCH(int, previous);
        QFETCH(int, restored);
        BackendFixture f;
        routeEverything(f.server);
        EditWindow win;
        int undone = 0;
        auto selling = showSaleConfirmSheet(&win.w, "12", "雪球", previous, "880.0", [&undone] { ++undone; });
        QTRY_VERIFY(win.sheet());
        // The price is normalised on the way in: "880.0" from the caller is shown as "880".
        QCOMPARE(win.sheet()->controller("sold_price")->text(), QStringLiteral("880"));
        win.type("buyer_province", "  广东省 ");
        win.sheet()->submit();
        QVERIFY(await(std::move(selling)));
        // Copied now because the undo further down adds a request, after which last() is the
        // revert.
        const RecordedRequest sale = f.server.last();
        QCOMPARE(sale.path, QStringLiteral("/api/admin/cats/update/12/category/sale"));
        const QJsonObject body = sale.jsonObject();
        // 00:00 in Beijing of the business day, whatever the machine's zone.
        const QDateTime day = CalendarDate::beijingTime(body.value("sold_at").toInteger());
        QCOMPARE(day.date(), CalendarDate::beijingToday());
        QCOMPARE(day.time(), QTime(0, 0));
        QCOMPARE(body.value("sold_price").toString(), QStringLiteral("880"));
        // Surrounding spaces are trimmed before sending, and the city left blank is omitted rather
        // than sent as an empty string.
        QCOMPARE(body.value("buyer_province").toString(), QStringLiteral("广东省"));
        QVERIFY(!body.contains("buyer_city"));
        QVERIFY(win.host()->toastLayer()->findChild<MomentToastView *>());
        ToastView *undo = win.toastWith(QStringLiteral("已标记售出"));
        QVERIFY(undo && undo->hasAction());
        undo->tapAction();
        // The second tap stands for a double click. It must not revert again, so both the callback
        // count and the sale-revert count have to stay at one.
        undo->tapAction();
        QTRY_COMPARE(undone, 1);
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("已撤销")));
        QCOMPARE(f.server.count("/api/admin/cats/12/sale-revert"), 1);
        QCOMPARE(f.server.last().jsonObject(), (QJsonObject{{"restore_category", restored}}));
    }

    void escapeSendsNothing()
    {
        BackendFixture f;
        routeEverything(f.server);
        EditWindow win;
        // An empty price leaves the field empty instead of showing a zero.
        auto selling = showSaleConfirmSheet(&win.w, "12", "雪球", 1, "", {});
        QTRY_VERIFY(win.sheet());
        QCOMPARE(win.sheet()->controller("sold_price")->text(), QString());
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The key goes straight to the route, so the test doesn't depend on which widget has
        // focus. Dismissing this way makes the sale result false.
        QCoreApplication::sendEvent(win.sheet()->controller("sold_price") ? win.route() : nullptr, &esc);
        QVERIFY(!await(std::move(selling)));
        QCOMPARE(f.server.count(), 0);
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// rather than in a header.
MEWSTEAD_TEST(TestCatSale)
#include "test_cat_sale.moc"
