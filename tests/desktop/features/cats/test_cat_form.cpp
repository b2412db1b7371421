/*
 * Runs the cat form and the dialog that writes its introduction in a window against a loopback
 * server, and checks the bodies they send, the questions they ask and what they keep after a
 * refusal. show() returns a task that ends when the dialog leaves its route; submit() and load()
 * are tasks of their own. A test that expects a save therefore starts submit(), keeps its task and
 * awaits the show task, while one that expects a refusal awaits submit() and then looks at the
 * open form. Questions before a save come up as a second route above the form. The parent picker,
 * the sale sheet, the question on leaving "sold" and the introduction dialog are replaced through
 * CatFormHooks, a shared instance that FormWindow clears when it goes.
 */
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/features/cats/pet_intro_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/microchip.h"
#include "shared/data/services/assistant/agent_api_service.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QCalendarWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTest>

using namespace mewstead::test;

namespace {

// The window the dialogs open in, with lookups for whatever its routes hold at the moment. The
// lookups search afresh on each call, so a test can wait on them until a dialog has appeared.
struct FormWindow : OverlayWindow {
    FormWindow() : OverlayWindow(WindowSetup{.size = QSize(1000, 900)}) {}
    // The hooks are shared by the whole program and several capture a test's locals by reference.
    // Clearing them here keeps them from being called after those locals are gone, or from
    // answering in the next test.
    ~FormWindow() { CatFormHooks::instance() = {}; }
    // Null while there is no route and also when the route holds something other than the form, so
    // it can be used directly as a condition to wait for.
    CatFormDialog *form() const { return route() ? route()->findChild<CatFormDialog *>() : nullptr; }
    PetIntroDialog *intro() const
    {
        // Looks through all routes, since the introduction dialog need not be the one that route()
        // gives.
        for (DialogRoute *r : routes())
            if (auto *d = r->findChild<PetIntroDialog *>())
                return d;
        return nullptr;
    }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
};

// Cat 12 as the service describes it. It holds more than the form edits: sale fields on a cat that
// is for sale, a nested father beside father_id, and tags as an object with a padded name, a plain
// string and a number. It has no "microchip_no" and no "is_show_age", and tests below rely on both
// being absent.
QJsonObject stored()
{
    return QJsonObject{{"id", 12},         {"name", "雪球"},      {"cat_no", "A-7"},  {"sex", 2},
                       {"category", 1},    {"price", "3500"},     {"sold_at", 5},     {"sold_price", "100"},
                       {"buyer_city", "x"}, {"father", QJsonObject{{"id", 3}, {"name", "墨砚"}}},
                       {"father_id", 3},   {"blood", 2},          {"sort", 5},        {"is_show", 1},
                       {"tags", QJsonArray{QJsonObject{{"name", " 亲人 "}}, "胆小", 4}}};
}

// The form asks for the levels when it opens; one level is enough to see that they arrived.
void serveLevels(LoopbackServer &s)
{
    s.on("GET", "/api/admin/cat/levels", Answer::json(QJsonArray{QJsonObject{{"id", 3}, {"name", "赛级"}}}));
}

// The record as the service holds it when the form saves.
void serveStored(LoopbackServer &s, const QJsonObject &record)
{
    s.on("GET", "/api/admin/cats/detail/12", Answer::json(QJsonObject{{"code", 0}, {"data", record}}));
}

// Photos in the shape of the service's album entries, with the same address under both keys.
QJsonArray photoList(const QStringList &urls)
{
    QJsonArray list;
    for (const QString &u : urls)
        list.append(QJsonObject{{"url", u}, {"file_url", u}});
    return list;
}

// Opens the stored `cat` in the form, lets `check` look at it, renames the cat and saves: the
// body the service was sent.
QJsonObject renameAndSave(const QJsonObject &cat, const std::function<void(CatFormDialog *)> &check)
{
    // The stored record is served as well, because a save of an existing cat reads it again before
    // it writes.
    BackendFixture f;
    serveLevels(f.server);
    serveStored(f.server, cat);
    f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
    FormWindow win;
    auto showing = CatFormDialog::show(&win.w, cat);
    // qWaitFor() is used instead of QTRY_VERIFY because the Qt Test macros leave with a bare
    // return, which does not compile in a function that returns a value. The caller sees an empty
    // object, and its own comparisons then fail.
    if (!QTest::qWaitFor([&] { return win.form() != nullptr; }))
        return {};
    CatFormDialog *form = win.form();
    check(form);
    form->text("name")->setText(QStringLiteral("雪球二号"));
    // The submit task is kept while the show task is awaited: that one gives true once the save
    // has closed the form.
    auto saving = form->submit();
    if (!await(std::move(showing)))
        return {};
    const auto sent = f.server.requestsTo("/api/admin/cats/update/12");
    return sent.isEmpty() ? QJsonObject{} : sent.first().jsonObject();
}

} // namespace

class TestCatForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test. What MicrochipSupport holds is shared by the whole program, so
    // without the reset the order of the tests could decide whether a form shows its chip fields.
    void init() { MicrochipSupport::resetForTests(); }

    // Compares the complete body of a new cat, so a key that is added, lost or renamed fails here,
    // and so does a changed default.
    void createSendsTheFormKeyForKey()
    {
        BackendFixture f;
        serveLevels(f.server);
        f.server.on("POST", "/api/admin/cats/add", Answer::json(QJsonObject{{"code", 0}}));
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        QVERIFY(!form->chipFieldsShown());
        // Without a name the save stops before the request: the message is set, the count stays 0
        // and the same form can be filled in and submitted again.
        await(form->submit());
        QCOMPARE(form->error(), QStringLiteral("请输入宠物名字"));
        QCOMPARE(f.server.count("/api/admin/cats/add"), 0);
        form->text("name")->setText(QStringLiteral("  团子 "));
        // "9.5" is not a whole number and goes out as 999, while "007" in the edit test below goes
        // out as 7. The name's surrounding spaces are cut.
        form->text("sort")->setText(QStringLiteral("9.5"));
        auto saving = form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cats/add").first().jsonObject();
        // Photos and videos are sent as JSON text, so an empty list is the string "[]" and not an
        // empty array.
        QJsonObject want{{"is_self", 1},   {"name", "团子"},     {"sex", 1},       {"blood", 0},     {"is_neutered", 0},
                         {"variety", ""},  {"introduce", ""},    {"category", 0},  {"tag", 0},       {"father_id", 0},
                         {"mother_id", 0}, {"sort", 999},        {"is_show", 1},   {"is_show_price", 1},
                         {"is_show_event", 1}, {"is_show_detail", 1}, {"is_show_vaccination", 1},
                         {"is_show_weight", 1}, {"is_show_pedigree", 1}, {"is_show_age", 1}, {"photos", "[]"},
                         {"videos", "[]"}};
        // An untouched birthday is today by Beijing's calendar, whatever the machine's time zone,
        // and goes through normalize() before it is sent.
        want.insert("birthday", CalendarDate::normalize(*CalendarDate::encode(CalendarDate::beijingToday())));
        QCOMPARE(body, want);
    }

    // A kitten registered from its litter: the new cat's form starts with the litter's parents
    // and birth day, and the save sends them.
    void kittenStartsFromItsLitter()
    {
        BackendFixture f;
        serveLevels(f.server);
        f.server.on("POST", "/api/admin/cats/add", Answer::json(QJsonObject{{"code", 0}}));
        // The empty list means that no other cat bears the name, so the save goes through without
        // a question.
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/cats/detail/*", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        FormWindow win;
        // Three days back, so that the litter's day cannot be mistaken for today, the form's own
        // default.
        const qint64 born = *CalendarDate::encode(CalendarDate::beijingToday().addDays(-3));
        // The father's object has a name but no id, so his id has to come from "father_id". The
        // mother has it in both places.
        auto showing = CatFormDialog::showNew(&win.w, QJsonObject{{"birthday", born},
                                                                  {"father_id", 2},
                                                                  {"father", QJsonObject{{"name", "可乐"}}},
                                                                  {"mother_id", 1},
                                                                  {"mother", QJsonObject{{"id", 1}, {"name", "糯米"}}}});
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        // Values given in advance do not make this an edit: the form still counts as new and saves
        // through the add request.
        QVERIFY(!form->isEdit());
        QCOMPARE(form->values().fatherId, 2);
        QCOMPARE(form->values().motherId, 1);
        QCOMPARE(form->values().birthday, born);
        form->text("name")->setText(QStringLiteral("豆豆"));
        auto saving = form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cats/add").first().jsonObject();
        QCOMPARE(body.value("father_id").toInteger(), 2);
        QCOMPARE(body.value("mother_id").toInteger(), 1);
        QCOMPARE(body.value("birthday").toInteger(), CalendarDate::normalize(born));
    }

    // A father born after the kitten and a second cat of the name are asked about before the
    // save: "返回修改" sends nothing and keeps the form, "仍然保存" saves.
    void doubtfulParentsAndNamesAskFirst()
    {
        BackendFixture f;
        serveLevels(f.server);
        f.server.on("POST", "/api/admin/cats/add", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{QJsonObject{{"id", 41}, {"name", "团子"}}}}}));
        FormWindow win;
        // The new cat's birthday stays at today, so a father born tomorrow is younger than his
        // kitten by one day.
        const qint64 tomorrow = *CalendarDate::encode(CalendarDate::beijingToday().addDays(1));
        CatFormHooks::instance().pickCat = [tomorrow](QWidget *, QString, int) -> QCoro::Task<std::optional<QJsonObject>> {
            co_return QJsonObject{{"id", 3}, {"name", "墨砚"}, {"birthday", tomorrow}, {"father_id", 0}, {"mother_id", 0}};
        };
        auto showing = CatFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        form->text("name")->setText(QStringLiteral("团子"));
        await(form->pickParent(true));
        // Joins the labels of the topmost route, which is the question once it has opened above
        // the form.
        const auto asked = [&win] {
            QStringList texts;
            for (QLabel *l : win.routes().last()->findChildren<QLabel *>())
                texts << l->text();
            return texts.join(u'|');
        };
        auto saving = form->submit();
        QTRY_COMPARE(win.routes().size(), 2);
        // Both doubts stand in the same question, so one answer settles them together.
        QVERIFY2(asked().contains(u"父(种公)「墨砚」生于"_qs), qPrintable(asked()));
        QVERIFY(asked().contains(u"已经有一只叫「团子」的猫了(#41)"_qs));
        QTRY_VERIFY(win.routes().last()->view()->findChild<QWidget *>(QStringLiteral("cancel")));
        win.tap(win.routes().last()->view()->findChild<QWidget *>(QStringLiteral("cancel")));
        // The submit task must end before the count is read; otherwise a count of 0 could merely
        // mean that the request had not been sent yet.
        await(std::move(saving));
        QTRY_COMPARE(win.routes().size(), 1);
        QCOMPARE(f.server.count("/api/admin/cats/add"), 0);
        QVERIFY(!form->saving());
        // The refusal is not remembered as an answer: a second save checks again and asks again.
        auto again = form->submit();
        QTRY_COMPARE(win.routes().size(), 2);
        QTRY_VERIFY(win.routes().last()->view()->findChild<QWidget *>(QStringLiteral("confirm")));
        win.tap(win.routes().last()->view()->findChild<QWidget *>(QStringLiteral("confirm")));
        QVERIFY(await(std::move(showing)));
        QCOMPARE(f.server.requestsTo("/api/admin/cats/add").first().jsonObject().value("father_id").toInt(), 3);
    }

    // A parent that closes a loop in the pedigree is refused: nothing is sent.
    void itsOwnKittenIsNoParent()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        // The picked cat's mother is 12, the very cat in the form. Taking it as father would make
        // cat 12 its own grandmother.
        CatFormHooks::instance().pickCat = [](QWidget *, QString, int) -> QCoro::Task<std::optional<QJsonObject>> {
            co_return QJsonObject{{"id", 30}, {"name", "小雪"}, {"birthday", 0}, {"father_id", 0}, {"mother_id", 12}};
        };
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        await(form->pickParent(true));
        // No question is put in this case: submit() ends by itself, with the reason in the error
        // line and the form ready for another try.
        await(form->submit());
        QCOMPARE(form->error(), u"父(种公)「小雪」是这只猫的孩子,不能当它的父(种公)"_qs);
        QCOMPARE(f.server.count("/api/admin/cats/update/12"), 0);
        QVERIFY(!form->saving());
    }

    void aPickedBirthdayIsShownAndSent()
    {
        BackendFixture f;
        // West of Beijing the machine's date is a day behind for part of every day: the birthday
        // still opens on the business day.
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC)); // 04:00 on the 11th in Beijing
        serveLevels(f.server);
        f.server.on("POST", "/api/admin/cats/add", Answer::json(QJsonObject{{"code", 0}}));
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        auto *birth = form->findChild<LabeledDate *>(QStringLiteral("birthday"));
        QVERIFY(birth);
        const QString today = QStringLiteral("2026-03-11");
        QCOMPARE(birth->shownText(), today);
        auto *box = birth->findChild<QWidget *>(QStringLiteral("dateBox"));
        // The press goes to a place on screen, so both the date box and the form's route must be
        // visible before it.
        QTRY_VERIFY(box && box->isVisible() && win.route()->isVisible());
        win.clickOn(box);
        QCalendarWidget *cal = nullptr;
        // The calendar is looked up only after the second route exists, as && stops at the first
        // false part. `cal` is set by the attempt that succeeds.
        QTRY_VERIFY(win.routes().size() == 2
                    && (cal = win.routes().last()->findChild<QCalendarWidget *>(QStringLiteral("calendar"))));
        cal->setSelectedDate(QDate(2024, 3, 5));
        QWidget *ok = win.routes().last()->findChild<QWidget *>(QStringLiteral("ok"));
        QTRY_VERIFY(ok->isVisible());
        win.clickOn(ok);
        // The picker has to be gone before the field is read, and the form must be the only route
        // again before it is saved.
        QTRY_COMPARE(win.routes().size(), 1);
        // The field takes the day when the picker's awaiter resumes, a turn after it leaves.
        QTRY_COMPARE(birth->shownText(), QStringLiteral("2024-03-05"));
        form->text("name")->setText(QStringLiteral("团子"));
        auto saving = form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cats/add").first().jsonObject();
        // The day is sent in the same normalized form as the default one, so the expected value is
        // put through encode() and normalize() too.
        QCOMPARE(body.value("birthday").toVariant(),
                 QJsonValue(CalendarDate::normalize(*CalendarDate::encode(QDate(2024, 3, 5)))).toVariant());
    }

    // A birthday the service keeps as text opens as its day and goes back as that day: a save
    // that changes something else never clears it.
    void aStoredTextBirthdayIsKeptOnSave_data()
    {
        QTest::addColumn<QString>("birthday");
        // A bare day and a day with a time must both be read as 5 March 2024.
        QTest::newRow("a day") << QStringLiteral("2024-03-05");
        QTest::newRow("a moment") << QStringLiteral("2024-03-05 00:00:00");
    }
    void aStoredTextBirthdayIsKeptOnSave()
    {
        QFETCH(QString, birthday);
        QJsonObject cat = stored();
        cat.insert("birthday", birthday);
        // The lambda looks at the form before the rename. A check that fails in it leaves only the
        // lambda, but the test is still recorded as failed.
        const QJsonObject body = renameAndSave(cat, [](CatFormDialog *form) {
            auto *birth = form->findChild<LabeledDate *>(QStringLiteral("birthday"));
            QVERIFY(birth);
            QCOMPARE(birth->shownText(), QStringLiteral("2024-03-05"));
        });
        QCOMPARE(body.value("name").toString(), QStringLiteral("雪球二号"));
        QCOMPARE(body.value("birthday").toVariant(),
                 QJsonValue(CalendarDate::normalize(*CalendarDate::encode(QDate(2024, 3, 5)))).toVariant());
    }

    // A sort weight stored below zero shows as it is, and a save that leaves it alone sends it back.
    void aStoredNegativeSortIsKeptOnSave()
    {
        QJsonObject cat = stored();
        // A negative weight differs from the 5 in stored(), so the value that comes back can only
        // be the one set here.
        cat.insert("sort", -5);
        const QJsonObject body = renameAndSave(cat, [](CatFormDialog *form) {
            auto *sort = form->findChild<LabeledText *>(QStringLiteral("sort"));
            QVERIFY(sort && sort->lineEdit());
            QCOMPARE(sort->lineEdit()->text(), QStringLiteral("-5"));
        });
        QCOMPARE(body.value("sort").toInteger(), -5);
    }

    // The parent card's close mark clears that parent and opens no picker; a press elsewhere on
    // the card asks for one.
    void aParentsCloseMarkClearsItAndTheCardPicks()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        int asked = 0;
        // Counts how often a parent is asked for and answers with no cat, as when the picker is
        // closed without a choice.
        CatFormHooks::instance().pickCat = [&asked](QWidget *, QString, int) -> QCoro::Task<std::optional<QJsonObject>> {
            ++asked;
            co_return std::nullopt;
        };
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        QWidget *clear = form->findChild<QWidget *>(QStringLiteral("clear-father"));
        QVERIFY(clear);
        QTRY_VERIFY(clear->isVisible());
        // Where the form's body shows it, as a person would click it.
        const auto bringIntoView = [](QWidget *target) {
            // Climbs from the target to the nearest scroll area around it and stops there. Without
            // the scrolling, the press could land on a place outside the visible part of the form.
            for (QWidget *w = target->parentWidget(); w; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w)) {
                    area->ensureWidgetVisible(target);
                    break;
                }
        };
        bringIntoView(clear);
        win.clickOn(clear);
        // Looks for the mark by name each time instead of using the earlier pointer, so it holds
        // both when the mark is hidden and when the card is built anew.
        const auto shownClear = [form] {
            for (QWidget *w : form->findChildren<QWidget *>(QStringLiteral("clear-father")))
                if (w->isVisible())
                    return true;
            return false;
        };
        QTRY_VERIFY(!shownClear());
        QCOMPARE(form->values().fatherId, 0);
        // The mark lies on the card, so this shows that the press did not reach the card's own
        // action as well.
        QCOMPARE(asked, 0);
        QWidget *card = nullptr;
        // Takes a mother card that is visible now, again by name, since the cards may have changed
        // after the father was cleared.
        QTRY_VERIFY([&] {
            for (QWidget *w : form->findChildren<QWidget *>(QStringLiteral("mother-card")))
                if (w->isVisible())
                    card = w;
            return card != nullptr;
        }());
        bringIntoView(card);
        win.clickOn(card);
        QTRY_COMPARE(asked, 1);
        // Closing the route with false ends the show task with false, the same result as leaving
        // without a save.
        win.route()->pop(false);
        QVERIFY(!await(std::move(showing)));
    }

    void editSendsTheRecordBackWithTheFormsKeys()
    {
        BackendFixture f;
        serveLevels(f.server);
        serveStored(f.server, stored());
        f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        // The levels come with an answer of their own, after the form is already there. Waiting
        // for them means the save is made by a fully loaded form.
        QTRY_COMPARE(form->levels().size(), 1);
        form->text("sort")->setText(QStringLiteral("007"));
        // Emptying the price does not clear it: the body below still carries the stored "3500".
        form->text("price")->setText(QString());
        auto saving = form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.last().jsonObject();
        QCOMPARE(body.value("cat_no").toString(), QStringLiteral("A-7"));
        QCOMPARE(body.value("sort").toInt(), 7);
        QCOMPARE(body.value("price").toString(), QStringLiteral("3500"));
        QCOMPARE(body.value("blood").toInt(), 2);
        QCOMPARE(body.value("sex").toInt(), 2);
        QCOMPARE(body.value("sold_price").toString(), QStringLiteral("100"));
        // The record has no "is_show_age", and the edit sends 0 for it. A new cat gets 1 for the
        // same key, so a missing switch on a stored cat is not read as the default of a new one.
        QCOMPARE(body.value("is_show_age").toInt(), 0);
        // Nested father and tags are read from the record but not written back; the father travels
        // as "father_id". A record without a chip number gets no such key added either.
        QVERIFY(!body.contains("father"));
        QVERIFY(!body.contains("tags"));
        QVERIFY(!body.contains("microchip_no"));
    }

    void aSaleInsideTheFormIsNotOverwritten()
    {
        BackendFixture f;
        serveLevels(f.server);
        serveStored(f.server, stored());
        f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        FormWindow win;
        QString askedName, askedPrice;
        qint64 askedPrevious = -1;
        std::function<void()> undo;
        // Stands in for the sale sheet: it notes what the form passes on and reports a sale when
        // the id is the text "12". Without that true, the form would have no sale to take over.
        CatFormHooks::instance().saleSheet = [&](QWidget *, QString id, QString name, qint64 previous, QString price,
                                                 std::function<void()> onUndone) -> QCoro::Task<bool> {
            askedName = name;
            askedPrice = price;
            askedPrevious = previous;
            undo = onUndone;
            co_return id == u"12";
        };
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        form->text("name")->setText(QStringLiteral(" 雪球二号 "));
        // Choosing category 5 opens the sale sheet, and the category changes after the sheet has
        // reported the sale. The sheet gets the name as typed but trimmed, the price, and the
        // category to go back to, here 1.
        await(form->onCategoryPicked(5));
        QCOMPARE(form->category(), qint64(5));
        QCOMPARE(askedName, QStringLiteral("雪球二号"));
        QCOMPARE(askedPrice, QStringLiteral("3500"));
        QCOMPARE(askedPrevious, qint64(1));
        auto saving = form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.last().jsonObject();
        QCOMPARE(body.value("category").toInt(), 5);
        // stored() contains sale values from before this sale, and the plain edit above does send
        // "sold_price". After a sale made in the sheet these four keys must stay out of the body,
        // or the old values would replace the new ones.
        for (const char *key : {"sold_at", "sold_price", "buyer_province", "buyer_city"})
            QVERIFY2(!body.contains(key), key);
    }

    // Photos that reached the album while the form was open stay, one removed there stays
    // removed, and an entry changed only there is kept; the form's own edit goes with them.
    void aSaveKeepsWhatChangedElsewhere()
    {
        BackendFixture f;
        serveLevels(f.server);
        f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        const QString a = "https://a/a.jpg", b = "https://a/b.jpg", c = "https://a/c.jpg";
        QJsonObject cat = stored();
        cat.insert("photos", photoList({a, b}));
        // The form opens with `cat`, while the read made by the save gets `now`. Opened with a and
        // b, the service now has a and c: b was removed elsewhere and c was added there. The form
        // did not touch the photos, so the body must hold a and c.
        QJsonObject now = cat;
        now.insert("photos", photoList({a, c}));
        now.insert("variety", "蓝猫");
        now.insert("cat_no", "A-8");
        serveStored(f.server, now);
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, cat);
        QTRY_VERIFY(win.form());
        win.form()->text("name")->setText(QStringLiteral("雪球二号"));
        auto saving = win.form()->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cats/update/12").first().jsonObject();
        QCOMPARE(body.value("name").toString(), QStringLiteral("雪球二号"));
        // Photos are sent as JSON text, so the expected value is built by the form's own
        // photosJson().
        QCOMPARE(body.value("photos").toString(), cat_form::photosJson({a, c}));
        QCOMPARE(body.value("variety").toString(), QStringLiteral("蓝猫"));
        QCOMPARE(body.value("cat_no").toString(), QStringLiteral("A-8"));
    }

    // A field changed both here and elsewhere is asked about: "先不保存" sends nothing and keeps
    // the form as typed, "仍然覆盖" sends it.
    void aFieldChangedOnBothSidesAsksFirst()
    {
        BackendFixture f;
        serveLevels(f.server);
        f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        QJsonObject now = stored();
        // Three names meet here: the form opened with "雪球", the service now has "雪团", and "雪球二号"
        // is typed. Both sides differ from the starting value, which is what makes the form ask.
        now.insert("name", "雪团");
        serveStored(f.server, now);
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        form->text("name")->setText(QStringLiteral("雪球二号"));
        // Waits for the question, checks that it names the field in conflict, and presses the
        // button with the given object name. The button is waited for separately, since the route
        // can exist before its view does.
        const auto tapInAsk = [&win](const char *name) {
            QTRY_COMPARE(win.routes().size(), 2);
            QStringList texts;
            for (QLabel *l : win.routes().last()->findChildren<QLabel *>())
                texts << l->text();
            QVERIFY2(texts.join(u'|').contains(u"档案已在别处改过"_qs), qPrintable(texts.join(u'|')));
            QVERIFY(texts.join(u'|').contains(u"它的名字又在别处改过"_qs));
            QTRY_VERIFY(win.routes().last()->view()->findChild<QWidget *>(QLatin1String(name)));
            win.tap(win.routes().last()->view()->findChild<QWidget *>(QLatin1String(name)));
        };
        auto saving = form->submit();
        tapInAsk("cancel");
        await(std::move(saving));
        QTRY_COMPARE(win.routes().size(), 1);
        // Counted by method, so that the read before the save does not matter: it is the write
        // that must not have happened.
        QCOMPARE(f.server.count("PUT", "/api/admin/cats/update/12"), 0);
        QVERIFY(!form->saving());
        QCOMPARE(form->text("name")->text(), QStringLiteral("雪球二号"));
        // Saving again finds the same conflict and asks once more; this time the typed name goes
        // out over the other one.
        auto again = form->submit();
        tapInAsk("confirm");
        QVERIFY(await(std::move(showing)));
        QCOMPARE(f.server.requestsTo("/api/admin/cats/update/12").first().jsonObject().value("name").toString(),
                 QStringLiteral("雪球二号"));
    }

    // A save whose fresh read does not give the cat's record (gone meanwhile, an answer without
    // it) writes nothing and keeps the form as typed.
    void aSaveWithoutTheStoredRecordWritesNothing_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("status");
        // The read can fail in two ways: with an error status, or with a status of 200 and an
        // answer whose "data" is null. Both must stop the save.
        QTest::newRow("deleted") << QJsonObject{{"code", 404}, {"message", "not found"}} << 404;
        QTest::newRow("no record") << QJsonObject{{"code", 0}, {"data", QJsonValue()}} << 200;
    }
    void aSaveWithoutTheStoredRecordWritesNothing()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, status);
        BackendFixture f;
        serveLevels(f.server);
        // The write would succeed if it were sent, so a count of 0 shows that the form held it
        // back and not that the server refused it.
        f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        f.server.on("GET", "/api/admin/cats/detail/12", Answer::json(answer, status));
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        form->text("variety")->setText(QStringLiteral("蓝猫"));
        await(form->submit());
        QCOMPARE(f.server.count("PUT", "/api/admin/cats/update/12"), 0);
        // Only the start of the message is compared, as the reason after it depends on the row.
        QVERIFY2(form->error().startsWith(u"保存失败:"_qs), qPrintable(form->error()));
        QVERIFY(!form->saving());
        QCOMPARE(form->text("variety")->text(), QStringLiteral("蓝猫"));
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void leavingSoldAsksFirst()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        bool answer = false;
        int asked = 0;
        CatFormHooks::instance().leaveSold = [&](QWidget *) -> QCoro::Task<bool> {
            ++asked;
            const bool given = answer; // co_return of a capture moves from it
            co_return given;
        };
        QJsonObject sold = stored();
        sold.insert("category", 5);
        auto showing = CatFormDialog::show(&win.w, sold);
        QTRY_VERIFY(win.form());
        await(win.form()->onCategoryPicked(0));
        // A refusal leaves the cat in category 5, as if nothing had been picked. The second pick,
        // with consent, moves it to 0, and the count of 2 shows that the earlier answer was not
        // reused.
        QCOMPARE(win.form()->category(), qint64(5));
        answer = true;
        await(win.form()->onCategoryPicked(0));
        QCOMPARE(win.form()->category(), qint64(0));
        QCOMPARE(asked, 2);
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void twelveDroppedImagesReachThePhotos()
    {
        UploadFixture up;
        serveLevels(up.backend.server);
        auto queue = up.makeQueue();
        PathNamePairs files;
        for (int i = 0; i < 12; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            // No two files have the same size: they run from 4096 to 4107 bytes.
            files.append({up.file(name, 4096 + i), name});
        }
        FormWindow win;
        // There is no record, so this is a new cat's form that receives the dropped files together
        // with the queue that uploads them.
        auto showing = CatFormDialog::show(&win.w, std::nullopt, files, queue.get());
        QTRY_VERIFY(win.form());
        // Twelve uploads have to pass through the queue before their photos appear, so the wait is
        // allowed 20 seconds instead of the usual five.
        QTRY_COMPARE_WITH_TIMEOUT(win.form()->photos().size(), 12, 20000);
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    // Album photos and videos in the form leave no blank space: the scrolled body is as tall as
    // its sections, so the introduction field keeps its own height with its text at the top.
    void mediaLeaveTheIntroductionItsHeight()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        QJsonObject cat = stored();
        cat.insert("introduce", QStringLiteral("好奇心重"));
        // Photos are given here as plain addresses and the video as an object, while photoList()
        // builds photos as objects; the form accepts either shape.
        cat.insert("photos", QJsonArray{"https://cdn.example/a.jpg", "https://cdn.example/b.jpg", "https://cdn.example/c.jpg"});
        cat.insert("videos", QJsonArray{QJsonObject{{"url", "https://cdn.example/v.mp4"}}});
        auto showing = CatFormDialog::show(&win.w, cat);
        QTRY_VERIFY(win.form());
        auto *editor = win.form()->findChild<QWidget *>("intro")->findChild<QPlainTextEdit *>();
        QTRY_VERIFY(editor->isVisible());
        // Shown comes before laid out (the layout is posted): wait for the layout, then its result.
        // The box holds the editor and its 8-px margins (with the document's 4, the text's 12).
        QTRY_COMPARE(editor->parentWidget()->height(), editor->height() + 16);
        // The upper of the two 8-px margins: the text begins at the top of its box and is not
        // centred in spare room.
        QCOMPARE(editor->y(), 8);
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    // The introduction field starts at three lines, grows with its text and stops at ten.
    void theIntroductionGrowsWithItsText()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        auto *editor = win.form()->findChild<QWidget *>("intro")->findChild<QPlainTextEdit *>();
        // Sets a text of the given number of lines through the form's field and lets the posted
        // layout run before the height is read. Without processEvents() it could return the height
        // of the text before.
        auto heightFor = [&](int lines) {
            QStringList text;
            for (int i = 0; i < lines; ++i)
                text << QStringLiteral("第%1行").arg(i);
            win.form()->text("intro")->setText(text.join(u'\n'));
            QCoreApplication::processEvents();
            return editor->height();
        };
        const int one = heightFor(1);
        // One and three lines give the same height, which is the lower limit; ten and thirty give
        // the same one, which is the upper.
        QCOMPARE(heightFor(3), one);
        const int five = heightFor(5);
        QVERIFY(five > one);
        const int ten = heightFor(10);
        QVERIFY(ten > five);
        QCOMPARE(heightFor(30), ten);
        // Checked straight after the thirty lines: the field also shrinks again when text is taken
        // out.
        QVERIFY(heightFor(2) < five);
        // A long paragraph grows by its wrapped lines.
        win.form()->text("intro")->setText(QString(400, QChar(0x732B)));
        // 400 characters without a line break must reach the ten-line limit by wrapping alone.
        // Counting line breaks would give one line and the smallest height.
        QTRY_COMPARE(editor->height(), ten);
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    // Escape closes the form without saving, also while a field has the keyboard.
    void escapeInAFieldCloses()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        QTRY_VERIFY(win.form()->isVisible()); // shown once its entrance is over
        // Shortcuts answer only in the active window.
        win.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win.w));
        QLineEdit *name = win.form()->nameField();
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        // Through the window, as the platform delivers it: the key passes the shortcuts first.
        QTest::keyClick(win.w.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!win.route());
        QVERIFY(!await(std::move(showing)));
        // The name field was in focus but no save was started, so leaving by the keyboard must not
        // write anything.
        QCOMPARE(f.server.count("PUT", "/api/admin/cats/update/12"), 0);
    }

    // A price the record cannot hold says why in the error line; nothing is cut, rounded or sent.
    void aPriceBeyondTheRecordIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        // 99,999,999,999 lies above the largest price of 9,999,999.99. The other row is small
        // enough but has a third decimal, 1200.555, which must be refused and not rounded.
        QTest::newRow("eleven digits") << "price" << "99999999999" << QStringLiteral("售价最多 9,999,999.99 元");
        QTest::newRow("three decimals") << "base_price" << "1200.555" << QStringLiteral("底价最多两位小数(到分)");
    }
    void aPriceBeyondTheRecordIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        BackendFixture f;
        serveLevels(f.server);
        serveStored(f.server, stored());
        f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{{"code", 0}}));
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        form->text(field)->setText(typed);
        await(form->submit());
        QCOMPARE(form->error(), error);
        QVERIFY(!form->saving());
        QCOMPARE(f.server.count("PUT", "/api/admin/cats/update/12"), 0);
        // The limit itself is still accepted, in both fields, and is sent as the text that was
        // typed. The same form is used, which shows that a refused save can be corrected and
        // repeated.
        form->text(field)->setText(QStringLiteral("9999999.99"));
        auto saving = form->submit();
        QVERIFY(await(std::move(showing)));
        QCOMPARE(f.server.requestsTo("/api/admin/cats/update/12").first().jsonObject().value(field).toString(), QStringLiteral("9999999.99"));
    }

    void chipRulesAndTakenAnswers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("chipError"); // empty: none
        QTest::addColumn<QString>("error");
        // A status of 0 marks a number that must be refused before the request. "12345" has five
        // characters where at least nine are needed.
        QTest::newRow("format refused") << "12345" << 0 << QJsonObject{}
                                        << QStringLiteral("芯片号格式不对:应为 9–20 位数字或字母")
                                        << QStringLiteral("芯片号格式不对:应为 9–20 位数字或字母");
        // The answer's message is empty, so the text has to be made from "cat_name". The same
        // sentence stands at the chip field and, after "保存失败:", in the error line.
        QTest::newRow("taken by name")
            << "900123456789012" << 409 << QJsonObject{{"code", "MICROCHIP_TAKEN"}, {"message", ""}, {"cat_name", "团子"}}
            << QStringLiteral("这个芯片号已录在「团子」名下") << QStringLiteral("保存失败:这个芯片号已录在「团子」名下");
        // The status is also 409, but the code is a different one. The chip field then gets no
        // message, and the service's own words go to the error line.
        QTest::newRow("another conflict") << "900123456789012" << 409
                                          << QJsonObject{{"code", "OTHER"}, {"message", "别的冲突"}} << QString()
                                          << QStringLiteral("保存失败:别的冲突");
    }
    void chipRulesAndTakenAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, chipError);
        QFETCH(QString, error);
        BackendFixture f;
        serveLevels(f.server);
        if (status)
            f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(answer, status));
        QJsonObject cat = stored();
        // The key is present with a null value, and that is enough for the chip fields to show. A
        // record without the key, like the one in stored(), gets no "microchip_no" in its body.
        cat.insert("microchip_no", QJsonValue());
        serveStored(f.server, cat);
        FormWindow win;
        auto showing = CatFormDialog::show(&win.w, cat);
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        QVERIFY(form->chipFieldsShown());
        QCOMPARE(form->chipHintText(), QStringLiteral("可粘贴，或用读卡器直接扫入"));
        form->text("chip")->setText(typed);
        QVERIFY(!form->chipHintText().isEmpty());
        await(form->submit());
        // No chip message and an empty one both read as an empty string here, which is how the
        // table writes "none".
        QCOMPARE(form->chipError().value_or(QString()), chipError);
        QCOMPARE(form->error(), error);
        QVERIFY(!form->saving());
        // A number with a wrong format sends nothing; the other rows send exactly one write, and
        // it carries the number as typed.
        QCOMPARE(f.server.count("PUT", "/api/admin/cats/update/12"), status ? 1 : 0);
        if (status)
            QCOMPARE(f.server.last().jsonObject().value("microchip_no").toString(), QStringLiteral("900123456789012"));
        // After a refused number, the next keystroke clears both messages.
        form->text("chip")->setText(typed + u'1');
        QVERIFY(!form->chipError());
        // The keystroke takes back only messages about the chip. In the row "another conflict"
        // there was none at the field, so the error line keeps its text.
        QCOMPARE(form->error(), chipError.isEmpty() ? error : QString());
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void introNeedsADraftOrTemperWords()
    {
        BackendFixture f;
        serveLevels(f.server);
        FormWindow win;
        int opened = 0;
        QJsonObject facts;
        std::optional<qint64> askedId;
        // Stands in for the introduction dialog: it keeps what it was given and returns a text
        // with the number of the opening, so the versions can be told apart.
        CatFormHooks::instance().introDialog = [&](QWidget *, std::optional<qint64> id, QString,
                                                   QJsonObject given) -> QCoro::Task<std::optional<QString>> {
            ++opened;
            facts = given;
            askedId = id;
            co_return QStringLiteral("第%1版介绍").arg(opened);
        };
        auto showing = CatFormDialog::show(&win.w);
        QTRY_VERIFY(win.form());
        CatFormDialog *form = win.form();
        // Three characters are too few for a draft, and a toast says what is needed instead.
        // "很亲人的" with four opens the dialog.
        form->text("intro")->setText(QStringLiteral("很亲人"));
        await(form->openIntroAi());
        QCOMPARE(opened, 0);
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("先写几句介绍或设置性格")));
        form->text("intro")->setText(QStringLiteral("很亲人的"));
        form->text("name")->setText(QStringLiteral("团子"));
        await(form->openIntroAi());
        await(form->openIntroAi());
        QCOMPARE(opened, 2);
        // A cat that has not been saved has no id yet, so the dialog gets none and has to work
        // from the facts.
        QVERIFY(!askedId);
        QCOMPARE(facts.value("name").toString(), QStringLiteral("团子"));
        QCOMPARE(facts.value("sex").toInt(), 1);
        QCOMPARE(facts.value("category").toInt(), 0);
        QVERIFY(facts.contains("birthday"));
        QCOMPARE(form->text("intro")->text(), QStringLiteral("第2版介绍"));
        // Two versions were taken one after the other, yet the text that comes back is the one
        // typed by hand and not "第1版介绍". It can be restored once; after that nothing is kept.
        form->restoreIntro();
        QCOMPARE(form->text("intro")->text(), QStringLiteral("很亲人的"));
        QVERIFY(!form->introBeforeAi());
        // The first form must be gone before the second opens in the same window, or form() could
        // still find the old one.
        win.route()->pop();
        await(std::move(showing));

        // Edit mode: a short draft opens only with hand-entered temperament words.
        f.server.on("GET", "/api/admin/cat/12/traits",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"temper", QJsonObject{{"source", "manual"},
                                                                                     {"words", QJsonArray{"黏人"}}}}}}}));
        // stored() has no introduction at all, so it is the word "黏人", marked as entered by hand,
        // that lets the dialog open.
        auto editing = CatFormDialog::show(&win.w, stored());
        QTRY_VERIFY(win.form() && win.form()->isEdit());
        await(win.form()->openIntroAi());
        QCOMPARE(opened, 3);
        QCOMPARE(askedId.value_or(0), qint64(12));
        // The facts carry the father as a name, not as the record's nested object.
        QCOMPARE(facts.value("father").toString(), QStringLiteral("墨砚"));
        // From the three tags, the object gives its name without the spaces, the string stays as
        // it is, and the number 4 is left out.
        QCOMPARE(facts.value("tags").toArray(), (QJsonArray{"亲人", "胆小"}));
        win.route()->pop();
        await(std::move(editing));
    }
};

class TestPetIntro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionsAndPrevious()
    {
        BackendFixture f;
        // The answers are given in this order: a version with spaces around it, a blank one, and a
        // second version. The dialog asks for the first by itself on opening, and each load()
        // below takes the next.
        f.server.queue("POST", "/api/agent/pet-intro/enrich",
                       {Answer::json(QJsonObject{{"text", " 第一版 "}}), Answer::json(QJsonObject{{"text", "  "}}),
                        Answer::json(QJsonObject{{"text", "第二版"}})});
        FormWindow win;
        auto showing = PetIntroDialog::show(&win.w, std::nullopt, QStringLiteral("很亲人的"), QJsonObject{});
        QTRY_VERIFY(win.intro());
        PetIntroDialog *d = win.intro();
        QTRY_COMPARE(d->result().value_or(QString()), QStringLiteral("第一版"));
        QVERIFY(!d->loading());
        const QJsonObject first = f.server.last().jsonObject();
        // The whole body is compared: with no id, no facts and no earlier version, the draft is
        // all that is sent.
        QCOMPARE(first, (QJsonObject{{"draft", "很亲人的"}}));
        // A blank answer fails; the version shown stays and can still be used.
        await(d->load());
        QVERIFY(d->failed());
        QCOMPARE(d->result().value_or(QString()), QStringLiteral("第一版"));
        QCOMPARE(d->primaryLabel(), QStringLiteral("用这版"));
        // The request that failed already named the version shown, so the service can write a
        // different one.
        QCOMPARE(f.server.last().jsonObject().value("previous").toString(), QStringLiteral("第一版"));
        await(d->load());
        QCOMPARE(d->result().value_or(QString()), QStringLiteral("第二版"));
        // Closes the dialog and makes the version shown the result of the show task, here the
        // second one.
        d->use();
        QCOMPARE(await(std::move(showing)).value_or(QString()), QStringLiteral("第二版"));
    }

    // The version shown fades to 35 % while another is asked for and comes back to full when
    // the answer is in, each over the fast motion duration.
    void theShownVersionFadesWhileAsking()
    {
        AT::setReduceMotion(false); // a class before this one in the program may have left it on
        BackendFixture f;
        f.server.queue("POST", "/api/agent/pet-intro/enrich",
                       {Answer::json(QJsonObject{{"text", "第一版"}}), Answer::json(QJsonObject{{"text", "第二版"}}).held()});
        FormWindow win;
        auto showing = PetIntroDialog::show(&win.w, std::nullopt, QStringLiteral("很亲人的"), QJsonObject{});
        QTRY_VERIFY(win.intro() && win.intro()->result());
        PetIntroDialog *d = win.intro();
        // Gives the fade only while it is running, so a finished one counts as none, and the test
        // can wait for its end with the same call.
        const auto dim = [d]() -> QPropertyAnimation * {
            auto *a = d->findChild<QPropertyAnimation *>(QStringLiteral("intro-dim"));
            return a && a->state() == QAbstractAnimation::Running ? a : nullptr;
        };
        QVERIFY(!dim());
        // load() runs up to its first wait before it returns, so the loading state and the fade
        // can be checked at once.
        auto asking = d->load();
        QVERIFY(d->loading());
        QVERIFY(dim());
        QCOMPARE(dim()->duration(), 120);
        QCOMPARE(dim()->startValue().toReal(), 1.0);
        QCOMPARE(dim()->endValue().toReal(), 0.35);
        // The fade out has to be finished before the answer is released: only then does the way
        // back start at 0.35. Cut short, it could start from a value in between.
        QTRY_VERIFY(!dim());
        // The request must have reached the server, or releaseHeld() would find nothing to let go
        // and the await below would have no answer.
        QTRY_COMPARE(f.server.heldCount(), 1);
        f.server.releaseHeld();
        await(std::move(asking));
        QCOMPARE(d->result().value_or(QString()), QStringLiteral("第二版"));
        // Checked directly after the answer, since the fade back lasts just 120 ms.
        QVERIFY(dim());
        QCOMPARE(dim()->duration(), 120);
        QCOMPARE(dim()->startValue().toReal(), 0.35);
        QCOMPARE(dim()->endValue().toReal(), 1.0);
        d->use();
        await(std::move(showing));
    }

    // A version reads at 13 px, like the dialog's other texts, its lines 1.75 × 13 apart: read off
    // the painted lines of a long one.
    void aVersionReadsAt13WithRoomyLines()
    {
        BackendFixture f;
        // 120 equal characters without a break wrap over several lines and make the painted lines
        // alike, so their tops can be compared.
        f.server.on("POST", "/api/agent/pet-intro/enrich", Answer::json(QJsonObject{{"text", QString(120, QChar(0x732B))}}));
        FormWindow win;
        auto showing = PetIntroDialog::show(&win.w, std::nullopt, QStringLiteral("很亲人的"), QJsonObject{});
        QTRY_VERIFY(win.intro() && win.intro()->result());
        QVERIFY(settleFor(200));
        auto *text = win.intro()->findChild<QLabel *>(QStringLiteral("intro-text"));
        QVERIFY(text);
        QCOMPARE(text->font().pixelSize(), 13);
        QImage img = text->grab().toImage();
        const QList<int> tops = inkedBandTops(img);
        // Three lines give at least two distances to measure.
        QVERIFY2(tops.size() >= 3, qPrintable(QString::number(tops.size()) + u" lines painted"_qs));
        // 1.75 × 13 is 22.75 px, while the tops are whole pixels. Distances of 22 and 23 both lie
        // within the tolerance of 1; 21 or 24 would fail.
        for (qsizetype i = 1; i < tops.size(); ++i)
            QVERIFY2(qAbs(tops[i] - tops[i - 1] - 22.75) < 1.0,
                     qPrintable(u"line %1 starts %2 px below the one above"_qs.arg(i + 1).arg(tops[i] - tops[i - 1])));
        win.intro()->use();
        await(std::move(showing));
    }

    void aFirstFailureOffersRetry()
    {
        BackendFixture f;
        // A blank text counts as a failure even though the request itself succeeds. With no
        // version to fall back on, the main button offers a retry, and there is no button for
        // another version.
        f.server.on("POST", "/api/agent/pet-intro/enrich", Answer::json(QJsonObject{{"text", ""}}));
        FormWindow win;
        auto showing = PetIntroDialog::show(&win.w, 12, QStringLiteral("草稿"), QJsonObject{{"name", "团子"}});
        QTRY_VERIFY(win.intro() && win.intro()->failed());
        QCOMPARE(win.intro()->primaryLabel(), QStringLiteral("重试"));
        QVERIFY(!win.intro()->anotherButton());
        const QJsonObject body = f.server.last().jsonObject();
        // The id and the facts given to show() are passed on in the request, unlike in the first
        // test, where both were absent.
        QCOMPARE(body.value("cat_id").toInt(), 12);
        QCOMPARE(body.value("facts").toObject().value("name").toString(), QStringLiteral("团子"));
        win.intro()->use(); // nothing to use
        // The dialog is still on its route after use(), so it has to be closed here, and the show
        // task ends without a text.
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void theWaitIsLimited()
    {
        BackendFixture f;
        // The answer is held and not released in this test, so the dialog can only leave its
        // waiting state through the time limit.
        f.server.on("POST", "/api/agent/pet-intro/enrich", Answer::json(QJsonObject{{"text", "迟到"}}).held());
        AgentApiService::setTimeScaleForTests(0.001); // 120 s become 120 ms
        FormWindow win;
        auto showing = PetIntroDialog::show(&win.w, std::nullopt, QStringLiteral("草稿"), {});
        QTRY_VERIFY_WITH_TIMEOUT(win.intro() && win.intro()->failed(), 5000);
        // The scale is shared by the whole program, so it is set back to 1 as soon as the limit
        // has been seen to work; later tests would otherwise run into limits a thousand times
        // shorter.
        AgentApiService::setTimeScaleForTests(1);
        QVERIFY(!win.intro()->result());
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }
};

// Both classes are registered separately and take their meta-object code from the one .moc file
// included after them.
MEWSTEAD_TEST(TestCatForm)
MEWSTEAD_TEST(TestPetIntro)
#include "test_cat_form.moc"
