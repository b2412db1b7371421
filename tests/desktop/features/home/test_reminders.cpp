/*
 * Drives the to-do list, the to-do form and the calendar as live widgets and checks what they show
 * and what they send. A test first registers canned JSON answers on a loopback server, then builds
 * the window and the view, because the views load their data without being told to. Results arrive
 * through the event loop, so a test waits with QTRY macros or awaits the task a view method
 * returned before it reads labels, toasts or the recorded requests. Some state outlives a single
 * test, such as the care service hooks, the motion setting and the read-only switch, and is put
 * back by a destructor, by cleanup() or in the test itself.
 */
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/prefs/recent_pets.h"
#include "desktop/features/home/calendar_view.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/features/home/reminder_form_dialog.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/reminders/reminder_rules.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

using namespace mewstead::test;

namespace {

// Wraps a payload as the service does, with code 0 beside the data. The parameter is a QJsonValue
// so that an object and an array both convert to it. Answers to plain writes carry the code alone
// and are built without this helper.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"code", 0}, {"data", data}};
}

// An hour of a business day (Beijing), the day every view counts whatever the machine's zone.
qint64 at(const QDate &d, int h = 10)
{
    return CalendarDate::beijingMs(d, QTime(h, 0));
}

// Four to-dos that differ where the list has to decide something. Id 1 is two days late with cat
// 12 already confirmed, id 2 is due today with an assignee_id of 0, id 3 has no time and a status
// outside the known ones, and id 4 is finished through event_status. Tests pick entries by
// position, so at(0) is id 1 and at(1) is id 2; keep that order.
QJsonArray sampleReminders()
{
    // Times are counted from today, so the overdue and today buckets hold on whatever day the
    // tests run. A fixed date would move every entry to overdue sooner or later.
    const QDate today = CalendarDate::beijingToday();
    return QJsonArray{
        QJsonObject{{"id", 1}, {"name", "第二针"}, {"event_time", at(today.addDays(-2))}, {"task_status", "pending"},
                    {"event_id", 3},
                    {"cats", QJsonArray{QJsonObject{{"id", 11}, {"name", "团子"}}, QJsonObject{{"id", 12}, {"name", ""}}}},
                    {"completed_cat_ids", QJsonArray{12}}},
        QJsonObject{{"id", 2}, {"name", "驱虫"}, {"event_time", at(today)}, {"task_status", "in_progress"},
                    {"assignee_id", 0}, {"priority", "high"}},
        QJsonObject{{"id", 3}, {"name", "称重"}, {"task_status", "waiting"}},
        QJsonObject{{"id", 4}, {"name", "洗澡"}, {"event_status", 1}, {"event_time", at(today)}},
    };
}

// Registers every route the list and the form need for an ordinary run. A test that wants another
// answer calls on() for that route after this helper, since the later registration is the one that
// must win, as with the empty member list in assignWithoutMembersShowsTheToast.
void serveReminders(LoopbackServer &s, const QJsonArray &list = sampleReminders())
{
    s.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", list}})));
    s.on("GET", "/api/admin/common/events",
         Answer::json(envelope(QJsonArray{QJsonObject{{"id", 3}, {"name", "疫苗"}, {"icon", "v.png"}},
                                          QJsonObject{{"id", 4}, {"name", "驱虫"}, {"icon", "d.png"}}})));
    // The two members differ on purpose: one has its id as the string "7" and a nickname, the
    // other a numeric 9 and no nickname. The form must read both, and the labels become "小李 · #7"
    // and "成员 · #9".
    s.on("GET", "/api/admin/structure/members",
         Answer::json(envelope(QJsonArray{QJsonObject{{"admin_id", "7"}, {"nickname", "小李"}},
                                          QJsonObject{{"admin_id", 9}}})));
    // The star has to match further path segments too: the undo of a confirmed cat goes to
    // reminds/1/cats/12/confirm and is answered by the DELETE pattern.
    s.on("PUT", "/api/admin/common/event/*", Answer::json(QJsonObject{{"code", 0}}));
    s.on("DELETE", "/api/admin/common/event/*", Answer::json(QJsonObject{{"code", 0}}));
    s.on("POST", "/api/admin/common/event/add", Answer::json(envelope(QJsonObject{{"id", 50}})));
}

// A window of 1100 x 900 that hosts one view along with its dialogs and toasts. Declare it after
// the backend fixture and after any variable a care service hook captures: locals are destroyed in
// reverse order, so the window goes first, while the server and those variables still exist.
struct Page : OverlayWindow {
    Page() : OverlayWindow(WindowSetup{.size = QSize(1100, 900)}) {}
    // The hooks sit in a process-wide object. Emptying them here keeps a lambda that captured a
    // test's locals from being called by a later test.
    ~Page() { CareServices::instance() = {}; }
    // Collects the messages of the toasts that are in the layer at this moment. A toast that has
    // already left it isn't reported, so ask soon after the write that raised it.
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
    // Makes the window the owner of the view, so the test doesn't delete it. setParent() hides a
    // widget, which is why show() comes last. There is no layout here; the view gets the whole
    // window as a fixed geometry.
    template <typename T> T *mount(T *view)
    {
        view->setParent(&w);
        view->setGeometry(0, 0, 1100, 900);
        view->show();
        return view;
    }
};

// The view as the stage shows a padded one: in a scroll area of the kit, 32 px in.
QScrollArea *paddedOnStage(QWidget *parent, QWidget *view, const QSize &size)
{
    auto *scroll = kit::scrollArea(QStringLiteral("stagePadded"), parent);
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(32, 32, 32, 32);
    // The view goes into the layout before setWidget() is called. QScrollArea doesn't show a
    // widget whose layout is added after that call.
    l->addWidget(view);
    scroll->setWidget(content);
    scroll->setGeometry(QRect(QPoint(0, 0), size));
    scroll->show();
    return scroll;
}

// One notch of the wheel at `at` in `area`, as the system delivers it: to the widget under
// the pointer, then up through its parents until one takes it (QTest has no wheel, and a
// wheel event sent by hand reaches only its receiver).
void wheelOver(QWidget *area, const QPoint &at)
{
    // childAt() gives null where no child covers the point; the area itself then gets the event
    // first.
    QWidget *w = area->childAt(at);
    if (!w)
        w = area;
    QPointF local = w->mapFrom(area, QPointF(at));
    const QPointF global = area->mapToGlobal(QPointF(at));
    // Climbs from the innermost widget to the window and stops there, since a wheel event doesn't
    // pass from a window to its parent.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // An angle delta of -120 is one notch towards the user, which scrolls down. A fresh event
        // is built for each receiver because the local position differs for each of them, while
        // the global one stays the same.
        QWheelEvent wheel(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        // An event starts out accepted. Without this reset, a widget that leaves the flag
        // untouched would look as if it had taken the wheel, and the climb would end too early.
        wheel.setAccepted(false);
        QCoreApplication::sendEvent(w, &wheel);
        if (wheel.isAccepted())
            return;
        // Must run before the loop moves on to the parent: the point is still in the coordinates
        // of w here, and the next receiver needs it in its own.
        local = w->mapToParent(local);
    }
}

// Lists the statuses a card offers, read from the object names of its chips. The prefix
// "reminder-set-" is 13 characters long, so "reminder-set-cancelled" gives "cancelled". Change the
// prefix and the number together.
QStringList chipsOf(QWidget *card)
{
    QStringList out;
    for (QWidget *w : card->findChildren<QWidget *>())
        if (w->objectName().startsWith(u"reminder-set-"))
            out << w->objectName().mid(13);
    return out;
}

} // namespace

class TestReminderList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row. The static setting would otherwise carry
    // over into the next class, so cleanup() puts it back; Qt Test calls cleanup() after a failed
    // test as well.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // "紧急" follows the name; a name longer than the card is cut with an ellipsis and the tag
    // still shows after it.
    void theUrgentTagFollowsTheName()
    {
        BackendFixture f;
        const QString longName = QString(QStringLiteral("给三号房所有猫做第二针疫苗并复称体重")).repeated(6);
        const QDate today = CalendarDate::beijingToday();
        serveReminders(f.server, QJsonArray{QJsonObject{{"id", 2}, {"name", "驱虫"}, {"event_time", at(today)}, {"priority", "high"}},
                                            QJsonObject{{"id", 5}, {"name", longName}, {"event_time", at(today)}, {"priority", "high"}}});
        Page page;
        auto *view = page.mount(new ReminderView);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("reminder-card-5")));
        for (int id : {2, 5}) {
            QWidget *card = view->findChild<QWidget *>(QStringLiteral("reminder-card-%1").arg(id));
            QTRY_VERIFY(card->isVisible());
            auto *name = card->findChild<QLabel *>(QStringLiteral("reminder-name"));
            QWidget *urgent = card->findChild<QWidget *>(QStringLiteral("reminder-urgent"));
            QVERIFY(name && urgent && urgent->isVisible());
            // The name and the tag may have different parents, so both are mapped to the card
            // before they are compared. QRect::right() is the last pixel inside the rectangle: a
            // difference of 10 means 9 free pixels between the two.
            const QRect n(name->mapTo(card, QPoint()), name->size());
            const QRect u(urgent->mapTo(card, QPoint()), urgent->size());
            QVERIFY2(u.left() - n.right() <= 10, qPrintable(QStringLiteral("%1: %2 -> %3").arg(id).arg(n.right()).arg(u.left())));
            QVERIFY(u.right() < card->width());
        }
        auto *cut = view->findChild<QWidget *>(QStringLiteral("reminder-card-5"))->findChild<QLabel *>(QStringLiteral("reminder-name"));
        // Proves that the long name, 108 characters, really didn't fit. If a wider card or a
        // smaller font ever let it fit, the checks above would pass without testing the cut.
        QVERIFY(cut->fontMetrics().horizontalAdvance(longName) > cut->width());
    }

    void bucketsCardsAndChips()
    {
        BackendFixture f;
        serveReminders(f.server);
        Page page;
        auto *view = page.mount(new ReminderView);
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        // Id 4 is the only finished entry, so four to-dos leave three open. The unknown status of
        // id 3 counts as open.
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("reminder-summary"))->text(),
                 QStringLiteral("4 条待办 · 3 条未完成"));
        for (const char *bucket : {"超期", "今天", "接下来", "已结束"})
            QVERIFY(view->findChild<QWidget *>(QStringLiteral("reminder-bucket-") + QString::fromUtf8(bucket)));
        const auto card = [&](int id) { return view->findChild<QWidget *>(QStringLiteral("reminder-card-%1").arg(id)); };
        // A card offers the statuses it could move to and leaves out its current one, so the
        // pending id 1 lacks "pending". The "waiting" of id 3 matches none of the chips, so all
        // three stay and the raw word is shown as its label.
        QCOMPARE(chipsOf(card(1)), (QStringList{"in_progress", "cancelled"}));
        QCOMPARE(chipsOf(card(3)), (QStringList{"pending", "in_progress", "cancelled"}));
        QStringList texts;
        for (QLabel *l : card(3)->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("waiting")));
        // A done reminder offers no "完成"; the others do.
        QVERIFY(!card(4)->findChild<QWidget *>(QStringLiteral("reminder-done")));
        QVERIFY(card(1)->findChild<QWidget *>(QStringLiteral("reminder-done")));
        // Gathers the labels inside the assign control of one card. Id 1 has no assignee_id and
        // reads "指派", while id 2 has the value 0 and reads "改指派": the list treats a present 0 as
        // an assignee.
        const auto assignText = [&](int id) {
            QStringList out;
            for (QLabel *l : card(id)->findChild<QWidget *>(QStringLiteral("reminder-assign"))->findChildren<QLabel *>())
                out << l->text();
            return out;
        };
        QVERIFY(assignText(1).contains(QStringLiteral("指派")));
        QVERIFY(assignText(2).contains(QStringLiteral("改指派")));
        // The first request already asks for 100 entries, so the page size is part of the initial
        // load.
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/reminds").first().queryValue("page_size"),
                 QStringLiteral("100"));
    }

    void theListScrollsToItsLastCard_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("page down") << "page down";
        QTest::newRow("end") << "end";
    }
    void theListScrollsToItsLastCard()
    {
        QFETCH(QString, by);
        BackendFixture f;
        QJsonArray many;
        const QDate today = CalendarDate::beijingToday();
        // Thirty cards, one per day from tomorrow on, are more than the 900 px window can hold.
        // The last card, id 30, is therefore out of view at the start, which is checked before any
        // scrolling.
        for (int i = 1; i <= 30; ++i)
            many.append(QJsonObject{{"id", i}, {"name", QStringLiteral("任务 %1").arg(i)}, {"desc", "喂药后观察精神"},
                                    {"event_time", at(today.addDays(i))}, {"task_status", "pending"},
                                    {"cats", QJsonArray{QJsonObject{{"id", 11}, {"name", "团子"}}}}});
        serveReminders(f.server, many);
        Page page;
        auto *view = new ReminderView;
        QScrollArea *scroll = paddedOnStage(&page.w, view, QSize(1100, 900));
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        QScrollBar *bar = scroll->verticalScrollBar();
        // The bar is there, in the kit's look.
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(kit::hasScrollLook(scroll));
        // True only when the whole card lies inside the viewport; a card cut at the lower edge
        // doesn't count. The card may not be built yet while it is far away, so a missing widget
        // is an ordinary "no".
        const auto lastShown = [&] {
            auto *last = view->findChild<QWidget *>(QStringLiteral("reminder-card-30"));
            if (!last || !last->isVisible())
                return false;
            const QRect inViewport(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
            return scroll->viewport()->rect().contains(inViewport);
        };
        QVERIFY(!lastShown());
        QWidget *summary = view->findChild<QLabel *>(QStringLiteral("reminder-summary"));
        // What the user does, until the last card is in view (each step moves the list).
        for (int step = 0; step < 200 && !lastShown(); ++step) {
            const int before = bar->value();
            if (by == u"wheel") {
                wheelOver(scroll->viewport(), scroll->viewport()->rect().center());
            } else {
                // Keys go to the widget with the focus, so the first step clicks the summary
                // label. The label must not keep the focus: it has to land on the view, and later
                // steps rely on it staying inside the window.
                if (step == 0) {
                    page.clickOn(summary);
                    QTRY_COMPARE(view->window()->focusWidget(), view);
                }
                QTest::keyClick(view->window()->focusWidget(), by == u"end" ? Qt::Key_End : Qt::Key_PageDown);
            }
            // Each step either moves the list on or shows the last card.
            QTRY_VERIFY(lastShown() || bar->value() > before);
        }
        QVERIFY(lastShown());
        // End has to reach the very bottom, including the padding below the last card. The wheel
        // and Page Down may stop as soon as the card is fully in view.
        if (by == u"end")
            QCOMPARE(bar->value(), bar->maximum());
    }

    void statusChangeInFlightSendsOnePut()
    {
        BackendFixture f;
        serveReminders(f.server);
        // Holds back the answer to this one write, so the test can act while the request is still
        // open. It is registered after the general PUT pattern.
        f.server.on("PUT", "/api/admin/common/event/reminds/1/status", Answer::json(QJsonObject{{"code", 0}}).held());
        Page page;
        auto *view = page.mount(new ReminderView);
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        // A QCoro task starts running when the method is called, so the PUT goes out without an
        // await. The task is kept in a variable to be awaited once the answer is released.
        auto first = view->setStatus(1, QStringLiteral("in_progress"));
        QTRY_COMPARE(f.server.heldCount(), 1);
        QVERIFY(view->busyIds().contains(1));
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("reminder-busy")));
        // The second change to the same to-do finishes while the first is still held, which shows
        // that it neither queues nor waits. It sends nothing and is dropped.
        await(view->setStatus(1, QStringLiteral("cancelled")));
        f.server.releaseHeld();
        await(std::move(first));
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/reminds/1/status").size(), 1);
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/reminds/1/status").first().jsonObject(),
                 (QJsonObject{{"task_status", "in_progress"}}));
        QVERIFY(page.toastTexts().contains(QStringLiteral("已更新为「进行中」")));
        QVERIFY(view->busyIds().isEmpty());
        // One successful write causes one reload. The initial load isn't counted, and the dropped
        // call adds none.
        QCOMPARE(view->reloads(), 1);
    }

    void assignWithoutMembersShowsTheToast()
    {
        BackendFixture f;
        serveReminders(f.server);
        // Replaces the two members registered just before. With nobody to choose from, assign()
        // finishes on its own after a toast and opens no sheet, so awaiting it directly can't
        // hang.
        f.server.on("GET", "/api/admin/structure/members", Answer::json(envelope(QJsonArray{})));
        Page page;
        auto *view = page.mount(new ReminderView);
        await(view->assign(sampleReminders().at(0).toObject()));
        QVERIFY(page.toastTexts().contains(QStringLiteral("还没有其他成员,先去「成员管理」邀请一位")));
        QVERIFY(!page.route());
    }

    void assignSendsAnInteger()
    {
        BackendFixture f;
        serveReminders(f.server);
        Page page;
        auto *view = page.mount(new ReminderView);
        auto assigning = view->assign(sampleReminders().at(1).toObject());
        QTRY_VERIFY(page.inRoute<FormSheetView>());
        FormSheetView *sheet = page.inRoute<FormSheetView>();
        // The sheet is submitted untouched, so the value sent is its preselected one, the first
        // member. The 0 stored in this to-do matches no member.
        sheet->submit();
        await(std::move(assigning));
        const QJsonObject body = f.server.requestsTo("/api/admin/common/event/reminds/2/assign").first().jsonObject();
        // The member list has this id as the string "7", while the write must carry a number.
        // QJsonValue reports numbers as double whether or not they are whole, so isDouble() tells
        // a number from a string.
        QVERIFY(body.value("assignee_id").isDouble());
        QCOMPARE(body.value("assignee_id").toInteger(), 7);
        QVERIFY(page.toastTexts().contains(QStringLiteral("已保存")));
        QCOMPARE(view->reloads(), 1);
    }

    void confirmingOneCatPromptsForItAlone()
    {
        BackendFixture f;
        serveReminders(f.server);
        QList<QJsonObject> prompted;
        // Stands in for the record form: it notes the cats it was given and answers true at once.
        // The coroutine never suspends, so it doesn't touch its captures after the call has
        // returned.
        CareServices::instance().openRecordForm = [&prompted](QWidget *, std::optional<QJsonObject>,
                                                              QList<QJsonObject> cats,
                                                              std::optional<qint64>) -> QCoro::Task<bool> {
            prompted = cats;
            co_return true;
        };
        Page page;
        auto *view = page.mount(new ReminderView);
        // In this to-do cat 12 is already confirmed and cat 11 isn't. The last argument of
        // toggleCat() passes the current state: true takes the confirmation back, false asks first
        // and then confirms.
        const QJsonObject r = sampleReminders().at(0).toObject();
        // Undo of a confirmed cat: DELETE, no prompt.
        await(view->toggleCat(r, QJsonObject{{"id", 12}}, true));
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/reminds/1/cats/12/confirm").first().method,
                 QByteArray("DELETE"));
        QVERIFY(!page.route());
        auto confirming = view->toggleCat(r, QJsonObject{{"id", 11}, {"name", "团子"}}, false);
        QTRY_VERIFY(page.route() && page.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        QTRY_VERIFY(page.route()->view()->isVisible());
        OverlayWindow::tap(page.route()->findChild<QWidget *>(QStringLiteral("confirm")));
        await(std::move(confirming));
        QCOMPARE(prompted.size(), 1);
        QCOMPARE(prompted.first().value("id"), QJsonValue(11));
        // Both directions reload the list, once for the undo and once for the confirmation.
        QCOMPARE(view->reloads(), 2);
    }

    void confirmWholeAndDelete()
    {
        BackendFixture f;
        serveReminders(f.server);
        QList<QJsonObject> prompted;
        std::optional<qint64> type;
        CareServices::instance().openRecordForm = [&](QWidget *, std::optional<QJsonObject>, QList<QJsonObject> cats,
                                                      std::optional<qint64> eventId) -> QCoro::Task<bool> {
            prompted = cats;
            type = eventId;
            co_return true;
        };
        Page page;
        auto *view = page.mount(new ReminderView);
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("reminder-summary")));
        auto confirming = view->confirmWhole(sampleReminders().at(0).toObject());
        QWidget *yes = nullptr;
        // The condition runs again until it holds, and assigns the button on the way. The order of
        // the && parts matters: route() is null until the dialog opens and must not be followed
        // before that.
        QTRY_VERIFY(page.route() && page.route()->view()->isVisible() &&
                    (yes = page.route()->findChild<QWidget *>(QStringLiteral("confirm"))));
        OverlayWindow::tap(yes);
        await(std::move(confirming));
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/confirm/1").size(), 1);
        // Confirming the whole to-do passes both cats to the record form, cat 12 included although
        // it was confirmed earlier. The type handed over is the event_id, 3, and not the id of the
        // to-do, 1.
        QCOMPARE(prompted.size(), 2);
        QCOMPARE(type, std::optional<qint64>(3));
        QVERIFY(view->busyIds().isEmpty());
        // The first dialog has to be gone before the next one is opened. Otherwise the wait below
        // could find the old confirm button and tap that.
        QTRY_VERIFY(!page.route());

        auto removing = view->remove(sampleReminders().at(1).toObject());
        QTRY_VERIFY(page.route() && page.route()->view()->isVisible() &&
                    (yes = page.route()->findChild<QWidget *>(QStringLiteral("confirm"))));
        OverlayWindow::tap(yes);
        await(std::move(removing));
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/reminds/detail/2").first().method, QByteArray("DELETE"));
        QVERIFY(page.toastTexts().contains(QStringLiteral("已删除")));
        // A read-only account's write is refused before sending.
        Backend::setReadOnly(true);
        await(view->setStatus(3, QStringLiteral("cancelled")));
        // Switched back before the checks, because a failing QVERIFY leaves the function at once
        // and would keep the process read-only for the tests that follow.
        Backend::setReadOnly(false);
        QVERIFY(page.toastTexts().contains(QStringLiteral("更新失败:只读账号,无编辑权限")));
        QCOMPARE(f.server.requestsTo("/api/admin/common/event/reminds/3/status").size(), 0);
    }

    void emptyListTexts_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("title");
        QTest::newRow("all") << "" << "还没有待办";
        QTest::newRow("done") << "1" << "还没有已完成的待办";
    }
    // An empty answer counts as shown content, not as an error, and the text depends on the filter
    // in use.
    void emptyListTexts()
    {
        QFETCH(QString, filter);
        QFETCH(QString, title);
        BackendFixture f;
        serveReminders(f.server, {});
        Page page;
        auto *view = page.mount(new ReminderView);
        view->setFilter(filter);
        QTRY_VERIFY(view->list()->phase() == AsyncBoxBase::Phase::Shown);
        QTRY_VERIFY(view->findChild<EmptyState *>());
        QCOMPARE(view->findChild<EmptyState *>()->titleText(), title);
        // Mounting may already have sent an unfiltered request, so the latest one is compared and
        // waited for. The row without a filter has no value to check.
        if (!filter.isEmpty())
            QTRY_COMPARE(f.server.lastTo(QStringLiteral("/api/admin/common/event/reminds")).queryValue("event_status"), filter);
    }
};

class TestReminderForm : public QObject {
    Q_OBJECT

    struct Form {
        explicit Form(std::optional<QJsonObject> reminder = std::nullopt, bool withTypes = true)
        {
            // Routes come first, since the dialog asks for its members as soon as it is shown.
            // Without types, both the list passed in and the one the server would give are empty.
            serveReminders(f.server);
            if (!withTypes)
                f.server.on("GET", "/api/admin/common/events", Answer::json(envelope(QJsonArray{})));
            QList<QJsonObject> types;
            if (withTypes)
                types = {QJsonObject{{"id", 3}, {"name", "疫苗"}, {"icon", "v.png"}},
                         QJsonObject{{"id", 4}, {"name", "驱虫"}, {"icon", "d.png"}}};
            showing.emplace(ReminderFormDialog::show(&page.w, types, reminder));
            QTRY_VERIFY(page.inRoute<ReminderFormDialog>());
            form = page.inRoute<ReminderFormDialog>();
        }
        // Reads the first request to the path, even when a test has submitted more than once. Call
        // it only after a submit that reached the server: first() must not be used on an empty
        // list.
        QJsonObject sent(const QString &path = QStringLiteral("/api/admin/common/event/add")) const
        {
            return f.server.requestsTo(path).first().jsonObject();
        }
        BackendFixture f;
        Page page;
        std::optional<QCoro::Task<bool>> showing;
        ReminderFormDialog *form = nullptr;
    };

private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // West of Beijing the machine's date is a day behind for part of every day: a new to-do still
    // opens on the business day, the day the home, the calendar and the other forms take.
    void aNewReminderOpensOnTheBusinessDay()
    {
        // The clock is set before the form is built, because the default date is taken when the
        // dialog opens.
        mewstead::test::FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(20, 0), Qt::UTC)); // 04:00 on the 11th in Beijing
        Form fx;
        auto *date = fx.form->findChild<LabeledDate *>();
        QVERIFY(date);
        QCOMPARE(date->shownText(), QStringLiteral("2026-03-11"));
        fx.form->nameField()->setText(QStringLiteral("驱虫"));
        await(fx.form->submit());
        QVERIFY(await(std::move(*fx.showing)));
        // Decodes the date in the sent body as well, so the stored day is checked and not just the
        // text in the field.
        QCOMPARE(CalendarDate::decode(fx.sent().value("event_date").toInteger()), std::optional(QDate(2026, 3, 11)));
    }

    void newReminderWithTypesAndOff()
    {
        Form fx;
        ReminderFormDialog *form = fx.form;
        // The first type is preselected and gives the to-do its name. Choosing another type
        // renames it only while the name is still the one a type supplied; text the user typed
        // stays, as the second chooseType() shows.
        QCOMPARE(form->eventTypeId(), 3);
        QCOMPARE(form->nameField()->text(), QStringLiteral("疫苗"));
        form->chooseType(4);
        QCOMPARE(form->nameField()->text(), QStringLiteral("驱虫"));
        form->nameField()->setText(QStringLiteral("给阿花打第二针"));
        form->chooseType(3);
        QCOMPARE(form->nameField()->text(), QStringLiteral("给阿花打第二针"));
        form->setMode(QStringLiteral("off"));
        QCOMPARE(form->remindHint(), QStringLiteral("不推送提醒,只在待办列表里出现"));
        QTRY_COMPARE(form->members().size(), 2);
        QCOMPARE(form->assigneeOptions(), (QStringList{"不指派", "小李 · #7", "成员 · #9"}));
        // Choosing a member and then "不指派" must leave no trace: the body lacks the assignee_id key
        // altogether instead of carrying a 0. In the same way, mode "off" sends need_remind as
        // false and no remind_date.
        form->chooseAssignee(QStringLiteral("小李 · #7"));
        form->chooseAssignee(QStringLiteral("不指派"));
        await(form->submit());
        QVERIFY(await(std::move(*fx.showing)));
        const QJsonObject body = fx.sent();
        QCOMPARE(body.value("need_remind"), QJsonValue(false));
        QVERIFY(!body.contains("remind_date"));
        QVERIFY(!body.contains("assignee_id"));
        QCOMPARE(body.value("event_id"), QJsonValue(3));
        QCOMPARE(body.value("icon"), QJsonValue("v.png"));
        QCOMPARE(body.value("name"), QJsonValue("给阿花打第二针"));
    }

    void blankNameSendsNothingAndFailedSaveKeepsValues()
    {
        Form fx(std::nullopt, false);
        ReminderFormDialog *form = fx.form;
        QCOMPARE(form->nameField()->text(), QString());
        // A blank name is caught before anything is sent, so submit() returns with the error set
        // and the dialog stays open for the second attempt.
        await(form->submit());
        QCOMPARE(form->error(), QStringLiteral("请填写待办名称"));
        QCOMPARE(fx.f.server.count("/api/admin/common/event/add"), 0);
        // Now the server refuses with status 400. Its message is appended to the form's own
        // prefix, and name, priority and mode must survive so that the user can try again.
        fx.f.server.on("POST", "/api/admin/common/event/add",
                       Answer::json(QJsonObject{{"message", "名称重复"}}, 400));
        form->nameField()->setText(QStringLiteral("洗澡"));
        form->setPriority(QStringLiteral("high"));
        form->setMode(QStringLiteral("d3"));
        await(form->submit());
        QCOMPARE(form->error(), QStringLiteral("保存失败:名称重复"));
        QVERIFY(!form->busy());
        QCOMPARE(form->nameField()->text(), QStringLiteral("洗澡"));
        QCOMPARE(form->priority(), QStringLiteral("high"));
        QCOMPARE(form->mode(), QStringLiteral("d3"));
        QVERIFY(!fx.sent().contains("event_id"));
        // Closing the dialog without a successful save ends the waiting task with false. The task
        // can be awaited once, hence the move.
        fx.page.route()->pop();
        QVERIFY(!await(std::move(*fx.showing)));
    }

    void editKeepsCustomAndPutsTheDetail()
    {
        const qint64 event = at(QDate(2026, 3, 10), 9);
        // The event is at 09:00 on 10 March and the notice at 08:30 on the 11th. No preset gives
        // that time, so the form opens in "custom" and must send the same milliseconds back.
        const qint64 notify = event + 84'600'000; // 23.5 h after
        // Holds values the form has to tolerate: need_remind as the number 1, an assignee 5 who
        // isn't among members 7 and 9, and a bare 3 in the cats. The 3 is no object and is
        // dropped, so one cat remains and the body carries [8].
        Form fx(QJsonObject{{"id", 31}, {"name", "复查"}, {"event_time", event}, {"notify_time", notify},
                            {"need_remind", 1}, {"event_id", 4}, {"assignee_id", 5},
                            {"cats", QJsonArray{QJsonObject{{"id", 8}, {"name", "奶糖"}}, 3}}});
        ReminderFormDialog *form = fx.form;
        QCOMPARE(form->mode(), QStringLiteral("custom"));
        QVERIFY(form->modeChoices().contains(QStringLiteral("custom")));
        QCOMPARE(form->cats().size(), 1);
        QTRY_COMPARE(form->members().size(), 2);
        // The assignee is not among the members: the placeholder shows.
        QVERIFY(!form->assigneeValue());
        await(form->submit());
        const QJsonObject body = fx.sent(QStringLiteral("/api/admin/common/event/reminds/detail/31"));
        QCOMPARE(body.value("remind_date").toInteger(), notify);
        // The unknown assignee isn't displayed but is still sent. Saving an edit therefore doesn't
        // silently take the to-do away from someone the list doesn't name.
        QCOMPARE(body.value("assignee_id"), QJsonValue(5));
        QCOMPARE(body.value("cats").toArray(), (QJsonArray{8}));
        // "custom" is offered here only while it is the mode in use; once a preset is chosen it
        // leaves the choices.
        form->setMode(QStringLiteral("d0"));
        QVERIFY(!form->modeChoices().contains(QStringLiteral("custom")));
    }

    void quickPets()
    {
        BackendFixture f;
        serveReminders(f.server);
        QList<QJsonObject> recent;
        // Ten recent cats, of which number 10 is already in the to-do. That leaves nine candidates
        // for the eight places, so both the limit and the exclusion are tested.
        for (int i = 1; i <= 10; ++i)
            recent << QJsonObject{{"id", i}, {"name", QStringLiteral("猫%1").arg(i)}, {"thumb", ""}};
        RecentPets::record(recent);
        Page page;
        auto showing = ReminderFormDialog::show(
            &page.w, {}, QJsonObject{{"id", 1}, {"name", "x"}, {"cats", QJsonArray{QJsonObject{{"id", 10}}}}});
        QTRY_VERIFY(page.inRoute<ReminderFormDialog>());
        ReminderFormDialog *form = page.inRoute<ReminderFormDialog>();
        const QList<RecentPet> quick = form->quickPets();
        QCOMPARE(quick.size(), 8);
        for (const RecentPet &p : quick)
            QVERIFY(p.id != 10);
        // An added cat goes to the end of the list and leaves the suggestions at once.
        form->addQuickPet(quick.first());
        QCOMPARE(form->cats().last().value("id").toInteger(), quick.first().id);
        QVERIFY(!form->quickPets().contains(quick.first()));
        page.route()->pop();
        QVERIFY(!await(std::move(showing)));
    }
};

class TestCalendarView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthGridDotsAndShift()
    {
        BackendFixture f;
        // The answer is built from the month asked for, so its 5th always lies in the month on
        // display. The month is padded to two digits: month 3 of 2024 gives "2024-03-05", the form
        // of the day keys.
        f.server.on("GET", "/api/admin/calendar/month-data", [](const RecordedRequest &r) {
            const QString key = r.queryValue("year") + QStringLiteral("-") +
                                QStringLiteral("%1").arg(r.queryValue("month").toInt(), 2, 10, QLatin1Char('0')) +
                                QStringLiteral("-05");
            return Answer::json(envelope(QJsonObject{
                {"daily_summary",
                 QJsonObject{{key, QJsonObject{{"event_types",
                                                 QJsonArray{"breeding", "production", "vaccine", "reminder"}}}}}},
                {"statistics", QJsonObject{{"total_events", 12}, {"overdue_events", 3}}}}));
        });
        f.server.on("GET", "/api/admin/calendar/date-detail",
                    Answer::json(envelope(QJsonObject{
                        {"events", QJsonArray{QJsonObject{{"event_type", "vaccine_due"},
                                                          {"title", "第二针"},
                                                          {"days_until", -3},
                                                          {"related_cats", QJsonArray{QJsonObject{{"name", "A"}},
                                                                                      QJsonObject{{"name", "B"}}}}},
                                              QJsonObject{{"event_type", "x"}, {"is_overdue", true}}}},
                        {"suggestions", QJsonArray{QJsonObject{{"title", "记得称重"}}}}})));
        Page page;
        auto *view = page.mount(new CalendarView);
        QTRY_VERIFY(view->findChild<QLabel *>(QStringLiteral("calendar-figure")));
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("calendar-figure"))->text(), QStringLiteral("12 项 · 逾期 3"));
        const QString fifth = reminders::calendar::dateKey(QDate(view->year(), view->month(), 5));
        QWidget *cell = view->findChild<QWidget *>(QStringLiteral("calendar-cell-") + fifth);
        QVERIFY(cell);
        // Four event types on the day give three dots; a cell doesn't grow a dot for each type.
        QCOMPARE(cell->findChild<QWidget *>(QStringLiteral("calendar-dots"))->findChildren<QWidget *>().size(), 3);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("calendar-event")));
        QStringList subtitles;
        for (QLabel *l : view->findChild<QWidget *>(QStringLiteral("calendar-day-content"))->findChildren<QLabel *>())
            subtitles << l->text();
        // Days until -3 reads "3 天前", after the cat names joined by " × ". The second event has
        // only the overdue flag and no day count, so it falls back to "已逾期". The list compares
        // whole labels, so "逾期" needs a label of its own and isn't met by "已逾期".
        QVERIFY(subtitles.contains(QStringLiteral("A × B · 3 天前")));
        QVERIFY(subtitles.contains(QStringLiteral("已逾期")));
        QVERIFY(subtitles.contains(QStringLiteral("逾期")));

        // Back to a leap February: 29 cells; the selected day stays.
        const QString selected = view->selected();
        // Steps one month at a time from today's month, backwards if it lies after February 2024
        // and forwards otherwise, so the test doesn't depend on the year it runs in.
        while (!(view->year() == 2024 && view->month() == 2))
            view->shift(view->year() > 2024 || (view->year() == 2024 && view->month() > 2) ? -1 : 1);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("calendar-cell-2024-02-29")));
        QVERIFY(!view->findChild<QWidget *>(QStringLiteral("calendar-cell-2024-02-30")));
        QCOMPARE(view->selected(), selected);
        // Crosses the turn of the year both ways: February goes to January and then to December
        // 2023, and one step forward gives January 2024.
        view->shift(-1);
        view->shift(-1);
        QCOMPARE(view->year(), 2023);
        QCOMPARE(view->month(), 12);
        view->shift(1);
        QCOMPARE(view->year(), 2024);
        QCOMPARE(view->month(), 1);
        view->jumpToday();
        QCOMPARE(view->month(), CalendarDate::beijingToday().month());
        QCOMPARE(view->selected(), reminders::calendar::dateKey(CalendarDate::beijingToday()));
    }

    // A day of 10,000 events on the stage builds the rows in view, and the last one once it is
    // scrolled to, not a row per event; entries that are no event (a number, a null) make no row
    // and move no event out of its place.
    void aLongDayBuildsTheRowsInView()
    {
        BackendFixture f;
        QJsonArray events;
        // Ten extra entries are mixed in, before events 1, 1001 and so on up to 9001, by turns a 7
        // and a null. The array holds 10,010 entries, yet the column must count 10,000.
        for (int i = 0; i < 10'000; ++i) {
            if (i % 1000 == 1)
                events.append(i % 2000 == 1 ? QJsonValue(7) : QJsonValue());
            events.append(QJsonObject{{"event_type", "reminder_due"}, {"title", QStringLiteral("事件 %1").arg(i)}});
        }
        f.server.on("GET", "/api/admin/calendar/month-data", Answer::json(envelope(QJsonObject{})));
        f.server.on("GET", "/api/admin/calendar/date-detail", Answer::json(envelope(QJsonObject{{"events", events}})));
        Page page;
        auto *view = new CalendarView;
        QScrollArea *scroll = paddedOnStage(&page.w, view, QSize(1100, 900));
        QTRY_VERIFY(view->findChild<LazyColumn *>(QStringLiteral("calendar-day-rows")));
        auto *rows = view->findChild<LazyColumn *>(QStringLiteral("calendar-day-rows"));
        QCOMPARE(rows->count(), 10'000);
        QTRY_VERIFY(rows->builtCount() > 0);
        QVERIFY2(rows->builtCount() < 100, qPrintable(QString::number(rows->builtCount())));
        QScrollBar *bar = scroll->verticalScrollBar();
        // Shows that rows not built yet still take up height: more than 100,000 px for 10,000 rows
        // is over 10 px a row.
        QTRY_VERIFY(bar->maximum() > 100'000);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(rows->built(9'999));
        QVERIFY2(rows->builtCount() < 200, qPrintable(QString::number(rows->builtCount())));
        // The row must be built already, so call this after a wait for it or for its direct
        // neighbour.
        const auto shows = [rows](int row, const QString &title) {
            const QList<QLabel *> labels = rows->built(row)->findChildren<QLabel *>();
            return std::any_of(labels.begin(), labels.end(), [&title](QLabel *l) { return l->text() == title; });
        };
        QVERIFY(shows(9'999, QStringLiteral("事件 9999")));
        QVERIFY(shows(9'998, QStringLiteral("事件 9998")));
        // entryRect() gives the place of a row that isn't built yet, and scrolling there brings it
        // to the top of the viewport. Six extra entries precede event 5001, which puts it at index
        // 5007 of the array; it must still be row 5001.
        bar->setValue(rows->mapTo(scroll->widget(), rows->entryRect(5'001).topLeft()).y());
        QTRY_VERIFY(rows->built(5'001));
        QVERIFY(shows(5'001, QStringLiteral("事件 5001")));
    }

    // A count past 64 bits is no figure: it shows the "too large" text, never a wrapped number or none.
    void monthFigurePastWhatAFigureHolds_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("overdue");
        QTest::newRow("total 1e300") << 1e300 << 0.0;
        // A signed 64-bit integer ends near 9.22e18, so 1e19 is just past it. The rows cover each
        // count on its own and the negative side too; one such value replaces the whole figure,
        // even beside a total of 5.
        QTest::newRow("overdue 1e19") << 5.0 << 1e19;
        QTest::newRow("overdue -1e300") << 5.0 << -1e300;
    }

    void monthFigurePastWhatAFigureHolds()
    {
        QFETCH(double, total);
        QFETCH(double, overdue);
        BackendFixture f;
        const QJsonObject stats{{"total_events", total}, {"overdue_events", overdue}};
        f.server.on("GET", "/api/admin/calendar/month-data",
                    Answer::json(envelope(QJsonObject{{"statistics", stats}})));
        f.server.on("GET", "/api/admin/calendar/date-detail", Answer::json(envelope(QJsonObject{})));
        Page page;
        auto *view = page.mount(new CalendarView);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("calendar-grid")));
        auto *figure = view->findChild<QLabel *>(QStringLiteral("calendar-figure"));
        QVERIFY(figure);
        QCOMPARE(figure->text(), QStringLiteral("数值过大,无法显示"));
    }

    // The month and the day follow the writes of what the service counts as events (to-dos, plans,
    // daily records), told from any view; other kinds leave them.
    void followsTheWritesOfItsEvents_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reads");
        QTest::newRow("to-do") << RecordChanges::reminder << true;
        QTest::newRow("breeding plan") << RecordChanges::breedingPlan << true;
        QTest::newRow("daily record") << RecordChanges::careRecord << true;
        QTest::newRow("goods") << RecordChanges::goods << false;
    }
    void followsTheWritesOfItsEvents()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reads);
        BackendFixture f;
        f.server.on("GET", "/api/admin/calendar/month-data", Answer::json(envelope(QJsonObject{})));
        f.server.on("GET", "/api/admin/calendar/date-detail", Answer::json(envelope(QJsonObject{})));
        Page page;
        page.mount(new CalendarView);
        // Both first loads must have arrived before the change is told; otherwise a late first
        // request could pass for the reload.
        QTRY_COMPARE(f.server.count("/api/admin/calendar/month-data"), 1);
        QTRY_COMPARE(f.server.count("/api/admin/calendar/date-detail"), 1);
        RecordChanges::instance().tell(kind, QStringLiteral("8"));
        if (reads) {
            QTRY_COMPARE(f.server.count("/api/admin/calendar/month-data"), 2);
            QTRY_COMPARE(f.server.count("/api/admin/calendar/date-detail"), 2);
        } else {
            // There is no signal for a request that doesn't come, so the test gives one 50 ms to
            // appear and then checks that the count hasn't moved.
            QTest::qWait(50);
            QCOMPARE(f.server.count("/api/admin/calendar/month-data"), 1);
        }
    }
};

// Registers the three classes with the test runner. The moc file is included at the end because
// classes with Q_OBJECT defined in a .cpp need their generated code in the same unit, after the
// definitions.
MEWSTEAD_TEST(TestReminderList)
MEWSTEAD_TEST(TestReminderForm)
MEWSTEAD_TEST(TestCalendarView)
#include "test_reminders.moc"
