/*
 * Shows a module's cats one page at a time and moves between them by timer, tap or hand drag.
 * inputsChanged() has read() turn the module into members, and buildTree() builds the node tree
 * from those members. Two values hold the position: m_page is the page chosen, m_offset is where
 * the pages stand on screen, and m_offset trails m_page while the pager animates. A timer tick, a
 * tap on the marks and a drag to another page all meet in goTo(). Code that sets m_offset directly
 * needs the pager stopped first, since a running animation would overwrite it with its next value.
 */
#include "desktop/features/storefront/pets/pc_cats.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_pet_card.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QEasingCurve>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace pc {

namespace cats_impl {

// A category's label: nothing for a missing or false name, else its text trimmed.
QString categoryName(const ojson::Value &category)
{
    // A category that is not a map gives a null name, so it ends as an empty label instead of
    // failing.
    const ojson::Value name = category.isMap() ? category.toMap().value(QStringLiteral("name")) : ojson::Value();
    if (name.isNull() || (name.isBool() && !name.toBool()))
        return {};
    return text::trim(storefront::toText(name));
}

} // namespace cats_impl

// The timer and the pager are children of this object, so Qt deletes them with it. The pager is
// the animated writer of m_offset: each value it gives is stored and drawn through refresh().
PcCats::PcCats(QObject *parent) : PcLiveModule(parent)
{
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &PcCats::tick);
    m_pager = new QVariantAnimation(this);
    m_pager->setEasingCurve(pcEaseOut());
    connect(m_pager, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_offset = v.toReal();
        refresh();
    });
}

PcCats::~PcCats() = default;

bool PcCats::timerActive() const
{
    return m_timer->isActive();
}

// Fills the members the build methods use. The order matters: m_pets and m_fields must be set
// before m_hasIntro and m_hasMeta are worked out from them. In remote mode m_pets stays empty, so
// petCount() is 0 and paging and autoplay are off.
void PcCats::read()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    m_object = pcObjectOf(mod);
    m_remote = isRemoteLoadMode(m_object);
    m_pets.clear();
    if (!m_remote)
        m_pets = pcListPets(mod);
    const ojson::Value card = m_object.value(QStringLiteral("card"));
    const ojson::Value ratio = card.isMap() ? card.toMap().value(QStringLiteral("ratio")) : ojson::Value();
    // A missing or blank ratio counts as 4:3. The result is the photo's height as a percentage of
    // its width: at 75, a page 343 wide gets a photo 257.25 high.
    m_ratio = resolveCardRatioPercent(toText(ratio).isEmpty() ? ojson::Value(u"4:3"_qs) : ratio).toDouble();
    m_categories.clear();
    const ojson::Value cats = m_object.value(QStringLiteral("categories"));
    if (cats.isList())
        for (const ojson::Value &c : cats.toList())
            // The bar's first `kPcRailMostTiles` categories, whatever the list holds.
            if (c.isMap() && m_categories.size() < kPcRailMostTiles)
                m_categories.append(c);
    // Counts are on by default; a boolean false turns them off, and a missing value or one of
    // another type leaves them on.
    const ojson::Value counts = m_object.value(QStringLiteral("showCategoryCount"));
    m_showCounts = !(counts.isBool() && !counts.toBool());
    m_scrollBar = toText(m_object.value(QStringLiteral("categoryLayout"))) == u"scroll";
    m_fields = resolveModuleFields(mod);
    m_motion = resolveModuleMotion(mod);
    if (m_remote) {
        // With no pets to look at, the facts line is assumed present as soon as one of its fields
        // is switched on, and the introduction is left out.
        m_hasIntro = false;
        m_hasMeta = m_fields.sex || m_fields.age || m_fields.variety;
    } else {
        // One pet with an introduction or facts is enough to reserve that space on all cards,
        // which keeps the pages equally high while they slide.
        m_hasIntro = std::any_of(m_pets.begin(), m_pets.end(), [](const NormalizedPet &p) { return !p.introduce.isEmpty(); });
        m_hasMeta = std::any_of(m_pets.begin(), m_pets.end(),
                                [this](const NormalizedPet &p) { return !pcMetaParts(p, m_fields).isEmpty(); });
    }
}

// Brings the page back into range when the list has shrunk: on page 4 of five cats, a cut to three
// gives last = 2, and both m_page and m_offset become 2. With no pets, last is 0 and not -1.
void PcCats::inputsChanged()
{
    read();
    const int last = std::max(0, petCount() - 1);
    if (m_page > last) {
        // The name row and the page show the same pet: the pager goes there at once.
        m_page = last;
        // A slide still running towards the removed page would go on writing m_offset.
        m_pager->stop();
        m_offset = m_page;
    }
    syncTimer();
}

// Resting the pointer on the swiper holds autoplay back just when pauseOnTouch is set. A single
// cat has nowhere to go, so autoplay needs two.
bool PcCats::autoplayOn() const
{
    return m_motion.autoplay && petCount() >= 2 && (!m_hovering || !m_motion.pauseOnTouch);
}

// The one place that starts the timer. It stops it first and starts it afresh, so each call begins
// a full interval. On the last page nothing is started, which is how autoplay comes to rest.
void PcCats::syncTimer()
{
    m_timer->stop();
    m_period = 0;
    if (!running() || !autoplayOn() || m_page >= petCount() - 1)
        return;
    // m_period keeps the unscaled period for timerPeriod(), while the timer itself runs on the
    // scaled one.
    m_period = pcAutoplayPeriod(m_motion);
    m_timer->start(scaled(m_period));
}

// Does not loop back to the first cat. On an earlier page goTo() leads through onPageChanged() to
// syncTimer(), which arms the next step.
void PcCats::tick()
{
    if (m_page >= petCount() - 1) {
        m_timer->stop();
        m_period = 0;
        return;
    }
    goTo(m_page + 1);
}

// m_page changes at once while m_offset glides after it, so the marks switch at the start of the
// slide. The pager starts from the present m_offset, so a call in mid-slide goes on from there
// without a jump. Going to the page already chosen is allowed and restarts the interval.
void PcCats::goTo(int index)
{
    if (index < 0 || index >= petCount())
        return;
    pcRunPager(m_pager, m_offset, index, animationMs(AT::d(240)));
    onPageChanged(index);
}

void PcCats::onPageChanged(int index)
{
    m_page = index;
    refresh();
    syncTimer();
}

// Tests the pointer against the swiper's rectangle in the current tree; with no tree, no swiper or
// no pointer it counts as outside.
void PcCats::hoverChanged(const std::optional<QPointF> &at)
{
    const Node *sw = root() ? find(*root(), QStringLiteral("cats-swiper")) : nullptr;
    const bool inside = at && sw && sw->rect.contains(*at);
    // Moves that stay inside or outside end here. Without this, every pointer move would restart
    // the autoplay interval and redraw.
    if (inside == m_hovering)
        return;
    m_hovering = inside;
    refresh();
    syncTimer();
}

// Choosing another tab leaves m_pets as it is: it goes to the first page without a slide and marks
// the tab as visited, which lets countOf() show its number. The pager must stop before m_offset is
// set to 0.
void PcCats::onTabTap(int index)
{
    if (index == m_tab)
        return;
    m_tab = index;
    m_visited.insert(index);
    m_page = 0;
    m_pager->stop();
    m_offset = 0;
    refresh();
    syncTimer();
}

// Returns true when the tap was used here. onTabTap() ignores the tab already chosen and so draws
// nothing, hence the comparison with the tab before the call.
bool PcCats::tapped(const QString &tag, const Node &region, const QPointF &at)
{
    if (const int tab = pcPetTabIndex(tag); tab >= 0) {
        const int before = m_tab;
        splash(tag);
        onTabTap(tab);
        if (m_tab == before) // the same tab: only the splash to draw
            refresh();
        return true;
    }
    if (tag == u"cats-marks" && !region.children.empty()) {
        // markAt() expects x from the left edge of the marks themselves, so it is measured from
        // the region's first child and not from the padded region.
        goTo(markAt(at.x() - region.children.front()->rect.left(), petCount(), m_page));
        return true;
    }
    return false;
}

// Needs a laid-out swiper, because its width turns the hand's movement into pages, and at least
// two cats. A slide under way is caught where it stands: that m_offset becomes the start of the
// drag.
bool PcCats::dragStarts(const QString &tag, const QPointF &)
{
    const Node *sw = root() ? find(*root(), QStringLiteral("cats-swiper")) : nullptr;
    if (tag != u"cats-swiper" || !sw || petCount() < 2)
        return false;
    // The pages follow the hand; autoplay waits until it lets go.
    m_pager->stop();
    m_timer->stop();
    m_period = 0;
    m_drag = PcPagerDrag{m_offset, 0};
    m_dragWidth = sw->rect.width();
    return true;
}

// Adds up the movement and works out the offset from the start of the drag. m_page stays put until
// release, so the marks and the timer's idea of the page do not change under the hand.
void PcCats::dragMoves(const QPointF &delta)
{
    if (!m_drag)
        return;
    m_drag->dx += delta.x();
    m_offset = m_drag->offset(m_dragWidth, petCount());
    refresh();
}

// Settles on the nearest page: from page 1, letting go at 1.4 slides back to 1, and at 1.6 or
// exactly 1.5 goes on to 2.
void PcCats::dragEnds()
{
    if (!m_drag)
        return;
    m_drag.reset();
    const int target = std::clamp(int(std::lround(m_offset)), 0, petCount() - 1);
    if (target != m_page) {
        goTo(target);
        return;
    }
    // Not far enough: back to the page on show.
    pcRunPager(m_pager, m_offset, target, animationMs(AT::d(240)));
    refresh();
    // dragStarts() stopped the timer, and this path does not pass through onPageChanged(), so
    // autoplay has to be re-armed here.
    syncTimer();
}

std::optional<Qt::CursorShape> PcCats::cursorFor(const QString &tag) const
{
    if (tag == u"cats-swiper")
        return Qt::OpenHandCursor;
    return std::nullopt;
}

// syncTimer() checks running() itself, so the same call stops the timer on pause and arms it on
// resume.
void PcCats::runningChanged()
{
    if (!running())
        m_pager->stop();
    syncTimer();
}

// From nine pets on, the marks are treated as one bar 120 wide cut into equal parts: x = 50 with
// ten pets gives 4. Below nine, the current mark takes 22 and the others 12. With four pets on
// page 1 the right edges are 12, 34, 46 and 58, so x = 30 gives 1. An x past either end gives the
// first or last page.
int PcCats::markAt(qreal x, int count, int current)
{
    if (count <= 0)
        return 0;
    if (count >= 9)
        return std::clamp(int(std::floor(x / 120.0 * count)), 0, count - 1);
    qreal right = 0;
    for (int i = 0; i < count; ++i) {
        right += i == current ? 22 : 12;
        if (right > x)
            return i;
    }
    return count - 1;
}

// A tab shows its number once it has been visited; tab 0 counts as visited from the start. The
// number is the count of cats loaded here, the same for whichever tab is asked about.
QString PcCats::countOf(int tab) const
{
    if (!m_showCounts || m_remote || m_pets.empty() || !m_visited.contains(tab))
        return {};
    return QString::number(petCount());
}

// Must agree with the parts card() stacks: 21 for the facts is a gap of 4 and a line of 17, and 49
// for the introduction is a gap of 8 and a box of 41. With both, a card is 93 high.
qreal PcCats::cardHeight() const
{
    return 23 + (m_hasMeta ? 21 : 0) + (m_hasIntro ? 49 : 0);
}

NodeP PcCats::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    NodeP root = buildCats(mod, scope, width);
    if (m_scrollBar && !m_categories.isEmpty()) {
        // Laid out once here, so that an offset of tabs that shrank comes back within them.
        pc::layout(*root, width);
        m_tabScroll.clampTo(*root);
    } else {
        // A bar that is gone or no longer scrolls forgets its offset, so it starts from the left
        // if it comes back.
        m_tabScroll.offset = 0;
    }
    return root;
}

void PcCats::pose(Node &root) const
{
    m_tabScroll.pose(root);
}

bool PcCats::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    if (!root() || !m_scrollBar || !m_tabScroll.wheel(*root(), at, angleDelta))
        return false;
    repose();
    return true;
}

// The body chooses between skeleton, swiper and empty state itself, with manageStates off, so the
// category bar stays above all three.
NodeP PcCats::buildCats(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    PcModuleShellParams params;
    params.module = mod;
    params.status = loadStatus();
    params.itemCount = petCount();
    params.manageStates = false;
    params.layout = QStringLiteral("double");
    params.cardRatio = m_ratio;
    params.rows = 1;
    params.railCardWidth = qint64(216);
    params.emptyAction = PcEmptyAction{QStringLiteral("去绑定分类"), QStringLiteral("bind")};
    return pcPetShell(params, scope, [this](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        std::vector<NodeP> parts;
        if (!m_categories.isEmpty()) {
            parts.push_back(bar(inner, bodyW));
            parts.push_back(gapNode(0, 14));
        }
        // Remote comes first: m_pets is empty there too, and the next tests would show the empty
        // state.
        if (m_remote) {
            parts.push_back(remote(inner, bodyW));
        } else if (!m_pets.empty()) {
            parts.push_back(swiper(inner, bodyW));
        } else {
            PcModuleStateParams s;
            s.state = QStringLiteral("empty");
            s.layout = QStringLiteral("cover");
            s.cardRatio = m_ratio;
            s.rows = 1;
            s.railCardWidth = qint64(216);
            s.emptyTitle = QStringLiteral("还没有可展示的宠物");
            s.emptyHint = QStringLiteral("在下方「添加一项」里挑崽崽,或把加载模式改成远程按分类展示。");
            s.emptyAction = PcEmptyAction{QStringLiteral("去挑崽崽"), QStringLiteral("pick")};
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("cats-empty");
            parts.push_back(empty);
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

// The tag made from index i is what tapped() reads back to find the tab, so the two have to stay
// in step.
NodeP PcCats::bar(const PcScope &scope, qreal width) const
{
    std::vector<NodeP> tabs;
    for (int i = 0; i < int(m_categories.size()); ++i)
        tabs.push_back(pcPetTab(cats_impl::categoryName(m_categories.at(i)), countOf(i), i == m_tab, scope, pcPetTabTag(i)));
    NodeP b = m_scrollBar ? pcPetTabRow(std::move(tabs), 18) : pcPetTabLines(std::move(tabs), 18, width);
    NodeP out = box(b);
    out->tag = QStringLiteral("cats-bar");
    return out;
}

// Places the pages side by side by their distance from m_offset. At 1.25 and a width of 343, page
// 1 sits at -85.75 and page 2 at 257.25; the clip cuts off what hangs over.
NodeP PcCats::swiper(const PcScope &scope, qreal width) const
{
    const qreal photoH = width * m_ratio / 100;
    std::vector<std::pair<NodeP, Node::Place>> layers;
    // Only the pages on screen are built: at most two while the pager moves.
    for (int i = 0; i < petCount(); ++i) {
        if (std::abs(i - m_offset) >= 1)
            continue;
        NodeP pg = page(m_pets[size_t(i)], scope, width, photoH);
        pg->tag = u"cats-page-"_qs + QString::number(i);
        layers.push_back({pg, Node::Place{(i - m_offset) * width, 0, std::nullopt, std::nullopt}});
    }
    if (petCount() >= 2) {
        PcProgressMarksParams mp;
        mp.count = petCount();
        mp.current = m_page;
        mp.barWhenMany = true;
        const qreal markH = petCount() >= 9 ? 2 : 3;
        // The padding makes the thin marks easier to hit and keeps the region 23 high for either
        // mark height: 3 + 2 × 10 or 2 + 2 × 10.5. The marks' middle line therefore stays put.
        const qreal inset = (3 - markH) / 2 + 10;
        NodeP marks = box(pcProgressMarks(mp, scope));
        marks->hug = true;
        marks->padding = QMarginsF(0, inset, 0, inset);
        marks->hitRegion = true;
        marks->tag = QStringLiteral("cats-marks");
        NodeP centred = row({filler(), marks, filler()}, 0, Align::Start);
        layers.push_back({centred, Node::Place{0, photoH - 14 - 10, 0, std::nullopt}});
    }
    NodeP s = stack(layers);
    // The 12 is the gap page() leaves between photo and card.
    s->height = 12 + photoH + cardHeight();
    s->clip = true;
    s->hitRegion = petCount() >= 2; // a hand drag pages
    s->tag = QStringLiteral("cats-swiper");
    return s;
}

NodeP PcCats::page(const storefront::NormalizedPet &pet, const PcScope &scope, qreal width, qreal photoH) const
{
    std::vector<std::pair<NodeP, Node::Place>> layers;
    if (!pet.thumb.isEmpty()) {
        NodeP pic = picture(pet.thumb);
        pic->tag = QStringLiteral("photo-image");
        layers.push_back({pic, Node::Place{.fill = true}});
    }
    if (m_fields.status && !pet.categoryText.isEmpty())
        layers.push_back({pcPhotoBadge(pet.categoryText, scope, true), Node::Place{10, 10, 10, std::nullopt}});
    NodeP photo = stack(layers);
    photo->height = photoH;
    // Shows through when the pet has no photo.
    photo->fill = scope.tokens.track;
    photo->radius = 6;
    photo->clip = true;
    photo->tag = QStringLiteral("photo");
    NodeP col = column({photo, gapNode(0, 12), card(pet, scope)}, 0, Align::Stretch);
    col->width = width;
    return col;
}

// Rows have fixed heights and optional ones depend on m_hasMeta and m_hasIntro, not on this pet,
// so text does not jump between pages.
NodeP PcCats::card(const storefront::NormalizedPet &pet, const PcScope &scope) const
{
    NodeP name = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name,
                          pcSerifStyle(scope.palette.ink, 15, std::nullopt, 0, 700), 1, false);
    name->shrink = true;
    name->tag = QStringLiteral("name");
    std::vector<NodeP> head{name};
    const storefront::PriceDisplay price = storefront::resolvePriceDisplay(pet, module());
    if (price.show) {
        head.push_back(filler());
        head.push_back(gapNode(10, 0));
        // The name gives way to the price: the price is laid out whole first.
        NodeP group = pcPriceGroup(price, scope, 0);
        group->shrink = false;
        head.push_back(group);
    }
    NodeP top = row(head, 0, Align::Baseline);
    top->height = 21;
    std::vector<NodeP> parts{top};
    if (m_hasMeta) {
        const QStringList meta = pcMetaParts(pet, m_fields);
        // A pet without facts still gets the empty line when another pet has some, which keeps its
        // introduction level with theirs.
        NodeP line = box(meta.isEmpty() ? nothing() : pcMetaLine(meta, scope));
        line->height = 17;
        line->tag = QStringLiteral("meta-box");
        parts.push_back(gapNode(0, 4));
        parts.push_back(line);
    }
    if (m_hasIntro) {
        NodeP intro = textNode(pet.introduce, pcSansStyle(scope.palette.muted, 12, 1.7), 2);
        intro->tag = QStringLiteral("introduce");
        NodeP b = box(intro);
        b->height = 41;
        parts.push_back(gapNode(0, 8));
        parts.push_back(b);
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->height = cardHeight();
    col->padding = QMarginsF(2, 0, 2, 0);
    col->tag = QStringLiteral("card");
    return col;
}

NodeP PcCats::remote(const PcScope &scope, qreal width) const
{
    const qreal photoH = width * m_ratio / 100;
    std::vector<NodeP> bars{pcSkeletonBar(scope, 96, 15, 4)};
    if (m_hasMeta) {
        bars.push_back(gapNode(0, 8));
        bars.push_back(pcSkeletonBar(scope, 150, 11, 4));
    }
    NodeP text = column(bars, 0, Align::Start);
    text->padding = QMarginsF(2, 0, 2, 0);
    NodeP block = column({pcSkeletonBar(scope, std::nullopt, photoH, 6), gapNode(0, 12), text}, 0, Align::Stretch);
    // The same sum as the swiper's height, so the skeleton takes the room a real page would:
    // 257.25 + 12 + 44 = 313.25 at width 343, ratio 75 and with facts.
    block->height = photoH + 12 + cardHeight();
    block->tag = QStringLiteral("cats-remote");
    NodeP note = textNode(QStringLiteral("远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意"), pcSansStyle(scope.palette.muted, 11, 1.5), 1, false);
    note->tag = QStringLiteral("remote-note");
    return column({block, gapNode(0, 14), note}, 0, Align::Stretch);
}

} // namespace pc
