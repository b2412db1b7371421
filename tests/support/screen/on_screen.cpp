/*
 * Shows widgets in real windows, clicks them and waits until their animations end. Posted
 * LayoutRequest events are flushed before a click point is computed, because a point read earlier
 * would use old geometry. windowMouseEvent feeds a window directly and advances QTest's own mouse
 * timestamp, so its events and QTest's clicks can follow each other in one test.
 */
#include "tests/support/screen/on_screen.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QCursor>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace mewstead::test {

bool showExposed(QWidget &w, QSize size)
{
    w.resize(size);
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

void windowMouseEvent(QWindow *window, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QTest::lastMouseTimestamp += 1000; // never a double click
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons, button, type, Qt::NoModifier,
                        QTest::lastMouseTimestamp);
}

void enterAndClick(QWidget *w)
{
    // Where it is drawn: the layouts asked for are done before anything is painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *top = w->window();
    const QPoint at = w->mapTo(top, w->rect().center());
    QWindow *window = top->windowHandle();
    QCursor::setPos(top->mapToGlobal(at));
    windowMouseEvent(window, QEvent::MouseMove, at, Qt::NoButton);
    windowMouseEvent(window, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QCoreApplication::processEvents();
    // processEvents leaves deleteLater requests pending at this level, so they are carried out
    // here: what the press dismissed is gone before the release. `w` may be among it and is not
    // read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    windowMouseEvent(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QCoreApplication::processEvents();
}

bool settleFor(int ms, int timeoutMs)
{
    QTest::qWait(ms);
    // An endless animation reports a total duration of -1 and is passed over; one inside a group
    // is left to the group's own entry.
    const auto running = [] {
        QStringList names;
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QAbstractAnimation *a : top->findChildren<QAbstractAnimation *>())
                if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0 && !a->group())
                    names << QString::fromLatin1(a->parent() ? a->parent()->metaObject()->className() : "?");
        return names;
    };
    // The limit starts after the first wait, so a call can last about `ms` plus `timeoutMs`.
    const QDeadlineTimer deadline(timeoutMs);
    int quiet = 0;
    while (quiet < 2) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QStringList moving = running();
        // Two empty looks in a row are needed, so an animation started just as another ends is not
        // missed: empty, moving, empty, empty counts 1, 0, 1, 2.
        quiet = moving.isEmpty() ? quiet + 1 : 0;
        if (quiet < 2 && deadline.hasExpired()) {
            qWarning("settleFor: still moving after %d ms: %s", timeoutMs, qPrintable(moving.join(u", ")));
            return false;
        }
        QTest::qWait(10);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return true;
}

bool showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

void tap(QWidget *w)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void tapInnermost(QWidget *w)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QPoint at = w->rect().center();
    QWidget *target = w;
    // `at` is translated at each step: (50, 20) becomes (40, 15) in a child placed at (10, 5).
    while (QWidget *inner = target->childAt(at)) {
        at = inner->mapFrom(target, at);
        target = inner;
    }
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

QString screenshotDir(const QString &sub)
{
    QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    if (!sub.isEmpty())
        dir += u'/' + sub;
    QDir().mkpath(dir);
    return dir;
}

} // namespace mewstead::test
