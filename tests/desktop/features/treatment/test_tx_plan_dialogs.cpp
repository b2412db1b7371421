/*
 * Opens the treatment plan dialogs in an offscreen-style overlay window against a fixture backend,
 * and checks what they offer, what they send and what they return. Apart from the check of
 * txPlanChanges, which needs no window, a test builds the BackendFixture, then a Dialog that puts
 * plan 1 into the shop, and starts a dialog, which hands back a task. It waits for a named control
 * to appear, acts on it with key presses or by popping the route, and awaits the task. The result
 * is a message for the user, or nullopt when nothing was done. Request bodies are read from the
 * shop only after the task has ended.
 */
#include "desktop/features/treatment/plans/tx_plan_dialogs.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/features/treatment/tx_plan_shop.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;
using txshop::TxPlanShop;

namespace {

// Day taken as today by the dialogs that need one. The sample plan's slot 7 falls on it, and slot
// 6 on 03-19, so the expected titles and dates below hold only for this value.
const QDate kToday(2025, 3, 20);

TreatmentPlan planOf(const QJsonObject &o)
{
    return TreatmentPlan::fromJson(o);
}

// Returns a copy, so the cat stays usable apart from the plan. An id the plan lacks gives a
// default-constructed cat instead of a failure here, so a wrong id only shows up later in the
// dialog's texts.
TreatmentPlanCat catOf(const TreatmentPlan &plan, qint64 id)
{
    for (const TreatmentPlanCat &c : plan.cats)
        if (c.catId == id)
            return c;
    return {};
}

// Plan shop and window for one test. The shop is built on the fixture passed in, so the
// BackendFixture must be declared before the Dialog and outlive it. Members go in reverse order,
// the window before the shop.
struct Dialog {
    explicit Dialog(BackendFixture &f) : shop(f) { shop.plans.insert(1, TxPlanShop::sample(1)); }
    // Searches only the route that is open now. Null stands for no route as well as for no such
    // control, so the tests use it both to wait for a dialog and to prove that a button is not
    // offered.
    Interactive *control(const QString &name) const
    {
        return win.route() ? win.route()->findChild<Interactive *>(name) : nullptr;
    }
    // A missing label gives a null string, which QString compares as equal to an empty one.
    // Comparing with "" therefore also passes when the label does not exist.
    QString label(const QString &name) const
    {
        auto *l = win.route() ? win.route()->findChild<QLabel *>(name) : nullptr;
        return l ? l->text() : QString();
    }
    // The texts of the dialog's frame (title and subtitle first).
    QStringList texts() const
    {
        QStringList out;
        if (win.route())
            for (QLabel *l : win.route()->findChildren<QLabel *>())
                out.append(l->text());
        return out;
    }
    TxPlanShop shop;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 800), .themed = true, .wait = WindowSetup::Wait::none}};
};

// Activates a control with the Return key. The event goes straight to the widget and is handled
// before sendEvent returns, so neither focus nor an active window is needed. The QVERIFY leaves
// only this helper: on a null widget the failure is recorded, but the calling test runs on.
void press(QWidget *w)
{
    QVERIFY(w);
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// The dialogs that change one plan, each against the plan service.
class TestTxPlanDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One cat's day: what can be done depends on the slot, the cat's range and the dose.
    void catDayStates_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<qint64>("cat");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("canAct");
        QTest::addColumn<bool>("stopOffered");
        QTest::addColumn<QString>("doneLabel");
        // The rows below change copies of this object. QJsonObject has value semantics, so a
        // record or status added for one row does not leak into the next.
        const QJsonObject sample = TxPlanShop::sample(1);
        QTest::newRow("today") << sample << qint64(1) << "A · 今天 第 7 天" << "阿莫 1 片 · 开药时 4.20 kg" << true
                               << true << "完成";
        // A record for cat 1 and slot 7 closes today's slot: both actions go inactive and the
        // button reads "已记", while stopping the cat is still offered.
        QJsonObject recorded = sample;
        QJsonArray records = recorded.value("records").toArray();
        records.append(QJsonObject{{"cat_id", 1}, {"seq", 7}});
        recorded.insert("records", records);
        QTest::newRow("recorded") << recorded << qint64(1) << "A · 今天 第 7 天"
                                  << "阿莫 1 片 · 开药时 4.20 kg · 这次已记" << false << true << "已记";
        // A skip is also a record for slot 7, but unlike a finished one it leaves done and skip
        // active, so it can still be turned into a completed dose. The reason shows in the
        // subtitle.
        QJsonObject skipped = sample;
        records = skipped.value("records").toArray();
        records.append(QJsonObject{{"cat_id", 1}, {"seq", 7}, {"skipped", true}, {"skip_reason", "拒食"}});
        skipped.insert("records", records);
        QTest::newRow("skipped") << skipped << qint64(1) << "A · 今天 第 7 天"
                                 << "阿莫 1 片 · 开药时 4.20 kg · 这次跳过了(拒食)" << true << true << "完成";
        // Cat 2 has been stopped in the sample, so today lies outside its range. Nothing can be
        // recorded and there is no second stop.
        QTest::newRow("out of range") << sample << qint64(2) << "B · 今天 第 7 天" << "已停药" << false << false
                                      << "完成";
        // While the plan is paused the dialog shows the missed slot 6 of 03-19 instead of today's
        // slot 7, and done, skip and stop are all withheld.
        QJsonObject paused = sample;
        paused.insert("status", "paused");
        QTest::newRow("paused, missed slot") << paused << qint64(1) << "A · 03-19 第 6 天"
                                             << "阿莫 1 片 · 开药时 4.20 kg" << false << false << "完成";
        // With a single slot that is not due today the title has no day number to show. The cat is
        // still on the plan, so stopping stays possible although there is nothing to record.
        QJsonObject empty = sample;
        QJsonArray slots;
        slots.append(QJsonObject{{"seq", 1}, {"due_on", TxPlanShop::day(5)}});
        empty.insert("slots", slots);
        QTest::newRow("no slot") << empty << qint64(1) << "A · 今天没有要喂的" << "阿莫 1 片 · 开药时 4.20 kg"
                                 << false << true << "完成";
    }
    void catDayStates()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(qint64, cat);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(bool, canAct);
        QFETCH(bool, stopOffered);
        QFETCH(QString, doneLabel);
        BackendFixture f;
        Dialog d(f);
        const TreatmentPlan p = planOf(plan);
        // The task runs on while the test goes ahead. It is kept in a variable and awaited at the
        // end, once the dialog has been closed.
        auto task = showTxCatDayDialog(&d.win.w, catOf(p, cat), p, ApiTxRepo::instance(), kToday);
        QTRY_VERIFY(d.control("tx-catday-done"));
        QVERIFY2(d.texts().contains(title), qPrintable(d.texts().join('|')));
        if (!subtitle.isEmpty())
            QVERIFY2(d.texts().contains(subtitle), qPrintable(d.texts().join('|')));
        // Done and skip are always present and switch between active and inactive; stop is left
        // out altogether when it does not apply. Hence a state check for the first two and an
        // existence check for the third.
        QCOMPARE(d.control("tx-catday-done")->isActive(), canAct);
        QCOMPARE(d.control("tx-catday-skip")->isActive(), canAct);
        QCOMPARE(bool(d.control("tx-catday-stop")), stopOffered);
        QVERIFY(d.control("tx-catday-done")->accessibleName().contains(doneLabel));
        // Popping the route stands for closing the dialog without a choice, which must end the
        // task with nullopt and not leave it waiting.
        d.win.route()->pop();
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // "完成" with a note of blanks records without one; with a note it goes with the record.
    void catDayRecords_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("result");
        // Three blanks trim to nothing, so the body has no "note" key at all. Whole objects are
        // compared, so an empty "note" would fail this row.
        QTest::newRow("blank note") << "   " << QJsonObject{{"cat_ids", QJsonArray{1}}} << "已记 A 第 7 天";
        // The blanks around the note are trimmed before sending, and the result message gains a
        // part saying that the note was stored.
        QTest::newRow("note") << " 吐了一点 " << QJsonObject{{"cat_ids", QJsonArray{1}}, {"note", "吐了一点"}}
                              << "已记 A 第 7 天 · 备注写进记录了";
    }
    void catDayRecords()
    {
        QFETCH(QString, note);
        QFETCH(QJsonObject, body);
        QFETCH(QString, result);
        BackendFixture f;
        Dialog d(f);
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxCatDayDialog(&d.win.w, catOf(p, 1), p, ApiTxRepo::instance(), kToday);
        QTRY_VERIFY(d.control("tx-catday-done"));
        d.win.route()->findChild<QLineEdit *>(QStringLiteral("tx-catday-note"))->setText(note);
        press(d.control("tx-catday-done"));
        // Awaiting first makes sure the request has been made and answered; only then does last()
        // have a call to read.
        QCOMPARE(await(std::move(task)), std::optional<QString>(result));
        QCOMPARE(d.shop.calls("POST", "/slots/7/complete").last().jsonObject(), body);
    }

    // Skipping sends the chosen reason; stopping falls back to the note; a failure stays inline.
    void catDaySkipAndStop()
    {
        BackendFixture f;
        Dialog d(f);
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxCatDayDialog(&d.win.w, catOf(p, 1), p, ApiTxRepo::instance(), kToday);
        QTRY_VERIFY(d.control("tx-catday-skip"));
        press(d.control(QStringLiteral("tx-catday-reason-拒食")));
        // Set right before the press, so that the skip call is the one that fails. The dialog has
        // to stay open with the server's message and an active button, or the retry below would
        // have nothing to press.
        d.shop.failNext = true;
        press(d.control("tx-catday-skip"));
        QTRY_COMPARE(d.label("tx-dialog-message"), QStringLiteral("服务器走神了"));
        QVERIFY(d.control("tx-catday-skip")->isActive());
        // The retry does not choose the reason again. The body checked below still carries "拒食",
        // so the choice survives the failure.
        press(d.control("tx-catday-skip"));
        QCOMPARE(await(std::move(task)), std::optional<QString>(QStringLiteral("A 第 7 天跳过了")));
        QCOMPARE(d.shop.calls("POST", "/slots/7/skip").last().jsonObject(),
                 (QJsonObject{{"cat_ids", QJsonArray{1}}, {"reason", "拒食"}}));

        // p was parsed before the skip and is a value of its own, so this second dialog opens on
        // the same plan state as the first one.
        auto stopping = showTxCatDayDialog(&d.win.w, catOf(p, 1), p, ApiTxRepo::instance(), kToday);
        QTRY_VERIFY(d.control("tx-catday-stop"));
        // No reason chip is pressed in this dialog, so the trimmed note, " 好了 " without its
        // blanks, becomes the reason for stopping.
        d.win.route()->findChild<QLineEdit *>(QStringLiteral("tx-catday-note"))->setText(QStringLiteral(" 好了 "));
        press(d.control("tx-catday-stop"));
        QCOMPARE(await(std::move(stopping)), std::optional<QString>(QStringLiteral("A 从今天起停药")));
        QCOMPARE(d.shop.calls("POST", "/1/cats").last().jsonObject().value("stop").toArray(),
                 (QJsonArray{QJsonObject{{"cat_id", 1}, {"reason", "好了"}}}));
    }

    // A dialog closed while its call runs gives no result.
    void closedWhileRunningDropsTheResult()
    {
        BackendFixture f;
        Dialog d(f);
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        // The held answer keeps the complete call open, so that the dialog can be closed in the
        // middle of it.
        f.server.on("POST", "/api/admin/treatments/1/slots/7/complete",
                    Answer::json(QJsonObject{{"count", 1}}).held());
        auto task = showTxCatDayDialog(&d.win.w, catOf(p, 1), p, ApiTxRepo::instance(), kToday);
        QTRY_VERIFY(d.control("tx-catday-done"));
        press(d.control("tx-catday-done"));
        // Waits until the request has reached the server. Popping earlier could close the dialog
        // before the call was under way and test something else.
        QTRY_COMPARE(f.server.heldCount(), 1);
        d.win.route()->pop();
        QCOMPARE(await(std::move(task)), std::nullopt);
        // Released only after the task has ended: closing must not wait for the server, and the
        // late answer must find nothing left to report to.
        f.server.releaseHeld();
    }

    // Adding cats: the plan's own cats are not offered; search by name or cat number.
    void addCats()
    {
        BackendFixture f;
        Dialog d(f);
        // Cat 1 is active in the plan and cat 2 was stopped in it, while cat 3 is new. Only 2 and
        // 3 have a number, so the search for "007" can match cat 3 alone, by QZ-007.
        f.server.on("GET", "/api/admin/treatments/overview",
                    Answer::json(QJsonObject{
                        {"today", "2025-03-20"},
                        {"rows", QJsonArray{QJsonObject{{"cat_id", 1}, {"name", "A"}},
                                            QJsonObject{{"cat_id", 2}, {"name", "B"}, {"cat_no", "QZ-002"}},
                                            QJsonObject{{"cat_id", 3}, {"name", "C"}, {"cat_no", "QZ-007"},
                                                        {"room", QJsonObject{{"tag_id", 31}, {"name", "1 号房"}}}}}}}));
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxAddCatsDialog(&d.win.w, p, ApiTxRepo::instance());
        // The rows come from the overview request, so the wait is for a cat and not for the
        // dialog's frame.
        QTRY_VERIFY(d.control("tx-addcat-3"));
        QVERIFY(!d.control("tx-addcat-1"));
        QVERIFY(d.control("tx-addcat-2")); // stopped earlier: offered again
        QVERIFY(!d.control("tx-addcats-save")->isActive());
        auto *q = d.win.route()->findChild<QLineEdit *>(QStringLiteral("tx-addcats-q"));
        q->setText(QStringLiteral("007"));
        QVERIFY(d.control("tx-addcat-3") && !d.control("tx-addcat-2"));
        press(d.control("tx-addcat-3"));
        // A search without matches hides the rows but keeps the choice: C still counts as one
        // chosen cat although it is not on screen.
        q->setText(QStringLiteral("没这只"));
        QCOMPARE(d.label("tx-addcats-none"), QStringLiteral("没有对得上的"));
        QCOMPARE(d.label("tx-dialog-message"), QStringLiteral("已选 1 只"));
        q->setText(QStringLiteral("B"));
        press(d.control("tx-addcat-2"));
        press(d.control("tx-addcats-save"));
        // The message names B before C although C was chosen first, whereas the body keeps the
        // order of the presses, 3 and then 2. QJsonArray compares by position, so the order is
        // part of the check.
        QCOMPARE(await(std::move(task)),
                 std::optional<QString>(QStringLiteral("B、C 从今天起加进「阿莫 + 益生菌」")));
        QCOMPARE(d.shop.calls("POST", "/1/cats").last().jsonObject().value("add").toArray(), (QJsonArray{3, 2}));
    }

    // The cats that fail to load leave only the way out, the failure in their place.
    void addCatsWithoutTheCats()
    {
        BackendFixture f;
        Dialog d(f);
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(QJsonObject{{"message", "断网了"}}, 500));
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxAddCatsDialog(&d.win.w, p, ApiTxRepo::instance());
        QTRY_COMPARE(d.label("tx-addcats-error"), QStringLiteral("断网了"));
        // The search field still exists and is only hidden. findChild finds hidden widgets too, so
        // the check has to ask for visibility.
        QVERIFY(!d.win.route()->findChild<QLineEdit *>(QStringLiteral("tx-addcats-q"))->isVisible());
        QVERIFY(!d.control("tx-addcats-save")->isActive());
        // One request only: a failed load is not repeated on its own.
        QCOMPARE(f.server.count("GET", "/api/admin/treatments/overview"), 1);
        press(d.control("tx-dialog-cancel"));
        QCOMPARE(await(std::move(task)), std::nullopt);
    }

    // Stopping cats: only cats still in the plan, a blank reason sends none.
    void stopCats()
    {
        BackendFixture f;
        Dialog d(f);
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxStopCatsDialog(&d.win.w, p, ApiTxRepo::instance());
        QTRY_VERIFY(d.control("tx-stopcat-1"));
        QVERIFY(!d.control("tx-stopcat-2"));
        // Blanks count as no reason, so the body must hold the cat's id without a "reason" key.
        d.win.route()->findChild<QLineEdit *>(QStringLiteral("tx-stopcats-reason"))->setText(QStringLiteral("  "));
        press(d.control("tx-stopcat-1"));
        press(d.control("tx-stopcats-save"));
        QCOMPARE(await(std::move(task)), std::optional<QString>(QStringLiteral("A 从今天起停药")));
        QCOMPARE(d.shop.calls("POST", "/1/cats").last().jsonObject().value("stop").toArray(),
                 (QJsonArray{QJsonObject{{"cat_id", 1}}}));
    }

    // Extending stops at 60 doses, also for a total past what an int holds (a broken answer).
    void extendLimits_data()
    {
        QTest::addColumn<qint64>("doses");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("message");
        // The stepper starts at 2 days, cut down to what is left up to 60 but never shown below 1.
        // 58 leaves 2, so it starts at its limit with plus inactive; 59 leaves 1; 60 leaves none,
        // so 1 is shown but cannot be saved. 9 leaves 51, so plus stays active.
        QTest::newRow("58") << qint64(58) << "2 天" << false << true << "";
        QTest::newRow("59") << qint64(59) << "1 天" << false << true << "";
        QTest::newRow("60") << qint64(60) << "1 天" << false << false << "已经到上限 60 次了";
        QTest::newRow("9") << qint64(9) << "2 天" << true << true << "";
        // Cut to 32 bits, 4294967326 would become 30 and seem to leave room for 30 more doses. The
        // row passes only if the total is compared at its full 64-bit width.
        QTest::newRow("2^32 + 30") << (qint64(1) << 32) + 30 << "1 天" << false << false << "已经到上限 60 次了";
    }
    void extendLimits()
    {
        QFETCH(qint64, doses);
        QFETCH(QString, count);
        QFETCH(bool, plus);
        QFETCH(bool, save);
        QFETCH(QString, message);
        BackendFixture f;
        Dialog d(f);
        // Changes a copy, so only the plan given to the dialog has the new total; the shop's plan
        // 1 stays as it was.
        QJsonObject o = d.shop.plans.value(1);
        o.insert("doses", doses);
        const TreatmentPlan p = planOf(o);
        auto task = showTxExtendDialog(&d.win.w, p, ApiTxRepo::instance());
        QTRY_VERIFY(d.control("tx-count-save"));
        QCOMPARE(d.label("tx-stepper-value"), count);
        QCOMPARE(d.control("tx-stepper-plus")->isActive(), plus);
        QCOMPARE(d.control("tx-count-save")->isActive(), save);
        QCOMPARE(d.label("tx-dialog-message"), message);
        // Rows that cannot be saved end here. Nobody presses save, so the route must be popped or
        // the await would never finish.
        if (!save) {
            d.win.route()->pop();
            QCOMPARE(await(std::move(task)), std::nullopt);
            return;
        }
        press(d.control("tx-count-save"));
        // Takes the number back out of the label: "2 天" gives 2. From 9 doses the message then has
        // to say 2 more days, 11 in total.
        const int n = count.section(' ', 0, 0).toInt();
        QCOMPARE(await(std::move(task)),
                 std::optional<QString>(QStringLiteral("「阿莫 + 益生菌」延长 %1 天,共 %2 天").arg(n).arg(n + doses)));
        // The default of 1 accepts a body without "count" as a request for one day, which matters
        // for the row with 59 doses.
        QCOMPARE(d.shop.calls("POST", "/1/slots").last().jsonObject().value("count").toInt(1), n);
    }

    // Pausing previews the day it goes on.
    void pause()
    {
        BackendFixture f;
        Dialog d(f);
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxPauseDialog(&d.win.w, p, ApiTxRepo::instance(), kToday);
        QTRY_VERIFY(d.control("tx-count-save"));
        // The stepper starts at 3 days, and 03-20 plus 3 is 03-23. One press on minus gives 2 days
        // and 03-22, the date that the result repeats.
        QCOMPARE(d.label("tx-count-preview"), QStringLiteral("03-23 继续"));
        press(d.control("tx-stepper-minus"));
        QCOMPARE(d.label("tx-count-preview"), QStringLiteral("03-22 继续"));
        press(d.control("tx-count-save"));
        QCOMPARE(await(std::move(task)), std::optional<QString>(QStringLiteral("「阿莫 + 益生菌」暂停到 03-22")));
    }

    // The edit-plan dialog sends only what changed, a cleared field as null, in the service's
    // order (title, reason, reminder, person in charge, note).
    void planChanges_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("remind");
        QTest::addColumn<QString>("note");
        QTest::addColumn<qint64>("assignee");
        QTest::addColumn<QByteArray>("changes");
        QTest::newRow("unchanged") << "阿莫 + 益生菌" << "打喷嚏" << "09:00" << "" << qint64(0) << QByteArray("{}");
        // A blank title counts as no change and not as a cleared field. A plan keeps its title,
        // whereas an emptied reason or reminder is sent as null.
        QTest::newRow("title blank") << "   " << "打喷嚏" << "09:00" << "" << qint64(0) << QByteArray("{}");
        QTest::newRow("new title") << " 阿莫 " << "打喷嚏" << "09:00" << "" << qint64(0)
                                   << QByteArray("{\"title\":\"阿莫\"}");
        QTest::newRow("cleared") << "阿莫 + 益生菌" << "" << "" << "" << qint64(0)
                                 << QByteArray("{\"reason\":null,\"remind_at\":null}");
        // Fixes the order of the keys as well as the values. It is not alphabetical, and
        // QJsonObject sorts its keys, so the comparison is made on the written bytes.
        QTest::newRow("every field") << " 阿莫 " << "软便" << "21:00" << " 饭后 " << qint64(2)
                                     << QByteArray("{\"title\":\"阿莫\",\"reason\":\"软便\",\"remind_at\":\"21:00\","
                                                   "\"assignee_id\":2,\"note\":\"饭后\"}");
    }
    void planChanges()
    {
        QFETCH(QString, title);
        QFETCH(QString, reason);
        QFETCH(QString, remind);
        QFETCH(QString, note);
        QFETCH(qint64, assignee);
        QFETCH(QByteArray, changes);
        const TreatmentPlan p = planOf(TxPlanShop::sample(1));
        // An empty reminder column means no reminder, and assignee 0 means the plan's own
        // assignee, so neither gives a change unless the row asks for one. Note stands before the
        // reminder here, unlike in the table's columns.
        TxPlanEdits e{title, reason, note, remind.isEmpty() ? std::nullopt : std::optional<QString>(remind),
                      assignee > 0 ? std::optional<qint64>(assignee) : p.assigneeId};
        QCOMPARE(ojson::write(txPlanChanges(p, e)), changes);
        // The sample rows above start without a note, so clearing one needs a plan that has it.
        // The blank edit must give null, not an empty string and not a missing key.
        QJsonObject withNote = TxPlanShop::sample(1);
        withNote.insert("note", "饭后");
        TxPlanEdits cleared{p.title, *p.reason, QStringLiteral("  "), p.remindAt, std::nullopt};
        QCOMPARE(ojson::write(txPlanChanges(planOf(withNote), cleared)), QByteArray("{\"note\":null}"));
    }

    // Saving the edit-plan dialog unchanged closes it without a request.
    void editUnchangedSendsNothing()
    {
        BackendFixture f;
        Dialog d(f);
        // The dialog asks for the members who can be put in charge; an empty list is enough here,
        // since no member is chosen.
        f.server.on("GET", "/api/admin/structure/members", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        const TreatmentPlan p = planOf(d.shop.plans.value(1));
        auto task = showTxEditPlanDialog(&d.win.w, p, ApiTxRepo::instance());
        QTRY_VERIFY(d.control("tx-edit-save"));
        QVERIFY(d.control(QStringLiteral("tx-edit-reason-打喷嚏"))); // its own reason, as a ninth chip
        press(d.control("tx-edit-save"));
        // Saving without a change ends like a cancel, with nullopt, so the caller has no message
        // to show.
        QCOMPARE(await(std::move(task)), std::nullopt);
        QCOMPARE(d.shop.calls("PATCH", "/treatments/1").size(), 0);

        auto again = showTxEditPlanDialog(&d.win.w, p, ApiTxRepo::instance());
        QTRY_VERIFY(d.control("tx-edit-remind-none"));
        // The second round changes a single field, which shows that the missing PATCH above came
        // from the unchanged values and not from a save button without effect.
        press(d.control("tx-edit-remind-none"));
        press(d.control("tx-edit-save"));
        QCOMPARE(await(std::move(again)), std::optional<QString>(QStringLiteral("方案改好了 · 只影响以后")));
        QCOMPARE(d.shop.calls("PATCH", "/treatments/1").last().jsonObject(),
                 (QJsonObject{{"remind_at", QJsonValue::Null}}));
    }

    // Each dialog in both themes: opaque on the surface colour over a barrier of black at 55 %
    // (dark) or 28 % (light). Pictures for a person to look at are kept as well.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // The theme is set before the window and dialogs are built, so they are drawn in it
            // from the start.
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            BackendFixture f;
            Dialog d(f);
            f.server.on("GET", "/api/admin/treatments/overview",
                        Answer::json(QJsonObject{{"rows", QJsonArray{QJsonObject{{"cat_id", 3}, {"name", "C"}}}}}));
            f.server.on("GET", "/api/admin/structure/members",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"admin_id", 8}, {"nickname", "小王"}}}}}));
            const TreatmentPlan p = planOf(d.shop.plans.value(1));
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            const QString dir = screenshotDir(QStringLiteral("treatment"));
            // Takes a dialog that is already running, since QCoro tasks start when called, and
            // sees it through to its end. A failed check leaves only this lambda, before the pop,
            // so later shots would then find the earlier dialog still open.
            auto shoot = [&](QCoro::Task<std::optional<QString>> task, const QString &name, const QString &ready) {
                QTRY_VERIFY(d.control(ready));
                QVERIFY(settleFor(300)); // the opening animation and the barrier's fade
                QVERIFY(d.win.w.grab().save(dir + u'/' + name + u'_' + theme + QStringLiteral(".png")));
                QWidget *frame = d.win.route()->view();
                // Both helpers describe what is wrong as text, so an empty string is a pass and
                // anything else goes into the failure message.
                const QString seen = seeThroughText(frame);
                QVERIFY2(seen.isEmpty(), qPrintable(name + u": " + seen));
                const QString fill = fillDiffers(frame, AT::surface);
                QVERIFY2(fill.isEmpty(), qPrintable(name + u": " + fill));
                // A point this close to the corner lies outside the centred frame and shows the
                // barrier. The alpha is the percentage of 255: 0.55 gives 140 and 0.28 gives 71.
                // HexArgb keeps the alpha in the comparison.
                QCOMPARE(drawnColourAt(d.win.route(), QPoint(2, 2)).name(QColor::HexArgb),
                         QColor(0, 0, 0, dark ? 140 : 71).name(QColor::HexArgb));
                // The route has to be gone before the next dialog opens, because control() looks
                // only at the current route.
                d.win.route()->pop();
                await(std::move(task));
            };
            shoot(showTxCatDayDialog(&d.win.w, catOf(p, 1), p, ApiTxRepo::instance(), kToday),
                  QStringLiteral("dialog_cat_day"), QStringLiteral("tx-catday-done"));
            // The control to wait for is a row built from the stubbed answer, here cat 3 and in
            // the edit dialog member 8, so the picture is not taken while the list is still
            // loading.
            shoot(showTxAddCatsDialog(&d.win.w, p, ApiTxRepo::instance()), QStringLiteral("dialog_add_cats"),
                  QStringLiteral("tx-addcat-3"));
            shoot(showTxStopCatsDialog(&d.win.w, p, ApiTxRepo::instance()), QStringLiteral("dialog_stop_cats"),
                  QStringLiteral("tx-stopcat-1"));
            shoot(showTxExtendDialog(&d.win.w, p, ApiTxRepo::instance()), QStringLiteral("dialog_extend"),
                  QStringLiteral("tx-count-save"));
            shoot(showTxPauseDialog(&d.win.w, p, ApiTxRepo::instance(), kToday), QStringLiteral("dialog_pause"),
                  QStringLiteral("tx-count-save"));
            shoot(showTxEditPlanDialog(&d.win.w, p, ApiTxRepo::instance()), QStringLiteral("dialog_edit_plan"),
                  QStringLiteral("tx-edit-member-8"));
        }
        // The loop ends in light mode. The theme is not tied to this test's objects, so it is put
        // back to dark for whatever runs next.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestTxPlanDialogs)
#include "test_tx_plan_dialogs.moc"
