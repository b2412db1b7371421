/*
 * Shows the pets as a two-column grid or a single list, with category tabs and two layout buttons
 * above. inputsChanged keeps the raw entries and the categories; petsOf filters them for a tab,
 * and its result for the current tab feeds the body, the count line and the foot. Taps change the
 * tab or the layout in this object only, leaving the designer's map alone, and then refresh. The
 * tab row has its own scroll offset, which buildTree brings back into range, the wheel moves and
 * pose applies.
 */
#include "desktop/features/storefront/pets/pc_cat_list.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_pet_card.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "shared/domain/storefront/pets/pet_price.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace pc {

namespace cat_list_impl {

constexpr char32_t kGridGlyph = 0xE9B0; // grid_view
constexpr char32_t kListGlyph = 0xE8EF; // view_list
// The layout buttons keep their own colours whatever the module's palette.
const QColor kSwitchOnColor(0xA8, 0x84, 0x3A);
const QColor kSwitchOffColor(0xB5, 0xB1, 0xA8);

// Both buttons share this form. The tag must stay "cat-list-" plus the layout's name, since
// tapped() cuts the name out of it.
NodeP switchButton(char32_t glyph, bool on, const QString &tag)
{
    NodeP icon = pcGlyph(glyph, 16, on ? kSwitchOnColor : kSwitchOffColor);
    NodeP b = box(pcCentredBox(icon, 44, 44, -2));
    b->width = 44;
    b->height = 44;
    b->radius = 22;
    b->hitRegion = true;
    b->tag = tag;
    return b;
}

} // namespace cat_list_impl

PcCatList::PcCatList(QObject *parent) : PcLiveModule(parent) {}

void PcCatList::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Value o = mod.value(QStringLiteral("object"));
    // Anything but a map is read as an empty one, so the lookups below need no checks of their
    // own.
    m_object = o.isMap() ? o.toMap() : ojson::Map::frozenEmpty();
    const ojson::Value list = mod.value(QStringLiteral("list"));
    m_rawList = pcListEntries(list); // the first cats, as every pet preview reads them
    m_remote = isRemoteLoadMode(m_object);
    m_moduleKey = toText(mod.value(QStringLiteral("key")));
    m_categories.clear();
    const ojson::Value cats = m_object.value(QStringLiteral("categories"));
    // Tabs need something to sort by: without remote mode they appear only when at least one entry
    // carries a category id.
    if (cats.isList() && (m_remote || hasItemCategoryId(m_rawList)))
        for (const ojson::Value &c : cats.toList()) {
            // The bar's first `kPcRailMostTiles` categories, whatever the list holds.
            if (qsizetype(m_categories.size()) >= kPcRailMostTiles)
                break;
            if (!c.isMap())
                continue;
            const ojson::Map m = c.toMap();
            Category cat{toText(m.value(QStringLiteral("name"))), {}};
            const ojson::Value id = m.value(QStringLiteral("id"));
            // A category without an id is known by its name, and petsOf() then filters by that
            // name.
            cat.id = id.isNull() ? cat.name : toText(id);
            // Nameless categories are dropped and don't use up one of the bar's places.
            if (!cat.name.isEmpty())
                m_categories.push_back(cat);
        }
    const ojson::Value card = m_object.value(QStringLiteral("card"));
    m_ratio = resolveCardRatioPercent(card.isMap() ? card.toMap().value(QStringLiteral("ratio")) : ojson::Value());
    // Last, as it reads the entries, the categories and the remote flag set above. The chosen tab
    // survives a settings change.
    m_pets = petsOf(m_tab);
}

QString PcCatList::variant() const
{
    // A layout picked with the buttons wins over the module's settings; any other value here means
    // none was picked.
    if (m_override == u"single" || m_override == u"double")
        return m_override;
    return storefront::resolveListLayout(m_object, m_moduleKey);
}

std::vector<storefront::NormalizedPet> PcCatList::petsOf(int index) const
{
    std::vector<storefront::NormalizedPet> out;
    if (m_remote)
        return out;
    // An index outside the categories, as when there are no tabs or fewer than before, gives an
    // empty id instead of reading past the end.
    const QString id = index >= 0 && index < int(m_categories.size()) ? m_categories[size_t(index)].id : QString();
    for (const ojson::Value &item : storefront::filterByItemCategoryId(m_rawList, id))
        if (std::optional<storefront::NormalizedPet> pet = storefront::normalizePet(item))
            out.push_back(std::move(*pet));
    return out;
}

QString PcCatList::countOf(int index) const
{
    // Remote pets aren't known here, so the tabs show no figure rather than a 0.
    return m_remote ? QString() : QString::number(petsOf(index).size());
}

QString PcCatList::bodyState() const
{
    // Asked first: in remote mode the pets are empty as well and would pass for the empty state.
    if (m_remote)
        return QStringLiteral("remote");
    return m_pets.empty() ? QStringLiteral("empty") : QStringLiteral("ready");
}

QString PcCatList::countLineText() const
{
    if (bodyState() != u"ready" || m_tab < 0 || m_tab >= int(m_categories.size()))
        return {};
    const QString &name = m_categories[size_t(m_tab)].name;
    if (name.isEmpty())
        return {};
    return name + QStringLiteral(" · ") + QString::number(m_pets.size()) + QStringLiteral(" 只");
}

void PcCatList::onTabTap(int index)
{
    if (index == m_tab)
        return;
    m_tab = index;
    // From now on an empty tab gets a short line in main() in place of the large empty state with
    // its call to bind a category.
    m_touched = true;
    // Filtered again before the refresh, because the build reads `m_pets` and doesn't filter by
    // itself.
    m_pets = petsOf(m_tab);
    refresh();
}

void PcCatList::onVariantTap(const QString &layout)
{
    if (layout == variant())
        return;
    m_override = layout;
    refresh();
}

bool PcCatList::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (const int tab = pcPetTabIndex(tag); tab >= 0) {
        // Kept to tell whether onTabTap() did anything: a tap on the current tab returns early
        // there without a refresh, so the one below makes up for it after the splash.
        const int before = m_tab;
        splash(tag);
        onTabTap(tab);
        if (m_tab == before)
            refresh();
        return true;
    }
    if (tag == u"cat-list-double" || tag == u"cat-list-single") {
        // "cat-list-" is 9 characters long, so "cat-list-double" leaves "double", the name
        // variant() knows.
        onVariantTap(tag.mid(9));
        return true;
    }
    return false;
}

NodeP PcCatList::bar(const PcScope &scope) const
{
    using namespace cat_list_impl;
    std::vector<NodeP> parts;
    if (!m_categories.empty()) {
        std::vector<NodeP> tabs;
        for (int i = 0; i < int(m_categories.size()); ++i)
            tabs.push_back(pcPetTab(m_categories[size_t(i)].name, countOf(i), i == m_tab, scope, pcPetTabTag(i)));
        NodeP r = pcPetTabRow(std::move(tabs), 18, 18);
        r->flex = 1;
        parts.push_back(r);
    } else {
        // Takes the place of the tabs, so the layout buttons stay at the right.
        parts.push_back(filler());
    }
    const QString v = variant();
    parts.push_back(switchButton(kGridGlyph, v == u"double", QStringLiteral("cat-list-double")));
    parts.push_back(switchButton(kListGlyph, v == u"single", QStringLiteral("cat-list-single")));
    NodeP b = row(parts, 0, Align::End);
    b->tag = QStringLiteral("cat-list-bar");
    return b;
}

NodeP PcCatList::main(const PcScope &scope, qreal width) const
{
    const QString state = bodyState();
    const QString v = variant();
    // The order of the cases matters: remote first, then an empty tab the user chose, then the
    // module that was empty from the start. Only past these are there pets to draw.
    if (state == u"remote") {
        PcModuleStateParams s;
        s.state = QStringLiteral("loading");
        s.layout = v;
        s.cardRatio = m_ratio;
        s.rows = 2;
        return pcModuleState(s, scope, width);
    }
    if (state == u"empty" && m_touched) {
        NodeP t = textNode(QStringLiteral("该分类暂无公开宠物"), pcSansStyle(scope.palette.muted, 13, 1.6), 1, false);
        // The text has to fill the width, otherwise centring it would have no effect.
        t->hug = false;
        t->textAlign = Qt::AlignHCenter;
        t->tag = QStringLiteral("tab-empty");
        NodeP b = box(t);
        b->padding = QMarginsF(0, 36, 0, 36);
        return b;
    }
    if (state == u"empty") {
        PcModuleStateParams s;
        s.state = QStringLiteral("empty");
        s.layout = QStringLiteral("double");
        s.cardRatio = qint64(106);
        s.rows = 1;
        s.railCardWidth = qint64(216);
        s.emptyTitle = QStringLiteral("还没有可展示的宠物");
        s.emptyHint = QStringLiteral("绑定分类或在档案中开启公开后,这里会显示。");
        s.emptyAction = PcEmptyAction{QStringLiteral("去绑定分类"), QStringLiteral("bind")};
        NodeP e = pcModuleState(s, scope, width);
        e->tag = QStringLiteral("cat-list-empty");
        return e;
    }
    const auto cardOf = [&](const storefront::NormalizedPet &pet, const QString &variant) {
        return pcPetCard(PcPetCardParams{pet, variant, module(), m_ratio}, scope);
    };
    std::vector<NodeP> rows;
    if (v == u"single") {
        for (const storefront::NormalizedPet &pet : m_pets)
            rows.push_back(cardOf(pet, QStringLiteral("single")));
        NodeP list = column(rows, 14, Align::Stretch);
        list->tag = QStringLiteral("cat-list-single-list");
        return list;
    }
    for (size_t i = 0; i < m_pets.size(); i += 2) {
        NodeP left = box(cardOf(m_pets[i], QStringLiteral("double")));
        left->flex = 1;
        left->padding = QMarginsF(0, 0, 6, 0);
        // An odd last pet gets an empty box beside it, so its card stays half as wide as the row.
        // Five pets make three rows, the last with one card. The 6 px on each inner side add up to
        // a 12 px gutter.
        NodeP right = i + 1 < m_pets.size() ? box(cardOf(m_pets[i + 1], QStringLiteral("double"))) : box();
        right->flex = 1;
        right->padding = QMarginsF(6, 0, 0, 0);
        NodeP r = row({left, right}, 0, Align::Start);
        r->tag = QStringLiteral("cat-list-row");
        rows.push_back(r);
    }
    NodeP grid = column(rows, 19, Align::Stretch);
    grid->tag = QStringLiteral("cat-list-grid");
    return grid;
}

NodeP PcCatList::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    NodeP root = buildList(mod, scope, width);
    if (!m_categories.empty()) {
        // Laid out once here, so that an offset of tabs that shrank comes back within them.
        pc::layout(*root, width);
        m_tabScroll.clampTo(*root);
    } else {
        // Without tabs there is nothing to scroll; when they come back they start from the left.
        m_tabScroll.offset = 0;
    }
    return root;
}

void PcCatList::pose(Node &root) const
{
    m_tabScroll.pose(root);
}

bool PcCatList::wheeled(const QPointF &at, const QPoint &angleDelta)
{
    // False when there is no tree yet or the tab row doesn't take the wheel, so the event isn't
    // claimed.
    if (!root() || !m_tabScroll.wheel(*root(), at, angleDelta))
        return false;
    repose();
    return true;
}

NodeP PcCatList::buildList(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    PcModuleShellParams params;
    params.module = mod;
    params.status = loadStatus();
    params.itemCount = int(m_pets.size());
    // The loading and empty bodies are drawn by main(), with the tab bar still above them, so the
    // shell isn't to put its own in place of the content.
    params.manageStates = false;
    params.layout = variant();
    params.cardRatio = m_ratio;
    params.rows = 1;
    params.railCardWidth = qint64(216);
    params.emptyAction = PcEmptyAction{QStringLiteral("去绑定分类"), QStringLiteral("bind")};
    return pcPetShell(params, scope, [this](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        std::vector<NodeP> parts{bar(inner)};
        if (const QString line = countLineText(); !line.isEmpty()) {
            NodeP t = textNode(line, pcSansStyle(inner.palette.muted, 11, 1.5), 1, false);
            t->tag = QStringLiteral("count-line");
            parts.push_back(gapNode(0, 12));
            parts.push_back(t);
        }
        parts.push_back(gapNode(0, 14));
        // Laid out to the width the shell hands in, or 343 when it gives none.
        parts.push_back(main(inner, bodyW));
        const QString state = bodyState();
        QString foot;
        if (state == u"ready")
            foot = QStringLiteral("共 ") + QString::number(m_pets.size()) + QStringLiteral(" 只");
        else if (state == u"remote")
            foot = QStringLiteral("远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意");
        // The empty state sets no foot, so nothing is added below it, not even the margin.
        if (!foot.isEmpty()) {
            NodeP f = textNode(foot, pcSansStyle(inner.palette.muted, 11, 1.4), 1, false);
            f->hug = false;
            f->textAlign = Qt::AlignHCenter;
            f->tag = QStringLiteral("foot");
            NodeP b = box(f);
            b->margin = QMarginsF(0, 18, 0, 0);
            parts.push_back(b);
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

} // namespace pc
