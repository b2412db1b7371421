/*
 * Checks the boarding, grooming and door visit lists of the settings, and the boarding detail
 * page, against a scripted server. A test sets its answers first, then puts the view into an
 * overlay window and waits for requests, rows or named child widgets before it checks anything,
 * since loading is asynchronous. Tests common to several lists take the view's name and path from
 * a data table: build() turns the name into a widget and rows() makes the pages. The rest cover
 * boarding alone, from the introduction and the filters to the click that opens the detail, and
 * then the detail's content and layout.
 */
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/settings/services/service_views.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QAbstractItemView>
#include <QListView>
#include <QWindow>
#include <QScrollArea>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kBoarding = QStringLiteral("/api/admin/boarding/list");

// Makes a page of `n` copies of one row, so they all share an id. The number decides the paging:
// 20 fill a page, 19 end the list, and 0 gives an empty `data` array.
QJsonObject rows(int n, const QJsonObject &row = QJsonObject{{"id", 7}, {"contact_name", "王女士"}, {"status", 1}})
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(row);
    return QJsonObject{{"data", QJsonArray(list)}};
}

// Any name other than "boarding" or "grooming" gives the door log, so a misspelt name in a data
// table would test that view. Callers parent the result to their window, which then owns it.
QWidget *build(const QString &view)
{
    if (view == u"boarding")
        return new BoardingView;
    return view == u"grooming" ? groomingView() : doorLogView();
}

QStringList labels(QWidget *w)
{
    // isVisibleTo(w) leaves out labels hidden somewhere below `w`, whether or not `w` itself is on
    // screen.
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            out << l->text();
    return out;
}

} // namespace

class TestServiceViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // A row names the pet and its person once each: a pet without a name shows the person alone.
    void rowTitlesNameEachOnce()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/grooming/list",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"pet_name", ""}, {"contact_name", "周女士"}},
                                                                 QJsonObject{{"pet_name", "奶盖"}, {"contact_name", "陈先生"}}}}}));
        f.server.on("GET", kBoarding,
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 7}, {"pet_name", ""}, {"contact_name", "李女士"}}}}}));
        OverlayWindow win({.size = QSize(900, 900), .activate = true});
        for (const QString &view : {QStringLiteral("grooming"), QStringLiteral("boarding")}) {
            QWidget *w = build(view);
            w->setParent(&win.w);
            w->resize(880, 800);
            w->show();
            // Joined with a bar, so a match with " · " in it has to come from one text and not
            // from two neighbours.
            const auto painted = [w] {
                QStringList out;
                for (const ScreenText &t : screenTexts(w))
                    out << t.text;
                return out.join(u'|');
            };
            const QString person = view == u"grooming" ? QStringLiteral("周女士") : QStringLiteral("李女士");
            QTRY_VERIFY2(painted().contains(person), qPrintable(painted()));
            QVERIFY2(!painted().contains(person + QStringLiteral(" · ") + person), qPrintable(painted()));
            if (view == u"grooming")
                QVERIFY2(painted().contains(QStringLiteral("奶盖 · 陈先生")), qPrintable(painted()));
            // Otherwise the window would keep the grooming view until the end of the test, beside
            // the boarding view of the next round.
            delete w;
        }
    }

    // The list's index goes out as it is: 0, then 1; a short page ends the list.
    void pagesCountFromZero_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        QTest::newRow("boarding") << "boarding" << kBoarding;
        QTest::newRow("grooming") << "grooming" << "/api/admin/grooming/list";
        QTest::newRow("door visits") << "doorLog" << "/api/admin/doors";
    }
    void pagesCountFromZero()
    {
        QFETCH(QString, view);
        QFETCH(QString, path);
        BackendFixture f;
        // The first answer is a full page of 20, which makes the list ask for another; the second
        // has 19, one short, and ends it. The list must then hold 20 + 19 = 39 rows and report no
        // more.
        f.server.queue("GET", path, {Answer::json(rows(20)), Answer::json(rows(19))});
        // Nothing here scrolls, yet the second page has to be asked for, so the view is made tall
        // enough to bring the end of the first page within reach.
        OverlayWindow win({.size = QSize(900, 3000), .activate = true});
        QWidget *w = build(view);
        w->setParent(&win.w);
        w->resize(880, 2900);
        w->show();
        QTRY_COMPARE(f.server.count(path), 2);
        QCOMPARE(f.server.requestsTo(path).at(0).queryValue("page_num"), QStringLiteral("0"));
        QCOMPARE(f.server.requestsTo(path).at(1).queryValue("page_num"), QStringLiteral("1"));
        QCOMPARE(f.server.requestsTo(path).at(0).queryValue("page_size"), QStringLiteral("20"));
        QVERIFY(!f.server.requestsTo(path).at(0).hasQuery(QStringLiteral("status")));
        auto *list = w->findChild<PagedListView *>();
        QTRY_COMPARE(list->rows()->items().size(), 39);
        QVERIFY(!list->rows()->hasMore());
        // Gives a third request time to show up, as the count of 2 was already reached above.
        QTest::qWait(100);
        QCOMPARE(f.server.count(path), 2);
    }

    // Grooming and door rows open nothing: the pointer over one leaves it as it was (and the
    // arrow), where a boarding row, which opens its order, lights up.
    void onlyRowsThatOpenLightUp_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        QTest::newRow("boarding") << "boarding" << kBoarding << true;
        QTest::newRow("grooming") << "grooming" << "/api/admin/grooming/list" << false;
        QTest::newRow("door visits") << "doorLog" << "/api/admin/doors" << false;
    }
    void onlyRowsThatOpenLightUp()
    {
        QFETCH(QString, view);
        QFETCH(QString, path);
        QFETCH(bool, opens);
        BackendFixture f;
        f.server.on("GET", path, Answer::json(rows(3)));
        OverlayWindow win({.size = QSize(900, 700), .activate = true});
        QWidget *w = build(view);
        w->setParent(&win.w);
        w->resize(880, 680);
        w->show();
        PagedListView *list = nullptr;
        // The list is looked up again on each try, because it may not be there at first, and the
        // assignment leaves `list` set for the lines below.
        QTRY_VERIFY((list = w->findChild<PagedListView *>()) && list->rows()->items().size() == 3);
        QAbstractItemView *items = w->findChild<QAbstractItemView *>();
        QVERIFY(items);
        QTRY_VERIFY(items->visualRect(items->model()->index(0, 0)).height() > 0);
        const QRect first = items->visualRect(items->model()->index(0, 0));
        QWindow *window = win.w.windowHandle();
        const auto at = [&](QPoint inViewport) { return items->viewport()->mapTo(&win.w, inViewport); };
        // The mouse events go to the window, in its coordinates, so that Qt finds the widget under
        // the pointer and sets the hover state itself; at() does the mapping. The pointer is
        // parked in the corner first, so that `away` is taken with no row under it.
        windowMouseEvent(window, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
        const QImage away = items->viewport()->grab(first).toImage();
        windowMouseEvent(window, QEvent::MouseMove, at(first.center()), Qt::NoButton);
        QTRY_VERIFY(items->viewport()->underMouse());
        const QImage over = items->viewport()->grab(first).toImage();
        // Both grabs cover the same first row. Where a row opens something they must differ, and
        // where it does not they must match pixel for pixel.
        QCOMPARE(away != over, opens);
        QCOMPARE(items->viewport()->cursor().shape(), opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    // An unfiltered empty first page turns the view into the introduction for good;
    // under a filter an empty page is only an empty list.
    void emptyBoardingShowsTheIntroduction()
    {
        BackendFixture f;
        f.server.on("GET", kBoarding, Answer::json(rows(0)));
        OverlayWindow win({.activate = true});
        auto *view = new BoardingView(&win.w);
        view->resize(880, 600);
        view->show();
        QTRY_VERIFY(view->showsIntro());
        QTRY_VERIFY(view->findChild<QWidget *>(QStringLiteral("boardingIntro")));
        // The list is taken out of the view and not just hidden, as findChild() would still find a
        // hidden one.
        QVERIFY(!view->findChild<PagedListView *>());
    }

    void filterChipsSendTheStatus_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("status");
        // The chips send these values as the `status` query. An empty one stands for no such
        // parameter at all, which is how the view starts.
        QTest::newRow("申请中") << "申请中" << "-1";
        QTest::newRow("已完成") << "已完成" << "2";
        QTest::newRow("全部") << "全部" << QString();
    }
    void filterChipsSendTheStatus()
    {
        QFETCH(QString, chip);
        QFETCH(QString, status);
        BackendFixture f;
        // The unfiltered load has to return a row: an empty one would swap the view for the
        // introduction, and there would be no chips to click. With a status the page is empty,
        // which must leave the list in its Empty phase and the introduction unshown.
        f.server.on("GET", kBoarding, [](const RecordedRequest &r) {
            return Answer::json(rows(r.queryValue("status").isEmpty() ? 1 : 0));
        });
        OverlayWindow win({.activate = true});
        auto *view = new BoardingView(&win.w);
        view->resize(880, 600);
        view->show();
        QTRY_COMPARE(f.server.count(kBoarding), 1);
        // "全部" is the state the view opens in, so its row clicks nothing and checks the first
        // request.
        if (chip != u"全部") {
            QWidget *c = nullptr;
            QTRY_VERIFY((c = view->findChild<QWidget *>(QStringLiteral("filter:") + chip)) && c->isVisible());
            win.clickOn(c);
            QTRY_COMPARE(f.server.count(kBoarding), 2);
            QCOMPARE(f.server.lastTo(kBoarding).queryValue("status"), status);
            QCOMPARE(f.server.lastTo(kBoarding).queryValue("page_num"), QStringLiteral("0"));
            QTRY_COMPARE(view->list()->phase(), PagedListView::Phase::Empty);
            QVERIFY(!view->showsIntro());
        } else {
            QVERIFY(!f.server.lastTo(kBoarding).hasQuery("status"));
            QTRY_COMPARE(view->list()->phase(), PagedListView::Phase::Rows);
        }
    }

    // A row without the pet's name opens the detail under "炭炭".
    void rowOpensTheDetail()
    {
        BackendFixture f;
        // The click on a row is read back as this controller's intent, so it must be the current
        // one before the click. Declared ahead of the window, it also outlives the view.
        WorkbenchController c;
        c.registerAsCurrent();
        f.server.on("GET", kBoarding, Answer::json(rows(1)));
        OverlayWindow win({.activate = true});
        auto *view = new BoardingView(&win.w);
        view->resize(880, 600);
        view->show();
        QTRY_COMPARE(view->list()->phase(), PagedListView::Phase::Rows);
        QListView *lv = view->list()->listView();
        QTRY_VERIFY(lv->isVisible());
        const QRect r = lv->visualRect(lv->model()->index(0, 0));
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(c.intent().viewId, QStringLiteral("boardingDetail"));
        QCOMPARE(c.intent().params.value("id").toString(), QStringLiteral("7"));
        QCOMPARE(c.intent().params.value("name").toString(), QStringLiteral("炭炭"));
    }

    void detailShowsTheOrder()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/boarding/detail/7",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"id", 7}, {"days", 3}, {"price_per_day", "80"},
                                                                  {"total_price", "240.00"}, {"payment_status", 2},
                                                                  {"contact_name", "王女士"}, {"status", 1}}}}));
        f.server.on("GET", "/api/admin/boarding/7/daily-logs",
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"event_name", "喂食"}, {"action_name", "加餐"}},
                                                                 QJsonObject{{"action_name", "遛猫"}}}}}));
        OverlayWindow win({.size = QSize(1200, 1200), .activate = true});
        auto *view = new BoardingDetailView(ViewParams{{"id", "7"}, {"name", "墨砚"}}, &win.w);
        view->resize(1150, 1100);
        view->show();
        // The log has its own request, so its two entries are what the test waits for; the labels
        // below are read once, with no further wait.
        QTRY_COMPARE(view->findChildren<QWidget *>(QStringLiteral("logEntry")).size(), 2);
        const QStringList shown = labels(view);
        QVERIFY(shown.contains(QStringLiteral("墨砚")));        // the name parameter stands in for the pet's
        QVERIFY(shown.contains(QStringLiteral("主人 · 王女士")));
        QVERIFY(shown.contains(QStringLiteral("¥240.00")));
        auto *paid = view->findChild<QLabel *>(QStringLiteral("kv:支付状态"));
        QVERIFY(paid);
        // Payment status 2 reads "待支付". The answer has no remark, and a missing remark must leave
        // out its line altogether, not show an empty one.
        QCOMPARE(paid->text(), QStringLiteral("待支付"));
        QVERIFY(!view->findChild<QLabel *>(QStringLiteral("kv:备注")));
        const auto entries = view->findChildren<QWidget *>(QStringLiteral("logEntry"));
        QVERIFY(labels(entries.at(0)).contains(QStringLiteral("喂食")));
        QVERIFY(labels(entries.at(0)).contains(QStringLiteral("加餐")));
        // This entry has no event name, so the action's name stands in as its heading and appears
        // again as the action: two labels with the same text.
        QCOMPARE(labels(entries.at(1)).count(QStringLiteral("遛猫")), 2);
    }

    // In the stage's scroll, the detail shows every text whole (in the stage of the smallest window
    // with the assistant open its columns ran past the stage): the room and dates go below the pet
    // where they do not fit beside it, and the fees below the pet where the columns do not fit.
    void detailFitsTheStage_data()
    {
        // 556 is the narrowest width here at which the columns must still stand side by side; at
        // 400 the fees must have moved below the pet.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("the stage of 1120 with the assistant") << 556 << true;
        QTest::newRow("narrower") << 400 << false;
        QTest::newRow("wide") << 1150 << true;
    }
    void detailFitsTheStage()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        BackendFixture f;
        // The remark has to be in this answer: its "kv:备注" label is both the sign that the order
        // has loaded and the mark for where the fees stand.
        f.server.on("GET", "/api/admin/boarding/detail/7",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"id", 7}, {"days", 5}, {"price_per_day", "80"},
                                                                  {"total_price", "400.00"}, {"payment_status", 1},
                                                                  {"pet_name", "团子"}, {"pet_variety", "英国短毛猫"},
                                                                  {"pet_age", "2岁"}, {"pet_gender", "弟弟"},
                                                                  {"contact_name", "王女士"}, {"contact_phone", "13700001111"},
                                                                  {"room_type_name", "阳光标间"}, {"start_date", "2026-12-27"},
                                                                  {"end_date", "2027-01-01"}, {"created_at", "2026-12-21"},
                                                                  {"remark", "每天要开一次罐头,晚上留一盏小灯"}, {"status", 1}}}}));
        f.server.on("GET", "/api/admin/boarding/7/daily-logs", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        OverlayWindow win({.size = QSize(1200, 1000), .activate = true});
        auto *area = new QScrollArea(&win.w);
        // The detail follows the width of the viewport, and without a horizontal scroll bar
        // whatever does not fit is cut off, where the check at the end can find it. With no frame,
        // none of the given width is lost to a border.
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(new BoardingDetailView(ViewParams{{"id", "7"}}, area));
        area->resize(width, 960);
        area->show();
        QTRY_VERIFY(area->findChild<QLabel *>(QStringLiteral("kv:备注")));
        QTest::qWait(300); // past the fade
        // Runs layout requests still in the queue, so the positions read next are the final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto *columns = area->findChild<QWidget *>(QStringLiteral("boardingColumns"));
        QVERIFY(columns);
        QCOMPARE(columns->width() <= area->viewport()->width(), true);
        // The rectangles carry just a position, in the coordinates of `columns`. Side by side
        // means that the remark starts to the right of the pet's name and less than 400 pixels
        // below it; stacked fees fail one of the two.
        const QRect fees(area->findChild<QLabel *>(QStringLiteral("kv:备注"))->mapTo(columns, QPoint(0, 0)), QSize());
        const QRect pet(area->findChild<QLabel *>(QStringLiteral("petName"))->mapTo(columns, QPoint(0, 0)), QSize());
        QCOMPARE(fees.x() > pet.x() && fees.y() < pet.y() + 400, sideBySide);
        // (Narrower than any stage, the four figure cards above the columns are the kit's to shrink.)
        const int top = columns->mapTo(area, QPoint(0, 0)).y();
        // No text may be cut at its right edge. The exception needs both a width below 556 and a
        // text that ends above the columns, so of the three widths it can apply to 400 alone, and
        // there not to the columns themselves.
        for (const ScreenText &t : screenTexts(area))
            QVERIFY2(!cutAtTheRight(t) || (width < 556 && t.rect.bottom() < top), qPrintable(t.text));
    }

    // An id that is not one path segment opens the empty state and sends nothing.
    void detailWithoutAUsableIdSendsNothing_data()
    {
        // The id becomes part of the request path. "1/../x" would add segments to it, ".." would
        // climb out of it, and an empty id would leave its segment blank.
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..");
        QTest::newRow("slashes") << QStringLiteral("1/../x");
    }
    void detailWithoutAUsableIdSendsNothing()
    {
        QFETCH(QString, id);
        BackendFixture f;
        OverlayWindow win({.activate = true});
        auto *view = new BoardingDetailView(ViewParams{{"id", id}}, &win.w);
        view->show();
        // Checked without waiting, because the id is judged before any request. The pause after it
        // gives a request time to arrive, and count() without a path covers all of them, the order
        // as well as its log.
        QVERIFY(view->findChild<QWidget *>(QStringLiteral("boardingMissing")));
        QTest::qWait(50);
        QCOMPARE(f.server.count(), 0);
    }
};

MEWSTEAD_TEST(TestServiceViews)
#include "test_service_views.moc"
