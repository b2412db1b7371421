// The composition block and the record detail panel over the loopback
// service: a row's drill, the empty block's "记一笔", and the panel's delete.
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/composition_view.h"
#include "desktop/features/finance/record_detail.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

// Each slot builds its own backend fixture and overlay window, puts one composition block or
// detail panel under that window, and reads the result back from child widgets found by object
// name. Clicks and deletes finish through the event loop, so the slots wait with the QTRY macros
// before they compare. The workbench intent, the record dialog hook and the read-only flag reach
// beyond a single widget, so a slot that needs one sets it up before acting on the widget.
class TestFinancePieces : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clicking a composition row must send the workbench to the transactions page with that row's
    // category and the block's time range as parameters.
    void aRowDrillsIntoTheTransactions()
    {
        BackendFixture f;
        WorkbenchController controller;
        controller.registerAsCurrent();
        // Starting on the finance page makes the later wait meaningful: the intent becomes
        // "transactions" only once the click has been handled.
        controller.dispatch(rail(QStringLiteral("finance")));
        OverlayWindow win(WindowSetup{.size = QSize(900, 600)});
        // The second row has no category_id and gives its amount as a string, so one pass covers
        // both number forms and the missing id.
        const QJsonArray rows{QJsonObject{{"category_id", 11}, {"category_name", "幼猫出售"}, {"amount", 100}, {"count", 2}},
                              QJsonObject{{"category_name", "借配"}, {"amount", "1"}, {"count", 1}}};
        auto *block = new CompositionBlock(
            CompositionSpec{.title = QStringLiteral("收入构成"), .rows = rows, .type = 1, .start = 1000, .end = 2000, .total = 101},
            &win.w);
        block->resize(800, 300);
        block->show();
        const QList<ShareTrack *> bars = block->findChildren<ShareTrack *>("composition-bar");
        QCOMPARE(bars.size(), 2);
        // Bars are not drawn from the printed percentage: the row of 100 fills its track although
        // its share of 101 is 99%. The row of 1 would be 0.01 of that, yet its bar stands at 0.05,
        // so a small row stays visible.
        QCOMPARE(bars.at(0)->fraction(), 1.0);
        QCOMPARE(bars.at(1)->fraction(), 0.05);
        const QList<QLabel *> percents = block->findChildren<QLabel *>("composition-percent");
        // The percentages do use the total: 100 / 101 rounds to 99% and 1 / 101 to 1%.
        QCOMPARE(percents.at(0)->text(), u"99%"_qs);
        QCOMPARE(percents.at(1)->text(), u"1%"_qs);
        // The click needs the row on screen, so its visibility is awaited first.
        QTRY_VERIFY(block->findChildren<QWidget *>("composition-row").at(1)->isVisible());
        win.clickOn(block->findChildren<QWidget *>("composition-row").at(1));
        QTRY_COMPARE(controller.intent().viewId, u"transactions"_qs);
        const QJsonObject p = controller.intent().params;
        // The id joins type 1, category 0 and start 1000. The row without a category_id drills as
        // 0, and its name still goes along in the parameters.
        QCOMPARE(p.value("id").toString(), u"drill-1-0-1000"_qs);
        QCOMPARE(p.value("category_id").toInteger(), 0);
        QCOMPARE(p.value("category_name").toString(), u"借配"_qs);
        QCOMPARE(p.value("start").toInteger(), 1000);
        QCOMPARE(p.value("end").toInteger(), 2000);
    }

    // A share or an amount no figure holds shows the "too large" texts, never a wrapped figure.
    void hostileShares()
    {
        BackendFixture f;
        OverlayWindow win(WindowSetup{.size = QSize(900, 600)});
        // The first row brings its own percentage of 1e308 beside a harmless amount. The second
        // has no percentage, so its share must come from 1e308 over a total of 1. Both routes have
        // to end in the same text.
        const QJsonArray rows{QJsonObject{{"category_name", "幼猫出售"}, {"amount", 5}, {"percentage", 1e308}},
                              QJsonObject{{"category_name", "借配"}, {"amount", 1e308}}};
        auto *block = new CompositionBlock(CompositionSpec{.title = QStringLiteral("收入构成"), .rows = rows, .type = 1, .total = 1},
                                           &win.w);
        block->resize(800, 300);
        block->show();
        QStringList percents;
        for (QLabel *l : block->findChildren<QLabel *>("composition-percent"))
            percents << l->text();
        QCOMPARE(percents, (QStringList{u"数值过大,无法显示"_qs, u"数值过大,无法显示"_qs}));
        QCOMPARE(block->findChildren<QLabel *>("composition-percent").first()->toolTip(), u"数值过大,无法显示"_qs);
        // The amount labels are not looked up by name, so the text of every label in the block is
        // gathered and searched.
        QStringList all;
        for (QLabel *l : block->findChildren<QLabel *>())
            all << l->text();
        QVERIFY2(all.contains(u"金额过大,无法显示"_qs), qPrintable(all.join(u" | ")));
        // 9223372036854775808 is 2^63, one past the largest signed 64-bit integer, and the digits
        // a bad conversion of a huge double would typically leave behind.
        QVERIFY2(!all.join(u' ').contains(u"9223372036854775808"_qs), qPrintable(all.join(u" | ")));
        block->grab().save(mewstead::test::screenshotDir(QStringLiteral("finance")) + QStringLiteral("/composition-too-large.png"));
    }

    // With no rows the block shows its empty state, whose action opens the record dialog and calls
    // onBooked once the dialog reports a booking.
    void anEmptyBlockBooksARecord()
    {
        BackendFixture f;
        OverlayWindow win;
        // The hook lives in a shared instance and the replacement captures a local by reference,
        // so the earlier dialog is kept here and put back before the slot ends.
        const auto before = FinanceHooks::instance().recordDialog;
        int opened = 0;
        FinanceHooks::instance().recordDialog = [&opened](QWidget *, std::optional<QJsonObject> record,
                                                          bool) -> QCoro::Task<bool> {
            ++opened;
            // Answers true only when called without a record, so booked reaching 1 also shows that
            // the block asked for a new record and not an edit.
            co_return !record.has_value();
        };
        int booked = 0;
        auto *block = new CompositionBlock(CompositionSpec{.title = QStringLiteral("支出构成"), .type = 0,
                                                           .onBooked = [&booked] { ++booked; }},
                                           &win.w);
        block->show();
        auto *empty = block->findChild<EmptyState *>("composition-empty");
        QVERIFY(empty);
        // Type 0 is the expense side, so the body text speaks of a first expense.
        QCOMPARE(empty->bodyText(), u"记下第一笔支出,构成就会出现在这里。"_qs);
        // Calls the action directly, with no mouse click, so the window needs no layout
        // beforehand.
        empty->settings().onAction();
        QTRY_COMPARE(booked, 1);
        FinanceHooks::instance().recordDialog = before;
        QCOMPARE(opened, 1);
    }

    // A read-only account may still open the confirmation, but confirming ends in one toast, with
    // no request sent and no change reported.
    void aReadOnlyDeleteIsRefused()
    {
        BackendFixture f;
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *log = new ToastLog(win.host()->toastLayer());
        int changed = 0;
        auto *panel = new RecordDetailPanel(QJsonObject{{"id", 9}, {"type", 0}, {"amount", 1234.5},
                                                        {"category_name", "医疗"}, {"record_date", 0}},
                                            [&changed] { ++changed; }, &win.w);
        panel->resize(600, 700);
        panel->show();
        // Type 0 puts a minus before the amount, and 1234.5 gains its grouping and second decimal.
        // A record_date of 0 and an absent note both show as a dash.
        QCOMPARE(panel->findChild<QLabel *>("record-amount-line")->text(), u"-¥1,234.50"_qs);
        QCOMPARE(panel->findChild<QLabel *>("record-fact-记账日期")->text(), u"—"_qs);
        QCOMPARE(panel->findChild<QLabel *>("record-fact-备注")->text(), u"—"_qs);
        Backend::setReadOnly(true);
        // remove() waits for the user's answer, so it is detached and the test goes on to press
        // the confirm button itself.
        async::detach(panel->remove());
        QTRY_VERIFY(win.route());
        QTRY_VERIFY(win.route()->view()->findChild<QWidget *>("confirm"));
        win.tap(win.route()->view()->findChild<QWidget *>("confirm"));
        QTRY_VERIFY(!log->shown.isEmpty());
        // The flag is static on Backend and would carry over into later tests.
        Backend::setReadOnly(false);
        QCOMPARE(log->shown, QStringList{u"删除失败:只读账号,无编辑权限"_qs});
        QCOMPARE(changed, 0);
        QVERIFY(f.server.requests().isEmpty());

        // A panel built without a record shows the "gone" piece in place of the facts.
        auto *gone = new RecordDetailPanel(std::nullopt, {}, &win.w);
        QVERIFY(gone->findChild<QWidget *>("record-gone"));
    }

    // The cats, customers and plans a record names stand in chips that end in "…" at the pane's
    // width: a long name never widens the pane past its window.
    void longLinkNamesEndAtThePaneWidth()
    {
        BackendFixture f;
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        // Ten characters six times make 60, far more than a 420 px pane can hold on one line.
        const QString longName = QStringLiteral("橘子果冻布丁奶茶大王").repeated(6);
        auto *panel = new RecordDetailPanel(
            QJsonObject{{"id", 9}, {"type", 0}, {"amount", 80}, {"category_name", "医疗"},
                        {"pets", QJsonArray{QJsonObject{{"id", 3}, {"name", longName}}}},
                        {"customers", QJsonArray{QJsonObject{{"id", 4}, {"name", longName}}}},
                        {"breeding_plans", QJsonArray{QJsonObject{{"id", 5}, {"mother", QJsonObject{{"name", longName}}}}}}},
            {}, &win.w);
        panel->resize(420, 700);
        panel->show();
        QVERIFY(settleFor(50));
        const Drawn shot(&win.w);
        const QList<QWidget *> chips = panel->findChildren<QWidget *>("record-assoc");
        QCOMPARE(chips.size(), 3);
        const int paneRight = shot.rectOf(panel).right();
        for (QWidget *chip : chips) {
            const QRect at = shot.rectOf(chip);
            // 28 px must stay free at the right: a pane whose last pixel is 419 lets a chip reach
            // 391 at most.
            QVERIFY2(at.right() <= paneRight - 28,
                     qPrintable(QStringLiteral("a chip reaches %1 px in a pane ending at %2").arg(at.right()).arg(paneRight)));
            bool named = false;
            for (const ScreenText &t : screenTexts(chip))
                if (t.text.startsWith(longName.left(4))) {
                    named = true;
                    QVERIFY2(t.text.endsWith(u'…') && t.rect.right() <= chip->width() + 1, qPrintable(t.text));
                }
            // Without this a chip that drew no name at all would pass, since the loop above checks
            // only texts that match.
            QVERIFY(named);
        }
    }

    // The accepted counterpart of the read-only case: the server answers code 0, so the panel
    // reports the change once and shows the success toast.
    void aDeleteReloadsTheList()
    {
        BackendFixture f;
        f.server.on("DELETE", "/api/admin/accounting/records/9", Answer::json(QJsonObject{{"code", 0}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *log = new ToastLog(win.host()->toastLayer());
        int changed = 0;
        auto *panel = new RecordDetailPanel(QJsonObject{{"id", 9}, {"type", 1}, {"amount", 80}}, [&changed] { ++changed; },
                                            &win.w);
        panel->show();
        async::detach(panel->remove());
        QTRY_VERIFY(win.route());
        QTRY_VERIFY(win.route()->view()->findChild<QWidget *>("confirm"));
        win.tap(win.route()->view()->findChild<QWidget *>("confirm"));
        QTRY_COMPARE(changed, 1);
        QVERIFY(log->shown.contains(u"已删除"_qs));
        // One confirmation sends exactly one request for record 9.
        QCOMPARE(f.server.requestsTo("/api/admin/accounting/records/9").size(), 1);
    }
};
MEWSTEAD_TEST(TestFinancePieces)

#include "test_finance_pieces.moc"
