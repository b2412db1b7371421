/*
 * Runs the treatment overview page against a fake server with canned JSON and checks its table,
 * filters, grouping, scrolling and peek. Each page test registers its answers first, because the
 * page sends its request without further prompting, then waits with QTRY until overview() or a
 * named widget is there. After that it reads the table through the model, whose rows are a mix of
 * bands and cats, and drives the chips with key events. The page is a child of the window but also
 * works with a local desk that is destroyed before the window, so every such test deletes the page
 * itself at the end.
 */
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/overview/tx_overview_page.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

using namespace mewstead::test;

namespace {

// A room of 0 leaves the "room" key out altogether, which stands for a cat without a room. Id 31
// gets the first room's name and every other nonzero id the second's.
QJsonObject row(qint64 id, const QString &name, qint64 room, const QString &group)
{
    QJsonObject r{{"cat_id", id}, {"name", name}, {"group", group}, {"sex", id % 3}};
    if (room)
        r.insert("room", QJsonObject{{"tag_id", room}, {"name", room == 31 ? "1 号房" : "2 号房"}});
    return r;
}

// Five cats; A and C of room 1 are split by B of room 2 in the service's order.
QJsonObject answer(bool counts)
{
    // The cells are spread so that each state filter has one match: A is on medication, B has
    // vaccine shots, C is due for deworming, D is at 1 of 2 of its custom course and E has
    // nothing.
    QJsonObject a = row(1, "A", 31, "stud");
    a.insert("med", QJsonArray{QJsonObject{{"plan_id", 9}, {"title", "阿莫西林"}, {"state", "active"}, {"seq", 2},
                                           {"total", 7}}});
    a.insert("on_med", true);
    a.insert("regrow", QJsonObject{{"from_kg", 4}, {"now_kg", 5}});
    QJsonObject b = row(2, "B", 32, "queen");
    b.insert("vaccine", QJsonObject{{"shots", 2}});
    QJsonObject c = row(3, "C", 31, "kitten");
    c.insert("deworm", QJsonObject{{"last_date", "2025-02-01"}, {"days", 47}, {"overdue", true}});
    QJsonObject d = row(4, "D", 0, "");
    d.insert("custom", QJsonObject{{"seq", 1}, {"total", 2}});
    QJsonObject e = row(5, "E", 0, "odd");
    // The group labels cover just stud and queen. C's "kitten" and E's "odd" have no label and D's
    // group is empty, so the banding has to cope with both cases.
    QJsonObject o{{"today", "2025-03-20"}, {"rows", QJsonArray{a, b, c, d, e}},
                  {"groups", QJsonArray{QJsonObject{{"key", "stud"}, {"label", "种公"}},
                                        QJsonObject{{"key", "queen"}, {"label", "种母"}}}}};
    // The totals 40 and 3 deliberately disagree with the five rows and the one medicated cat, so a
    // pill shows by its number where its count came from.
    if (counts)
        o.insert("counts", QJsonObject{{"all", 40}, {"med", 3}});
    return o;
}

// Collects the band rows from top to bottom and skips the cat rows. Repeated names are kept, so
// the result also shows where one room is split into two bands.
QStringList bands(const TxOverviewModel *m)
{
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->rowAt(i).band)
            out.append(*m->rowAt(i).band);
    return out;
}

} // namespace

class TestTxOverview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The state texts of the table's cells.
    void stateTexts()
    {
        TreatmentVaccineCell v;
        v.shots = 2;
        QCOMPARE(txov::vacText(v), QStringLiteral("2/3"));
        // The "na" state outranks the shots, which are still 2 here, and turns the text into a
        // dash.
        v.state = QStringLiteral("na");
        QCOMPARE(txov::vacText(v), QStringLiteral("—"));
        // The state has to be cleared before the next case. allDone then takes precedence over the
        // shot count, and the last date is written as month and day.
        v.state.reset();
        v.allDone = true;
        v.last = QDate(2025, 1, 2);
        QCOMPARE(txov::vacText(v), QStringLiteral("齐 · 01-02"));
        TreatmentCustomCell c;
        c.seq = 1;
        // No total is set yet, so it shows as a question mark; setting it to 2 below gives "1/2",
        // followed by the next date.
        QCOMPARE(txov::custText(c), QStringLiteral("1/?"));
        c.total = 2;
        c.next = QDate(2025, 4, 1);
        QCOMPARE(txov::custText(c), QStringLiteral("1/2 · 下针 04-01"));
        TreatmentDewormCell d;
        // An empty cell keeps its separator: the date part is blank, which explains the leading
        // space, and the unknown number of days is a question mark.
        QCOMPARE(txov::dewText(d), QStringLiteral(" · ? 天"));
        d.last = QDate(2025, 2, 1);
        d.days = 47;
        QCOMPARE(txov::dewText(d), QStringLiteral("02-01 · 47 天"));

        TxCat half;
        // The custom filter picks courses still under way: 1 of 2 matches, and raising seq to 2 of
        // 2 finishes the course and drops the cat.
        half.row.custom = TreatmentCustomCell{1, 2, std::nullopt, false, std::nullopt};
        QVERIFY(txov::match(half, QStringLiteral("cust")));
        half.row.custom->seq = 2;
        QVERIFY(!txov::match(half, QStringLiteral("cust")));
    }

    // Counts from the service, or counted here; a filter sends nothing, a grouping chip one request.
    void countsFiltersAndGroups_data()
    {
        QTest::addColumn<bool>("counts");
        QTest::addColumn<QStringList>("pills");
        // The service sends totals for "all" and "med" alone. The other three pills are 1 in both
        // rows of data, which is what the five cats add up to.
        QTest::newRow("from the service") << true << QStringList{"40", "3", "1", "1", "1"};
        QTest::newRow("counted here") << false << QStringList{"5", "1", "1", "1", "1"};
    }
    void countsFiltersAndGroups()
    {
        QFETCH(bool, counts);
        QFETCH(QStringList, pills);
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(answer(counts)));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 700), .themed = true, .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        page->resize(1200, 700);
        page->show();
        // Attached before the answer arrives, so the model's consistency is checked through the
        // first load, each filter change and the regrouping, and a violation fails the test.
        QAbstractItemModelTester tester(page->model());
        QTRY_VERIFY(page->overview());
        QStringList shown;
        // Walks the page's own list of pills, so the order of the expected counts is that list's
        // order and a pill added there makes the comparison fail.
        for (const txov::Pill &p : txov::pills()) {
            auto *pill = page->findChild<Interactive *>(QStringLiteral("tx-ovf-") + p.key);
            QVERIFY(pill);
            shown.append(QString::number(pill->property("count").toInt()));
        }
        QCOMPARE(shown, pills);
        // A band starts whenever the room differs from the row before. The order 31, 32, 31, none,
        // none therefore gives the first room twice and a single band for the two cats without a
        // room.
        QCOMPARE(bands(page->model()), (QStringList{"1 号房", "2 号房", "1 号房", "未分房"}));
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.server.last().queryValue(QStringLiteral("group")), QStringLiteral("room"));

        page->setFilter(QStringLiteral("dew"));
        QCOMPARE(page->model()->catRows(), 1);
        page->setFilter(QStringLiteral("cust"));
        // Cat 4 is the sole match, yet it stands at row 1: its band is kept and takes row 0.
        QCOMPARE(page->model()->rowOf(4), 1);
        QCOMPARE(f.server.requests().size(), 1);

        auto *byGroup = page->findChild<Interactive *>(QStringLiteral("tx-ovg-group"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(byGroup, &enter);
        QTRY_COMPARE(f.server.requests().size(), 2);
        // Waits for the pills as well as for the flag, since the flag changes at once and the page
        // has to be usable again before the next filter is set.
        QTRY_VERIFY(!page->byRoom() && page->findChild<Interactive *>(QStringLiteral("tx-ovf-all")));
        // The custom filter is still in force after regrouping and would leave a single band, so
        // it is lifted before the bands are compared.
        page->setFilter(QStringLiteral("all"));
        // The new grouping bands the table once its answer is in.
        QTRY_COMPARE(bands(page->model()), (QStringList{"种公", "种母", "kitten", "其他", "odd"}));

        // Two filters in a row replace each other. A is on medication but has no vaccine cell, so
        // combining them would leave no cat instead of one.
        page->setFilter(QStringLiteral("vac"));
        page->setFilter(QStringLiteral("med"));
        QCOMPARE(page->model()->catRows(), 1);
        delete page;
    }

    // While the other grouping loads, the table shown stays as it was, banded as it was asked for;
    // the chip shows the choice at once.
    void theShownTableKeepsItsBandsUntilTheNewAnswer()
    {
        BackendFixture f;
        // The first request is answered at once and the second is held back, which freezes the
        // page between the tap and the new answer for as long as the test needs.
        f.server.queue("GET", "/api/admin/treatments/overview", {Answer::json(answer(false)), Answer::json(answer(false)).held()});
        OverlayWindow win(WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        page->resize(1200, 700);
        page->show();
        QTRY_VERIFY(page->overview());
        const QStringList rooms{"1 号房", "2 号房", "1 号房", "未分房"};
        QCOMPARE(bands(page->model()), rooms);
        auto *byGroup = page->findChild<Interactive *>(QStringLiteral("tx-ovg-group"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(byGroup, &enter);
        // A held count of 1 proves that the request has reached the server and is unanswered, so
        // the checks below really look at the waiting state.
        QTRY_COMPARE(f.server.heldCount(), 1);
        QVERIFY(!page->byRoom());
        QCOMPARE(bands(page->model()), rooms);
        f.server.releaseHeld();
        // The server sent the same rows again, so the new bands come from each row's own group
        // field and from the grouping chosen on the page.
        QTRY_COMPARE(bands(page->model()), (QStringList{"种公", "种母", "kitten", "其他", "odd"}));
        delete page;
    }

    // A filter that matches nobody keeps the pills and says so.
    void emptyFilter()
    {
        BackendFixture f;
        QJsonObject a = answer(false);
        // Replaces the five rows by a single cat without any treatment cell, so the medication
        // filter has nobody to show.
        a.insert("rows", QJsonArray{row(1, "A", 31, "")});
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(a));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        // The page is not shown in this test; it loads its data all the same.
        QTRY_VERIFY(page->overview());
        page->setFilter(QStringLiteral("med"));
        // Checked without waiting: setFilter() has to put the notice up before it returns.
        QVERIFY(page->findChild<QLabel *>(QStringLiteral("tx-ov-none")));
        QVERIFY(page->findChild<Interactive *>(QStringLiteral("tx-ovf-med")));
        delete page;
    }

    // A failed load shows the error panel with its retry; the retry brings the table.
    void failureAndRetry()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(QJsonObject{{"message", "断网了"}}, 500));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("tx-error")));
        // The filter bar belongs to a loaded table, so it must be absent while the error panel
        // stands in its place.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("tx-ov-bar")));
        // The new answer for the same path has to be in place before the retry is pressed, or the
        // second request would fail like the first.
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(answer(false)));
        auto *retry = page->findChild<Interactive *>(QStringLiteral("tx-error-retry"));
        QVERIFY(retry);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(retry, &enter);
        QTRY_VERIFY(page->overview() && page->findChild<QWidget *>(QStringLiteral("tx-ov-bar")));
        QCOMPARE(page->model()->catRows(), 5);
        delete page;
    }

    // On a narrow page the pills that do not fit are brought in by the wheel.
    void pillsScrollOnANarrowPage()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(answer(true)));
        OverlayWindow win(WindowSetup{.size = QSize(520, 500), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        page->resize(520, 500);
        page->show();
        QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("tx-ov-bar")));
        auto *pills = page->findChild<QAbstractScrollArea *>(QStringLiteral("tx-ov-pills"));
        QVERIFY(pills);
        // The range of the scroll bar is known only after layout, hence the wait. A maximum above
        // 0 means that the pills are wider than their viewport.
        QTRY_VERIFY(pills->horizontalScrollBar()->maximum() > 0);
        QWidget *last = page->findChild<QWidget *>(QStringLiteral("tx-ovf-dew"));
        // Maps the pill's right edge into viewport coordinates, which already include the scroll
        // offset, so the answer changes as the strip moves. The left edge is not looked at.
        auto visible = [&] {
            const QPoint right = last->mapTo(pills->viewport(), QPoint(last->width(), 0));
            return right.x() <= pills->viewport()->width();
        };
        QVERIFY(!visible());
        // The limit of 20 turns a strip that does not move into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 20 && !visible(); ++i) {
            const QPoint at(pills->viewport()->width() / 2, pills->viewport()->height() / 2);
            // One notch of an ordinary vertical wheel: the delta is in y alone, so the strip has
            // to translate it into horizontal movement. The event goes to the viewport, where a
            // scroll area receives its wheel events.
            QWheelEvent wheel(at, pills->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pills->viewport(), &wheel);
        }
        QVERIFY(visible());
        delete page;
    }

    // Rows longer than the page scroll upright only: the rows and the column titles keep to the
    // width beside the scroll bar.
    void rowsKeepToTheWidth()
    {
        BackendFixture f;
        QJsonArray rows;
        // Thirty cats in one room are far more than a page 420 high can hold, so the vertical
        // scroll bar is certain to be needed.
        for (int i = 1; i <= 30; ++i)
            rows.append(row(i, QStringLiteral("猫 %1").arg(i), 31, ""));
        QJsonObject a = answer(false);
        a.insert("rows", rows);
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(a));
        OverlayWindow win(WindowSetup{.size = QSize(900, 420), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        page->resize(900, 420);
        page->show();
        QTRY_VERIFY(page->overview() && page->table()->isVisible());
        QListView *table = page->table();
        QTRY_VERIFY(table->verticalScrollBar()->maximum() > 0);
        // The scroll bar narrows the viewport when it appears; pending layout work has to run
        // before the widths are compared.
        QCoreApplication::processEvents();
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // Row 0 is the room's band, so index 1 is the first cat. Its width has to equal the
        // viewport, which already excludes the scroll bar.
        QCOMPARE(table->visualRect(page->model()->index(1)).width(), table->viewport()->width());
        delete page;
    }

    // A click on a name opens the cat in the peek drawer.
    void nameOpensThePeek()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/treatments/overview", Answer::json(answer(false)));
        OverlayWindow win(WindowSetup{.size = QSize(1200, 700), .wait = WindowSetup::Wait::none});
        TxDesk desk;
        auto *page = new TxOverviewPage(&desk, &win.w);
        page->resize(1200, 700);
        page->show();
        QStringList peeked;
        // The peeker is static and shared by all pages, so the one in place is kept and restored
        // after the click, before the real peek is tried.
        const TxOverviewPage::Peek before = TxOverviewPage::peeker();
        TxOverviewPage::peeker() = [&](const QString &view, const QString &id, const QString &title) {
            peeked = {view, id, title};
        };
        QTRY_VERIFY(page->overview() && page->table()->isVisible());
        const QRect r = page->table()->visualRect(page->model()->index(page->model()->rowOf(3)));
        // The row has no height until the view has been laid out, and a click computed from an
        // empty rectangle would miss it.
        QTRY_VERIFY(r.height() > 0);
        // Item views take mouse input on their viewport, and visualRect() is in the same
        // coordinates. An x of 40 lies on the name, and y is the middle of C's row.
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, QPoint(40, r.center().y()));
        QCOMPARE(peeked, (QStringList{"cats", "3", "C"}));
        // Without a workbench the real peek does nothing.
        TxOverviewPage::peeker() = before;
        // Row 1 is the first cat, A, below the band at row 0. The call has nothing to compare; it
        // just has to return.
        page->peek(page->model()->rowAt(1).cat);
        delete page;
    }

    // The overview by room in both themes: the column titles stand over their columns (each
    // left-aligned title starts where its column's texts start, "体重" ends where the weights
    // end). Pictures for a person to look at are kept as well.
    void screenshots()
    {
        for (const bool dark : {true, false}) {
            // The theme is process-wide and is set before the page is built, so that the page
            // takes its colours from it from the start.
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            BackendFixture f;
            f.server.on("GET", "/api/admin/treatments/overview", Answer::json(answer(false)));
            OverlayWindow win(WindowSetup{.size = QSize(1200, 600), .themed = true, .wait = WindowSetup::Wait::none});
            TxDesk desk;
            auto *page = new TxOverviewPage(&desk, &win.w);
            page->resize(1200, 600);
            page->show();
            QTRY_VERIFY(page->overview());
            QTest::qWait(50);
            QVERIFY(win.w.grab().save(screenshotDir(QStringLiteral("treatment")) + QStringLiteral("/overview_by_room_") +
                                      (dark ? QStringLiteral("dark") : QStringLiteral("light")) + QStringLiteral(".png")));
            QWidget *head = page->findChild<QWidget *>(QStringLiteral("tx-ov-head"));
            QVERIFY(head && head->isVisible());
            // Both edges are mapped into the page's coordinates, the same ones in which
            // screenTexts(page) reports its runs, so header and cells can be told apart by y.
            const qreal headTop = head->mapTo(page, QPoint()).y(), headBottom = headTop + head->height();
            const QList<ScreenText> runs = screenTexts(page);
            // Looks for the words inside the header's height alone, because the same words may
            // also be painted elsewhere on the page.
            const auto title = [&](const QString &text) -> std::optional<QRectF> {
                for (const ScreenText &t : runs)
                    if (t.text == text && t.rect.top() >= headTop && t.rect.bottom() <= headBottom)
                        return t.rect;
                return std::nullopt;
            };
            const QStringList titles{QStringLiteral("月龄"), QStringLiteral("用药中"), QStringLiteral("疫苗"),
                                     QStringLiteral("自家苗"), QStringLiteral("驱虫"), QStringLiteral("体重")};
            // Each column reaches up to the next title, so the loop stops before the last one; the
            // weights are right-aligned and are checked separately below.
            for (int i = 0; i + 1 < titles.size(); ++i) {
                const auto at = title(titles.at(i)), next = title(titles.at(i + 1));
                QVERIFY2(at && next, qPrintable(titles.at(i)));
                // Each row's first run in the column (a cell may go on in further runs).
                QMap<int, QRectF> first;
                for (const ScreenText &t : runs)
                    if (t.rect.top() >= headBottom && t.rect.left() >= at->left() - 8 && t.rect.left() < next->left() - 8) {
                        // Runs on one line share the same rounded top, which serves as the row's
                        // key. The leftmost run wins, so a cell made of several runs is judged by
                        // where it begins.
                        const int row = qRound(t.rect.top());
                        if (!first.contains(row) || t.rect.left() < first.value(row).left())
                            first.insert(row, t.rect);
                    }
                const int below = int(first.size());
                for (const QRectF &r : std::as_const(first))
                    QVERIFY2(qAbs(r.left() - at->left()) <= 0.5,
                             qPrintable(u"a cell under "_qs + titles.at(i) + u" starts at " + QString::number(r.left())
                                        + u", its title at " + QString::number(at->left())));
                // Without this a column with no text found below its title would pass, as the loop
                // above would have nothing to compare.
                QVERIFY2(below > 0, qPrintable(titles.at(i)));
            }
            const auto weight = title(QStringLiteral("体重"));
            QVERIFY(weight);
            // Picks the runs below the header that extend beyond the left edge of the weight
            // title. They are compared by right edge, so weights of different lengths still have
            // to end together.
            for (const ScreenText &t : runs)
                if (t.rect.top() >= headBottom && t.rect.right() > weight->left())
                    QVERIFY2(qAbs(t.rect.right() - weight->right()) <= 0.5, qPrintable(t.text));
            delete page;
        }
        // The loop ends in the light theme, so the mode is set back to dark for whatever runs next
        // in this process.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestTxOverview)
#include "test_tx_overview.moc"
