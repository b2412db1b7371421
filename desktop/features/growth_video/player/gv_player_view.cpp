/*
 * Shows the current moment of a GvPlayer as one composed image. The player's signals request an
 * update, and paintEvent() calls frameImage(), which has the player describe the moment and lets
 * GvFrameView render it, fetching pictures and layers through callbacks. Pictures may still be
 * loading, so the view watches their handles and repaints when they arrive, reports their sizes to
 * the player and asks early for those of coming segments. The painted image goes back into
 * m_buffers, which the next render receives.
 */
#include "desktop/features/growth_video/player/gv_player_view.h"

#include "shared/core/gv4/overlay/gv_overlay_stack.h"
#include "shared/core/gv4/player/gv_color_math.h"
#include "shared/core/gv4/player/gv_framing.h"
#include "shared/core/gv4/player/gv_player.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

GvPlayerView::GvPlayerView(GvPlayer *player, GvMediaSource *source, QWidget *parent)
    : QWidget(parent), m_player(player), m_source(source), m_layerImages(std::make_unique<GvLayerImages>())
{
    // Qt does not clear the widget before a paint, so paintEvent() has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (player) {
        connect(player, &GvPlayer::changed, this, qOverload<>(&QWidget::update));
        connect(player, &GvPlayer::msChanged, this, qOverload<>(&QWidget::update));
    }
}

GvPlayerView::~GvPlayerView()
{
    // The probe callbacks use m_probes, so they are cut off before the members are destroyed.
    for (const QMetaObject::Connection &c : std::as_const(m_probes))
        disconnect(c);
    m_probes.clear();
}

void GvPlayerView::setOverlay(Overlay overlay)
{
    m_overlay = std::move(overlay);
    update();
}

void GvPlayerView::setBackground(QColor color)
{
    m_background = color;
    update();
}

int GvPlayerView::heightForWidth(int w) const
{
    // Without a player the film counts as 1080 × 1920, so a width of 270 gives a height of 480.
    const int h = m_player ? m_player->timeline().h : 1920;
    return int(std::lround(double(w) * h / 1080.0));
}

QSize GvPlayerView::sizeHint() const
{
    return {270, heightForWidth(270)};
}

double GvPlayerView::scaleAt(qreal dpr) const
{
    // Written as a negation so that NaN falls through to the next choice as well as zero and
    // negatives.
    if (!(dpr > 0))
        dpr = devicePixelRatioF();
    if (!(dpr > 0))
        dpr = 2;
    // Device pixels per film pixel: a 540 wide widget at a ratio of 2 gives 1.
    return width() / 1080.0 * dpr;
}

QSet<QString> GvPlayerView::probedAssets() const
{
    const QList<QString> keys = m_probes.keys();
    return {keys.begin(), keys.end()};
}

void GvPlayerView::watch(const GvImageRef &image)
{
    if (!image || image->isDone() || m_watched.contains(image.get()))
        return;
    m_watched.insert(image.get());
    GvImageHandle *raw = image.get();
    connect(raw, &GvImageHandle::loaded, this, [this, raw] {
        m_watched.remove(raw);
        update();
    });
    // Handles are remembered by address. Forgetting a destroyed one lets a later handle at the
    // same address be watched.
    connect(raw, &QObject::destroyed, this, [this, raw] { m_watched.remove(raw); });
}

GvImageRef GvPlayerView::photoFor(const GvSegment &seg, const GvPlacement &placement, double scale)
{
    if (!m_source)
        return nullptr;
    const double longer = std::max(placement.rect.width(), placement.rect.height());
    GvImageRef image = m_source->imageOf(seg.asset, GvColorMath::photoEdge(longer, scale));
    // Only a picture whose size the source does not know yet is probed.
    if (image && !m_source->sizeOf(seg.asset))
        probe(seg.asset, image);
    return image;
}

void GvPlayerView::probe(const QString &asset, const GvImageRef &image)
{
    // The key stays after the report, so an asset is probed once in the view's life, even if its
    // picture turns out to be null.
    if (m_probes.contains(asset))
        return;
    // The decoded picture keeps the media's aspect, which is all its placement needs.
    const QPointer<GvPlayer> player = m_player;
    const auto report = [player, asset](const QImage &picture) {
        if (player && !picture.isNull())
            player->reportImageSize(asset, QSizeF(picture.size()));
    };
    if (image->isDone()) {
        // Not from inside a paint: the report makes the player notify.
        const QImage picture = image->image();
        // An empty connection marks the asset as probed, as there is no signal left to wait for.
        m_probes.insert(asset, {});
        QTimer::singleShot(0, this, [report, picture] { report(picture); });
        return;
    }
    GvImageHandle *raw = image.get();
    m_probes.insert(asset, connect(raw, &GvImageHandle::loaded, this, [this, raw, asset, report] {
                        report(raw->image());
                        disconnect(m_probes.value(asset));
                    }));
}

QImage GvPlayerView::pictureOf(const GvSegDraw &d, double scale)
{
    if (!m_source || !m_player)
        return {};
    const QString &id = d.seg.id;
    if (d.seg.kind == u"video") {
        if (GvMediaEngine *engine = m_player->videoFor(id)) {
            const QImage frame = engine->frame();
            if (!frame.isNull())
                return frame;
        }
        // Until the engine has a frame to give, the thumbnail stands in for the video.
        const GvImageRef thumb = m_source->thumbOf(d.seg.asset);
        watch(thumb);
        return thumb && thumb->isDone() ? thumb->image() : QImage();
    }
    // The placement is dereferenced unchecked: a segment that is not a video must come with one.
    const GvImageRef photo = photoFor(d.seg, *d.placement, scale);
    if (!photo)
        return {};
    watch(photo);
    if (photo->isDone()) {
        // A picture that cannot be decoded draws nothing.
        m_kept.insert(id, photo->image());
        return photo->image();
    }
    // While a picture loads, for instance at another size after a resize, the segment's last
    // decoded one is shown; before the first there is an empty image.
    return m_kept.value(id);
}

void GvPlayerView::pruneKept()
{
    // Cleans up only when more pictures are kept than there are segments. With five segments and
    // three pictures nothing is removed, even if one belongs to a deleted segment.
    if (!m_player || m_kept.size() <= m_player->timeline().segments.size())
        return;
    QSet<QString> ids;
    for (const GvSegment &s : m_player->timeline().segments)
        ids.insert(s.id);
    for (auto it = m_kept.begin(); it != m_kept.end();)
        it = ids.contains(it.key()) ? std::next(it) : m_kept.erase(it);
}

void GvPlayerView::schedulePrecache(qint64 t, double scale)
{
    if (m_precacheScheduled || !m_player || !m_source)
        return;
    const GvTimeline &timeline = m_player->timeline();
    QList<GvImageRef> ahead;
    for (const GvSegment &seg : timeline.segments) {
        if (seg.kind == u"card")
            continue;
        // The end is exclusive: a segment starting at 2000 and lasting 1000 is on screen at 2000
        // but no longer at 3000.
        const bool onScreen = seg.start <= t && t < seg.start + seg.dur;
        if (!onScreen && !(seg.start > t && seg.start - t <= kPrecacheAheadMs))
            continue;
        GvImageRef image;
        if (seg.kind == u"video") {
            image = m_source->thumbOf(seg.asset);
        } else {
            // An unknown size is taken as the full film frame for now. photoFor() also probes the
            // asset, so the real size can be known before the segment shows.
            const QSizeF size = m_player->sizeOf(seg.asset).value_or(QSizeF(1080, timeline.h));
            image = photoFor(seg, GvFraming::place(seg, timeline.h, 0, size.height(), size.width()), scale);
        }
        if (image && !m_precached.contains(image.get()))
            ahead.append(image);
    }
    if (ahead.isEmpty())
        return;
    // One batch at a time: paints before runPrecache() add none, and the captured list holds the
    // pictures until then.
    m_precacheScheduled = true;
    QTimer::singleShot(0, this, [this, ahead] { runPrecache(ahead); });
}

void GvPlayerView::runPrecache(const QList<GvImageRef> &images)
{
    m_precacheScheduled = false;
    // A picture starts loading when it is asked for; holding it keeps it decoded for when it shows.
    for (const GvImageRef &image : images)
        m_precached.insert(image.get(), image);
}

QImage GvPlayerView::frameImage(qreal dpr)
{
    if (!(dpr > 0))
        dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 2;
    // The null image makes paintEvent() fill the whole widget with the window colour.
    if (!m_player || m_player->isDisposed() || width() < 1)
        return {};
    const double scale = scaleAt(dpr);
    const GvFrameDesc desc = m_player->describe(m_player->ms());
    pruneKept();
    schedulePrecache(desc.t, scale);
    // Rounding can fall short of the widget: 333 wide at a ratio of 1.25 is 416.25, so 416 pixels,
    // which cover 332.8 units. paintEvent() then fills the last column before drawing the frame.
    const QSize pixels(int(std::lround(width() * dpr)), int(std::lround(heightForWidth(width()) * dpr)));
    GvFrameInputs in;
    in.picture = [this, scale](const GvSegDraw &d) { return pictureOf(d, scale); };
    const QPointer<GvPlayer> player = m_player;
    in.layersOf = [player](const QString &id) { return player ? player->layersOf(id) : QList<GvLayer>(); };
    in.globals = m_player->globalLayers();
    in.background = m_background;
    in.buffers = &m_buffers;
    // A custom overlay replaces the built-in stack painter entirely.
    if (m_overlay) {
        in.overlay = m_overlay;
    } else {
        GvLayerImages *images = m_layerImages.get();
        in.overlay = [images](QPainter &p, QSizeF canvas, const QList<GvLayer> &layers, qint64 t) {
            GvOverlayStack::paint(p, canvas, layers, t, images);
        };
    }
    // Each drawn segment's layers and the film's share the images: pruned once for the whole frame.
    m_layerImages->beginFrame();
    QImage frame = GvFrameView::render(desc, pixels, in);
    m_layerImages->endFrame();
    // Set after rendering, which counts in device pixels; from here on the image draws at its
    // logical size.
    frame.setDevicePixelRatio(dpr);
    return frame;
}

void GvPlayerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QImage frame = frameImage();
    QRegion uncovered(rect());
    if (!frame.isNull()) {
        const QSizeF shown = frame.deviceIndependentSize();
        // Whole pixels the frame covers; the window colour shows only beyond them.
        uncovered -= QRect(0, 0, int(std::floor(shown.width())), int(std::floor(shown.height())));
    }
    for (const QRect &r : uncovered)
        p.fillRect(r, palette().window());
    if (frame.isNull())
        return;
    // An opaque background leaves the whole frame opaque: copied, not blended, it comes out the same.
    if (m_background.alpha() == 255)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, 0), frame);
    p.end();
    // Moved only once the painter has finished with it; the next render gets it through
    // in.buffers.
    m_buffers.frame = std::move(frame);
}
