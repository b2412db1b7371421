// The bookkeeping journal: a drill's opening parameters, the page query with
// every filter, the amount sheet, the category picker and the search text as
// it reaches the service.
#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/categories_view.h"
#include "desktop/features/finance/category_dialog.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>

using namespace mewstead::test;

namespace {

// The view is a child of the window, so the pointer here does not own it. The window is declared
// last of the three objects it depends on, which means the view is destroyed while the controller
// and the server still exist.
struct Journal {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 800)}};
    TransactionsView *view = nullptr;

    Journal()
    {
        // The same single row comes back whatever the query asks, so tests judge a filter by the
        // request that was sent and not by the rows in the list.
        f.server.on("GET", "/api/admin/accounting/records",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"list", QJsonArray{QJsonObject{{"id", 7}, {"type", 1}, {"amount", "88"},
                                                                             {"category_name", "借配"}, {"record_date", 1}}}}}));
        controller.registerAsCurrent();
    }
    // The replacement answer for the range picker is global and may capture a test's locals, so it
    // is dropped here before another test can call it.
    ~Journal() { dateRangeAnswerForTests() = nullptr; }
    // The controller and the view get the same parameters, and the controller gets them first, so
    // the stage is already on the journal when the view is built. Routes a test wants answered
    // differently from the start are registered before this call.
    void open(const QJsonObject &params = {})
    {
        controller.dispatch(rail(QStringLiteral("transactions"), params));
        view = new TransactionsView(params, &win.w);
        view->resize(1200, 800);
        view->show();
    }
    QList<RecordedRequest> pages() const { return f.server.requestsTo("/api/admin/accounting/records"); }
    FormSheetView *sheet() const { return win.inRoute<FormSheetView>(); }
    // Fills and submits the amount sheet as a user would. Submitting does not promise that the
    // sheet closes: bounds it refuses leave it open with an error, which the caller can then read.
    void typeAmounts(const QString &lo, const QString &hi)
    {
        async::detach(view->pickAmount());
        QTRY_VERIFY(sheet());
        sheet()->controller("min")->setText(lo);
        sheet()->controller("max")->setText(hi);
        sheet()->submit();
    }
};

} // namespace

// Picked days are Beijing's.
const QTimeZone kPickedDays(8 * 3600);

class TestTransactionsView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aDrillOpensOnItsFilters()
    {
        Journal t;
        // The range runs from 00:00 on 1 March to the last millisecond of 31 March at UTC+8,
        // whatever zone the test runs in.
        const qint64 s = QDate(2025, 3, 1).startOfDay(kPickedDays).toMSecsSinceEpoch(), e = QDate(2025, 3, 31).endOfDay(kPickedDays).toMSecsSinceEpoch();
        t.open(QJsonObject{{"id", "drill-1-12-1"}, {"type", 1}, {"category_id", 12}, {"category_name", "借配"}, {"start", s}, {"end", e}});
        // The numeric type 1 of the drill becomes the stage's filter, held as text.
        QCOMPARE(t.controller.stageFilter(), u"1"_qs);
        QCOMPARE(t.view->chipTexts(), (QStringList{u"分类:借配"_qs, u"日期:2025-03-01~2025-03-31"_qs, u"金额"_qs}));
        // The first request already carries the filters. An unfiltered read followed by a filtered
        // one would make two.
        QTRY_COMPARE(t.pages().size(), 1);
        const RecordedRequest r = t.pages().first();
        QCOMPARE(r.queryValue("type"), u"1"_qs);
        QCOMPARE(r.queryValue("category_id"), u"12"_qs);
        QCOMPARE(r.queryValue("start_date"), QString::number(s));
        QCOMPARE(r.queryValue("end_date"), QString::number(e));
        QCOMPARE(r.queryValue("page"), u"1"_qs);
        QCOMPARE(r.queryValue("page_size"), u"20"_qs);
        QVERIFY(!r.hasQuery("min_amount"));
    }

    // The filter bar begins with a funnel, not the three bars of a list.
    void theFilterBarBeginsWithAFunnel()
    {
        Journal t;
        t.open();
        const QLabel *funnel = t.view->findChild<QLabel *>(QStringLiteral("filter-funnel"));
        QVERIFY(funnel);
        // The label's text is an icon glyph. It is read as a full code point, because a glyph
        // beyond the 16-bit range takes two QChars and the first alone would be half a pair. An
        // empty label gives 0.
        QVERIFY(mewstead::test::drawsIcon(funnel->text().toUcs4().value(0), u"filter_alt"_qs));
    }

    // A selected record is a tile of its own: washed and framed in the primary colour, with no
    // side bar.
    void aSelectedRecordIsAFramedTile()
    {
        Journal t;
        t.open();
        MasterDetail *list = t.view->findChild<MasterDetail *>();
        QVERIFY(list);
        // describe(0) needs a loaded row, so the list has to arrive before the selection is made.
        QTRY_COMPARE(list->items().size(), 1);
        // The selection goes through the controller, not a click, and names the record by its id
        // as text. The row described next has to pick it up from there.
        t.controller.selectInStage(u"7"_qs);
        const EntityRow row = list->describe(0);
        QVERIFY(row.selected);
        const QRectF rect(0, 0, 340, entity_row::rowHeight(ListDensity::standard, row.look));
        QImage img(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency means the alpha of a pixel comes from the row's own
        // painting, which the comparison of frame and wash below relies on.
        img.fill(Qt::transparent);
        QPainter p(&img);
        entity_row::paintRow(p, rect, row, ListDensity::standard, {});
        p.end();
        const EntityRowGeometry g = entity_row::rowGeometry(rect, row, ListDensity::standard, false);
        // One pixel inside the left edge at half height, where a side bar would show in the solid
        // primary colour.
        const QPoint left(int(g.inner.left()) + 1, int(g.inner.center().y()));
        QVERIFY(img.pixelColor(left).rgb() != AT::primary.rgb());
        const QColor frame = img.pixelColor(QPoint(int(g.inner.center().x()), int(g.inner.top())));
        const QColor wash = img.pixelColor(QPoint(int(g.inner.center().x()), int(g.inner.top()) + 4));
        // The frame is sampled on the top edge and the wash four pixels below it. The edge has to
        // be the more opaque of the two, or the frame would not stand out from the fill.
        QVERIFY2(frame.alpha() > wash.alpha(), qPrintable(frame.name(QColor::HexArgb) + u' ' + wash.name(QColor::HexArgb)));
    }

    void looseParametersAreIgnored()
    {
        Journal t;
        const qint64 s = QDate(2025, 3, 1).startOfDay(kPickedDays).toMSecsSinceEpoch();
        // The category id is text here, not a number, so it is ignored together with its name and
        // the chip stays bare. The start is a proper number and holds without an end, which the
        // chip shows as "…".
        t.open(QJsonObject{{"category_id", "12"}, {"category_name", "借配"}, {"start", s}});
        QCOMPARE(t.view->chipTexts(), (QStringList{u"分类"_qs, u"日期:2025-03-01~…"_qs, u"金额"_qs}));
        QTRY_COMPARE(t.pages().size(), 1);
        QVERIFY(!t.pages().first().hasQuery("category_id"));
        QVERIFY(!t.pages().first().hasQuery("type"));
    }

    void amountBounds_data()
    {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("minSent");
        // The bound typed as 100 is sent as "100.0", with one decimal, while the chip shows it
        // without.
        QTest::newRow("both") << u"100"_qs << u"500"_qs << u"金额:100~500"_qs << u"100.0"_qs;
        // An empty lower field is no bound: the chip reads 0 but min_amount is not sent at all.
        // The spaces around 500 are dropped.
        QTest::newRow("upper only") << u""_qs << u" 500 "_qs << u"金额:0~500"_qs << QString();
        // Text that is not a number counts as no bound rather than as an error, so the sheet
        // accepts "abc" and the chip shows ∞.
        QTest::newRow("lower only") << u"100"_qs << u"abc"_qs << u"金额:100~∞"_qs << u"100.0"_qs;
    }
    void amountBounds()
    {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(QString, chip);
        QFETCH(QString, minSent);
        Journal t;
        t.open();
        QTRY_COMPARE(t.pages().size(), 1);
        t.typeAmounts(lo, hi);
        QTRY_COMPARE(t.view->chipTexts().at(2), chip);
        // The first request was the unfiltered one from opening. Waiting for a second makes sure
        // last() is the read made with the bounds.
        QTRY_VERIFY(t.pages().size() >= 2);
        const RecordedRequest r = t.pages().last();
        QCOMPARE(r.hasQuery("min_amount"), !minSent.isEmpty());
        if (!minSent.isEmpty())
            QCOMPARE(r.queryValue("min_amount"), minSent);
    }

    // A set chip's clear mark lifts that filter alone, and the list reads again without it; the
    // chip's own picker does not open.
    void aChipsClearMarkLiftsItsFilter_data()
    {
        QTest::addColumn<QString>("chip");
        // The position of the chip in chipTexts(): category 0, date 1, amount 2.
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("category") << u"chip-category"_qs << 0 << u"分类"_qs << QStringList{u"category_id"_qs}
                                  << QStringList{u"start_date"_qs, u"end_date"_qs};
        // The date chip stands for two query keys, so clearing it has to remove both the start and
        // the end.
        QTest::newRow("date") << u"chip-date"_qs << 1 << u"日期"_qs << QStringList{u"start_date"_qs, u"end_date"_qs}
                              << QStringList{u"category_id"_qs};
    }
    void aChipsClearMarkLiftsItsFilter()
    {
        QFETCH(QString, chip);
        QFETCH(int, at);
        QFETCH(QString, label);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        Journal t;
        const qint64 s = QDate(2025, 3, 1).startOfDay(kPickedDays).toMSecsSinceEpoch(), e = QDate(2025, 3, 31).endOfDay(kPickedDays).toMSecsSinceEpoch();
        t.open(QJsonObject{{"category_id", 12}, {"category_name", "借配"}, {"start", s}, {"end", e}});
        QTRY_COMPARE(t.pages().size(), 1);
        QWidget *box = t.view->findChild<QWidget *>(chip);
        QVERIFY(box);
        QWidget *clear = box->findChild<QWidget *>(u"chip-clear"_qs);
        QVERIFY(clear);
        QTRY_VERIFY(clear->isVisible());
        OverlayWindow::tap(clear);
        QTRY_COMPARE(t.view->chipTexts().at(at), label);
        QTRY_VERIFY(t.pages().size() >= 2);
        const RecordedRequest r = t.pages().last();
        for (const QString &key : gone)
            QVERIFY2(!r.hasQuery(key), qPrintable(key));
        for (const QString &key : kept)
            QVERIFY2(r.hasQuery(key), qPrintable(key));
        // Had the tap also reached the chip beneath the mark, a picker would be open or the
        // category list would have been requested.
        QVERIFY(!t.win.route());
        QVERIFY(t.f.server.requestsTo("/api/admin/accounting/categories").isEmpty());
    }

    void aLowerBoundAboveTheUpperKeepsTheSheet()
    {
        Journal t;
        t.open();
        t.typeAmounts(u"100"_qs, u"500"_qs);
        QTRY_COMPARE(t.view->chipTexts().at(2), u"金额:100~500"_qs);
        // The first sheet has to be gone before the next call, which would otherwise find it still
        // in its route and type into it.
        QTRY_VERIFY(!t.sheet());
        t.typeAmounts(u"500"_qs, u"100"_qs);
        QTRY_COMPARE(t.sheet()->error(), u"最小金额不能大于最大金额"_qs);
        t.sheet()->cancel();
        QTRY_VERIFY(!t.sheet());
        // The refused 500 and 100 never reach the view: after the cancel, the bounds accepted
        // earlier still stand.
        QCOMPARE(*t.view->minAmount(), 100.0);
        QCOMPARE(*t.view->maxAmount(), 500.0);
    }

    // Bounds are a filter, not a write: a read-only account narrows the journal by amount too.
    void aReadOnlyAccountFiltersByAmount()
    {
        Journal t;
        t.open();
        QTRY_COMPARE(t.pages().size(), 1);
        // Set after the first page is in, so the only step taken under the read-only account is
        // the filtering itself.
        Backend::setReadOnly(true);
        auto *log = new ToastLog(t.win.host()->toastLayer());
        t.typeAmounts(u"100"_qs, u"500"_qs);
        QTRY_COMPARE(t.view->chipTexts().at(2), u"金额:100~500"_qs);
        QTRY_VERIFY(t.pages().size() >= 2);
        QCOMPARE(t.pages().last().queryValue("min_amount"), u"100.0"_qs);
        QVERIFY(!log->shown.contains(u"只读账号,无编辑权限"_qs));
        Backend::setReadOnly(false);
    }

    // A picked day is Beijing's, from its 00:00 to its last millisecond, in every zone; the picker
    // ends on Beijing's today (at 17:00 UTC on 8 March already the 9th).
    void aRangeOfOneDay()
    {
        Journal t;
        mewstead::test::FakeClock clock(QDateTime(QDate(2025, 3, 8), QTime(17, 0), Qt::UTC));
        QDate lastDay;
        // Stands in for the picker. No range is set yet, so the settings should come without an
        // initial one. If they had one, this would answer as a cancel, no second page would be
        // asked for, and the wait below would fail.
        dateRangeAnswerForTests() = [&lastDay](const DateRangePickerSettings &s) -> QCoro::Task<std::optional<DateRange>> {
            lastDay = s.lastDay;
            if (s.initial)
                co_return std::nullopt;
            co_return DateRange{QDate(2025, 3, 9), QDate(2025, 3, 9)};
        };
        t.open();
        QTRY_COMPARE(t.pages().size(), 1);
        async::detach(t.view->pickRange());
        QTRY_COMPARE(t.pages().size(), 2);
        QCOMPARE(t.pages().last().queryValue("start_date"), QString::number(QDate(2025, 3, 9).startOfDay(kPickedDays).toMSecsSinceEpoch()));
        // With the same day at both ends the range is still a whole day: the end lies 86,399,999
        // ms after the start.
        QCOMPARE(t.pages().last().queryValue("end_date"), QString::number(QDate(2025, 3, 9).endOfDay(kPickedDays).toMSecsSinceEpoch()));
        QCOMPARE(lastDay, QDate(2025, 3, 9));
    }

    void theCategoryPicker()
    {
        Journal t;
        auto *log = new ToastLog(t.win.host()->toastLayer());
        const QJsonArray cats{QJsonObject{{"id", 12}, {"type", 1}, {"name", "借配"}}};
        // Queued answers are used up in order: the first opening of the picker meets the 500, the
        // second gets the list.
        t.f.server.queue("GET", "/api/admin/accounting/categories",
                         {Answer::status(500), Answer::json(QJsonObject{{"code", 0}, {"list", cats}})});
        t.open();
        async::detach(t.view->pickCategory());
        QTRY_VERIFY(log->shown.contains(u"分类加载失败"_qs));
        QVERIFY(!t.win.route());
        // The failure is not remembered. Opening the picker again sends a new request, which
        // succeeds.
        async::detach(t.view->pickCategory());
        QTRY_VERIFY(t.win.route() && t.win.route()->findChild<QWidget *>("category-12"));
        // Only the income group: no heading for a type without categories.
        QCOMPARE(t.win.route()->findChildren<QWidget *>("category-group").size(), 1);
        // Counted just before the tap, so that a larger number afterwards can only come from the
        // choice and last() carries the new category.
        const qsizetype before = t.pages().size();
        QTRY_VERIFY(t.win.route()->findChild<QWidget *>("category-12")->isVisible());
        OverlayWindow::tap(t.win.route()->findChild<QWidget *>("category-12"));
        QTRY_COMPARE(t.view->chipTexts().at(0), u"分类:借配"_qs);
        QTRY_VERIFY(t.pages().size() > before);
        QCOMPARE(t.pages().last().queryValue("category_id"), u"12"_qs);
    }

    // A category added in the categories view reaches the journal: its rows come again and the
    // category filter asks for the list afresh at its next opening.
    void aCategoryWrittenElsewhereIsReadAgain()
    {
        Journal t;
        // The journal's picker asks for all categories at once, without a type. Requests that name
        // a type, and the POST that adds a category, are left out of the count.
        const auto journalCategoryLoads = [&t] {
            int n = 0;
            for (const RecordedRequest &r : t.f.server.requestsTo("/api/admin/accounting/categories"))
                n += r.method == "GET" && !r.hasQuery(u"type"_qs);
            return n;
        };
        t.f.server.on("GET", "/api/admin/accounting/categories",
                      Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{QJsonObject{{"id", 12}, {"type", 1}, {"name", "借配"}}}}}));
        t.f.server.on("POST", "/api/admin/accounting/categories", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 99}}}}));
        t.open();
        QTRY_VERIFY(!t.pages().isEmpty());
        async::detach(t.view->pickCategory());
        QTRY_VERIFY(t.win.route() && t.win.route()->findChild<QWidget *>("category-12"));
        QCOMPARE(journalCategoryLoads(), 1);
        // The picker is closed first, so that the wait for an empty route further down speaks of
        // the category dialog alone.
        t.win.route()->pop();
        QTRY_VERIFY(!t.win.route());
        // Shares the window with the journal, which stays alive beside it. That is how a category
        // written in one view can be seen to reach the other.
        auto *categories = new CategoriesView(&t.win.w);
        categories->resize(600, 600);
        categories->show();
        const qsizetype pagesBefore = t.pages().size();
        async::detach(categories->add());
        CategoryDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = t.win.inRoute<CategoryDialog>()));
        dialog->nameField()->setText(u"猫粮"_qs);
        async::detach(dialog->submit());
        QTRY_COMPARE(t.f.server.count("POST", "/api/admin/accounting/categories"), 1);
        // Nothing touches the journal between the two counts, so the extra page is its own
        // reaction to the new category.
        QTRY_VERIFY(t.pages().size() > pagesBefore);
        QTRY_VERIFY(!t.win.route());
        async::detach(t.view->pickCategory());
        // A list kept from the first opening would leave the count at 1.
        QTRY_COMPARE(journalCategoryLoads(), 2);
    }

    void aSearchArrivesAsTyped()
    {
        Journal t;
        t.open();
        QTRY_COMPARE(t.pages().size(), 1);
        QCOMPARE(t.view->list()->searchField()->placeholderText(), u"搜索分类/备注…"_qs);
        QLineEdit *search = t.view->list()->searchField();
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("C++ & "));
        QInputMethodEvent typed;
        // A Chinese character does not come from a plain key press but is committed by an input
        // method, so this part of the text takes that way into the field.
        typed.setCommitString(u"猫"_qs);
        QCoreApplication::sendEvent(search, &typed);
        QTRY_VERIFY_WITH_TIMEOUT(t.pages().size() >= 2, 5000);
        QCOMPARE(t.pages().last().queryValue("search"), u"C++ & 猫"_qs);
        // The raw target is checked as well as the decoded value. A bare & would end the parameter
        // after "C++ ", and a bare + may be read as a space, so they have to travel as %26 and
        // %2B.
        QVERIFY(t.pages().last().target.contains("search=C%2B%2B%20%26%20%E7%8C%AB"));
    }

    // tile() is static and builds a row from the record alone, so no journal or server is needed
    // here.
    void rows()
    {
        // An empty note counts as missing and the description takes its place as the subtitle.
        // Without a category name the title falls back to 记账. The amount may be text, as here, or
        // a number, as in the next record.
        const EntityRow income = TransactionsView::tile(QJsonObject{{"type", 1}, {"amount", "88"}, {"note", ""}, {"description", "配种费"}}, false);
        QCOMPARE(income.value, u"+¥88.00"_qs);
        QCOMPARE(income.subtitle, u"配种费"_qs);
        QCOMPARE(income.title, u"记账"_qs);
        // A record without a type is shown as an expense, with a minus sign: 1234.5 becomes
        // -¥1,234.50, grouped and with two decimals. With neither note nor description the
        // subtitle is a dash.
        const EntityRow untyped = TransactionsView::tile(QJsonObject{{"amount", 1234.5}}, false);
        QCOMPARE(untyped.value, u"-¥1,234.50"_qs);
        QCOMPARE(untyped.subtitle, u"—"_qs);
        QCOMPARE(TransactionsView::tile(QJsonObject{{"type", 0}, {"amount", 5}}, false).value, u"-¥5.00"_qs);
    }
};
MEWSTEAD_TEST(TestTransactionsView)

#include "test_transactions_view.moc"
