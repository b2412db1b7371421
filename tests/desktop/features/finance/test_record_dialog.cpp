// The bookkeeping record dialog: the category chooser over both loaded types,
// the checks and the body of a save, edit and copy, "入账再记", a failed
// category load, the read-only refusal, and opening through FinanceHooks.
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/features/finance/finance_area.h"
#include "desktop/features/finance/record_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {

// Awaits the dialog's answer and stores it in a shared slot, so a test can start the dialog
// detached and poll the slot. Both parameters are taken by value because the coroutine frame then
// owns them. With references, the task returned by show() would be gone after the first
// suspension, and a late answer would be written to a slot that no longer exists.
QCoro::Task<> keep(QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out)
{
    const bool result = co_await std::move(task);
    *out = result;
}

// The server is declared before the window, so it is built first and destroyed last: widgets still
// open at the end of a test go while their backend is alive.
struct DialogWindow {
    BackendFixture f;
    OverlayWindow win{WindowSetup{.size = QSize(1000, 900)}};
    // Empty while the dialog is open. Once it closes, the slot holds true or false, so has_value()
    // tells that it has closed and the inner value tells how.
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    // Read by the category handler at each request, so a test can change it between two loads
    // without registering the route again.
    int categoryStatus = 200;

    DialogWindow()
    {
        // The handler captures this, so the fixture has to stay where it was built. Type 0 gets
        // two categories, the first with a subcategory. Other types get an empty list, which is a
        // load that succeeded with nothing in it.
        f.server.on("GET", "/api/admin/accounting/categories", [this](const RecordedRequest &r) {
            QJsonArray list;
            if (r.queryValue("type") == u"0")
                list = QJsonArray{QJsonObject{{"id", 11}, {"name", "猫粮"}, {"color", "#FF5252"}, {"icon_code", "0xe91d"},
                                              {"subcategories", QJsonArray{QJsonObject{{"id", 111}, {"name", "主粮"}}}}},
                                  QJsonObject{{"id", 12}, {"name", "医疗"}}};
            return Answer::json(QJsonObject{{"code", 0}, {"list", list}}, categoryStatus);
        });
        f.server.on("POST", "/api/admin/accounting/records", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("PUT", "/api/admin/accounting/records/9", Answer::json(QJsonObject{{"code", 0}}));
    }
    // Starts the dialog and spins the event loop until it is in a route. A timeout gives null, so
    // callers check the pointer first. The categories may still be loading on return, and tests
    // that need them wait separately.
    RecordDialog *open(std::optional<QJsonObject> record = std::nullopt, bool copy = false)
    {
        async::detach(keep(RecordDialog::show(&win.w, std::move(record), copy), result));
        if (!QTest::qWaitFor([this] { return win.inRoute<RecordDialog>() != nullptr; }))
            return nullptr;
        return win.inRoute<RecordDialog>();
    }
    // A path records requests of several methods, so the method is filtered here. The bodies keep
    // the order in which the server lists the requests.
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requestsTo(path))
            if (r.method == method)
                out << r.jsonObject();
        return out;
    }
};

} // namespace

// Each slot builds its own DialogWindow, so request counts start from zero and no answer carries
// over from one test to the next.
class TestRecordDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aNewRecordIsCheckedThenPosted()
    {
        DialogWindow t;
        RecordDialog *d = t.open();
        QVERIFY(d);
        QVERIFY(!d->isEdit());
        QVERIFY(d->shell()->secondaryButton());
        QTRY_VERIFY(d->categories(0) && d->categories(1));
        const QList<RecordedRequest> asked = t.f.server.requestsTo("/api/admin/accounting/categories");
        // One request for each type: both lists are loaded on opening, not only the one for the
        // type shown.
        QCOMPARE(asked.size(), 2);
        QTRY_VERIFY(d->findChild<QWidget *>("record-cat-11"));
        QVERIFY(d->findChild<QWidget *>("record-cat-12"));

        async::detach(d->submit(false));
        QTRY_COMPARE(d->shell()->error(), u"请选择分类"_qs); // before the empty amount
        d->chooseCategory(12);
        // This is a readable number, yet zero is refused like an empty amount. With a category now
        // chosen, the amount check is the one that answers.
        d->amountField()->setText(QStringLiteral("0.00"));
        async::detach(d->submit(false));
        QTRY_COMPARE(d->shell()->error(), u"请输入有效金额"_qs);
        QVERIFY(t.bodies("POST", "/api/admin/accounting/records").isEmpty());

        d->amountField()->setText(QStringLiteral("12.3"));
        d->noteField()->setText(QStringLiteral("  疫苗  "));
        d->addPet(QJsonObject{{"id", 5}, {"name", "糯米"}});
        // The same id a second time is dropped, so one pet remains and pet_ids goes out as [5].
        d->addPet(QJsonObject{{"id", 5}, {"name", "糯米"}});
        QCOMPARE(d->pets().size(), 1);
        // The day is taken from the dialog instead of being computed here, so the expected body
        // does not depend on when the test runs.
        const qint64 day = d->date();
        async::detach(d->submit(false));
        QTRY_COMPARE(t.bodies("POST", "/api/admin/accounting/records").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/accounting/records").first(),
                 (QJsonObject{{"type", 0}, {"category_id", 12}, {"amount", "12.30"}, {"note", "疫苗"},
                              {"record_date", day}, {"pet_ids", QJsonArray{5}}}));
        QTRY_VERIFY(t.result->has_value());
        QCOMPARE(**t.result, true);
    }

    void aSubcategoryLightsItsParent()
    {
        DialogWindow t;
        RecordDialog *d = t.open();
        QVERIFY(d);
        QTRY_VERIFY(d->findChild<QWidget *>("record-cat-11"));
        // 111 is a child of 11, so both marks are lit. Choosing 11 itself afterwards puts out 111
        // but leaves the row of subcategories open.
        d->chooseCategory(111);
        QTRY_VERIFY(d->findChild<QWidget *>("record-subcats"));
        QVERIFY(d->findChild<QWidget *>("record-cat-11")->property("selected").toBool());
        QVERIFY(d->findChild<QWidget *>("record-cat-111")->property("selected").toBool());
        d->chooseCategory(11);
        QTRY_VERIFY(!d->findChild<QWidget *>("record-cat-111")->property("selected").toBool());
        QVERIFY(d->findChild<QWidget *>("record-subcats"));
        // Another type clears the choice, and coming back does not restore it.
        d->setType(1);
        // Zero stands for no category chosen.
        QCOMPARE(d->categoryId(), 0);
        QTRY_VERIFY(d->findChild<QWidget *>("record-cats-empty"));
        QCOMPARE(d->shell()->iconColor(), AT::emerald);
        d->setType(0);
        QCOMPARE(d->categoryId(), 0);
    }

    void editAndCopy()
    {
        DialogWindow t;
        // The amount is a number and comes up as "88.00". The text is under "description" with no
        // "note", and still fills the note field. Of the two pets, only the one given as a map is
        // taken up as a pet; the bare 4 is not counted.
        const QJsonObject record{{"id", 9}, {"type", 1}, {"category_id", 12}, {"amount", 88}, {"description", "转账"},
                                 {"record_date", qint64(1700000000000)}, {"pets", QJsonArray{QJsonObject{{"id", 3}}, 4}}};
        RecordDialog *d = t.open(record);
        QVERIFY(d);
        QVERIFY(d->isEdit());
        QVERIFY(!d->shell()->secondaryButton());
        QCOMPARE(d->amountField()->text(), u"88.00"_qs);
        QCOMPARE(d->noteField()->text(), u"转账"_qs);
        QCOMPARE(d->pets().size(), 1);
        async::detach(d->submit(false));
        QTRY_COMPARE(t.bodies("PUT", "/api/admin/accounting/records/9").size(), 1);
        // The milliseconds go back exactly as read, so an edit that leaves the day alone does not
        // round or shift it.
        QCOMPARE(t.bodies("PUT", "/api/admin/accounting/records/9").first().value("record_date").toInteger(),
                 1700000000000);
        QTRY_VERIFY(t.result->has_value());

        DialogWindow c;
        // The same record opened as a copy becomes a new one: it is posted rather than put to its
        // old id, keeps its type, and starts without the linked pets.
        RecordDialog *copy = c.open(record, true);
        QVERIFY(copy);
        QVERIFY(!copy->isEdit());
        QVERIFY(copy->pets().isEmpty());
        QCOMPARE(copy->type(), 1);
        async::detach(copy->submit(false));
        QTRY_COMPARE(c.bodies("POST", "/api/admin/accounting/records").size(), 1);
        QCOMPARE(c.bodies("POST", "/api/admin/accounting/records").first().value("pet_ids").toArray(), QJsonArray{});
    }

    void againKeepsTypeCategoryAndDay()
    {
        DialogWindow t;
        RecordDialog *d = t.open();
        QVERIFY(d);
        auto *log = new ToastLog(t.win.host()->toastLayer());
        QTRY_VERIFY(d->categories(0));
        d->chooseCategory(11);
        d->amountField()->setText(QStringLiteral("7"));
        d->noteField()->setText(QStringLiteral("猫砂"));
        d->addPet(QJsonObject{{"id", 5}});
        const qint64 day = d->date();
        // The argument true keeps the dialog open after the save. Amount, note and pets are
        // cleared for the next record, while category and day stay.
        async::detach(d->submit(true));
        QTRY_COMPARE(t.bodies("POST", "/api/admin/accounting/records").size(), 1);
        QCOMPARE(t.bodies("POST", "/api/admin/accounting/records").first().value("amount").toString(), u"7.00"_qs);
        QTRY_VERIFY(log->shown.contains(u"已入账,继续记下一笔"_qs));
        QCOMPARE(d->categoryId(), 11);
        QCOMPARE(d->date(), day);
        QVERIFY(d->amountField()->text().isEmpty());
        QVERIFY(d->noteField()->text().isEmpty());
        QVERIFY(d->pets().isEmpty());
        QVERIFY(!d->busy());
        t.win.tap(d->shell()->cancelButton());
        QTRY_VERIFY(t.result->has_value());
        // Cancelling answers false even though a record was booked before it, so a caller cannot
        // read "nothing was saved" from this answer.
        QCOMPARE(**t.result, false);
    }

    void aFailedCategoryLoadOffersARetry()
    {
        DialogWindow t;
        // Set before open(), because the dialog asks for the categories as it opens.
        t.categoryStatus = 500;
        RecordDialog *d = t.open();
        QVERIFY(d);
        QTRY_VERIFY(d->findChild<QWidget *>("record-cats-error"));
        // A failed load leaves no list at all, unlike type 1 in the other tests, whose list is
        // present but empty.
        QVERIFY(!d->categories(0));
        t.categoryStatus = 200;
        t.win.tap(d->findChild<QWidget *>("record-cats-retry"));
        QTRY_VERIFY(d->findChild<QWidget *>("record-cat-11"));
        QVERIFY(!d->loadError());
    }

    void aReadOnlyAccountIsRefused()
    {
        DialogWindow t;
        RecordDialog *d = t.open();
        QVERIFY(d);
        QTRY_VERIFY(d->categories(0));
        d->chooseCategory(12);
        d->amountField()->setText(QStringLiteral("5"));
        Backend::setReadOnly(true);
        async::detach(d->submit(false));
        QTRY_VERIFY(!d->shell()->error().isEmpty());
        // The flag is static and outlives the fixture, so it is lifted before the comparisons
        // below: a failing QCOMPARE returns from the test at once.
        Backend::setReadOnly(false);
        QCOMPARE(d->shell()->error(), u"保存失败:只读账号,无编辑权限"_qs);
        QVERIFY(t.bodies("POST", "/api/admin/accounting/records").isEmpty());
        QVERIFY(!d->busy());
    }

    void theDashboardOpensItThroughTheHook()
    {
        DialogWindow t;
        const auto before = FinanceHooks::instance().recordDialog;
        // Emptied first, so that the check below proves registerFinanceArea() fills the hook and
        // does not merely find one left by an earlier registration.
        FinanceHooks::instance().recordDialog = nullptr;
        registerFinanceArea();
        QVERIFY(FinanceHooks::instance().recordDialog);
        async::detach(keep(showRecordDialog(&t.win.w), t.result));
        QTRY_VERIFY(t.win.inRoute<RecordDialog>());
        RecordDialog *d = t.win.inRoute<RecordDialog>();
        QTRY_VERIFY(d->categories(0));
        d->chooseCategory(12);
        d->amountField()->setText(QStringLiteral("30"));
        t.win.tap(d->shell()->primaryButton());
        QTRY_VERIFY(t.result->has_value());
        // Put back ahead of the last comparisons, since a failure there would leave the test
        // before reaching a later line.
        FinanceHooks::instance().recordDialog = before;
        QCOMPARE(**t.result, true);
        QCOMPARE(t.bodies("POST", "/api/admin/accounting/records").size(), 1);
    }
};
MEWSTEAD_TEST(TestRecordDialog)

#include "test_record_dialog.moc"
