#include "tests/support/screen/overlay_window.h"

#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/on_screen.h"

#include <QPointer>
#include <QTest>

namespace mewstead::test {

OverlayWindow::OverlayWindow() : OverlayWindow(WindowSetup{}) {}

OverlayWindow::OverlayWindow(const WindowSetup &setup)
{
    w.resize(setup.size);
    if (setup.themed) {
        QPalette pal = w.palette();
        pal.setColor(QPalette::Window, AT::bg);
        w.setPalette(pal);
        w.setAutoFillBackground(true);
    }
    OverlayHost::ensure(&w);
    w.show();
    if (setup.activate)
        w.activateWindow();
    switch (setup.wait) {
    case WindowSetup::Wait::verified:
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        break;
    case WindowSetup::Wait::quiet:
        (void)QTest::qWaitForWindowExposed(&w);
        break;
    case WindowSetup::Wait::none:
        break;
    }
}

DialogRoute *OverlayWindow::route() const
{
    return host()->dialogLayer()->findChild<DialogRoute *>();
}

QList<DialogRoute *> OverlayWindow::routes() const
{
    return host()->dialogLayer()->findChildren<DialogRoute *>();
}

int OverlayWindow::toasts() const
{
    return int(host()->toastLayer()->findChildren<ToastView *>().size());
}

void OverlayWindow::clickAt(QPoint p)
{
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, p);
}

void OverlayWindow::clickOn(QWidget *target)
{
    // A user clicks a control where it is drawn. A view that has just filled lays its rows out
    // on a later turn (a sheet grown to its new hint, a layout asked for), and a point read
    // before then lands on whatever sits there: wait until the point is the target's.
    QPointer<QWidget> aim(target);
    const auto point = [&] { return aim->mapTo(&w, aim->rect().center()); };
    const auto reaches = [&] {
        if (!aim)
            return true;
        QWidget *hit = w.childAt(point());
        return hit && (hit == aim || aim->isAncestorOf(hit));
    };
    if (!reaches())
        (void)QTest::qWaitFor(reaches, 2000);
    if (aim)
        clickAt(point());
}

void OverlayWindow::tap(QWidget *target)
{
    mewstead::test::tap(target);
}

} // namespace mewstead::test
