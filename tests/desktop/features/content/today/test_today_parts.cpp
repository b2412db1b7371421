// The today view's parts on their own: the card's body and buttons, the strip's
// columns, the rail's panels and links, and the library picker over the loopback
// service.

#include "desktop/features/content/today/library_picker.h"
#include "shared/domain/content/today/content_display.h"
#include "desktop/features/content/today/today_card.h"
#include "desktop/features/content/today/today_rail.h"
#include "desktop/features/content/today/today_seams.h"
#include "desktop/features/content/today/today_strip.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

// Lets tests write JSON with single quotes, which means that no value may contain an apostrophe.
// Text that does not parse becomes an empty object without complaint.
QJsonObject obj(const QString &json)
{
    return QJsonDocument::fromJson(QString(json).replace(u'\'', u'"').toUtf8()).object();
}

// Without a name it gathers the texts of all labels below root, at whatever depth.
QStringList labelTexts(QWidget *root, const QString &name = {})
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

QString labelText(QWidget *root, const QString &name)
{
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<none>");
}

// Lists the object names of the buttons in the actions row, in the order the search finds them;
// the tests compare that order too. A card without the row gives an empty list.
QStringList buttons(QWidget *root)
{
    QStringList out;
    if (QWidget *row = root->findChild<QWidget *>(QStringLiteral("actionsRow")))
        for (QWidget *w : row->findChildren<Interactive *>())
            out << w->objectName();
    return out;
}

// True needs a button that exists and is switched off. A missing button gives false, the same as
// an active one.
bool inert(QWidget *root, const QString &name)
{
    auto *c = root->findChild<Interactive *>(name);
    return c && !c->isActive();
}

// Six callbacks that do nothing but are set. A test clears one to see how the card treats an
// action it was not given.
TodayCardActions allActions()
{
    const auto none = [] {};
    return {none, none, none, none, none, none};
}

// The picker's answer, read once its dialog closed.
struct Picked {
    // Kept apart from the item, because a dismissed picker also ends, with no item to show for it.
    bool done = false;
    std::optional<ContentLibraryItem> item;
};
// The coroutine holds its own share of the result, so it has somewhere to write even if the test
// function has already returned.
QCoro::Task<> pickInto(QWidget *context, std::shared_ptr<Picked> out)
{
    auto t = pickLibraryItem(context, QStringLiteral("今天发这条"));
    out->item = co_await std::move(t);
    // Set last, so a test that sees done can read the final item.
    out->done = true;
}

// Builds an item from extra members written as for obj. For example, id 4 with "'tier': 'A'" gives
// tier A, id 4 and the title 第4条. The id is inserted last and wins over one in the extras.
QJsonObject libraryItem(int id, const QString &extra = {})
{
    QJsonObject o = obj(QStringLiteral("{%1}").arg(extra));
    o.insert(QStringLiteral("id"), id);
    // Asks whether the key is there, not whether it has text, so a test can pass a blank title and
    // keep it.
    if (!o.contains(QStringLiteral("title")))
        o.insert(QStringLiteral("title"), QStringLiteral("第%1条").arg(id));
    return o;
}

} // namespace

// Cards, strips and rails are built directly on the stack from parsed answers; the picker needs a
// window to open its dialog in and a served library.
class TestTodayParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function and data row. The seams are shared by the
    // process, and one replacement refers to locals of its test, so it must not outlive it.
    void cleanup() { TodaySeams::instance() = {}; }

    void cardWithoutQueueItem()
    {
        TodayCard card(ContentToday::fromJson(obj("{'date': '2027-03-05'}")), allActions());
        QCOMPARE(labelText(&card, "cardTitle"), QStringLiteral("今天还没排内容"));
        QCOMPARE(labelText(&card, "restNote"), QStringLiteral("定完节奏就会自动排到未来三十天。想现在发一条,也可以直接挑。"));
        // With no queue entry there is nothing to refresh, swap or skip, so the row holds a single
        // button.
        QCOMPARE(buttons(&card), QStringList{"primary"});
        QCOMPARE(card.findChild<QWidget *>("primary")->property("text").toString(), QStringLiteral("排今天这条"));
        QVERIFY(!card.findChild<QWidget *>("tierChip"));
    }

    // An answer without its day: the card and the strip count from Beijing's day, whatever the
    // machine's zone (at 17:00 UTC the machine's date is a day behind in UTC and west).
    void withoutTheAnswersDayTheCardAndStripTakeBeijings()
    {
        // 17:00 UTC on 4 March is 01:00 on 5 March in Beijing, eight hours ahead, so the two dates
        // differ at this moment.
        FakeClock clock(QDateTime(QDate(2027, 3, 4), QTime(17, 0), Qt::UTC));
        TodayCard card(ContentToday::fromJson(obj("{}")), allActions());
        QVERIFY(labelText(&card, "statusLine").startsWith(contentday::longDay(QDate(2027, 3, 5))));
        TwoWeeks strip({}, QString());
        // Direct children are asked for, so nested widgets cannot add to the count of day cells.
        const QList<QWidget *> cells = strip.grid()->findChildren<QWidget *>("stripCell", Qt::FindDirectChildrenOnly);
        QCOMPARE(cells.size(), 14);
        QCOMPARE(cells[0]->property("day").toString(), u"2027-03-05"_qs);
        // Fourteen days from the 5th, both ends counted: 5 + 13 = 18.
        QCOMPARE(cells[13]->property("day").toString(), u"2027-03-18"_qs);
    }

    void cardOfAPostedRestSlot()
    {
        TodayCard card(ContentToday::fromJson(obj("{'date': '2027-03-05', 'queue': {'id': 3, 'kind': 'rest', 'state':"
                                                  " 'posted', 'reason': '周三休'}}")),
                       allActions());
        // The rest kind decides the title even though the state says posted.
        QCOMPARE(labelText(&card, "cardTitle"), QStringLiteral("今天休息"));
        QCOMPARE(labelText(&card, "reason"), QStringLiteral("周三休"));
        // A rest day offers one action, to schedule something after all.
        QCOMPARE(buttons(&card), QStringList{"primary"});
        QCOMPARE(card.findChild<QWidget *>("primary")->property("text").toString(), QStringLiteral("排一条上去"));
    }

    void cardOfAMakeSlotWithoutItem()
    {
        // Changed on a copy of the full set, so the other four actions stay available.
        TodayCardActions a = allActions();
        a.onRefresh = nullptr; // the view gives none without a library item
        a.onRetire = nullptr;
        TodayCard card(ContentToday::fromJson(obj("{'date': '2027-03-05', 'queue': {'id': 3, 'kind': 'make'}}")), a);
        QVERIFY(!card.findChild<QWidget *>("tierChip"));
        QVERIFY(!card.findChild<QWidget *>("cover"));
        QCOMPARE(labelText(&card, "cardTitle"), QStringLiteral("这一格还没挑内容"));
        QCOMPARE(labelText(&card, "todoLine"), QStringLiteral("今天要做的:用库里的素材做一条新的,再发出去。"));
        // The two missing actions are treated differently: refresh stays in its place but
        // inactive, while retire disappears.
        QVERIFY(inert(&card, "refresh"));
        QVERIFY(!card.findChild<QWidget *>("retire"));
        QCOMPARE(buttons(&card), (QStringList{"primary", "refresh", "swap", "copy", "skip"}));
    }

    void cardOfARefreshedPost()
    {
        // Has a queue entry, a refresh, an item and an account at once, to show which source wins
        // for each part of the card.
        TodayCard card(ContentToday::fromJson(obj(
                           "{'date': '2027-03-05', 'queue': {'id': 3, 'kind': 'post', 'source': 'event', 'event_ref':"
                           " {'label': '满月'}, 'reason': '上次爆了'}, 'refresh': {'title': '新的标题'},"
                           " 'item': {'id': 8, 'title': '旧的标题', 'tier': 'S', 'times_posted': 1},"
                           " 'account': {'platform': 'xhs'}}")),
                       allActions());
        // The refreshed title takes the headline, and the item's own moves into the meta line
        // behind 原标题.
        QCOMPARE(labelText(&card, "cardTitle"), QStringLiteral("新的标题"));
        QVERIFY(labelText(&card, "metaLine").startsWith(QStringLiteral("原标题：旧的标题")));
        QVERIFY(card.findChild<QWidget *>("refreshedTag"));
        QVERIFY(card.findChild<QWidget *>("eventChip"));
        QCOMPARE(labelTexts(card.findChild<QWidget *>("tierChip")), QStringList{"S 级"});
        QCOMPARE(labelText(&card, "reason"), QStringLiteral("选它的原因：上次爆了"));
        QStringList tags;
        for (QWidget *t : card.findChildren<QWidget *>("crossPost"))
            tags << t->property("text").toString();
        QCOMPARE(tags, (QStringList{"小红书 · 主要平台", "B站 · 横版", "视频号 · 表现自己记"}));
        // The refresh callback is set and the card has an item, so the button is active, unlike on
        // the make slot above.
        QVERIFY(!inert(&card, "refresh"));
    }

    // A title too long for two lines shows two, the second ending in an ellipsis, and the
    // label is as high as those two lines (no third line cut in half).
    void cardTitleTakesTwoLinesAtMost()
    {
        // Seven characters repeated 12 times make 84, far more than two lines of the card can
        // hold.
        const QString longTitle = QStringLiteral("小橘第一次洗澡").repeated(12);
        QJsonObject today = obj("{'date': '2027-03-05', 'queue': {'id': 3, 'kind': 'post'}, 'item': {'id': 8}}");
        // Qt's JSON objects hand out copies, so the changed item has to be inserted back into the
        // day below.
        QJsonObject item = today.value(QStringLiteral("item")).toObject();
        item.insert(QStringLiteral("title"), longTitle);
        today.insert(QStringLiteral("item"), item);
        TodayCard card(ContentToday::fromJson(today), allActions());
        card.resize(760, 600);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        auto *title = card.findChild<ClampedText *>(QStringLiteral("cardTitle"));
        QVERIFY(title);
        // text() keeps the full title; shownLines() tells what is drawn after the cut.
        QCOMPARE(title->text(), longTitle);
        const QStringList lines = title->shownLines();
        QCOMPARE(lines.size(), 2);
        // 0x2026 is the single ellipsis character, not three dots.
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QCOMPARE(title->height(), 2 * title->fontMetrics().lineSpacing());
    }

    void stripColumnsFollowTheWidth()
    {
        TwoWeeks strip({}, QStringLiteral("2027-03-05"));
        // One pixel below the switch: 719 gives four columns, and 720 further down gives seven.
        strip.resize(719, 400);
        strip.show();
        QTRY_COMPARE(strip.grid()->columns(), 4);
        const QList<QWidget *> cells = strip.grid()->findChildren<QWidget *>("stripCell", Qt::FindDirectChildrenOnly);
        QCOMPARE(cells.size(), 14);
        // Four columns put cells 0 to 11 in three full rows, so cell 12 starts the fourth at x = 0
        // with cell 13 beside it.
        QTRY_VERIFY(cells[12]->y() > cells[11]->y());
        QCOMPARE(cells[12]->x(), 0);
        QCOMPARE(cells[13]->y(), cells[12]->y());
        QCOMPARE(cells[0]->property("label").toString(), QStringLiteral("今天"));
        strip.resize(720, 400);
        QTRY_COMPARE(strip.grid()->columns(), 7);
        // With seven columns the first row ends at cell 6, and cell 7 starts the second.
        QTRY_COMPARE(cells[7]->x(), 0);
        QCOMPARE(cells[6]->y(), cells[0]->y());
    }

    // Reimporting is offered for douyin and xhs but not for bilibili and shipinhao.
    void railLinksAndPanels_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("reimport");
        QTest::newRow("douyin") << "douyin" << true;
        QTest::newRow("xhs") << "xhs" << true;
        QTest::newRow("bilibili") << "bilibili" << false;
        QTest::newRow("shipinhao") << "shipinhao" << false;
    }
    void railLinksAndPanels()
    {
        QFETCH(QString, platform);
        QFETCH(bool, reimport);
        // Every route counts as reachable here, so a missing reimport link comes from the platform
        // alone.
        TodaySeams::instance().routable = [](const QString &) { return true; };
        RightRailSettings s;
        // The stock counts come in mixed forms: the text '12' is read as 12, 3.7 is cut to 3, and
        // the absent B counts as 0.
        s.data.today = ContentToday::fromJson(obj(QStringLiteral(
            "{'account': {'id': 2, 'platform': '%1', 'nickname': '猫舍'}, 'stock': {'S': '12', 'A': 3.7},"
            " 'events': [{'cat_name': '团子', 'kind': 'full_moon'}]}").arg(platform)));
        RightRail rail(s);
        QCOMPARE(bool(rail.findChild<QWidget *>("reimport")), reimport);
        QCOMPARE(rail.findChild<QWidget *>("stock_S")->property("count").toLongLong(), 12);
        QCOMPARE(rail.findChild<QWidget *>("stock_A")->property("count").toLongLong(), 3);
        QCOMPARE(rail.findChild<QWidget *>("stock_B")->property("count").toLongLong(), 0);
        QCOMPARE(labelText(&rail, "eventTitle"), QStringLiteral("团子 满月"));
        // Searched inside the cadence panel, because a search from the rail would return whichever
        // panelNote came first.
        QCOMPARE(labelText(rail.findChild<QWidget *>("cadencePanel"), "panelNote"),
                 QString(contentPlatform(platform) + QStringLiteral(" · 猫舍")));
    }

    void railHidesTheDismissedSuggestion()
    {
        RightRailSettings s;
        // The event stays in the answer, but the dismissed flag alone is enough to keep the
        // restock panel away.
        s.data.today = ContentToday::fromJson(obj("{'events': [{'label': '满月'}]}"));
        s.restockDismissed = true;
        RightRail rail(s);
        QVERIFY(!rail.findChild<QWidget *>("restockPanel"));
        QVERIFY(!rail.findChild<QWidget *>("panelNote")); // no account: no note on the cadence panel
    }

    void railReloadsOnlyAfterASavedCadence()
    {
        bool answer = false;
        int asked = 0, reloads = 0;
        // Stands in for the cadence dialog. It reads answer by reference at the time of the call,
        // so changing the variable below changes what the next tap gets.
        TodaySeams::instance().cadence = [&](QWidget *, ContentCadence) -> QCoro::Task<bool> {
            ++asked;
            co_return answer;
        };
        RightRailSettings s;
        s.onReload = [&] { ++reloads; };
        RightRail rail(s);
        rail.show();
        OverlayWindow::tap(rail.findChild<QWidget *>("editCadence"));
        QTRY_COMPARE(asked, 1);
        // Lets pending continuations run first; otherwise zero reloads might just mean that the
        // rail had not got that far.
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 0);
        answer = true;
        OverlayWindow::tap(rail.findChild<QWidget *>("editCadence"));
        // The second tap is answered with true, and that alone brings the count from 0 to 1.
        QTRY_COMPARE(reloads, 1);
    }

    void pickerEmptyWhenTheFirstPageIsFrozen()
    {
        BackendFixture f;
        // A full page of 60 frozen items with a total of 90: nothing on it can be picked, though
        // the library holds more.
        QJsonArray items;
        for (int i = 1; i <= 60; ++i)
            items << libraryItem(i, "'status': 'frozen'");
        f.server.on("GET", "/api/admin/content/library", Answer::json(QJsonObject{{"items", items}, {"total", 90}}));
        OverlayWindow win({.size = QSize(900, 800)});
        auto picked = std::make_shared<Picked>();
        async::detach(pickInto(&win.w, picked));
        // The picker settles on the empty state, and the last request is still for page 1, so it
        // does not go on to look through page 2.
        QTRY_VERIFY(win.inRoute<EmptyState>());
        QCOMPARE(f.server.last().queryValue("size"), QStringLiteral("60"));
        QCOMPARE(f.server.last().queryValue("page"), QStringLiteral("1"));
        QTRY_VERIFY(win.route()->findChild<QWidget *>("pickerClose")->isVisible());
        OverlayWindow::tap(win.route()->findChild<QWidget *>("pickerClose"));
        QTRY_VERIFY(picked->done);
        QVERIFY(!picked->item);
    }

    void pickerRowsAndPick()
    {
        BackendFixture f;
        const QJsonArray items{libraryItem(1, "'source': 'archive', 'title': ''"), libraryItem(2, "'likes': 15000"),
                               libraryItem(3, "'status': 'frozen'"), libraryItem(4, "'tier': 'A'")};
        // The list sits under "data" here and at the top level in the other picker tests, so both
        // shapes have to be read.
        f.server.on("GET", "/api/admin/content/library", Answer::json(QJsonObject{{"data", QJsonObject{{"items", items}}}}));
        OverlayWindow win({.size = QSize(900, 800)});
        auto picked = std::make_shared<Picked>();
        async::detach(pickInto(&win.w, picked));
        QTRY_COMPARE(win.route()->findChildren<QWidget *>("pickRow").size(), 3);
        const QList<QWidget *> rows = win.route()->findChildren<QWidget *>("pickRow");
        // Without a title, a posting or likes, the row falls back to 未命名, 未发 and 0赞.
        QCOMPARE(labelTexts(rows[0]), (QStringList{"未发", "未命名", "0赞"}));
        QCOMPARE(rows[0]->findChild<ElidedText *>("rowTitle")->text(), QStringLiteral("未命名"));
        QVERIFY(labelTexts(rows[1]).contains(QStringLiteral("没爆过")));
        // 15000 likes are shown in units of ten thousand: 15000 / 10000 = 1.5 万.
        QVERIFY(labelTexts(rows[1]).contains(QStringLiteral("1.5 万赞")));
        QTRY_VERIFY(rows[0]->isVisible());
        OverlayWindow::tap(rows[0]);
        QTRY_VERIFY(picked->done);
        QVERIFY(picked->item);
        QCOMPARE(picked->item->id, 1);
    }

    // At most 560 × 560 and no higher than its rows, centred in the window, opaque.
    void pickerSizeFollowsItsRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("three") << 3 << 800;
        QTest::newRow("forty") << 40 << 800;
        // A window 520 high cannot hold a dialog of 560, so the picker has to stay lower and
        // scroll sooner.
        QTest::newRow("forty in a low window") << 40 << 520;
    }
    void pickerSizeFollowsItsRows()
    {
        QFETCH(int, rows);
        QFETCH(int, windowHeight);
        BackendFixture f;
        QJsonArray items;
        for (int i = 1; i <= rows; ++i)
            items << libraryItem(i);
        f.server.on("GET", "/api/admin/content/library", Answer::json(QJsonObject{{"items", items}}));
        OverlayWindow win({.size = QSize(1000, windowHeight)});
        auto picked = std::make_shared<Picked>();
        async::detach(pickInto(&win.w, picked));
        QTRY_COMPARE(win.route()->findChildren<QWidget *>("pickRow").size(), rows);
        // Sizes are measured after the layout has come to rest, since rows that have just arrived
        // may still change the dialog's height.
        QVERIFY(mewstead::test::settleFor(0));
        auto *picker = win.route()->findChild<LibraryPicker *>();
        MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::boxFaults(mewstead::test::Drawn(&win.w), picker, QSize(560, 0)));
        QVERIFY2(picker->height() <= 560, qPrintable(QString::number(picker->height())));
        // Its list shows every row with no blank under the last, or fills the 560 and scrolls.
        auto *list = picker->findChild<QScrollArea *>("pickerList");
        const QWidget *last = win.route()->findChildren<QWidget *>("pickRow").last();
        // The lower edge of the last row in the viewport's coordinates. A value above the
        // viewport's height means that the row ends out of sight.
        const int lastBottom = last->mapTo(list->viewport(), QPoint(0, last->height())).y();
        // Three rows must fit with at most 8 px left over: a row ending at 146 in a viewport of
        // 150 passes with 4. Forty rows must leave something to scroll, at the full 560 unless the
        // window is lower than 600.
        if (rows == 3)
            QVERIFY2(lastBottom <= list->viewport()->height() && list->viewport()->height() - lastBottom <= 8,
                     qPrintable(QStringLiteral("the last row ends at %1 in a list %2 high").arg(lastBottom).arg(list->viewport()->height())));
        else
            QVERIFY2((picker->height() == 560 || windowHeight < 600) && list->verticalScrollBar()->maximum() > 0,
                     qPrintable(QString::number(picker->height())));
        // Closed by hand so that the detached coroutine finishes while the window still exists.
        win.route()->pop();
        QTRY_VERIFY(picked->done);
    }

    void pickerFailureThenDismissGivesNothing()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/content/library", Answer::status(500));
        OverlayWindow win({.size = QSize(900, 800), .activate = true});
        auto picked = std::make_shared<Picked>();
        async::detach(pickInto(&win.w, picked));
        QTRY_VERIFY(win.route() && win.route()->findChild<AsyncBoxBase *>("pickerBox"));
        // Waits for the failed phase, so the dismissal is tested on the error view and not on a
        // request still running.
        QTRY_COMPARE(win.route()->findChild<AsyncBoxBase *>("pickerBox")->phase(), AsyncBoxBase::Phase::Failed);
        win.route()->pop();
        QTRY_VERIFY(picked->done);
        // A failure followed by a dismissal reads the same to the caller as a plain dismissal: the
        // call ends without an item.
        QVERIFY(!picked->item);
    }

private:
    static QString contentPlatform(const QString &key);
};

// Uses the app's own label table, so the rail test checks how the platform and nickname are joined
// and does not fix the platform's wording.
QString TestTodayParts::contentPlatform(const QString &key)
{
    return contentday::platformLabel(key);
}

MEWSTEAD_TEST(TestTodayParts)

#include "test_today_parts.moc"
