/*
 * Makes font faces available to Qt: each is read from the cache folder or downloaded, checked,
 * registered and then announced by raising a generation counter that text caches compare against.
 * A request runs from ensure through ensureOne, which lets callers share one running load per
 * face, to load, which turns failures into a logged false. Code that cannot go on without its
 * fonts calls requireReady, which throws instead. The shared state sits in one static without a
 * lock, so calls belong on one thread; only the unpacking and hashing run on a worker.
 */
#include "shared/core/gv4/overlay/gv_fonts.h"

#include "shared/core/async/async.h"
#include "shared/core/config/hosts.h"
#include "shared/core/crypto/sha256.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/net/reply_watch.h"
#include "shared/core/storage/own_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>
#include <algorithm>
#include <zlib.h>

namespace {

// Limits for three stages of a download: until the request is sent, until the headers arrive, and
// from the headers to the end of the body. The first two clocks start together.
constexpr int kConnectMs = 15000;
constexpr int kHeadMs = 120000;
constexpr int kBodyMs = 300000;

struct State {
    std::optional<QList<GvFontFace>> injected;
    QSet<QString> loaded;
    // Loads still running, by face key, so a second request for a face joins the first.
    QHash<QString, async::Shared<bool>> pending;
    // Goes up by one for each face loaded; layouts and width caches made under a smaller number
    // are out of date.
    qint64 generation = 0;
    std::optional<QString> dir;
    QHash<QString, QString> standIns; // face family -> the family its file registered
};

State &state()
{
    static State s;
    return s;
}

class FontHttpError : public std::exception {
public:
    explicit FontHttpError(int status)
        : m_text(QStringLiteral("HTTP ") + QString::number(status)), m_utf8(m_text.toUtf8())
    {
    }
    // The pointer stays valid as long as the exception because m_utf8 owns the bytes. m_utf8 is
    // built from m_text, so m_text must stay declared before it.
    const char *what() const noexcept override { return m_utf8.constData(); }
    QString m_text;
    QByteArray m_utf8;
};

class FontError : public std::exception {
public:
    explicit FontError(QString t) : m_text(std::move(t)), m_utf8(m_text.toUtf8()) {}
    const char *what() const noexcept override { return m_utf8.constData(); }
    QString m_text;
    QByteArray m_utf8;
};

QString errorText(std::exception_ptr e)
{
    // Rethrows to find the type. The specific handlers must stay ahead of std::exception, which
    // would otherwise catch the two classes above.
    try {
        std::rethrow_exception(e);
    } catch (const GvFontFormatError &x) {
        return x.message + QStringLiteral(" (") + x.file + u')';
    } catch (const FontHttpError &x) {
        return x.m_text;
    } catch (const FontError &x) {
        return x.m_text;
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("?");
    }
}

// The pointer leads into the current face list and is good only until that list is replaced, so a
// caller that suspends must copy the face first.
const GvFontFace *faceOf(const QString &key)
{
    for (const GvFontFace &f : GvFonts::faces()) {
        if (f.key() == key)
            return &f;
    }
    return nullptr;
}

// Keeps the order in which the keys first appear.
QStringList distinct(const QStringList &keys)
{
    QStringList out;
    for (const QString &k : keys) {
        if (!out.contains(k))
            out.append(k);
    }
    return out;
}

// The cache folder, created and cleaned once; nothing when it cannot be made.
std::optional<QString> openDir()
{
    State &s = state();
    // Only success is remembered; after a failure the next call tries again.
    if (s.dir)
        return s.dir;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    const QString path = base + QStringLiteral("/gv4_fonts");
    if (!QDir().mkpath(path))
        return std::nullopt;
    QSet<QString> names;
    for (const GvFontFace &f : GvFonts::faces()) {
        if (!f.file.isEmpty())
            names.insert(f.file);
    }
    QStringList failed;
    for (const QString &name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Whatever the face list does not name goes, including ".part" files left by an
        // interrupted write. A file that cannot be removed is logged and does not stop the cache
        // from being used.
        if (!names.contains(name) && !QFile::remove(path + u'/' + name))
            failed.append(name);
    }
    if (!failed.isEmpty())
        qDebug().noquote() << QStringLiteral("[gv4] 字体缓存清理没做完:") + failed.join(QStringLiteral(", "));
    s.dir = path;
    return s.dir;
}

// The most a face's download may bring: its file, packed or not, with room for a gzip of
// another level. A longer body (a wrong or endless answer) is cut as it arrives, not held.
qint64 downloadCap(const GvFontFace &face)
{
    // For 10,000,000 bytes unpacked and 6,000,000 packed the cap is 10,000,000 + 156,250. The
    // fixed allowance of 65,536 takes over for faces below 4 MiB.
    return std::max(face.size, face.packedSize) + std::max<qint64>(face.size / 64, 65536);
}

// Returns the whole body of a 200 answer and throws for anything else. The arguments are taken by
// value because the coroutine still needs them after its caller has moved on.
QCoro::Task<QByteArray> download(QUrl url, qint64 maxBytes, QString file)
{
    // Must outlive the reply, so it lives in the coroutine's frame along with the timers and flags
    // that the handlers below capture by reference.
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    // Follows redirects, but not from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<QNetworkReply> reply = nam.get(req);
    bool tooLarge = false;
    // The body waits unread in the reply until it ends, so what it holds is what has arrived.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&tooLarge, reply, maxBytes] {
        if (reply && !tooLarge && reply->bytesAvailable() > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    bool timedOut = false;
    QTimer connectTimer, headTimer, bodyTimer;
    for (QTimer *t : {&connectTimer, &headTimer, &bodyTimer}) {
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, reply, [&timedOut, reply] {
            // Noted before the abort, because an aborted reply looks the same whatever the cause.
            timedOut = true;
            if (reply)
                reply->abort();
        });
    }
    connectTimer.start(kConnectMs);
    headTimer.start(kHeadMs);
    QObject::connect(reply, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        connectTimer.stop();
        headTimer.stop();
        // The headers can be reported more than once; the body's clock keeps running from the
        // first report.
        if (!bodyTimer.isActive())
            bodyTimer.start(kBodyMs);
    });
    co_await replyEnded(reply);
    connectTimer.stop();
    headTimer.stop();
    bodyTimer.stop();
    // The reply may have been destroyed during the wait, which the QPointer shows as null.
    if (!reply)
        throw FontError(QStringLiteral("下载中断"));
    // Status, error and body are taken out before the reply is given up below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError err = reply->error();
    QByteArray body = reply->readAll();
    reply->abort();
    reply->deleteLater();
    // The order decides which cause is reported. A timeout comes first because its abort also
    // leaves an error; a bad status such as 404 comes before an oversized body.
    if (timedOut)
        throw FontError(QStringLiteral("下载超时"));
    // Status 0 means that no HTTP answer came; it falls through to the general failure below.
    if (status != 0 && status != 200)
        throw FontHttpError(status);
    if (tooLarge)
        throw GvFontFormatError(QStringLiteral("字体文件校验不过"), file);
    if (err != QNetworkReply::NoError || status != 200)
        throw FontError(QStringLiteral("下载失败"));
    co_return body;
}

struct Bytes {
    QByteArray data;
    // Tells load whether a failed registration may be the cached copy's fault and is worth one
    // fresh download.
    bool fromCache = false;
};

// Returns the unpacked font, from the cache when a usable copy is there and skipCache is false,
// otherwise by download, decoding and storing. Throws when any of these steps fails.
QCoro::Task<Bytes> bytesOf(GvFontFace face, bool skipCache)
{
    const std::optional<QString> dir = openDir();
    if (!dir)
        throw FontError(QStringLiteral("字体缓存目录建不起来"));
    const QString path = *dir + u'/' + face.file;
    // The cache's own files only: a link at the name is never followed and a pipe never waited on;
    // whatever is not a usable face file of ours is removed (the entry itself) and fetched again.
    const ownfile::ReadResult cached = skipCache ? ownfile::ReadResult{} : ownfile::read(path);
    if (cached.state == ownfile::ReadResult::State::Read && cached.bytes.size() == face.size &&
        gvLooksLikeFont(cached.bytes))
        co_return Bytes{cached.bytes, true};
    if (cached.state != ownfile::ReadResult::State::Missing)
        QFile::remove(path);
    QUrl url = Hosts::cdnHost();
    // A trailing slash on the host's path is cut first, so "/a" and "/a/" both lead to
    // "/a/static/fonts/gv4/".
    url.setPath(url.path().chopped(url.path().endsWith(u'/') ? 1 : 0) + QStringLiteral("/static/fonts/gv4/") +
                face.file + QStringLiteral(".gz"));
    const QByteArray packed = co_await download(url, downloadCap(face), face.file);
    // The worker gets its own copies of these and so does not depend on the coroutine's frame.
    const qint64 size = face.size;
    const QString file = face.file, sha = face.sha256;
    // The worker hands a refusal back as a value: QtConcurrent would wrap a foreign exception.
    QFuture<std::optional<QByteArray>> job = QtConcurrent::run([packed, size, file, sha]() -> std::optional<QByteArray> {
        try {
            return gvFontDecode(packed, size, file, sha);
        } catch (const GvFontFormatError &) {
            return std::nullopt;
        }
    });
    const std::optional<QByteArray> decoded = co_await job;
    if (!decoded)
        throw GvFontFormatError(QStringLiteral("字体文件校验不过"), file);
    const QByteArray data = *decoded;
    // Written under a side name and renamed when complete, so an interrupted write leaves no half
    // file under the real name.
    const QString part = path + QStringLiteral(".part");
    {
        // A fresh file of ours: a link planted at the ".part" name is removed, never written through.
        QFile out;
        QString error;
        if (!ownfile::openFresh(out, part, &error) || out.write(data) != data.size() || !out.flush()) {
            out.close();
            QFile::remove(part);
            throw FontError(QStringLiteral("字体文件写不进缓存"));
        }
        out.close();
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw FontError(QStringLiteral("字体文件写不进缓存"));
    }
    co_return Bytes{data, false};
}

// Succeeds only if Qt accepts the data and the file carries the expected family name, compared
// without regard to case.
bool registerFace(const GvFontFace &face, const QByteArray &data)
{
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString own = face.fileFamily.isEmpty() ? face.family : face.fileFamily;
    bool found = false;
    for (const QString &f : families)
        found = found || f.compare(own, Qt::CaseInsensitive) == 0;
    if (!found) {
        // The font is withdrawn again, so a file with the wrong family leaves nothing registered.
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    // The file registers under another name than the one layouts ask for; the pair is kept so that
    // standInFamilyOf can translate.
    if (own.compare(face.family, Qt::CaseInsensitive) != 0)
        state().standIns.insert(face.family, own);
    return true;
}

QCoro::Task<bool> load(QString key)
{
    const GvFontFace *found = faceOf(key);
    if (!found) {
        qDebug().noquote() << QStringLiteral("[gv4] 字体 ") + key + QStringLiteral(" 没备好:") + QStringLiteral("不认识这个字体");
        co_return false;
    }
    // Copied because the face list may be replaced while this coroutine is suspended.
    const GvFontFace face = *found;
    try {
        // A face without a checksum or a file name is refused before anything is read or
        // downloaded.
        if (!face.verified() || face.file.isEmpty())
            throw FontError(QStringLiteral("没有这个字体文件的校验值"));
        Bytes b = co_await bytesOf(face, false);
        bool ok = registerFace(face, b.data);
        if (!ok && b.fromCache) {
            // A cached file that registers no face is fetched again, once.
            b = co_await bytesOf(face, true);
            ok = registerFace(face, b.data);
        }
        if (!ok)
            throw FontError(QStringLiteral("字体注册不上"));
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[gv4] 字体 ") + key + QStringLiteral(" 没备好:") +
                                  errorText(std::current_exception());
        co_return false;
    }
    State &s = state();
    // The face is marked loaded and the generation raised before the signal goes out, so listeners
    // that measure at once see the new state.
    s.loaded.insert(key);
    s.generation += 1;
    Q_EMIT GvFonts::instance().generationChanged(s.generation);
    co_return true;
}

// Answers at once for a loaded face, joins a load already running, or starts one. A failed load is
// not remembered, so the next request tries again.
QCoro::Task<bool> ensureOne(QString key)
{
    State &s = state();
    if (s.loaded.contains(key))
        co_return true;
    auto it = s.pending.constFind(key);
    if (it != s.pending.constEnd()) {
        // A copy, because the entry and its iterator may be gone by the time the wait ends.
        const async::Shared<bool> running = it.value();
        const bool ok = co_await running.wait();
        co_return ok;
    }
    async::Shared<bool> started(load(key));
    // A load can finish without suspending, as with an unknown key; then there is nothing for
    // others to join.
    if (!started.isFinished())
        s.pending.insert(key, started);
    bool ok = false;
    try {
        ok = co_await started.wait();
    } catch (...) {
        ok = false;
    }
    // Looked up afresh, since the map may have changed during the wait. Only a finished entry is
    // removed, so a newer load running under the same key stays.
    auto now = s.pending.find(key);
    if (now != s.pending.end() && now.value().isFinished())
        s.pending.erase(now);
    co_return ok;
}

} // namespace

// text() reads missing, so missing has to be initialised before m_what.
GvFontsNotReady::GvFontsNotReady(QStringList m) : missing(std::move(m)), m_what(text().toUtf8()) {}

QString GvFontsNotReady::text() const
{
    return QStringLiteral("字体没备好:") + missing.join(QStringLiteral("、"));
}

GvFontFormatError::GvFontFormatError(QString t, QString f)
    : message(std::move(t)), file(std::move(f)), m_what((message + QStringLiteral(" (") + file + u')').toUtf8())
{
}

GvFonts &GvFonts::instance()
{
    // Created on first use and not deleted, so no destructor runs at exit.
    static GvFonts *fonts = new GvFonts;
    return *fonts;
}

qint64 GvFonts::generation()
{
    return state().generation;
}

QStringList GvFonts::requiredForPack(const QString &pack)
{
    const QString sans = QStringLiteral("Noto Sans SC"), barlow = QStringLiteral("Barlow Condensed");
    QStringList keys{GvConst::faceKey(sans, 400), GvConst::faceKey(sans, 700),
                     GvConst::faceKey(QStringLiteral("Noto Serif SC"), 700)};
    // A pack may name faces that are already in the base set; distinct removes the repeats at the
    // end.
    keys += GvConst::facesOfPack(pack);
    keys += QStringList{GvConst::faceKey(barlow, 400), GvConst::faceKey(barlow, 600), GvConst::faceKey(barlow, 700)};
    return distinct(keys);
}

QStringList GvFonts::requiredFor(const GvDoc &doc)
{
    return requiredForPack(doc.style.pack);
}

QCoro::Task<bool> GvFonts::ensure(QStringList keys)
{
    const QStringList wanted = distinct(keys);
    if (wanted.isEmpty())
        co_return true;
    // Every face starts at once; then all are awaited.
    QList<async::Shared<bool>> runs;
    for (const QString &k : wanted)
        runs.append(async::Shared<bool>(ensureOne(k)));
    bool all = true;
    for (const async::Shared<bool> &r : runs) {
        // Awaited before it is combined with the result, so a face that failed does not cut short
        // the wait for the others.
        const bool ok = co_await r.wait();
        all = all && ok;
    }
    co_return all;
}

QCoro::Task<bool> GvFonts::ensureFor(const GvDoc &doc)
{
    // Not a coroutine itself: the keys are read from doc before it returns, so doc need not live
    // until the fonts are ready.
    return ensure(requiredFor(doc));
}

QCoro::Task<bool> GvFonts::ensureForPack(QString pack)
{
    return ensure(requiredForPack(pack));
}

// True for an empty list. Looks only at what is loaded and starts nothing.
bool GvFonts::isReady(const QStringList &keys)
{
    for (const QString &k : keys) {
        if (!state().loaded.contains(k))
            return false;
    }
    return true;
}

// Collects the missing keys, each once, so the exception names them together.
void GvFonts::requireReady(const QStringList &keys)
{
    QStringList missing;
    for (const QString &k : keys) {
        if (!state().loaded.contains(k) && !missing.contains(k))
            missing.append(k);
    }
    if (!missing.isEmpty())
        throw GvFontsNotReady(missing);
}

QString GvFonts::standInFamilyOf(const QString &family)
{
    // Empty when the face registered under its own family name or is not loaded.
    return state().standIns.value(family);
}

GvLayerPlan GvFonts::stamp(GvLayerPlan plan)
{
    // Records which fonts the plan was laid out with; a later generation() that differs means its
    // widths may no longer hold.
    plan.fontGeneration = generation();
    return plan;
}

std::optional<qint64> GvFonts::stampOf(const GvLayerPlan &plan)
{
    return plan.fontGeneration;
}

// The reference holds only until useFacesForTesting replaces the list.
const QList<GvFontFace> &GvFonts::faces()
{
    const State &s = state();
    return s.injected ? *s.injected : GvConst::faces();
}

void GvFonts::useFacesForTesting(QList<GvFontFace> faces)
{
    state().injected = std::move(faces);
    // Forgetting the folder makes openDir run its cleaning again, this time against the new file
    // names.
    state().dir.reset();
}

// Keeps the injected faces and the generation; a counter set back would let old cache entries
// match again.
void GvFonts::resetForTesting()
{
    State &s = state();
    s.loaded.clear();
    s.pending.clear();
    s.dir.reset();
}

void GvFonts::bumpGenerationForTesting()
{
    state().generation += 1;
    Q_EMIT instance().generationChanged(state().generation);
}

bool gvLooksLikeFont(QByteArrayView b)
{
    // Also guards the four reads below against short input.
    if (b.size() < 1024)
        return false;
    const quint32 sig = (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) | (quint32(quint8(b[2])) << 8) |
                        quint32(quint8(b[3]));
    return sig == 0x00010000u || sig == 0x4F54544Fu /* OTTO */ || sig == 0x74727565u /* true */ ||
           sig == 0x74746366u /* ttcf */;
}

// Takes a gzip stream or the plain font, told apart by the first two bytes, and returns the
// unpacked font only if size, signature and SHA-256 all match. The hash, the dearest check, comes
// last.
QByteArray gvFontDecode(const QByteArray &bytes, qint64 size, const QString &file, const QString &sha256)
{
    const auto bad = [&] { return GvFontFormatError(QStringLiteral("字体文件校验不过"), file); };
    QByteArray data;
    if (bytes.size() >= 2 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B) {
        // Inflate no further than one byte past the expected size: a longer stream is refused.
        if (size < 0 || size > (qint64(1) << 31))
            throw bad();
        data.resize(qsizetype(size) + 1);
        z_stream z{};
        // 31 is zlib's largest window, 15, plus 16 to accept only a gzip wrapper.
        if (inflateInit2(&z, 31) != Z_OK)
            throw bad();
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        z.next_out = reinterpret_cast<Bytef *>(data.data());
        z.avail_out = uInt(data.size());
        int rc = Z_OK;
        // Ends at the stream's end, on an error or when the buffer is full. Truncated input ends
        // it too, because inflate reports an error once it can make no progress.
        while (rc == Z_OK && z.avail_out > 0)
            rc = inflate(&z, Z_NO_FLUSH);
        const qint64 produced = qint64(z.total_out);
        inflateEnd(&z);
        // A stream that still has data when the buffer is full has not reached its end and is
        // refused here; one that ends exactly a byte too long fails the size check below.
        if (rc != Z_STREAM_END)
            throw bad();
        data.resize(qsizetype(produced));
    } else {
        data = bytes;
    }
    if (data.size() != size || !gvLooksLikeFont(data))
        throw bad();
    if (QString::fromLatin1(Sha256::of(data).toHex()) != sha256)
        throw bad();
    return data;
}
