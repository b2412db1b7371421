// The frame benchmark's probe: the program's start, linked as the program is
// (the desktop library and nothing of the tests), against the stand-in named by
// the MEWSTEAD_* host variables. Prints "login <resident KiB>" after the first
// paint of the login screen; with --sign-in it then signs in by password and
// prints "workbench <resident KiB>" a second after the workbench has painted,
// once its first view has had its answers. Then it ends.

#include "desktop/app/backend/backend.h"
#include "desktop/app/system/updater.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/shell/root_view.h"
#include "shared/core/async/async.h"
#include "shared/core/services/analytics.h"
#include "shared/data/services/api_service.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

qint64 residentKib()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void report(const char *what)
{
    std::printf("%s %lld\n", what, static_cast<long long>(residentKib()));
    std::fflush(stdout);
}

// Calls `then` once, on the turn after the first paint of the watched widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : m_then(std::move(then)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && m_then) {
            QTimer::singleShot(0, std::exchange(m_then, nullptr));
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

struct Probe {
    bool signIn = false;
    std::unique_ptr<RootView> root;
    std::unique_ptr<FirstPaint> loginPaint;
    std::unique_ptr<FirstPaint> workbenchPaint;
};

void submitLogin(RootView *root)
{
    auto *login = qobject_cast<LoginScreen *>(root->gate()->content());
    if (!login) {
        std::fprintf(stderr, "no login screen\n");
        QCoreApplication::exit(1);
        return;
    }
    login->selectTab(1);
    login->phoneField()->setText(QStringLiteral("13800000000"));
    login->passwordField()->setText(QStringLiteral("mewstead123"));
    login->setAgreed(true);
    async::detach(login->_submit());
}

QCoro::Task<> startUpdater()
{
    co_await Updater::I().init();
    Updater::I().start();
}

QCoro::Task<> start(Probe *probe)
{
    co_await Backend::init();
    registerSessionHooks();
    async::detach(LocalServices::ensureAll());
    async::detach(Analytics::start());
    async::detach(startUpdater());

    probe->root = std::make_unique<RootView>();
    RootView *r = probe->root.get();
    probe->loginPaint = std::make_unique<FirstPaint>([probe, r] {
        report("login");
        if (!probe->signIn) {
            QCoreApplication::exit(0);
            return;
        }
        submitLogin(r);
    });
    probe->workbenchPaint = std::make_unique<FirstPaint>([] {
        QTimer::singleShot(1000, [] {
            report("workbench");
            QCoreApplication::exit(0);
        });
    });
    auto hook = [probe, r](AuthGate::Screen s) {
        QWidget *content = r->gate()->content();
        if (!content)
            return;
        if (s == AuthGate::Screen::login)
            content->installEventFilter(probe->loginPaint.get());
        else if (s == AuthGate::Screen::workbench)
            content->installEventFilter(probe->workbenchPaint.get());
    };
    QObject::connect(r->gate(), &AuthGate::screenChanged, r, hook);
    hook(r->gate()->screen());
    r->resize(1440, 900);
    r->show();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewstead"));
    QApplication::setOrganizationName(QStringLiteral("mewstead"));
    QApplication::setQuitOnLastWindowClosed(false);
    Probe probe;
    probe.signIn = argc > 1 && std::strcmp(argv[1], "--sign-in") == 0;
    async::detach(start(&probe));
    const int code = app.exec();
    probe.root.reset();
    return code;
}
