/*
 * Draws the tiles of an upload field (media thumbnails, running or failed uploads, the add tile),
 * a thumbnail's popup menu, and the frame that lays them out and takes drops. The frame's
 * rebuild() matches keyed entries against the tiles it holds, so a tile lives on while its key
 * does. It runs again on every notice of the upload queue, when a followed upload fails or is
 * canceled, and once a finished one is handed over. A task enters through adopt() and leaves
 * through forget(), while settle() hands each finished task over once, whichever path notices it
 * first.
 */
#include "desktop/features/uploads/image_upload_tiles.h"

#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/base/tween.h"
#include "desktop/features/uploads/upload_panel.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

namespace {
constexpr qreal kThumbRadius = 12;
constexpr qreal kTaskRadius = 10;

QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// A small round chip drawing one mark; pressable through the kit's Clickable.
class MarkChip : public QWidget {
public:
    // `size` is the diameter and `markPx` the size the mark is painted at. The widget is rounded
    // up to whole pixels, so a fractional size is never cut off.
    MarkChip(QString mark, qreal size, QColor fill, QColor ink, qreal markPx)
        : m_mark(std::move(mark)), m_fill(std::move(fill)), m_ink(std::move(ink)), m_px(markPx)
    {
        setFixedSize(qCeil(size), qCeil(size));
    }
    // A plain value read at the next paint: whoever changes it must also call update(), as the
    // chip fade of MediaThumb does.
    qreal opacity = 1;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawEllipse(QRectF(rect()));
        upload_marks::paint(p, QRectF(rect()), m_mark, m_ink, m_px);
    }

private:
    QString m_mark;
    QColor m_fill;
    QColor m_ink;
    qreal m_px;
};

// Wraps the chip in a Clickable of the same size, which runs `onTap`. The caller gets a plain
// QWidget, but its child() is a MarkChip, and MediaThumb's fade casts on the strength of that.
QWidget *markButton(QWidget *parent, const QString &mark, qreal size, const QColor &fill, const QColor &ink,
                    qreal markPx, std::function<void()> onTap)
{
    auto *chip = new MarkChip(mark, size, fill, ink, markPx);
    auto *c = new Clickable(chip, std::move(onTap), parent);
    c->setFixedSize(chip->size());
    return c;
}

// The retouch pill: white, a wand mark and "修图".
class RetouchPill : public QWidget {
public:
    RetouchPill() { setFixedSize(52, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()), 11, 11);
        upload_marks::paint(p, QRectF(6, 4, 14, 14), upload_marks::wand(), QColor(0x1f, 0x1f, 0x22), 13);
        p.setFont(kit::uiFont(11, 600));
        p.setPen(QColor(0x1f, 0x1f, 0x22));
        p.drawText(QRectF(21, 0, width() - 24, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("修图"));
    }
};

// The play mark over a video cover (26 px, white at 70 %).
class PlayMark : public QWidget {
public:
    explicit PlayMark(QWidget *parent) : QWidget(parent)
    {
        // Presses pass through to the thumbnail below, so a click on the mark still opens the item
        // and a drag can start there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Alpha 179 of 255 is the 70 %.
        upload_marks::paint(p, QRectF(rect()), upload_marks::play(), QColor(255, 255, 255, 179), 26);
    }
};

QPainterPath rounded(const QRectF &r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}
} // namespace

// ---------------------------------------------------------------- FieldTile

FieldTile::FieldTile(qreal tileSize, QWidget *parent) : QWidget(parent), m_tile(tileSize) {}

// The square the tile stands for, inside a widget that may be larger by outset() on each side.
// Tiles paint relative to this and not to rect(), so an outset never shifts the picture off the
// grid.
QRectF FieldTile::cellRect() const
{
    const qreal o = outset();
    return QRectF(o, o, m_tile, m_tile);
}

void FieldTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // While a snapshot is set it stands in for paintTile(), so changes of state made during the
    // entrance are seen only once it ends.
    if (!m_shot.isNull()) {
        // The entrance: the tile's own picture fading in and growing from 88 %.
        const qreal scale = 0.88 + 0.12 * m_pop;
        p.setOpacity(m_pop);
        // Scaling goes around the widget's center: move the center to the origin, scale, move
        // back. Halfway through, m_pop is 0.5 and the tile stands at 94 % of its size and half
        // opacity.
        const QPointF c = QRectF(rect()).center();
        p.translate(c);
        p.scale(scale, scale);
        p.translate(-c);
        p.drawPixmap(QPointF(0, 0), m_shot);
        return;
    }
    paintTile(p);
}

void FieldTile::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    m_hovered = true;
    hoverChanged();
}

void FieldTile::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    m_hovered = false;
    hoverChanged();
}

void FieldTile::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The entrance plays once in a tile's life. Later show events, such as a form page coming back
    // into view, leave the tile as it is.
    if (!m_popped) {
        m_popped = true;
        popIn();
    }
}

void FieldTile::popIn()
{
    // With a duration of zero there is no snapshot and no hiding of children; the tile simply
    // appears in its final state.
    const int ms = AT::d(240);
    if (ms <= 0)
        return;
    // Taken before the children are hidden, so that picture, ring and buttons are part of the
    // snapshot. m_shot is still null here, so the grab paints through paintTile().
    m_shot = grab();
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        // Child widgets paint over their parent at full opacity and would spoil the fade. Only
        // those not already hidden are remembered, so a button waiting for a hover is not revealed
        // at the end.
        if (w && !w->isHidden()) {
            w->hide();
            m_hiddenForPop.append(w);
        }
    }
    auto *anim = new QVariantAnimation(this);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(ms);
    anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_pop = v.toDouble();
        update();
    });
    connect(anim, &QVariantAnimation::finished, this, [this] {
        // Dropping the snapshot comes first: from here on painting goes through paintTile() again,
        // and the hoverChanged() below must find the entrance over, since MediaThumb's version
        // returns while one runs.
        m_shot = QPixmap();
        m_pop = 1;
        for (const auto &w : std::as_const(m_hiddenForPop))
            if (w)
                w->show();
        m_hiddenForPop.clear();
        hoverChanged(); // children follow the current hover again
        update();
    });
    // Set by hand so that a paint before the first tick draws the snapshot at its start and not at
    // full opacity.
    m_pop = 0;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------- MediaThumb

MediaThumb::MediaThumb(qreal tileSize, MediaThumbSpec spec, QWidget *parent)
    : FieldTile(tileSize, parent), m_spec(std::move(spec)), m_grow(new QVariantAnimation(this)),
      m_chipFade(new QVariantAnimation(this)), m_dropGlow(new Tween(this, 120))
{
    // Lets thumbnails be dropped on each other. A drag of files is ignored in dragEnterEvent, and
    // Qt then offers it to the parent, so files dropped over a thumbnail still reach the field.
    setAcceptDrops(true);
    NetImg::Settings s;
    s.url = m_spec.image;
    s.width = tileSize;
    s.height = tileSize;
    s.radius = kThumbRadius;
    s.fit = NetImg::Fit::Cover;
    if (m_spec.video)
        s.icon = upload_marks::video();
    m_img = new NetImg(s, this);
    // The picture covers the whole cell; without this it could take the presses that the thumbnail
    // needs for click, drag and menu.
    m_img->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_spec.video)
        m_play = new PlayMark(this);
    // The callback is looked up in m_spec at the press and not captured, so a later setSpec()
    // takes effect without making the button anew.
    m_remove = markButton(this, upload_marks::close(), 22, QColor(0, 0, 0, 170), Qt::white, 14, [this] {
        if (m_spec.onRemove)
            m_spec.onRemove();
    });
    m_remove->hide();
    if (m_spec.onRetouch) {
        auto *pill = new RetouchPill;
        m_retouch = new Clickable(
            pill,
            [this] {
                if (m_spec.onRetouch)
                    m_spec.onRetouch();
            },
            this);
        m_retouch->setFixedSize(pill->size());
        m_retouch->hide();
    }
    // The growth runs from 0 to 1 and its ticks only place the children again: placeChildren()
    // reads the current value from the animation, so there is no second copy of it to keep in
    // step.
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    m_grow->setEasingCurve(motion::curve(motion::Curve::easeOut));
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this] { placeChildren(); });
    m_chipFade->setStartValue(0.0);
    m_chipFade->setEndValue(1.0);
    connect(m_chipFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // markButton() hands back a QWidget, so its Clickable is reached through the Interactive
        // base. The static cast to MarkChip is right only while m_remove comes from markButton().
        if (auto *c = qobject_cast<Interactive *>(m_remove)) {
            static_cast<MarkChip *>(c->child())->opacity = v.toDouble();
            c->child()->update();
        }
    });
    // Room for the hover growth is reserved from the start, so growing never moves a neighbor. A
    // tile of 96 has an outset of 2 and a widget of 100 by 100, with its cell from 2 to 98.
    setFixedSize(qCeil(tileSize) + 2 * outset(), qCeil(tileSize) + 2 * outset());
    placeChildren();
}

// Takes over the new index and callbacks while the widget stays. The picture is not loaded again:
// m_img keeps the address it was made with, so one thumbnail stands for one image as long as it
// lives.
void MediaThumb::setSpec(MediaThumbSpec spec)
{
    const bool retouchChanged = bool(spec.onRetouch) != bool(m_spec.onRetouch);
    m_spec = std::move(spec);
    if (retouchChanged && !m_spec.onRetouch && m_retouch)
        m_retouch->hide();
    hoverChanged();
}

qreal MediaThumb::dropHighlightLevel() const
{
    return m_dropGlow->value();
}

// A format of the program's own. It tells a thumbnail being reordered from files dragged in, which
// carry URLs and are left to the field.
QString MediaThumb::mimeType()
{
    return QStringLiteral("application/x-mewstead-upload-thumb");
}

// Rounded up, so the growth always fits: for 96 the picture grows by 1.92 on each side and 2 are
// reserved.
int MediaThumb::outset() const
{
    return qCeil(tileSize() * 0.02);
}

void MediaThumb::placeChildren()
{
    const qreal g = m_grow->currentValue().isValid() ? m_grow->currentValue().toDouble() : 0.0;
    // 2 % on each side makes the 104 % of the full growth: a cell of 96 becomes 99.84 wide. The
    // buttons are placed from the grown cell and so travel with its corners.
    const qreal extra = tileSize() * 0.02 * g;
    const QRectF cell = cellRect().adjusted(-extra, -extra, extra, extra);
    m_img->setGeometry(cell.toRect());
    if (m_play)
        m_play->move(int(cell.center().x() - m_play->width() / 2.0),
                     int(cell.center().y() - m_play->height() / 2.0));
    m_remove->move(int(cell.right() - 6 - m_remove->width()), int(cell.top() + 6));
    if (m_retouch)
        m_retouch->move(int(cell.left() + 6), int(cell.bottom() - 6 - m_retouch->height()));
}

void MediaThumb::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void MediaThumb::hoverChanged()
{
    // popIn() has hidden the children for its snapshot, and showing a button now would draw it
    // over the fading picture. The entrance calls this again when it ends.
    if (poppingIn())
        return;
    // A thumbnail being dragged counts as not hovered, so its buttons stay away while its faded
    // copy marks the place.
    const bool on = hovered() && !m_dragging;
    // From where the growth stands (a pointer leaving mid-growth shrinks from there, not from 104 %).
    const qreal from = m_grow->currentValue().isValid() ? m_grow->currentValue().toDouble() : 0.0;
    m_grow->stop();
    m_grow->setStartValue(from);
    m_grow->setEndValue(on ? 1.0 : 0.0);
    m_grow->setDuration(AT::d(140));
    m_grow->start();
    m_remove->setVisible(on);
    m_chipFade->stop();
    m_chipFade->setDuration(AT::d(120));
    m_chipFade->setDirection(on ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // Only the appearance is faded. On leaving, the button has already been hidden above, so there
    // is nothing left to animate.
    if (on)
        m_chipFade->start();
    if (m_retouch)
        m_retouch->setVisible(on && bool(m_spec.onRetouch));
    if (!on)
        placeChildren();
}

void MediaThumb::paintTile(QPainter &p)
{
    // m_img is hidden during the drag, so the faint copy is painted here from the picture grabbed
    // at its start.
    if (m_dragging && !m_dragFace.isNull()) {
        // The thumbnail in place while its copy follows the pointer.
        p.save();
        p.setOpacity(0.25);
        p.setClipPath(rounded(cellRect(), kThumbRadius));
        p.drawPixmap(cellRect().toRect(), m_dragFace);
        p.restore();
    }
    if (m_dropGlow->value() > 0) {
        p.setPen(QPen(mix(withAlpha(AT::accent, 0), AT::accent, m_dropGlow->value()), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 16, 16);
    }
}

void MediaThumb::mousePressEvent(QMouseEvent *e)
{
    // The menu belongs to the press of the right button. Returning early leaves m_pressed alone,
    // so the same press can't become a click or a drag.
    if (e->button() == Qt::RightButton && m_spec.onContext) {
        m_spec.onContext(e->globalPosition().toPoint());
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = e->position().toPoint();
    }
    e->accept();
}

void MediaThumb::mouseMoveEvent(QMouseEvent *e)
{
    // Without onMove the press stays armed however far the pointer wanders, and the release
    // decides whether it was a click.
    if (!m_pressed || !m_spec.onMove)
        return;
    // Small jitters of a click must not start a drag. With a start distance of 10, a move of 6
    // across and 5 down adds up to 11 and is enough.
    if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the drag begins, so a release arriving afterwards does not open the viewer
    // as well.
    m_pressed = false;
    startDrag();
}

void MediaThumb::mouseReleaseEvent(QMouseEvent *e)
{
    // A click needs the left button pressed here and released inside the tile; sliding off before
    // the release takes it back.
    const bool click = m_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_pressed = false;
    if (click && m_spec.onView)
        m_spec.onView();
}

void MediaThumb::startDrag()
{
    auto *mime = new QMimeData;
    // The payload is field id, colon, index, such as "a:3" for the fourth thumbnail of field "a".
    // Readers split at the last colon, so an id may hold colons itself. The index is the position
    // at the start of the drag.
    mime->setData(mimeType(), (m_spec.fieldId + u':' + QString::number(m_spec.index)).toUtf8());
    // The dragged copy: the picture at tile size, 106 %, with rounded corners.
    const QPixmap face = m_img->grab();
    m_dragFace = face;
    // For a tile of 96 this gives 102 (101.76 rounded).
    const int side = qRound(tileSize() * 1.06);
    QPixmap shot(side, side);
    shot.fill(Qt::transparent);
    {
        QPainter p(&shot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipPath(rounded(QRectF(0, 0, side, side), kThumbRadius));
        p.drawPixmap(QRect(0, 0, side, side), face);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(shot);
    drag->setHotSpot(QPoint(side / 2, side / 2));
    QPointer<MediaThumb> self(this);
    m_dragging = true;
    m_img->hide();
    update();
    // exec() returns only when the drag has ended, and events run meanwhile. The drop itself calls
    // onMove, after which the form may rebuild its list and retire this tile, hence the guarded
    // pointer checked before any member is touched.
    drag->exec(Qt::MoveAction);
    if (!self)
        return;
    m_dragging = false;
    m_dragFace = QPixmap();
    m_img->show();
    hoverChanged();
    update();
}

void MediaThumb::dragEnterEvent(QDragEnterEvent *e)
{
    // Ignoring matters as much as accepting: Qt passes an ignored drag on to the parent, which is
    // how files held over a thumbnail light up the field's frame.
    if (!e->mimeData()->hasFormat(mimeType()) || !m_spec.onMove) {
        e->ignore();
        return;
    }
    const QString payload = QString::fromUtf8(e->mimeData()->data(mimeType()));
    const qsizetype colon = payload.lastIndexOf(u':');
    const QString field = payload.left(colon);
    const int from = payload.mid(colon + 1).toInt();
    // Only a thumbnail of the same field, and not this one.
    if (field != m_spec.fieldId || from == m_spec.index) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    m_dropHot = true;
    m_dropGlow->to(1);
}

void MediaThumb::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropHot = false;
    m_dropGlow->to(0);
}

void MediaThumb::dropEvent(QDropEvent *e)
{
    m_dropHot = false;
    // A drop is not followed by a leave event, so the glow has to be put out here too.
    m_dropGlow->to(0);
    if (!e->mimeData()->hasFormat(mimeType()) || !m_spec.onMove)
        return;
    const QString payload = QString::fromUtf8(e->mimeData()->data(mimeType()));
    const qsizetype colon = payload.lastIndexOf(u':');
    // The drop checks the field again but not the index, because dragEnterEvent never accepts a
    // thumbnail over itself.
    if (payload.left(colon) != m_spec.fieldId)
        return;
    e->acceptProposedAction();
    // Arguments are the old position and then this thumbnail's position. Nothing is moved here;
    // the new order comes back through the form.
    m_spec.onMove(payload.mid(colon + 1).toInt(), m_spec.index);
}

// ---------------------------------------------------------------- TaskTile

TaskTile::TaskTile(qreal tileSize, UploadTaskPtr task, bool video, std::function<void()> onRetry,
                   std::function<void()> onRemove, std::function<void()> onCancel, QWidget *parent)
    : FieldTile(tileSize, parent), m_task(std::move(task)), m_video(video),
      m_ring(new UploadRing(24, 2.2, Qt::white, QColor(255, 255, 255, 38), this))
{
    setFixedSize(qCeil(tileSize), qCeil(tileSize));
    m_retry = markButton(this, upload_marks::retry(), 24, QColor(255, 255, 255, 40), Qt::white, 15,
                         std::move(onRetry));
    m_retry->setToolTip(QStringLiteral("重试"));
    m_removeBtn = markButton(this, upload_marks::remove(), 24, QColor(255, 255, 255, 40), Qt::white, 15,
                             std::move(onRemove));
    m_removeBtn->setToolTip(QStringLiteral("移除"));
    m_cancel =
        markButton(this, upload_marks::close(), 20, QColor(0, 0, 0, 170), Qt::white, 13, std::move(onCancel));
    m_cancel->setToolTip(QStringLiteral("取消"));
    // Only images with a path have something to decode. The task is detached because a constructor
    // can't wait; until it ends paintTile() shows the plain surface.
    if (!m_video && !m_task->path.isEmpty())
        async::detach(loadPreview());
    refresh();
}

QCoro::Task<> TaskTile::loadPreview()
{
    QPointer<TaskTile> self(this);
    const QString path = m_task->path;
    // At a tile of 96 the preview is 240 wide, enough for dense screens and for the cropping in
    // paintTile().
    const int width = int(std::lround(tileSize() * 2.5));
    // Decoded off the UI thread at 2.5 × the tile, never at full resolution.
    QFuture<QImage> decoding = QtConcurrent::run([path, width] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Read from the file's header without decoding. A picture of 4000 by 3000 is decoded to
        // 240 by 180; one no wider than 240 is read at its own size. The height is kept at 1 or
        // more, as a very flat picture would otherwise round to 0.
        const QSize full = reader.size();
        if (full.isValid() && full.width() > width)
            reader.setScaledSize(
                QSize(width, std::max(1, int(std::lround(double(full.height()) * width / full.width())))));
        return reader.read();
    });
    co_await decoding;
    // The tile may have gone while the decoding ran. A file that can't be read gives a null image,
    // which paintTile() treats like no preview.
    if (!self)
        co_return;
    m_preview = decoding.result();
    update();
}

// A failed tile shows its warning mark and two buttons in place of text. Progress is a share from
// 0 to 1, so 0.426 reads as 43%.
QString TaskTile::caption() const
{
    switch (m_task->state) {
    case UploadState::failed:
        return QString();
    case UploadState::queued:
        return QStringLiteral("排队中");
    default:
        return QString::number(std::llround(m_task->progress * 100)) + u'%';
    }
}

// Brings the widgets in line with the task, which is shared with the queue and changes outside the
// tile. rebuild() calls this for each task tile it keeps, so it must stay cheap and free of side
// effects.
void TaskTile::refresh()
{
    const bool failed = m_task->state == UploadState::failed;
    const bool running = m_task->state == UploadState::queued || m_task->state == UploadState::uploading ||
                         m_task->state == UploadState::paused;
    // During the entrance the children are hidden in favor of the snapshot, so their visibility is
    // left alone. The ring's value is still updated below.
    if (!poppingIn()) {
        m_ring->setVisible(!failed);
        m_retry->setVisible(failed);
        m_removeBtn->setVisible(failed);
        // The queue refuses a cancel once the address is being handed over.
        m_cancel->setVisible(hovered() && running && !m_task->applyingTarget);
    }
    m_ring->setValue(m_task->progress);
    update();
}

void TaskTile::resizeEvent(QResizeEvent *)
{
    const qreal t = tileSize();
    // At a tile of 96 the ring sits at 36, 26 and ends at 50, just above the caption. Retry and
    // remove take the row at 54, from 21 and from 51, leaving 6 between them. The ring and these
    // two are never shown together.
    m_ring->move(int((t - 24) / 2), int(t / 2 - 24 + 2));
    m_cancel->move(int(t - 5 - m_cancel->width()), 5);
    m_retry->move(int(t / 2 - 24 - 3), int(t / 2 + 6));
    m_removeBtn->move(int(t / 2 + 3), int(t / 2 + 6));
}

void TaskTile::paintTile(QPainter &p)
{
    const QRectF box = cellRect();
    const bool failed = m_task->state == UploadState::failed;
    p.save();
    p.setClipPath(rounded(box, kTaskRadius));
    if (!m_video && !m_preview.isNull()) {
        // Cropped to fill.
        const QSizeF src = m_preview.size();
        // The larger of the two ratios fills the box both ways, and the overhang is cut evenly.
        // For a preview of 240 by 180 in a box of 96 the ratio is 0.533, which shows 180 by 180
        // starting at x = 30.
        const qreal s = std::max(box.width() / src.width(), box.height() / src.height());
        const QSizeF shown(box.width() / s, box.height() / s);
        const QRectF from((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2,
                          shown.width(), shown.height());
        p.drawImage(box, m_preview, from);
    } else {
        p.fillRect(box, AT::surface);
        if (m_video || m_task->path.isEmpty())
            upload_marks::paint(p, QRectF(box.left() + 8, box.top() + 8, 18, 18), upload_marks::video(),
                                AT::textDim, 18);
    }
    // The dark veil keeps the white ring and caption readable on a bright picture; a failed upload
    // gets a darker one.
    p.fillRect(box, QColor(0, 0, 0, failed ? 140 : 115));
    p.restore();

    p.setPen(QPen(failed ? QColor(244, 63, 94, 140) : QColor(255, 255, 255, 26), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kTaskRadius, kTaskRadius);

    if (failed) {
        upload_marks::paint(p, QRectF(box.center().x() - 11, box.center().y() - 26, 22, 22),
                            upload_marks::warning(), AT::rose, 20);
        return;
    }
    p.setFont(kit::uiFont(11, 600));
    p.setPen(Qt::white);
    p.drawText(QRectF(box.left(), box.center().y() + 4, box.width(), 16), Qt::AlignCenter, caption());
}

// ---------------------------------------------------------------- AddTile

AddTile::AddTile(qreal tileSize, QString label, bool video, std::function<void()> onTap, QWidget *parent)
    : FieldTile(tileSize, parent), m_label(std::move(label)), m_video(video), m_onTap(std::move(onTap))
{
    setFixedSize(qCeil(tileSize), qCeil(tileSize));
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("uploadAddTile"));
}

void AddTile::setDragHover(bool on)
{
    // rebuild() passes the state on every time, so an unchanged one must not cause a repaint.
    if (on == m_dragHover)
        return;
    m_dragHover = on;
    update();
}

QString AddTile::shownLabel() const
{
    return m_dragHover ? QStringLiteral("松手上传") : m_label;
}

void AddTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

void AddTile::paintTile(QPainter &p)
{
    const QRectF box = cellRect().adjusted(0.5, 0.5, -0.5, -0.5);
    const bool lit = hovered() || m_dragHover;
    p.setPen(QPen(lit ? AT::accent : AT::hairline, 1));
    p.setBrush(lit ? withAlpha(AT::accent, 0.08) : AT::whiteA03);
    p.drawRoundedRect(box, kTaskRadius, kTaskRadius);
    const QColor ink = lit ? AT::accent : AT::textDim;
    upload_marks::paint(p, QRectF(box.left(), box.center().y() - 24, box.width(), 24),
                        m_video ? upload_marks::video() : upload_marks::add(), ink, 22);
    p.setFont(kit::uiFont(11, 500));
    p.setPen(ink);
    p.drawText(QRectF(box.left(), box.center().y() + 4, box.width(), 16), Qt::AlignCenter, shownLabel());
}

// ---------------------------------------------------------------- ThumbMenu

namespace {
constexpr qreal kMenuPad = 6;
constexpr qreal kMenuWidth = 148;
} // namespace

// An entry with an empty value is a divider. The menu deletes itself once closed, so a caller must
// take the result from closed() and not keep the pointer.
ThumbMenu::ThumbMenu(QList<Entry> entries, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_entries(std::move(entries))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setObjectName(QStringLiteral("thumbMenu"));
    resize(sizeHint());
}

QSize ThumbMenu::sizeHint() const
{
    qreal h = 2 * kMenuPad;
    for (const Entry &e : m_entries)
        h += e.value.isEmpty() ? m_dividerHeight : m_entryHeight;
    return QSize(int(kMenuWidth), qCeil(h));
}

// Found by adding up the rows above, as dividers and entries differ in height. `i` must be a valid
// index. With the padding of 6, rows are 136 wide in a menu of 148.
QRectF ThumbMenu::entryRect(int i) const
{
    qreal y = kMenuPad;
    for (int k = 0; k < i; ++k)
        y += m_entries.at(k).value.isEmpty() ? m_dividerHeight : m_entryHeight;
    const qreal h = m_entries.at(i).value.isEmpty() ? m_dividerHeight : m_entryHeight;
    return QRectF(kMenuPad, y, width() - 2 * kMenuPad, h);
}

// Gives -1 over dividers and the padding, so they neither light up nor can be chosen.
int ThumbMenu::entryAt(QPoint pos) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (!m_entries.at(i).value.isEmpty() && entryRect(i).contains(pos))
            return i;
    return -1;
}

void ThumbMenu::setRowHeights(qreal entry, qreal divider)
{
    m_entryHeight = entry;
    m_dividerHeight = divider;
    resize(sizeHint());
}

void ThumbMenu::popupAt(QPoint globalPos)
{
    move(globalPos);
    show();
}

void ThumbMenu::choose(const QString &value)
{
    // Set before close(), because closing hides the menu and hideEvent() sends out whatever is
    // stored here.
    m_chosen = value;
    close();
}

void ThumbMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &e = m_entries.at(i);
        const QRectF r = entryRect(i);
        if (e.value.isEmpty()) {
            p.fillRect(QRectF(r.left() + 4, r.center().y(), r.width() - 8, 1), AT::hairline);
            continue;
        }
        if (i == m_hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::whiteA05);
            p.drawRoundedRect(r, 6, 6);
        }
        const QColor ink = e.danger ? AT::rose : AT::textBody;
        upload_marks::paint(p, QRectF(r.left() + 10, r.center().y() - 8, 16, 16), e.glyph, ink, 15);
        p.setFont(kit::uiFont(13));
        p.setPen(ink);
        p.drawText(QRectF(r.left() + 34, r.top(), r.width() - 40, r.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, e.label);
    }
}

void ThumbMenu::mouseMoveEvent(QMouseEvent *e)
{
    const int hit = entryAt(e->position().toPoint());
    if (hit != m_hover) {
        m_hover = hit;
        update();
    }
}

void ThumbMenu::mouseReleaseEvent(QMouseEvent *e)
{
    const int hit = entryAt(e->position().toPoint());
    if (hit >= 0)
        choose(m_entries.at(hit).value);
}

// Every way out, a choice as well as a click outside or Escape, ends in a hide, so the result is
// reported from this one place.
void ThumbMenu::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (m_done)
        return;
    // Marked before the signal goes out: a handler that hides or closes the menu again can't cause
    // a second closed().
    m_done = true;
    Q_EMIT closed(m_chosen);
}

// ---------------------------------------------------------------- the field's frame

PathNamePairs droppedPairs(const QList<QUrl> &urls)
{
    PathNamePairs out;
    for (const QUrl &u : urls) {
        // Links dragged from a browser have no file behind them and are skipped, so a drop of
        // links alone gives an empty list.
        if (!u.isLocalFile())
            continue;
        const QString path = u.toLocalFile();
        QString p = path;
        // Only the copy used for finding the name is changed: "C:\a\b.png" gives the name "b.png"
        // while the path is passed on as it came.
        p.replace(u'\\', u'/');
        const qsizetype slash = p.lastIndexOf(u'/');
        out.append({path, slash >= 0 ? p.mid(slash + 1) : p});
    }
    return out;
}

PathNamePairs droppedPairs(const QMimeData *mime)
{
    return mime ? droppedPairs(mime->urls()) : PathNamePairs();
}

// The queue is not owned and must outlive the field. The connection below ends with the field, so
// a late notice never reaches a dead one.
UploadFieldBase::UploadFieldBase(UploadCenter *queue, qreal tileSize, QWidget *parent)
    : QWidget(parent), m_queue(queue ? queue : &UploadCenter::instance()), m_tileSize(tileSize),
      m_hoverAnim(new QVariantAnimation(this))
{
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_hoverAnim->setStartValue(0.0);
    m_hoverAnim->setEndValue(1.0);
    connect(m_hoverAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverT = v.toDouble();
        update();
    });
    connect(m_queue, &UploadCenter::changed, this, &UploadFieldBase::onQueueChanged);
}

UploadFieldBase::~UploadFieldBase() = default;

void UploadFieldBase::retire(QWidget *tile)
{
    // A tile may be the one whose button is being pressed: it goes once the event is over.
    if (!tile)
        return;
    tile->hide();
    tile->deleteLater();
}

int UploadFieldBase::_activeCount() const
{
    // Failed, canceled and finished uploads are not counted, so a failed tile left standing
    // doesn't hold a slot.
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(), [](const UploadTaskPtr &t) {
        return t->state == UploadState::queued || t->state == UploadState::uploading ||
               t->state == UploadState::paused;
    }));
}

// After a change the field holds no tiles until the next rebuild(), which the caller has to run.
// The tasks are kept, and their tiles come back with it.
void UploadFieldBase::setTileSize(qreal size)
{
    if (size == m_tileSize)
        return;
    m_tileSize = size;
    // Tiles are made for one size: make them anew.
    for (FieldTile *t : std::as_const(m_tiles))
        retire(t);
    m_tiles.clear();
    m_order.clear();
    retire(m_add);
    m_add = nullptr;
}

// Builds the wanted entries, first the items and then the uploads, and matches them with m_tiles
// by key. A known key keeps its widget, with its hover, preview and finished entrance; an unknown
// one is made, and what is left over is retired.
void UploadFieldBase::rebuild()
{
    QList<TileEntry> entries = itemTiles();
    for (const UploadTaskPtr &t : std::as_const(m_tasks)) {
        // A task canceled elsewhere keeps its place in the list but shows no tile; a retry brings it back.
        if (t->state == UploadState::canceled)
            continue;
        // The callbacks hold guarded pointers and the shared task, so a tile whose field is on its
        // way out does nothing.
        QPointer<UploadFieldBase> self(this);
        const UploadTaskPtr task = t;
        const bool video = isVideoField();
        const qreal size = m_tileSize;
        entries.append(TileEntry{QStringLiteral("t_") + t->id,
                                 [self, task, video, size]() -> FieldTile * {
                                     auto onRetry = [self, task] {
                                         if (self)
                                             self->queue().retry(task);
                                     };
                                     auto onRemove = [self, task] {
                                         // The task stays failed in the queue; only the tile leaves.
                                         if (self) {
                                             self->forget(task);
                                             self->rebuild();
                                         }
                                     };
                                     auto onCancel = [self, task] {
                                         if (!self)
                                             return;
                                         // The lambda captures nothing on purpose. A coroutine
                                         // copies its parameters into its own frame but not the
                                         // captures, which would be gone with the lambda at the
                                         // first suspension.
                                         auto cancelThen = [](QPointer<UploadFieldBase> field,
                                                              UploadTaskPtr t) -> QCoro::Task<> {
                                             // A QCoro task starts running at the call, so the
                                             // state can be checked before waiting. The tile
                                             // leaves at once when the cancel has taken hold, and
                                             // the rest of the work is waited for afterwards.
                                             QCoro::Task<> cancel = field->queue().cancel(t);
                                             // Refused once the target is being applied: the tile then stays
                                             // to the end.
                                             if (t->state == UploadState::canceled && field) {
                                                 field->forget(t);
                                                 field->rebuild();
                                             }
                                             co_await std::move(cancel);
                                         };
                                         async::detach(cancelThen(self, task));
                                     };
                                     return new TaskTile(size, task, video, onRetry, onRemove, onCancel);
                                 },
                                 [](FieldTile *tile) { static_cast<TaskTile *>(tile)->refresh(); }});
    }

    QStringList order;
    QHash<QString, FieldTile *> kept;
    for (const TileEntry &e : std::as_const(entries)) {
        if (kept.contains(e.key))
            continue; // the same address twice shows once per key
        // take() empties m_tiles as keys are matched, so what remains after the loop is exactly
        // the tiles no longer wanted.
        FieldTile *tile = m_tiles.take(e.key);
        if (!tile) {
            tile = e.make();
            // Reparenting leaves the new tile hidden; layoutTiles() places it before showing it,
            // and that first show starts the entrance.
            tile->setParent(this);
        } else if (e.update) {
            e.update(tile);
        }
        kept.insert(e.key, tile);
        order.append(e.key);
    }
    for (FieldTile *t : std::as_const(m_tiles))
        retire(t);
    m_tiles = kept;
    m_order = order;

    if (addTileShown()) {
        if (!m_add) {
            m_add = new AddTile(
                m_tileSize, addLabel(), isVideoField(), [this] { addTapped(); }, this);
        }
        m_add->setDragHover(m_dragHover);
    } else if (m_add) {
        retire(m_add);
        m_add = nullptr;
    }
    layoutTiles();
    // The number of rows may have changed, so the surrounding layout must ask for the height
    // again.
    updateGeometry();
    update();
}

int UploadFieldBase::columnsFor(int width) const
{
    const qreal room = width - 2 * kPad;
    // n tiles need n sizes and n - 1 gaps, so adding one gap to the room makes it a plain
    // division. If the gap were 8, tiles of 96 in a room of 304 would give 312 / 104 = 3. A field
    // narrower than one tile still gets one column.
    return std::max(1, int(std::floor((room + kGap) / (m_tileSize + kGap))));
}

int UploadFieldBase::heightForWidth(int w) const
{
    const int count = int(m_order.size()) + (m_add ? 1 : 0);
    if (count == 0)
        return int(2 * kPad);
    const int cols = columnsFor(w);
    // Rounds up without floating point: 7 tiles in 3 columns give 9 / 3 = 3 rows.
    const int rows = (count + cols - 1) / cols;
    return int(std::ceil(2 * kPad + rows * m_tileSize + (rows - 1) * kGap));
}

QSize UploadFieldBase::sizeHint() const
{
    // Asks for at most five tiles side by side. An empty field is measured as if it held one, so
    // its width never falls below a tile.
    const int count = std::max<int>(1, int(m_order.size()) + (m_add ? 1 : 0));
    const int w = int(std::ceil(2 * kPad + std::min(count, 5) * (m_tileSize + kGap) - kGap));
    return QSize(w, heightForWidth(w));
}

QSize UploadFieldBase::minimumSizeHint() const
{
    // One tile wide and one row high: the height at the width it gets comes from heightForWidth.
    // The tiles stacked one per row would be the height at its narrowest, which a scroll area
    // holds its content to, padding every other field of the form with blank space.
    const int w = int(std::ceil(2 * kPad + m_tileSize));
    const bool any = !m_order.isEmpty() || m_add;
    return QSize(w, any ? int(std::ceil(2 * kPad + m_tileSize)) : int(2 * kPad));
}

void UploadFieldBase::layoutTiles()
{
    // Before the first layout the width may still be 0, and the preferred width then decides the
    // columns; resizeEvent() places the tiles again later.
    const int cols = columnsFor(width() > 0 ? width() : sizeHint().width());
    int i = 0;
    auto place = [&](FieldTile *tile) {
        // With 3 columns, tile 4 goes to row 1, column 1.
        const int r = i / cols, c = i % cols;
        // Subtracting the outset lines up the cells and not the widgets, so thumbnails with room
        // for growth and task tiles without it share one grid.
        const qreal x = kPad + c * (m_tileSize + kGap) - tile->outset();
        const qreal y = kPad + r * (m_tileSize + kGap) - tile->outset();
        tile->move(qRound(x), qRound(y));
        tile->show();
        ++i;
    };
    for (const QString &key : std::as_const(m_order))
        place(m_tiles.value(key));
    if (m_add)
        place(m_add);
}

void UploadFieldBase::resizeEvent(QResizeEvent *)
{
    layoutTiles();
}

void UploadFieldBase::paintEvent(QPaintEvent *)
{
    if (m_hoverT <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(AT::accent, m_hoverT), 1.2));
    p.setBrush(withAlpha(AT::accent, 0.06 * m_hoverT));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 16, 16);
}

void UploadFieldBase::setDragHover(bool on)
{
    // Drop and leave both switch the state off, so a repeated call must not restart the animation.
    if (on == m_dragHover)
        return;
    m_dragHover = on;
    if (m_add)
        m_add->setDragHover(on);
    m_hoverAnim->stop();
    m_hoverAnim->setDuration(AT::d(160));
    m_hoverAnim->setDirection(on ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_hoverAnim->start();
    // With a duration of zero the end value is set directly, so the frame doesn't depend on a tick
    // of the animation.
    if (m_hoverAnim->duration() == 0) {
        m_hoverT = on ? 1 : 0;
        update();
    }
}

void UploadFieldBase::dragEnterEvent(QDragEnterEvent *e)
{
    // Asks for at least one local file, so a drag of web links is turned away. A thumbnail being
    // reordered carries no URLs and never lights the frame.
    if (!e->mimeData()->hasUrls() || droppedPairs(e->mimeData()).isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    setDragHover(true);
}

void UploadFieldBase::dragMoveEvent(QDragMoveEvent *e)
{
    // A lighter test than on entering, as it runs for each move of the pointer; dropEvent() does
    // the full checks again.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void UploadFieldBase::dragLeaveEvent(QDragLeaveEvent *)
{
    setDragHover(false);
}

void UploadFieldBase::dropEvent(QDropEvent *e)
{
    // Comes before every early return: no leave event follows a drop, and a refused one would
    // otherwise leave the frame lit.
    setDragHover(false);
    // Not ours while a dialog lies above our route, nor when it landed in the quick-drop panel.
    if (!e->mimeData()->hasUrls() || !dropTargetTakes(this, e->position())) {
        e->ignore();
        return;
    }
    const PathNamePairs pairs = droppedPairs(e->mimeData());
    if (pairs.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    dropped(pairs);
}

void UploadFieldBase::adopt(const UploadTaskPtr &task)
{
    // Appended before following: for an upload already finished, follow() can run through to
    // forget() at once, and a task added after that would never leave the list. A running task is
    // not drawn here; that takes the next rebuild().
    m_tasks.append(task);
    async::detach(follow(task));
}

void UploadFieldBase::forget(const UploadTaskPtr &task)
{
    m_tasks.removeAll(task);
}

// Waits for one completion of the task. The task is held by value, so it stays alive while waiting
// even if the field lets go of it.
QCoro::Task<> UploadFieldBase::follow(UploadTaskPtr task)
{
    QPointer<UploadFieldBase> self(this);
    QFuture<QString> done = task->completion();
    try {
        co_await done;
    } catch (...) {
        // A failed or cancelled upload ends its completion with the failure text: an
        // ordinary end, shown by the redraw below, not an error of this field.
    }
    if (!self)
        co_return;
    // Done: settled once; failed or canceled: only a redraw (a retry ends through the queue's notice).
    if (task->state == UploadState::done)
        settle(task);
    else
        rebuild();
}

void UploadFieldBase::onQueueChanged()
{
    // Finished tasks are collected first, because settle() can get as far as forget() without
    // suspending, and that would change m_tasks in the middle of the loop.
    QList<UploadTaskPtr> finished;
    for (const UploadTaskPtr &t : std::as_const(m_tasks))
        if (t->state == UploadState::done)
            finished.append(t);
    for (const UploadTaskPtr &t : finished)
        settle(t);
    // Runs on each notice, finished tasks or not: this is how progress and new states reach the
    // tiles.
    rebuild();
}

void UploadFieldBase::settle(const UploadTaskPtr &task)
{
    // Both follow() and onQueueChanged() can see the same task as done. The id keeps the hand-over
    // to one, and nothing here takes it out again.
    if (m_settled.contains(task->id))
        return;
    // Recorded before taskDone() starts, since the form may react to it with changes that lead
    // straight back here.
    m_settled.insert(task->id);
    auto run = [](QPointer<UploadFieldBase> self, UploadTaskPtr t) -> QCoro::Task<> {
        QCoro::Task<> handed = self->taskDone(t);
        co_await std::move(handed);
        // The tile stays until the hand-over has ended, so it doesn't vanish before the item can
        // appear. The field may be gone by then, as the form decides how long that takes.
        if (!self)
            co_return;
        self->forget(t);
        self->rebuild();
    };
    async::detach(run(QPointer<UploadFieldBase>(this), task));
}

// The default has nothing to hand over and ends at once. VideoUploadField overrides it;
// ImageUploadField does not.
QCoro::Task<> UploadFieldBase::taskDone(UploadTaskPtr)
{
    co_return;
}

void UploadFieldBase::errorToast(const QString &text)
{
    // The hook can be replaced, also by an empty function, and calling one of those would throw;
    // the text is then simply not shown.
    if (UploadFieldHooks::showToast)
        UploadFieldHooks::showToast(this, text);
}
