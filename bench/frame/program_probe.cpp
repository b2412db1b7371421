// The start benchmark's watch over the program itself: `desktop/main.cpp` built
// with MEWSTEAD_START_PROBE calls `mewsteadStartProbe` once its window is shown,
// so that everything the program does at start (the areas, the export dock, the
// exit guard, the keychain) is measured. Prints "<label> <resident KiB>" and
// "<label>-pss <proportional KiB>" for: "login" on the turn after the login
// screen's first paint; with --sign-in, "workbench" a second after the workbench
// has painted (it signs in by password against the stand-in); with --views as
// well, "views" after the cat register (with the first cat's dossier beside it)
// and the treatment desk have been opened, two seconds each. Then it ends.
//
// Two switches for finding where the memory goes: MEWSTEAD_PROBE_SMAPS=<folder>
// leaves /proc/self/smaps there at each report ("smaps.login", ...), mapping by
// mapping; MEWSTEAD_PROBE_QUICK_EXIT=1 ends the process at once after its last
// report, so that heaptrack's list of what was never freed is what was live then.

#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/shell/root_view.h"
#include "shared/core/async/async.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

qint64 statusKib(const char *file, const char *key)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// How many shared libraries are mapped.
qint64 librariesMapped()
{
    QFile f(QStringLiteral("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> libs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.contains(".so"))
            libs.insert(line.mid(at));
    }
    return libs.size();
}

// A copy of /proc/self/smaps in `folder`, named after the report.
void keepSmaps(const QString &folder, const char *what)
{
    QFile in(QStringLiteral("/proc/self/smaps"));
    QFile out(folder + QStringLiteral("/smaps.") + QString::fromLatin1(what));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.readAll()); // a /proc file has no size: read, not copied
}

void report(const char *what)
{
    if (const QString folder = qEnvironmentVariable("MEWSTEAD_PROBE_SMAPS"); !folder.isEmpty())
        keepSmaps(folder, what);
    // The moment's line goes out first: the benchmark times the moment by it, and walking the
    // mappings for the other two takes a few milliseconds more, the more the process has mapped.
    std::printf("%s %lld\n", what, static_cast<long long>(statusKib("/proc/self/status", "VmRSS:")));
    std::fflush(stdout);
    std::printf("%s-libs %lld\n", what, static_cast<long long>(librariesMapped()));
    std::printf("%s-pss %lld\n", what, static_cast<long long>(statusKib("/proc/self/smaps_rollup", "Pss:")));
    std::fflush(stdout);
}

// The run's last report made: ends the program, at once when asked to.
void finish()
{
    if (qEnvironmentVariableIntValue("MEWSTEAD_PROBE_QUICK_EXIT") == 1)
        _exit(0);
    QCoreApplication::exit(0);
}

// Calls `then` once, on the turn after the first paint of the watched widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then, QObject *parent) : QObject(parent), m_then(std::move(then)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && m_then)
            QTimer::singleShot(0, std::exchange(m_then, nullptr));
        return false;
    }

private:
    std::function<void()> m_then;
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

void openViews(RootView *root)
{
    WorkbenchController &c = root->controller();
    c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
    QTimer::singleShot(2000, root, [root] {
        root->controller().dispatch(ViewIntent{QStringLiteral("treatment"), {}, ViewSource::rail});
        QTimer::singleShot(2000, root, [] {
            report("views");
            finish();
        });
    });
}

} // namespace

void mewsteadStartProbe(RootView *root)
{
    const QStringList args = QCoreApplication::arguments();
    const bool signIn = args.contains(QStringLiteral("--sign-in"));
    const bool views = args.contains(QStringLiteral("--views"));
    auto *loginPaint = new FirstPaint(
        [root, signIn] {
            report("login");
            if (!signIn) {
                finish();
                return;
            }
            submitLogin(root);
        },
        root);
    auto *workbenchPaint = new FirstPaint(
        [root, views] {
            QTimer::singleShot(1000, root, [root, views] {
                report("workbench");
                if (views)
                    openViews(root);
                else
                    finish();
            });
        },
        root);
    auto hook = [root, loginPaint, workbenchPaint](AuthGate::Screen s) {
        QWidget *content = root->gate()->content();
        if (!content)
            return;
        if (s == AuthGate::Screen::login)
            content->installEventFilter(loginPaint);
        else if (s == AuthGate::Screen::workbench)
            content->installEventFilter(workbenchPaint);
    };
    QObject::connect(root->gate(), &AuthGate::screenChanged, root, hook);
    hook(root->gate()->screen());
}
