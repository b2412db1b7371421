/*
 * Opens confirmations, shells, form sheets, a date picker, a menu and toasts in a test window,
 * works them with simulated clicks and keys, and checks the answers, the state and the drawn
 * layout. A dialog test calls a show function, which starts a coroutine task and puts a
 * DialogRoute over the window; the test reaches the dialog through the route's view, closes it and
 * awaits the task for the answer. Builders run within the call that shows the dialog, so tests get
 * at the widgets through locals the builder fills. Reduced motion and the light or dark mode are
 * state shared by all the tests: the first is reset around every test, the second is put back to
 * dark by the tests that change it.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/theme/at.h"
#include "tests/support/await.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QCalendarWidget>
#include <QToolButton>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QWindow>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>

using mewstead::test::await;

namespace {

// The usual window of these tests. It asks to be activated because several tests type into it, and
// keyboard focus needs an active window.
struct Window : mewstead::test::OverlayWindow {
    Window() : OverlayWindow({.size = QSize(900, 640), .activate = true}) {}
};

// Awaits a dialog the way page code does and notes when it resumes.
QCoro::Task<> awaitDialog(QWidget *context, QPointer<DialogRoute> *route, bool *resumed, QVariant *result)
{
    // The builder hands the route out while the dialog is being made, so the caller's QPointer is
    // already set when this coroutine first suspends and control returns to the test.
    DialogBuilder build = [route](DialogRoute *r) -> QWidget * {
        *route = r;
        return new QWidget;
    };
    // The result is written before the resumed flag, so a test that sees the flag may read the
    // result. All the pointers lead to the test's locals, which have to outlive the task.
    auto shown = showDesktopDialog(context, build);
    *result = co_await std::move(shown);
    *resumed = true;
}

// A confirmation that takes Enter, as the growth editor's export confirmation does.
class EnterConfirms : public QWidget {
public:
    // Escape is left to escDismissible, so the key handler below has to deal with Enter alone.
    explicit EnterConfirms(DialogRoute *route) : m_route(route) { escDismissible(this); }

protected:
    // Takes both the main Return key and the keypad's Enter and closes the route with "go". Other
    // keys go to QWidget's handler, which ignores them so that they can travel on to the parent.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            m_route->pop(QStringLiteral("go"));
        else
            QWidget::keyPressEvent(e);
    }

private:
    // Not owned. It is used from the key handler, while the dialog is up.
    DialogRoute *m_route;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows. A failed QVERIFY or QCOMPARE returns from the slot at once, so whatever must be put back
// has to be put back before the check or in cleanup().
class TestOverlayDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Tests start with animations on; those that want the dialog up at once turn reduced motion on
    // themselves.
    void init() { AT::setReduceMotion(false); }
    // Runs after a failed test too, so a test that stopped halfway doesn't pass its motion setting
    // on to the next one.
    void cleanup() { AT::setReduceMotion(false); }

    // The ways to answer a confirmation: only the confirm button gives true, while Escape, a click
    // beside the dialog and the cancel button give false. Both motion settings are covered because
    // closing takes a different course with and without an animation.
    void confirmAnswers_data()
    {
        // For the two buttons this word is also the object name the test looks the button up by,
        // so it has to match the names inside the confirmation.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<bool>("expected");
        QTest::newRow("escape") << QStringLiteral("escape") << false << false;
        QTest::newRow("barrier") << QStringLiteral("barrier") << false << false;
        QTest::newRow("cancel") << QStringLiteral("cancel") << true << false;
        QTest::newRow("confirm") << QStringLiteral("confirm") << true << true;
        QTest::newRow("confirm animated") << QStringLiteral("confirm") << false << true;
    }
    void confirmAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, reduceMotion);
        QFETCH(bool, expected);
        AT::setReduceMotion(reduceMotion);
        Window win;
        // The task starts running within the call, so the route is there on the next line without
        // a turn of the event loop. It is declared after the window and so destroyed before it.
        auto task = confirmDialog(&win.w, QStringLiteral("删除这只猫？"));
        DialogRoute *route = win.route();
        QVERIFY(route);
        // The view exists from the start but isn't visible until the entrance ends, so it can be
        // fetched now and waited for.
        QWidget *frame = route->view();
        QTRY_VERIFY(frame->isVisible()); // the entrance is over
        // The point (10, 10) used for the barrier lies well outside a dialog centred in a 900 by
        // 640 window.
        if (how == QLatin1String("escape"))
            QTest::keyClick(frame, Qt::Key_Escape);
        else if (how == QLatin1String("barrier"))
            win.clickAt(QPoint(10, 10));
        else
            win.clickOn(frame->findChild<QWidget *>(how));
        // The answer may come before the route is gone, so the route's end is waited for
        // separately.
        QCOMPARE(await(std::move(task)), expected);
        QTRY_VERIFY(!win.route());
        // The page is reachable again.
        QVERIFY(win.host()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Keys typed while a dialog slides in are the dialog's: an Enter confirms, a name lands in the
    // field that holds the keyboard (they reached the window, not the dialog, and were lost).
    void keysTypedDuringTheEntranceReachTheDialog_data()
    {
        // False builds a confirmation that reacts to Enter itself, true a frame whose line edit
        // should get the text.
        QTest::addColumn<bool>("field");
        QTest::newRow("enter on a confirmation") << false;
        QTest::newRow("a name in a field") << true;
    }
    void keysTypedDuringTheEntranceReachTheDialog()
    {
        QFETCH(bool, field);
        Window win;
        // Filled by the builder. The QPointer turns null if the dialog takes the line edit with
        // it.
        QPointer<QLineEdit> edit;
        auto shown = showDesktopDialog(&win.w, [field, &edit](DialogRoute *route) -> QWidget * {
            if (!field)
                return new EnterConfirms(route);
            auto *frame = new QWidget;
            frame->setFixedSize(320, 120);
            edit = new QLineEdit(frame);
            // Focus given to the frame passes on to the line edit, so whoever focuses the dialog
            // needn't know which child takes the typing.
            frame->setFocusProxy(edit);
            return escDismissible(frame);
        });
        DialogRoute *route = win.route();
        QVERIFY(route);
        // The spy has to be in place before the event loop runs again, or the signal could be
        // missed and the wait below would time out.
        QSignalSpy opened(route, &DialogRoute::opened);
        QVERIFY(!route->view()->isVisible()); // still sliding in
        // Keys are sent to the native window, not to a widget, so that Qt chooses the receiver as
        // it does for real typing. Sending them to the dialog would skip the very routing this
        // test is about.
        QWindow *window = win.w.windowHandle();
        if (field)
            for (const char c : {'M', 'i', 'm', 'i'})
                QTest::keyClick(window, c);
        else
            QTest::keyClick(window, Qt::Key_Return);
        // Only the field case waits for the entrance to end; the Enter case may already be closing
        // the dialog by then. The text is read after the entrance to show that nothing typed
        // during it was lost or moved.
        if (field) {
            QVERIFY(opened.wait());
            QCOMPARE(edit->text(), QStringLiteral("Mimi"));
            QVERIFY(edit->hasFocus());
            QTest::keyClick(window, Qt::Key_Escape);
        }
        QTRY_VERIFY(shown.isReady());
        // The field case was closed with Escape and so has no answer, an invalid QVariant; the
        // confirmation answers with the "go" its key handler popped.
        QCOMPARE(await(std::move(shown)), field ? QVariant() : QVariant(QStringLiteral("go")));
    }

    // Waits that flush deferred deletes (qWait, QTRY) must not delete the route before the awaiting
    // code has resumed with the result.
    void awaiterResumesUnderWaitsThatFlushDeletes_data()
    {
        // With reduced motion the route can go at once after the pop, which leaves the least time
        // between the answer and the deletion; the animated row covers the slower course.
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("reduce motion") << true;
        QTest::newRow("animated") << false;
    }
    void awaiterResumesUnderWaitsThatFlushDeletes()
    {
        QFETCH(bool, reduceMotion);
        AT::setReduceMotion(reduceMotion);
        Window win;
        // A QPointer, so that the test can tell when the route has really been deleted.
        QPointer<DialogRoute> route;
        bool resumed = false;
        QVariant result;
        // The task is kept in a local to the end of the test, and as the last one declared it is
        // destroyed before the variables it writes to.
        QCoro::Task<> task = awaitDialog(&win.w, &route, &resumed, &result);
        QVERIFY(route);
        // Closed from an event handler, as a click would, while the test waits in qWaitFor, whose
        // single passes of the event loop are each followed by a flush of deferred deletes.
        QTimer::singleShot(20, route.data(), [route] { route->pop(QStringLiteral("好")); });
        // Fails after five seconds if the awaiting code is never resumed.
        QVERIFY(QTest::qWaitFor([&] { return resumed; }, 5000));
        QCOMPARE(result.toString(), QStringLiteral("好"));
        // Keeping the route alive for its awaiter must not keep it for good: it still has to be
        // deleted afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!route, 5000);
    }

    // A dialog that goes with its window (closed, or rebuilt on a theme change) still lets its
    // awaiter go on, with no answer.
    void dialogGoneUnansweredAnswersNothing()
    {
        // On the heap, so that the test can destroy the window in the middle while its own locals
        // live on.
        auto *win = new Window;
        QPointer<DialogRoute> route;
        bool resumed = false;
        // Starts as a valid value, so that finding it invalid at the end proves the awaiter
        // resumed and wrote an empty answer, rather than never having run.
        QVariant result = QStringLiteral("untouched");
        QCoro::Task<> task = awaitDialog(&win->w, &route, &resumed, &result);
        QVERIFY(route);
        delete win;
        // The route dies within the window's own destruction, with no turn of the event loop. The
        // awaiter may resume later, which is why the next check waits.
        QVERIFY(!route);
        QTRY_VERIFY(resumed);
        QVERIFY(!result.isValid());
    }

    // A click on the dialog's bare padding must not count as a click beside it.
    void clickOnDialogIsNotBarrier()
    {
        AT::setReduceMotion(true);
        Window win;
        auto task = confirmDialog(&win.w, QStringLiteral("删除？"), {.message = QStringLiteral("无法恢复")});
        QWidget *frame = win.route()->view();
        // Six pixels in from the frame's corner is still inside the frame but clear of its text
        // and buttons. The point is mapped because clickAt takes window coordinates.
        win.clickAt(frame->mapTo(&win.w, QPoint(6, 6)));
        // Both parts are needed: a route that has begun to close can still be there for a while.
        QVERIFY(win.route() && !win.route()->isClosing());
        // Confirming afterwards shows that the earlier click left the dialog working and gave no
        // answer of its own.
        win.clickOn(frame->findChild<QWidget *>(QStringLiteral("confirm")));
        QCOMPARE(await(std::move(task)), true);
    }

    // Busy switches off the shell's three buttons but not Escape. The counters tell whether a
    // click got through to its callback.
    void shellBusy()
    {
        AT::setReduceMotion(true);
        Window win;
        int primary = 0, secondary = 0;
        DialogShell *shell = nullptr;
        // The lambdas capture the test's locals by reference, so these have to live as long as the
        // dialog does; the await at the end sees to that.
        auto task = showDesktopDialog(&win.w, [&](DialogRoute *) -> QWidget * {
            DialogShellSettings s;
            s.title = QStringLiteral("编辑");
            s.primaryLabel = QStringLiteral("保存");
            s.onPrimary = [&] { ++primary; };
            s.secondaryLabel = QStringLiteral("另存");
            s.onSecondary = [&] { ++secondary; };
            shell = new DialogShell(s);
            return shell;
        });
        // Checked without waiting, since with reduced motion the shell is up as soon as the call
        // returns.
        QVERIFY(shell && shell->isVisible());
        QVERIFY(!shell->errorLine()->isVisible());
        shell->setError(QStringLiteral("名称不能为空"));
        QVERIFY(shell->errorLine()->isVisible());
        win.clickOn(shell->primaryButton());
        // The primary button runs its callback and leaves the dialog open; closing is up to the
        // callback, and this one only counts.
        QCOMPARE(primary, 1);
        // The attribute is checked as well as the shape because a widget without a cursor of its
        // own reports its parent's, so the shape alone could come from elsewhere.
        const auto hand = [](QWidget *w) {
            return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
        };
        QVERIFY(hand(shell->primaryButton()));
        shell->setBusy(true);
        // Busy, the primary is off as the other buttons are: no hand over it.
        QVERIFY(!hand(shell->primaryButton()));
        win.clickOn(shell->primaryButton());
        win.clickOn(shell->secondaryButton());
        win.clickOn(shell->cancelButton());
        QCOMPARE(primary, 1);
        QCOMPARE(secondary, 0);
        // The cancel click is the one that would have started closing the dialog, and no callback
        // counts it.
        QVERIFY(!win.route()->isClosing());
        shell->setBusy(false);
        QVERIFY(hand(shell->primaryButton()));
        win.clickOn(shell->primaryButton());
        // One click before the busy spell and one after it make two; the click in between must not
        // have been kept and delivered late.
        QCOMPARE(primary, 2);
        shell->setBusy(true);
        QTest::keyClick(shell, Qt::Key_Escape); // still closes while busy
        QVERIFY(!await(std::move(task)).isValid());
    }

    // The error line goes once a field is changed, unless the change's own check sets it again,
    // and neither its coming nor its going moves the buttons from under the pointer.
    void errorLineGoesWhenAnsweredAndTheButtonsStay()
    {
        AT::setReduceMotion(true);
        Window win;
        DialogShell *shell = nullptr;
        QLineEdit *name = nullptr;
        auto task = showDesktopDialog(&win.w, [&](DialogRoute *) -> QWidget * {
            // Made before the shell, which takes it as a child, and handed out so that the test
            // can type into it.
            name = new QLineEdit;
            shell = new DialogShell({.title = QStringLiteral("编辑"), .children = {name},
                                     .primaryLabel = QStringLiteral("保存"), .onPrimary = [] {}});
            // textEdited is emitted for typing and not for setText, so the test has to use key
            // clicks. The shell is the connection's context, which ends the connection when the
            // shell goes.
            QObject::connect(name, &QLineEdit::textEdited, shell, [&shell](const QString &text) {
                if (text.endsWith(u'x'))
                    shell->setError(QStringLiteral("名字不能以 x 结尾"));
            });
            return shell;
        });
        QTRY_VERIFY(shell && shell->isVisible());
        // Brings the layout to rest before anything is measured. Handling events can post new
        // layout requests, so they are flushed a second time; measuring earlier could read old
        // positions.
        const auto settled = [&win] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        // The primary button's top left corner in window coordinates, so a shift of the whole
        // dialog shows as well as one within it.
        const auto save = [&] { return shell->primaryButton()->mapTo(&win.w, QPoint()); };
        settled();
        const QPoint at = save();

        shell->setError(QStringLiteral("名称不能为空"));
        settled();
        QVERIFY(shell->errorLine()->isVisible());
        QCOMPARE(save(), at);

        name->setFocus();
        QTest::keyClick(name, Qt::Key_A);
        // The error text is cleared as soon as the key is handled, but the line's visibility is
        // checked only once the layout has settled.
        QCOMPARE(shell->error(), QString());
        settled();
        QVERIFY(!shell->errorLine()->isVisible());
        QCOMPARE(save(), at);

        // The field now holds "ax", which its handler refuses. The shell's clearing of the old
        // error must not wipe out this new one, whichever comes first.
        QTest::keyClick(name, Qt::Key_X); // the field's own check answers again
        QCOMPARE(shell->error(), QStringLiteral("名字不能以 x 结尾"));
        settled();
        QVERIFY(shell->errorLine()->isVisible());
        // "axb" no longer ends in x, so the handler sets nothing and the error goes.
        QTest::keyClick(name, Qt::Key_B);
        QCOMPARE(shell->error(), QString());
        settled();
        QCOMPARE(save(), at);
        QTest::keyClick(shell, Qt::Key_Escape);
        QVERIFY(!await(std::move(task)).isValid());
    }

    // At the dialog's height limit the error line takes its room from the body: a body shown to its
    // end (scrolled there, or whole until the line came) stays at its end, its last row whole.
    void theBodysEndStaysWholeAboveTheErrorLine_data()
    {
        // The two ways a body can be at its end: it has a scroll range and stands at its maximum,
        // or it has no range until the error line takes some of its height.
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("scrolled to its end") << true;
        QTest::newRow("whole until the line comes") << false;
    }
    void theBodysEndStaysWholeAboveTheErrorLine()
    {
        QFETCH(bool, scrolled);
        AT::setReduceMotion(true);
        Window win;
        DialogShell *shell = nullptr;
        QWidget *last = nullptr;
        auto task = showDesktopDialog(&win.w, [&](DialogRoute *) -> QWidget * {
            QList<QWidget *> rows;
            // Eight rows of 60 px make 480 px before any spacing, title or buttons, with fixed
            // heights so that the layout can't squeeze them instead of scrolling.
            for (int i = 0; i < 8; ++i) {
                auto *row = new QLabel(QStringLiteral("第 %1 行").arg(i + 1));
                row->setFixedHeight(60);
                rows << row;
            }
            last = rows.last();
            shell = new DialogShell({.title = QStringLiteral("创建"), .children = rows, .primaryLabel = QStringLiteral("创建"),
                                     .onPrimary = [] {}});
            return shell;
        });
        QTRY_VERIFY(shell && shell->isVisible());
        const auto settled = [] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        // The scroll area is found by its object name, which the shell has to keep.
        auto *area = shell->findChild<QScrollArea *>(QStringLiteral("DialogShellBody"));
        QVERIFY(area);
        QScrollBar *bar = area->verticalScrollBar();
        if (scrolled) {
            // At 520 px the limit is 0.86 × 520, about 447 px, less than the 480 px of the rows
            // alone, so the body is bound to scroll. The check on the maximum confirms it.
            win.w.window()->resize(900, 520);
            settled();
            QVERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum());
        } else {
            // The window just tall enough for the whole dialog at its limit of 86 %.
            const int whole = shell->heightForWidth(shell->width());
            // Rounding up gives the least height whose 86 % holds the dialog: for 600 px it is
            // 698, and 698 × 0.86 = 600.28 truncates to 600. The loop covers a floating-point
            // product that lands just under the whole number and would truncate to one less.
            int height = int(std::ceil(whole / 0.86));
            while (int(height * 0.86) < whole)
                ++height;
            win.w.window()->resize(900, height);
            settled();
            // No scroll range means the whole body is in view, which is the starting point this
            // row needs.
            QCOMPARE(bar->maximum(), 0);
        }
        shell->setError(QStringLiteral("名称不能为空"));
        settled();
        QVERIFY(shell->errorLine()->isVisible());
        // The row's lower edge in the viewport's coordinates. It is the first pixel past the row,
        // so being equal to the viewport's height still means the row is whole.
        const int bottom = last->mapTo(area->viewport(), QPoint(0, last->height())).y();
        QVERIFY2(bottom <= area->viewport()->height(),
                 qPrintable(QStringLiteral("the last row ends %1 px below the cut edge").arg(bottom - area->viewport()->height())));
        QTest::keyClick(shell, Qt::Key_Escape);
        QVERIFY(!await(std::move(task)).isValid());
    }

    // A shell given no icon draws no empty tile before its title (AI 备料 had one).
    void shellWithoutIconHasNoTile()
    {
        AT::setReduceMotion(true);
        Window win;
        DialogShell *shell = nullptr;
        auto task = showDesktopDialog(&win.w, [&](DialogRoute *) -> QWidget * {
            return shell = new DialogShell({.title = QStringLiteral("AI 备料"), .children = {new QLabel(QStringLiteral("正文"))}});
        });
        QTRY_VERIFY(shell && shell->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The title is looked up by its text among all the labels, since the body is a label too.
        QLabel *title = nullptr;
        for (QLabel *l : shell->findChildren<QLabel *>())
            if (l->text() == u"AI 备料")
                title = l;
        QVERIFY(title && title->isVisible());
        // 24 px is the frame's own padding. With an icon the title starts at 72, so any leftover
        // tile or gap would show here.
        QCOMPARE(title->mapTo(shell, QPoint()).x(), 24);
        QTest::keyClick(shell, Qt::Key_Escape);
        QVERIFY(!await(std::move(task)).isValid());
    }

    // A menu opened from a button at the window's foot opens above it, and one at the right
    // edge ends inside the window (Qt keeps it on the screen only).
    void menuOpensInsideTheWindow()
    {
        mewstead::test::OverlayWindow win({.size = QSize(600, 400), .activate = true});
        // At the screen's corner there can be room on the screen to the right of and below the
        // window, so Qt's own clamping to the screen wouldn't by itself keep the menu inside the
        // window.
        win.w.window()->move(0, 0);
        auto *button = new QLabel(QStringLiteral("布局"), &win.w);
        // The button ends at 596 by 396 in a 600 by 400 window, which leaves 4 px on both sides:
        // five entries can't fit below it, and a menu wider than 60 px can't start at its left
        // edge.
        button->setGeometry(540, 370, 56, 26);
        button->show();
        // A stack object that also has a parent. Declared after the window, it is destroyed first
        // and takes itself off the parent's list, so it isn't deleted twice.
        QMenu menu(&win.w);
        for (int i = 0; i < 5; ++i)
            menu.addAction(QStringLiteral("布局方案 %1").arg(i));
        kit::popupWithin(&menu, button);
        QTRY_VERIFY(menu.isVisible());
        const QWidget *top = win.w.window();
        // A popup menu is a window of its own with its geometry in screen coordinates, so the
        // window's area is put into screen coordinates too.
        const QRect room(top->mapToGlobal(QPoint()), top->size());
        QVERIFY2(room.contains(menu.geometry()),
                 qPrintable(QStringLiteral("menu %1,%2 %3x%4").arg(menu.x()).arg(menu.y()).arg(menu.width()).arg(menu.height())));
        // bottom() is the menu's last row of pixels, so being less than the button's top means
        // they don't overlap.
        QVERIFY(menu.geometry().bottom() < button->mapToGlobal(QPoint()).y());
        menu.close();
    }

    // The date picker's calendar starts its weeks on Monday, as the program's month view does, and
    // its month arrows are drawn in its white ink (the style's were green).
    void datePickerStartsOnMondayWithItsOwnArrows()
    {
        AT::setReduceMotion(true);
        Window win;
        auto picking = showDatePicker(&win.w, {.initial = QDate(2026, 3, 11)});
        QCalendarWidget *cal = nullptr;
        // The search is repeated until the calendar turns up. It starts from the top-level window,
        // so it doesn't depend on which widget holds the picker.
        QTRY_VERIFY((cal = win.w.window()->findChild<QCalendarWidget *>(QStringLiteral("calendar"))));
        QCOMPARE(cal->firstDayOfWeek(), Qt::Monday);
        // These are the object names QCalendarWidget gives its own month buttons.
        for (const char *name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
            auto *button = cal->findChild<QToolButton *>(QLatin1String(name));
            QVERIFY(button);
            // 20 by 20 at a pixel ratio of 2 gives a picture of 40 by 40 pixels at most, and the
            // loops go over those real pixels.
            const QImage drawn = button->icon().pixmap(QSize(20, 20), 2.0).toImage();
            // Only nearly opaque pixels are judged, because the soft edges of a glyph are partly
            // transparent and say little about its colour. The count makes an empty icon fail
            // instead of passing for want of pixels to check.
            int inked = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    if (const QColor c = drawn.pixelColor(x, y); c.alpha() > 200) {
                        ++inked;
                        QVERIFY2(c.red() > 200 && c.green() > 200 && c.blue() > 200, qPrintable(c.name()));
                    }
            QVERIFY2(inked > 0, name);
        }
        // The picker's route is reached from the calendar inside it. Popping without a value
        // stands for no date chosen, so the task gives an empty optional.
        DialogRoute::of(cal)->pop();
        QVERIFY(!await(std::move(picking)).has_value());
    }

    // Where the frames put their parts, as drawn. The shell: the title 72 px in (24, the 36-px
    // tile, 12), the close glyph 16 px from the right, the body's first line 24 px in, the error
    // line's glyph 24 px in, the buttons 24 px from the right and 20 from the bottom, 8 px apart.
    // The confirmation: 360 px wide, its title 24 px in and down, its buttons 24 px from the right
    // and the bottom, 8 px apart.
    void framesPlaceTheirParts()
    {
        AT::setReduceMotion(true);
        Window win;
        {
            DialogShell *shell = nullptr;
            auto task = showDesktopDialog(&win.w, [&](DialogRoute *) -> QWidget * {
                DialogShellSettings s;
                s.title = QStringLiteral("编辑资料");
                s.icon = QString(QChar(0xE3C9)); // the icon font's edit mark
                s.primaryLabel = QStringLiteral("保存");
                s.secondaryLabel = QStringLiteral("另存");
                s.onSecondary = [] {};
                // The error is there from the start, so the error line is laid out in the one
                // drawing the shell's text checks use.
                s.error = QStringLiteral("名称不能为空");
                auto *line = new QLabel(QStringLiteral("正文第一行"));
                s.children = {line};
                shell = new DialogShell(s);
                return shell;
            });
            QTRY_VERIFY(shell && shell->isVisible());
            const mewstead::test::Drawn shot(shell);
            const QRect frame = shell->rect();
            const QRectF title = shot.placeOf(u"编辑资料");
            // Text is allowed a pixel either way, as the place of drawn glyphs need not fall on
            // the layout's whole pixels. Widget rectangles below are compared exactly.
            QVERIFY2(qAbs(title.left() - 72) <= 1, qPrintable(QString::number(title.left())));
            const QRect close(shell->closeGlyph()->mapTo(shell, QPoint(0, 0)), shell->closeGlyph()->size());
            // QRect::right() is the last column inside, so with both ends measured this way the
            // difference is the plain gap: 479 − 463 = 16.
            QCOMPARE(frame.right() - close.right(), 16);
            const QRectF body = shot.placeOf(u"正文第一行");
            QVERIFY2(qAbs(body.left() - 24) <= 1, qPrintable(QString::number(body.left())));
            const QRect error(shell->errorLine()->mapTo(shell, QPoint(0, 0)), shell->errorLine()->size());
            const QRectF errorText = shot.placeOf(u"名称不能为空");
            QVERIFY2(qAbs(errorText.left() - (24 + 14 + 6)) <= 2, qPrintable(QString::number(errorText.left())));
            // The error line itself reaches to the shell's left edge; its inset is inside it,
            // which is why the text is measured apart from the widget.
            QCOMPARE(error.left(), 0);
            auto at = [shell](QWidget *w) { return QRect(w->mapTo(shell, QPoint(0, 0)), w->size()); };
            const QRect primary = at(shell->primaryButton());
            const QRect secondary = at(shell->secondaryButton());
            const QRect cancel = at(shell->cancelButton());
            QCOMPARE(frame.right() - primary.right(), 24);
            QCOMPARE(frame.bottom() - primary.bottom(), 20);
            // The extra 1 is there because right() is inclusive: a button ending at column 279 and
            // the next starting at 288 have 288 − 279 − 1 = 8 px between them.
            QCOMPARE(primary.left() - secondary.right() - 1, 8);
            QCOMPARE(secondary.left() - cancel.right() - 1, 8);
            // The shell is closed and its task finished before the confirmation opens, so that
            // win.route() can only mean the second dialog.
            QTest::keyClick(shell, Qt::Key_Escape);
            QVERIFY(!await(std::move(task)).isValid());
        }
        {
            auto task = confirmDialog(&win.w, QStringLiteral("删除这条记录？"), {.message = QStringLiteral("删除后无法恢复。")});
            QTRY_VERIFY(win.route() && win.route()->view()->isVisible());
            QWidget *view = win.route()->view();
            const mewstead::test::Drawn shot(view);
            QCOMPARE(view->width(), 360);
            const QRectF title = shot.placeOf(u"删除这条记录？");
            QVERIFY2(qAbs(title.left() - 24) <= 1, qPrintable(QString::number(title.left())));
            // The title's ink may start up to 3 px below the 24 px line, since a font leaves some
            // room above its glyphs.
            QVERIFY2(title.top() >= 24 && title.top() <= 27, qPrintable(QString::number(title.top())));
            auto *confirm = view->findChild<QWidget *>(QStringLiteral("confirm"));
            auto *cancel = view->findChild<QWidget *>(QStringLiteral("cancel"));
            const QRect c(confirm->mapTo(view, QPoint(0, 0)), confirm->size());
            const QRect k(cancel->mapTo(view, QPoint(0, 0)), cancel->size());
            // Width less 1 is the last column of the view: at 360 px that is 359, so the button
            // has to end at column 335.
            QCOMPARE(view->width() - 1 - c.right(), 24);
            QCOMPARE(view->height() - 1 - c.bottom(), 24);
            QCOMPARE(c.left() - k.right() - 1, 8);
            QTest::keyClick(view, Qt::Key_Escape);
            QCOMPARE(await(std::move(task)), false);
        }
    }

    // A dialog or sheet hides the page under it in both looks: its box is painted opaque, and its
    // panel colour shows at full precision where its padding is.
    void framesAreOpaque_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("mode");
        // Two modes by three frames make six rows.
        for (const char *mode : {"light", "dark"})
            for (const char *frame : {"confirm", "shell", "form sheet"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(frame), QLatin1String(mode))))
                    << QString::fromLatin1(frame) << QString::fromLatin1(mode);
    }
    void framesAreOpaque()
    {
        QFETCH(QString, frame);
        QFETCH(QString, mode);
        AT::setReduceMotion(true);
        // Set before the window and dialog are built, so that they are made in the mode under
        // test.
        AT::applyMode(mode);
        Window win;
        // The show functions give tasks of two different types. One of the two optionals is
        // filled, and it keeps its task alive until the dialog has been closed and awaited.
        std::optional<QCoro::Task<bool>> asked;
        std::optional<QCoro::Task<QVariant>> shown;
        if (frame == QLatin1String("confirm")) {
            asked.emplace(confirmDialog(&win.w, QStringLiteral("删除这条记录？"),
                                        {.message = QStringLiteral("删除后无法恢复。")}));
        } else if (frame == QLatin1String("form sheet")) {
            asked.emplace(showFormSheet(
                &win.w, {FieldSpec{.key = QStringLiteral("name"), .label = QStringLiteral("名称")}},
                [](QJsonObject) -> QCoro::Task<> { co_return; }, QStringLiteral("编辑")));
        } else {
            shown.emplace(showDesktopDialog(&win.w, [](DialogRoute *) -> QWidget * {
                return new DialogShell({.title = QStringLiteral("编辑"),
                                        .children = {new QLabel(QStringLiteral("正文"))},
                                        .primaryLabel = QStringLiteral("保存")});
            }));
        }
        QVERIFY(win.route());
        QWidget *view = win.route()->view();
        QTRY_VERIFY(view->isVisible());
        // The findings are only collected here and checked at the very end. A failed check returns
        // at once, which would leave the dialog open and a light mode set for the tests that
        // follow. Both are taken before the mode goes back to dark.
        const QString seen = mewstead::test::seeThroughText(view);
        const QString fill = mewstead::test::fillDiffers(view, AT::panel);
        AT::applyMode(QStringLiteral("dark"));
        QTest::keyClick(view, Qt::Key_Escape);
        if (asked)
            QCOMPARE(await(std::move(*asked)), false);
        else
            QVERIFY(!await(std::move(*shown)).isValid());
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QVERIFY2(fill.isEmpty(), qPrintable(fill));
    }

    // A dialog stands in the middle of the window at every window size: one that asks for more
    // than the route's cap is held to it, one that must keep its own height (the settings
    // preview: the window's height less 40, at most 760) is centred at that height, and a form
    // sheet that asks for more than its own 640 px stands at that, or 24 px from the window's top
    // and bottom edges (it stood at the route's 86 %: 619 px in the program's least window).
    void dialogsAreCentredAtEveryWindowSize_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("height"); // the dialog's height, 0: not fixed here
        // Three dialogs at each of three sizes give nine rows; the four rows after the loop add
        // the sizes where a particular limit matters.
        for (const QSize &size : {QSize(900, 640), QSize(1400, 1000), QSize(760, 480)}) {
            const QString at = QStringLiteral(" at %1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable(u"confirm" + at)) << QStringLiteral("confirm") << size << 0;
            // The cap is truncated to whole pixels: 550 for a height of 640, 860 for 1000 and 412
            // for 480.
            QTest::newRow(qPrintable(u"tall shell" + at)) << QStringLiteral("shell") << size << int(size.height() * 0.86);
            // The 48 is 24 px at the top and at the bottom: 592 at a window height of 640, 432 at
            // 480, while at 1000 the 640 px limit is the smaller.
            QTest::newRow(qPrintable(u"tall form sheet" + at))
                << QStringLiteral("sheet") << size << std::min(640, size.height() - 48);
        }
        QTest::newRow("tall form sheet at 1120x720") << QStringLiteral("sheet") << QSize(1120, 720) << 640;
        // 700 − 40 = 660 stays under the limit of 760; in the next row 1000 − 40 = 960 is cut to
        // 760, and in the last 480 − 40 = 440.
        QTest::newRow("settings preview at 900x700") << QStringLiteral("preview") << QSize(900, 700) << 660;
        QTest::newRow("settings preview at 1400x1000") << QStringLiteral("preview") << QSize(1400, 1000) << 760;
        QTest::newRow("settings preview at 760x480") << QStringLiteral("preview") << QSize(760, 480) << 440;
    }
    void dialogsAreCentredAtEveryWindowSize()
    {
        QFETCH(QString, dialog);
        QFETCH(QSize, window);
        QFETCH(int, height);
        AT::setReduceMotion(true);
        mewstead::test::OverlayWindow win({.size = window, .activate = true});
        std::optional<QCoro::Task<bool>> asked;
        std::optional<QCoro::Task<QVariant>> shown;
        PtPage *page = nullptr;
        if (dialog == u"confirm") {
            asked.emplace(confirmDialog(&win.w, QStringLiteral("删除这条记录？"),
                                        {.message = QStringLiteral("删除后无法恢复。")}));
        } else if (dialog == u"shell") {
            shown.emplace(showDesktopDialog(&win.w, [](DialogRoute *) -> QWidget * {
                auto *tall = new QWidget;
                // Taller than any window in the rows, so it is the cap that sets the height and
                // not the content.
                tall->setMinimumHeight(3000);
                return new DialogShell({.title = QStringLiteral("编辑"), .children = {tall}});
            }));
        } else if (dialog == u"sheet") {
            QList<FieldSpec> fields;
            for (int i = 0; i < 12; ++i)
                fields.append({.key = QStringLiteral("f%1").arg(i), .label = QStringLiteral("字段 %1").arg(i),
                               .kind = FieldKind::text});
            asked.emplace(showFormSheet(
                &win.w, fields, [](QJsonObject) -> QCoro::Task<> { co_return; }, QStringLiteral("登记")));
        } else {
            // The preview is opened by the page's own button, so the test holds no task for it and
            // both optionals stay empty. The page belongs to the window, which deletes it.
            page = new PtPage({.groups = {new QWidget},
                               .preview = [] { return new QWidget; },
                               .caption = QStringLiteral("预览")},
                              &win.w);
            page->resize(600, 400);
            page->show();
            // Lets the page lay itself out first, so that the tap falls on the button's final
            // place.
            QCoreApplication::processEvents();
            QVERIFY(page->previewButton());
            mewstead::test::OverlayWindow::tap(page->previewButton());
        }
        QTRY_VERIFY(win.route());
        QWidget *view = win.route()->view();
        QTRY_VERIFY(view->isVisible());
        const QRect r = view->geometry();
        const QRect room = win.route()->rect();
        // The centring below is measured against the route's area, which proves something about
        // the window only if the route fills it.
        QCOMPARE(room.size(), window);
        if (height > 0)
            QCOMPARE(r.height(), height);
        // The gaps on the two sides may differ by one pixel, because an odd remainder can't be
        // split evenly: 69 px go as 34 and 35. The next check does the same for top and bottom.
        QVERIFY2(std::abs((r.left() - room.left()) - (room.right() - r.right())) <= 1, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        QVERIFY2(std::abs((r.top() - room.top()) - (room.bottom() - r.bottom())) <= 1, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        QTest::keyClick(view, Qt::Key_Escape);
        if (asked)
            QCOMPARE(await(std::move(*asked)), false);
        else if (shown)
            QVERIFY(!await(std::move(*shown)).isValid());
        // For the settings preview this is the only sign that Escape closed it, as there is no
        // task to await.
        QTRY_VERIFY(!win.route());
    }

    void screenshotToastOverDialog()
    {
        AT::setReduceMotion(true);
        const QString dir = mewstead::test::screenshotDir();
        // Dark comes first and light last, so the mode has to be put back after the loop.
        for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
            AT::applyMode(mode);
            Window win;
            QPalette pal = win.w.palette();
            // The background is read after the mode is applied and painted by the window itself,
            // so that the picture shows the dialog and toasts on the colour of that mode.
            pal.setColor(QPalette::Window, AT::bg);
            win.w.setPalette(pal);
            win.w.setAutoFillBackground(true);
            auto task = confirmDialog(&win.w, QStringLiteral("删除这条记录？"),
                                      {.message = QStringLiteral("删除后无法恢复。")});
            // Both toasts last 60 seconds, far longer than the wait below, so neither can run out
            // before the picture is taken.
            toast(&win.w, QStringLiteral("已删除 1 条记录"),
                  {.actionLabel = QStringLiteral("撤销"), .duration = 60000, .onAction = [] {}});
            toast(&win.w, QStringLiteral("网络连接失败"), {.duration = 60000, .error = true});
            // A short turn of the event loop, so that the toasts are laid out before the layer's
            // geometry is read and the window is grabbed.
            QTest::qWait(50);
            // Toasts lie above the dialog.
            QVERIFY(win.host()->toastLayer()->geometry().contains(win.route()->view()->geometry().center()));
            // The mode is part of the name, so the second picture doesn't overwrite the first.
            const QString path = QDir(dir).filePath(QStringLiteral("toast_over_dialog_%1.png").arg(mode));
            QVERIFY(win.w.grab().save(path));
            QTest::keyClick(win.route()->view(), Qt::Key_Escape);
            QCOMPARE(await(std::move(task)), false);
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The include after this is needed because the Q_OBJECT class is defined in a .cpp file: its
// generated code has to be compiled here, where the class is known.
MEWSTEAD_TEST(TestOverlayDialogs)
#include "test_overlay_dialogs.moc"
