/*
 * Builds the style column and the pack thumbnails in it. Each build picks a sample clip and makes
 * one GePackThumb per pack, which asks the controller's GePackMemo for layers and a time, then for
 * the composed picture. The memo compares a reduced one-clip document with the one it kept, so a
 * rebuild after an unrelated edit reuses both results. A serial ties a thumbnail to the layers it
 * was given: layers must be asked for first, then the serial, then the frame. Taps only call the
 * controller, and the column changes when a watched signal leads to a new build.
 */
#include "desktop/features/growth_video/editor/tabs/ge_style_tab.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QStringList &gePacks()
{
    static const QStringList packs{QStringLiteral("hud"),  QStringLiteral("journal"), QStringLiteral("editorial"),
                                   QStringLiteral("film"), QStringLiteral("bubble"),  QStringLiteral("seal"),
                                   QStringLiteral("poster"), QStringLiteral("minimal")};
    return packs;
}

struct GeAccent {
    QString key, label;
    QRgb colour;
};

const QList<GeAccent> &geAccents()
{
    static const QList<GeAccent> accents{{QStringLiteral("gold"), QStringLiteral("暖金"), 0xFFE5C07B},
                                         {QStringLiteral("mint"), QStringLiteral("薄荷"), 0xFF9BE7C4},
                                         {QStringLiteral("pink"), QStringLiteral("樱粉"), 0xFFF29BA6},
                                         {QStringLiteral("white"), QStringLiteral("纯白"), 0xFFFFFFFF}};
    return accents;
}

// The coordinate space the layers are painted in; composeNow scales it down to the thumbnail.
constexpr QSize kPackCanvas(1080, 1920);

// The 2-px frame around a thumbnail: the theme's primary colour for the film's pack.
class GePackFrame : public QWidget {
public:
    GePackFrame(bool current, QSize inner) : m_current(current)
    {
        // Two pixels on each side of the thumbnail, which build places at (2, 2), so the ring is
        // not covered by it.
        setFixedSize(inner + QSize(4, 4));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_current)
            gePaintChosenRing(this);
    }

private:
    bool m_current;
};

class GeSwatch : public GvPressable {
public:
    GeSwatch(const GeAccent &a, bool selected, std::function<void()> tap) : m_colour(a.colour), m_selected(selected)
    {
        setObjectName(QStringLiteral("geAccent-") + a.key);
        setFixedSize(26, 26);
        onTap = std::move(tap);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(a.label);
        setAccessibleDescription(selected ? QStringLiteral("已选") : QString());
        geTooltip(this, a.label, 400);
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = m_selected ? 2.5 : 1;
        p.setPen(QPen(m_selected ? AT::text : AT::hairline, w));
        p.setBrush(QColor::fromRgba(m_colour));
        // A pen is centred on its path, so the circle moves in by half the pen width: 1.25 px when
        // selected, 0.5 px otherwise. Without that the widget's edge would cut the outline.
        p.drawEllipse(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2));
    }

private:
    QRgb m_colour;
    bool m_selected;
};

} // namespace

// --- memo ----------------------------------------------------------------------

GePackMemo::GePackMemo(DeskGrowthEditorController *c) : QObject(c), m_c(c)
{
    // This name is what of() searches for among the controller's direct children; changing it in
    // one place only would create a new memo on every call.
    setObjectName(QStringLiteral("gePackMemo"));
}

GePackMemo *GePackMemo::of(DeskGrowthEditorController *c)
{
    if (auto *m = c->findChild<GePackMemo *>(QStringLiteral("gePackMemo"), Qt::FindDirectChildrenOnly))
        return m;
    return new GePackMemo(c);
}

// Reduces the document to what one thumbnail depends on. Whatever is left out here cannot cause a
// recompute, and whatever affects the drawing must stay in, because layers() decides by comparing
// these copies. The clip keeps its id, which compute uses to find its layers.
GvDoc GePackMemo::oneClipCopy(const GvDoc &doc, const QString &pack, const GvClip &sample)
{
    // A C++ copy shares the lists it replaces at once; the records it keeps are copies of their own.
    GvDoc copy = doc;
    GvClip clip = sample.copy();
    clip.transition = GvTransition{QStringLiteral("cut"), 0};
    copy.clips = {clip};
    copy.texts.clear();
    // The caption is looked up in the source document, since the copy's own texts have just been
    // cleared.
    if (const GvText *caption = doc.captionOf(clip.id))
        copy.texts.append(caption->copy());
    copy.hook.reset();
    copy.endCard.on = false;
    copy.voice.on = false;
    // The film's current pack skips this step and so keeps the accent chosen in the document.
    if (pack != doc.style.pack) {
        SetStyle::Args style;
        style.pack = pack;
        SetStyle(style).apply(copy); // the pack's default accent, as choosing it gives
    }
    copy.stickers.clear();
    for (const GvSticker &s : doc.stickers) {
        // Only these four fields are carried over; an edit to any other sticker field does not
        // reach the copy.
        GvSticker k;
        k.kind = s.kind;
        k.on = s.on;
        k.pos = s.pos;
        k.scale = s.scale;
        copy.stickers.append(k);
    }
    return copy;
}

// Returns the kept entry only if the facts pointer, the engine and the whole one-clip copy all
// match; otherwise the entry is computed and replaced under the same key. Without facts the result
// is empty and nothing is stored, so a later call can still compute it.
GePackMemo::Entry GePackMemo::layers(const QString &pack, const GvClip &clip)
{
    const GvFacts *facts = m_c->facts();
    if (!facts)
        return {{}, 0};
    GvDoc copy = oneClipCopy(m_c->doc(), pack, clip);
    const QString key = pack + u'|' + clip.id;
    const QString engine = m_c->engine();
    auto it = m_memo.find(key);
    if (it != m_memo.end() && it->facts == facts && it->engine == engine && it->copy == copy)
        return it->entry;
    // Entries of clips no longer shown would collect for good: a handful per pack is plenty.
    if (it == m_memo.end() && m_memo.size() >= 64)
        m_memo.clear();
    Entry e = compute(copy, clip.id);
    // The copy is moved into the entry only after compute has read it. The new entry starts with a
    // null frame and a fresh serial, so a picture of the old layers is never handed out for the
    // new ones. Serials start at 1, which leaves 0 for serialOf to mean that nothing is kept.
    ++m_computed;
    m_memo.insert(key, Kept{std::move(copy), facts, engine, e, ++m_serial, {}, {}, 0});
    return e;
}

quint64 GePackMemo::serialOf(const QString &pack, const QString &clipId) const
{
    const auto it = m_memo.constFind(pack + u'|' + clipId);
    return it == m_memo.constEnd() ? 0 : it->serial;
}

// Reuses the picture while serial, pixel size and source picture all match. The source key is 0
// until the clip's picture has loaded, so the load itself leads to one more composition. The
// compose callback must not add to or clear m_memo: the iterator is used again after it returns.
QImage GePackMemo::frame(const QString &pack, const QString &clipId, quint64 serial, QSize pixels, qint64 pictureKey,
                         const std::function<QImage()> &compose)
{
    auto it = m_memo.find(pack + u'|' + clipId);
    if (it == m_memo.end() || it->serial != serial) {
        ++m_composed;
        return compose(); // layers of an older revision: painted, not kept
    }
    if (it->frame.isNull() || it->pixels != pixels || it->pictureKey != pictureKey) {
        ++m_composed;
        it->frame = compose();
        it->pixels = pixels;
        it->pictureKey = pictureKey;
    }
    return it->frame;
}

// Relies on layers() having checked that facts exist. The copy holds a single clip, so the first
// segment's duration is that clip's, and it limits the time shown.
GePackMemo::Entry GePackMemo::compute(const GvDoc &copy, const QString &clipId) const
{
    const GvFacts *facts = m_c->facts();
    const GvTimeline tl = GvCompiler::compile(copy, *facts, m_c->engine());
    if (tl.segments.isEmpty())
        return {{}, 0};
    const GvLayerPlan plan = GvOverlayPlanner::plan(tl, copy, *facts);
    QList<GvLayer> layers = plan.ofSegment(clipId);
    const qint64 t = gePackThumbTime(layers, tl.segments.first().dur);
    return {layers, t};
}

// A layer settles at its start plus the longer of its fade and its entrance. Start 200, fade 300
// and entrance 500 settle at 700, so the time is 780. In a 600 ms segment that becomes 599, the
// last millisecond inside it. With no layers it is 80, and a zero duration gives 0.
qint64 gePackThumbTime(const QList<GvLayer> &layers, qint64 d)
{
    qint64 m = 0;
    for (const GvLayer &l : layers)
        m = std::max(m, l.start + std::max(l.fadeIn, l.enter ? l.enter->dur : 0));
    const qint64 t = std::min(d - 1, m + 80);
    return std::clamp<qint64>(t, 0, std::max<qint64>(d - 1, 0));
}

// --- thumbnail -----------------------------------------------------------------

GePackThumb::GePackThumb(DeskGrowthEditorController *controller, QString pack, GvClip clip, int width,
                         QWidget *parent)
    : QWidget(parent), m_c(controller), m_pack(std::move(pack)), m_clip(std::move(clip))
{
    setObjectName(QStringLiteral("gePackThumb-") + m_pack);
    setFixedSize(width, width * 16 / 9);
    GePackMemo *memo = GePackMemo::of(controller);
    m_entry = memo->layers(m_pack, m_clip);
    // Read after layers(), which may have just stored a new entry with a new serial.
    m_serial = memo->serialOf(m_pack, m_clip.id);
    if (GvFactsMediaSource *media = controller->media()) {
        m_picture = m_clip.isVideo() ? media->thumbOf(m_clip.asset) : media->imageOf(m_clip.asset, 256);
        // A picture still loading is composed twice: now with the plain background under the
        // layers, and again once it arrives. Using this as the context drops the connection when a
        // rebuild deletes the thumbnail.
        if (m_picture && !m_picture->isDone())
            connect(m_picture.get(), &GvImageHandle::loaded, this, [this] {
                compose();
                update();
            });
    }
    compose();
}

void GePackThumb::compose()
{
    // m_shown is replaced only by a picture that really loaded; a failed load leaves the plain
    // background.
    if (m_picture && m_picture->isDone() && !m_picture->image().isNull())
        m_shown = m_picture->image();
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    // The memo keeps the picture of these layers: a revision that left this pack's copy as it was
    // paints nothing.
    const QImage frame = m_c ? GePackMemo::of(m_c)->frame(m_pack, m_clip.id, m_serial, pixels,
                                                     m_shown.isNull() ? 0 : m_shown.cacheKey(),
                                                     [this] { return composeNow(); })
                       : composeNow();
    m_frame = frame;
}

// Paints background, picture and layers in that order. The result depends only on the thumbnail's
// own members and its pixel ratio, which is why frame() can keep it.
QImage GePackThumb::composeNow() const
{
    // The 1080 × 1920 canvas in logical pixels, painted straight at the cell's resolution:
    // a full-size image per pack and revision costs tens of milliseconds each.
    const qreal dpr = devicePixelRatioF();
    QImage frame(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor::fromRgba(0xFF1A1A1A));
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(frame.width() / qreal(kPackCanvas.width()), frame.height() / qreal(kPackCanvas.height()));
        if (!m_shown.isNull()) {
            // Fills the canvas and crops what sticks out evenly. A 1920 x 1080 picture grows to
            // about 3413 x 1920 and starts at x = -1167, so its middle shows.
            const QSizeF s = QSizeF(m_shown.size()).scaled(QSizeF(kPackCanvas), Qt::KeepAspectRatioByExpanding);
            p.drawImage(QRectF(QPointF((kPackCanvas.width() - s.width()) / 2, (kPackCanvas.height() - s.height()) / 2), s),
                        m_shown);
        }
        GvOverlayStack::paint(p, QSizeF(kPackCanvas), m_entry.first, m_entry.second);
    }
    // It also has to follow the painting: a painter opened on an image with a ratio set already
    // scales by it, and p.scale would then apply it a second time.
    frame.setDevicePixelRatio(dpr); // set before it is kept: on a shared image it would copy it
    return frame;
}

void GePackThumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 5, 5);
    p.setClipPath(clip);
    p.drawImage(QRectF(rect()), m_frame);
}

// --- tab -----------------------------------------------------------------------

GeStyleTab::GeStyleTab(DeskGrowthEditorController *controller, QWidget *parent)
    : GeTabView(controller, QMargins(16, 4, 16, 20), parent)
{
    setObjectName(QStringLiteral("geStyleTab"));
    watch(&GvEditSession::revChanged);
    watch(&GvEditSession::switchingTemplateChanged);
    watch(&GvEditSession::refreshingChanged);
    rebuildOnWidth();
    // Called here because build is virtual: the base constructor could not reach this class's
    // version.
    rebuildNow();
}

std::optional<GvClip> GeStyleTab::sampleClip(const DeskGrowthEditorController *c)
{
    const GvDoc &d = c->doc();
    if (d.clips.isEmpty())
        return std::nullopt;
    // The empty list is handled above because the clamp needs an upper bound of at least 0. An
    // index outside the list falls back to the first or last clip.
    const int i = std::clamp(c->model().clipIndexAt(c->playhead()), 0, int(d.clips.size()) - 1);
    return d.clips.at(i);
}

void GeStyleTab::build(QVBoxLayout *column)
{
    // The taps capture this guarded pointer by value and check it, since a widget can outlive the
    // controller.
    QPointer<DeskGrowthEditorController> c = this->c();
    const GvDoc &d = c->doc();
    // The purpose chips rest while any refresh of the draft runs: a switch asked for then would
    // be ignored.
    const bool switching = c->switchingTemplate() || c->refreshing();

    column->addWidget(geSection(QStringLiteral("做什么用")));
    QList<QWidget *> purposes;
    for (const QString &key : {QStringLiteral("diary"), QStringLiteral("home"), QStringLiteral("sale")}) {
        // While switching, the function stays empty and the chip gets no action.
        std::function<void()> tap;
        if (!switching)
            tap = [c, key] {
                if (c)
                    async::detach(c->setTemplate(key));
            };
        auto *chip = new GvChip(GeText::templateLabel(key), d.style.templateName == key, tap);
        chip->setObjectName(QStringLiteral("gePurpose-") + key);
        purposes.append(chip);
    }
    column->addWidget(geWrap(purposes));

    column->addWidget(geSection(QStringLiteral("风格")));
    // Three cells and two gaps of 8 fill a row: a column of 316 gives cells of 100 and thumbnails
    // of 96 x 170. The height formula must match the one in GePackThumb's constructor, or the ring
    // no longer fits the picture.
    const int cell = (columnWidth() - 16) / 3;
    const QSize inner(cell - 4, (cell - 4) * 16 / 9);
    const std::optional<GvClip> sample = sampleClip(c);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("gePackGrid"));
    auto *flow = new FlowLayout(grid, 8, 10);
    for (const QString &pack : gePacks()) {
        const bool current = d.style.pack == pack;
        auto *cellW = new GvPressable;
        cellW->setObjectName(QStringLiteral("gePack-") + pack);
        cellW->setFixedWidth(cell);
        cellW->setCursor(Qt::PointingHandCursor);
        cellW->onTap = [c, pack] {
            if (c)
                c->setPack(pack);
        };
        auto *v = new QVBoxLayout(cellW);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto *frame = new GePackFrame(current, inner);
        // Without clips the frames stay empty, but the packs can still be chosen.
        if (sample) {
            auto *thumb = new GePackThumb(c, pack, *sample, inner.width(), frame);
            // Lets the press through to the cell, which owns the tap.
            thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
            thumb->move(2, 2);
        }
        v->addWidget(frame);
        QLabel *label = geTabText(GeText::pack(pack), {AT::caption().font, AT::text});
        QFont f = label->font();
        f.setPixelSize(12);
        f.setWeight(current ? QFont::DemiBold : QFont::Normal);
        label->setFont(f);
        v->addWidget(label);
        flow->addWidget(cellW);
    }
    QSizePolicy policy = grid->sizePolicy();
    policy.setHeightForWidth(true);
    grid->setSizePolicy(policy);
    column->addWidget(grid);

    column->addWidget(geSection(QStringLiteral("强调色")));
    auto *swatches = new QHBoxLayout;
    swatches->setSpacing(12);
    // If the document's accent is not in this list, no swatch is marked.
    for (const GeAccent &a : geAccents()) {
        const QString key = a.key;
        swatches->addWidget(new GeSwatch(a, d.style.accent == key, [c, key] {
            if (c)
                c->setAccent(key);
        }));
    }
    swatches->addStretch(1);
    column->addLayout(swatches);
    column->addSpacing(14);
    column->addWidget(geNote(QStringLiteral("换风格只换样子,字幕不动;缩略图是播放头所在那一段的真实效果。")));
}
