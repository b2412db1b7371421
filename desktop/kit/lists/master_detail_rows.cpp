/*
 * Works on index lists into `items`: rows are tested against the chip and the title query, stably
 * sorted, and handed to `finish`, which regroups them when a group key is set and there are few
 * enough. `RowIndex` gives the same result through caches and shares the helpers and `finish` with
 * the free functions. The first row and the chip counts are worked out separately from the same
 * rules. An index stays meaningful only as long as `items` is not changed.
 */
#include "desktop/kit/lists/master_detail_rows.h"

#include <algorithm>
#include <cmath>

namespace md_rows {

// Groups start in the order their key is first met, and rows keep their incoming order inside a
// group. Rows 0, 1, 2 with keys b, a, b give b:[0,2], a:[1]; an `order` of a, b then puts a first.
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
        // Keys missing from `order` all rank at its size, behind every listed key. The sort must
        // be stable so that these ties stay in the order they were first met.
        const auto rank = [&order](const QString &key) {
            const qsizetype i = order.indexOf(key);
            return i < 0 ? order.size() : i;
        };
        std::stable_sort(groups.begin(), groups.end(),
                         [&rank](const RowGroup &a, const RowGroup &b) { return rank(a.key) < rank(b.key); });
    }
    return groups;
}

namespace {

// The title is matched locally unless both server flags are set; `searchOnServer` alone does not
// turn the local search off.
bool searchesByTitle(const RowRules &rules, const QString &query)
{
    return !query.isEmpty() && (!rules.serverFilter || !rules.searchOnServer);
}

bool titleHas(const RowRules &rules, const QJsonObject &row, const QString &query)
{
    // Without `titleOf` the title is empty, so a non-empty query matches no row. Case counts.
    return (rules.titleOf ? rules.titleOf(row) : QString()).contains(query, Qt::CaseSensitive);
}

// Null means loaded order: for an empty key, an unknown key or an option without a comparator. The
// pointer leads into `rules.sortOptions` and is good only while `rules` lives unchanged.
const SortOption *sortOption(const RowRules &rules, const QString &sortKey)
{
    if (sortKey.isEmpty())
        return nullptr;
    const auto opt = std::find_if(rules.sortOptions.begin(), rules.sortOptions.end(),
                                  [&sortKey](const SortOption &o) { return o.key == sortKey; });
    return opt != rules.sortOptions.end() && opt->before ? &*opt : nullptr;
}

// Groups the matching rows (already in sort order) when there are few enough.
VisibleRows finish(const QList<QJsonObject> &items, const RowRules &rules, QList<int> rows)
{
    VisibleRows out;
    out.rows = std::move(rows);
    if (out.rows.isEmpty())
        return out;
    if (rules.groupKeyOf) {
        if (out.rows.size() <= kGroupLimit) {
            out.groups = grouped(items, out.rows, rules.groupKeyOf, rules.groupOrder);
            out.grouped = true;
            // Rebuilt from the groups so that `rows` matches the order on screen: [0,1,2] with
            // keys b, a, b becomes [0,2,1].
            out.rows.clear();
            for (const RowGroup &g : out.groups)
                out.rows.append(g.rows);
        } else {
            out.notice = true;
        }
    }
    return out;
}

} // namespace

VisibleRows visible(const QList<QJsonObject> &items, const RowRules &rules, const QString &filter,
                    const QString &query, const QString &sortKey)
{
    const bool byTitle = searchesByTitle(rules, query);
    const bool byChip = !filter.isEmpty() && rules.filterMatches;
    QList<int> rows;
    rows.reserve(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject &row = items.at(i);
        if (byChip && !rules.filterMatches(row, filter))
            continue;
        if (byTitle && !titleHas(rules, row, query))
            continue;
        rows.append(i);
    }
    if (const SortOption *opt = sortOption(rules, sortKey); opt && rows.size() > 1)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return opt->before(items.at(a), items.at(b)); });
    return finish(items, rules, std::move(rows));
}

std::optional<int> firstVisible(const QList<QJsonObject> &items, const RowRules &rules)
{
    if (items.isEmpty())
        return std::nullopt;
    // Nothing is filtered here, so the limit is checked against all loaded rows. Non-empty `items`
    // give at least one group, and a group is created together with its first row, so both
    // `first()` calls have an element.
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
                                              const QString &filter, const QString &query, bool hasMore)
{
    // With more pages to come, a count over the loaded rows could be too low, so no counts are
    // given at all.
    if (!filter.isEmpty() || hasMore || !rules.filterMatches)
        return std::nullopt;
    const bool byTitle = searchesByTitle(rules, query);
    QList<const QJsonObject *> shown;
    shown.reserve(items.size());
    for (const QJsonObject &row : items)
        if (!byTitle || titleHas(rules, row, query))
            shown.append(&row);
    QHash<QString, int> counts;
    for (const FilterChip &chip : rules.filters) {
        // The chip with the empty key stands for all rows and is counted without asking
        // `filterMatches`.
        if (chip.key.isEmpty()) {
            counts.insert(chip.key, int(shown.size()));
            continue;
        }
        int n = 0;
        for (const QJsonObject *row : std::as_const(shown))
            n += rules.filterMatches(*row, chip.key) ? 1 : 0;
        counts.insert(chip.key, n);
    }
    return counts;
}

// n cards need n pitches less one gap, so the gap is added before dividing. A width of 552 gives
// 564 / 188 = 3 columns, 551 gives 2, and a very narrow area still gives 1.
int galleryColumns(qreal width)
{
    return std::max(1, int(std::floor((width + kCardGap) / kCardPitch)));
}

} // namespace md_rows

// The last filter, query and sort may keep their old values, since they are read only while
// `m_hasLast` is set.
void RowIndex::clear()
{
    m_valid = false;
    m_titles.clear();
    m_orders.clear();
    m_hasLast = false;
    m_last.clear();
}

// Sort keys that resolve to no comparator share the entry under the empty key, which is the loaded
// order. The returned reference points into the hash, so it must not be held across another
// insertion or `clear()`.
const QList<int> &RowIndex::order(const QList<QJsonObject> &items, const RowRules &rules, const QString &sortKey)
{
    const SortOption *opt = md_rows::sortOption(rules, sortKey);
    const QString key = opt ? sortKey : QString();
    auto it = m_orders.find(key);
    if (it != m_orders.end())
        return *it;
    QList<int> rows(items.size());
    for (int i = 0; i < items.size(); ++i)
        rows[i] = i;
    if (opt && rows.size() > 1)
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return opt->before(items.at(a), items.at(b)); });
    return *m_orders.insert(key, std::move(rows));
}

VisibleRows RowIndex::visible(const QList<QJsonObject> &items, quint64 version, const RowRules &rules,
                              const QString &filter, const QString &query, const QString &sortKey)
{
    // `m_valid` makes the first pass count as new even when its version equals the initial 0.
    // Changed `rules` are not noticed here: titles and orders stay until the version changes or
    // `clear()` is called.
    if (!m_valid || version != m_version) {
        clear();
        m_valid = true;
        m_version = version;
    }
    const bool byTitle = md_rows::searchesByTitle(rules, query);
    const bool byChip = !filter.isEmpty() && rules.filterMatches;
    // Empty when the service does the searching, so a changed query does not count as a change in
    // what is kept locally.
    const QString title = byTitle ? query : QString();
    if (byTitle && m_titles.isEmpty() && !items.isEmpty()) {
        m_titles.reserve(items.size());
        for (const QJsonObject &row : items)
            m_titles.append(rules.titleOf ? rules.titleOf(row) : QString());
    }
    // A query that only grew keeps a subset of the last pass's rows, in the same order.
    const bool narrows = m_hasLast && m_lastFilter == filter && m_lastSort == sortKey && title.contains(m_lastQuery);
    QList<int> rows;
    // Going from "an" to "ann" tests only the last rows, while going back to "an" starts from the
    // full order. An empty last query is contained in any title, so the first typed letter narrows
    // too.
    if (narrows && title == m_lastQuery) {
        rows = m_last;
    } else {
        const QList<int> &from = narrows ? m_last : order(items, rules, sortKey);
        rows.reserve(from.size());
        for (int i : from) {
            // When narrowing, the rows in `m_last` have already passed this same chip.
            if (byChip && !narrows && !rules.filterMatches(items.at(i), filter))
                continue;
            if (byTitle && !m_titles.at(i).contains(title, Qt::CaseSensitive))
                continue;
            rows.append(i);
        }
    }
    m_hasLast = true;
    m_lastFilter = filter;
    m_lastQuery = title;
    m_lastSort = sortKey;
    // Stored before `finish` regroups the rows, because the next narrowing pass needs them in sort
    // order.
    m_last = rows;
    return md_rows::finish(items, rules, std::move(rows));
}
