/*
 * Brings up a private cupsd for a test and reads back what was printed through it. The constructor
 * checks what the machine offers, writes two configuration files, starts the daemon and then
 * points CUPS_SERVER at its socket, which the command-line tools inherit. Each early return leaves
 * its reason in m_skip, so a test asks ready() first. Job queries parse the text that lpstat
 * prints through tool(), and a job id found there leads outputOf() to the PDF.
 */
#include "tests/desktop/platform/cups_fixture.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace mewstead::test {

namespace {

const char *const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

} // namespace

CupsFixture::CupsFixture()
{
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty()) {
        m_skip = QStringLiteral("cupsd is not installed (scripts/setup installs cups)");
        return;
    }
    if (!QFileInfo::exists(QString::fromLatin1(kPpd)) || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) {
        m_skip = QStringLiteral("cups-pdf is not installed (scripts/setup installs printer-driver-cups-pdf)");
        return;
    }
    if (geteuid() != 0) {
        m_skip = QStringLiteral("the cups-pdf backend runs only for a cupsd started as root");
        return;
    }
    const QString d = m_dir.path();
    for (const char *sub : {"spool", "cache", "state", "logs", "ppd"})
        QDir(d).mkpath(QString::fromLatin1(sub));
    // QTemporaryDir makes its folder for the owner alone; 0755 lets lp pass through while only the
    // owner may write.
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                 QFileDevice::ExeOther);
    const QString socket = d + QStringLiteral("/cups.sock");
    // Listening on the socket alone takes no TCP port. The policy requires no user, so lpadmin can
    // add queues without a password.
    writeFile(d + QStringLiteral("/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(socket));
    writeFile(d + QStringLiteral("/cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                             "AccessLog %1/logs/access_log\nErrorLog %1/logs/error_log\nPageLog %1/logs/page_log\n"
                             "TempDir %1/spool\nUser lp\nGroup lp\n")
                  .arg(d));
    m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With -f cupsd stays in the foreground; otherwise it would fork, and m_cupsd would follow a
    // parent that has already exited.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(5000)) {
        m_skip = QStringLiteral("cupsd could not start: ") + m_cupsd.errorString();
        return;
    }
    // The socket appears when cupsd listens.
    for (int i = 0; i < 100 && !QFileInfo::exists(socket); ++i) {
        // A daemon that exited will never make the socket, so the wait of about 5 s (100 times 50
        // ms) ends early.
        if (m_cupsd.state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    if (!QFileInfo::exists(socket)) {
        m_skip = QStringLiteral("cupsd did not start listening (see %1/logs/error_log)").arg(d);
        return;
    }
    // Saved before it is overwritten; the optional tells an unset variable from one set to empty.
    if (qEnvironmentVariableIsSet("CUPS_SERVER"))
        m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", socket.toUtf8());
    // The -E must follow -p: there it enables the queue and accepts jobs, while before -p it asks
    // for encryption.
    for (const QString &q : {QStringLiteral("tx-first"), QStringLiteral("tx-second")})
        tool(QStringLiteral("lpadmin"), {QStringLiteral("-p"), q, QStringLiteral("-E"), QStringLiteral("-v"),
                                         QStringLiteral("cups-pdf:/"), QStringLiteral("-P"), QString::fromLatin1(kPpd)});
    tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("tx-first")});
    // tool() gives no exit code, so the queue list shows whether lpadmin worked.
    if (!tool(QStringLiteral("lpstat"), {QStringLiteral("-p")}).contains(QStringLiteral("tx-second")))
        m_skip = QStringLiteral("the cups-pdf queues could not be added");
}

CupsFixture::~CupsFixture()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }
    if (m_previousServer)
        qputenv("CUPS_SERVER", *m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
}

QString CupsFixture::tool(const QString &program, const QStringList &args) const
{
    QProcess p;
    p.start(program, args);
    // A program that cannot start gives an empty string; one still running after 20 s gives what
    // it printed so far and is killed with p.
    p.waitForFinished(20'000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<int> CupsFixture::completedJobs(const QString &queue) const
{
    QList<int> out;
    // lpstat applies -W only to an -o that comes after it.
    const QString listing = tool(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                                            QStringLiteral("-o"), queue});
    // A line starting "tx-first-12 " gives 12.
    const QRegularExpression re(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue)),
                                QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(listing); it.hasNext();)
        out.append(it.next().captured(1).toInt());
    return out;
}

bool CupsFixture::waitForCompleted(const QString &queue, int n, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // n counts all completed jobs of the queue, not new ones: after two earlier jobs, waiting
        // for the next takes n = 3.
        if (completedJobs(queue).size() >= n)
            return true;
        QThread::msleep(200);
    }
    return false;
}

QString CupsFixture::outputOf(int jobId) const
{
    const passwd *pw = getpwuid(geteuid());
    if (!pw)
        return {};
    const QDir out(QString::fromLocal8Bit(pw->pw_dir) + QStringLiteral("/PDF"));
    // Job ids start over with each fresh spool, so older runs may have left the same id; sorting
    // by time puts the newest first.
    const QStringList files = out.entryList({QStringLiteral("*job_%1.pdf").arg(jobId)}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : out.filePath(files.first());
}

} // namespace mewstead::test
