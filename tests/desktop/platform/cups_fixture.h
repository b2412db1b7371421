#pragma once
// A printing system of the test's own: a cupsd on a Unix socket in a temporary
// folder with two cups-pdf queues, "tx-first" (the default) and "tx-second".
// CUPS_SERVER points libcups (and so Qt's print support) at it for the fixture's
// life. `skipReason()` says why it could not start (no cupsd, no cups-pdf, not
// root: the cups-pdf backend runs only as root).
//
// cups-pdf writes each job to ~/PDF of the submitting user (the passwd home, not
// $HOME), named after the job title and ending in "job_<id>.pdf".

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace mewstead::test {

class CupsFixture {
public:
    CupsFixture();
    ~CupsFixture();
    CupsFixture(const CupsFixture &) = delete;
    CupsFixture &operator=(const CupsFixture &) = delete;

    const QString &skipReason() const { return m_skip; }
    bool ready() const { return m_skip.isEmpty(); }

    // Runs a CUPS tool against this server and gives its standard output.
    QString tool(const QString &program, const QStringList &args) const;
    // Ids of the completed jobs of a queue, in order.
    QList<int> completedJobs(const QString &queue) const;
    // Waits until the queue has `n` completed jobs.
    bool waitForCompleted(const QString &queue, int n, int timeoutMs = 30'000) const;
    // The PDF that cups-pdf wrote for a job, empty when none.
    QString outputOf(int jobId) const;
    QString logPath() const { return m_dir.path() + QStringLiteral("/logs/error_log"); }

private:
    // Under /tmp itself: cupsd's filters run as "lp" and must reach the spool.
    QTemporaryDir m_dir{QStringLiteral("/tmp/mewstead-cups-XXXXXX")};
    QProcess m_cupsd;
    QString m_skip;
    std::optional<QByteArray> m_previousServer;
};

} // namespace mewstead::test
