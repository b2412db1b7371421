/*
 * Draws the editor's timeline and turns mouse, wheel, trackpad and touch input into selections and
 * edits of the film. Session signals lead to rebuild(), which takes the layout from the
 * controller's model, refreshes the label column and compares a snapshot of what the lanes show,
 * so that unchanged lanes are not drawn again. The lanes are kept in a pixmap that is redrawn when
 * marked dirty, while the playhead is a child widget above it. Mouse and touch share one path: a
 * tap waits on a timer before onTapUp, and a drag runs through onPanStart, onPanUpdate and
 * onPanEnd with its state in m_drag. Scroll and scale live in m_s, which painting, hit tests and
 * drags share.
 */
#include "desktop/features/growth_video/editor/timeline/ge_timeline.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/ge_wheel.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_paint.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/timeline/gv_timeline_images.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <qcoro/qcorofuture.h>

namespace {

// The playhead layer: a line and a handle at the timeline's playhead, transparent to the mouse.
class GeTlPlayhead : public QWidget {
public:
    // The position is asked for through the callback at paint time, so the layer stores no place
    // of its own that could fall behind a scroll or a zoom.
    GeTlPlayhead(std::function<double()> x, QWidget *parent) : QWidget(parent), m_x(std::move(x))
    {
        // movePlayhead() stretches this layer over the whole timeline. Without the attribute it
        // would take the presses and hovers meant for the lanes below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("geTimelinePlayhead"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        gePlayheadPaint(p, m_x(), width(), height());
    }

private:
    std::function<double()> m_x;
};

// The cover tile of the label column: the cover source's picture, darkened, with "封面".
class GeTlCoverTile : public GvPressable {
public:
    explicit GeTlCoverTile(QWidget *parent) : GvPressable(parent)
    {
        setObjectName(QStringLiteral("geTimelineCover"));
        geTooltip(this, QStringLiteral("封面"));
    }
    // A null picture leaves the plain sunken tile with a dim caption. rebuild() sets the picture
    // right after creating the tile, before it is shown.
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half pixel inset puts the 1 px border on pixel centres, so it is drawn sharp and
        // stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        p.fillPath(path, AT::sunken);
        if (!image.isNull()) {
            p.save();
            p.setClipPath(path);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The picture is scaled to cover the box, and the clip path cuts what hangs over. In
            // the 48x54 tile the box is 47x53, so a 160x90 picture becomes about 94x53 and loses
            // some 24 px at either side.
            const QSizeF s = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s), image);
            // A black veil of one fifth (0x33 of 0xFF) keeps the white caption readable on a
            // bright picture. It lies inside the save and restore, so the border drawn afterwards
            // is not clipped.
            p.fillRect(box, QColor::fromRgba(0x33000000));
            p.restore();
        }
        p.setPen(QPen(AT::hairline, 1));
        p.drawPath(path);
        TextStyle micro = AT::micro(image.isNull() ? AT::textDim : QColor(Qt::white), 600);
        p.setFont(micro.font);
        p.setPen(micro.color);
        p.drawText(QRectF(0, 0, width(), height() - 4), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("封面"));
    }
};

// One lane label: icon and name in the micro style.
class GeTlLaneLabel : public GvPressable {
public:
    GeTlLaneLabel(char32_t glyph, QString name, QWidget *parent) : GvPressable(parent), m_glyph(glyph), m_name(std::move(name))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(Glyphs::font(12));
        p.setPen(AT::textDim);
        p.drawText(QRectF(10, 0, 12, height()), Qt::AlignCenter, Glyphs::text(m_glyph));
        TextStyle micro = AT::micro(AT::textDim);
        p.setFont(micro.font);
        p.setPen(micro.color);
        const QRectF r(26, 0, width() - 26, height());
        p.setClipRect(r);
        // "音乐 · 原声" is wider than the column: where the lane has room for two lines it shows
        // them one above the other, else it is cut with an ellipsis, never at the column's edge.
        const QFontMetricsF fm(micro.font);
        const QStringList parts = m_name.split(QStringLiteral(" · "));
        // Two lines may take half the height each, and they are used if that half still holds the
        // font's ascent. In a 26 px lane a line gets at most 13 px; with a 12 px font height the
        // pair starts 1 px from the top.
        const qreal lineH = std::min(fm.height(), r.height() / 2);
        if (fm.horizontalAdvance(m_name) > r.width() && parts.size() == 2 && lineH >= fm.ascent()) {
            const qreal top = (r.height() - 2 * lineH) / 2;
            for (int i = 0; i < 2; ++i)
                p.drawText(QRectF(r.left(), top + i * lineH, r.width(), lineH),
                           Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           fm.elidedText(parts.at(i), Qt::ElideRight, r.width()));
            return;
        }
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fm.elidedText(m_name, Qt::ElideRight, r.width()));
    }

private:
    char32_t m_glyph;
    QString m_name;
};

// The label column over x 0..64: panel, a hairline at its right, the cover tile and the lane labels.
class GeTlLabels : public QWidget {
public:
    explicit GeTlLabels(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("geTimelineLabels")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::panel);
        p.fillRect(QRect(width() - 1, 0, 1, height()), AT::hairline);
    }
};

// The timeline's thumbnails through the program's image loader, decoded near their drawn width.
QCoro::Task<QByteArray> geTimelineImageBytes(QString url)
{
    // QPromise can be moved but not copied, so a shared pointer lets the loader's callback hold it
    // as well as this coroutine. The url parameter is taken by value because the coroutine
    // outlives the call that started it.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    NetImageLoader::instance().load(
        url, qApp,
        [promise](const QImage &image) {
            promise->addResult(image);
            promise->finish();
        },
        QSize(GvTimelineImages::kWidth, GvTimelineImages::kWidth));
    const QImage image = co_await future;
    // A failed load reaches the caller as an exception, so it cannot be mistaken for a picture of
    // zero bytes.
    if (image.isNull())
        throw std::runtime_error("image not loaded");
    // The loader hands out a decoded picture while the function's result is encoded bytes, so the
    // picture is written again as PNG, which loses no pixels.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    co_return bytes;
}

} // namespace

// A null controller is allowed: the timeline then shows an empty background and an empty label
// column. The playhead and label widgets must exist before the closing rebuild(), which uses both.
GeDeskTimeline::GeDeskTimeline(DeskGrowthEditorController *controller, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_c(controller), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("geTimeline"));
    setMouseTracking(true);
    // paintEvent covers the whole widget with the lane pixmap, which is filled with the background
    // first, so Qt need not clear the area before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_tapTimer = new QTimer(this);
    m_tapTimer->setSingleShot(true);
    // A single tap acts when this timer runs out. A second press within the interval stops it, so
    // a double tap on a text does not run the single tap's action first.
    connect(m_tapTimer, &QTimer::timeout, this, [this] { onTapUp(m_tapAt); });
    m_playhead = new GeTlPlayhead([this] { return playheadX(); }, this);
    m_labels = new GeTlLabels(this);
    if (m_c) {
        DeskGrowthEditorController *c = m_c;
        for (auto signal : {&GvEditSession::revChanged, &GvEditSession::selChanged, &GvEditSession::failedClipChanged,
                            &GvEditSession::voiceFailedChanged})
            connect(c, signal, this, &GeDeskTimeline::rebuild);
    }
    rebuild();
}

// The thumbnails are a QObject child and are deleted later, by the base class. dispose() is called
// here while the timeline's own members still exist.
GeDeskTimeline::~GeDeskTimeline()
{
    if (m_images)
        m_images->dispose();
}

// Created at first use. When a picture arrives, invalidate() has to be called as well as
// rebuild(): the snapshot that rebuild() compares holds no pictures, so it could find the lanes
// unchanged and leave the old drawing. rebuild() is still needed for the cover tile.
GvTimelineImages *GeDeskTimeline::images()
{
    if (!m_images) {
        m_images = new GvTimelineImages(&geTimelineImageBytes, this);
        connect(m_images, &GvTimelineImages::changed, this, [this] {
            invalidate();
            rebuild();
        });
    }
    return m_images;
}

bool GeDeskTimeline::hasHook() const
{
    return m_c && m_c->doc().hook.has_value();
}

// Brings layout, label column and lanes in line with the session. It is the slot for session
// changes and also runs when a thumbnail arrives, so it must stay cheap when nothing visible
// changed: the labels are guarded by a key, the lanes by a snapshot.
void GeDeskTimeline::rebuild()
{
    DeskGrowthEditorController *c = m_c;
    const GvTimelineModel *model = c ? &c->model() : nullptr;
    m_lay = model ? GeTimelineLay::of(*model) : GeTimelineLay::of(1, 1);
    setMinimumHeight(m_lay.height);
    // A width is only known once the widget was laid out (its first resize event).
    if (m_laidOut)
        m_s.layout(width(), model ? model->total : 0);
    watchPlayer();

    // The label column, built again only when what it shows changes.
    QImage coverImage;
    // The cover needs a source, loaded facts, a known asset and a thumbnail address. If one of
    // them is lacking the picture stays null and the tile is drawn plain.
    if (c) {
        if (const auto source = c->coverSource(); source && c->facts()) {
            if (const GrowthSegInfo *info = c->facts()->assetOf(source->first); info && !info->thumbUrl.isEmpty())
                coverImage = images()->image(info->thumbUrl);
        }
    }
    const bool keep = c && c->doc().keepOriginal;
    // The key must name whatever the label widgets are built from: whether there is a controller,
    // the original sound switch (name and tooltip), the lane positions and the cover picture. An
    // input left out here would leave old labels standing after it changes. The slashes keep
    // neighbouring numbers apart, so that 1 and 23 do not read like 12 and 3.
    const QString labelsKey = QString::number(c != nullptr) + QString::number(keep) + u'/' +
                              QString::number(m_lay.height) + u'/' + QString::number(m_lay.dataY) + u'/' +
                              QString::number(coverImage.cacheKey());
    m_labels->setGeometry(0, 0, 64, std::max(height(), m_lay.height));
    if (labelsKey != m_labelsKey) {
        m_labelsKey = labelsKey;
        qDeleteAll(m_labels->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }
    // An empty column means either the first build or that the key has just changed. With
    // unchanged labels the existing widgets are kept as they are.
    if (c && m_labels->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty()) {
        auto *cover = new GeTlCoverTile(m_labels);
        cover->setGeometry(8, m_lay.mainY + 4, 48, 54);
        cover->image = coverImage;
        if (m_hooks.onCover) {
            cover->setCursor(Qt::PointingHandCursor);
            cover->onTap = [this] {
                if (m_hooks.onCover)
                    m_hooks.onCover();
            };
        }
        // The labels are 63 px wide in a 64 px column, which leaves the column's hairline at x 63
        // uncovered. Positions come from the layout, while these heights are written here and have
        // to match the lanes that are painted beside them.
        const struct {
            char32_t glyph;
            QString name;
            int y, h;
        } lanes[] = {{geglyph::kLaneText, QStringLiteral("文字"), m_lay.textY, 22},
                     {geglyph::kData, QStringLiteral("数据"), m_lay.dataY, 16},
                     {geglyph::kMusic, keep ? QStringLiteral("音乐 · 原声") : QStringLiteral("音乐"), m_lay.musicY, 26},
                     {geglyph::kVoice, QStringLiteral("配音"), m_lay.voiceY, 16}};
        for (const auto &l : lanes) {
            auto *label = new GeTlLaneLabel(l.glyph, l.name, m_labels);
            label->setGeometry(0, l.y, 63, l.h);
            // The music label doubles as the switch for the clips' original sound. Toggling it
            // changes the key above through keepOriginal, which gives the label its new name and
            // tooltip at the next rebuild.
            if (l.y == m_lay.musicY) {
                label->setObjectName(QStringLiteral("geTimelineMusicLabel"));
                label->setCursor(Qt::PointingHandCursor);
                geTooltip(label, keep ? QStringLiteral("原声开着(点了关)") : QStringLiteral("原声关着(点了开)"), 500);
                label->onTap = [this] {
                    if (m_c)
                        m_c->toggleOriginal();
                };
            }
        }
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        for (QWidget *w : m_labels->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            w->show();
    }
    // The column has to lie above the playhead layer, so that a playhead scrolled past the left
    // edge disappears beneath the labels.
    m_labels->raise();
    std::optional<SessionLook> look;
    if (c) {
        // The snapshot holds what the lanes show of the session, plus layout and view. Hover, drag
        // marks and pictures are not in it, so code that changes those must call invalidate()
        // itself.
        const std::optional<GeSel> sel = c->sel();
        look = SessionLook{.model = *model,
                           .lay = m_lay,
                           .view = m_s,
                           .sel = geTimelineSelOf(sel),
                           .hookSelected = sel && sel->kind == GeSelKind::hook,
                           .endCardSelected = sel && sel->kind == GeSelKind::endCard,
                           .hasHook = hasHook(),
                           .failedClip = c->failedClip(),
                           .voiceFailed = c->voiceFailed()};
    }
    // A revision that leaves the lanes as they are (a text moved on the picture) repaints nothing here.
    if (look && m_sessionLook && *look == *m_sessionLook) {
        // The lanes can stay, but the playhead may still have to move, for instance when
        // watchPlayer() has just met another player.
        movePlayhead();
        return;
    }
    m_sessionLook = std::move(look);
    invalidate();
}

// Marks the lanes for redrawing and leaves the work to the next paintEvent, so several calls
// within one event cost one redraw. The playhead moves along because a scroll or zoom changes its
// x even when the time stands still.
void GeDeskTimeline::invalidate()
{
    m_dirty = true;
    update();
    movePlayhead();
}

// The controller may hand out another player or none. The early return for an unchanged player
// matters because this runs at each rebuild: connecting again would call onMs several times per
// tick. The old player is disconnected before the new one is taken.
void GeDeskTimeline::watchPlayer()
{
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    if (player == m_player.data())
        return;
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_playhead->setVisible(player != nullptr);
    if (player)
        connect(player, &GvPlayer::msChanged, this, &GeDeskTimeline::onMs);
}

// Gives -1 when there is no player, which movePlayhead() reads as nothing to repaint.
double GeDeskTimeline::playheadX() const
{
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    return player ? m_s.x(double(player->ms())) : -1;
}

// The view follows during playback but not on a plain seek, so a tap on the ruler does not shift
// the lanes. Following comes first, since it may scroll and thereby change where the playhead
// belongs.
void GeDeskTimeline::onMs(qint64 ms)
{
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    if (player && player->playing())
        follow(ms);
    movePlayhead();
}

void GeDeskTimeline::follow(qint64 ms)
{
    if (m_drag || m_scrubbing || !m_c)
        return;
    // The playhead counts as visible from the label column's edge at x 64 up to 24 px before the
    // right edge. Inside that range the lanes stand still.
    const double x = m_s.x(double(ms));
    if (x >= 64 && x <= m_s.viewWidth - 24)
        return;
    // Scrolls so that the playhead sits 15 % into the lane area, with most of the width showing
    // what comes next. At a view width of 1064, 0.1 px per ms and 12000 ms, the scroll becomes
    // 1200 - 150 = 1050, before clamping.
    m_s.scroll = std::max(0.0, double(ms) * m_s.pxPerMs - (m_s.viewWidth - 64) * 0.15);
    m_s.clampScroll(m_c->model().total);
    invalidate();
}

// A strip is 15 px wide, 7 px to either side of the playhead's pixel: at x 200.6 it covers 193 to
// 207. A playhead handle drawn wider than that would leave traces behind. The drawn place is noted
// last, so the next call knows which strip to clear.
void GeDeskTimeline::movePlayhead()
{
    m_playhead->setGeometry(rect());
    const double x = playheadX();
    // Only the strips of the old and the new place are repainted.
    for (const double at : {m_playheadDrawnX, x})
        if (at >= 0)
            m_playhead->update(QRect(int(std::floor(at)) - 7, 0, 15, height()));
    m_playheadDrawnX = x;
}

void GeDeskTimeline::fit()
{
    if (!m_c)
        return;
    m_s.fit(m_c->model().total);
    m_s.clampScroll(m_c->model().total);
    invalidate();
}

void GeDeskTimeline::zoomBy(double factor, std::optional<double> anchorX)
{
    m_s.zoomBy(factor, m_c ? m_c->model().total : 0, anchorX);
    invalidate();
}

// Callers pass plain sums such as the old scroll plus a wheel step, which may lie outside the
// film; the clamp here brings them back into range.
void GeDeskTimeline::setScroll(double scroll)
{
    m_s.scroll = scroll;
    m_s.clampScroll(m_c ? m_c->model().total : 0);
    invalidate();
}

// Paints the lanes to a given painter without using m_textBand, which paintEvent hands over for
// the widget's own drawing.
void GeDeskTimeline::paintLanes(QPainter &p)
{
    paintLanes(p, nullptr);
}

// Gathers the current session, view, hover and drag state into one paint input. Without a
// controller nothing is drawn, and paintEvent's background fill remains.
void GeDeskTimeline::paintLanes(QPainter &p, GeTextBand *band)
{
    DeskGrowthEditorController *c = m_c;
    if (!c)
        return;
    GeTrackPaint in;
    in.model = &c->model();
    in.lay = m_lay;
    in.view = m_s;
    in.images = images();
    in.sel = geTimelineSelOf(c->sel());
    in.hookSelected = c->sel() && c->sel()->kind == GeSelKind::hook;
    in.endCardSelected = c->sel() && c->sel()->kind == GeSelKind::endCard;
    in.hasHook = hasHook();
    in.failedClip = c->failedClip();
    in.hover = m_hover;
    const QStringList &failed = c->voiceFailed();
    in.voiceFailed = QSet<QString>(failed.begin(), failed.end());
    // The lifted clip, its drop place and the snap mark exist during a drag alone, so they are
    // read from m_drag and vanish with the first redraw after it is reset.
    if (m_drag) {
        if (m_drag->mode == GeTlMode::reorder && m_drag->clipItem) {
            in.reorderClip = m_drag->clipItem->id;
            in.dropIndex = m_drag->dropIndex;
            in.pointerX = m_drag->pointerX;
        }
        if (m_drag->snapHit)
            in.snapTime = m_drag->snapHit->ms;
    }
    in.textBand = band;
    geTrackPaint(p, in, width());
}

void GeDeskTimeline::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The pixmap is measured in device pixels: 800x200 at a ratio of 1.5 gives 1200x300. The
    // comparison below therefore also catches a move to a screen with another ratio, not just a
    // resize.
    const QSize size = this->size() * dpr;
    if (m_dirty || m_lanes.size() != size) {
        if (m_lanes.size() != size)
            m_lanes = QPixmap(size);
        // The ratio has to be set before the painter is opened, so that the lanes are painted in
        // the widget's logical coordinates.
        m_lanes.setDevicePixelRatio(dpr);
        m_lanes.fill(AT::bg);
        QPainter lp(&m_lanes);
        paintLanes(lp, &m_textBand);
        m_dirty = false;
        ++m_lanePaints;
    }
    QPainter p(this);
    // A playhead strip being repainted also brings this widget's paintEvent, as the layer above is
    // see-through. With clean lanes that costs this copy and no lane drawing.
    p.drawPixmap(0, 0, m_lanes);
}

void GeDeskTimeline::resizeEvent(QResizeEvent *)
{
    m_laidOut = true;
    m_s.layout(width(), m_c ? m_c->model().total : 0);
    m_labels->setGeometry(0, 0, 64, height());
    invalidate();
}

// Hover, taps and drags ask here, so the part that lights up under the pointer is found by the
// same rules as the part that is pressed.
GeTlHit GeDeskTimeline::hitAt(QPointF p) const
{
    if (!m_c)
        return {};
    return geHitAt(m_c->model(), m_lay, m_s, hasHook(), p);
}

void GeDeskTimeline::setHover(const GeTlHit &hit)
{
    // Mouse moves within one part end here. Without this check each move would redraw the lanes.
    if (hit.sameAs(m_hover))
        return;
    m_hover = hit;
    updateCursor();
    invalidate();
}

void GeDeskTimeline::updateCursor()
{
    // Hover is not updated while the mouse drags, so the other drags keep the cursor of the part
    // that was grabbed. A reorder overrides it with the closed hand.
    if (m_drag && m_drag->mode == GeTlMode::reorder) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    switch (m_hover.part) {
    case GeTlPart::ruler:
        setCursor(Qt::IBeamCursor);
        break;
    case GeTlPart::clipBody:
    case GeTlPart::textBody:
    case GeTlPart::musicBody:
        setCursor(Qt::OpenHandCursor);
        break;
    case GeTlPart::clipLeft:
    case GeTlPart::clipRight:
    case GeTlPart::textLeft:
    case GeTlPart::textRight:
    case GeTlPart::musicLeft:
    case GeTlPart::musicRight:
        setCursor(Qt::SizeHorCursor);
        break;
    case GeTlPart::junction:
    case GeTlPart::add:
    case GeTlPart::endCard:
    case GeTlPart::hook:
    case GeTlPart::data:
    case GeTlPart::voice:
        setCursor(Qt::PointingHandCursor);
        break;
    case GeTlPart::none:
    case GeTlPart::empty:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

// --- pointer ----------------------------------------------------------------------

void GeDeskTimeline::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A press alone does nothing visible. Whether it becomes a tap or a drag is decided by the
    // moves that follow and by the release.
    m_press = e->position();
    m_panning = false;
}

void GeDeskTimeline::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF p = e->position();
    if (m_press && (e->buttons() & Qt::LeftButton)) {
        if (!m_panning) {
            const QPointF d = p - *m_press;
            if (std::max(std::abs(d.x()), std::abs(d.y())) < kDragThreshold)
                return;
            m_panning = true;
            // A tap from an earlier click may still be waiting and would otherwise fire in the
            // middle of the drag. The drag then starts at the press point, not the current one, so
            // the part grabbed is the part that was pressed even though the pointer has already
            // left a narrow edge.
            m_tapTimer->stop();
            onPanStart(*m_press, e->modifiers());
        }
        onPanUpdate(p.x(), e->modifiers());
        return;
    }
    setHover(hitAt(p));
}

void GeDeskTimeline::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_press)
        return;
    const QPointF at = *m_press;
    m_press.reset();
    if (m_panning) {
        m_panning = false;
        onPanEnd();
        return;
    }
    // This is the release that ends a double click. It is swallowed, since it would otherwise
    // start the timer for another tap.
    if (m_doublePress) {
        m_doublePress = false;
        return;
    }
    m_tapAt = at;
    m_tapTimer->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void GeDeskTimeline::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Qt sends this event in place of the second press, so the press has to be recorded here too,
    // or the release and a drag from here would be ignored.
    m_press = e->position();
    m_panning = false;
    // The timer runs only if the first click ended as a tap. If it ended as a drag, this counts as
    // an ordinary press, and its release starts a tap of its own.
    if (m_tapTimer->isActive()) {
        m_tapTimer->stop();
        m_doublePress = true;
        onDoubleTap(e->position());
    }
}

void GeDeskTimeline::leaveEvent(QEvent *)
{
    setHover({});
}

void GeDeskTimeline::onTapUp(QPointF p)
{
    DeskGrowthEditorController *c = m_c;
    if (!c)
        return;
    // The point is that of the press, but it is tested after the double click interval, against
    // the model and scroll as they stand by then.
    const GeTlHit hit = hitAt(p);
    const GvTimelineModel &m = c->model();
    switch (hit.part) {
    case GeTlPart::ruler:
    case GeTlPart::empty:
        if (GvPlayer *player = c->player()) {
            player->pause();
            player->seek(gvClampInt(std::llround(m_s.t(p.x())), 0, m.total));
        }
        if (hit.part == GeTlPart::empty)
            c->select(std::nullopt);
        break;
    case GeTlPart::clipBody:
    case GeTlPart::clipLeft:
    case GeTlPart::clipRight:
        c->select(GeSel::clip(hit.clipId));
        break;
    case GeTlPart::junction:
        // The hit gives a place in the model's list of junctions, while the hook receives the
        // index stored in that junction. The two need not be equal.
        if (m_hooks.onJunction && hit.index >= 0 && hit.index < m.junctions.size())
            m_hooks.onJunction(m.junctions[hit.index].index);
        break;
    case GeTlPart::add:
        // Adding clips runs as a detached coroutine, so the tap returns at once.
        async::detach(c->addFromWall());
        break;
    case GeTlPart::endCard:
        c->selectAndReveal(GeSel::of(GeSelKind::endCard));
        break;
    case GeTlPart::hook:
        c->selectAndReveal(GeSel::of(GeSelKind::hook));
        break;
    case GeTlPart::textBody:
    case GeTlPart::textLeft:
    case GeTlPart::textRight:
        c->selectAndReveal(GeSel::text(hit.textId));
        break;
    case GeTlPart::data:
        c->select(GeSel::sticker(m.data[hit.index].kind));
        break;
    case GeTlPart::musicBody:
    case GeTlPart::musicLeft:
    case GeTlPart::musicRight:
        c->select(GeSel::of(GeSelKind::music));
        break;
    case GeTlPart::voice:
        c->selectAndReveal(GeSel::voice(hit.textId));
        break;
    case GeTlPart::none:
        break;
    }
}

void GeDeskTimeline::onDoubleTap(QPointF p)
{
    const GeTlHit hit = hitAt(p);
    if (hit.isText() && m_hooks.onEditText)
        m_hooks.onEditText(hit.textId);
}

// --- drags --------------------------------------------------------------------------

QList<GvSnapTarget> GeDeskTimeline::trimTargets(const GvTrackClip &clip, bool left) const
{
    const GvTimelineModel &m = m_c->model();
    QList<GvSnapTarget> out{{m_c->playhead(), GvSnapKind::playhead}};
    // For the left edge the clip's end stands still, and the targets are the starts that give it a
    // length of whole seconds. With the end at 10000, a length of 3500 and 1000 ms of room they
    // are 9000, 8000, 7000 and 6000.
    if (left) {
        const qint64 room = clip.maxExtendLeft();
        for (qint64 n = 1; n * 1000 <= clip.dur + room; ++n)
            out.append({clip.visEnd - n * 1000, GvSnapKind::second});
        return out;
    }
    GvSnapOptions o;
    o.textEdges = true;
    o.musicEdges = true;
    o.beats = true;
    // The clip's own end is a target as well, so the edge can be put back exactly where it was.
    o.extra = {clip.visEnd};
    out.append(m.snapTargets(false, false, o));
    // Here the clip's start stands still, at visEnd - dur. With an end of 10000, a length of 3500
    // and at most 5200 ms the start is 6500, and the whole seconds lie at 7500, 8500, 9500, 10500
    // and 11500.
    for (qint64 n = 1; n * 1000 <= clip.maxDur(); ++n)
        out.append({clip.visEnd - clip.dur + n * 1000, GvSnapKind::second});
    return out;
}

QList<GvSnapTarget> GeDeskTimeline::textTargets(const GvTrackText &text) const
{
    GvSnapOptions o;
    o.playheadMs = m_c->playhead();
    o.textEdges = true;
    // The text's own edges are left out, as it would otherwise stick to the place it is being
    // dragged from.
    o.excludeText = text.id;
    o.beats = true;
    return m_c->model().snapTargets(true, true, o);
}

QList<GvSnapTarget> GeDeskTimeline::musicTargets() const
{
    GvSnapOptions o;
    o.playheadMs = m_c->playhead();
    o.beats = false;
    return m_c->model().snapTargets(true, true, o);
}

// Needs a running drag, since it reads the targets from m_drag. The hit is stored on every call,
// also when there is none, so the mark in the lanes goes away once the edge leaves its target.
std::pair<qint64, std::optional<GvSnapTarget>> GeDeskTimeline::snap(double v, Qt::KeyboardModifiers mods)
{
    auto out = geSnapMs(v, m_drag->targets, m_s.pxPerMs, mods & Qt::AltModifier);
    m_drag->snapHit = out.second;
    return out;
}

void GeDeskTimeline::onPanStart(QPointF p, Qt::KeyboardModifiers)
{
    DeskGrowthEditorController *c = m_c;
    if (!c)
        return;
    const GeTlHit hit = hitAt(p);
    const GvTimelineModel &m = c->model();
    GeTlDrag d;
    d.startX = p.x();
    switch (hit.part) {
    case GeTlPart::ruler:
    case GeTlPart::empty:
        d.mode = GeTlMode::scrub;
        break;
    case GeTlPart::clipLeft:
    case GeTlPart::clipRight:
        d.mode = GeTlMode::trim;
        d.clipItem = m.clips[hit.index];
        d.leftEdge = hit.part == GeTlPart::clipLeft;
        d.targets = trimTargets(*d.clipItem, d.leftEdge);
        break;
    case GeTlPart::clipBody:
        // A lone clip has no other place to go. Returning before m_drag is set makes the rest of
        // this gesture do nothing.
        if (m.clips.size() < 2)
            return;
        d.mode = GeTlMode::reorder;
        d.clipItem = m.clips[hit.index];
        d.pointerX = p.x();
        break;
    case GeTlPart::textBody:
    case GeTlPart::textLeft:
    case GeTlPart::textRight:
        d.mode = GeTlMode::text;
        d.textItem = m.texts[hit.index];
        // 0 is the start, 1 the end and 2 the whole text; onPanUpdate branches on these numbers.
        d.textEdge = hit.part == GeTlPart::textLeft ? 0 : hit.part == GeTlPart::textRight ? 1 : 2;
        d.targets = textTargets(*d.textItem);
        break;
    case GeTlPart::musicBody:
        d.mode = GeTlMode::musicMove;
        d.targets = musicTargets();
        break;
    case GeTlPart::musicLeft:
        // This drag gets no targets: it changes the position within the track, not a time of the
        // film that could meet an edge.
        d.mode = GeTlMode::musicIn;
        break;
    case GeTlPart::musicRight:
        d.mode = GeTlMode::musicEnd;
        d.targets = musicTargets();
        break;
    default:
        return;
    }
    // Stored before the player is paused and the selection changes, because follow() and the
    // painting that these can lead to look at m_drag.
    m_drag = d;
    // A scrub notes whether the player was playing before the drag pauses it.
    if (d.mode == GeTlMode::scrub) {
        startScrub();
        scrubTo(p.x());
    }
    if (GvPlayer *player = c->player())
        player->pause();
    // What is dragged is selected; a scrub selects nothing.
    if (d.clipItem)
        c->select(GeSel::clip(d.clipItem->id));
    else if (d.textItem)
        c->select(GeSel::text(d.textItem->id));
    else if (d.mode != GeTlMode::scrub)
        c->select(GeSel::of(GeSelKind::music));
    updateCursor();
    invalidate();
}

void GeDeskTimeline::onPanUpdate(double x, Qt::KeyboardModifiers mods)
{
    DeskGrowthEditorController *c = m_c;
    if (!m_drag || !c)
        return;
    GeTlDrag &d = *m_drag;
    const GvTimelineModel &m = c->model();
    // Within 24 px of either end of the lane area the view scrolls by 12 px per move, and x 88 is
    // the label column's 64 plus those 24. A scrub is left out, so the lanes stand still under it.
    if (d.mode != GeTlMode::scrub) {
        if (x < 88)
            m_s.scroll = std::max(0.0, m_s.scroll - 12);
        else if (x > m_s.viewWidth - 24)
            m_s.scroll += 12;
        m_s.clampScroll(m.total);
    }
    // The distance from where the drag began, in film time: 50 px at 0.1 px per ms are 500 ms. It
    // is added to the values from the start of the drag, not to the last step, so rounding does
    // not pile up.
    const double delta = (x - d.startX) / m_s.pxPerMs;
    switch (d.mode) {
    case GeTlMode::scrub:
        scrubTo(x);
        break;
    case GeTlMode::trim: {
        const GvTrackClip &clip = *d.clipItem;
        GvTrim trim;
        if (d.leftEdge) {
            const qint64 s = snap(double(clip.visStart) + delta, mods).first;
            trim = clip.trimLeft(s - clip.visStart);
        } else {
            const qint64 e = snap(double(clip.visEnd) + delta, mods).first;
            // trimRight takes the new length. A clip of 3500 ms ending at 10000 whose edge is
            // pulled to 9500 asks for 3500 + 9500 - 10000 = 3000.
            trim = clip.trimRight(clip.dur + e - clip.visEnd);
        }
        // valueA and valueB keep what was last sent, so moves that end on the same millisecond
        // make no new edit. The other drags compare in the same way.
        if (trim.inMs != d.valueA || trim.dur != d.valueB) {
            d.valueA = trim.inMs;
            d.valueB = trim.dur;
            if (c->facts())
                c->live(TrimClip(clip.id, trim.inMs, trim.dur, *c->facts()));
        }
        break;
    }
    // A reorder changes nothing in the film while it runs; it notes the drop place for painting,
    // and onPanEnd makes the move.
    case GeTlMode::reorder:
        d.pointerX = x;
        d.dropIndex = geDropIndex(m, m_s.t(x));
        break;
    case GeTlMode::text: {
        const GvTrackText &t = *d.textItem;
        const qint64 s0 = t.start, e0 = t.end, lo = t.minStart, hi = t.maxEnd;
        qint64 s = s0, e = e0;
        if (d.textEdge == 0) {
            // The start keeps at least 300 ms before the end. A text from 1000 to 2000 with an
            // earliest start of 800 can start between 800 and 1700. The inner max keeps the range
            // valid when the text has less room than that.
            s = gvClampInt(snap(double(s0) + delta, mods).first, lo, std::max(lo, e0 - 300));
        } else if (d.textEdge == 1) {
            e = gvClampInt(snap(double(e0) + delta, mods).first, std::min(hi, s0 + 300), hi);
        } else {
            // Moving the whole text keeps its length, so the latest start is the latest end minus
            // that length: 1000 to 2000 with a limit of 5000 can start at 4000 at the latest.
            s = gvClampInt(snap(double(s0) + delta, mods).first, lo, std::max(lo, hi - (e0 - s0)));
            e = e0 + (s - s0);
        }
        if (s != d.valueA || e != d.valueB) {
            d.valueA = s;
            d.valueB = e;
            // The drag works in the times the timeline shows; the document's times are derived
            // from them before the change is sent.
            const auto [docStart, docEnd] = m.docTextTime(t.id, s, e);
            c->setTextTime(t.id, docStart, docEnd, true);
        }
        break;
    }
    case GeTlMode::musicMove: {
        if (!m.music)
            break;
        // The first move notes where the music started. Later models already contain this drag's
        // own edits, so adding the full distance to their start would count it twice. In the music
        // drags valueB holds this origin and valueA the last value sent.
        if (!d.originSet) {
            d.originSet = true;
            d.valueB = m.music->start;
        }
        // The music has to start at least 500 ms before the film ends; in a film shorter than that
        // it can start only at 0.
        const qint64 s = gvClampInt(snap(double(d.valueB) + delta, mods).first, 0, std::max<qint64>(0, m.total - 500));
        if (s != d.valueA) {
            d.valueA = s;
            c->musicMove(s);
        }
        break;
    }
    case GeTlMode::musicIn: {
        if (!m.music)
            break;
        if (!d.originSet) {
            d.originSet = true;
            d.valueB = m.music->inMs;
        }
        // At least one second of the track must remain after the entry point. While the track's
        // length is unknown, the limit is 2^30 ms, about twelve days, which is no limit in
        // practice.
        const qint64 hi = m.music->durationMs ? std::max<qint64>(0, *m.music->durationMs - 1000) : (qint64(1) << 30);
        const qint64 i = gvClampInt(std::llround(double(d.valueB) + delta), 0, hi);
        if (i != d.valueA) {
            d.valueA = i;
            SetMusicParams::Args a;
            a.inMs = i;
            c->setMusicParams(a);
        }
        break;
    }
    case GeTlMode::musicEnd: {
        if (!m.music)
            break;
        if (!d.originSet) {
            d.originSet = true;
            // The drag begins at the end as it is drawn, because the music may have no end of its
            // own in the document.
            d.valueB = geMusicDrawnEnd(*m.music);
        }
        const qint64 lo = m.music->start + 500;
        // A film shorter than the music's start + 500 ms leaves no room: nothing is sent.
        if (lo > m.total)
            break;
        const qint64 e = gvClampInt(snap(double(d.valueB) + delta, mods).first, lo, m.total);
        if (e != d.valueA) {
            d.valueA = e;
            // In a film of 12000 ms, an end of 11800 is stored as such, while 12000 clears it.
            if (e < m.total) {
                SetMusicParams::Args a;
                a.end = e;
                c->setMusicParams(a);
            } else if (c->doc().music) {
                // Up to the film's end: the music keeps no end of its own. The step keeps the name
                // of every other drag of the end ("调整音乐"), not that of a new track.
                GvMusic music = *c->doc().music;
                music.end.reset();
                c->live(Batch({std::make_shared<SetMusic>(music)}, SetMusicParams({}).describe()));
            }
        }
        break;
    }
    }
    invalidate();
}

void GeDeskTimeline::onPanEnd()
{
    DeskGrowthEditorController *c = m_c;
    if (!m_drag)
        return;
    // The drag is copied and reset before anything is committed, so the cursor, and any rebuild or
    // repaint that the commit brings, no longer see a drag in progress.
    const GeTlDrag d = *m_drag;
    m_drag.reset();
    updateCursor();
    if (c) {
        switch (d.mode) {
        case GeTlMode::scrub:
            endScrub();
            break;
        case GeTlMode::trim:
            c->commitLive();
            break;
        case GeTlMode::reorder: {
            const int from = c->clipIndexOf(d.clipItem->id);
            if (from >= 0 && d.dropIndex >= 0) {
                // The drop index is a gap counted with the dragged clip still in the row; taking
                // the clip out shifts the later gaps down by one. From 1, gap 3 becomes place 2,
                // while gaps 1 and 2 both mean place 1 and change nothing.
                const int to = from < d.dropIndex ? d.dropIndex - 1 : d.dropIndex;
                if (to != from)
                    c->reorder(from, to);
            }
            break;
        }
        case GeTlMode::text:
        case GeTlMode::musicMove:
        case GeTlMode::musicIn:
        case GeTlMode::musicEnd:
            c->endTimelineEdit();
            break;
        }
    }
    invalidate();
}

void GeDeskTimeline::startScrub()
{
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    // A scrub that is already running is left alone; starting again would overwrite the note of
    // whether to resume with the state of the scrub itself.
    if (!player || m_scrubbing)
        return;
    m_scrubbing = true;
    m_resumeAfterScrub = player->playing();
    player->scrubStart();
}

void GeDeskTimeline::scrubTo(double x)
{
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    if (!player)
        return;
    // A pointer left of the film's start or beyond its end gives the first or the last moment of
    // the film.
    player->scrubUpdate(gvClampInt(std::llround(m_s.t(x)), 0, m_c->model().total));
}

void GeDeskTimeline::endScrub()
{
    if (!m_scrubbing)
        return;
    // Cleared before the player is looked up, so a player that went away during the scrub does not
    // leave follow() blocked.
    m_scrubbing = false;
    GvPlayer *player = m_c ? m_c->player() : nullptr;
    if (!player)
        return;
    player->scrubEnd();
    if (m_resumeAfterScrub)
        player->play();
}

// --- wheel and trackpad ------------------------------------------------------------

void GeDeskTimeline::setVerticalScroller(QScrollArea *area)
{
    m_vscroll = area;
}

QPointF GeDeskTimeline::wheelDelta(const QWheelEvent *e)
{
    return geWheelDelta(e, kNotchPx);
}

void GeDeskTimeline::wheelEvent(QWheelEvent *e)
{
    const QPointF d = wheelDelta(e);
    // The axis with the larger movement counts, so an upright wheel and a sideways swipe both
    // scroll the film: (0, 40) gives 40 and (-30, 10) gives -30.
    const double larger = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    // Accepted in every case, also when nothing scrolls below, so that an enclosing scroll area
    // does not move as well.
    e->accept();
    if (e->modifiers() & Qt::AltModifier) {
        // Qt turns an Alt wheel into a horizontal one: the lanes scroll up and down instead.
        QScrollArea *area = m_vscroll;
        // Without an area set through setVerticalScroller the nearest scroll area among the
        // parents is used.
        for (QWidget *w = parentWidget(); !area && w; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        if (area)
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + int(std::lround(larger)));
        return;
    }
    if (!isVisible() || !m_c)
        return;
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        // The exponent makes opposite turns cancel out. A movement of 100 px multiplies the scale
        // by about 0.835, one of -100 px by about 1.197, and the product is 1.
        zoomBy(std::pow(1.0018, -d.y()), e->position().x());
        return;
    }
    setScroll(m_s.scroll + larger);
}

// The scale is counted from the gesture's beginning, so the step is its ratio to the last one
// seen: going from 1.2 to 1.5 zooms by 1.25. A scale of zero or less is ignored, as it would spoil
// the next division. Moving to the right lowers the scroll, so the lanes go along with the
// fingers.
void GeDeskTimeline::panZoom(double scale, double dx, double anchorX)
{
    if (scale != m_panZoomScale && scale > 0) {
        zoomBy(scale / m_panZoomScale, anchorX);
        m_panZoomScale = scale;
    }
    if (dx != 0)
        setScroll(m_s.scroll - dx);
}

// --- touch ------------------------------------------------------------------------

GeTouchPinch::Hooks GeDeskTimeline::touchHooks()
{
    return {.down =
                [this](QPointF at) {
                    m_touchMode = TouchMode::none;
                    m_doublePress = false;
                    // A finger coming down while a tap still waits makes a double tap. It acts at
                    // once, and m_doublePress then swallows the tap reported when the finger
                    // lifts, as with the mouse.
                    if (m_tapTimer->isActive()) {
                        m_tapTimer->stop();
                        m_doublePress = true;
                        onDoubleTap(at);
                    }
                },
            .tap =
                [this](QPointF at) {
                    if (std::exchange(m_doublePress, false))
                        return;
                    m_tapAt = at;
                    m_tapTimer->start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
                },
            .start =
                [this](QPointF from, const GeTouchStep &now) {
                    m_tapTimer->stop();
                    m_touchCount = now.pointers;
                    m_touchScale = now.scale;
                    m_touchX = now.centre.x();
                    // One finger drags as the mouse does. Two or more zoom and pan, and do not go
                    // through onPanStart, so nothing is selected or edited.
                    m_touchMode = now.pointers == 1 ? TouchMode::drag : TouchMode::pinch;
                    if (m_touchMode == TouchMode::drag)
                        onPanStart(from, now.mods);
                },
            .update = [this](const GeTouchStep &s) { touchUpdate(s); },
            .end =
                [this] {
                    // Only a drag has something to finish; a pinch has applied its steps already.
                    // The mode is cleared before onPanEnd runs.
                    if (std::exchange(m_touchMode, TouchMode::none) == TouchMode::drag)
                        onPanEnd();
                }};
}

void GeDeskTimeline::touchUpdate(const GeTouchStep &s)
{
    if (s.pointers != m_touchCount) {
        // A finger more or less: a running drag ends as it stands, and the fingers zoom and pan from here.
        m_touchCount = s.pointers;
        if (m_touchMode == TouchMode::drag)
            onPanEnd();
        // The mode stays a pinch even when one finger is left, so that finger pans on rather than
        // grabbing a clip halfway through. Scale and centre are taken anew because the centroid
        // jumps when the number of fingers changes.
        m_touchMode = TouchMode::pinch;
        m_touchScale = s.scale;
        m_touchX = s.centre.x();
    }
    if (m_touchMode == TouchMode::drag) {
        onPanUpdate(s.centre.x(), s.mods);
        return;
    }
    // The pan at the old scale first, then the zoom about the centroid: the film time under the
    // fingers stays under them.
    const double dx = s.centre.x() - m_touchX;
    m_touchX = s.centre.x();
    if (dx != 0)
        setScroll(m_s.scroll - dx);
    if (s.scale > 0 && s.scale != m_touchScale) {
        zoomBy(s.scale / m_touchScale, s.centre.x());
        m_touchScale = s.scale;
    }
}

bool GeDeskTimeline::event(QEvent *e)
{
    if (e->type() == QEvent::TouchBegin) {
        const auto *t = static_cast<QTouchEvent *>(e);
        if (!t->points().isEmpty() && t->points().constFirst().position().x() < GeTimelineLay::kLabelW) {
            // The label column's tiles take a touch as the click Qt makes of a touch nobody takes.
            e->ignore();
            return true;
        }
    }
    if (m_touch.take(e))
        return true;
    if (e->type() == QEvent::NativeGesture) {
        auto *g = static_cast<QNativeGestureEvent *>(e);
        const double x = g->position().x();
        switch (g->gestureType()) {
        case Qt::BeginNativeGesture:
            // The running product starts at 1 for each gesture. Otherwise the first zoom step
            // would build on the scale left by the last one.
            m_panZoomScale = 1;
            break;
        // Two events of 0.1 give 1.1 and then 1.21; panZoom divides by the last scale, so each of
        // them zooms by 1.1.
        case Qt::ZoomNativeGesture:
            // Qt reports the change since the last event; the scale is its running product.
            panZoom(m_panZoomScale * (1 + g->value()), 0, x);
            break;
        case Qt::PanNativeGesture:
            // Passing the unchanged scale makes this a pure scroll.
            panZoom(m_panZoomScale, g->delta().x(), x);
            break;
        default:
            break;
        }
        e->accept();
        return true;
    }
    return QWidget::event(e);
}
