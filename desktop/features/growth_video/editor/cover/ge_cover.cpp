/*
 * Edits a private copy of a document's cover and hands it back only when save is called. onInit
 * fills the copy and starts the first fetch; until then it holds the default cover. Editing calls
 * change m_working and announce it, and those that pick another source picture or time also lead
 * to a fetch. A fetch is a coroutine that outlives its caller, so m_generation decides whether its
 * answer still counts and m_alive whether the object still wants it. Bytes that count are kept for
 * saving and decoded for the preview.
 */
#include "desktop/features/growth_video/editor/cover/ge_cover.h"

#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/gv_overlay_views.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/export/gv_one_shot.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/media/image_format.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QPointer>

namespace {

GvFrame clipFraming(const GvClip &c)
{
    GvFrame f;
    f.fit = QStringLiteral("cover");
    f.x = c.frame.x;
    f.y = c.frame.y;
    f.zoom = c.frame.zoom;
    f.motion = QStringLiteral("none");
    return f;
}

// A moving video gives the frame 40% into the stretch of source it plays: inMs 2000, dur 3000 and
// speed 2 give 2000 + 2400 = 4400. Photos and frozen clips have one picture, so they use inMs.
qint64 sourceTimeOf(const GvClip &c)
{
    if (c.isVideo() && !c.freeze)
        return c.inMs + gvRoundHalfAway(double(c.dur) * c.speed * 0.4);
    return c.inMs;
}

// Names one frame of one asset, such as "a@1500" for asset "a" at 1500 ms.
QString keyOf(const QString &asset, qint64 at)
{
    return asset + QLatin1Char('@') + QString::number(at);
}

} // namespace

GeDeskCoverController::GeDeskCoverController(DeskGrowthEditorController *desk, QObject *parent)
    : QObject(parent), m_desk(desk), m_working(defaultCover())
{
}

GeDeskCoverController::~GeDeskCoverController()
{
    onClose();
}

GvCover GeDeskCoverController::defaultCover()
{
    GvCover c;
    c.at = 0;
    c.frame = GvFrame{};
    c.frame.fit = QStringLiteral("cover");
    c.frame.x = 0.5;
    c.frame.y = 0.45;
    c.frame.zoom = 1;
    c.frame.motion = QStringLiteral("none");
    c.title = GvCoverTitle{};
    return c;
}

GeCoverStart GeDeskCoverController::workingCopyOf(const DeskGrowthEditorController &desk)
{
    const GvDoc &d = desk.doc();
    // The copy goes through JSON and a deep copy, so that edits to it don't reach the document's
    // own cover before saving.
    GeCoverStart out{d.cover ? *GvCover::fromJson(ojson::deepCopy(d.cover->toJson())) : defaultCover(), std::nullopt};
    const std::optional<std::pair<QString, qint64>> source = desk.coverSource();
    if (!source)
        return out;
    if (!out.cover.asset)
        out.cover.asset = source->first;
    // The source's time counts only when its asset may be used too. A cover that names its own
    // asset keeps its own time.
    if (!d.cover || !d.cover->asset)
        out.cover.at = source->second;
    // Several clips may use the same asset; the first in film order is taken. With no match clipId
    // stays empty, and the time slider then has no range.
    const GvClip *clip = nullptr;
    for (const GvClip &c : d.clips)
        if (c.asset == out.cover.asset) {
            clip = &c;
            break;
        }
    if (clip)
        out.clipId = clip->id;
    // Only a document without a cover takes over the clip's framing. An existing cover keeps the
    // framing it was saved with.
    if (!d.cover && clip)
        out.cover.frame = clipFraming(*clip);
    return out;
}

void GeDeskCoverController::onInit()
{
    const GeCoverStart start = workingCopyOf(*m_desk);
    m_working = start.cover;
    m_clipId = start.clipId;
    announce();
    fetch();
}

void GeDeskCoverController::onClose()
{
    // The destructor calls this as well, so a second call must do nothing. Clearing *m_alive stops
    // coroutines still waiting, which hold their own reference to the flag.
    if (std::exchange(m_closed, true))
        return;
    *m_alive = false;
    m_grabTimer.reset();
    m_frameImage = QImage();
}

void GeDeskCoverController::announce()
{
    Q_EMIT workingChanged();
}

void GeDeskCoverController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT busyChanged();
}

void GeDeskCoverController::setSize(GvCoverSize size)
{
    if (m_size == size)
        return;
    m_size = size;
    Q_EMIT sizeChanged();
}

bool GeDeskCoverController::grabPending() const
{
    return m_grabTimer && m_grabTimer->isActive();
}

const GvClip *GeDeskCoverController::clip() const
{
    return m_clipId ? m_desk->doc().clipById(*m_clipId) : nullptr;
}

std::optional<std::pair<qint64, qint64>> GeDeskCoverController::timeRange() const
{
    const GvClip *c = clip();
    if (!c || !c->isVideo() || c->freeze)
        return std::nullopt;
    return std::pair<qint64, qint64>(c->inMs, c->inMs + gvRoundHalfAway(double(c->dur) * c->speed));
}

void GeDeskCoverController::pickClip(const QString &id)
{
    const GvClip *c = m_desk->doc().clipById(id);
    if (!c)
        return;
    // The old frame, its bytes and its key stay until the new fetch answers, so the preview
    // doesn't go blank in between.
    m_clipId = id;
    m_outside = false;
    m_working.asset = c->asset;
    m_working.at = sourceTimeOf(*c);
    m_working.frame = clipFraming(*c);
    announce();
    fetch();
}

void GeDeskCoverController::setTime(qint64 ms)
{
    const std::optional<std::pair<qint64, qint64>> range = timeRange();
    if (!range || m_closed)
        return;
    m_working.at = gvClampInt(ms, range->first, range->second);
    announce();
    // A dragged slider fetches once it rests.
    if (!m_grabTimer)
        m_grabTimer = m_desk->newTimer();
    // Restarting the timer on each change leaves one fetch, 250 ms after the last one. The working
    // time itself has already changed.
    m_grabTimer->stop();
    QPointer<GeDeskCoverController> self = this;
    m_grabTimer->start(kGrabDelayMs, [self] {
        if (self && !self->m_closed)
            self->fetch();
    });
}

void GeDeskCoverController::fetch()
{
    if (!m_working.asset || m_closed)
        return;
    async::detach(fetchRun(*m_working.asset, m_working.at, false));
}

// The arguments are taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<> GeDeskCoverController::fetchRun(QString asset, qint64 at, bool outsidePhoto)
{
    // Taking a new number makes earlier fetches stale, even if their answers come later than this
    // one.
    const qint64 generation = ++m_generation;
    setBusy(true);
    QPointer<GeDeskCoverController> self = this;
    const std::shared_ptr<bool> alive = m_alive;
    auto grabbing = m_desk->grabFrame(asset, at);
    const std::optional<QByteArray> got = co_await std::move(grabbing);
    // Nothing of the object may be touched after the wait until this check has passed.
    if (!self || !*alive)
        co_return;
    const bool newest = generation == m_generation;
    if (newest && got && !got->isEmpty()) {
        m_frameBytes = *got;
        // The switch to an outside photo happens only once its bytes are here. A failed fetch
        // leaves the earlier source, framing and clip as they were.
        if (outsidePhoto) {
            m_clipId.reset();
            m_outside = true;
            m_frameKey.reset();
            m_working.asset.reset();
            m_working.at = 0;
            m_working.frame = defaultCover().frame;
            announce();
        } else {
            // The key names the frame that the stored bytes show, which can lag behind the working
            // time while a slider moves.
            m_frameKey = keyOf(asset, at);
        }
        decode(*got, generation);
    }
    // A stale fetch leaves the busy state on, since a newer one is still running.
    if (newest)
        setBusy(false);
    Q_EMIT fetchEnded(generation);
}

QImage geDecodeFrame(const QByteArray &bytes, QString *error)
{
    QByteArray data = bytes;
    // The buffer reads from `data` without owning it, so `data` must live as long as the reader
    // uses the buffer.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader;
    reader.setDevice(&buffer);
    imageformat::pin(reader, &buffer);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

void GeDeskCoverController::decode(const QByteArray &bytes, qint64 generation)
{
    QString error;
    QImage image = geDecodeFrame(bytes, &error);
    // Undecodable bytes leave the previous picture in the preview; the reason is only logged.
    if (image.isNull()) {
        qDebug().noquote() << QStringLiteral("[GeDeskCover] decode: ") + error;
        return;
    }
    if (m_closed || generation != m_generation)
        return;
    m_frameImage = std::move(image);
    Q_EMIT frameImageChanged();
}

QCoro::Task<> GeDeskCoverController::pickFromWall()
{
    QPointer<GeDeskCoverController> self = this;
    const std::shared_ptr<bool> alive = m_alive;
    auto picking = m_desk->pickCoverMedia();
    const std::optional<QList<MediaWallItem>> picked = co_await std::move(picking);
    if (!self || !*alive || !picked || picked->isEmpty())
        co_return;
    // Only the first picked item counts. If a film clip already uses it, the pick becomes an
    // ordinary clip choice, with that clip's time range and framing.
    const QString key = picked->first().key;
    for (const GvClip &c : m_desk->doc().clips)
        if (c.asset == key) {
            pickClip(c.id);
            co_return;
        }
    // An outside photo: known to the facts, shown from its own bytes.
    const QStringList keys{key};
    auto knowing = m_desk->knowAssets(keys);
    co_await std::move(knowing);
    if (!self || !*alive)
        co_return;
    auto fetching = fetchRun(key, 0, true);
    co_await std::move(fetching);
}

// Values out of range are clamped, not refused: a zoom of 3.4 becomes 3 and an x of -0.2 becomes
// 0. Gestures rely on this and pass raw results.
void GeDeskCoverController::moveFrame(double x, double y, double zoom)
{
    m_working.frame.fit = QStringLiteral("cover");
    m_working.frame.x = gvClampDouble(x, 0, 1);
    m_working.frame.y = gvClampDouble(y, 0, 1);
    m_working.frame.zoom = gvClampDouble(zoom, 1, 3);
    m_working.frame.motion = QStringLiteral("none");
    announce();
}

void GeDeskCoverController::moveTitle(QPointF pos, double scale)
{
    m_working.title.pos = GvPos{gvClampDouble(pos.x(), 0, 1), gvClampDouble(pos.y(), 0, 1)};
    m_working.title.scale = gvClampDouble(scale, 0.5, 3);
    announce();
}

void GeDeskCoverController::resetTitle()
{
    m_working.title.pos.reset();
    m_working.title.scale = 1;
    announce();
}

void GeDeskCoverController::setTitleStyle(const QString &style)
{
    // Anything but "pack" becomes "poster", so the style is one of these two after the call.
    m_working.title.style = style == u"pack" ? QStringLiteral("pack") : QStringLiteral("poster");
    announce();
}

QStringList GeDeskCoverController::cleanLines(const QString &text)
{
    return GvDefaults::coverLinesOf(text.split(QLatin1Char('\n')));
}

void GeDeskCoverController::setLines(const QString &text)
{
    m_working.title.lines = cleanLines(text);
    announce();
}

void GeDeskCoverController::setFollowHook(bool on)
{
    m_working.title.followHook = on;
    // Turning the hook off starts the title from the hook's present lines, but only if it has none
    // of its own; lines already typed are kept.
    if (!on && m_working.title.lines.isEmpty())
        m_working.title.lines = m_desk->doc().hook ? m_desk->doc().hook->lines : QStringList();
    announce();
}

void GeDeskCoverController::toggleSticker(const QString &kind)
{
    if (m_working.stickers.contains(kind))
        m_working.stickers.removeAll(kind);
    else
        m_working.stickers.append(kind);
    announce();
}

// Fields not copied here keep the defaults of a new GvDoc, so a document field that should affect
// the cover must be added by hand.
GvDoc GeDeskCoverController::previewDocOf(const GvDoc &doc, const GvCover &cover)
{
    GvDoc d;
    d.ratio = doc.ratio;
    d.style = doc.style;
    d.clips = doc.clips;
    d.hook = doc.hook;
    d.stickers = doc.stickers;
    d.texts.clear();
    d.cover = cover;
    return d;
}

GvDoc GeDeskCoverController::previewDoc() const
{
    return previewDocOf(m_desk->doc(), m_working);
}

QList<GvLayer> GeDeskCoverController::layers() const
{
    if (!m_desk->facts())
        return {};
    return GvCoverView::planFor(previewDoc(), *m_desk->facts(), m_size);
}

void GeDeskCoverController::save()
{
    GvCover copy = *GvCover::fromJson(ojson::deepCopy(m_working.toJson()));
    // A cover from the film is saved with the bytes fetched so far and their key. Both may be
    // empty if no fetch has succeeded.
    if (!m_outside || !m_frameBytes) {
        m_desk->saveCover(copy, m_frameBytes, m_frameKey);
        return;
    }
    // An outside photo is not an asset of the cover, so the cover is saved without one and the
    // bytes are handed over afterwards in a separate call.
    copy.asset.reset();
    m_desk->saveCover(copy);
    m_desk->useExternalCoverFrame(*m_frameBytes);
}
