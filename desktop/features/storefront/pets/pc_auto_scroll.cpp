/*
 * Lays the pet cards out in one long clipped row and moves that row sideways by a paint shift
 * alone. inputsChanged turns the module's settings into sizes, pets and motion; buildTree uses
 * them and notes the rail's width, without which the scroll range can't be worked out. The timer's
 * step and the mouse wheel both change the one shared offset and ask for a repose, and pose then
 * writes that offset into the built row. Whatever may start or stop the motion (settings, hover,
 * running state) goes through syncTimer, which alone starts and stops the timer.
 */
#include "desktop/features/storefront/pets/pc_auto_scroll.h"

#include "desktop/features/storefront/pc_hscroll.h"
#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QTimer>

#include <cmath>

namespace pc {

namespace autoscroll_impl {

// A dark label over a photo or under the rail; the media form sits on photos.
NodeP darkNote(const QString &text, bool media)
{
    NodeP t = textNode(text, pcSansStyle(Qt::white, media ? 9 : 10, 1.2, 0.5), 1, false);
    NodeP b = box(t);
    QColor fill(0x1A, 0x1A, 0x1A);
    fill.setAlphaF(media ? 0.62f : 0.35f);
    b->fill = fill;
    b->radius = 4;
    b->padding = QMarginsF(6, 3, 6, 3);
    b->hug = true; // as wide as its words, at the left of its room
    return b;
}

} // namespace autoscroll_impl

PcAutoScroll::PcAutoScroll(QObject *parent) : PcLiveModule(parent)
{
    // Owned by this module through Qt's parent link, so the destructor has nothing to delete.
    // Precise, because a coarse timer may be off by some 5 % and the glide would look uneven.
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &PcAutoScroll::step);
}

PcAutoScroll::~PcAutoScroll() = default;

bool PcAutoScroll::timerActive() const
{
    return m_timer->isActive();
}

// One card and its 12 px gap pass by in `intervalMs`: at 280 wide and 5000 ms a step is 292 / 5000
// * 33, about 1.93 px. An interval of zero or less counts as 5000, which also avoids dividing by
// zero. The step is a fixed distance, so a late timer slows the row instead of making it jump.
qreal PcAutoScroll::stepPx() const
{
    const double ms = m_motion.intervalMs.toDouble();
    return (m_cardW + 12) / (ms > 0 ? ms : 5000) * kStepMs;
}

// The furthest shift that still leaves the rail filled. Three cats running twice on a 343 wide
// rail give 6 * 292 - 343 = 1409; a row shorter than the rail gives 0. Before the first layout the
// viewport is 0 and the result is the whole row's width, so callers check the viewport or clamp
// again later.
qreal PcAutoScroll::maxOffset() const
{
    return std::max<qreal>(0, trackCount() * (m_cardW + 12) - m_viewport);
}

void PcAutoScroll::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Map object = pcObjectOf(mod);
    m_remote = isRemoteLoadMode(object);
    m_pets = m_remote ? std::vector<NormalizedPet>{} : pcListPets(mod);
    const std::optional<double> cw = toReal(object.value(QStringLiteral("cardWidth")));
    // A missing, zero or negative width falls back to 280, so the row's arithmetic always has a
    // positive card width.
    m_cardW = cw && *cw > 0 ? *cw : 280;
    const ojson::Value card = object.value(QStringLiteral("card"));
    const ojson::Value ratio = card.isMap() ? card.toMap().value(QStringLiteral("ratio")) : ojson::Value();
    m_ratio = resolveCardRatioPercent(toText(ratio).isEmpty() ? ojson::Value(u"4:5"_qs) : ratio).toDouble();
    // The ratio is the height in percent of the width: 280 at 125 gives 350. Rounded up to whole
    // pixels.
    m_photoH = std::ceil(m_cardW * m_ratio / 100);
    m_fields = resolveModuleFields(mod);
    m_motion = resolveModuleMotion(mod);
    m_hasMeta = m_fields.sex || m_fields.age || m_fields.variety;
    // Must match what card() stacks up: photo, gap of 10, name box of 21, then a gap of 4 and a
    // meta line of 17 when there is one. With a 350 photo that is 402; the rail clips at this
    // height, so a change in card() has to be made here too.
    m_railH = m_photoH + 10 + 21 + (m_hasMeta ? 21 : 0);
    const std::optional<double> dir = toReal(object.value(QStringLiteral("direction")));
    m_reverse = dir && *dir == 1;
    m_framed = toText(object.value(QStringLiteral("borderType"))) == u"image";

    m_shellModule = mod;
    const HeaderAction action = resolveModuleHeader(object, toText(mod.value(QStringLiteral("key")))).action;
    // A header action that leads somewhere but has no words would show nothing to tap, so it gets
    // a default label.
    if ((!action.link.isEmpty() || !action.linkType.isEmpty()) && action.text.isEmpty()) {
        // A copy, so the designer's map is never written: the frame's header shows the label.
        m_shellModule = pcWithHeaderAction(mod, pcActionWithText(action, u"查看全部"_qs));
    }
    // Fewer cats or narrower cards shorten the range, so a kept offset is pulled back into it.
    // Before the first layout there is no range yet; buildTree clamps then.
    if (m_viewport > 0)
        m_offset = std::clamp<qreal>(m_offset, 0, maxOffset());
    syncTimer();
}

void PcAutoScroll::syncTimer()
{
    if (running() && marqueeOn() && !paused()) {
        // A timer already running is left alone: starting it again would put off the next step at
        // each settings change.
        if (!m_timer->isActive())
            m_timer->start(kStepMs);
    } else {
        m_timer->stop();
    }
}

void PcAutoScroll::step()
{
    // One pass is the width of the cats once, not of the doubled row. The two copies look alike,
    // so moving by exactly this much can't be seen.
    const qreal pass = contentWidth();
    const qreal max = maxOffset();
    // One pass narrower than the rail: the doubled row stands still.
    if (m_viewport <= 0 || pass <= 0 || max < pass)
        return;
    // With three cats a pass is 876: from 875 a step of 1.93 gives 876.93 and wraps to 0.93. In
    // reverse, 0.5 becomes -1.43 and wraps to 874.57.
    qreal next = m_offset + (m_reverse ? -stepPx() : stepPx());
    if (next >= pass)
        next -= pass;
    else if (next < 0)
        next += pass;
    // Only one pass is added or taken off, so a step longer than a whole pass could still land
    // outside; the clamp catches that.
    m_offset = std::clamp<qreal>(next, 0, max);
    repose();
}

void PcAutoScroll::hoverChanged(const std::optional<QPointF> &at)
{
    // The empty and remote bodies have no node of this tag, and before the first build there is no
    // root; both count as not hovering.
    const Node *rail = root() ? find(*root(), QStringLiteral("auto-rail")) : nullptr;
    const bool inside = at && rail && rail->rect.contains(*at);
    // Pointer moves within the rail end here, so a refresh happens only on entering or leaving it.
    if (inside == m_hovering)
        return;
    m_hovering = inside;
    // The note's words depend on paused(), so the new hover state has to be stored before this.
    refresh();
    syncTimer();
}

bool PcAutoScroll::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    const Node *rail = root() ? find(*root(), QStringLiteral("auto-rail")) : nullptr;
    if (!rail || !rail->rect.contains(at))
        return false;
    // The wheel moves the same offset as the marquee, which therefore glides on from wherever the
    // wheel left it.
    const qreal max = maxOffset();
    const std::optional<qreal> to = pcHScrollTarget(m_offset, max, angleDelta);
    if (!to)
        return false;
    if (*to == m_offset)
        return false; // at an end: the wheel goes on to the page
    m_offset = *to;
    repose();
    return true;
}

void PcAutoScroll::runningChanged()
{
    syncTimer();
}

// Walks the tree until it meets the row and sets its shift outright, so posing twice doesn't add
// up. Bodies without such a row are left as they are.
void PcAutoScroll::pose(Node &root) const
{
    std::vector<Node *> todo{&root};
    while (!todo.empty()) {
        Node *n = todo.back();
        todo.pop_back();
        if (n->tag == u"auto-row") {
            n->paintShift = QPointF(-m_offset, 0);
            return;
        }
        for (const NodeP &c : n->children)
            todo.push_back(c.get());
    }
}

NodeP PcAutoScroll::buildTree(const ojson::Map &, const PcScope &scope, qreal width)
{
    // Built from the prepared copy, not from the map passed in: only the copy carries the default
    // header label.
    PcModuleShellParams params = pcPetShellParams(m_shellModule, petCount(), u"rail"_qs, m_ratio, m_cardW);
    params.status = loadStatus();
    return pcPetShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        if (m_remote)
            return remote(inner);
        if (m_pets.empty()) {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可展示的宠物"_qs, u"在下方「添加一项」里挑崽崽,或把加载模式改成远程按分类展示。"_qs, u"去挑崽崽"_qs);
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("auto-empty");
            return empty;
        }
        // The rail's width is the body's: the scroll range follows it.
        m_viewport = bodyW;
        // A narrower or wider body changes the range, so the offset is clamped before the row is
        // posed.
        m_offset = std::clamp<qreal>(m_offset, 0, maxOffset());
        std::vector<NodeP> cards;
        for (int i = 0; i < trackCount(); ++i) {
            // The remainder repeats the cats in the same order: three cats give 0 1 2 0 1 2.
            NodeP c = card(m_pets[size_t(i % petCount())], inner);
            // The last card carries the gap too. So the second copy starts exactly contentWidth()
            // after the first, which the wrap in step() relies on.
            c->margin = QMarginsF(0, 0, 12, 0);
            c->clip = true; // a card out of the rail's sight is not painted
            cards.push_back(c);
        }
        NodeP r = row(cards, 0, Align::Start);
        r->hug = true;
        r->tag = QStringLiteral("auto-row");
        std::vector<std::pair<NodeP, Node::Place>> layers{{r, Node::Place{0, 0, std::nullopt, std::nullopt}}};
        NodeP rail = stack(layers);
        rail->height = m_railH;
        rail->clip = true;
        rail->tag = QStringLiteral("auto-rail");
        if (!marqueeOn())
            return rail;
        // The note hangs below the rail, taking no room of its own.
        NodeP note = autoscroll_impl::darkNote(paused() ? QStringLiteral("自动滚动已开 · 鼠标停在上面先停住,移开继续")
                                                        : QStringLiteral("自动滚动已开 · 买家侧手指一碰就停,松手后继续"),
                                               false);
        note->tag = QStringLiteral("auto-note");
        NodeP noteRow = row({filler(), note}, 0, Align::Start);
        // The note is 18 high: its bottom 22 below the rail's.
        NodeP out = stack({{rail, Node::Place{.fill = true}}, {noteRow, Node::Place{0, m_railH + 4, 0, std::nullopt}}});
        out->height = m_railH;
        return out;
    }, width);
}

NodeP PcAutoScroll::card(const storefront::NormalizedPet &pet, const PcScope &scope) const
{
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (!pet.thumb.isEmpty())
        layers.push_back({picture(pet.thumb), Node::Place{.fill = true}});
    if (m_fields.status && !pet.categoryText.isEmpty())
        layers.push_back({pcPhotoBadge(pet.categoryText, scope, false), Node::Place{6, 6, 6, std::nullopt}});
    if (m_framed) {
        NodeP n = autoscroll_impl::darkNote(QStringLiteral("相框以真机为准"), true);
        n->tag = QStringLiteral("frame-note");
        layers.push_back({n, Node::Place{4, std::nullopt, 4, 4}});
    }
    NodeP photo = stack(layers);
    photo->height = m_photoH;
    // Shows through as a plain ground when the pet has no picture.
    photo->fill = scope.tokens.track;
    photo->radius = 6;
    photo->clip = true;
    photo->tag = QStringLiteral("photo");
    NodeP name = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name, pcSerifStyle(scope.palette.ink, 15, std::nullopt, 0, 700), 1, false);
    name->tag = QStringLiteral("name");
    NodeP nameBox = box(name);
    nameBox->height = 21;
    std::vector<NodeP> parts{photo, gapNode(0, 10), nameBox};
    if (m_hasMeta) {
        const QStringList meta = pcMetaParts(pet, m_fields);
        // A pet without any of these details still gets an empty line of the same height, so all
        // cards end level.
        NodeP line = box(meta.isEmpty() ? nothing() : pcMetaLine(meta, scope));
        line->height = 17;
        parts.push_back(gapNode(0, 4));
        parts.push_back(line);
    }
    NodeP c = column(parts, 0, Align::Stretch);
    c->width = m_cardW;
    c->tag = QStringLiteral("pet-card");
    return c;
}

NodeP PcAutoScroll::remote(const PcScope &scope) const
{
    std::vector<NodeP> cards;
    for (int i = 0; i < 3; ++i) {
        std::vector<NodeP> parts{pcSkeletonBar(scope, std::nullopt, m_photoH, 6), gapNode(0, 10), pcSkeletonBar(scope, 96, 15, 4)};
        if (m_hasMeta) {
            parts.push_back(gapNode(0, 4));
            parts.push_back(pcSkeletonBar(scope, 150, 11, 4));
        }
        NodeP c = column(parts, 0, Align::Start);
        c->cross = Align::Stretch;
        c->width = m_cardW;
        c->margin = QMarginsF(0, 0, 12, 0);
        cards.push_back(c);
    }
    NodeP r = row(cards, 0, Align::Start);
    r->hug = true;
    NodeP rail = stack({{r, Node::Place{0, 0, std::nullopt, std::nullopt}}});
    rail->height = m_railH;
    rail->clip = true;
    // A tag of its own keeps hover and wheel, which look for "auto-rail", from acting on the grey
    // cards.
    rail->tag = QStringLiteral("auto-remote");
    NodeP note = textNode(QStringLiteral("远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意"), pcSansStyle(scope.palette.muted, 11, 1.5), 1, false);
    note->tag = QStringLiteral("remote-note");
    return column({rail, gapNode(0, 16), note}, 0, Align::Stretch);
}

} // namespace pc
