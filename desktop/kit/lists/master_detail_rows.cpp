#include "desktop/kit/lists/master_detail_rows.h"

#include <algorithm>
#include <cmath>

namespace md_rows {

QList<RowGroup> grouped(const QList<QJsonObject> &items, const QList<int> &rows,
                        const std::function<QString(const QJsonObject &)> &keyOf, const QStringList &order)
{
    QList<RowGroup> groups;
    QHash<QString, int> at;
    for (int r : rows) {
        const QString key = keyOf(items.at(r));
        auto it = at.constFind(key);
        if (it == at.constEnd()) {
            it = at.insert(key, int(groups.size()));
            groups.append(RowGroup{key, {}});
        }
        groups[*it].rows.append(r);
    }
    if (!order.isEmpty()) {
        const auto rank = [&order](const QString &key) {
            const qsizetype i = order.indexOf(key);
            return i < 0 ? order.size() : i;
        };
        std::stable_sort(groups.begin(), groups.end(),
                         [&rank](const RowGroup &a, const RowGroup &b) { return rank(a.key) < rank(b.key); });
    }
    return groups;
}

VisibleRows visible(const QList<QJsonObject> &items, const RowRules &rules, const QString &filter,
                    const QString &query, const QString &sortKey)
{
    VisibleRows out;
    const bool byTitle = !query.isEmpty() && (!rules.serverFilter || !rules.searchOnServer);
    const bool byChip = !filter.isEmpty() && rules.filterMatches;
    out.rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject &row = items.at(i);
        if (byChip && !rules.filterMatches(row, filter))
            continue;
        if (byTitle && !(rules.titleOf ? rules.titleOf(row) : QString()).contains(query, Qt::CaseSensitive))
            continue;
        out.rows.append(i);
    }
    if (out.rows.isEmpty())
        return out;
    if (!sortKey.isEmpty()) {
        const auto opt = std::find_if(rules.sortOptions.begin(), rules.sortOptions.end(),
                                      [&sortKey](const SortOption &o) { return o.key == sortKey; });
        if (opt != rules.sortOptions.end() && opt->before)
            std::stable_sort(out.rows.begin(), out.rows.end(),
                             [&](int a, int b) { return opt->before(items.at(a), items.at(b)); });
    }
    if (rules.groupKeyOf) {
        if (out.rows.size() <= kGroupLimit) {
            out.groups = grouped(items, out.rows, rules.groupKeyOf, rules.groupOrder);
            out.grouped = true;
            out.rows.clear();
            for (const RowGroup &g : out.groups)
                out.rows.append(g.rows);
        } else {
            out.notice = true;
        }
    }
    return out;
}

std::optional<int> firstVisible(const QList<QJsonObject> &items, const RowRules &rules)
{
    if (items.isEmpty())
        return std::nullopt;
    if (rules.groupKeyOf && items.size() <= kGroupLimit) {
        QList<int> all(items.size());
        for (int i = 0; i < items.size(); ++i)
            all[i] = i;
        const QList<RowGroup> groups = grouped(items, all, rules.groupKeyOf, rules.groupOrder);
        return groups.first().rows.first();
    }
    return 0;
}

std::optional<QHash<QString, int>> chipCounts(const QList<QJsonObject> &items, const RowRules &rules,
                                              const QString &filter, bool hasMore)
{
    if (!filter.isEmpty() || hasMore || !rules.filterMatches)
        return std::nullopt;
    QHash<QString, int> counts;
    for (const FilterChip &chip : rules.filters) {
        if (chip.key.isEmpty()) {
            counts.insert(chip.key, int(items.size()));
            continue;
        }
        int n = 0;
        for (const QJsonObject &row : items)
            n += rules.filterMatches(row, chip.key) ? 1 : 0;
        counts.insert(chip.key, n);
    }
    return counts;
}

int galleryColumns(qreal width)
{
    return std::max(1, int(std::floor((width + kCardGap) / kCardPitch)));
}

} // namespace md_rows
