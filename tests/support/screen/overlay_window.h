#pragma once
// A top window with the overlay host, for the widget tests that open dialogs,
// sheets and toasts over a page:
//
//   struct Window : OverlayWindow {
//       Window() : OverlayWindow({.size = QSize(900, 640), .activate = true}) {}
//   };
//   Window win;
//   auto task = confirmDialog(&win.w, QStringLiteral("删除这只猫？"));
//   win.clickOn(win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm")));

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>

namespace mewstead::test {

struct WindowSetup {
    // How the test learns that the window is on screen.
    enum class Wait {
        verified, // waits for it, and a window never exposed fails the test
        quiet,    // waits for it, and goes on either way
        none,     // shows it and goes on at once
    };
    QSize size = QSize(900, 700);
    bool themed = false;   // filled with the theme's background, as the pages are
    bool activate = false; // asked to be the active window before the wait
    Wait wait = Wait::verified;
};

struct OverlayWindow {
    using Wait = WindowSetup::Wait;
    QWidget w;

    OverlayWindow();
    explicit OverlayWindow(const WindowSetup &setup);
    OverlayWindow(const OverlayWindow &) = delete;
    OverlayWindow &operator=(const OverlayWindow &) = delete;

    OverlayHost *host() const { return OverlayHost::of(const_cast<QWidget *>(&w)); }
    // The first dialog route open in the window, or null.
    DialogRoute *route() const;
    QList<DialogRoute *> routes() const;
    // What the dialog layer holds of type T, or null.
    template <typename T> T *opened() const { return host()->dialogLayer()->findChild<T *>(); }
    // What the open route holds of type T, or null.
    template <typename T> T *inRoute() const
    {
        DialogRoute *r = route();
        return r ? r->findChild<T *>() : nullptr;
    }
    // The toasts shown.
    int toasts() const;

    // A click at `p` in the window's coordinates, through the window as a user's would be.
    void clickAt(QPoint p);
    void clickOn(QWidget *target);
    static void tap(QWidget *target);
};

} // namespace mewstead::test
