/*
 * Shows one pet at a time on a stage that pages by hand, by thumbnail or by autoplay, with a name
 * row and a thumbnail strip below. m_index is the page chosen, while m_offset is where the stage
 * stands and may lie between two pages as it moves. Page changes go through goTo, which starts the
 * pager and then updates the index, the strip and the timer. Both offsets are built into the tree,
 * so each animation step asks for a refresh. Whatever changes the conditions for autoplay has to
 * end in syncTimer, which decides afresh whether the timer runs.
 */
#include "desktop/features/storefront/pets/pc_cat_slide.h"

#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/theme/at.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace pc {

namespace slide_impl {

constexpr qreal kThumbW = 64, kThumbH = 76, kThumbGap = 8;

const QString kThumbPrefix = QStringLiteral("pcs-thumb-");

// Reads the index back from a thumbnail's tag, so "pcs-thumb-3" gives 3. Another prefix or a rest
// that is not a number gives -1. The upper bound is not checked here but in tapped().
int thumbIndexOf(const QString &tag)
{
    if (!tag.startsWith(kThumbPrefix))
        return -1;
    bool ok = false;
    const int i = tag.mid(kThumbPrefix.size()).toInt(&ok);
    return ok ? i : -1;
}

} // namespace slide_impl

// The timer and both animations are children of this object, so Qt deletes them with it. The
// animations write the offsets through their valueChanged signal, which is why code that sets an
// offset by hand stops the matching animation first.
PcCatSlide::PcCatSlide(QObject *parent) : PcLiveModule(parent)
{
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &PcCatSlide::tick);
    m_pager = new QVariantAnimation(this);
    m_pager->setEasingCurve(pcEaseOut());
    connect(m_pager, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toReal();
        refresh();
    });
    m_strip = new QVariantAnimation(this);
    m_strip->setEasingCurve(pcEaseOut());
    connect(m_strip, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_thumbOffset = v.toReal();
        refresh();
    });
}

PcCatSlide::~PcCatSlide() = default;

bool PcCatSlide::timerActive() const
{
    return m_timer->isActive();
}

// The pets and the motion settings have to be read before the index, the strip and the timer are
// brought into line, since all three depend on them. An index that still fits the new list is
// kept, so editing a module does not turn the page.
void PcCatSlide::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Map object = pcObjectOf(mod);
    m_remote = isRemoteLoadMode(object);
    m_pets = m_remote ? std::vector<NormalizedPet>{} : pcListPets(mod);
    const ojson::Value card = object.value(QStringLiteral("card"));
    const ojson::Value ratio = card.isMap() ? card.toMap().value(QStringLiteral("ratio")) : ojson::Value();
    // The height of the stage as a percent of its width. A missing or empty ratio counts as 4:5.
    m_ratio = resolveCardRatioPercent(toText(ratio).isEmpty() ? ojson::Value(u"4:5"_qs) : ratio).toDouble();
    m_fields = resolveModuleFields(mod);
    m_motion = resolveModuleMotion(mod);
    const ojson::Value thumbs = object.value(QStringLiteral("showThumbs"));
    // A stored false hides the strip; a missing value or one of another type shows it.
    m_showThumbs = !(thumbs.isBool() && !thumbs.toBool());

    const int last = std::max(0, petCount() - 1);
    if (m_index > last) {
        // The name row and the stage show the same pet: the stage goes there at once.
        m_index = last;
        // Stopped before the offset is set, or its next step would carry the stage on towards a
        // page that is gone.
        m_pager->stop();
        m_offset = m_index;
    }
    m_strip->stop();
    // A shorter list may end before the present offset. The width used is that of the last build;
    // buildTree repeats the clamp when the width changes.
    m_thumbOffset = std::clamp<qreal>(m_thumbOffset, 0, std::max<qreal>(0, stripWidth() - m_viewport));
    syncTimer();
}

// Hovering pauses autoplay only when the module asks for pauseOnTouch, and a single pet never
// plays.
bool PcCatSlide::autoplayOn() const
{
    return m_motion.autoplay && petCount() >= 2 && !(m_hovering && m_motion.pauseOnTouch);
}

// Stops the timer and starts it anew if it may run, so every call gives the current page a full
// period. On the last page it stays off: autoplay ends there and does not wrap round. m_period is
// 0 whenever the timer is stopped, and otherwise holds the period before scaling.
void PcCatSlide::syncTimer()
{
    m_timer->stop();
    m_period = 0;
    if (!running() || !autoplayOn() || m_index >= petCount() - 1)
        return;
    m_period = pcAutoplayPeriod(m_motion);
    m_timer->start(scaled(m_period));
}

void PcCatSlide::tick()
{
    if (m_index >= petCount() - 1) {
        m_timer->stop();
        m_period = 0;
        return;
    }
    goTo(m_index + 1);
}

// Ignores an index outside the list and the page already chosen. The pager starts from the present
// m_offset rather than from the old page, so a call in mid-movement goes on from where the stage
// stands.
void PcCatSlide::goTo(int index)
{
    if (index < 0 || index >= petCount() || index == m_index)
        return;
    pcRunPager(m_pager, m_offset, index, animationMs(AT::d(240)));
    onPageChanged(index);
}

// The index changes at once while the stage is still moving, so the name row, the marks and the
// framed thumbnail show the new pet from the start of the movement. The strip comes before the
// refresh because followThumb may set its offset directly, without an animation to redraw it.
void PcCatSlide::onPageChanged(int index)
{
    m_index = index;
    followThumb(index);
    refresh();
    syncTimer();
}

// There is one gap fewer than there are thumbnails: five pets give 5 * 72 - 8 = 352. The test for
// an empty list keeps the result from being -8.
qreal PcCatSlide::stripWidth() const
{
    return petCount() > 0 ? petCount() * (slide_impl::kThumbW + slide_impl::kThumbGap) - slide_impl::kThumbGap : 0;
}

// Moves the strip by the least that brings the whole thumbnail into view, and not at all if it is
// in view already. Thumbnail 5 spans 360 to 424, so with offset 0 and a viewport of 343 the target
// is 424 - 343 = 81. Going back to thumbnail 0 from there gives 0. The clamp keeps the target
// within the strip's ends.
qreal PcCatSlide::followOffset(int index, qreal offset, qreal viewport, qreal content)
{
    const qreal left = index * (slide_impl::kThumbW + slide_impl::kThumbGap);
    qreal target = offset;
    if (left < offset)
        target = left;
    else if (left + slide_impl::kThumbW > offset + viewport)
        target = left + slide_impl::kThumbW - viewport;
    return std::clamp<qreal>(target, 0, std::max<qreal>(0, content - viewport));
}

void PcCatSlide::followThumb(int index)
{
    if (!showThumbStrip())
        return;
    const qreal target = followOffset(index, m_thumbOffset, m_viewport, stripWidth());
    // Stopped even when there is nowhere to go, because an earlier run might still be moving the
    // strip away from this target.
    m_strip->stop();
    if (std::abs(target - m_thumbOffset) < 1e-9)
        return;
    const int ms = AT::d(240);
    if (ms > 0) {
        m_strip->setDuration(scaled(ms));
        m_strip->setStartValue(m_thumbOffset);
        m_strip->setEndValue(target);
        m_strip->start();
    } else {
        m_thumbOffset = target;
    }
}

// Acts only when the pointer enters or leaves the stage. Without the early return, each move of
// the mouse over the stage would restart the timer through syncTimer and could hold autoplay off
// for as long as the mouse moves. No position counts as outside.
void PcCatSlide::hoverChanged(const std::optional<QPointF> &at)
{
    const Node *st = root() ? find(*root(), QStringLiteral("slide-stage")) : nullptr;
    const bool inside = at && st && st->rect.contains(*at);
    if (inside == m_hovering)
        return;
    m_hovering = inside;
    refresh();
    syncTimer();
}

// goTo() returns early for the current page and would draw nothing, so that case needs its own
// refresh for the splash.
bool PcCatSlide::tapped(const QString &tag, const Node &, const QPointF &)
{
    const int i = slide_impl::thumbIndexOf(tag);
    if (i < 0 || i >= petCount())
        return false;
    splash(tag);
    if (i == m_index)
        refresh(); // only the splash to draw
    else
        goTo(i);
    return true;
}

bool PcCatSlide::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    const Node *strip = root() ? find(*root(), QStringLiteral("slide-thumbs")) : nullptr;
    if (!strip || !strip->rect.contains(at))
        return false;
    const qreal max = std::max<qreal>(0, stripWidth() - m_viewport);
    const std::optional<qreal> to = pcHScrollTarget(m_thumbOffset, max, angleDelta);
    if (!to)
        return false;
    const qreal next = *to;
    if (next == m_thumbOffset)
        return false; // at an end: the wheel goes on to the page
    // A strip still following a page change would overwrite the wheel's offset at its next step.
    m_strip->stop();
    m_thumbOffset = next;
    refresh();
    return true;
}

// Needs two pets or more. The drag takes over from the present offset, so catching a stage in
// mid-movement does not make it jump.
bool PcCatSlide::dragStarts(const QString &tag, const QPointF &)
{
    if (tag != u"slide-stage" || petCount() < 2)
        return false;
    // The stage follows the hand; autoplay waits until it lets go.
    m_pager->stop();
    m_timer->stop();
    m_period = 0;
    m_drag = PcPagerDrag{m_offset, 0};
    return true;
}

void PcCatSlide::dragMoves(const QPointF &delta)
{
    // The viewport is the stage's width, by which pixels become a part of a page; before the first
    // build with pets it may still be 0.
    if (!m_drag || m_viewport <= 0)
        return;
    // The delta is one step of the hand, so the steps are added up and the offset is worked out
    // from the sum.
    m_drag->dx += delta.x();
    m_offset = m_drag->offset(m_viewport, petCount());
    refresh();
}

void PcCatSlide::dragEnds()
{
    if (!m_drag)
        return;
    m_drag.reset();
    // The nearest page wins: letting go at 1.6 goes to page 2, at 1.4 to page 1.
    const int target = std::clamp(int(std::lround(m_offset)), 0, petCount() - 1);
    if (target != m_index) {
        goTo(target);
        return;
    }
    // Not far enough: back to the slide on show.
    pcRunPager(m_pager, m_offset, target, animationMs(AT::d(240)));
    refresh();
    // dragStarts stopped the timer, and this path does not pass through onPageChanged, which would
    // start it again.
    syncTimer();
}

std::optional<Qt::CursorShape> PcCatSlide::cursorFor(const QString &tag) const
{
    if (tag == u"slide-stage")
        return petCount() >= 2 ? std::optional(Qt::OpenHandCursor) : std::nullopt;
    return std::nullopt;
}

// The pager always heads for m_index, so that is where the stage is put. The strip's goal is kept
// nowhere but in its animation and is read from there. syncTimer then stops the timer while hidden
// and starts it again on return if autoplay may run.
void PcCatSlide::runningChanged()
{
    if (!running()) {
        // Hidden: the moving parts stand where they were going.
        if (m_pager->state() == QAbstractAnimation::Running) {
            m_pager->stop();
            m_offset = m_index;
        }
        if (m_strip->state() == QAbstractAnimation::Running) {
            m_thumbOffset = m_strip->endValue().toReal();
            m_strip->stop();
        }
    }
    syncTimer();
}

NodeP PcCatSlide::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    PcModuleShellParams params = pcPetShellParams(mod, petCount(), u"double"_qs, m_ratio, qint64(216));
    params.status = loadStatus();
    return pcPetShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        // 343 stands in when the shell hands over no width.
        const qreal bodyW = w.value_or(343);
        if (m_remote)
            return remote(inner, bodyW);
        if (m_pets.empty()) {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可展示的宠物"_qs, u"在下方「添加一项」里挑崽崽,或把加载模式改成远程按分类展示。"_qs, u"去挑崽崽"_qs);
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("slide-empty");
            return empty;
        }
        // The strip's viewport is the body's width; a new width keeps the offset in range.
        if (bodyW != m_viewport) {
            // Recorded while building, because followThumb, the wheel and the drag need the width
            // later on. It has to come before thumbStrip(), which places the strip by the clamped
            // offset.
            m_viewport = bodyW;
            m_thumbOffset = std::clamp<qreal>(m_thumbOffset, 0, std::max<qreal>(0, stripWidth() - m_viewport));
        }
        // The name row keeps its 12 px below whether the strip follows or not, as on the phone.
        std::vector<NodeP> parts{stage(inner, bodyW), gapNode(0, 14), idRow(inner), gapNode(0, 12)};
        if (showThumbStrip())
            parts.push_back(thumbStrip(inner));
        NodeP body = column(parts, 0, Align::Stretch);
        body->tag = QStringLiteral("slide-body");
        return body;
    }, width);
}

// Places each page by its distance from m_offset. At offset 1.25 and a width of 343, page 1 stands
// at -85.75 and page 2 at 257.25, and the clip cuts off what sticks out. At a whole offset a
// single page is built.
NodeP PcCatSlide::stage(const PcScope &scope, qreal width) const
{
    const qreal h = width * m_ratio / 100;
    std::vector<std::pair<NodeP, Node::Place>> layers;
    // Only the slides on screen are built: at most two while the stage moves.
    for (int i = 0; i < petCount(); ++i) {
        if (std::abs(i - m_offset) >= 1)
            continue;
        const storefront::NormalizedPet &pet = m_pets[size_t(i)];
        NodeP pg = pet.thumb.isEmpty() ? box() : picture(pet.thumb);
        pg->width = width;
        pg->height = h;
        pg->tag = u"slide-page-"_qs + QString::number(i);
        layers.push_back({pg, Node::Place{(i - m_offset) * width, 0, std::nullopt, std::nullopt}});
    }
    if (showProgress()) {
        PcProgressMarksParams mp;
        mp.count = petCount();
        // The chosen page, not the rounded offset, so during a drag the mark stays put until the
        // hand lets go.
        mp.current = m_index;
        mp.barWhenMany = true;
        NodeP marks = box(pcProgressMarks(mp, scope));
        marks->hug = true;
        NodeP centred = row({filler(), marks, filler()}, 0, Align::Center);
        centred->height = 3;
        centred->tag = QStringLiteral("slide-marks");
        layers.push_back({centred, Node::Place{0, h - 12 - 3, 0, std::nullopt}});
    }
    NodeP s = stack(layers);
    s->height = h;
    s->fill = scope.tokens.track;
    s->radius = 6;
    s->clip = true;
    s->hitRegion = petCount() >= 2; // a hand drag pages
    s->tag = QStringLiteral("slide-stage");
    return s;
}

// Needs at least one pet, or the clamp would have an upper bound of -1. buildTree sees to this by
// returning the empty state first.
NodeP PcCatSlide::idRow(const PcScope &scope) const
{
    const storefront::NormalizedPet &pet = m_pets[size_t(std::clamp(m_index, 0, petCount() - 1))];
    NodeP name = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name,
                          pcSerifStyle(scope.palette.ink, 15, std::nullopt, 0, 700), 1, false);
    name->tag = QStringLiteral("name");
    std::vector<NodeP> parts{name};
    const QStringList meta = pcMetaParts(pet, m_fields);
    if (!meta.isEmpty()) {
        NodeP line = pcMetaLine(meta, scope);
        line->tag = QStringLiteral("meta");
        parts.push_back(gapNode(0, 3));
        parts.push_back(line);
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->tag = QStringLiteral("slide-id");
    return col;
}

// Builds a thumbnail for every pet, also those out of view, so the row's width agrees with
// stripWidth() and an offset means the same in both.
NodeP PcCatSlide::thumbStrip(const PcScope &scope) const
{
    std::vector<NodeP> thumbs;
    for (int i = 0; i < petCount(); ++i) {
        const storefront::NormalizedPet &pet = m_pets[size_t(i)];
        NodeP pic = pet.thumb.isEmpty() ? nothing() : picture(pet.thumb);
        NodeP t = stack({{pic, Node::Place{.fill = true}}});
        t->width = slide_impl::kThumbW;
        t->height = slide_impl::kThumbH;
        t->radius = 4;
        t->clip = true;
        t->fill = scope.tokens.track;
        if (i == m_index) {
            t->borderColor = scope.palette.accent;
            t->borderWidth = 2;
        } else {
            t->opacity = 0.7;
        }
        // The tap area is a box around the thumbnail, and its tag carries the index that tapped()
        // reads back.
        NodeP hit = box(t);
        hit->hug = true;
        hit->hitRegion = true;
        hit->tag = slide_impl::kThumbPrefix + QString::number(i);
        thumbs.push_back(hit);
    }
    NodeP r = row(thumbs, slide_impl::kThumbGap, Align::Start);
    r->hug = true;
    NodeP s = stack({{r, Node::Place{-m_thumbOffset, 0, std::nullopt, std::nullopt}}});
    s->height = slide_impl::kThumbH;
    s->clip = true;
    s->tag = QStringLiteral("slide-thumbs");
    return s;
}

// The blocks use the same ratio, thumbnail size and gaps as the real slide, so the page keeps its
// proportions when the load mode changes. With a ratio of 125 and a width of 343 the top block is
// 428.75 high.
NodeP PcCatSlide::remote(const PcScope &scope, qreal width) const
{
    std::vector<NodeP> parts{pcSkeletonBar(scope, std::nullopt, width * m_ratio / 100, 6), gapNode(0, 14)};
    NodeP bars = column({pcSkeletonBar(scope, 90, 15, 4), gapNode(0, 6), pcSkeletonBar(scope, 140, 11, 4)}, 0, Align::Start);
    parts.push_back(bars);
    parts.push_back(gapNode(0, 12));
    if (m_showThumbs) {
        std::vector<NodeP> blocks;
        for (int i = 0; i < 4; ++i)
            blocks.push_back(pcSkeletonBar(scope, slide_impl::kThumbW, slide_impl::kThumbH, 4));
        NodeP r = row(blocks, slide_impl::kThumbGap, Align::Start);
        r->tag = QStringLiteral("slide-remote-thumbs");
        parts.push_back(r);
    }
    // The note keeps its 14 px above, after the blocks or straight after the bars' 12.
    parts.push_back(gapNode(0, 14));
    NodeP note = textNode(QStringLiteral("照片在小程序里按分类实时加载"), pcSansStyle(scope.palette.muted, 11, 1.5), 1, false);
    note->tag = QStringLiteral("remote-note");
    parts.push_back(note);
    NodeP col = column(parts, 0, Align::Stretch);
    col->tag = QStringLiteral("slide-remote");
    return col;
}

} // namespace pc
