#pragma once
// A window holding a login screen against the loopback service, for the
// sign-in tests: the backend fixture, the controller, and helpers to type,
// tap and find what the screen opened in its overlay host.

#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/services/analytics.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace mewstead::test {

struct LoginWindow {
    BackendFixture f;
    WorkbenchController controller;
    QWidget window;
    LoginScreen *screen;

    explicit LoginWindow(QSize size = QSize(900, 700))
    {
        Analytics::takeRecorded();
        window.resize(size);
        screen = new LoginScreen(controller, &window);
        screen->resize(size);
        screen->setQrPollEvery(std::chrono::milliseconds(20));
        OverlayHost::ensure(&window);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    static void tap(QWidget *w) { mewstead::test::tap(w); }

    template <typename T> T *opened() const
    {
        OverlayHost *host = OverlayHost::of(const_cast<QWidget *>(&window));
        return host ? host->dialogLayer()->findChild<T *>() : nullptr;
    }

    QList<AnalyticsEvent> events(const QString &name) const
    {
        QList<AnalyticsEvent> out;
        for (const AnalyticsEvent &e : Analytics::takeRecorded())
            if (e.name == name)
                out << e;
        return out;
    }

    // Signs in on the password tab with a well-formed phone number and password,
    // and waits until the screen has the answer.
    void submitPassword()
    {
        screen->selectTab(1);
        screen->phoneField()->setText(QStringLiteral("13800000000"));
        screen->passwordField()->setText(QStringLiteral("secret1"));
        screen->setAgreed(true);
        await(screen->_submit());
    }

    QString errorShown() const { return screen->error().value_or(QString()); }
};

inline QJsonValue metaValue(const AnalyticsEvent &e, const QString &key)
{
    for (const auto &[k, v] : e.meta)
        if (k == key)
            return v;
    return {};
}

} // namespace mewstead::test
