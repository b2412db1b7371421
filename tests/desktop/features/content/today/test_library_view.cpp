// The content library view over the loopback service: filters to query, the
// table's cells, the detail beside or over the table, and the actions' bodies,
// toasts and reloads.
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/today/library_detail.h"
#include "desktop/features/content/today/library_table_view.h"
#include "desktop/features/content/today/library_view.h"
#include "desktop/features/content/today/today_seams.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;
using mewstead::test::WindowSetup;

namespace {

// Counts taken on this path cover the list requests alone; an item's own requests go to longer
// paths such as `/library/7` and are counted apart.
const QString kLibrary = QStringLiteral("/api/admin/content/library");

// Single quotes stand for double ones, so the samples must not contain apostrophes. Unreadable
// text gives an empty object.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object(); }
// The envelope for successful answers: the payload sits under `data`, beside a `code` of 0.
Answer wrapped(const QJsonValue &data) { return Answer::json(QJsonObject{{"code", 0}, {"data", data}}); }

// Three items that differ where the cells do: 7 is imported with all its figures, 8 is an unnamed
// archive clip with no likes, cats or tier, 9 is a held work. The total of 143 is far above the
// three rows, so a count taken from the rows would show.
QJsonObject samplePage()
{
    const QJsonArray items{
        obj("{'id': 7, 'source': 'imported', 'platform': 'douyin', 'title': '布丁第一次见猫爬架', 'likes': 38200, 'tier': 'S',"
            " 'times_posted': 1, 'published_at': '2025-11-02T20:00:00+08:00', 'last_posted_at': '2026-03-01',"
            " 'cat_ids': [1001], 'cat_names': ['布丁'], 'tags': ['布偶猫'], 'stats': {'comment': 120, 'collect': 0}}"),
        obj("{'id': 8, 'source': 'archive', 'title': '', 'duration_s': 12.4, 'likes': 0, 'cat_ids': [], 'cat_names': [],"
            " 'next_slot_id': 55}"),
        obj("{'id': 9, 'source': 'work', 'title': '洗澡', 'likes': 5, 'tier': 'B', 'status': 'frozen'}")};
    return QJsonObject{{"items", items}, {"total", 143},
                       {"summary", obj("{'counts': {'S': 3, 'unverified': 41}, 'median': 420, 'thresholds': {'s_pct': 20},"
                                       " 'stock_until': '2027-04-09'}")}};
}

// A window with the library view filling it and a log of its toasts. The view loads its list
// unprompted, so a test must set up the list's answer before it builds one of these. Declared
// after the fixture, it is also destroyed before it.
struct Library {
    OverlayWindow win;
    CreationLibraryView *view = nullptr;
    ToastLog *toasts = nullptr;

    explicit Library(QSize size = QSize(1280, 820)) : win(WindowSetup{.size = size, .themed = true})
    {
        view = new CreationLibraryView(&win.w);
        view->setGeometry(QRect(QPoint(0, 0), size));
        view->show();
        toasts = new ToastLog(win.host()->toastLayer());
    }
    // Until the latest load is on screen.
    bool shown() const
    {
        // Content from an earlier load also counts as shown. After a change of filter, wait for
        // the new request first and call this second, or it may return at once on the old page.
        return QTest::qWaitFor([&] {
            return view->box()->phase() == AsyncBoxBase::Phase::Shown && view->area() && view->area()->isVisible();
        }, 5000);
    }
    QListView *rows() const { return view->findChild<QListView *>(QStringLiteral("libraryRows")); }
    // The model is read at column 0 alone: the table's columns are roles of one index, not model
    // columns.
    QString cell(int row, int role) const { return rows()->model()->index(row, 0).data(role).toString(); }
    // Waits up to 3 s for a visible widget of that name and type. On a timeout the result is
    // whatever the last look found: null, or a widget that is still hidden.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = nullptr;
        (void)QTest::qWaitFor([&] { return (w = view->findChild<T *>(name)) && w->isVisible(); }, 3000);
        return w;
    }
    void press(const QString &name) { OverlayWindow::tap(find(name)); }
    // Takes the item's id, not its row: `pick(7)` opens the first row of the sample page. It
    // returns once the detail exists, so its buttons can be looked up next.
    void pick(qint64 id)
    {
        view->select(id);
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("libraryDetail")));
    }
};

} // namespace

// Each test starts its own service and view. What outlives a test, such as the cat picker, the
// seams and the theme mode, is put back by the test that changed it.
class TestLibraryView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The queries are compared as whole strings, so the order of the parameters counts as well:
    // the filter's own come first, then page and size.
    void filtersAskTheirQuery_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("query");
        QTest::newRow("all") << 0 << "page=1&size=100";
        QTest::newRow("douyin") << 1 << "source=imported&platform=douyin&page=1&size=100";
        QTest::newRow("xhs") << 2 << "source=imported&platform=xhs&page=1&size=100";
        QTest::newRow("archive") << 3 << "source=archive&page=1&size=100";
        QTest::newRow("works") << 4 << "source=work&page=1&size=100";
        QTest::newRow("unverified") << 5 << "tier=unverified&page=1&size=100";
    }
    void filtersAskTheirQuery()
    {
        QFETCH(int, filter);
        QFETCH(QString, query);
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        Library lib;
        QVERIFY(lib.shown());
        // Filter 0 is what the view opens with, so its query is already the first request and no
        // second one is waited for.
        if (filter > 0) {
            lib.view->setFilter(filter);
            // The first request is the opening load of "全部"; the second is the one the filter asks
            // for.
            QVERIFY(f.server.waitForPath(kLibrary, 2));
            QVERIFY(lib.shown());
        }
        QCOMPARE(f.server.requestsTo(kLibrary).last().query.toString(QUrl::FullyDecoded), query);
        // The chips: "全部" with the count of the whole library (here the "全部" page's), "没爆过" with
        // the summary's count.
        QCOMPARE(lib.find(QStringLiteral("libraryFilter:0"))->property("label").toString(), QStringLiteral("全部 143"));
        // The 41 is `counts.unverified` from the summary, not the length of a page. The archive
        // chip below carries its name without a number.
        QCOMPARE(lib.find(QStringLiteral("libraryFilter:5"))->property("label").toString(), QStringLiteral("没爆过 41"));
        QCOMPARE(lib.find(QStringLiteral("libraryFilter:3"))->property("label").toString(), QStringLiteral("未发 · 相册与记录"));
    }

    // "全部" counts the whole library under every filter (the summary's total, else what the
    // "全部" page held), never the filtered page's total; "没爆过" the summary's count.
    void theChipsCount_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("summaryTotal"); // -1: the summary has none
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("header");
        // In the rows without a summary total the chip can only get its 143 from the opening "全部"
        // load. For douyin the later page says 20, which must reach the header and leave the chip
        // alone.
        QTest::newRow("all") << 0 << 150 << "全部 150" << "143 条";
        QTest::newRow("douyin") << 1 << 150 << "全部 150" << "20 条";
        QTest::newRow("works") << 4 << 150 << "全部 150" << "3 条";
        QTest::newRow("unverified") << 5 << 150 << "全部 150" << "41 条";
        QTest::newRow("douyin, no summary total") << 1 << -1 << "全部 143" << "20 条";
        QTest::newRow("all, no summary total") << 0 << -1 << "全部 143" << "143 条";
    }
    void theChipsCount()
    {
        QFETCH(int, filter);
        QFETCH(int, summaryTotal);
        QFETCH(QString, all);
        QFETCH(QString, header);
        BackendFixture f;
        // The service answers by query, so every filter has a total of its own: 41 for unverified,
        // 20 for imported, 3 for works, 143 for the rest. A chip that took the filtered page's
        // total would show one of the small numbers.
        f.server.on("GET", kLibrary, [summaryTotal](const RecordedRequest &r) {
            const QString source = r.queryValue(QStringLiteral("source")), tier = r.queryValue(QStringLiteral("tier"));
            const int total = tier == u"unverified" ? 41 : source == u"imported" ? 20 : source == u"work" ? 3 : 143;
            QJsonObject summary = obj("{'counts': {'S': 3, 'unverified': 41}}");
            // With -1 the key is left out altogether, not sent as a number; its absence is what
            // makes the view fall back.
            if (summaryTotal >= 0)
                summary.insert("total", summaryTotal);
            return wrapped(QJsonObject{{"items", QJsonArray{}}, {"total", total}, {"summary", summary}});
        });
        Library lib;
        QVERIFY(lib.shown());
        if (filter > 0) {
            lib.view->setFilter(filter);
            QVERIFY(f.server.waitForPath(kLibrary, 2));
            QVERIFY(lib.shown());
        }
        QCOMPARE(lib.view->filter(), filter);
        // Only the start is compared, as the header can go on with further facts after the count.
        // Polled, because the text may change a moment after the page is shown.
        QTRY_VERIFY(lib.find<QLabel>(QStringLiteral("libraryFacts"))->text().startsWith(header));
        QCOMPARE(lib.find(QStringLiteral("libraryFilter:0"))->property("label").toString(), all);
        QCOMPARE(lib.find(QStringLiteral("libraryFilter:5"))->property("label").toString(), QStringLiteral("没爆过 41"));
    }

    // Follows one sample page through the header, the cells and the detail, then checks that a
    // row's tap works as a toggle.
    void headerAndCells()
    {
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        Library lib;
        QVERIFY(lib.shown());
        // Put together from three places: the page's total, the summary's median, and
        // `stock_until` without its year. The share line below takes its 20 from
        // `thresholds.s_pct`.
        QCOMPARE(lib.find<QLabel>(QStringLiteral("libraryFacts"))->text(), QStringLiteral("143 条 · 中位 420 赞 · 够发到 4 月 9 日"));
        QCOMPARE(lib.find<QLabel>(QStringLiteral("libraryShare"))->text(), QStringLiteral("S 是你账号里最能打的前 20%"));
        QCOMPARE(lib.rows()->model()->rowCount(), 3);
        // Likes from ten thousand up are given in 万 with one decimal: 38200 is 3.82 万, shown as
        // 3.8.
        QCOMPARE(lib.cell(0, LibraryTableModel::LikesRole), QStringLiteral("3.8 万"));
        QCOMPARE(lib.cell(0, LibraryTableModel::LastPostedRole), QStringLiteral("3 月 1 日"));
        // An imported item has no source text; an archive clip and a work have one.
        QCOMPARE(lib.cell(0, LibraryTableModel::SourceRole), QString());
        QCOMPARE(lib.cell(1, LibraryTableModel::TitleRole), QStringLiteral("未命名"));
        // The length is shown in whole seconds: 12.4 reads as 12.
        QCOMPARE(lib.cell(1, LibraryTableModel::SourceRole), QStringLiteral("相册与记录 · 12 秒"));
        // Zero likes read as a dash, not as "0"; a row without cats does the same.
        QCOMPARE(lib.cell(1, LibraryTableModel::LikesRole), QStringLiteral("—"));
        QCOMPARE(lib.cell(1, LibraryTableModel::LastPostedRole), QStringLiteral("从未重发"));
        QCOMPARE(lib.cell(1, LibraryTableModel::CatsRole), QStringLiteral("—"));
        QCOMPARE(lib.cell(2, LibraryTableModel::SourceRole), QStringLiteral("自己做的作品"));
        QCOMPARE(lib.cell(2, LibraryTableModel::StatusRole), QStringLiteral("先不发"));
        // A tap on a row selects it; a tap on the selected row clears it.
        const QRect r0 = lib.rows()->visualRect(lib.rows()->model()->index(0, 0));
        QTest::mouseClick(lib.rows()->viewport(), Qt::LeftButton, {}, r0.center());
        // `value_or(-1)` makes "nothing selected yet" an ordinary mismatch that the retry can wait
        // out, without reading an empty optional.
        QTRY_COMPARE(lib.view->selected().value_or(-1), qint64(7));
        QCOMPARE(lib.find<QLabel>(QStringLiteral("libraryDetailTitle"))->text(), QStringLiteral("布丁第一次见猫爬架"));
        // The sample has `collect` at 0 and `comment` at 120: a zero figure becomes a dash here as
        // in the table.
        QCOMPARE(lib.find<QLabel>(QStringLiteral("libraryStat:收藏"))->text(), QStringLiteral("—"));
        QCOMPARE(lib.find<QLabel>(QStringLiteral("libraryStat:评论"))->text(), QStringLiteral("120"));
        // `r0` was measured before the detail opened. The table has since shrunk from 1240 to 884
        // px, but the old centre lies at 620 at most and so still hits the row.
        QTest::mouseClick(lib.rows()->viewport(), Qt::LeftButton, {}, r0.center());
        QTRY_VERIFY(!lib.view->selected());
    }

    // The header's titles stand over their rows' columns, also when the rows scroll (their
    // scroll bar takes its width from the rows, not from the header).
    void theHeaderStandsOverItsColumns()
    {
        QJsonObject page = samplePage();
        QJsonArray items;
        // Thirty rows are more than a 700 px window can hold, which brings up the scroll bar this
        // test is about.
        for (int i = 0; i < 30; ++i)
            items.append(QJsonObject{{"id", 100 + i}, {"source", "imported"}, {"title", QStringLiteral("第 %1 条").arg(i)}});
        page["items"] = items;
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(page));
        Library lib(QSize(1280, 700));
        QVERIFY(lib.shown());
        QListView *rows = lib.rows();
        QTRY_COMPARE(rows->model()->rowCount(), 30);
        // Lets pending layout work finish, so the scroll bar and the row widths are final before
        // they are measured.
        QCoreApplication::processEvents();
        QVERIFY(rows->verticalScrollBar()->isVisible());
        auto *table = qobject_cast<LibraryTable *>(rows->parentWidget());
        QVERIFY(table);
        // The header is reached as the first item of the table's layout, so this depends on it
        // staying above the rows.
        QWidget *head = table->layout()->itemAt(0)->widget();
        const QRect row = rows->visualRect(rows->model()->index(0, 0));
        // Everything is compared in the table's coordinates, since header and rows are separate
        // widgets with origins of their own.
        const int rowX = rows->viewport()->mapTo(table, row.topLeft()).x();
        // Worked out from the row's width, which is what remains beside the scroll bar. Each pair
        // is a column's left and right edge, counted from the row's left.
        const auto cols = LibraryTable::columns(row.width());
        // The titles as drawn: "赞" and "次数" end where their right-aligned cells end, "猫" starts
        // where its cells start.
        const QImage shot = head->grab().toImage();
        const int headX = head->mapTo(table, QPoint()).x();
        // A pixel near the corner serves as the background colour, so nothing may be drawn at that
        // spot in the header.
        const QRgb blank = shot.pixel(2, 2);
        // A pixel column has ink when some pixel differs from the background by more than 60 over
        // the three channels together, which passes over faint edge smoothing. The two lowest
        // pixel rows are left out: a rule drawn along the bottom would count as ink at every x.
        const auto inked = [&](int x) {
            for (int y = 0; y < shot.height() - 2; ++y) {
                const QRgb c = shot.pixel(x, y);
                if (std::abs(qRed(c) - qRed(blank)) + std::abs(qGreen(c) - qGreen(blank)) + std::abs(qBlue(c) - qBlue(blank)) > 60)
                    return true;
            }
            return false;
        };
        // Takes and returns table coordinates, and converts to the image's only to read pixels.
        // Without any ink it returns -1 for both ends, which fails the checks below.
        const auto inkSpan = [&](qreal from, qreal to) {
            int first = -1, last = -1;
            for (int x = std::max(0, int(from) - headX); x < std::min(shot.width(), int(to) - headX); ++x)
                if (inked(x)) {
                    if (first < 0)
                        first = x + headX;
                    last = x + headX;
                }
            return std::pair(first, last);
        };
        // The search runs 12 px past the column's end, so a title that sticks out is seen and not
        // cut off. With an end at 300, the last ink must be at 298 or 299.
        for (int c : {2, 4}) {
            const qreal end = rowX + cols[c].second;
            const auto [first, last] = inkSpan(rowX + cols[c].first, end + 12);
            QVERIFY2(last >= end - 2 && last < end, qPrintable(QStringLiteral("column %1 ends at %2, its title at %3").arg(c).arg(end).arg(last)));
        }
        // The mirror case for a left-aligned column: the search begins 12 px early, and with a
        // start at 500 the first ink must lie between 500 and 502.
        const qreal start = rowX + cols[6].first;
        const auto [first, last] = inkSpan(start - 12, rowX + cols[6].second);
        QVERIFY2(first >= start && first <= start + 2, qPrintable(QStringLiteral("column 6 starts at %1, its title at %2").arg(start).arg(first)));
    }

    // The clip can go out again on the cool-down day itself, and "the day" is Beijing's. While it
    // is cooling down, that text wins over the tier's.
    void theStatusCellAroundTheCoolDown_data()
    {
        QTest::addColumn<QString>("cooldown");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QDateTime>("now");
        const QDateTime ten = FakeClock::defaultNow(); // 2024-06-01 10:00 Beijing time
        // 2 June 01:00 in Beijing, still 1 June in UTC and west; 1 June 23:00 in Beijing, the 1st everywhere west.
        const QDateTime early(QDate(2024, 6, 2), QTime(1, 0), Qt::OffsetFromUTC, 8 * 3600);
        // This is 15:00 UTC on 1 June. `early` is 17:00 UTC on the same date, so a comparison by
        // UTC date could not tell the two apart, though Beijing is already a day further on in
        // `early`.
        const QDateTime late(QDate(2024, 6, 1), QTime(23, 0), Qt::OffsetFromUTC, 8 * 3600);
        QTest::newRow("the day before") << "2024-06-02" << "A" << "刚发过 · 2024-06 再发" << ten;
        // Ungraded, yet the cool-down text is shown and not "还没爆过". The date may also come as a
        // full timestamp.
        QTest::newRow("a later month") << "2025-01-15T00:00:00+08:00" << "unverified" << "刚发过 · 2025-01 再发" << ten;
        QTest::newRow("the day itself, graded") << "2024-06-01" << "S" << "可排" << ten;
        QTest::newRow("the day itself, ungraded") << "2024-06-01" << "unverified" << "还没爆过" << ten;
        // A value that is no date counts as no cool-down, so the tier decides.
        QTest::newRow("not a day") << "soon" << "B" << "可排" << ten;
        // This row and the next differ only in the time of asking: at 01:00 on 2 June the day has
        // come, at 23:00 on 1 June it has not.
        QTest::newRow("the day itself, early in Beijing") << "2024-06-02" << "S" << "可排" << early;
        QTest::newRow("the day before, late in Beijing") << "2024-06-02" << "S" << "刚发过 · 2024-06 再发" << late;
    }
    void theStatusCellAroundTheCoolDown()
    {
        QFETCH(QString, cooldown);
        QFETCH(QString, tier);
        QFETCH(QString, status);
        QFETCH(QDateTime, now);
        FakeClock clock(now);
        const ContentLibraryItem item = ContentLibraryItem::fromJson(QJsonObject{{"cooldown_until", cooldown}, {"tier", tier}});
        // The time is passed in, so the result does not hang on the machine's clock or time zone.
        QCOMPARE(libraryStatus(item, clock.now()).text, status);
    }

    void theRecordLines()
    {
        // The first and last postings fall on one day, one given as a timestamp and the other as a
        // date, so there is a single "首发" line. Zero likes are left out of it. With two postings
        // made and a slot waiting, the next is the third.
        const ContentLibraryItem same = ContentLibraryItem::fromJson(
            obj("{'platform': 'xhs', 'published_at': '2026-03-01T20:00:00+08:00', 'last_posted_at': '2026-03-01', 'likes': 0,"
                " 'times_posted': 2, 'cooldown_until': '2026-08-28', 'next_slot_id': 4}"));
        QCOMPARE(libraryRecordLines(same), QStringList({QStringLiteral("3 月 1 日 · 小红书 · 首发"), QStringLiteral("刚发过 · 8 月 28 日 后再发"),
                                                        QStringLiteral("已排进队列 · 第 3 次出场")}));
        // A later last posting gets a line of its own, numbered by `times_posted`. The likes,
        // 12345, shorten to 1.2 万 and stay with the first posting.
        const ContentLibraryItem again = ContentLibraryItem::fromJson(
            obj("{'platform': 'douyin', 'published_at': '2026-03-01', 'last_posted_at': '2026-05-02', 'likes': 12345, 'times_posted': 1}"));
        QCOMPARE(libraryRecordLines(again), QStringList({QStringLiteral("3 月 1 日 · 抖音 · 首发 · 1.2 万赞"),
                                                         QStringLiteral("5 月 2 日 · 重发 · 第 1 次")}));
        // An item with no data gives no lines at all, rather than lines with blanks in them.
        QVERIFY(libraryRecordLines(ContentLibraryItem{}).isEmpty());
    }

    // Runs the detail's actions one after another on item 7. The writes are picked out by position
    // below, 0 for the hold, 1 for the cleared cats and 2 for the new cats, so an action added in
    // between shifts them.
    void enqueueHoldAndCatsBodies()
    {
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        f.server.on("POST", QStringLiteral("/api/admin/content/library/7/enqueue"),
                    wrapped(QJsonObject{{"queue_item", obj("{'id': 77, 'slot_date': '2026-03-12'}")}}));
        f.server.on("PUT", QStringLiteral("/api/admin/content/library/7"), wrapped(obj("{'id': 7}")));
        QList<QJsonObject> preselected;
        // Two different "nothings": an empty list means every cat was taken out, an empty optional
        // means the picker was cancelled.
        std::optional<QList<QJsonObject>> answer = QList<QJsonObject>{};
        // The picker hook is shared by the whole process, so the earlier one is kept and put back
        // at the end.
        const auto previous = CareServices::instance().pickCats;
        CareServices::instance().pickCats = [&](QWidget *, QString, QList<QJsonObject> chosen) -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            preselected = chosen;
            const std::optional<QList<QJsonObject>> given = answer; // a copy: co_return moves from a reference
            co_return given;
        };
        Library lib;
        QVERIFY(lib.shown());
        lib.pick(7);
        // The item does not say whether its cats were recognised or picked by hand: the names alone.
        QTRY_VERIFY(lib.view->findChild<QLabel *>(QStringLiteral("libraryCats")));
        QCOMPARE(lib.view->findChild<QLabel *>(QStringLiteral("libraryCats"))->text(), QStringLiteral("布丁"));
        lib.press(QStringLiteral("libraryEnqueue"));
        QTRY_VERIFY(lib.toasts->shown.contains(QStringLiteral("已排到 3 月 12 日")));
        // Enqueueing sends an empty object; the day in the toast comes from the answer's
        // `slot_date`.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/library/7/enqueue")).value(0).jsonObject(), QJsonObject{});
        QTRY_COMPARE(f.server.count(kLibrary), 2); // a soft reload
        QVERIFY(lib.view->selected()); // the selection stays

        lib.press(QStringLiteral("libraryHold"));
        QTRY_VERIFY(lib.toasts->shown.contains(QStringLiteral("先不发了,队列不再排它")));
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/library/7")).value(0).jsonObject(),
                 QJsonObject({{"status", "frozen"}}));

        // Every cat cleared: an empty list is sent; a cancelled picker sends nothing.
        lib.press(QStringLiteral("libraryEditCats"));
        QTRY_VERIFY(lib.toasts->shown.contains(QStringLiteral("出镜猫清空了")));
        // The picker opens with the item's present cats: the sample's `cat_ids` of 1001 arrives as
        // an object with that id.
        QCOMPARE(preselected.value(0).value("id").toInteger(), 1001);
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/library/7")).value(1).jsonObject(),
                 QJsonObject({{"cat_ids", QJsonArray{}}}));
        // Ids may come as numbers or as numeric text: "1003" is sent as the number 1003, and "x",
        // which is no number, is dropped.
        answer = QList<QJsonObject>{obj("{'id': 1002, 'name': 'a'}"), obj("{'id': '1003', 'name': 'b'}"), obj("{'id': 'x'}")};
        lib.press(QStringLiteral("libraryEditCats"));
        QTRY_VERIFY(lib.toasts->shown.contains(QStringLiteral("出镜猫改好了")));
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/library/7")).value(2).jsonObject(),
                 QJsonObject({{"cat_ids", QJsonArray{1002, 1003}}}));
        // Each change above ends in a soft reload of the list, which may still be on its way to
        // the server: count the item's own writes, not every request. A write follows the
        // cancelled picker, so that one the picker had sent would be in by its answer.
        answer.reset();
        const int before = f.server.count(QStringLiteral("/api/admin/content/library/7"));
        lib.press(QStringLiteral("libraryEditCats")); // the picker answers at once
        lib.press(QStringLiteral("libraryHold"));
        // The log still holds the toast of the first hold, so the test waits for a second one;
        // looking for the text alone would succeed at once.
        QTRY_COMPARE(lib.toasts->shown.count(QStringLiteral("先不发了,队列不再排它")), 2);
        const QList<RecordedRequest> writes = f.server.requestsTo(QStringLiteral("/api/admin/content/library/7"));
        // One more write than before, and it is the hold's: the cancelled picker added none.
        QCOMPARE(writes.size(), before + 1);
        QCOMPARE(writes.last().jsonObject(), QJsonObject({{"status", "frozen"}}));
        CareServices::instance().pickCats = previous;
    }

    // A refusal shows the service's own message as the toast and changes nothing, so the list is
    // not loaded again and its count stays at 1.
    void aFailedEnqueueToastsTheReason()
    {
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        f.server.on("POST", QStringLiteral("/api/admin/content/library/9/enqueue"),
                    Answer::json(QJsonObject{{"message", QStringLiteral("这条先不发,放回库里才能排")}}, 409));
        Library lib;
        QVERIFY(lib.shown());
        lib.pick(9);
        lib.press(QStringLiteral("libraryEnqueue"));
        QTRY_VERIFY(lib.toasts->shown.contains(QStringLiteral("这条先不发,放回库里才能排")));
        QCOMPARE(f.server.count(kLibrary), 1);
    }

    // `added` is what counts when the answer has it: 0 added out of 5 reads as nothing found. An
    // answer without it falls back on `count`.
    void archiveScanCounts_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("none") << obj("{'added': 0, 'count': 5}") << QStringLiteral("这次没找到能发的片段");
        QTest::newRow("seven") << obj("{'count': 7}") << QStringLiteral("扫进来 7 条");
    }
    void archiveScanCounts()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        f.server.on("POST", QStringLiteral("/api/admin/content/library/import-archive"), wrapped(reply));
        Library lib;
        QVERIFY(lib.shown());
        // Pressed the moment the pointer comes onto it.
        mewstead::test::enterAndClick(lib.find(QStringLiteral("libraryImportArchive")));
        // Pressing only opens a question. The confirm button is looked up inside the retry,
        // because the route can exist before its button can be seen.
        QTRY_VERIFY(lib.win.route());
        QWidget *confirm = nullptr;
        QTRY_VERIFY((confirm = lib.win.route()->findChild<QWidget *>(QStringLiteral("confirm"))) && confirm->isVisible());
        // Nothing may have been sent before the user confirms.
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/content/library/import-archive")), 0);
        OverlayWindow::tap(confirm);
        QTRY_VERIFY(lib.toasts->shown.contains(toast));
        // The list is loaded again after either outcome, also when the scan added nothing.
        QTRY_COMPARE(f.server.count(kLibrary), 2);
    }

    // The same button does two things: with no account bound it leads to the view `creationToday`,
    // with accounts it has one of them read again.
    void reimportGoesWhereAccountsAre()
    {
        BackendFixture f;
        WorkbenchController controller;
        // The view's navigation goes to the current controller, so this one must be registered
        // before the button is pressed.
        controller.registerAsCurrent();
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        // One answer per press, in order. They also differ in shape, an object with `items` and
        // then a bare array, and the view has to read both.
        f.server.queue("GET", QStringLiteral("/api/admin/content/accounts"),
                       {wrapped(QJsonObject{{"items", QJsonArray{}}}),
                        wrapped(QJsonArray{obj("{'id': 3, 'platform': 'douyin'}"), obj("{'id': 4, 'platform': 'xhs'}")})});
        f.server.on("POST", QStringLiteral("/api/admin/content/accounts/*"), wrapped(QJsonObject{}));
        Library lib;
        QVERIFY(lib.shown());
        lib.press(QStringLiteral("libraryImportHistory"));
        QTRY_COMPARE(controller.intent().viewId, QStringLiteral("creationToday"));
        QVERIFY(lib.toasts->shown.isEmpty());
        // Several accounts and none primary: the first is read again.
        lib.press(QStringLiteral("libraryImportHistory"));
        QTRY_VERIFY(lib.toasts->shown.contains(QStringLiteral("正在重读 抖音 主页,拉完自动更新")));
        // Account 3 is the first in the list; its platform, douyin, gives the name in the toast.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/accounts/3/sync")).size(), 1);
    }

    void theWorksAndTheClipsAreEnteredHere_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("works") << QStringLiteral("creationProjects");
        QTest::newRow("clip library") << QStringLiteral("creationAssets");
    }
    void theWorksAndTheClipsAreEnteredHere()
    {
        QFETCH(QString, view);
        BackendFixture f;
        WorkbenchController controller;
        controller.registerAsCurrent();
        // Declares every view reachable for the length of the test. The reset sits in the
        // destructor, so the seams are cleared also when a failed check leaves the test early.
        struct Routable {
            Routable() { TodaySeams::instance().routable = [](const QString &) { return true; }; }
            ~Routable() { TodaySeams::instance() = {}; }
        } routable;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        Library lib;
        QVERIFY(lib.shown());
        // The links are named after the view they open, so one test body serves both rows.
        QWidget *link = lib.find(QStringLiteral("goto:") + view);
        QVERIFY(link);
        OverlayWindow::tap(link);
        QTRY_COMPARE(controller.intent().viewId, view);
    }

    // An empty library and an empty filter are told apart: the first offers to bind an account,
    // the second only says that nothing falls under it.
    void emptyStates()
    {
        BackendFixture f;
        WorkbenchController controller;
        controller.registerAsCurrent();
        f.server.on("GET", kLibrary, wrapped(QJsonObject{{"items", QJsonArray{}}, {"total", 0}}));
        Library lib;
        QVERIFY(lib.shown());
        auto *empty = lib.find<EmptyState>(QStringLiteral("libraryEmpty"));
        QCOMPARE(empty->titleText(), QStringLiteral("库里还是空的"));
        QCOMPARE(empty->settings().actionLabel, QStringLiteral("去绑定账号"));
        lib.view->setFilter(4);
        QVERIFY(f.server.waitForPath(kLibrary, 2));
        // The empty state keeps its object name under every filter, so finding it proves nothing;
        // the wait is for the new title. It is looked up afresh each time instead of through
        // `empty`, which belongs to the first load.
        QTRY_VERIFY(lib.view->findChild<EmptyState *>(QStringLiteral("libraryEmpty")) &&
                    lib.view->findChild<EmptyState *>(QStringLiteral("libraryEmpty"))->titleText() == QStringLiteral("这一档下面没有内容"));
        QVERIFY(lib.view->findChild<EmptyState *>(QStringLiteral("libraryEmpty"))->settings().actionLabel.isEmpty());
    }

    // The limits are on the area's width: 960 and more puts the detail beside the table, less lays
    // it over. Laid over it is 380 wide, but an area under 420 is filled entirely.
    void theDetailBesideOrOver_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<int>("dockWidth");
        QTest::newRow("960") << 1000 << false << 0;   // the area is the view less its 20-px margins
        QTest::newRow("just under") << 999 << true << 380;
        // 450 less the margins leaves 410, below 420, so the dock takes all of it.
        QTest::newRow("under 420") << 450 << true << 410;
    }
    void theDetailBesideOrOver()
    {
        QFETCH(int, width);
        QFETCH(bool, overlay);
        QFETCH(int, dockWidth);
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        Library lib(QSize(width, 800));
        QVERIFY(lib.shown());
        lib.pick(8);
        LibraryArea *area = lib.view->area();
        QTRY_COMPARE(area->width(), width - 40);
        QTRY_COMPARE(area->scrim()->isVisible(), overlay);
        if (overlay) {
            QCOMPARE(area->dock()->width(), dockWidth);
            // A click on the scrim closes the detail by clearing the selection, and the scrim goes
            // with it.
            QTest::mouseClick(area->scrim(), Qt::LeftButton, {}, QPoint(5, 5));
            QTRY_VERIFY(!lib.view->selected());
            QTRY_VERIFY(!area->scrim()->isVisible());
        } else {
            // Beside the table the detail takes 356 px, so an area of 960 leaves 604 for the
            // table.
            QCOMPARE(area->table()->width(), width - 40 - 356);
        }
    }

    // The two widths fall on either side of the 960 limit: 1320 leaves an area of 1280 with the
    // detail beside, 860 leaves 820 with the detail over the table.
    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::newRow("dark wide") << "dark" << 1320;
        QTest::newRow("light wide") << "light" << 1320;
        QTest::newRow("dark narrow") << "dark" << 860;
        QTest::newRow("light narrow") << "light" << 860;
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        QFETCH(int, width);
        // Set before the view is built, so everything in it is drawn in the mode under test.
        AT::applyMode(mode);
        BackendFixture f;
        f.server.on("GET", kLibrary, wrapped(samplePage()));
        Library lib(QSize(width, 820));
        QVERIFY(lib.shown());
        lib.pick(7);
        QTRY_VERIFY(lib.view->findChild<QWidget *>(QStringLiteral("libraryDetail"))->isVisible());
        const QString name = QStringLiteral("/library-%1-%2.png").arg(width > 1000 ? "wide" : "narrow", mode);
        QVERIFY(lib.win.w.grab().save(mewstead::test::screenshotDir(QStringLiteral("content")) + name));
        if (width < 1000) {
            // Over the table a scrim of black at 28 %; the docked detail on the panel colour with a
            // hairline at its left edge.
            LibraryArea *area = lib.view->area();
            QStringList faults;
            // 28 % of 255 is 71.4, hence an alpha of 71. The point lies in the far corner from the
            // dock, where only the scrim covers the table.
            faults << mewstead::test::tintDiffers(mewstead::test::drawnColourAt(area->scrim(), QPoint(5, 5)), QColor(0, 0, 0, 71));
            QWidget *dock = area->dock();
            // At x = 0 the dock shows its hairline; the panel colour is read two pixels further
            // in, clear of that line.
            faults << mewstead::test::tintDiffers(mewstead::test::drawnColourAt(dock, QPoint(0, dock->height() / 2)), AT::hairline);
            faults << mewstead::test::tintDiffers(mewstead::test::drawnColourAt(dock, QPoint(2, 2)), mewstead::test::lookOf(mode).panel);
            // A colour that matches adds an empty string. These are removed, so that joining them
            // leaves no stray line breaks to pass for a fault.
            faults.removeAll(QString());
            // The mode is shared by the whole process. It goes back to dark before the check,
            // which may leave the function, and again at the end for the wide runs that skip this
            // block.
            AT::applyMode(QStringLiteral("dark"));
            MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestLibraryView)
#include "test_library_view.moc"
