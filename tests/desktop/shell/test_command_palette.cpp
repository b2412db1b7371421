/*
 * Drives the command palette and the workbench's key shortcuts with real widgets, key events and a
 * fake server, and checks what the user would see or where they would land. A text set or typed in
 * the palette's field rebuilds its result list; running an entry asks for the palette to be closed
 * and changes the view, the panel or the look through the WorkbenchController or the app's
 * settings. Most tests build a palette on a controller of their own and never show it, while those
 * about layout, painting or focus open it over an exposed window. There the controller is
 * registered as the current one first, because the call that opens the palette is given just the
 * window. Searches for cats and customers go through a backendReady switch, which the tests set to
 * keep the server out or let it in.
 */
#include "desktop/app/prefs/prefs.h"
#include "desktop/shell/command_palette.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/workbench_page.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QSignalSpy>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QTest>

using namespace mewstead::test;

namespace {

// The hint of the command modifier with `key`, as this platform writes it.
QString cmdHint(const QString &key)
{
#ifdef Q_OS_MACOS
    // The sign stands directly before the key, without a plus: ⌘1 here, Ctrl+1 in the other
    // branch.
    return QStringLiteral("⌘") + key;
#else
    return QStringLiteral("Ctrl+") + key;
#endif
}

// Titles in the order the palette lists them. An empty group lets every entry through, otherwise
// the group's name must match exactly.
QStringList titlesOf(const CommandPalette &p, const QString &group = QString())
{
    QStringList out;
    for (const PaletteCmd &cmd : p.results())
        if (group.isEmpty() || cmd.group == group)
            out.append(cmd.title);
    return out;
}

// Compares the whole title and takes the first match, or gives null when there is none. The
// pointer leads into the palette's result list, so look an entry up again after each change of the
// text instead of keeping it.
const PaletteCmd *find(const CommandPalette &p, const QString &title)
{
    for (const PaletteCmd &cmd : p.results())
        if (cmd.title == title)
            return &cmd;
    return nullptr;
}

// A page with a plain focusable child and a text field, carrying the shortcuts.
struct ShortcutPage {
    // Declared before the page on purpose: members are destroyed in reverse order, so the page and
    // the shortcuts installed on it are gone before the controller they were given.
    WorkbenchController c;
    QWidget page;
    // Both children belong to the page, which deletes them; these pointers own nothing.
    QWidget *plain;
    QLineEdit *field;

    ShortcutPage()
    {
        page.resize(600, 400);
        plain = new QWidget(&page);
        // A bare QWidget starts with Qt::NoFocus. This one stands for any control that takes the
        // focus but has no use for the keys itself, so they climb to the page.
        plain->setFocusPolicy(Qt::StrongFocus);
        plain->setGeometry(0, 0, 100, 40);
        field = new QLineEdit(&page);
        field->setGeometry(0, 50, 200, 30);
        // The children are made before show(), so they appear together with the page; a child
        // added afterwards would stay hidden until shown itself.
        installWorkbenchShortcuts(c, &page);
        page.show();
        page.activateWindow();
    }
};

} // namespace

class TestCommandPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, failed ones included. Look
    // and motion are static state of AT, so a test that switched them would otherwise pass its
    // setting on to the next.
    void cleanup()
    {
        AT::applyMode(QStringLiteral("dark"));
        AT::setReduceMotion(false);
    }

    void openingShowsRailViewsAndNewRecords()
    {
        QWidget w;
        QVERIFY(showExposed(w, QSize(1200, 800)));
        WorkbenchController c;
        c.registerAsCurrent();
        // Starts the palette without waiting for it to be closed. The object must exist as soon as
        // this returns, since the search for it below is not retried; becoming visible may take a
        // few events more.
        async::detach(showCommandPalette(&w));
        auto *p = w.findChild<CommandPalette *>();
        QVERIFY(p);

        // 13 views and 4 actions make 17: rows 0 to 12 are views, 13 to 16 actions. With no text
        // there is no row for the assistant.
        QCOMPARE(p->results().size(), 17);
        QCOMPARE(titlesOf(*p, QStringLiteral("视图")).size(), 13);
        const PaletteCmd &first = p->results().first();
        QCOMPARE(first.title, QStringLiteral("概览 / 首页概览"));
        QCOMPARE(first.hint, cmdHint(QStringLiteral("1")));
        // The digit in a hint is the row's index plus one, so row 8 carries 9. Row 9 and those
        // after it have no digit left and show no hint.
        QCOMPARE(p->results()[8].hint, cmdHint(QStringLiteral("9")));
        QCOMPARE(p->results()[9].hint, QString());
        QCOMPARE(p->results()[12].title, QStringLiteral("设置 / 商户资料"));
        QCOMPARE(p->results()[12].hint, QString());
        // The extra parentheses are needed: the preprocessor would take the commas between the
        // braces as further arguments of QCOMPARE.
        QCOMPARE(titlesOf(*p, QStringLiteral("动作")),
                 (QStringList{QStringLiteral("新建档案"), QStringLiteral("记一笔"),
                              QStringLiteral("新建待办"), QStringLiteral("新建繁育计划")}));
        QCOMPARE(p->selected(), 0);

        // 640 wide, centred, a fifth of the free height above it.
        QTRY_VERIFY(p->isVisible());
        // The box is measured in the window's coordinates, since its own position is relative to
        // its parent.
        const QRect box(p->mapTo(&w, QPoint(0, 0)), p->size());
        QCOMPARE(box.width(), CommandPalette::kWidth);
        QCOMPARE(box.left(), (1200 - 640) / 2);
        // A box 400 high, for instance, leaves 400 free and starts at 80. One pixel of rounding is
        // allowed here; the left edge is exact, because 560 halves evenly to 280.
        QVERIFY(qAbs(box.top() - qRound((800 - box.height()) * 0.2)) <= 1);
        QVERIFY(box.height() <= CommandPalette::kMaxHeight);
        // The focus arrives with the window's activation, which the window system reports through
        // events, hence the retry.
        QTRY_VERIFY(p->field()->hasFocus());
        w.grab().save(screenshotDir(QStringLiteral("palette")) + QStringLiteral("/opening_dark.png"));
        // The box follows its rows: two here, under the header.
        p->field()->setText(QStringLiteral("开药 云朵"));
        // Moves the selection to the second and last row, so the saved picture shows it there. The
        // two rows are the treatment entry and the assistant's.
        QTest::keyClick(p->field(), Qt::Key_Down);
        QCOMPARE(p->results().size(), 2);
        // The lower bound is the bottom edge of the second row, in the box's coordinates; the
        // upper one proves that the box shrank instead of staying at its largest.
        QVERIFY(p->height() > p->rowAt(1)->mapTo(p, QPoint(0, 0)).y() + p->rowAt(1)->height());
        QVERIFY(p->height() < CommandPalette::kMaxHeight);
        // The typed words begin 42 px into the box: 16 px, the 16-px glyph, 10 px (they stood 2 px
        // further in, Qt's line edit's own margin).
        const mewstead::test::Drawn typed(&w);
        const QRectF words = typed.placeOf(u"开药 云朵");
        QVERIFY2(!words.isNull() && qAbs(words.left() - box.left() - 42) <= 1,
                 qPrintable(QString::number(words.left() - box.left())));
        QVERIFY(typed.save(screenshotDir(QStringLiteral("palette")) + QStringLiteral("/typed_dark.png")));

        // Closing has to remove the palette from the window, not merely hide it: a hidden child
        // would still be found.
        QTest::keyClick(p->field(), Qt::Key_Escape);
        QTRY_VERIFY(!w.findChild<CommandPalette *>());
    }

    // Each row gives the exact list for one group, so an extra match fails as well as a missing
    // one or a changed order.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("titles"); // the group's titles, in order
        QTest::newRow("miniprogram") << QStringLiteral("小程序") << QStringLiteral("视图")
                                     << QStringList{QStringLiteral("小程序 / 小程序概况"),
                                                    QStringLiteral("小程序 / 小程序开屏"),
                                                    QStringLiteral("小程序 / 小程序首页"),
                                                    QStringLiteral("小程序 / 小程序种群页"),
                                                    QStringLiteral("小程序 / 小程序猫详情页"),
                                                    QStringLiteral("小程序 / 小程序商品页"),
                                                    QStringLiteral("小程序 / 小程序品牌页"),
                                                    QStringLiteral("小程序 / 小程序底部导航")};
        // The phrase "方子" of the word table leads to the treatment view too.
        QTest::newRow("recipe view") << QStringLiteral("方子") << QStringLiteral("视图")
                                     << QStringList{QStringLiteral("健康 / 治疗记录")};
        // The same word in another group: a prefix typed without its argument is offered as a
        // template whose title says what should follow.
        QTest::newRow("recipe prefix") << QStringLiteral("方子") << QStringLiteral("治疗记录")
                                       << QStringList{QStringLiteral("方子 …(后面接病症)")};
        // One character is enough to find the prefix 开药 it begins.
        QTest::newRow("part of a prefix") << QStringLiteral("开") << QStringLiteral("治疗记录")
                                          << QStringList{QStringLiteral("开药 …(后面接猫名)")};
        // Two spaces inside and one at the end: the name is trimmed and the title put together
        // again with a single space.
        QTest::newRow("prefix and name") << QStringLiteral("开药  云朵 ") << QStringLiteral("治疗记录")
                                         << QStringList{QStringLiteral("开药 云朵")};
        // This action is not among the four of the opening list; it takes a search to bring it up.
        QTest::newRow("update") << QStringLiteral("检查") << QStringLiteral("动作")
                                << QStringList{QStringLiteral("检查更新")};
        // The creation views the rail's sub-tabs leave out, by their names and by the stage's title.
        QTest::newRow("stage title") << QStringLiteral("创作台") << QStringLiteral("视图")
                                     << QStringList{QStringLiteral("创作 / 选题雷达"), QStringLiteral("创作 / 今天")};
        QTest::newRow("radar") << QStringLiteral("选题雷达") << QStringLiteral("视图") << QStringList{QStringLiteral("创作 / 选题雷达")};
        QTest::newRow("calendar") << QStringLiteral("内容日历") << QStringLiteral("视图")
                                  << QStringList{QStringLiteral("创作 / 内容日历")};
        QTest::newRow("assets") << QStringLiteral("素材库") << QStringLiteral("视图") << QStringList{QStringLiteral("创作 / 素材库")};
        QTest::newRow("works") << QStringLiteral("我的作品") << QStringLiteral("视图") << QStringList{QStringLiteral("创作 / 我的作品")};
        // The name of a module brings up all its views, though no view's own name contains it.
        QTest::newRow("by module label")
            << QStringLiteral("服务运营") << QStringLiteral("视图")
            << QStringList{QStringLiteral("服务运营 / 借配"), QStringLiteral("服务运营 / 寄养"),
                           QStringLiteral("服务运营 / 洗护"), QStringLiteral("服务运营 / 现场排队"),
                           QStringLiteral("服务运营 / 上门预约")};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QString, group);
        QFETCH(QStringList, titles);
        WorkbenchController c;
        CommandPalette p(&c);
        // Reporting the backend as not ready keeps the search for cats and customers from
        // starting. The rows then come from the text alone and are there when setText() returns,
        // so nothing below has to wait.
        p.backendReady = [] { return false; };
        p.field()->setText(query);
        QCOMPARE(titlesOf(p, group), titles);
        // The assistant entry is always the last row.
        QCOMPARE(p.results().last().group, QStringLiteral("问小栗"));
        // Only the ends are trimmed. For the row with two inner spaces the title keeps both,
        // unlike the treatment entry built from the same text.
        QCOMPARE(p.results().last().title, QStringLiteral("问小栗:") + query.trimmed());
        QCOMPARE(p.rowAt(int(p.results().size()) - 1) != nullptr, true);
    }

    // Pairs a typed text with the entry to run and the view and parameters it must lead to.
    // Entries of the treatment view also carry a time "t", which changes with each run and is
    // therefore checked apart.
    void entriesNavigate_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("viewId");
        QTest::addColumn<QJsonObject>("params"); // without "t"
        QTest::addColumn<bool>("withTime");
        const QString treatment = QStringLiteral("treatment");
        // With an argument the entry has the Return sign as its hint and passes the name on;
        // without one, as in the next row, it has no hint and opens a page of the view instead.
        QTest::newRow("rx with a name")
            << QStringLiteral("开药 云朵") << QStringLiteral("开药 云朵") << QStringLiteral("⏎") << treatment
            << QJsonObject{{"rx", "云朵"}} << true;
        QTest::newRow("rx alone") << QStringLiteral("开药") << QStringLiteral("开药 …(后面接猫名)")
                                  << QString() << treatment << QJsonObject{{"page", "room"}} << true;
        QTest::newRow("part of rx") << QStringLiteral("开") << QStringLiteral("开药 …(后面接猫名)")
                                    << QString() << treatment << QJsonObject{{"page", "room"}} << true;
        QTest::newRow("print a room")
            << QStringLiteral("打印 3号房") << QStringLiteral("打印 3号房") << QStringLiteral("⏎")
            << treatment << QJsonObject{{"printRoom", "3号房"}} << true;
        QTest::newRow("recipes") << QStringLiteral("方子") << QStringLiteral("方子 …(后面接病症)")
                                 << QString() << treatment << QJsonObject{{"page", "recipes"}} << true;
        // Matching works in both directions: 建方 is a piece of the title 新建方案, while in the next
        // row the typed sentence contains the whole title.
        QTest::newRow("new plan") << QStringLiteral("建方") << QStringLiteral("新建方案") << QString()
                                  << treatment << QJsonObject{{"new", true}} << true;
        QTest::newRow("new plan inside text") << QStringLiteral("我要新建方案") << QStringLiteral("新建方案")
                                              << QString() << treatment << QJsonObject{{"new", true}} << true;
        QTest::newRow("new cat file") << QStringLiteral("档案") << QStringLiteral("新建档案") << QString()
                                      << QStringLiteral("cats") << QJsonObject{{"add", true}} << false;
        QTest::newRow("view") << QStringLiteral("体重") << QStringLiteral("健康 / 体重") << QString()
                              << QStringLiteral("weight") << QJsonObject{} << false;
    }
    void entriesNavigate()
    {
        QFETCH(QString, query);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        QFETCH(QString, viewId);
        QFETCH(QJsonObject, params);
        QFETCH(bool, withTime);
        WorkbenchController c;
        CommandPalette p(&c);
        p.backendReady = [] { return false; };
        // Nothing acts on the signal here, so the palette outlives the run and can still be asked
        // afterwards.
        QSignalSpy closed(&p, &CommandPalette::closeRequested);
        p.field()->setText(query);
        const PaletteCmd *cmd = find(p, title);
        QVERIFY2(cmd, qPrintable(titlesOf(p).join(u'|')));
        QCOMPARE(cmd->hint, hint);

        // Read from the palette's own clock on both sides of the run, so unit and source agree
        // with "t". The bounds include equality, as two readings may be the same.
        const qint64 before = CommandPalette::nowMicros();
        cmd->run();
        const qint64 after = CommandPalette::nowMicros();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(c.intent().viewId, viewId);
        QCOMPARE(c.intent().source, ViewSource::rail);
        QCOMPARE(c.navOrigin, std::optional<QString>(QStringLiteral("palette")));
        // A copy, from which "t" is taken out, so that the rest can be compared as a whole and a
        // stray parameter shows.
        QJsonObject got = c.intent().params;
        QCOMPARE(got.contains("t"), withTime);
        if (withTime) {
            // Taken when the entry runs, in microseconds.
            const qint64 t = got.take("t").toInteger();
            QVERIFY(t >= before && t <= after);
        }
        QCOMPARE(got, params);
    }

    void appearanceMotionAndPanelToggles()
    {
        BackendFixture f; // preferences ready
        WorkbenchController c;
        CommandPalette p(&c);
        p.backendReady = [] { return false; };
        AT::applyMode(QStringLiteral("dark"));
        AT::setReduceMotion(false);

        p.field()->setText(QStringLiteral("外观"));
        QVERIFY(find(p, QStringLiteral("切换到浅色外观")));
        // The look switch draws the rail footer's mark for the light look, in either look.
        QCOMPARE(find(p, QStringLiteral("切换到浅色外观"))->icon, Glyphs::text(Glyph::sun));
        find(p, QStringLiteral("切换到浅色外观"))->run();
        QVERIFY(!AT::dark);
        QCOMPARE(Prefs::themeMode(), QStringLiteral("light"));
        // The entry names the look it leads to, so after the switch to light it must offer dark.
        // Both the running look and the stored preference have to follow.
        p.field()->setText(QStringLiteral("深色"));
        QVERIFY(find(p, QStringLiteral("切换到深色外观")));

        p.field()->setText(QStringLiteral("动效"));
        find(p, QStringLiteral("减弱动效"))->run();
        QVERIFY(AT::reduceMotion());
        QVERIFY(Prefs::reduceMotion());
        // The trailing space matters: QLineEdit emits no textChanged when set to the text it
        // already holds, so the old entry would stay. The space makes it a real change without
        // altering what is searched for.
        p.field()->setText(QStringLiteral("动效 "));
        find(p, QStringLiteral("恢复动效"))->run();
        QVERIFY(!AT::reduceMotion());
        QVERIFY(!Prefs::reduceMotion());

        // The entry's title depends on this state: 收起 is offered because the panel is open.
        QVERIFY(c.agentPanelOn());
        p.field()->setText(QStringLiteral("面板"));
        const PaletteCmd *panel = find(p, QStringLiteral("收起小栗面板"));
        QVERIFY(panel);
        QCOMPARE(panel->hint, cmdHint(QStringLiteral("/")));
        QCOMPARE(panel->icon, Glyphs::text(Glyph::assistant));
        panel->run();
        QVERIFY(!c.agentPanelOn());
    }

    void arrowsWrapAndEnterRunsTheSelection()
    {
        WorkbenchController c;
        CommandPalette p(&c);
        QCOMPARE(p.results().size(), 17);
        // Up from row 0 wraps to 17 - 1 = 16, and Down from there returns to 0.
        QTest::keyClick(p.field(), Qt::Key_Up);
        QCOMPARE(p.selected(), 16);
        QTest::keyClick(p.field(), Qt::Key_Down);
        QCOMPARE(p.selected(), 0);
        // Held keys do not move it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        // Built and sent by hand because keyClick() cannot mark a press as auto-repeat, which is
        // the constructor's last argument.
        QCoreApplication::sendEvent(p.field(), &repeat);
        QCOMPARE(p.selected(), 0);
        QTest::keyClick(p.field(), Qt::Key_Down);
        QTest::keyClick(p.field(), Qt::Key_Down);
        QCOMPARE(p.selected(), 2);
        // A new text starts at the top again.
        p.field()->setText(QStringLiteral("繁育"));
        QCOMPARE(p.selected(), 0);
        p.field()->clear();
        // Clearing is a change of text too, so the selection starts at 0 and two presses reach row
        // 2, the third view. That is the view Ctrl+3 opens in shortcuts().
        QTest::keyClick(p.field(), Qt::Key_Down);
        QTest::keyClick(p.field(), Qt::Key_Down);

        QSignalSpy closed(&p, &CommandPalette::closeRequested);
        QTest::keyClick(p.field(), Qt::Key_Return);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(c.intent().viewId, QStringLiteral("breedingPlans"));
        QCOMPARE(c.navOrigin, std::optional<QString>(QStringLiteral("palette")));
    }

    // A fast typist (30 ms a key, each character committed by the input method) in the field:
    // every key stays, and a key that changes the list paints the box and what it uncovers, never
    // the window under the whole barrier (over a busy page that took longer than a key's time, and
    // the keys typed meanwhile were lost).
    void keysTypedFastStayAndPaintTheBoxAlone()
    {
        QWidget w;
        QVERIFY(showExposed(w, QSize(1200, 800)));
        WorkbenchController c;
        c.registerAsCurrent();
        async::detach(showCommandPalette(&w));
        CommandPalette *p = nullptr;
        QTRY_VERIFY((p = w.findChild<CommandPalette *>()) && p->isVisible());
        // Asks the window which child has its focus, which holds even while the window is not the
        // active one.
        QTRY_COMPARE(w.focusWidget(), p->field());
        // The palette's parent is the barrier over the whole window. The filter sees events sent
        // to this widget itself, not those of its children.
        QWidget *route = p->parentWidget();
        struct Paints : QObject {
            QList<QRect> rects;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // rect() bounds everything the event repaints, in the barrier's coordinates, so a
                // full repaint equals the barrier's own rect().
                if (e->type() == QEvent::Paint)
                    rects << static_cast<QPaintEvent *>(e)->rect();
                // Returning false lets the paint go on; the filter merely records it.
                return false;
            }
        } paints;
        route->installEventFilter(&paints);
        const QString typed = QStringLiteral("概览繁育设置");
        for (const QChar ch : typed) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            // Sent to whatever has the focus at that moment, not to the field by name: if
            // rebuilding the list took the focus away, characters would go missing from the text
            // checked below.
            QCoreApplication::sendEvent(w.focusWidget(), &commit);
            // Besides keeping the pace, this runs the event loop, without which the pending paints
            // would not happen between two keys.
            QTest::qWait(30);
        }
        route->removeEventFilter(&paints);
        QCOMPARE(p->field()->text(), typed);
        for (const QRect &painted : std::as_const(paints.rects))
            QVERIFY2(painted != route->rect(), "the whole window under the barrier was painted again");
    }

    void quickKeystrokesSendOneSearch()
    {
        BackendFixture f;
        // Answers by the name asked for: "abd" fails with 500, any other name gives three cats of
        // which just id 7 has a usable name; id 8 has none and id 9 an empty one.
        f.server.on("GET", "/api/admin/cats", [](const RecordedRequest &r) {
            if (r.queryValue("name") == QStringLiteral("abd"))
                return Answer::json(QJsonObject{{"message", "boom"}}, 500);
            return Answer::json(QJsonObject{
                {"list", QJsonArray{QJsonObject{{"id", 7}, {"name", "云朵"}, {"cat_no", "A-01"}},
                                    QJsonObject{{"id", 8}}, QJsonObject{{"id", 9}, {"name", ""}}}}});
        });
        f.server.on(
            "GET", "/api/admin/users",
            Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 3}, {"user_name", "林女士"}},
                                                         QJsonObject{{"id", 4}, {"phone", "139"}}}}}));
        WorkbenchController c;
        CommandPalette p(&c);

        // Before the backend is up nothing is asked.
        p.backendReady = [] { return false; };
        QTest::keyClicks(p.field(), QStringLiteral("xy"));
        // Not even the waiting timer may run, otherwise a search could go out later, once the
        // backend is reported ready.
        QVERIFY(!p.debouncing());
        p.field()->clear();

        p.backendReady = [] { return true; };
        // Three changes within the waiting time must end in one search for the full text, not in
        // searches for "a" and "ab" as well.
        QTest::keyClicks(p.field(), QStringLiteral("abc"));
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/users")));
        // Waits one full delay and a margin beyond the first search, so that a second one still
        // pending would have reached the server before the requests are counted.
        QTest::qWait(CommandPalette::kDebounceMs + 150);
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/cats")), 1);
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/users")), 1);
        const RecordedRequest cats = f.server.requestsTo(QStringLiteral("/api/admin/cats")).first();
        QCOMPARE(cats.queryValue("name"), QStringLiteral("abc"));
        QCOMPARE(cats.queryValue("page"), QStringLiteral("1"));
        QCOMPARE(cats.queryValue("page_size"), QStringLiteral("5"));
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/users")).first().queryValue("user_name"),
                 QStringLiteral("abc"));

        // Nameless records are left out; entities come before the assistant entry.
        QTRY_COMPARE(titlesOf(p, QStringLiteral("猫和客户")),
                     (QStringList{QStringLiteral("云朵"), QStringLiteral("林女士")}));
        QCOMPARE(find(p, QStringLiteral("云朵"))->hint, QStringLiteral("A-01"));
        QCOMPARE(find(p, QStringLiteral("林女士"))->hint, QStringLiteral("客户"));
        QCOMPARE(p.results().last().group, QStringLiteral("问小栗"));

        // A failed cat search leaves only the cats out.
        QTest::keyClick(p.field(), Qt::Key_Backspace);
        QTest::keyClicks(p.field(), QStringLiteral("d"));
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/users"), 2));
        QTRY_COMPARE(titlesOf(p, QStringLiteral("猫和客户")), QStringList{QStringLiteral("林女士")});

        // Choosing a cat opens the cat list with it selected, as the user's own
        // jump: the header does not say the assistant opened it.
        p.field()->setText(QStringLiteral("abc"));
        // The list for "abd" held no cats, so finding this one proves that the answer to the new
        // text has arrived.
        QTRY_VERIFY(find(p, QStringLiteral("云朵")));
        find(p, QStringLiteral("云朵"))->run();
        QCOMPARE(c.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(c.intent().source, ViewSource::rail);
        // The record's id is the number 7 in the answer but is selected as text.
        QCOMPARE(c.stageSelection(), std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(c.navOrigin, std::optional<QString>(QStringLiteral("palette")));
        find(p, QStringLiteral("林女士"))->run();
        QCOMPARE(c.intent().viewId, QStringLiteral("userList"));
        QCOMPARE(c.intent().source, ViewSource::rail);
        QCOMPARE(c.stageSelection(), std::optional<QString>(QStringLiteral("3")));
    }

    // The answer for 云 is held back 600 ms while 墨 is answered at once, so the older answer comes
    // in after the newer text has been typed.
    void staleAnswerIsDropped()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats", [](const RecordedRequest &r) {
            const QString name = r.queryValue("name");
            const QJsonArray list{QJsonObject{{"id", name == QStringLiteral("云") ? 1 : 2},
                                              {"name", name == QStringLiteral("云") ? "云朵" : "墨砚"}}};
            const Answer a = Answer::json(QJsonObject{{"list", list}});
            return name == QStringLiteral("云") ? a.delayed(600) : a;
        });
        f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        WorkbenchController c;
        CommandPalette p(&c);
        p.backendReady = [] { return true; };

        p.field()->setText(QStringLiteral("云"));
        // The first request must have reached the server before the text changes; otherwise the
        // delay before searching would swallow it and no stale answer would exist.
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/cats")));
        p.field()->setText(QStringLiteral("墨"));
        QTRY_COMPARE(titlesOf(p, QStringLiteral("猫和客户")), QStringList{QStringLiteral("墨砚")});
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/users"), 2));
        QTest::qWait(100);
        // Read once more after a second customer request and a short wait: 云朵 must neither join
        // nor replace what the newer text brought.
        QCOMPARE(titlesOf(p, QStringLiteral("猫和客户")), QStringList{QStringLiteral("墨砚")});

        // Emptying the field before the answer leaves the plain opening list.
        p.field()->setText(QStringLiteral("云"));
        // The third cat request in all, after 云 and 墨. Once more the field changes while the
        // answer is still under way, this time to nothing.
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/cats"), 3));
        p.field()->clear();
        QVERIFY(f.server.waitForPath(QStringLiteral("/api/admin/users"), 3));
        QTest::qWait(100);
        QCOMPARE(p.results().size(), 17);
        QVERIFY(titlesOf(p, QStringLiteral("猫和客户")).isEmpty());
    }

    void shortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("viewId"); // empty: nothing happens
        QTest::newRow("ctrl 3") << int(Qt::Key_3) << int(Qt::ControlModifier)
                                << QStringLiteral("breedingPlans");
        // Control and Meta both count as the command modifier. By default Qt reports the Command
        // key on macOS as Control and the Control key there as Meta.
        QTest::newRow("cmd 3") << int(Qt::Key_3) << int(Qt::MetaModifier) << QStringLiteral("breedingPlans");
        QTest::newRow("ctrl 9") << int(Qt::Key_9) << int(Qt::ControlModifier) << QStringLiteral("campaigns");
        // The modifiers must match exactly: an added keypad or Alt flag turns the shortcut off,
        // although Control is held.
        QTest::newRow("keypad 3") << int(Qt::Key_3) << int(Qt::ControlModifier | Qt::KeypadModifier)
                                  << QString();
        QTest::newRow("ctrl alt 1") << int(Qt::Key_1) << int(Qt::ControlModifier | Qt::AltModifier)
                                    << QString();
        // The digits run from 1 to 9; there is no tenth place for 0.
        QTest::newRow("ctrl 0") << int(Qt::Key_0) << int(Qt::ControlModifier) << QString();
        QTest::newRow("plain 3") << int(Qt::Key_3) << int(Qt::NoModifier) << QString();
    }
    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, viewId);
        ShortcutPage s;
        s.plain->setFocus();
        QCOMPARE(s.page.focusWidget(), s.plain);
        // The key goes to the child, not to the page, so it also has to travel up from a widget
        // that ignores it.
        QTest::keyClick(s.plain, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (viewId.isEmpty()) {
            QCOMPARE(s.c.intent().viewId, QStringLiteral("overview"));
            // The view alone would not be enough: Ctrl+1 leads to overview, where the controller
            // starts, so a wrongly accepted Ctrl+Alt+1 would show up just here.
            QVERIFY(!s.c.navOrigin);
        } else {
            QCOMPARE(s.c.intent().viewId, viewId);
            QVERIFY(s.c.intent().params.isEmpty());
            QCOMPARE(s.c.navOrigin, std::optional<QString>(QStringLiteral("shortcut")));
        }
    }

    // A key the field leaves unused reaches the page's shortcuts; one it uses
    // (Ctrl+K deletes to the end of the line) stays with the field.
    void shortcutsWhileTyping()
    {
        ShortcutPage s;
        s.field->setFocus();
        QCOMPARE(s.page.focusWidget(), s.field);
        const bool panel = s.c.agentPanelOn();
        QTest::keyClick(s.field, Qt::Key_Slash, Qt::ControlModifier);
        // Compared with the state read before, so the check does not depend on whether the panel
        // starts open.
        QCOMPARE(s.c.agentPanelOn(), !panel);
        QTest::keyClick(s.field, Qt::Key_Period, Qt::ControlModifier); // no reply running: nothing
        QCOMPARE(s.c.intent().viewId, QStringLiteral("overview"));
        QTest::keyClick(s.field, Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(s.c.intent().viewId, QStringLiteral("breedingPlans"));
        QCOMPARE(s.c.navOrigin, std::optional<QString>(QStringLiteral("shortcut")));
        // The shortcuts must leave no character behind in the field.
        QCOMPARE(s.field->text(), QString());
    }

    void workbenchPageOpensThePalette()
    {
        WorkbenchController c;
        c.registerAsCurrent();
        WorkbenchPage page(c);
        QVERIFY(showExposed(page, QSize(1280, 860)));
        page.setFocus();
        // Moves away from the starting view first. If Ctrl+3 leaked out of the palette later, cats
        // would turn into breedingPlans and be noticed.
        QTest::keyClick(&page, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(c.intent().viewId, QStringLiteral("cats"));
        QTest::keyClick(&page, Qt::Key_K, Qt::MetaModifier);
        QTRY_VERIFY(page.findChild<CommandPalette *>());
        auto *p = page.findChild<CommandPalette *>();
        QTRY_VERIFY(p->field()->hasFocus());
        // Keys in the palette do not reach the page's shortcuts.
        QTest::keyClick(p->field(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(c.intent().viewId, QStringLiteral("cats"));
        QTest::keyClick(p->field(), Qt::Key_Escape);
        // Waits until the palette is really gone, since otherwise the last check could find the
        // old one and pass without a second opening.
        QTRY_VERIFY(!page.findChild<CommandPalette *>());
        // The page has the keys again: the palette opens a second time.
        QCOMPARE(QApplication::focusWidget(), &page);
        QTest::keyClick(&page, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(page.findChild<CommandPalette *>());
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
MEWSTEAD_TEST(TestCommandPalette)
#include "test_command_palette.moc"
