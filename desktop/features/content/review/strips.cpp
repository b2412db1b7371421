/*
 * Fetches waveforms and filmstrips from the web host, reads the answers and paints them onto
 * timeline blocks. A filmstrip takes two steps, the description and then its sprite image, and
 * enters the cache only when both succeed; `stored` then tells the views to look again. Each
 * address is pending, failed or cached, and `load` does nothing for one in any of these states.
 * Waveforms are not cached here: fetchWave asks the host on each call.
 */
#include "desktop/features/content/review/strips.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/net_img.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/content/content_host_service.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPromise>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <qcoro/qcorofuture.h>

namespace {

// A body that arrived as text is parsed here; text that is neither an object nor an array becomes
// null, which both readers below turn into "nothing".
QJsonValue parsedBody(const ApiResponse &resp)
{
    if (resp.body.isString()) {
        const QJsonDocument d = QJsonDocument::fromJson(resp.body.toString().toUtf8());
        if (d.isObject())
            return d.object();
        if (d.isArray())
            return d.array();
        return QJsonValue();
    }
    return resp.body;
}

QCoro::Task<ApiResponse> getWeb(QString webBase, QString path, QueryList query)
{
    while (webBase.endsWith(u'/'))
        webBase.chop(1);
    // Thrown inside the coroutine, so it surfaces at the caller's co_await, where fetch and
    // fetchWave catch it like a failed request.
    if (webBase.isEmpty() || !Backend::client())
        throw AppError(QStringLiteral("no web host"));
    ApiRequest r;
    r.path = webBase + path;
    r.query = std::move(query);
    const ContentHostService service(Backend::client());
    auto sending = service.send(std::move(r));
    co_return co_await std::move(sending);
}

// The sprite through the network image loader: its own size, decoded off the UI thread.
QCoro::Task<QImage> decodeSprite(QString url)
{
    // QPromise can only be moved, so a shared pointer lets the callback hold it and keeps it alive
    // until the image arrives.
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> f = promise->future();
    NetImageLoader::instance().load(url, QCoreApplication::instance(), [promise](const QImage &img) {
        promise->addResult(img);
        promise->finish();
    });
    co_await f;
    co_return f.result();
}

} // namespace

std::optional<Filmstrip> readFilmstripAnswer(const QJsonValue &answer, QString *spriteUrl)
{
    const QJsonObject o = answer.isObject() ? answer.toObject() : QJsonObject{};
    const QJsonValue url = o.value(QStringLiteral("url"));
    const QString sprite = url.isString() ? url.toString() : QString();
    Filmstrip s;
    s.count = int(mapInt(o, QStringLiteral("count")));
    const auto real = [&o](const char *key, double dflt) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? v.toDouble() : dflt;
    };
    s.frameW = real("frame_w", 0);
    s.frameH = real("frame_h", 0);
    // Seconds become milliseconds: a missing interval gives 1000, and 0.04 gives 40, raised to
    // 100. The floor also keeps the tile division below away from zero.
    s.intervalMs = std::max<qint64>(std::llround(real("interval", 1) * 1000), 100);
    if (!sprite.startsWith(u"http") || s.count <= 0 || s.frameW <= 0 || s.frameH <= 0)
        return std::nullopt;
    if (spriteUrl)
        *spriteUrl = sprite;
    return s;
}

std::optional<QList<double>> readWaveAnswer(const QJsonValue &answer)
{
    if (!answer.isObject())
        return std::nullopt;
    const QJsonValue pts = answer.toObject().value(QStringLiteral("points"));
    QList<double> out;
    // A map without points is a valid, empty wave, unlike a malformed answer, which gives nullopt.
    if (pts.isUndefined() || pts.isNull())
        return out;
    if (!pts.isArray())
        return std::nullopt;
    for (const QJsonValue &v : pts.toArray()) {
        if (!v.isDouble())
            return std::nullopt;
        out << v.toDouble();
    }
    return out;
}

std::pair<qint64, qint64> filmstripTiles(qint64 srcInMs, qint64 durMs, qint64 intervalMs)
{
    // Rounds outwards so that partly visible tiles count: in-point 2500 over 3000 ms at 1000 ms
    // per frame gives [2, 6), which is tiles 2 to 5.
    const qint64 first = qint64(std::floor(double(srcInMs) / double(intervalMs)));
    const qint64 last = qint64(std::ceil(double(srcInMs + durMs) / double(intervalMs)));
    return {first, last};
}

void paintFilmstrip(QPainter &p, const QRectF &block, const Filmstrip &strip, qint64 srcInMs, qint64 durMs)
{
    const double W = block.width(), H = block.height();
    if (durMs <= 0 || W <= 0 || strip.image.isNull() || strip.count <= 0)
        return;
    const double I = double(strip.intervalMs);
    const auto [first, last] = filmstripTiles(srcInMs, durMs, strip.intervalMs);
    p.save();
    // The outer tiles may begin before the block or end after it: in that example tile 2 starts a
    // sixth of the width to the left.
    p.setClipRect(block, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (qint64 i = first; i < last; ++i) {
        const double x0 = W / double(durMs) * (I * double(i) - double(srcInMs));
        const double x1 = W / double(durMs) * (I * double(i + 1) - double(srcInMs));
        const double tw = x1 - x0;
        if (tw <= 0)
            continue;
        // Times past the last frame repeat it, and times before zero use the first.
        const qint64 k = std::clamp<qint64>(i, 0, strip.count - 1);
        const double a = tw / H;
        double sw, sh;
        // Crops the frame around its centre to the tile's shape instead of stretching it: for a
        // 160x90 frame on a 90x90 tile, sw is 90 and 35 pixels are dropped at each side.
        if (a > strip.frameW / strip.frameH) {
            sw = strip.frameW;
            sh = strip.frameW / a;
        } else {
            sh = strip.frameH;
            sw = a * strip.frameH;
        }
        const QRectF src(double(k) * strip.frameW + (strip.frameW - sw) / 2, (strip.frameH - sh) / 2, sw, sh);
        p.drawImage(QRectF(block.left() + x0, block.top(), tw, H), strip.image, src);
    }
    p.restore();
}

void paintWave(QPainter &p, const QRectF &area, const QList<double> &points, bool dimmed)
{
    if (points.isEmpty())
        return;
    const double W = area.width(), H = area.height();
    const double N = double(points.size());
    QColor c(0xA8, 0x84, 0x3A, dimmed ? 0x55 : 0xCC);
    QPen pen(c, std::clamp(W / N * 0.62, 0.8, 3.0));
    pen.setCapStyle(Qt::RoundCap);
    p.save();
    p.setPen(pen);
    for (int i = 0; i < points.size(); ++i) {
        const double x = area.left() + i * W / N + W / (2 * N);
        // The lower bound leaves a short dash where the sound is silent; the upper one keeps a
        // loud point's line within the area's height.
        const double v = std::clamp(points[i] * (H - 3), 1.2, H - 2);
        p.drawLine(QPointF(x, area.top() + H / 2 - v / 2), QPointF(x, area.top() + H / 2 + v / 2));
    }
    p.restore();
}

FilmstripCache &FilmstripCache::instance()
{
    static FilmstripCache cache;
    return cache;
}

const Filmstrip *FilmstripCache::strip(const QString &clipUrl) const
{
    // The pointer aims into the hash, so use it at once and don't keep it: a later insert or reset
    // may invalidate it.
    const auto it = m_cache.constFind(clipUrl);
    return it == m_cache.constEnd() ? nullptr : &it.value();
}

void FilmstripCache::load(const QString &webBase, const QString &clipUrl)
{
    // Without a web host nothing is asked (and nothing is marked failed).
    if (webBase.isEmpty() || clipUrl.isEmpty() || m_cache.contains(clipUrl) || m_pending.contains(clipUrl) || m_failed.contains(clipUrl))
        return;
    // Must come before fetch is called: the coroutine runs at once up to its first wait and may
    // already fail there, and a mark set afterwards would never be removed.
    m_pending.insert(clipUrl);
    ++m_requests;
    async::detach(fetch(webBase, clipUrl, m_generation));
}

void FilmstripCache::resetForTests()
{
    // Fetches still under way carry the old number and drop their results when they return.
    ++m_generation;
    m_cache.clear();
    m_pending.clear();
    m_failed.clear();
    m_requests = 0;
}

// The strings are taken by value because load returns while this coroutine is still waiting.
QCoro::Task<> FilmstripCache::fetch(QString webBase, QString clipUrl, quint64 generation)
{
    std::optional<Filmstrip> strip;
    try {
        auto getting = getWeb(webBase, QStringLiteral("/api/filmstrip"),
                              {{QStringLiteral("url"), clipUrl}, {QStringLiteral("fps"), QStringLiteral("1")},
                               {QStringLiteral("h"), QStringLiteral("90")}});
        const ApiResponse resp = co_await std::move(getting);
        QString sprite;
        strip = readFilmstripAnswer(parsedBody(resp), &sprite);
        if (strip) {
            auto decoding = decodeSprite(sprite);
            strip->image = co_await std::move(decoding);
            // A sprite that can't be decoded counts as a failure, so no strip with an empty image
            // is stored.
            if (strip->image.isNull())
                strip.reset();
        }
    } catch (...) {
        strip.reset();
    }
    // Checked before any table is touched: after a reset, the same address may be pending again
    // for a newer fetch, whose mark must stay.
    if (generation != m_generation)
        co_return;
    m_pending.remove(clipUrl);
    if (!strip) {
        m_failed.insert(clipUrl);
        co_return;
    }
    m_cache.insert(clipUrl, *strip);
    Q_EMIT stored(clipUrl);
}

QCoro::Task<std::optional<QList<double>>> fetchWave(QString webBase, QString audioUrl)
{
    try {
        auto getting = getWeb(webBase, QStringLiteral("/api/waveform"),
                              {{QStringLiteral("url"), audioUrl}, {QStringLiteral("points"), QStringLiteral("240")}});
        const ApiResponse resp = co_await std::move(getting);
        co_return readWaveAnswer(parsedBody(resp));
    } catch (...) {
        co_return std::nullopt;
    }
}
