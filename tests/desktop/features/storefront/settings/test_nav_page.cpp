/*
 * Drives the tab bar settings page against a loopback service and checks both what it shows and
 * what it saves. Each test makes a rig with the tabs the service starts with, calls `open()` to
 * load them and put the page in a window, then acts through the page's methods or real mouse and
 * key events. A successful save replaces the bar the service holds, so the last accepted body is
 * the order that counts. The page often builds itself again after an action, so tests note the
 * build count first, act, wait for it to rise, and only then look widgets up.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/storefront/settings/nav_page.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_row.h"
#include "shared/core/json/ordered_json.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "tests/desktop/app/backend_fixture.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/lifted.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <algorithm>
#include <QJsonArray>
#include <QMouseEvent>
#include <QLineEdit>
#include <QJsonDocument>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// One tab as the service stores it. Name and path go into the JSON unescaped, so they must hold no
// quote or backslash. The three values are filled in by a single `arg` call, which leaves any `%`
// sign inside a name alone. `is_hidden` is left out altogether for a shown tab.
QByteArray navTab(const QString &name, const QString &path, bool hidden = false)
{
    return QStringLiteral("{\"text\":\"%1\",\"pagePath\":\"%2\",\"iconPath\":[{\"url\":\"https://i/%1.png\"}],"
                          "\"selectedIconPath\":[{\"url\":\"https://i/%1_HL.png\"}]%3}")
        .arg(name, path, hidden ? QStringLiteral(",\"is_hidden\":true") : QString())
        .toUtf8();
}

// A bar of shown tabs in the given order. Only 首页 gets the home page's path; 甲 becomes `/pages/甲`,
// a path that none of the rig's answers lists as a page. An empty list gives `[]`.
QByteArray navTabs(const QStringList &names)
{
    QByteArrayList parts;
    for (const QString &n : names)
        parts << navTab(n, n == u"首页" ? QStringLiteral("/pages/introduction/index") : QStringLiteral("/pages/") + n);
    return "[" + parts.join(',') + "]";
}

// Keeps the bar's order, so the page's state and a saved body can both be compared with a plain
// list of names.
QStringList namesOf(const ojson::List &tabs)
{
    QStringList out;
    for (const ojson::Value &v : tabs)
        out << v.toMap().value(QStringLiteral("text")).toString();
    return out;
}

// The tab bar page in a window with toasts, on a loopback service whose bar the test sets.
struct NavPageRig {
    // Declared before the window, so the window is destroyed first, while the backend fixture
    // still exists.
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1200, 860), .wait = WindowSetup::Wait::quiet}};
    ToastLog *toasts = nullptr;
    // The bar as JSON array text. It is read at each request, and each accepted save overwrites
    // it.
    QByteArray docTabs;
    // The list of bar sets, also read at each request, so a test may change it between making the
    // rig and `open()`. The active set's id is the 7 at the end of the update paths the tests
    // count.
    QByteArray sets = "[{\"id\":7,\"name\":\"导航\",\"is_active\":true}]";
    // Anything but 200 is answered as it stands, and that save is neither recorded nor applied.
    int putStatus = 200;
    // Bodies of accepted saves only, oldest first.
    QList<QJsonObject> puts;
    // Null until `open()`; after that it belongs to the window through the layout.
    NavPage *page = nullptr;
    // Counts how often the page asked to be loaded again. The rig only counts; it does not replace
    // the page.
    int reloads = 0;

    // The handlers capture `this`, so the rig has to stay where it was made. Read-only is a static
    // switch of the backend, set here before the page exists and cleared in the destructor so that
    // it does not reach the next test.
    explicit NavPageRig(QByteArray tabs, bool readOnly = false) : docTabs(std::move(tabs))
    {
        Backend::setReadOnly(readOnly);
        toasts = new ToastLog(win.host()->toastLayer());
        f.server.on("GET", "/api/admin/tabbar", [this](const RecordedRequest &) {
            return Answer::bytes("{\"code\":0,\"data\":{\"tabbars\":" + docTabs + "}}", "application/json");
        });
        f.server.on("GET", "/api/admin/tabbar/list", [this](const RecordedRequest &) {
            return Answer::bytes("{\"code\":0,\"data\":{\"list\":" + sets + "}}", "application/json");
        });
        // The body's `tabbars` is a string that itself holds JSON, not an array. Its text can
        // therefore be served again unchanged by the GET above, while `saved()` has to parse it a
        // second time.
        f.server.on("PUT", "/api/admin/tabbar/update/*", [this](const RecordedRequest &r) {
            if (putStatus != 200)
                return Answer::status(putStatus);
            puts << r.jsonObject();
            docTabs = r.jsonObject().value("tabbars").toString().toUtf8();
            return Answer::json(QJsonObject{{"code", 0}});
        });
        f.server.on("PUT", "/api/admin/tabbar/set-active/*", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("GET", "/api/admin/weixin/mini/pages", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
        // The decorated page with id 7 is the one behind `/pages/introduction/custom?id=7`. The
        // spaces around its name are deliberate: the labels expected in the tests have none.
        f.server.on("GET", "/api/admin/shops", Answer::json(QJsonArray{QJsonObject{{"id", 7}, {"name", " 年终活动 "}}}));
    }
    ~NavPageRig() { Backend::setReadOnly(false); }

    // Loads the bundle to its end before building the page, so a test can look at rows straight
    // after this returns. Call it once, after setting whatever the first load should see.
    void open()
    {
        const NavBundle b = await(loadNavBundle());
        auto *l = new QVBoxLayout(&win.w);
        page = new NavPage(b, [this] { ++reloads; });
        l->addWidget(page);
        page->show();
    }
    QStringList shown() const { return namesOf(page->state().tabs); }
    // The order in the last accepted save, or an empty list before the first one, which lets a
    // retrying comparison poll this without reading from an empty `puts`.
    QStringList saved() const
    {
        return puts.isEmpty() ? QStringList() : namesOf(ojson::read(puts.last().value("tabbars").toString().toUtf8())->toList());
    }
    // Searches afresh at each call. Tests call it again after a build instead of keeping pointers
    // to the widgets from before.
    template <typename T> QList<T *> all(const QString &name) const { return page->findChildren<T *>(name); }
    // Waits until the page was built again after `before` builds.
    void rebuilt(int before) const { QTRY_VERIFY(page->builds() > before); }
    // The page shown with the new tab's form open and `name` typed into its name field, which keeps
    // the focus (none where the form never came).
    QLineEdit *typeNewTabName(const QString &name)
    {
        // Focus and typing need a window that is really on screen, so it is shown before the form
        // is opened.
        if (!showExposed(win.w, QSize(1200, 860)))
            return nullptr;
        const int before = page->builds();
        page->openNewTabForm();
        if (!QTest::qWaitFor([&] { return page->builds() > before; }))
            return nullptr;
        QLineEdit *edit = page->findChild<QWidget *>(QStringLiteral("navNewNameInput"))->findChild<QLineEdit *>();
        edit->setFocus();
        QTest::keyClicks(edit, name);
        return edit;
    }
};

} // namespace

// Every private slot is a test, except those ending in `_data`, which supply the rows for the slot
// of the same name. Each test makes its own rig, so the served bar, the recorded saves and the
// counters start afresh.
class TestNavPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The home tab cannot be hidden, dragged, pointed elsewhere or deleted: its switch is
    // disabled, three rows have only two handles, and its open row has neither picker nor delete
    // row. Row 1 is then opened as the contrast.
    void homeTabIsFixed()
    {
        NavPageRig rig(navTabs({"首页", "种群", "我的"}));
        rig.open();
        const QList<PtRow *> rows = rig.all<PtRow>(QStringLiteral("navTabRow"));
        QCOMPARE(rows.size(), 3);
        const QList<PtSwitch *> switches = rig.all<PtSwitch>(QStringLiteral("navShownSwitch"));
        QVERIFY(!switches.at(0)->isEnabled());
        QVERIFY(switches.at(1)->isEnabled());
        QCOMPARE(rig.all<QWidget>(QStringLiteral("navDragHandle")).size(), 2);
        int b = rig.page->builds();
        rig.page->tapRow(0);
        rig.rebuilt(b);
        QVERIFY(rig.all<QWidget>(QStringLiteral("navPagePicker")).isEmpty());
        QVERIFY(rig.all<PtRow>(QStringLiteral("navDeleteRow")).isEmpty());
        b = rig.page->builds();
        rig.page->tapRow(1);
        rig.rebuilt(b);
        QCOMPARE(rig.all<PtRow>(QStringLiteral("navDeleteRow")).size(), 1);
        // The delete row leads with the trash glyph.
        const QList<mewstead::test::ScreenText> painted = mewstead::test::screenTexts(rig.all<PtRow>(QStringLiteral("navDeleteRow")).first());
        QVERIFY(std::any_of(painted.begin(), painted.end(), [](const auto &t) { return t.text == Glyphs::text(Glyph::trash); }));
        // The picker never offers the home page; the decorated page is offered by its id.
        QStringList paths;
        for (QWidget *c : rig.all<QWidget>(QStringLiteral("navChip")))
            paths << c->property("path").toString();
        // The selected chip shows the font's check mark before its label, the others none.
        const auto marked = [&rig] {
            int n = 0;
            if (!mewstead::test::settleFor(0))
                return -1;
            for (QWidget *c : rig.all<QWidget>(QStringLiteral("navChip"))) {
                bool check = false;
                QString words; // a line whose script changes comes in several runs
                for (const auto &t : mewstead::test::screenTexts(c)) {
                    // The length is tested first because an icon is a single character; a run of
                    // one ordinary character fails the second test and is counted as words.
                    if (t.text.size() == 1 && mewstead::test::drawsIcon(t.text.at(0).unicode(), u"check"_qs))
                        check = true;
                    else
                        words += t.text;
                }
                if (words != c->property("label").toString() || check != c->property("selected").toBool())
                    return -1;
                n += check;
            }
            return n;
        };
        // Nothing is marked yet: the tab's own path, `/pages/种群`, is not among the pages offered.
        // Choosing the first chip then brings the count to exactly 1.
        QCOMPARE(marked(), 0);
        b = rig.page->builds();
        QTest::mouseClick(rig.all<QWidget>(QStringLiteral("navChip")).first(), Qt::LeftButton);
        rig.rebuilt(b);
        QCOMPARE(marked(), 1);
        QVERIFY(!paths.contains(u"/pages/introduction/index"_qs));
        QVERIFY(paths.contains(u"/pages/introduction/custom?id=7"_qs));
    }

    // The pickers follow the pages list: a decorated page deleted there is offered no more, a
    // renamed one under its new name; a bar written from there is loaded again.
    void followsThePagesList()
    {
        NavPageRig rig(navTabs({"首页", "种群", "我的"}));
        rig.open();
        int b = rig.page->builds();
        rig.page->tapRow(1);
        rig.rebuilt(b);
        const auto chipLabels = [&rig] {
            QStringList out;
            for (QWidget *c : rig.all<QWidget>(QStringLiteral("navChip")))
                if (c->property("path").toString().startsWith(u"/pages/introduction/custom"))
                    out << c->property("label").toString();
            return out;
        };
        QCOMPARE(chipLabels(), QStringList{u"装修页 · 年终活动"_qs});
        b = rig.page->builds();
        // The loopback service goes on answering with the old name, so the new label can only come
        // from the record passed along here.
        RecordChanges::instance().tell(RecordChanges::decorPage, u"7"_qs, QJsonObject{{"id", 7}, {"name", "冬季上新"}});
        rig.rebuilt(b);
        QCOMPARE(chipLabels(), QStringList{u"装修页 · 冬季上新"_qs});
        b = rig.page->builds();
        RecordChanges::instance().tellRemoved(RecordChanges::decorPage, u"7"_qs);
        rig.rebuilt(b);
        QVERIFY(chipLabels().isEmpty());
        // With the page gone, a tab still pointing at it gets the general label without a name.
        QCOMPARE(rig.page->pageLabel(u"/pages/introduction/custom?id=7"_qs), u"装修页面"_qs);
        // Changes to decorated pages are taken in by building again; only a change to the bar
        // itself asks for a reload.
        QCOMPARE(rig.reloads, 0);
        RecordChanges::instance().tell(RecordChanges::tabbar, u"7"_qs);
        QTRY_COMPARE(rig.reloads, 1);
    }

    // `to` is the gap the tab is dropped into, counted while the tab is still in the list. Moving
    // 甲 from 1 to 3 means in front of 丙; once 甲 is taken out that gap is index 2, giving 首页, 乙, 甲,
    // 丙. Going up, from 3 to 1, nothing shifts. Place 0 is refused whenever the bar has a home
    // tab, even one that is not first, and is free when there is none.
    void drops_data()
    {
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // as the list reports it
        QTest::addColumn<QStringList>("after"); // empty: refused
        QTest::newRow("down") << QStringList{"首页", "甲", "乙", "丙"} << 1 << 3 << QStringList{"首页", "乙", "甲", "丙"};
        QTest::newRow("up") << QStringList{"首页", "甲", "乙", "丙"} << 3 << 1 << QStringList{"首页", "丙", "甲", "乙"};
        QTest::newRow("to the home place") << QStringList{"首页", "甲", "乙"} << 2 << 0 << QStringList();
        QTest::newRow("a home tab not first") << QStringList{"甲", "首页", "乙"} << 1 << 0 << QStringList();
        QTest::newRow("first without home") << QStringList{"甲", "乙", "丙"} << 2 << 0 << QStringList{"丙", "甲", "乙"};
    }
    void drops()
    {
        QFETCH(QStringList, tabs);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, after);
        NavPageRig rig(navTabs(tabs));
        rig.open();
        // A refused drop leaves the tabs as they were but still raises `formRev` by one, so the
        // count is taken before the drop.
        const int rev = rig.page->state().formRev;
        rig.page->dropTab(from, to);
        if (after.isEmpty()) {
            QTRY_VERIFY(rig.toasts->shown.contains(u"「首页」固定在第一个"_qs));
            QCOMPARE(rig.page->state().formRev, rev + 1);
            QCOMPARE(rig.shown(), tabs);
            // Gives queued work a turn before counting, so that a save merely posted for later
            // would be noticed.
            QTest::qWait(0);
            QCOMPARE(rig.f.server.count("PUT", "/api/admin/tabbar/update/7"), 0);
        } else {
            // The page shows the new order at once, hence the plain comparison; the save reaches
            // the service later and is waited for.
            QCOMPARE(rig.shown(), after);
            QTRY_COMPARE(rig.saved(), after);
        }
    }

    // A drag by the handle: the row is lifted and follows the pointer, the drop place follows
    // it too, and the release saves the order the rows show.
    void liveDrag()
    {
        NavPageRig rig(navTabs({"首页", "甲", "乙", "丙"}));
        rig.open();
        // Four tabs, but the home tab has no handle, so handle 0 belongs to row 1.
        QTRY_COMPARE(rig.all<QWidget>(QStringLiteral("navDragHandle")).size(), 3);
        QWidget *handle = rig.all<QWidget>(QStringLiteral("navDragHandle")).at(0); // 甲's
        QList<PtRow *> rows = rig.all<PtRow>(QStringLiteral("navTabRow"));
        QTRY_VERIFY(rows.at(3)->isVisible() && rows.at(3)->height() > 0);
        // Sends the event straight to the handle, wherever the pointer is, as happens when a
        // widget holds the mouse during a drag. The local position is worked out anew from the
        // global one each time, so it stays right even if the handle has moved.
        auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent e(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &e);
        };
        const QPoint start = handle->mapToGlobal(handle->rect().center());
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(rig.page->dragging());
        QWidget *lift = rig.page->liftedRow();
        QVERIFY(lift && lift->isVisible());
        // Lifted onto a surface card with rounded corners, whose soft shadow fades over the row below.
        {
            const Drawn shot(&rig.win.w);
            // The lifted widget reaches 14 px beyond its card on each side, which is the room for
            // the shadow; the check needs the card alone.
            const QRect card = shot.rectOf(lift).adjusted(14, 14, -14, -14);
            MEWSTEAD_VERIFY_NO_FAULTS(liftedCardFaults(shot, card, {.fill = PT::surface(), .ground = PT::surface()}));
        }
        const int liftTop = lift->y();
        // Over the lower half of 丙: after it.
        const QPoint below = rows.at(3)->mapToGlobal(QPoint(rows.at(3)->width() - 60, rows.at(3)->height() - 4));
        // Only the height changes: x stays at the handle, and y lies 4 px above the bottom of the
        // last row.
        const QPoint over(start.x(), below.y());
        send(QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
        // Gap 4 is the end of a four-tab list. Dropping row 1 there gives 首页, 乙, 丙, 甲, the order
        // expected in the save below.
        QCOMPARE(rig.page->dragTarget(), 4);
        QVERIFY(lift->y() > liftTop);
        QVERIFY(rig.win.w.grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/nav_page_drag.png")));
        // A change meanwhile builds nothing until the drop.
        const int builds = rig.page->builds();
        rig.page->tapRow(2);
        QTest::qWait(20);
        QCOMPARE(rig.page->builds(), builds);
        send(QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!rig.page->dragging());
        QVERIFY(!rig.page->liftedRow());
        QTRY_COMPARE(rig.saved(), (QStringList{"首页", "乙", "丙", "甲"}));
        QTRY_VERIFY(rig.page->builds() > builds);
    }

    // Five is the most a bar holds: the heading reads 5/5 and the row for adding another is gone.
    void fiveTabsHideTheAddRow()
    {
        NavPageRig rig(navTabs({"首页", "甲", "乙", "丙", "丁"}));
        rig.open();
        QVERIFY(rig.all<PtRow>(QStringLiteral("navAddRow")).isEmpty());
        bool label = false;
        for (PtTextLine *t : rig.page->findChildren<PtTextLine *>())
            label = label || t->text() == u"入口 · 5/5";
        QVERIFY(label);
    }

    // A decorated page is named through its id. Id 7 is in the rig's list and gets its trimmed
    // name; id 8 is not and gets the general label. An unknown path is shown as it is, and an
    // empty one reads as not chosen yet.
    void pageLabels_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("label");
        QTest::newRow("decorated") << "/pages/introduction/custom?id=7" << "装修页面 · 年终活动";
        QTest::newRow("decorated, gone") << "/pages/introduction/custom?id=8" << "装修页面";
        QTest::newRow("home") << "/pages/introduction/index" << "首页";
        QTest::newRow("unknown") << "/pages/x" << "/pages/x";
        QTest::newRow("none") << "" << "还没选";
    }
    void pageLabels()
    {
        QFETCH(QString, path);
        QFETCH(QString, label);
        NavPageRig rig(navTabs({"首页"}));
        rig.open();
        QCOMPARE(rig.page->pageLabel(path), label);
    }

    // The last remaining tab cannot be deleted. With three tabs, deleting index 1 saves the other
    // two, and the toast's action saves again with 甲 back in its old place, not at the end.
    void deleteAndUndo()
    {
        NavPageRig rig(navTabs({"首页"}));
        rig.open();
        QVERIFY(!await(rig.page->deleteTab(0)));
        QTRY_VERIFY(rig.toasts->shown.contains(u"至少留一个入口"_qs));

        NavPageRig two(navTabs({"首页", "甲", "乙"}));
        two.open();
        QVERIFY(await(two.page->deleteTab(1)));
        QCOMPARE(two.saved(), (QStringList{"首页", "乙"}));
        QTRY_VERIFY(two.toasts->shown.contains(u"已删掉「甲」"_qs));
        ToastView *t = two.win.host()->toastLayer()->findChild<ToastView *>();
        QVERIFY(t && t->hasAction());
        // Undo is a second save, so `saved()` changes only once that one has been accepted; hence
        // the retry.
        t->tapAction();
        QTRY_COMPARE(two.saved(), (QStringList{"首页", "甲", "乙"}));
    }

    void newTabForm()
    {
        NavPageRig rig(navTabs({"首页", "甲"}));
        rig.open();
        int b = rig.page->builds();
        rig.page->openNewTabForm();
        rig.rebuilt(b);
        // Finds the button again at each use, since every change to the form below is followed by
        // a build.
        auto add = [&] { return rig.page->findChild<PtButton *>(QStringLiteral("navNewAdd")); };
        QVERIFY(add() && !add()->isEnabled());
        NavNewTab n{.name = "商城", .page = "/pages/goods/list", .icon = "https://i/s.png"};
        b = rig.page->builds();
        rig.page->setNewTab(n);
        rig.rebuilt(b);
        // Name, page and the normal icon are not enough; the button waits for the selected icon
        // too.
        QVERIFY(!add()->isEnabled());
        n.selectedIcon = "https://i/s2.png";
        b = rig.page->builds();
        rig.page->setNewTab(n);
        rig.rebuilt(b);
        QVERIFY(add()->isEnabled());

        // A failed add keeps the form open with its entries.
        rig.putStatus = 500;
        QVERIFY(!await(rig.page->addNewTab()));
        // `openRow` is -2 while the new-tab form is open and -1 when nothing is; 0 and up are tab
        // rows.
        QCOMPARE(rig.page->state().openRow, -2);
        QCOMPARE(rig.page->newTab().name, u"商城"_qs);
        QVERIFY(!rig.page->newTab().adding);
        QCOMPARE(rig.shown(), (QStringList{"首页", "甲"}));

        rig.putStatus = 200;
        QVERIFY(await(rig.page->addNewTab()));
        QCOMPARE(rig.page->state().openRow, -1);
        QCOMPARE(rig.saved(), (QStringList{"首页", "甲", "商城"}));
        // The new tab is appended, so it is at index 2. It is compared as text because the order
        // of the keys matters here, as does `is_hidden` being written out as false.
        const ojson::Map added = ojson::read(rig.puts.last().value("tabbars").toString().toUtf8())->toList().at(2).toMap();
        QCOMPARE(ojson::write(added), QByteArray("{\"text\":\"商城\",\"pagePath\":\"/pages/goods/list\",\"iconPath\":[{\"url\":"
                                                 "\"https://i/s.png\"}],\"selectedIconPath\":[{\"url\":\"https://i/s2.png\"}],"
                                                 "\"is_hidden\":false}"));
    }

    // A new tab's name being typed when one of its icons arrives (its upload ended) is neither
    // lost nor left: the field keeps the focus and its text, and both entries are there after.
    void aTypedNameOutlivesAnIconArriving()
    {
        NavPageRig rig(navTabs({"首页", "甲"}));
        rig.open();
        QLineEdit *edit = rig.typeNewTabName(u"abc"_qs);
        QVERIFY(edit);
        // `setNewTab` takes the whole entry, so the icon is added to a copy of what the page holds
        // now. The typed name is not committed until the field loses focus.
        NavNewTab n = rig.page->newTab();
        n.icon = "https://i/s.png";
        rig.page->setNewTab(n);
        QCoreApplication::processEvents();
        // The same field is still in use here because the build waits while it has the focus. Were
        // the form built at once, the cursor and the uncommitted text would be lost.
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), u"abc"_qs);
        const int b = rig.page->builds();
        // Leaving the field commits the name and releases the build. The name must join the icon
        // that arrived meanwhile, not bring back the entry from before it.
        edit->clearFocus();
        rig.rebuilt(b);
        QCOMPARE(rig.page->newTab().name, u"abc"_qs);
        QCOMPARE(rig.page->newTab().icon, u"https://i/s.png"_qs);
        QCOMPARE(rig.page->findChild<QWidget *>(QStringLiteral("navNewNameInput"))->findChild<QLineEdit *>()->text(), u"abc"_qs);
    }

    // A page chip tapped while the new tab's name is typed in: the press commits the name, and the
    // form is built again at once with the chip chosen (the build put off for the typing does not stall).
    void aPageChipTappedWhileTypingKeepsTheNameAndShowsTheChoice()
    {
        NavPageRig rig(navTabs({"首页", "甲"}));
        rig.open();
        QLineEdit *edit = rig.typeNewTabName(u"abc"_qs);
        QVERIFY(edit);
        const int b = rig.page->builds();
        QWidget *chip = rig.all<QWidget>(QStringLiteral("navChip")).first();
        // Read before the click, as the build that follows may do away with this chip.
        const QString path = chip->property("path").toString();
        QTest::mouseClick(chip, Qt::LeftButton);
        rig.rebuilt(b);
        QCOMPARE(rig.page->newTab().name, u"abc"_qs);
        QCOMPARE(rig.page->newTab().page, path);
        bool shown = false;
        for (QWidget *c : rig.all<QWidget>(QStringLiteral("navChip")))
            if (c->property("path").toString() == path)
                shown = c->property("selected").toBool();
        QVERIFY(shown);
    }

    // An empty name is turned down like a refused drop: a toast, `formRev` up by one, and nothing
    // sent.
    void emptyNameIsRefused()
    {
        NavPageRig rig(navTabs({"首页", "甲"}));
        rig.open();
        const int rev = rig.page->state().formRev;
        rig.page->renameTab(1, QString());
        QTRY_VERIFY(rig.toasts->shown.contains(u"名称不能空着"_qs));
        QCOMPARE(rig.page->state().formRev, rev + 1);
        QTest::qWait(0);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/tabbar/update/7"), 0);
    }

    void previewSkipsHiddenTabs()
    {
        // 甲 is hidden, so the preview treats 乙, the first shown tab, as current and draws 丙 as the
        // only other one. The row's switch says "shown", the reverse of the stored `is_hidden`.
        NavPageRig rig("[" + navTab("甲", "/pages/a", true) + "," + navTab("乙", "/pages/b") + "," + navTab("丙", "/pages/c") + "]");
        rig.open();
        QCOMPARE(rig.all<PtSwitch>(QStringLiteral("navShownSwitch")).at(0)->value(), false);
        pc::NodeP page = rig.page->preview().build();
        pc::layout(*page, 375);
        const pc::Node *current = pc::find(*page, QStringLiteral("tab-current"));
        QVERIFY(current);
        QCOMPARE(current->text, u"乙"_qs);
        QCOMPARE(pc::findAll(*page, QStringLiteral("tab")).size(), size_t(1));
    }

    void severalActiveSetsKeepOne()
    {
        NavPageRig rig(navTabs({"首页"}));
        // Active is given once as `true` and once as `1`, and both sets must get a button. The
        // names, one padded and one empty, and the stray 3 among the tabs exercise untidy data.
        rig.sets = "[{\"id\":7,\"name\":\" 春 \",\"is_active\":true,\"tabbar\":[{},{},3]},{\"id\":9,\"name\":\"\",\"is_active\":1}]";
        rig.open();
        const QList<PtTextButton *> keep = rig.all<PtTextButton>(QStringLiteral("navKeepOnly"));
        QCOMPARE(keep.size(), 2);
        keep.at(1)->tap();
        // The page asks for a reload once the chosen set, id 9, has been made the active one.
        QTRY_COMPARE(rig.reloads, 1);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/tabbar/set-active/9"), 1);
        bool titled = false;
        for (PtTextLine *t : rig.page->findChildren<PtTextLine *>())
            titled = titled || t->text().contains(u"2 项 · "_qs) || t->text() == u"有 2 套同时在用";
        QVERIFY(titled);
    }

    void readOnlyChangesNothing()
    {
        NavPageRig rig(navTabs({"首页", "甲", "乙"}), true);
        rig.open();
        for (PtSwitch *s : rig.all<PtSwitch>(QStringLiteral("navShownSwitch")))
            QVERIFY(!s->isEnabled());
        for (QWidget *h : rig.all<QWidget>(QStringLiteral("navDragHandle")))
            QVERIFY(!h->isEnabled());
        // In a writable rig this drop would be valid and put 乙 in front of 甲. Here neither it nor
        // opening the form may have an effect, even when called directly and not through the
        // disabled controls.
        rig.page->dropTab(2, 1);
        rig.page->openNewTabForm();
        QTest::qWait(0);
        QCOMPARE(rig.page->state().openRow, -1);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/tabbar/update/7"), 0);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        // Applied before the page is built. The mode is not tied to the rig, so it is put back to
        // dark at the end.
        AT::applyMode(mode);
        NavPageRig rig(navTabs({"首页", "种群", "我的"}));
        rig.open();
        QVERIFY(showExposed(rig.win.w, QSize(1200, 860)));
        int b = rig.page->builds();
        rig.page->tapRow(1);
        rig.rebuilt(b);
        const QString dir = screenshotDir(QStringLiteral("storefront"));
        {
            const Drawn shot(&rig.win.w);
            QVERIFY(shot.save(dir + QStringLiteral("/nav_page_") + mode + QStringLiteral(".png")));
            // Each row's icon box is 32 × 32; the switches stand in one column, the fixed home
            // tab's 24-px gap as wide as the other rows' 24-px handles.
            const QList<QWidget *> switches = rig.all<QWidget>(QStringLiteral("navShownSwitch"));
            QCOMPARE(switches.size(), 3);
            for (QWidget *sw : switches)
                QCOMPARE(shot.rectOf(sw).right(), shot.rectOf(switches.first()).right());
            for (QWidget *h : rig.all<QWidget>(QStringLiteral("navDragHandle"))) {
                QCOMPARE(h->size(), QSize(24, 24));
                // `QRect::right()` is the last pixel inside, so 1 is added to step past the switch
                // and 8 for the gap: a switch ending at pixel 139 puts the handle at 148.
                QCOMPARE(shot.rectOf(h).left(), shot.rectOf(switches.first()).right() + 1 + 8);
            }
            for (PtRow *row : rig.all<PtRow>(QStringLiteral("navTabRow"))) {
                QWidget *box = nullptr;
                // Takes the first descendant of exactly this size; the icon is then looked for
                // inside it.
                for (QWidget *w : row->findChildren<QWidget *>())
                    if (!box && w->size() == QSize(32, 32))
                        box = w;
                QVERIFY2(box, "a tab row without its 32 × 32 icon box");
                // The icon drawn whole at 20 × 20 in its square, not cropped round like an avatar.
                const NetImg *icon = box->findChild<NetImg *>(QStringLiteral("navTabIcon"));
                QVERIFY2(icon, "a tab row's icon box without its icon");
                QCOMPARE(icon->size(), QSize(20, 20));
                QCOMPARE(icon->fit(), NetImg::Fit::Contain);
                QCOMPARE(icon->radius(), 0.0);
            }
        }
        b = rig.page->builds();
        rig.page->openNewTabForm();
        rig.rebuilt(b);
        {
            const Drawn shot(&rig.win.w);
            QVERIFY(shot.save(dir + QStringLiteral("/nav_page_new_") + mode + QStringLiteral(".png")));
            // The new-tab form's buttons at the right: "取消", then "加上" 36 high, 16 px in from the
            // form's right edge (where the rows' dividers end).
            QWidget *add = rig.all<QWidget>(QStringLiteral("navNewAdd")).value(0);
            QWidget *cancel = rig.all<QWidget>(QStringLiteral("navNewCancel")).value(0);
            QVERIFY(add && cancel);
            const QRect a = shot.rectOf(add), c = shot.rectOf(cancel), holder = shot.rectOf(add->parentWidget());
            QCOMPARE(a.height(), 36);
            // Both edges are last pixels inside, so their difference is the margin itself with
            // nothing to add.
            QCOMPARE(holder.right() - a.right(), 16);
            QVERIFY(c.right() < a.left());
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The class has `Q_OBJECT` in a source file, so its generated moc code must be included below,
// after the class is defined.
MEWSTEAD_TEST(TestNavPage)
#include "test_nav_page.moc"
