/*
 * Turns a document into a posted render job in four reported stages. exportVideo() owns its Job
 * for the whole run: it makes the fonts ready, rasterises layers and covers, uploads each distinct
 * image once and builds the render plan from the returned addresses. The SHA-1 of an image ties
 * these steps together, as it removes duplicates and leads from a layer back to its address. What
 * the posted copy carries under rendered lets a later export with the same cover skip drawing it.
 * The cancel token is tested between steps, and a cancel ends the run by exception.
 */
#include "shared/core/gv4/export/gv_exporter.h"

#include "shared/core/gv4/export/gv_render_plan.h"
#include "shared/core/gv4/export/gv_run_pool.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "shared/data/services/upload/storage_http_client.h"

#include <QBuffer>
#include <QSet>
#include <QCryptographicHash>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>

namespace {

QString sha1Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Gives an empty string when the document has no cover or the key is absent, so callers treat
// missing and empty alike.
QString renderedValue(const GvDoc &doc, const QString &key)
{
    if (!doc.cover)
        return {};
    for (const auto &[k, v] : doc.cover->rendered)
        if (k == key)
            return v;
    return {};
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed());
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool isPngOrJpeg(const QByteArray &b)
{
    return (b.size() > 4 && b.startsWith("\x89PNG")) || (b.size() > 3 && b.startsWith("\xFF\xD8\xFF"));
}

struct Upload {
    QByteArray bytes;
    QString ext;
    QString sha1;
};

} // namespace

GvExporter::GvExporter(GrowthVideoV2ApiService *api, GvStsLayerUploader *uploader, FontLoader fonts,
                       ImageFetcher fetch, std::function<QStringList(const GvDoc &)> faces)
    : m_api(api), m_uploader(uploader), m_fonts(std::move(fonts)), m_fetch(std::move(fetch)), m_faces(std::move(faces))
{
    if (!m_faces)
        m_faces = [](const GvDoc &doc) { return GvFonts::requiredFor(doc); };
    if (!m_fonts)
        m_fonts = [](GvDoc doc) { return GvFonts::ensureFor(doc); };
}

// Defined here and not in the header, where StorageHttpClient is only declared and unique_ptr
// could not delete it.
GvExporter::~GvExporter() = default;

QString GvExporter::coverSig(const GvDoc &doc)
{
    ojson::Map cover = doc.cover ? doc.cover->toJson() : GvCover().toJson();
    // rendered must stay out: it stores this very signature, so with it inside, the value would
    // change after an export and not match the next time.
    cover.remove(QStringLiteral("rendered"));
    const ojson::Map m{{QStringLiteral("cover"), cover},
                       {QStringLiteral("hook"), doc.hook ? ojson::Value(doc.hook->toJson()) : ojson::Value()},
                       {QStringLiteral("style"), doc.style.toJson()},
                       {QStringLiteral("ratio"), doc.ratio}};
    return sha1Hex(ojson::write(m));
}

// An asset "a1" at 1500 gives "a1@1500", and no cover gives "@0". The result is never empty, so a
// document without a stored frameKey does not match.
QString GvExporter::coverFrameKey(const GvDoc &doc)
{
    const QString asset = doc.cover && doc.cover->asset ? *doc.cover->asset : QString();
    return asset + u'@' + QString::number(doc.cover ? doc.cover->at : 0);
}

std::optional<QString> GvExporter::coverThumbOf(const GvDoc &doc, const GvFacts &facts)
{
    if (doc.clips.isEmpty())
        return std::nullopt;
    // The first clip stands in when the cover names no asset or one that no clip uses.
    const GvClip *clip = &doc.clips.first();
    if (doc.cover && doc.cover->asset) {
        for (const GvClip &c : doc.clips) {
            if (c.asset == *doc.cover->asset) {
                clip = &c;
                break;
            }
        }
    }
    const GrowthSegInfo *info = facts.assetOf(clip->asset);
    if (!info)
        return std::nullopt;
    // Only web addresses are fetched; anything else counts as none.
    for (const QString &a : {info->thumbUrl, info->url})
        if (isWebAddress(a))
            return a.trimmed();
    return std::nullopt;
}

QString GvExporter::imageExt(const QByteArray &bytes)
{
    // Anything that is not PNG is called jpg, so other formats have to be re-encoded before this
    // is asked.
    return bytes.size() > 4 && bytes.startsWith("\x89PNG") ? QStringLiteral("png") : QStringLiteral("jpg");
}

QCoro::Task<QByteArray> GvExporter::get(QString address, std::shared_ptr<CancelToken> cancel)
{
    if (m_fetch) {
        QCoro::Task<QByteArray> fetching = m_fetch(address, cancel);
        co_return co_await std::move(fetching);
    }
    if (!m_storage) {
        StorageHttpClient::Settings s;
        s.connectTimeoutMs = 15'000;
        s.receiveTimeoutMs = 60'000;
        m_storage = std::make_unique<StorageHttpClient>(s);
    }
    StorageRequest request;
    request.url = QUrl(address);
    request.cancel = cancel;
    const ApiResponse answer = co_await m_storage->send(request);
    if (answer.raw.isEmpty())
        throw StateError(QStringLiteral("封面底图是空的:") + QUrl(address).adjusted(QUrl::RemoveQuery).toString());
    co_return answer.raw;
}

// The still comes from the given frame, else from the stored one if it belongs to the same asset
// and position, else from the clip's thumbnail or address. No source gives a null image, while
// bytes that do not decode throw. doc and facts are references, so the caller has to keep them
// alive until this ends.
QCoro::Task<QImage> GvExporter::coverImage(const GvDoc &doc, const GvFacts &facts, std::optional<QByteArray> frame,
                                           std::shared_ptr<CancelToken> cancel)
{
    QByteArray bytes;
    if (frame) {
        bytes = *frame;
    } else {
        std::optional<QString> address;
        const QString kept = renderedValue(doc, QStringLiteral("frame"));
        if (renderedValue(doc, QStringLiteral("frameKey")) == coverFrameKey(doc) && !kept.isEmpty() && isWebAddress(kept))
            address = kept;
        else
            address = coverThumbOf(doc, facts);
        if (!address)
            co_return QImage();
        QCoro::Task<QByteArray> fetching = get(*address, cancel);
        bytes = co_await std::move(fetching);
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        throw GvRasterError(QStringLiteral("封面底图读不出来:") + reader.errorString());
    co_return image;
}

QCoro::Task<GvExportResult> GvExporter::exportVideo(Job job)
{
    const std::shared_ptr<CancelToken> cancel = job.cancel;
    auto report = [&](GvExportStage stage, qint64 done, qint64 total) {
        if (job.onProgress)
            job.onProgress(GvExportProgress{stage, done, total});
    };
    auto check = [&] { gvThrowIfCancelled(cancel); };

    check();
    report(GvExportStage::fonts, 0, 1);
    // Read before the fonts load: if loading changes the generation, the given plan was laid out
    // with other faces and is planned anew below. A plan without a stamp is taken to match the
    // current generation.
    const qint64 generation = GvFonts::stampOf(job.plan).value_or(GvFonts::generation());
    QCoro::Task<bool> loading = m_fonts(job.doc);
    if (!co_await std::move(loading))
        throw StateError(QStringLiteral("fonts"));
    GvLayerPlan plan = job.plan;
    if (GvFonts::generation() != generation)
        plan = GvOverlayPlanner::plan(job.timeline, job.doc, job.facts);
    report(GvExportStage::fonts, 1, 1);
    check();

    const QStringList faces = m_faces(job.doc);
    QList<GvLayer> layers;
    for (const GvLayer &l : plan.layers)
        if (!l.previewOnly)
            layers.append(l);

    const QString sig = coverSig(job.doc);
    const QString oldV916 = renderedValue(job.doc, QStringLiteral("v916"));
    const QString oldV34 = renderedValue(job.doc, QStringLiteral("v34"));
    // Old covers serve again only if no new frame was given, the signature matches and both
    // addresses exist; one missing address means that both are drawn.
    const bool reuse = !job.coverFrame && renderedValue(job.doc, QStringLiteral("sig")) == sig && !oldV916.isEmpty()
        && !oldV34.isEmpty();
    const qint64 coverCount = reuse ? 0 : 2;

    // The number of layers to draw. With 5 layers and 2 covers the total is 7: layers report up to
    // 5 of 7, the covers 6 and 7.
    qint64 K = 0;
    const QHash<QString, GvRaster> rasters = m_rasterizer.renderAll(
        layers,
        [&](qint64 d, qint64 total) {
            // The layers are drawn within one call that is not awaited, so this callback is the
            // place to notice a cancel.
            check();
            K = total;
            report(GvExportStage::render, d, total + coverCount);
        },
        faces);

    std::optional<GvCoverRaster> v916;
    std::optional<GvCoverRaster> v34;
    if (!reuse) {
        QImage still = co_await coverImage(job.doc, job.facts, job.coverFrame, cancel);
        check();
        QCoro::Task<GvCoverRaster> first = m_rasterizer.renderCover(job.doc, job.facts, still, faces, GvCoverSize::v916);
        v916 = co_await std::move(first);
        report(GvExportStage::render, K + 1, K + 2);
        check();
        QCoro::Task<GvCoverRaster> second = m_rasterizer.renderCover(job.doc, job.facts, still, faces, GvCoverSize::v34);
        v34 = co_await std::move(second);
        report(GvExportStage::render, K + 2, K + 2);
    }

    check();
    QList<Upload> uploads;
    QSet<QString> seen;
    // Layers with identical bytes share one hash and go up once.
    auto add = [&](const QByteArray &bytes, const QString &ext, const QString &sha) {
        if (seen.contains(sha))
            return;
        seen.insert(sha);
        uploads.append(Upload{bytes, ext, sha});
    };
    for (const GvLayer &l : layers) {
        const auto it = rasters.constFind(l.id);
        if (it != rasters.constEnd())
            add(it->bytes, QStringLiteral("png"), it->sha1);
    }
    if (v916)
        add(v916->bytes, v916->ext, v916->sha1);
    if (v34)
        add(v34->bytes, v34->ext, v34->sha1);
    std::optional<QString> frameSha;
    if (job.coverFrame) {
        // Storage takes PNG or JPEG only: any other still goes up re-encoded as JPEG.
        QByteArray frame = *job.coverFrame;
        if (!isPngOrJpeg(frame)) {
            QBuffer in(&frame);
            const QImage decoded = QImageReader(&in).read();
            QByteArray jpeg;
            QBuffer out(&jpeg);
            out.open(QIODevice::WriteOnly);
            if (decoded.isNull() || !decoded.save(&out, "JPEG", 90))
                throw GvRasterError(QStringLiteral("封面底图读不出来"));
            frame = jpeg;
        }
        // Hashed after the re-encoding, because the hash has to match the bytes that go up and is
        // the key to their address.
        frameSha = sha1Hex(frame);
        add(frame, imageExt(frame), *frameSha);
    }

    const qint64 M = uploads.size();
    report(GvExportStage::upload, 0, M);
    QHash<QString, QString> addresses;
    // A lambda coroutine reads its captures from the closure, not from its own frame, so uploadOne
    // must outlive the uploads; awaiting the pool below sees to that. Hashes are distinct, so each
    // finished upload raises addresses.size() by one, in whatever order they end.
    std::function<QCoro::Task<>(Upload)> uploadOne = [&](Upload u) -> QCoro::Task<> {
        QCoro::Task<QString> sending = m_uploader->upload(u.bytes, cancel, u.ext, u.sha1);
        const QString address = co_await std::move(sending);
        addresses.insert(u.sha1, address);
        report(GvExportStage::upload, addresses.size(), M);
    };
    co_await gvRunPool<Upload>(uploads, m_workers, uploadOne, [&] { return cancel && cancel->isCancelled(); });
    // After a cancel some addresses may be missing, so this has to come before they are read.
    check();

    QHash<QString, QString> urls;
    for (const GvLayer &l : layers) {
        const auto it = rasters.constFind(l.id);
        if (it != rasters.constEnd() && addresses.contains(it->sha1))
            urls.insert(l.id, addresses.value(it->sha1));
    }
    // v916 and v34 are set exactly when reuse is false, so they are dereferenced in that branch
    // only.
    const GvRenderPlan::Covers covers = reuse ? GvRenderPlan::Covers{oldV916, oldV34}
                                              : GvRenderPlan::Covers{addresses.value(v916->sha1), addresses.value(v34->sha1)};
    // The full plan goes in, preview-only layers included; those were not drawn and have no entry
    // in urls.
    const ojson::Map renderPlan = GvRenderPlan::build(covers, job.doc, job.facts, plan, job.timeline, urls);
    check();

    GvDoc sent = job.doc.copy();
    if (!sent.cover)
        sent.cover = GvCover();
    // The list is built anew, so an old frame survives only through the else branch below, when
    // its frameKey still fits the cover.
    QList<std::pair<QString, QString>> rendered{{QStringLiteral("v916"), covers.first},
                                                {QStringLiteral("v34"), covers.second},
                                                {QStringLiteral("sig"), sig}};
    if (frameSha && addresses.contains(*frameSha)) {
        rendered.append({QStringLiteral("frame"), addresses.value(*frameSha)});
        rendered.append({QStringLiteral("frameKey"), coverFrameKey(sent)});
    } else {
        const QString oldFrame = renderedValue(job.doc, QStringLiteral("frame"));
        if (!oldFrame.isEmpty() && renderedValue(job.doc, QStringLiteral("frameKey")) == coverFrameKey(sent)) {
            rendered.append({QStringLiteral("frame"), oldFrame});
            rendered.append({QStringLiteral("frameKey"), coverFrameKey(sent)});
        }
    }
    sent.cover->rendered = rendered;

    // No cancel is tested from here on: the request gets no token, and once it is sent the export
    // runs to its end.
    report(GvExportStage::submit, 0, 1);
    QCoro::Task<GrowthGenerateResult> submitting =
        m_api->render(job.catId, sent.toJson(), job.draftId, renderPlan, job.projectId);
    // The answer named before the aggregate takes it: GCC 12 destroys a temporary inside a braced
    // initialiser around co_await twice.
    GrowthGenerateResult submitted = co_await std::move(submitting);
    GvExportResult result{std::move(submitted)};
    report(GvExportStage::submit, 1, 1);
    co_return result;
}
