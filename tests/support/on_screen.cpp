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

QString screenshotDir(const QString &sub)
{
    QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    if (!sub.isEmpty())
        dir += u'/' + sub;
    QDir().mkpath(dir);
    return dir;
}

} // namespace mewstead::test
