/*
 * Turns the module's list into a single row of figure cells. inputsChanged() does the reading: it
 * cuts the list to what width() can show and leaves finished texts in m_rows, which buildTree()
 * then lays out. m_entries keeps the length of the whole list and is what the shell is told as the
 * item count. buildTree() works from these members and not from its module argument, so
 * inputsChanged() has to run first.
 */
#include "desktop/features/storefront/pets/pc_statis.h"

#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace statis_impl {

// Null and false count as no text. Other values are turned into text and trimmed, so a number 0 is
// not dropped.
QString looseText(const ojson::Value &v)
{
    if (v.isNull() || (v.isBool() && !v.toBool()))
        return {};
    return text::trim(storefront::_jsString(v));
}

// An item without a key gets one from its place: position 0 is unsale_count, position 1 is
// product_count, and later ones stay empty. `position` must therefore be the index in the module's
// list, counted from 0.
QString metricKeyOf(const ojson::Map &item, int position)
{
    const QString k = storefront::toText(item.value(QStringLiteral("metricKey")));
    if (!k.isEmpty())
        return k;
    return position == 0 ? u"unsale_count"_qs : position == 1 ? u"product_count"_qs : QString();
}

// A link map with either field filled is enough. Otherwise the metric decides: a first item with
// no key counts as linked, a third one with no key does not.
bool hasLink(const ojson::Map &item, int position)
{
    const ojson::Value link = item.value(QStringLiteral("link"));
    if (link.isMap() && (!storefront::toText(link.toMap().value(QStringLiteral("link"))).isEmpty() ||
                         !storefront::toText(link.toMap().value(QStringLiteral("linkType"))).isEmpty()))
        return true;
    // The known metrics have links of their own.
    const QString key = metricKeyOf(item, position);
    return key == u"unsale_count" || key == u"product_count";
}

} // namespace statis_impl

qsizetype statisCellsShown(qsizetype count, qreal width)
{
    // 343 px gives floor(6.125) = 6 cells. A width of 30, or one below zero, gives 0 here and is
    // raised to 1 below; an infinite or NaN width gives 1. The cap of 1e6 keeps the conversion to
    // an integer in range. A count of 0 still returns 0.
    const qreal fit = std::isfinite(width) ? std::floor(std::max<qreal>(0, width) / kStatisMinCell) : 1;
    return std::min(count, std::max<qsizetype>(1, qsizetype(std::min<qreal>(fit, 1e6))));
}

PcStatis::PcStatis(QObject *parent) : PcLiveModule(parent) {}

void PcStatis::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Map object = pcObjectOf(mod);
    const ojson::Value reality = object.value(QStringLiteral("reality"));
    m_reality = reality.isBool() && reality.toBool();
    // Cleared first, so a module whose list is missing or is not a list ends with no rows and a
    // count of 0.
    m_rows.clear();
    m_entries = 0;
    const ojson::Value list = mod.value(QStringLiteral("list"));
    if (list.isList()) {
        const ojson::List entries = list.toList();
        m_entries = entries.size();
        const qsizetype shown = statisCellsShown(m_entries, width());
        m_rows.reserve(size_t(shown));
        int i = 0;
        for (const ojson::Value &v : entries) {
            if (i == shown)
                break;
            // An entry that is not a map still takes a cell, with empty texts, so the positions
            // behind the default metrics do not shift.
            const ojson::Map item = v.isMap() ? v.toMap() : ojson::Map();
            StatisRow r{statis_impl::looseText(item.value(u"title"_qs)), statis_impl::looseText(item.value(u"unit"_qs)), u"—"_qs,
                        statis_impl::hasLink(item, i)};
            // With real statistics the dash set above stays. Otherwise a missing or empty count is
            // shown as zero, a count that toNumber() cannot read, such as a word, is shown as
            // typed, and the rest go through formatAmount().
            if (!m_reality) {
                ojson::Value count = item.value(QStringLiteral("count"));
                if (count.isNull() || (count.isString() && count.toString().isEmpty()))
                    count = qint64(0);
                r.value = toNumber(count).isNull() ? toText(count) : formatAmount(count);
            }
            m_rows.push_back(std::move(r));
            ++i;
        }
    }
    m_shellModule = mod;
    const HeaderAction action = resolveModuleHeader(object, toText(mod.value(QStringLiteral("key")))).action;
    if (!action.text.isEmpty() && action.link.isEmpty() && action.linkType.isEmpty()) {
        // A copy, so the designer's map is never written: no action without a target.
        m_shellModule = pcWithHeaderAction(mod, pcActionWithText(action, QString()));
    }
}

NodeP PcStatis::buildTree(const ojson::Map &, const PcScope &scope, qreal width)
{
    PcModuleShellParams params;
    params.module = m_shellModule;
    params.status = loadStatus();
    params.itemCount = qint64(m_entries);
    // The body below has no branch for an empty list; that state is left to the shell, with these
    // texts and no button.
    params.manageStates = true;
    params.emptyTitle = QStringLiteral("还没有可展示的数据");
    params.emptyHint = QStringLiteral("在配置里添加统计项后,这里会显示。");
    params.emptyAction.reset();
    return pcModuleShell(params, scope, [this](const PcScope &inner, std::optional<qreal>) {
        const storefront::PcPalette &pal = inner.palette;
        std::vector<NodeP> cells;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const StatisRow &r = m_rows[i];
            NodeP title = textNode(r.title, pcSansStyle(pal.muted, 12, 1.6), 1, false);
            title->tag = QStringLiteral("statis-title");
            NodeP value = textNode(r.value, pcSerifStyle(pal.ink, 30, 1.1, 0, 600), 1, false);
            // The figure may shrink and the unit is not marked so, which lets the unit stay beside
            // it in a narrow cell.
            value->shrink = true;
            value->tag = QStringLiteral("statis-value");
            std::vector<NodeP> line{value};
            if (!r.unit.isEmpty()) {
                line.push_back(gapNode(5, 0));
                line.push_back(textNode(r.unit, pcSansStyle(pal.muted, 11, 1.5), 1, false));
            }
            std::vector<NodeP> parts{title, gapNode(0, 8), row(line, 0, Align::Baseline)};
            if (r.linked) {
                NodeP link = pcActionLink(QStringLiteral("查看"), pal.accent);
                link->tag = QStringLiteral("statis-link");
                parts.push_back(gapNode(0, 10));
                parts.push_back(row({link}, 0, Align::Start));
            }
            NodeP col = column(parts, 0, Align::Stretch);
            // The outer edges of the row get no padding: three cells have 0/16, 20/16 and 20/0 px
            // at left and right, a single one 0/0.
            col->padding = QMarginsF(i > 0 ? 20 : 0, 0, i + 1 < m_rows.size() ? 16 : 0, 0);
            col->flex = 1;
            col->tag = QStringLiteral("statis-cell");
            if (i > 0) {
                NodeP rule = box();
                rule->width = 1;
                rule->fill = pal.line;
                rule->tag = QStringLiteral("statis-rule");
                // The rule has no height of its own; stretching this row gives it the height of
                // the cell. The wrapper carries a flex of 1 so that it shares the width equally
                // with the first cell, which has no rule.
                NodeP withRule = row({rule, col}, 0, Align::Stretch);
                withRule->flex = 1;
                cells.push_back(withRule);
            } else {
                cells.push_back(col);
            }
        }
        NodeP r = row(cells, 0, Align::Stretch);
        r->padding = QMarginsF(0, 18, 0, 18);
        r->tag = QStringLiteral("statis-row");
        if (!m_reality)
            return r;
        NodeP badgeText = textNode(QStringLiteral("真实数据 · 买家侧按实时统计显示"), pcSansStyle(Qt::white, 10, 1.4), 1, false);
        NodeP badge = box(badgeText);
        QColor fill(0x1A, 0x1A, 0x1A);
        fill.setAlphaF(0.35f);
        badge->fill = fill;
        badge->radius = 4;
        badge->padding = QMarginsF(5, 1, 5, 1);
        badge->tag = QStringLiteral("statis-badge");
        // The badge is a layer over the row, 2 px from the top, so it takes no room from the
        // cells.
        NodeP s = stack({{r, Node::Place{.fill = true}}, {badge, Node::Place{std::nullopt, 2, 0, std::nullopt}}});
        return s;
    }, width);
}

} // namespace pc
