// The program's start, in a fixed order: error hooks, the core services, the
// process-wide hooks, then the window with its exit guard and the root view.

#include "desktop/app/backend/backend.h"
#include "desktop/app/growth/growth_task_center.h"
#include "desktop/features/growth_video/present_growth_task_ended.h"
#include "desktop/app/media/media_export_center.h"
#include "desktop/app/system/media_engine.h"
#include "desktop/app/system/updater.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/platform/allocator.h"
#include "desktop/platform/font_matches.h"
#include "desktop/platform/font_warmup.h"
#include "desktop/platform/keychain_secret_store.h"
#include "desktop/platform/qt_translations.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/shell/exit_guard.h"
#include "desktop/shell/program_identity.h"
#include "desktop/shell/register_areas.h"
#include "desktop/shell/root_view.h"
#include "desktop/shell/window_usage.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/net/app_logger.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/storage_notice.h"
#include "shared/core/storage/storage_service.h"
#include "shared/data/services/api_service.h"
#include "shared/domain/category/category_icons.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <cstdio>
#include <QTimer>
#include <future>
#include <memory>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#ifdef MEWSTEAD_START_PROBE
// The start benchmark's build of this program reports its first screens (bench/frame/program_probe.cpp).
void mewsteadStartProbe(RootView *root);
#endif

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

// What the exit guard asks of the two background queues and of the views.
ExitQueues programQueues()
{
    ExitQueues q;
    q.uploadsActive = [] { return UploadCenter::instance().hasActive(); };
    q.uploadCount = [] { return UploadCenter::instance().activeCount(); };
    q.unfinishedExports = [] {
        QList<ExportLeft> left;
        for (const auto &task : MediaExportCenter::instance().unfinished())
            left.append(ExportLeft{task->catName, task->pendingCount(), task->retryableFailed()});
        return left;
    };
    q.pauseUploads = []() -> QCoro::Task<> {
        const int settleMs = ExitGuard::kUploadSettleMs;
        QCoro::Task<> settling = UploadCenter::instance().pauseAllForExitAndSettle(settleMs);
        co_await std::move(settling);
    };
    q.pauseExports = []() -> QCoro::Task<> { co_await MediaExportCenter::instance().pauseAllForExit(); };
    q.unsavedWork = [] { return unsaved::pendingWithin(); };
    return q;
}

// What the first screen's text needs of the font database, read on the font warm-up's thread:
// Qt's list of the fonts (which the theme's families are picked from) and the icon face, added
// before the first text is laid out (adding a font empties Qt's caches of faces and fallback
// lists, and the first screen would make them twice).
void readFontDatabase()
{
    AT::sansFamilies();
    AT::serifFamilies();
    CategoryIcons::fontFamily();
}

// What the login screen's font engines will ask fontconfig, worked out on the warm-up's thread
// while the window's thread builds the screen (3.5 ms of fontconfig's work there otherwise). The
// answers are kept for the start's first second, long enough for the first screen.
constexpr int kFontAnswersKeptMs = 1000;

// Told once the window's thread builds its first view (or will build none): the answers are worked
// out beside that building, not beside the application object's making, which on X11 ends long
// after the fonts are read and would only share its cores with them.
std::promise<void> g_building;
const std::shared_future<void> g_built = g_building.get_future().share();

void prepareFontAnswers()
{
    g_built.wait();
    const QList<QFont> fonts = LoginScreen::fontsOfTheFirstPaint();
    // The texts' faces have their fallback lists read (for a character a face lacks); the icon face not.
    QList<QFont> texts;
    for (const QFont &f : fonts)
        if (f.family() != Glyphs::family())
            texts.append(f);
    fontmatches::prepare(fonts, texts);
}

// Widgets that set no font of their own (a line edit before its style is set, Qt's dialogs)
// take the theme's face rather than Qt's "Sans Serif", which fontconfig resolves by sorting
// every font it has.
void setApplicationFont()
{
    QFont appFont = QApplication::font();
    appFont.setFamilies(AT::sansFamilies());
    QApplication::setFont(appFont);
}

// About what the heap takes from here to the login screen's first paint (its heap is some 10 MiB
// then, 5 of them the window's backing store, taken as it is shown): what is not faulted in
// before is cleared by the kernel, a huge page at a time, while the screen is shown and painted.
constexpr std::size_t kFirstScreenHeap = 11 * 1024 * 1024;
constexpr std::size_t kHeapStep = 2 * 1024 * 1024;

// Faults in the first screen's heap while the window's thread waits for the credential store and
// the fonts, a huge page a turn of the event loop: all of it at once held the loop 1.1 ms, and the
// credential store's answers waited (on X11 its answer is the last the first screen waits for).
// It stops when the fonts are read: what is left is faulted in as it is taken.
void prefaultWhileWaiting(const QFuture<void> &fonts, std::size_t done = 0)
{
    if (done >= kFirstScreenHeap || fonts.isFinished())
        return;
    prefaultHeap(kHeapStep, done);
    QTimer::singleShot(0, [fonts, done] { prefaultWhileWaiting(fonts, done + kHeapStep); });
}

// A text about the merchant's stored data stays long enough to be read.
constexpr int kStorageNoticeMs = 6000;

struct Program {
    std::unique_ptr<RootView> root;
};

QCoro::Task<> start(Program *program)
{
    // The core services and the font database get ready side by side: the credential store
    // answers through the event loop while fontconfig and Qt read the fonts on a thread.
    QCoro::Task<> init = Backend::init();
    QFuture<void> fonts = fontsReady(readFontDatabase, prepareFontAnswers);
    prefaultWhileWaiting(fonts);
    bool servicesReady = true;
    try {
        co_await std::move(init);
    } catch (...) {
        async::reportUncaught(std::current_exception());
        servicesReady = false;
    }
    if (!servicesReady) {
        fontmatches::end();
        g_building.set_value();
        // Nothing after this step can run without the core services: report and stop, once
        // the fonts' reading (which uses the application object) has ended.
        co_await fonts;
        QCoreApplication::exit(1);
        co_return;
    }
    // A stored session opens the workbench, not the login screen: its fonts need no answers ahead.
    if (StorageService::getToken())
        fontmatches::end();
    // What needs no font is done while the fonts are still being read (the credential store
    // answers before them): the hooks and the areas' registrations.
    // Ended growth videos are told by the growth-video desk's presenter.
    GrowthTaskCenter::instance().onEnded = [](const GrowthTaskEnd &end) { presentGrowthTaskEnded(end); };
    // The session-expired handler.
    registerSessionHooks();
    // The areas register their views before the first view is built.
    registerAllAreas();
    co_await fonts;
    QTimer::singleShot(kFontAnswersKeptMs, [] { fontmatches::end(); });
    setApplicationFont();
    async::detach(LocalServices::ensureAll());
    async::detach(Analytics::start());
    async::detach(startUpdater());
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { async::detach(Analytics::flushNow()); });

    // The root view is the window; it creates and starts the workbench controller.
    g_building.set_value();
    program->root = std::make_unique<RootView>();
    RootView *window = program->root.get();
    auto *guard = new ExitGuard(programQueues(), window, window);
    auto *closeGuard = new WindowExitGuard(*guard, window, window);
    closeGuard->flush = [] { return Analytics::flushNow(); };
    watchWindowForUsage(window);

    window->resize(1440, 900);
    window->setMinimumSize(1120, 720);
    window->setWindowTitle(QStringLiteral("栖爪工坊"));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
#ifdef MEWSTEAD_START_PROBE
    mewsteadStartProbe(window);
#endif
    window->show();
    window->raise();
    window->activateWindow();
    // What the stored containers met (one not readable, one set right from its backup, a save that
    // did not land) is told on the window from now on, what was met before it showed at once.
    storagenotice::setPresenter([window = QPointer<QWidget>(window)](const QString &text) {
        if (!window) {
            AppLogger::w(text);
            return;
        }
        toast(window, text, {.duration = kStorageNoticeMs, .error = true});
    });
}
} // namespace

int main(int argc, char **argv)
{
    // --help and --version are answered before anything starts, without a display.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
#ifdef MEWSTEAD_START_PROBE
        // The start benchmark's own switches, read by its probe (bench/frame/program_probe.cpp).
        arguments.removeAll(QStringLiteral("--sign-in"));
        arguments.removeAll(QStringLiteral("--views"));
#endif
        if (const auto answer = identity::answerCommandLine(arguments)) {
            std::fputs(answer->out.toLocal8Bit().constData(), stdout);
            std::fputs(answer->err.toLocal8Bit().constData(), stderr);
            return answer->exitCode;
        }
    }
    // Before any thread: the network thread's download buffers are used again, not refaulted.
    tuneAllocator();
    fontmatches::begin();
    startFontWarmup();
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mewstead"));
    QApplication::setOrganizationName(QStringLiteral("mewstead"));
    QApplication::setApplicationDisplayName(QStringLiteral("栖爪工坊"));
    QApplication::setApplicationVersion(QStringLiteral(MEWSTEAD_VERSION));
    // The window is the installed desktop entry's (its Wayland application id), with the mascot's icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(identity::kDesktopId));
    QGuiApplication::setWindowIcon(identity::programIcon());
    // Only the exit guard ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs speak the program's language.
    installQtTranslations();

    g_previousHandler = qInstallMessageHandler(toolkitMessage);
    async::setUncaughtHandler([](std::exception_ptr e) { recordUncaught(e); });
    // Sound on a machine without a sound device plays muted, and the window says so once.
    mediaengine::setSoundlessNotice(toastNotePresenter());

    static KeychainSecretStore keychain;
    if (!config::testMode())
        SecretStore::install(&keychain);

    Program program;
    async::detach(start(&program));
    const int code = app.exec();
    program.root.reset();
    return code;
}
