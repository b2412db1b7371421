#pragma once
// Bringing a widget test's window on screen, clicking it the way a user does,
// and the folder the tests leave their pictures in:
//
//   QVERIFY(showExposed(frame, QSize(1100, 700)));
//   tap(dialog->primaryButton());
//   QVERIFY(w.grab().save(screenshotDir(QStringLiteral("login")) + QStringLiteral("/wide.png")));

#include <QSize>
#include <QString>
#include <QWidget>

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
