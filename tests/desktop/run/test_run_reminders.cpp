// To-dos against the stand-in: what the reminder form sends comes back in the list and
// the edit (its cats, its member in charge), and a breeding plan's due-date reminder is
// one of the to-dos, in the list and the calendar, followed by the views already open.

#include "desktop/app/hooks/care_hooks.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/home/calendar_view.h"
#include "desktop/features/home/reminder_form_dialog.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/theme/at.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/on_screen.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

// Drives the reminder, calendar and breeding views against an in-process server and checks what
// they write both in the server's data and in widgets that were already on screen. Each test
// builds a World, which seeds the state, installs the routes and stores the token, and then a Page
// whose window parents the views. Page is declared second and so destroyed first, which takes the
// views down while their server still exists. Dialogs are started without waiting, found through
// the page's routes, filled in and submitted.
struct World {
    BackendFixture f;
    standin::State state = standin::seed();
    World()
    {
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        QCoreApplication::processEvents();     // the deferred routes
    }
    // Looks the to-do up through the list route, not in the state, so a test sees what a client
    // would get. Only the first page of 100 is asked for; an id beyond it comes back as nullopt,
    // just like one that does not exist.
    std::optional<QJsonObject> todo(qint64 id)
    {
        const QJsonObject page = await(Backend::obj(QStringLiteral("/api/admin/common/event/reminds"),
                                                    QJsonObject{{"page_num", 0}, {"page_size", 100}}));
        for (const QJsonValue &v : page.value("list").toArray())
            if (v.toObject().value("id").toInteger() == id)
                return v.toObject();
        return std::nullopt;
    }
};

struct Page : OverlayWindow {
    Page() : OverlayWindow(WindowSetup{.size = QSize(1100, 900)}) {}
    // The picker a test installs refers to that test's local list, so it must not stay behind in
    // the shared CareServices. This resets the whole object, not the picker alone.
    ~Page() { CareServices::instance() = {}; }
};

// Keeps the order of the to-do's own array, so the comparisons below check the order of the cats
// as well as which ones they are.
QList<qint64> catIdsOf(const QJsonObject &todo)
{
    QList<qint64> out;
    for (const QJsonValue &c : todo.value("cats").toArray())
        out << c.toObject().value("id").toInteger();
    return out;
}

// Collects labels at any depth below w, which must not be null.
QStringList textsIn(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

} // namespace

class TestRunReminders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before every test function and cleanup after it, even when a check failed,
    // so the shared motion setting does not leak into other test classes.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // 健康 → 提醒 → 新建待办 with two cats and a member: the card shows both and "改指派", the edit
    // starts from them, and a third cat added there is saved too.
    void aNewToDoKeepsItsCatsAndMember()
    {
        World w;
        Page page;
        QList<QJsonObject> picked{standin::catBrief(w.state, 1001), standin::catBrief(w.state, 1006)};
        // Captured by reference: each call returns the list as it stands then. The first pick
        // gives 1001 and 1006; after 1002 is appended further down, the same lambda gives three
        // cats.
        CareServices::instance().pickCats = [&picked](QWidget *, QString, QList<QJsonObject>)
            -> QCoro::Task<std::optional<QList<QJsonObject>>> { co_return std::optional<QList<QJsonObject>>(picked); };
        auto *view = new ReminderView(&page.w);
        view->setGeometry(0, 0, 1100, 900);
        view->show();
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));

        // The task is kept, not awaited: it finishes only once the dialog is submitted, which this
        // same function does below.
        auto showing = ReminderFormDialog::show(view, {});
        QTRY_VERIFY(page.inRoute<ReminderFormDialog>());
        ReminderFormDialog *form = page.inRoute<ReminderFormDialog>();
        await(form->pickPets());
        // The members arrive asynchronously, and the assignee is chosen by a label that has to be
        // among them.
        QTRY_COMPARE(form->members().size(), 2);
        form->chooseAssignee(QStringLiteral("阿梅 · #2"));
        await(form->submit());
        QVERIFY(await(std::move(showing)));
        QCOMPARE(w.f.server.count(QStringLiteral("/api/admin/common/event/add")), 1);
        // Takes the new to-do to be the last row of the table, then reads it again by id through
        // the list route.
        const qint64 id = standin::table(w.state, QStringLiteral("reminders")).last().toObject().value("id").toInteger();
        QVERIFY(id > 0);
        const std::optional<QJsonObject> saved = w.todo(id);
        QVERIFY(saved);
        QCOMPARE(catIdsOf(*saved), (QList<qint64>{1001, 1006}));
        QCOMPARE(saved->value("assignee_id").toInteger(), 2);

        // The list the view loads again shows the cats and the member.
        QWidget *card = nullptr;
        // The assignment sits inside the retried condition, so every attempt searches again until
        // the reloaded list has built the card.
        QTRY_VERIFY((card = view->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id))));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("reminder-cat-1001")));
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("reminder-cat-1006")));
        QVERIFY(textsIn(card->findChild<QWidget *>(QStringLiteral("reminder-assign"))).contains(QStringLiteral("改指派")));
        QVERIFY(card->grab().save(screenshotDir(QStringLiteral("home")) + QStringLiteral("/todo-with-cats.png")));

        // The edit starts from them; a third cat added there is kept.
        auto editing = ReminderFormDialog::show(view, {}, *saved);
        QTRY_VERIFY(page.inRoute<ReminderFormDialog>());
        // The first dialog has finished, so its pointer is replaced before the form is used again.
        form = page.inRoute<ReminderFormDialog>();
        QCOMPARE(form->cats().size(), 2);
        QCOMPARE(form->assigneeId(), 2);
        picked << standin::catBrief(w.state, 1002);
        await(form->pickPets());
        await(form->submit());
        QVERIFY(await(std::move(editing)));
        QCOMPARE(catIdsOf(*w.todo(id)), (QList<qint64>{1001, 1006, 1002}));
        QCOMPARE(w.todo(id)->value("assignee_id").toInteger(), 2);
        // Searches from the view again, because a reload may have replaced the card found earlier.
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id))
                        ->findChild<QWidget *>(QStringLiteral("reminder-cat-1002")));
    }

    // 产期提醒 on a plan: a to-do of the dam on the day asked, in the to-do list and the calendar
    // already open; setting it again moves the same to-do.
    void aDueDateReminderIsAToDo()
    {
        World w;
        Page page;
        qint64 planId = 0, dam = 0;
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("plans")))
            if (v.toObject().value("status").toInt() == 1) {
                // Any plan with status 1 will do; the first one gives both the plan's id and the
                // dam expected on the to-do.
                planId = v.toObject().value("id").toInteger();
                dam = v.toObject().value("mother_id").toInteger();
                break;
            }
        QVERIFY(planId && dam);
        auto *todos = new ReminderView(&page.w);
        todos->setGeometry(0, 0, 1100, 900);
        todos->show();
        QTRY_VERIFY(todos->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        auto *calendar = new CalendarView(&page.w);
        calendar->setGeometry(0, 0, 1100, 900);
        const QDate day = QDate::currentDate().addDays(3);
        calendar->select(day.toString(QStringLiteral("yyyy-MM-dd")));
        calendar->show();
        // The day panel has no value until its load ends, and the next statement dereferences it.
        QTRY_VERIFY(static_cast<AsyncBox<QJsonObject> *>(calendar->dayPanel())->value());
        // The seed may already have events on that day, so the final check is relative to this
        // count.
        const int before = int(static_cast<AsyncBox<QJsonObject> *>(calendar->dayPanel())
                                   ->value()->value("events").toArray().size());

        auto *detail = new BreedingPlanDetail(QString::number(planId), true, true, &page.w);
        detail->setGeometry(0, 0, 1100, 900);
        detail->show();
        QTRY_VERIFY(detail->record());
        // Both rounds ask for the same day, so a second to-do would show up as two matches in the
        // table and as before + 2 in the calendar. Waiting for the sheet to close keeps round two
        // from picking up round one's sheet.
        for (int round = 0; round < 2; ++round) {
            (void)detail->setReminder();
            QTRY_VERIFY(page.inRoute<FormSheetView>());
            FormSheetView *sheet = page.inRoute<FormSheetView>();
            sheet->pickDate(QStringLiteral("reminder_date"), day);
            sheet->submit();
            QTRY_VERIFY(!page.inRoute<FormSheetView>());
        }
        QList<QJsonObject> made;
        // The plan id in "extra" ties a to-do to its plan. To-dos without one read as 0, which
        // cannot match because planId was checked to be nonzero.
        for (const QJsonValue &v : standin::table(w.state, QStringLiteral("reminders")))
            if (v.toObject().value("extra").toObject().value("plan_id").toInteger() == planId)
                made << v.toObject();
        QCOMPARE(made.size(), 1);
        const qint64 id = made.first().value("id").toInteger();
        QCOMPARE(made.first().value("name").toString(), QStringLiteral("产前检查"));
        QCOMPARE(catIdsOf(made.first()), (QList<qint64>{dam}));
        QCOMPARE(CalendarDate::decode(CalendarDate::normalize(made.first().value("event_time").toInteger())), day);
        QTRY_VERIFY(todos->findChild<QWidget *>(QStringLiteral("reminder-card-") + QString::number(id)));
        // Nothing here reloads or reselects the calendar after the submit; the open view has to
        // pick up the change itself, hence the retry.
        QTRY_COMPARE(static_cast<AsyncBox<QJsonObject> *>(calendar->dayPanel())->value()->value("events").toArray().size(),
                     before + 1);
    }
};

MEWSTEAD_TEST(TestRunReminders)
#include "test_run_reminders.moc"
