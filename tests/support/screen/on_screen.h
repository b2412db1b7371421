#pragma once
// Bringing a widget test's window on screen, clicking it the way a user does,
// and the folder the tests leave their pictures in:
//
//   QVERIFY(showExposed(frame, QSize(1100, 700)));
//   tap(dialog->primaryButton());
//   QVERIFY(w.grab().save(screenshotDir(QStringLiteral("login")) + QStringLiteral("/wide.png")));

#include <QEvent>
#include <QSize>
#include <QString>
#include <QWidget>

class QWindow;

namespace mewstead::test {

// Resizes and shows `w`, then waits until it is exposed; false if it never is.
bool showExposed(QWidget &w, QSize size);
// Shows `w`, makes it the active window and waits until it is; false if it never is.
bool showActive(QWidget &w);
// A left click on the middle of `w`, after the pending layout, so that it lands
// where the widget is now.
void tap(QWidget *w);
// A click where a person would click: on the innermost widget under the middle of `w`
// (after the pending layout), with the pointer moved there first.
void tapInnermost(QWidget *w);
// One mouse event as the window system hands it to `window` (at in its coordinates), delivered
// at once and without the turn of the event loop QTest's own functions run after each: a move and
// a press sent one after the other come as one batch of window events.
void windowMouseEvent(QWindow *window, QEvent::Type type, QPoint at, Qt::MouseButtons buttons);
// The pointer comes onto the middle of `w` and clicks at once: QCursor put there (Qt's synthetic
// crossings follow it), the move and the press in one batch, the release after a turn.
void enterAndClick(QWidget *w);
// Waits `ms`, then until nothing in any window moves (no animation of a set length runs; a
// spinner's or skeleton's endless pulse aside) and the pending layouts are done: what a picture
// test reads once "past the fade" on a loaded machine too. False, with the running animations
// named, after `timeoutMs`.
bool settleFor(int ms, int timeoutMs = 5000);
// The first visible child of `root` of type T (with the object name `name`, if given).
template <typename T> T *visibleChild(QWidget *root, const QString &name = {})
{
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}
// "<build>/screenshots", or the folder `sub` inside it; created. The pictures are
// for a person to look at; nothing compares them.
QString screenshotDir(const QString &sub = QString());

} // namespace mewstead::test
