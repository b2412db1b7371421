/*
 * Gives a retouch test a fake server, a signed-in session and a window, and the lookups to read
 * what the views show. The retouch desk, the token and the cat asker are global, so the
 * constructor sets them up from a clean state, and the destructor clears the asker and the desk
 * again. Tests change the fake service's data, then look at the window's open route and its
 * toasts.
 */
#pragma once
// The retouch views over a loopback fake retouch service, signed in, the
// window in front (a fake the test moves), the desktop presenter installed:
//
//   RetouchFixture f;
//   async::detach(showRetouchDialog(&f.win.w, f.source()));
//   RetouchDialog *d = f.dialog();

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_banners.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_retouch_service.h"
#include "tests/support/screen/overlay_window.h"

#include <QJsonDocument>
#include <QTest>

namespace mewstead::test {

class RetouchForegroundFake : public RetouchForeground {
public:
    bool foreground() const override { return on; }
    // Emits even when the value stays the same.
    void set(bool v)
    {
        on = v;
        Q_EMIT changed(v);
    }
    bool on = true;
};

struct RetouchFixture {
    // Declared first because the fake service is built on its server; destruction runs in reverse.
    BackendFixture backend;
    FakeRetouchService rt{backend.server};
    RetouchForegroundFake fg;
    OverlayWindow win{WindowSetup{.size = QSize(1280, 900), .activate = true}};

    RetouchFixture()
    {
        // Drops what an earlier test left, before the fake foreground is installed.
        RetouchDesk::resetForTests();
        StorageService::setToken(QStringLiteral("t"));
        RetouchDesk::setForegroundForTests(&fg);
        setRtCatAsker({});
    }
    ~RetouchFixture()
    {
        setRtCatAsker({});
        // Runs before the members are destroyed, so fg still exists while the desk is reset.
        RetouchDesk::resetForTests();
    }

    RetouchSource source(std::optional<qint64> catId = 7) const
    {
        return RetouchSource{QStringLiteral("https://img.example.com/cats/a.jpg"), catId, QStringLiteral("云朵"),
                             QStringLiteral("album")};
    }
    RetouchWatcher *watcher() { return await(ensureRetouchWatcher()); }
    template <typename T> T *opened() const { return win.inRoute<T>(); }
    RetouchDialog *dialog() const { return win.inRoute<RetouchDialog>(); }
    template <typename T = QWidget> T *find(QWidget *in, const QString &name) const
    {
        return in ? in->findChild<T *>(name) : nullptr;
    }
    QStringList toasts() const
    {
        QStringList out;
        for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
            if (!t->closing())
                out.append(t->message());
        return out;
    }
    ToastView *toastWith(const QString &text) const
    {
        for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
            if (t->message() == text && !t->closing())
                return t;
        return nullptr;
    }
    int posts(const QString &path) const { return backend.server.count("POST", path); }
    QJsonObject lastBody() const { return QJsonDocument::fromJson(backend.server.last().body).object(); }
    // Reads the fake server's present record, which a view may not have received yet.
    RetouchJob job(qint64 id) const { return RetouchJob::fromJson(rt.jobs.value(id)); }
};

} // namespace mewstead::test
