/*
 * Runs the shared cycle of the stateful previews and picks the preview for a module. Inputs are
 * stored first, then the derived class adjusts its state, then the tree is built, posed, tinted
 * and laid out; a later change of state repeats the build from the stored inputs and signals it.
 * Pointer calls are turned into the tag of the region hit before a derived class sees them. The
 * table at the end maps a module's type and skin to a maker, and both public lookups go through
 * it.
 */
#include "desktop/features/storefront/renderer/pc_live_module.h"

#include "desktop/features/storefront/pets/pc_auto_scroll.h"
#include "desktop/features/storefront/pets/pc_cat_introduce.h"
#include "desktop/features/storefront/pets/pc_cat_list.h"
#include "desktop/features/storefront/pets/pc_cat_scroll.h"
#include "desktop/features/storefront/pets/pc_cat_slide.h"
#include "desktop/features/storefront/pets/pc_cats.h"
#include "desktop/features/storefront/renderer/pc_basic_media.h"
#include "desktop/features/storefront/renderer/pc_goods_tabs.h"
#include "desktop/features/storefront/pets/pc_footprint.h"
#include "desktop/features/storefront/pets/pc_legacy_pets.h"
#include "desktop/features/storefront/pets/pc_magic_record.h"
#include "desktop/features/storefront/pets/pc_pet_showcase.h"
#include "desktop/features/storefront/pets/pc_planet.h"
#include "desktop/features/storefront/pets/pc_statis.h"
#include "desktop/features/storefront/pets/pc_video_wall.h"
#include "desktop/features/storefront/renderer/pc_notice.h"
#include "desktop/features/storefront/renderer/pc_sell_modules.h"
#include "desktop/features/storefront/renderer/pc_shop_modules.h"
#include "desktop/theme/at.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/pets/pet_settings.h"

#include <QVariantAnimation>

#include <cmath>

namespace pc {

PcLiveModule::PcLiveModule(QObject *parent) : QObject(parent)
{
    m_splashAnim = new QVariantAnimation(this);
    m_splashAnim->setStartValue(1.0);
    m_splashAnim->setEndValue(0.0);
    // The slot ends in buildTree, which is pure virtual here, so the animation must not run during
    // construction; it is started from splash alone.
    connect(m_splashAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_splash = v.toReal();
        refresh();
    });
}

PcLiveModule::~PcLiveModule() = default;

// A width that is not finite or not positive falls back to 375. No signal is sent: the caller
// reads the new tree from node() itself.
void PcLiveModule::setInputs(const ojson::Map &module, const PcScope &scope, qreal width)
{
    m_module = module;
    m_scope = scope;
    m_width = std::isfinite(width) && width > 0 ? width : 375;
    inputsChanged();
    rebuild();
}

// The order matters. Posing and tinting come before layout, so pose must not rely on the
// rectangles of a freshly built tree, though on a repose they are there. A null tree becomes an
// empty node, so after the first build m_node is set.
void PcLiveModule::rebuild()
{
    m_node = buildTree(m_module, m_scope, m_width);
    if (!m_node)
        m_node = nothing();
    pose(*m_node);
    applySplash(*m_node);
    pc::layout(*m_node, m_width);
    ++m_builds;
}

void PcLiveModule::setLoadStatus(const QString &status)
{
    if (status == m_loadStatus)
        return;
    m_loadStatus = status;
    refresh();
}

void PcLiveModule::refresh()
{
    rebuild();
    Q_EMIT changed();
}

// Moves parts in the existing tree without a build or a layout, so it suits changes that leave
// sizes alone. Before the first inputs there is no tree and nothing happens.
void PcLiveModule::repose()
{
    if (!m_node)
        return;
    pose(*m_node);
    Q_EMIT posed();
}

void PcLiveModule::hover(const std::optional<QPointF> &at)
{
    hoverChanged(at);
}

// True needs both a tagged region under the point and a derived class that takes the tap; empty
// space gives false.
bool PcLiveModule::tap(const QPointF &at)
{
    if (!m_node)
        return false;
    const QString tag = hitTest(*m_node, at);
    if (tag.isEmpty())
        return false;
    const Node *region = find(*m_node, tag);
    return region && tapped(tag, *region, at);
}

bool PcLiveModule::beginDrag(const QPointF &at)
{
    if (!m_node)
        return false;
    const QString tag = hitTest(*m_node, at);
    return !tag.isEmpty() && dragStarts(tag, at);
}

std::optional<Qt::CursorShape> PcLiveModule::cursorAt(const QPointF &at) const
{
    if (!m_node)
        return std::nullopt;
    const QString tag = hitTest(*m_node, at);
    return tag.isEmpty() ? std::nullopt : cursorFor(tag);
}

void PcLiveModule::setRunning(bool on)
{
    if (m_running == on)
        return;
    // Stored before the hook is called, so running() already gives the new value inside it.
    m_running = on;
    runningChanged();
}

int PcLiveModule::scaled(int ms) const
{
    return std::max(1, int(std::lround(ms * m_timeScale)));
}

// A fade still running is stopped before the tag changes, so a new tap starts again at full
// strength. When the theme gives no duration, the splash is cleared and no build follows from
// here; otherwise the fade's ticks refresh the whole tree.
void PcLiveModule::splash(const QString &tag)
{
    m_splashAnim->stop();
    m_splashTag = tag;
    const int ms = AT::d(200);
    if (ms <= 0) {
        m_splash = 0;
        return;
    }
    m_splash = 1;
    m_splashAnim->setDuration(scaled(ms));
    m_splashAnim->start();
}

QColor PcLiveModule::splashColor() const
{
    QColor c = m_scope.palette.ink;
    c.setAlphaF(0.05f);
    return c;
}

// Walks the tree with a stack and stops at the first box with the tag, so one box at most is
// tinted; a node of another kind with that tag is passed over.
void PcLiveModule::applySplash(Node &root) const
{
    if (m_splash <= 0 || m_splashTag.isEmpty())
        return;
    // The tapped region is found before layout, by its tag, and tinted.
    std::vector<Node *> todo{&root};
    while (!todo.empty()) {
        Node *n = todo.back();
        todo.pop_back();
        if (n->tag == m_splashTag && n->kind == Node::Kind::Box) {
            QColor c = splashColor();
            c.setAlphaF(float(c.alphaF() * m_splash));
            n->fill = c;
            return;
        }
        for (const NodeP &ch : n->children)
            todo.push_back(ch.get());
    }
}

namespace live_impl {

template <class T>
std::unique_ptr<PcLiveModule> make()
{
    // Made without a QObject parent, so the unique_ptr is the sole owner.
    return std::make_unique<T>();
}

// A preview without state of its own whose rows move sideways with the wheel.
template <NodeP (*Build)(const ojson::Value &, const PcScope &)>
std::unique_ptr<PcLiveModule> rails()
{
    return std::make_unique<PcRails>(Build);
}

struct LiveType {
    int type;
    const char *kind;
    bool petSkins; // a "legacy" skin draws the old way, without state
    std::unique_ptr<PcLiveModule> (*make)();
    bool (*takes)(const ojson::Value &module) = nullptr; // none: every module of the type
};

const LiveType kLiveTypes[] = {
    {21, "rails", false, &rails<&pcBasicHScroll>},
    {23, "rails", false, &rails<&pcBasicGuideNav>},
    {26, "notice", false, &make<PcNoticeState>},
    {100, "cats", true, &make<PcCats>},
    {101, "statis", true, &make<PcStatis>, &storefront::isStatisInline},
    {102, "cat-list", true, &make<PcCatList>},
    {103, "cat-slide", true, &make<PcCatSlide>},
    {104, "auto-scroll", true, &make<PcAutoScroll>},
    {105, "cat-introduce", true, &make<PcCatIntroduce>},
    {106, "pet-showcase", true, &make<PcPetShowcase>},
    {107, "magic-record", true, &make<PcMagicRecord>},
    {108, "planet", true, &make<PcPlanet>},
    {109, "cat-scroll", true, &make<PcCatScroll>},
    {110, "video-wall", true, &make<PcVideoWall>},
    {111, "footprint", true, &make<PcFootprint>},
    {200, "rails", false, &rails<&pcCommodity>},
    {201, "goods-tabs", false, &make<PcGoodsTabs>},
    {202, "rails", false, &rails<&pcCoupons>},
    {203, "rails", false, &rails<&pcParentFoods>},
};

// Gives the older drawing the signature that rails needs: the scope is dropped, and a value that
// is not a map becomes an empty one.
NodeP legacyPets(const ojson::Value &module, const PcScope &)
{
    return pcLegacyPetPreview(module.isMap() ? module.toMap() : ojson::Map());
}

// The older skin's cat swiper and scroll rail: rows that move sideways, nothing else.
const LiveType kLegacyRails = {0, "legacy-rails", false, &rails<&legacyPets>};

// The result points into static tables and is null when the module draws without state. A legacy
// skin is decided before the type's own test: type 103 then gives null, while 100 and 109 give the
// sideways rows. Type 101 in another skin still has to pass isStatisInline.
const LiveType *liveTypeOf(const ojson::Map &module)
{
    const int type = storefront::moduleType(module);
    for (const LiveType &t : kLiveTypes)
        if (t.type == type) {
            if (t.petSkins && storefront::getModuleSkin(module) == u"legacy")
                return type == 100 || type == 109 ? &kLegacyRails : nullptr;
            return t.takes && !t.takes(module) ? nullptr : &t;
        }
    return nullptr;
}

} // namespace live_impl

QString pcLiveKindOf(const ojson::Map &module)
{
    const live_impl::LiveType *t = live_impl::liveTypeOf(module);
    return t ? QString::fromLatin1(t->kind) : QString();
}

// Null exactly when pcLiveKindOf is empty, as both use the same lookup. The preview made has no
// tree until setInputs is called.
std::unique_ptr<PcLiveModule> pcLiveModuleFor(const ojson::Map &module)
{
    const live_impl::LiveType *t = live_impl::liveTypeOf(module);
    return t ? t->make() : nullptr;
}

} // namespace pc
