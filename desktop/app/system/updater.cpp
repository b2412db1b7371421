/*
 * Runs the update cycle as coroutines on one singleton. Timers or a caller start check(), which
 * fetches the manifest, turns it into an UpdateInfo and publishes it through setOffered();
 * install() takes such a value, lets download() stream and hash the file, compares the digest,
 * then renames and reveals the result. m_status ties them together: while it says downloading or
 * installing, check() hands back the standing offer and another install() returns at once. init()
 * must have set m_build before builds are compared, so check() awaits it first. The private
 * setters change the state and emit its signal.
 */
#include "desktop/app/system/updater.h"

#include "desktop/app/prefs/prefs.h"
#include "shared/core/async/async.h"
#include "shared/core/config/hosts.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/crypto/sha256.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/api_client.h"
#include "shared/core/net/interceptor.h"
#include "shared/core/net/system_proxy.h"
#include "shared/core/services/analytics.h"
#include "shared/core/storage/own_file.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/outputs/format_error.h"

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorosignal.h>

namespace {
const QString kAppName = QStringLiteral("栖爪工坊");

// A type of its own, so that install() can report the stage "sha" instead of "other". Thrown both
// when the manifest gave no digest and when the computed one differs.
class DigestMismatch : public AppError {
public:
    DigestMismatch() : AppError(Updater::kDigestFailure) {}
};

class UserAgentStage : public Interceptor {
public:
    void onRequest(ApiRequest &request) override
    {
        request.headers.set("User-Agent", "MewsteadKeeper-Desktop-Updater");
    }
};

// An empty optional means the platform's own shell operations. Either function inside may also be
// unset, so callers test the optional and then the function they need.
std::optional<Updater::Shell> &shellOverride()
{
    static std::optional<Updater::Shell> s;
    return s;
}

// A missing field and a JSON null both become an empty string; a number or another non-string
// value is turned into its text, so a manifest may write a version as 3 or "3".
QString optionalText(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    return v.isString() ? v.toString() : json::textForm(v);
}

// Windows reserves these names whatever the extension or case, so just the part before the first
// dot is compared: "com3.exe" gives "COM3", which has four characters and a digit from 1 to 9, and
// is refused; "COM10" has five and passes.
bool isReservedDeviceName(const QString &name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                   QStringLiteral("NUL")};
    if (fixed.contains(stem))
        return true;
    return stem.size() == 4 &&
           (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
           stem[3] >= u'1' && stem[3] <= u'9';
}

// Install events carry the build and the platform, and at most one more detail.
void trackInstall(const char *name, qint64 build, const char *key = nullptr, const QString &value = {})
{
    AnalyticsMeta m{{QStringLiteral("build"), build}, {QStringLiteral("os"), Analytics::osName()}};
    if (key)
        m.append({QString::fromLatin1(key), value});
    Analytics::track(QString::fromLatin1(name), std::move(m));
}

// `manual` is left out of the event unless given: a reported offer says whether the user asked for
// the check, while suppressed and skipped builds carry the build alone.
void trackBuild(const char *name, qint64 build, std::optional<bool> manual = std::nullopt)
{
    AnalyticsMeta m{{QStringLiteral("build"), build}};
    if (manual)
        m.append({QStringLiteral("manual"), *manual});
    Analytics::track(QString::fromLatin1(name), std::move(m));
}

// So that no cache between us and the content host answers.
QueryList cacheBuster()
{
    return {{QStringLiteral("t"), QString::number(Clock::instance().now().toMSecsSinceEpoch())}};
}
} // namespace

// ---- UpdateInfo -------------------------------------------------------------

qint64 UpdateInfo::_int(const QJsonValue &v)
{
    // Takes a JSON integer as it is and reads other values as decimal text: "42" gives 42.
    // Missing, malformed or overflowing input gives 0, so callers can't tell these from a real 0.
    if (json::isInteger(v))
        return v.toInteger();
    const QString t = text::trim(optionalText(v));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    return ok ? n : 0;
}

std::optional<UpdateInfo> UpdateInfo::parse(const QJsonValue &body, qint64 currentBuild)
{
    const auto parsed = json::objectOrJsonText(body);
    if (!parsed)
        return std::nullopt;
    const QJsonObject m = *parsed;
    UpdateInfo info;
    // A build of 0 or less means the manifest offers nothing, which also covers a missing or
    // unreadable number. The other fields are optional; a missing min_build becomes 0 and so never
    // forces an update.
    info.build = _int(m.value(QLatin1String("build")));
    if (info.build <= 0)
        return std::nullopt;
    info.version = optionalText(m.value(QLatin1String("version")));
    info.notes = text::trim(optionalText(m.value(QLatin1String("notes"))));
    info.releasedAt = optionalText(m.value(QLatin1String("released_at")));
    info.minBuild = _int(m.value(QLatin1String("min_build")));
    info.currentBuild = currentBuild;
    // Only this system's entry: another system's installer is no use here, and without an entry
    // the download page is offered.
    const QJsonValue entry = m.value(platformKey());
    if (entry.isObject()) {
        const QJsonObject w = entry.toObject();
        QJsonValue url = w.value(QLatin1String("url"));
        // "dmg" is consulted only when "url" is missing or null. An empty "url" string does not
        // fall through to it: it leaves info.url unset, and install() then opens the download
        // page.
        if (url.isUndefined() || url.isNull())
            url = w.value(QLatin1String("dmg"));
        const QString address = optionalText(url);
        if (!address.isEmpty())
            info.url = address;
        info.size = _int(w.value(QLatin1String("size")));
        // Left unset when missing or empty, not stored as an empty string, because install() tests
        // for its presence and refuses to download without it.
        const QString sha = optionalText(w.value(QLatin1String("sha256")));
        if (!sha.isEmpty())
            info.sha256 = sha;
    }
    return info;
}

QString UpdateInfo::platformKey()
{
#ifdef Q_OS_WIN
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

QString UpdateInfo::fileName() const
{
    if (!url)
        return {};
    QString raw = *url;
    // The query and fragment go first, since either may contain a slash that would mislead the
    // split below: "/files/tool%20v2.deb?from=a/b" becomes "/files/tool%20v2.deb", then
    // "tool%20v2.deb", then "tool v2.deb".
    const qsizetype cut = raw.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        raw.truncate(cut);
    raw = raw.section(u'/', -1);
    // Decoding comes after the split and before the checks, so an encoded separator is seen as
    // well: "a%2Fb" decodes to "a/b" and is rejected for its slash instead of naming a subfolder.
    const QString name = QUrl::fromPercentEncoding(raw.toUtf8());
    const bool bad =
        name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(u'\\') || name.contains(u':') || name.size() > 200 || name.endsWith(u'.') ||
        name.endsWith(u' ') || isReservedDeviceName(name) ||
        std::any_of(name.begin(), name.end(), [](QChar c) {
            return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>\"|?*").contains(c);
        });
    return bad ? kFallbackName : name;
}

// ---- Updater ----------------------------------------------------------------

Updater &Updater::I()
{
    // Allocated on first use and never deleted, so its destructor does not run during static
    // destruction, when the Qt application object may already be gone.
    static Updater *instance = new Updater;
    return *instance;
}

// Defined here, not in the header, because the header only forward-declares ApiClient and the
// unique_ptr holding it needs the complete type to destroy it.
Updater::Updater() = default;
Updater::~Updater() = default;

ApiClient *Updater::client()
{
    // Built on first use and kept: the manifest request goes through this client, and download()
    // borrows its network manager, so the proxy attached in init() applies to both.
    if (!m_client) {
        m_client = std::make_unique<ApiClient>(ApiClient::Settings{Hosts::cdnHost(), 8'000, 8'000, 20'000});
        m_client->addInterceptor(std::make_shared<UserAgentStage>());
    }
    return m_client.get();
}

QCoro::Task<> Updater::init()
{
    // Tied to the client's network manager, so once per client is enough. resetForTests() clears
    // this flag together with the client, because the next client has a new manager.
    if (!m_proxyAttached) {
        attachSystemProxy(client()->manager());
        m_proxyAttached = true;
    }
    // The build number doubles as the "already read" mark, which makes repeated calls cheap. A
    // build set through setVersionForTests() is 1 or more in practice use of this guard, and is
    // then left alone.
    if (m_build < 1) {
        // The package information is built into the program.
        m_version = QStringLiteral(MEWSTEAD_VERSION);
        m_build = text::trim(QStringLiteral("%1").arg(MEWSTEAD_BUILD_NUMBER)).toLongLong();
        if (m_version.isEmpty()) {
            m_label = kAppName;
        } else {
            m_label =
                kAppName + u' ' + m_version + QStringLiteral("(内部版本 ") + QString::number(m_build) + u')';
            Analytics::setAppVersion(m_version, int(m_build));
        }
        Q_EMIT labelChanged();
    }
    co_return;
}

void Updater::start()
{
    // In test mode m_started stays false and no timer is created. Otherwise a second call returns
    // here, so the timers are not doubled.
    if (m_started || config::testMode())
        return;
    m_started = true;
    m_firstCheck = new QTimer(this);
    m_firstCheck->setSingleShot(true);
    connect(m_firstCheck, &QTimer::timeout, this, [this] { async::detach(check(false)); });
    // The first check comes 20 seconds after start; the periodic timer below then fires each
    // 21,600,000 ms, which is six hours. Both run as unattended checks, so their network failures
    // set no error text.
    m_firstCheck->start(20'000);
    m_periodic = new QTimer(this);
    connect(m_periodic, &QTimer::timeout, this, [this] { async::detach(check(false)); });
    m_periodic->start(21'600'000);
}

QString Updater::manifestUrl()
{
    // The environment variable replaces the whole address, not just the host. check() still puts
    // the result through Hosts::acceptable, so an override is held to the same rule as the
    // built-in address.
    const QString env = text::trim(qEnvironmentVariable("MEWSTEAD_UPDATE_MANIFEST"));
    if (!env.isEmpty())
        return env;
    QString base = Hosts::cdnHost().toString();
    // Trailing slashes are dropped because the path appended below starts with one.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/desktop/latest.json");
}

QUrl Updater::downloadPage()
{
    QUrl u = Hosts::webHost();
    u.setPath(QStringLiteral("/download"));
    return u;
}

QCoro::Task<std::optional<UpdateInfo>> Updater::check(bool manual)
{
    // Needed before the comparison below: with m_build still 0, any manifest build would look
    // newer than the running one.
    co_await init();
    if (m_status == kDownloading || m_status == kInstalling) {
        // A copy: co_return of a member moves from it.
        const std::optional<UpdateInfo> offered = m_offered;
        co_return offered;
    }
    setStatus(kChecking);
    if (manual)
        setError({});
    // Failures end as an empty result instead of an exception. A manual check also sets an error
    // text; a timed one only clears the status, so a machine without network is not told about it
    // at each round.
    try {
        const QUrl url(manifestUrl());
        if (!Hosts::acceptable(url))
            throw PlainException(QStringLiteral("manifest address must be https"));
        auto fetching = client()->get(url.toString(), cacheBuster());
        const ApiResponse answer = co_await std::move(fetching);
        // Recorded once an answer has arrived, even if its body turns out to hold no usable build.
        // A failed request leaves the previous time in place.
        m_lastCheck = Clock::instance().now();
        Q_EMIT lastCheckChanged();
        const std::optional<UpdateInfo> info = UpdateInfo::parse(answer.body, m_build);
        setStatus({});
        if (info && m_build < info->build) {
            // A skipped build stays quiet unless the user asked or the running build is below the
            // manifest's minimum. Running 120 with 130 out and skipped: min_build 125 offers it
            // anyway, since 120 < 125; min_build 110 suppresses it.
            if (manual || m_build < info->minBuild || info->build != Prefs::updateSkippedBuild()) {
                setOffered(info);
                trackBuild("desk.update.available", info->build, manual);
                co_return info;
            }
            trackBuild("desk.update.suppressed", info->build);
            // The offer stands as it was: a manual check may have offered this very build.
            const std::optional<UpdateInfo> standing = m_offered;
            // The quiet build is recorded as passed over only if it is not the one on offer, so a
            // build never appears in both places. With 130 on offer and 130 skipped, passedOver
            // stays empty.
            setOffered(standing, standing && standing->build == info->build ? std::nullopt
                                                                             : std::optional<UpdateInfo>(info));
            co_return std::nullopt;
        }
        // Reached when the manifest is unusable or names a build that is not newer. It withdraws
        // an earlier offer and also clears passedOver, whose argument defaults to empty.
        setOffered(std::nullopt);
        co_return std::nullopt;
    } catch (const std::exception &e) {
        setStatus({});
        if (manual)
            setError(_humanNetError(e));
    } catch (...) {
        setStatus({});
        if (manual)
            setError(QStringLiteral("检查更新没有成功,稍后再试。"));
    }
    co_return std::nullopt;
}

void Updater::skip(const UpdateInfo &info)
{
    trackBuild("desk.update.skip", info.build);
    Prefs::setUpdateSkippedBuild(info.build);
    // An offer for a different build is left standing. When the offer is withdrawn, the build
    // moves to passedOver only if it is newer than the running one.
    if (m_offered && m_offered->build == info.build)
        setOffered(std::nullopt, info.build > m_build ? std::optional<UpdateInfo>(info) : std::nullopt);
}

QString Updater::downloadFolder(qint64 build)
{
    // Per-user cache rather than the shared temporary folder: nobody else can
    // plant or swap a file under the name we are about to reveal.
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache/mewstead");
    // One subfolder per build, so build 130 is stored under ".../mewstead_desktop_update/130" and
    // cannot collide with a file of the same name from another build.
    return QDir::cleanPath(base + QStringLiteral("/mewstead_desktop_update/") + QString::number(build));
}

QString Updater::downloadPath(const UpdateInfo &info)
{
    const QString folder = downloadFolder(info.build);
    QString name = info.fileName();
    if (name.isEmpty())
        name = UpdateInfo::kFallbackName;
    QString path = QDir::cleanPath(folder + u'/' + name);
    // A second guard behind fileName(): the cleaned path must lie directly in the build's folder,
    // neither outside it nor in a subfolder, or the fallback name is used. This keeps the header's
    // promise whatever name comes in.
    if (!path.startsWith(folder + u'/') ||
        QFileInfo(path).dir().absolutePath() != QDir(folder).absolutePath())
        path = folder + u'/' + UpdateInfo::kFallbackName;
    return path;
}

// `info` is taken by value: the coroutine suspends during the download, and download() holds a
// reference to this copy throughout.
QCoro::Task<> Updater::install(UpdateInfo info)
{
    // One download at a time: a second one would write the same file.
    if (m_status == kDownloading || m_status == kInstalling)
        co_return;
    m_installNote.clear();
    trackInstall("desk.update.install.start", info.build);
    // Without an address for this system the user is sent to the download page. m_status is not
    // touched on this path, and installNote() tells the caller why nothing was downloaded.
    if (!info.url) {
        m_installNote = QStringLiteral("no_url");
        trackInstall("desk.update.install.manual", info.build, "why", m_installNote);
        auto opening = openExternal(downloadPage().toString());
        co_await std::move(opening);
        co_return;
    }
    setError({});
    setProgress(0.0);
    setStatus(kDownloading);
    QString stage = QStringLiteral("other");
    try {
        // Refused before any folder is made or byte fetched: without an expected digest the result
        // could not be verified.
        if (!info.sha256)
            throw DigestMismatch();
        const QString folder = downloadFolder(info.build);
        // The folder's mode is set on the folder itself, never through a link at its name.
        if (QFileInfo(folder).isSymLink() || !QDir().mkpath(folder))
            throw PlainException(QStringLiteral("无法创建下载文件夹"));
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString target = downloadPath(info);
        // The bytes go to a ".part" name in the same folder and get the final name only after the
        // digest matches, so an interrupted download never stands under the installer's name.
        const QString part = target + QStringLiteral(".part");
        auto downloading = download(info, part);
        const QString digest = co_await std::move(downloading);
        // The manifest's digest is trimmed and lower-cased first, so upper-case hex or a stray
        // newline does not count as a mismatch.
        if (digest != info.sha256->trimmed().toLower()) {
            QFile::remove(part);
            throw DigestMismatch();
        }
        // QFile::rename does not overwrite an existing file, so one left by an earlier install of
        // the same build has to go first or the rename would fail.
        QFile::remove(target);
        if (!QFile::rename(part, target)) {
            QFile::remove(part);
            throw PlainException(QStringLiteral("无法保存安装包"));
        }
        // Set explicitly, because download() reports no progress when neither the server nor the
        // manifest gives a size.
        setProgress(1.0);
        // "Installing" lasts just while the file is being revealed; the installer itself is not
        // run from here. The status still keeps check() and a second install() out until it is
        // cleared below.
        setStatus(kInstalling);
        auto revealing = revealInFolder(target);
        co_await std::move(revealing);
        setStatus({});
        // Success leaves here. The handlers below record a stage and a message, then fall through
        // to the shared failed status and event. The specific types must stay ahead of
        // std::exception.
        co_return;
    } catch (const TransportError &e) {
        stage = QStringLiteral("net");
        setError(_humanNetError(e));
    } catch (const DigestMismatch &) {
        stage = QStringLiteral("sha");
        setError(kDigestFailure);
    } catch (const std::exception &e) {
        setError(QStringLiteral("安装没有完成:") + plainFailureText(e));
    }
    setStatus(kFailed);
    trackInstall("desk.update.install.fail", info.build, "stage", stage);
}

// Streams the body into partPath and returns the SHA-256 of the bytes written, in hex; comparing
// it is the caller's task. `info` is a reference and must outlive the whole download. Once the
// file is open, the failures detected below remove it before throwing.
QCoro::Task<QString> Updater::download(const UpdateInfo &info, QString partPath)
{
    ApiRequest request;
    request.path = *info.url;
    request.url = QUrl(*info.url);
    if (!request.url.isValid() || !Hosts::acceptable(request.url))
        throw PlainException(QStringLiteral("下载地址不安全"));

    // A fresh file of ours: a link or a file left at the name is removed, never written through.
    QFile file;
    QString openError;
    if (!ownfile::openFresh(file, partPath, &openError))
        throw PlainException(openError);
    ownfile::restrictToOwner(partPath);

    m_cancel = std::make_shared<CancelToken>();
    // A local share keeps the token alive until this coroutine ends, even if m_cancel is reset in
    // the meantime.
    const std::shared_ptr<CancelToken> cancel = m_cancel;
    QNetworkRequest nr(request.url);
    // This request goes straight to the network manager, not through ApiClient::get, so the header
    // that UserAgentStage adds has to be set by hand.
    nr.setRawHeader("User-Agent", "MewsteadKeeper-Desktop-Updater");
    // Redirects are followed only to addresses we would have accepted in the first place.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    nr.setMaximumRedirectsAllowed(5);
    // Zero switches off Qt's own transfer timeout; the watchdog below does the timing and can tell
    // a slow connect from a stalled transfer.
    nr.setTransferTimeout(0);
    std::unique_ptr<QNetworkReply> reply(client()->manager()->get(nr));
    // Small read buffer: the body goes to disk as it arrives, never all in memory.
    reply->setReadBufferSize(1 << 20);

    // Hashed as it arrives, so that the digest is there when the last byte is.
    Sha256 hash;
    // Timeout, cancel, refused redirect and failed write all end in reply->abort(), which leaves
    // the reply with the same cancellation error. Each cause is therefore noted before the abort
    // and examined after the wait.
    bool writeFailed = false;
    bool cancelled = false;
    std::optional<TransportKind> timedOut;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    TransportKind phase = TransportKind::ConnectionTimeout;
    QObject::connect(&watchdog, &QTimer::timeout, reply.get(), [&] {
        timedOut = phase;
        reply->abort();
    });
    watchdog.start(client()->settings().connectTimeoutMs);
    // Restarted with the headers and with each chunk, so the 600,000 ms, ten minutes, limit the
    // silence between arrivals and not the length of the download. Until the first headers the
    // shorter connect timeout applies.
    const auto receiving = [&] {
        phase = TransportKind::ReceiveTimeout;
        watchdog.start(600'000);
    };
    bool badRedirect = false;
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl &to) {
        if (Hosts::acceptable(to)) {
            // Under the user-verified policy Qt does not follow a redirect until this signal is
            // emitted on the reply.
            Q_EMIT reply->redirectAllowed();
        } else {
            badRedirect = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), receiving);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        receiving();
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Read even when the status is an error: the read buffer is limited, and unread bytes
        // would stall the transfer before it could finish.
        const QByteArray chunk = reply->readAll();
        if (code.isValid() && (code.toInt() < 200 || code.toInt() > 299))
            return; // an error page: not part of the file
        hash.add(chunk);
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
    });
    const qint64 manifestSize = info.size.value_or(0);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, this,
                     [this, manifestSize](qint64 got, qint64 total) {
                         // Qt gives -1 when the server sends no length, and the manifest's size
                         // steps in: 20 MB of 80 MB gives 0.25. That size may be too small, as
                         // with 90 MB received, hence the clamp to 1.0. With neither known the
                         // progress stays put.
                         if (total < 1)
                             total = manifestSize;
                         if (total > 0)
                             setProgress(std::clamp(double(got) / double(total), 0.0, 1.0));
                     });
    QObject::connect(cancel.get(), &CancelToken::cancelled, reply.get(), [&] {
        cancelled = true;
        reply->abort();
    });

    // A reply that has already finished will not signal again, so waiting for it would never
    // resume.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    watchdog.stop();
    // Bytes that arrived without a last readyRead still belong in both the hash and the file.
    if (reply->bytesAvailable() > 0 && !writeFailed) {
        const QByteArray rest = reply->readAll();
        hash.add(rest);
        writeFailed = file.write(rest) != rest.size();
    }
    // QFile buffers its writes, so a full disk may show up only here; the result is checked below
    // together with writeFailed.
    const bool flushed = file.flush();
    file.close();
    // The transfer is over: from here on cancelDownload() finds no token and does nothing.
    m_cancel.reset();

    // Always throws; the return type is only nominal. The partial file is removed first, after the
    // close above, since Windows does not delete an open file.
    const auto failWith = [&](TransportError e) -> QString {
        QFile::remove(partPath);
        throw e;
    };
    if (timedOut)
        failWith(TransportError(*timedOut, request, std::nullopt, QStringLiteral("timed out")));
    if (cancelled)
        failWith(TransportError(TransportKind::Cancel, request, std::nullopt, QStringLiteral("cancelled")));
    if (badRedirect) {
        QFile::remove(partPath);
        throw PlainException(QStringLiteral("下载地址不安全"));
    }
    if (writeFailed || !flushed) {
        QFile::remove(partPath);
        throw PlainException(QStringLiteral("写入安装包失败"));
    }
    // Examined before reply->error(), because Qt reports an HTTP failure there too: a 404 would be
    // classed as Unknown below, and the status number shown to the user would be lost.
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid() && (code.toInt() < 200 || code.toInt() > 299)) {
        ApiResponse r;
        r.status = code.toInt();
        failWith(TransportError(TransportKind::BadResponse, request, r,
                                QStringLiteral("status ") + code.toString()));
    }
    if (reply->error() != QNetworkReply::NoError) {
        // Relies on the order of Qt's enum: the codes below SslHandshakeFailedError are
        // connection-level failures, and the proxy errors form a range of their own. The rest,
        // such as content errors, become Unknown.
        const TransportKind kind = reply->error() == QNetworkReply::SslHandshakeFailedError
                                       ? TransportKind::BadCertificate
                                   : reply->error() < QNetworkReply::SslHandshakeFailedError ||
                                           (reply->error() >= QNetworkReply::ProxyConnectionRefusedError &&
                                            reply->error() <= QNetworkReply::UnknownProxyError)
                                       ? TransportKind::ConnectionError
                                       : TransportKind::Unknown;
        failWith(TransportError(kind, request, std::nullopt, ApiClient::replyErrorText(reply.get())));
    }
    co_return hash.hex();
}

void Updater::cancelDownload()
{
    // Only signals the token. The handler in download() aborts the reply, and the coroutine then
    // removes the partial file and throws as it resumes.
    if (m_cancel)
        m_cancel->cancel();
}

QString Updater::_humanNetError(const std::exception &error)
{
    // Exceptions other than TransportError, such as a refused manifest address, get the general
    // text; their own message is not shown.
    const auto *t = dynamic_cast<const TransportError *>(&error);
    if (!t)
        return QStringLiteral("检查更新没有成功,稍后再试。");
    switch (t->kind()) {
    case TransportKind::ConnectionTimeout:
    case TransportKind::SendTimeout:
    case TransportKind::ReceiveTimeout:
    case TransportKind::ConnectionError:
        return QStringLiteral("网络不通,稍后再试。");
    case TransportKind::BadResponse: {
        const auto status = t->status();
        return QStringLiteral("更新服务暂时不可用(") +
               (status ? QString::number(*status) : QStringLiteral("-")) + QStringLiteral(")。");
    }
    default:
        return QStringLiteral("检查更新没有成功,稍后再试。");
    }
}

QCoro::Task<> Updater::openExternal(QString target)
{
    // AssumeLocalFile makes a bare name such as "notes.txt" a file in the current directory
    // instead of a guessed web host; a target with a scheme is kept as a URL.
    const QUrl url = QUrl::fromUserInput(target, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (const auto &shell = shellOverride(); shell && shell->open)
        shell->open(url);
    else
        QDesktopServices::openUrl(url);
    co_return;
}

QCoro::Task<> Updater::revealInFolder(QString path)
{
    if (const auto &shell = shellOverride(); shell && shell->reveal) {
        shell->reveal(path);
        co_return;
    }
#ifdef Q_OS_WIN
    // A program and one argument: nothing here passes through a command interpreter.
    QProcess process;
    process.setProgram(QStringLiteral("explorer.exe"));
    // Explorer reads "/select,<path>" itself; the path is quoted for it, not for a shell.
    process.setNativeArguments(QStringLiteral("/select,\"") + QDir::toNativeSeparators(path) + u'"');
    process.start();
    // The wait also keeps `process` alive: destroying a QProcess that is still running kills the
    // program. If it has not started within five seconds, the wait is skipped.
    if (process.waitForStarted(5000))
        co_await qCoro(&process, &QProcess::finished);
#elif defined(Q_OS_MACOS)
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#else
    // The desktop's file manager selects the file (freedesktop's FileManager1 interface, which
    // Nautilus, Dolphin, Nemo, Caja and Thunar answer on the session bus); without a bus or a file
    // manager that answers, its folder is opened. Qt D-Bus is mapped already: Qt Gui links it.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    bool selected = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            fileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes URIs, not paths, so the file is passed as a fully encoded file URL, with
        // a space written as %20.
        call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
        QDBusPendingCallWatcher watcher(bus.asyncCall(call, 5000));
        if (!watcher.isFinished())
            co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        // An error covers a missing service, a refusal and the 5000 ms timeout alike; each leads
        // to opening the folder below.
        selected = !watcher.isError();
    }
    if (!selected)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absolute).absolutePath()));
#endif
    co_return;
}

void Updater::setShellForTests(std::optional<Shell> shell)
{
    shellOverride() = std::move(shell);
}

// With a build of 1 or more, init() keeps these values and leaves the label as it is; with 0 it
// would read the built-in ones over them.
void Updater::setVersionForTests(QString version, qint64 build)
{
    m_version = std::move(version);
    m_build = build;
}

// Returns the singleton to its unstarted state without emitting signals. No check or download may
// be running, since the client they use is destroyed here. The shell override is separate and
// stays in place.
void Updater::resetForTests()
{
    delete m_firstCheck;
    delete m_periodic;
    m_firstCheck = m_periodic = nullptr;
    m_offered.reset();
    m_passedOver.reset();
    m_status.clear();
    m_progress = 0.0;
    m_error.clear();
    m_label.clear();
    m_lastCheck.reset();
    m_version.clear();
    m_build = 0;
    m_installNote.clear();
    m_cancel.reset();
    m_started = false;
    m_proxyAttached = false;
    m_client.reset();
}

void Updater::setOffered(std::optional<UpdateInfo> info, std::optional<UpdateInfo> passedOver)
{
    // Both values are replaced before the signal, so a listener sees a matching pair. Unlike the
    // setters below, this one emits on each call, even if nothing changed.
    m_offered = std::move(info);
    m_passedOver = std::move(passedOver);
    Q_EMIT offeredChanged();
}

void Updater::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void Updater::setProgress(double progress)
{
    // qFuzzyCompare is relative, so near 0.0 it treats even tiny differences as changes. Adding
    // 1.0 to both sides gives a usable tolerance over the 0 to 1 range.
    if (qFuzzyCompare(m_progress + 1.0, progress + 1.0))
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

void Updater::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}
