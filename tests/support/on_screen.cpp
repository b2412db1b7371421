/*
 * Shows widgets and waits for the window system, sends clicks once posted layout requests have
 * been handled, and creates the picture folder beside the binary's directory.
 */
#include "tests/support/on_screen.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

namespace mewstead::test {

bool showExposed(QWidget &w, QSize size)
{
    w.resize(size);
    w.show();
    return QTest::qWaitForWindowExposed(&w);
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
    // Each step remaps the point, since childAt expects the coordinates of the widget it is called
    // on: (49, 19) becomes (9, 9) in a child at (40, 10). With no child there, `w` itself is
    // clicked.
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
