/*
 * Opens the record form against a loopback server and checks what it sends, shows and remembers. A
 * test registers its answers first, then opens the window, calls RecordFormDialog::show and waits
 * until the form can be found in the window's route. The task that show returns carries the
 * outcome: true once a record is saved, false when the route is popped. A submit expected to be
 * refused is awaited on the form itself; one expected to save is started, and the task of show is
 * awaited instead. Request bodies and PUT paths are then read back from the server's log.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/prefs/recent_pets.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/care/diet_memory.h"
#include "desktop/features/care/food_section.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {

// The destructor empties the CareServices singleton, so a picker installed by one test does not
// reach the next. Install services after the window is made and let them go with it.
struct FormWindow : OverlayWindow {
    FormWindow() : OverlayWindow(WindowSetup{.size = QSize(1000, 900)}) {}
    ~FormWindow() { CareServices::instance() = {}; }
    // Null while no route is open and until the form exists inside it, so tests poll this before
    // they keep the pointer.
    RecordFormDialog *form() const { return route() ? route()->findChild<RecordFormDialog *>() : nullptr; }
    // Reads the toasts that exist at the moment of the call; a toast that follows a request has to
    // be waited for by calling this again.
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
};

QJsonObject cat(qint64 id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", QString::fromUtf8(name)}, {"thumb", ""}};
}

// Ids follow the position in the list: 疫苗 1, 驱虫 2, 饮食 3, 看病 4, 日常 5. The tests pass these numbers
// as initialEventId and to pickType, so a new name belongs at the end.
QJsonArray events()
{
    QJsonArray out;
    const QStringList names{"疫苗", "驱虫", "饮食", "看病", "日常"};
    for (int i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
    return out;
}

// The answers a form needs from opening to saving. A test that wants another answer registers it
// after this call, as the confirmFails row does, or queues answers for one route, as the edit test
// does.
void serveCare(LoopbackServer &s, const QJsonArray &todos = {})
{
    s.on("GET", "/api/admin/common/events", Answer::json(QJsonObject{{"code", 0}, {"data", events()}}));
    s.on("GET", "/api/admin/common/event/reminds", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", todos}}}}));
    // Cat 2 is the one cat with a parent, so a selection that holds it brings up the hint about
    // parents.
    s.on("GET", "/api/admin/cats/parent-bound",
         Answer::json(QJsonObject{{"data", QJsonObject{{"bound_cat_ids", QJsonArray{2}}}}}));
    s.on("POST", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"data", QJsonObject{{"id", 77}}}}));
    s.on("PUT", "/api/admin/cat/record/*", Answer::json(QJsonObject{{"code", 0}}));
    // Confirming for a single cat works except for cat 2. A to-do for cats 1 and 2 thus ends half
    // done: /cats/1/confirm answers 200 and /cats/2/confirm answers 500.
    s.on("PUT", "/api/admin/common/event/reminds/*", [](const RecordedRequest &r) {
        if (r.rest.contains(QStringLiteral("/cats/2/")))
            return Answer::json(QJsonObject{{"message", "confirm failed"}}, 500);
        return Answer::json(QJsonObject{{"code", 0}});
    });
    // The route for a to-do confirmed as a whole, taken when its cats array is empty.
    s.on("PUT", "/api/admin/common/event/confirm/*", Answer::json(QJsonObject{{"code", 0}}));
}

// The event id is fixed at 1, which is 疫苗 in events(), so the to-do can match a vaccine record and
// no other type. The time is in milliseconds since the epoch.
QJsonObject vaccineTodo(qint64 id, const char *name, qint64 at, const QJsonArray &cats)
{
    return QJsonObject{{"id", id}, {"name", QString::fromUtf8(name)}, {"event_id", 1}, {"event_time", at},
                       {"cats", cats}};
}

// Paths in the order the server logged them, from every PUT route, so an empty list proves that
// neither a record was edited nor a to-do confirmed.
QStringList puts(const LoopbackServer &s)
{
    QStringList out;
    for (const RecordedRequest &r : s.requests())
        if (r.method == "PUT")
            out << r.path;
    return out;
}

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data is not a test but
// supplies the rows for the slot it is named after.
class TestRecordForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newVaccineRecordLinksTheTodoAndSaysWhenItWasNotMarked()
    {
        BackendFixture f;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // To-do 6 is both the nearer one and the one that names picked cats, so the match expected
        // below does not tell which of the two decides it.
        serveCare(f.server, QJsonArray{vaccineTodo(5, "第二针", now + 3 * 86'400'000LL, QJsonArray{}),
                                       vaccineTodo(6, "加强针", now + 86'400'000LL,
                                                   QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}})});
        FormWindow win;
        // The cats are given out of id order on purpose: the parent-bound query must read 3,1,2
        // and cat_ids in the body must keep the same order.
        auto showing = RecordFormDialog::show(
            &win.w, RecordFormArgs{.preselectedCats = {cat(3, "小白"), cat(1, "团子"), cat(2, "奶糖")},
                                   .initialEventId = 1});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        QTRY_COMPARE(f.server.count("/api/admin/common/event/reminds"), 1);
        // The to-dos arrive after the form is already up. Reading matchedTodoId before both are in
        // the draft would test an unfinished state.
        QTRY_COMPARE(form->draft().pendingTodos.size(), 2);
        QTRY_VERIFY(form->todoStripShown());
        QCOMPARE(form->draft().matchedTodoId, std::optional<qint64>(6));
        QTRY_COMPARE(form->publishHint(), u"已有家长的崽崽,家长也会看到"_qs);
        QCOMPARE(f.server.requestsTo("/api/admin/cats/parent-bound").first().queryValue("cat_ids"), u"3,1,2"_qs);

        // Two refusals come from the form itself: first nothing is chosen, then 自定义 is chosen
        // without a name typed. The count of zero shows that the first one never reached the
        // server.
        await(form->submit());
        QCOMPARE(form->error(), u"请补全疫苗信息"_qs);
        QCOMPARE(f.server.count("/api/admin/cat/record/v2"), 0);
        form->setChoice("vaccine_type", "传染病疫苗");
        form->setChoice("vaccine_name", "自定义");
        await(form->submit());
        QCOMPARE(form->error(), u"请填写自定义疫苗名称"_qs);
        // The blanks around the name are dropped on the way out: the body carries 猫三联.
        form->customText("vaccine_name")->setText(" 猫三联 ");
        form->setChoice("vaccine_tag", "第一针");
        form->setRemind(true, 365);
        // An empty price leaves the key out of the body altogether, rather than sending an empty
        // or zero price.
        form->price()->setText("");
        (void)form->submit();
        // The server's log is read after this, because the task of show ends when the saving is
        // over, confirmations included.
        QVERIFY(await(std::move(showing)));

        const QJsonObject body = f.server.requestsTo("/api/admin/cat/record/v2").first().jsonObject();
        QCOMPARE(body.value("cat_ids").toArray(), (QJsonArray{3, 1, 2}));
        QCOMPARE(body.value("related_type"), QJsonValue("reminder"));
        QCOMPARE(body.value("related_id"), QJsonValue(6));
        QCOMPARE(body.value("tag"), QJsonValue("第一针"));
        QVERIFY(!body.contains("price"));
        // The value of extra is JSON written as text inside the JSON body, so it is parsed a
        // second time.
        const QJsonObject extra = QJsonDocument::fromJson(body.value("extra").toString().toUtf8()).object();
        QCOMPARE(extra.value("vaccine_name"), QJsonValue("猫三联"));
        QCOMPARE(extra.value("vaccine_remind_days"), QJsonValue(365));
        // Cats 1 then 2 in the to-do's order; the second fails, so the to-do is not reported done.
        QCOMPARE(puts(f.server), (QStringList{"/api/admin/common/event/reminds/6/cats/1/confirm",
                                              "/api/admin/common/event/reminds/6/cats/2/confirm"}));
        // The record itself was saved, hence the true result above; the toast is where the user
        // learns that the to-do was left open.
        QTRY_VERIFY(win.toastTexts().contains(u"已记录 · 待办没标上,去待办里点一下"_qs));
        // Saving also puts all three cats of the record into the recent pets.
        QCOMPARE(RecentPets::load().size(), 3);
    }

    // A to-do done on saving is told: the to-do list beside the form reads its to-dos again;
    // a to-do none of whose confirmations went through is not.
    void aTodoDoneOnSavingIsToldToTheTodoList_data()
    {
        QTest::addColumn<QJsonArray>("todoCats");
        QTest::addColumn<bool>("confirmFails");
        QTest::addColumn<bool>("told");
        // With no cats named, one confirmation covers the to-do, so it either goes through or
        // fails entirely. The last row uses the same to-do with that route failing.
        QTest::newRow("whole to-do") << QJsonArray{} << false << true;
        // Cat 1 is confirmed, cat 2 fails: the part done is told.
        QTest::newRow("done for some cats") << QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}} << false << true;
        QTest::newRow("nothing went through") << QJsonArray{} << true << false;
    }
    void aTodoDoneOnSavingIsToldToTheTodoList()
    {
        // The number of reads of the reminds route is the measure: 1 when the list has loaded, 2
        // when the form has read them too, and 3 if the list was told and read again.
        QFETCH(QJsonArray, todoCats);
        QFETCH(bool, confirmFails);
        QFETCH(bool, told);
        BackendFixture f;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        serveCare(f.server, QJsonArray{vaccineTodo(6, "加强针", now + 86'400'000LL, todoCats)});
        // This replaces the answer from serveCare and has to come before the form submits.
        if (confirmFails)
            f.server.on("PUT", "/api/admin/common/event/confirm/*", Answer::json(QJsonObject{{"message", "down"}}, 500));
        FormWindow win;
        // The list belongs to the window's widget and is loaded before the form opens, so the
        // first read is surely its own and not the form's.
        auto *list = new ReminderView(&win.w);
        list->setGeometry(0, 0, 1000, 900);
        list->show();
        QTRY_COMPARE(f.server.count("/api/admin/common/event/reminds"), 1);
        // Attached before the form opens, so no change told during the saving can be missed.
        QSignalSpy changes(&RecordChanges::instance(), &RecordChanges::changed);
        auto showing = RecordFormDialog::show(
            &win.w, RecordFormArgs{.preselectedCats = {cat(1, "团子"), cat(2, "奶糖")}, .initialEventId = 1});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        QTRY_VERIFY(form->todoStripShown());
        QCOMPARE(f.server.count("/api/admin/common/event/reminds"), 2);
        form->setChoice("vaccine_type", "狂犬疫苗");
        form->setChoice("vaccine_name", "妙三多");
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        // A confirmation was tried in every row; without this, the row that expects silence would
        // also pass if the form had never linked the to-do.
        QVERIFY(!puts(f.server).isEmpty());
        // Saving may tell of other changes as well, so the spy is searched for the reminder kind
        // with id 6, which travels as text.
        bool toldTodo = false;
        for (const QList<QVariant> &c : changes)
            toldTodo = toldTodo || (c.at(0).toString() == RecordChanges::reminder && c.at(1).toString() == u"6"_qs);
        QCOMPARE(toldTodo, told);
        // A reload comes a little later and is waited for. Where nothing is told there is no event
        // to wait for, so the count is read at once.
        if (told)
            QTRY_COMPARE(f.server.count("/api/admin/common/event/reminds"), 3);
        else
            QCOMPARE(f.server.count("/api/admin/common/event/reminds"), 2);
    }

    void switchOffSendsNoLinkAndConfirmsNothing()
    {
        BackendFixture f;
        // A to-do with no cats and a time of 0 is still offered to cat 4.
        serveCare(f.server, QJsonArray{vaccineTodo(9, "全舍驱虫", 0, QJsonArray{})});
        FormWindow win;
        auto showing = RecordFormDialog::show(
            &win.w, RecordFormArgs{.preselectedCats = {cat(4, "a")}, .initialEventId = 1, .types = {}});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        QTRY_VERIFY(form->todoStripShown());
        // The switch is turned off before the type changes, so that going to 日常 and back to 疫苗
        // shows whether the draft keeps the choice or falls back to on.
        form->setCompleteTodo(false);
        form->pickType(5); // 日常: the strip goes with the type
        QVERIFY(!form->todoStripShown());
        form->pickType(1);
        QVERIFY(form->todoStripShown());
        QVERIFY(!form->draft().completeTodo); // the same to-do keeps the switch as it was
        form->setChoice("vaccine_type", "狂犬疫苗");
        form->setChoice("vaccine_name", "妙三多");
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cat/record/v2").first().jsonObject();
        // No related_type in the body and no PUT at all: the switch governs both the link in the
        // record and the confirmation after it.
        QVERIFY(!body.contains("related_type"));
        QVERIFY(puts(f.server).isEmpty());
    }

    void scopeByTypeUntilPicked()
    {
        BackendFixture f;
        serveCare(f.server);
        FormWindow win;
        auto showing = RecordFormDialog::show(&win.w, RecordFormArgs{.preselectedCats = {cat(4, "a")}, .initialEventId = 4});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        // The scope follows the type until the user picks one: type 4 gives 0 and type 5 gives 3.
        // After pickScope(1), going back to type 4 leaves it at 1 instead of 0.
        QCOMPARE(form->draft().scope(), 0);
        QCOMPARE(form->publishHint(), u"生病、看病、给药、住院、康复、异常默认只有宠舍内部看得到"_qs);
        // The note carries the information mark.
        const QLabel *mark = form->findChild<QLabel *>("publishHintMark");
        // The mark is a label with a single icon glyph, so its length is checked before the first
        // character is compared with the icon.
        QVERIFY(mark && mark->text().size() == 1 && mewstead::test::drawsIcon(mark->text().at(0).unicode(), u"info_outline"_qs));
        form->pickType(5);
        QCOMPARE(form->draft().scope(), 3);
        form->pickScope(1);
        form->pickType(4);
        QCOMPARE(form->draft().scope(), 1);
        // Leaving without saving ends the task of show with false. The test still awaits it, so
        // the dialog is finished before the window goes.
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void editPutsAndKeepsTheFormOnFailure()
    {
        BackendFixture f;
        serveCare(f.server, QJsonArray{vaccineTodo(9, "x", 0, QJsonArray{})});
        // Queued answers are used up in order: the first PUT is refused with 400, the second goes
        // through.
        f.server.queue("PUT", "/api/admin/cat/record/*",
                       {Answer::json(QJsonObject{{"message", "记录已锁定"}}, 400), Answer::json(QJsonObject{{"code", 0}})});
        // The values come in mixed types, numbers as text among them, and the form has to read
        // them all: is_public "1" with parent_visible 1 becomes scope 3, and a price of "0" shows
        // as an empty field.
        const QJsonObject record{{"id", "12"},       {"cat", QJsonObject{{"id", 4}, {"name", "a"}}},
                                 {"event_id", 5},    {"event_name", "日常"},
                                 {"event_desc", "x"}, {"is_public", "1"},
                                 {"parent_visible", 1}, {"price", "0"}};
        FormWindow win;
        auto showing = RecordFormDialog::show(&win.w, RecordFormArgs{.record = record});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        QCOMPARE(form->draft().scope(), 3);
        QVERIFY(form->price()->text().isEmpty());
        QVERIFY(!form->todoStripShown());
        // After the refusal the form stays open with the server's message behind its own prefix.
        // The saving flag must be down again, or the second submit could not go out.
        await(form->submit());
        QVERIFY(form->error().startsWith(u"保存失败:"_qs));
        QVERIFY(form->error().contains(u"记录已锁定"_qs));
        QVERIFY(!form->saving());
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        // Both PUTs went to this path; the last one is the attempt that was accepted.
        const RecordedRequest put = f.server.requestsTo("/api/admin/cat/record/12").last();
        // Scope 3 goes out with a boolean false here, though the record came in with the number 1.
        QCOMPARE(put.jsonObject().value("parent_visible"), QJsonValue(false));
        // Editing does not even ask for to-dos. The hidden strip alone would not show this, since
        // to-do 9 is for event 1 and the record is of event 5.
        QCOMPARE(f.server.count("/api/admin/common/event/reminds"), 0);
    }

    // The vaccine section's choices and the reminder's intervals are the kit's segments; a click on
    // one picks it.
    void vaccineChoicesAreSegments()
    {
        BackendFixture f;
        serveCare(f.server);
        FormWindow win;
        auto showing = RecordFormDialog::show(&win.w, RecordFormArgs{.preselectedCats = {cat(4, "a")}, .initialEventId = 1});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        // The reminder is switched on first because its interval row is one of the four Segmented
        // counted below.
        form->setRemind(true, 21);
        // The form's body scrolls: the segments are tapped where they are.
        QWidget *section = nullptr;
        // The lookup sits inside the retried condition, so each try searches afresh until the
        // section is there and visible.
        QTRY_VERIFY((section = form->findChild<QWidget *>(QStringLiteral("vaccineSection"))) && section->isVisible());
        QCOMPARE(section->findChildren<Segmented *>().size(), 4); // type, name, dose, interval
        // A segment's object name is "segment_" followed by its value, which is the text for a
        // vaccine and the number of days for an interval.
        win.tap(section->findChild<QWidget *>(u"segment_狂犬疫苗"_qs));
        QTRY_COMPARE(form->draft().vaccineType, std::optional<QString>(u"狂犬疫苗"_qs));
        // The section is looked up again after the first pick, so the second tap does not depend
        // on the old widget having survived it.
        QTRY_VERIFY((section = form->findChild<QWidget *>(QStringLiteral("vaccineSection"))) && section->isVisible());
        win.tap(section->findChild<QWidget *>(QStringLiteral("segment_365")));
        QTRY_COMPARE(form->draft().remindDays, 365);
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void readOnlyAccountSendsNothing()
    {
        BackendFixture f;
        serveCare(f.server);
        // The flag is static and outlives the form, so it is set back before the test ends.
        Backend::setReadOnly(true);
        FormWindow win;
        auto showing = RecordFormDialog::show(&win.w, RecordFormArgs{.preselectedCats = {cat(4, "a")}, .initialEventId = 5});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        // The refusal shows up in the form like a failed save, with the same prefix, yet nothing
        // was posted.
        await(form->submit());
        QCOMPARE(form->error(), u"保存失败:只读账号,无编辑权限"_qs);
        QCOMPARE(f.server.count("/api/admin/cat/record/v2"), 0);
        Backend::setReadOnly(false);
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void pickerReplacesTheCats()
    {
        BackendFixture f;
        serveCare(f.server);
        FormWindow win;
        CareServices::instance().pickCats = [](QWidget *, QString title, QList<QJsonObject> preselected)
            -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            if (title != u"选择要记录的宠物" || preselected.size() != 1)
                co_return std::nullopt;
            co_return QList<QJsonObject>{cat(8, "b"), cat(9, "c")};
        };
        auto showing = RecordFormDialog::show(&win.w, RecordFormArgs{.preselectedCats = {cat(4, "a")}, .initialEventId = 5});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        await(form->addCats());
        // The picked cats take the place of cat 4 instead of joining it, which is why the picker
        // is handed the present selection.
        QCOMPARE(form->draft().catIds(), (QList<qint64>{8, 9}));
        form->removeCat(8);
        QCOMPARE(form->draft().catIds(), QList<qint64>{9});
        win.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }

    void dietRecordWritesTheFoodPartAndRemembersIt()
    {
        BackendFixture f;
        serveCare(f.server);
        FormWindow win;
        auto showing = RecordFormDialog::show(
            &win.w, RecordFormArgs{.preselectedCats = {cat(4, "a"), cat(5, "b")}, .initialEventId = 3});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        FoodSection *food = form->food();
        QVERIFY(food->isVisibleTo(form));
        // A diet record starts with the commercial kind already chosen, so the brand is asked for
        // without any pick.
        QCOMPARE(food->kind(), std::optional<FoodKind>(FoodKind::commercial));
        // The filter refuses a whole text and leaves the field as it was. "12." is accepted as a
        // number being typed; 123456 and full-width digits both leave "12." standing. It is sent
        // as 12.
        food->gramsText()->setText("12.");
        food->gramsText()->setText("123456"); // refused by the filter
        QCOMPARE(food->gramsText()->text(), u"12."_qs);
        food->gramsText()->setText(u"１２"_qs);
        QCOMPARE(food->gramsText()->text(), u"12."_qs);
        await(form->submit());
        QCOMPARE(form->error(), u"填品牌或拍包装"_qs);
        // One field holds brand and name. The outer blanks are dropped and the first inner blank
        // divides them: 甲牌 is the brand and K36 幼猫粮 the name.
        food->nameText()->setText(" 甲牌 K36 幼猫粮 ");
        food->tapMeals(3);
        // A typed ingredient that is recognised goes out under its key, here chicken. 鹅肝 is not
        // among the proteins sent and is remembered as a custom name instead.
        food->addTyped(u"Chicken meat"_qs);
        food->addTyped(u"鹅肝"_qs);
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cat/record/v2").first().jsonObject();
        const QJsonObject extra = QJsonDocument::fromJson(body.value("extra").toString().toUtf8()).object();
        QCOMPARE(extra.value("food_brand"), QJsonValue("甲牌"));
        QCOMPARE(extra.value("food_name"), QJsonValue("K36 幼猫粮"));
        QCOMPARE(extra.value("food_grams").toDouble(), 12.0);
        QCOMPARE(extra.value("food_meals").toInt(), 3);
        QCOMPARE(extra.value("food_proteins").toArray(), QJsonArray{"chicken"});
        // No description was typed; the form filled it in from the food part.
        QVERIFY(!body.value("event_desc").toString().isEmpty());
        QTRY_VERIFY(win.toastTexts().contains(u"已记给 2 只 · 甲牌 K36 幼猫粮"_qs));
        QCOMPARE(DietMemory::lastKind(), std::optional<FoodKind>(FoodKind::commercial));
        QCOMPARE(DietMemory::recentCustom(), QStringList{"鹅肝"});
        // Names that are all blank store nothing: the memory stays as it was written.
        Prefs::setDietRecentCustom(u"鹅肝\n\n 兔肾"_qs);
        // The stored text has an empty line and a leading blank, so a rewrite that tidied the
        // names would show in the raw comparison.
        DietMemory::bumpCustom({u" "_qs, QString()});
        QCOMPARE(Prefs::dietRecentCustom(), u"鹅肝\n\n 兔肾"_qs);
    }

    void vaccineDietTypeKeepsTheFoodSummaryButWritesVaccineKeys()
    {
        BackendFixture f;
        serveCare(f.server);
        FormWindow win;
        // Type 6 is not in events() but handed in through types. Its name holds both 疫苗 and 饮食,
        // and the form offers both parts for it.
        auto showing = RecordFormDialog::show(
            &win.w, RecordFormArgs{.preselectedCats = {cat(4, "a")},
                                   .initialEventId = 6,
                                   .types = {QJsonObject{{"id", 6}, {"name", "疫苗饮食"}}}});
        QTRY_VERIFY(win.form());
        RecordFormDialog *form = win.form();
        QVERIFY(form->food()->isVisibleTo(form));
        form->setChoice("vaccine_type", "狂犬疫苗");
        form->setChoice("vaccine_name", "妙三多");
        form->food()->setKind(FoodKind::commercial);
        form->food()->nameText()->setText("甲牌 K36");
        (void)form->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cat/record/v2").first().jsonObject();
        QVERIFY(!body.value("event_desc").toString().isEmpty()); // the food summary stands in
        const QJsonObject extra = QJsonDocument::fromJson(body.value("extra").toString().toUtf8()).object();
        QCOMPARE(extra.value("vaccine_name"), QJsonValue("妙三多"));
        // Extra belongs to one part at a time: with vaccine keys in it, the food leaves its trace
        // in event_desc alone.
        QVERIFY(!extra.contains("food_brand"));
        QVERIFY(!extra.contains("food_v"));
    }
};
// The class is declared in a .cpp, so the .moc include below has to bring in the meta-object code
// for its Q_OBJECT.
MEWSTEAD_TEST(TestRecordForm)
#include "test_record_form.moc"
