// The program's start: error hooks, the core services, then the window.

#include "desktop/data/backend.h"
#include "desktop/data/growth_task_center.h"
#include "desktop/data/updater.h"
#include "desktop/platform/keychain_secret_store.h"
#include "desktop/shell/session_hooks.h"
#include "shared/core/async/async.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/services/analytics.h"
#include "shared/data/services/api_service.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace {
QtMessageHandler g_previousHandler = nullptr;

// Errors of the toolkit are recorded, then passed on to the previous hook.
void toolkitMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        recordError(QStringLiteral("QtMessage"), message);
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QCoro::Task<> startUpdater()
{
    co_await Updater::I().init();
    Updater::I().start();
}

QCoro::Task<> start(QWidget *window)
{
    co_await Backend::init();
    registerSessionHooks();
    async::detach(LocalServices::ensureAll());
    async::detach(Analytics::start());
    async::detach(startUpdater());
    watchWindowForUsage(window);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { async::detach(Analytics::flushNow()); });
    window->resize(1440, 900);
    window->setMinimumSize(1120, 720);
    window->setWindowTitle(QStringLiteral("栖爪工坊"));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->activateWindow();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewstead"));
    QApplication::setOrganizationName(QStringLiteral("mewstead"));
    QApplication::setApplicationDisplayName(QStringLiteral("栖爪工坊"));
    QApplication::setApplicationVersion(QStringLiteral(MEWSTEAD_VERSION));

    g_previousHandler = qInstallMessageHandler(toolkitMessage);
    async::setUncaughtHandler([](std::exception_ptr e) { recordUncaught(e); });

    static KeychainSecretStore keychain;
    if (qEnvironmentVariable("MEWSTEAD_TEST_MODE") != QLatin1String("1"))
        SecretStore::install(&keychain);

    QWidget window;
    async::detach(start(&window));
    return app.exec();
}
