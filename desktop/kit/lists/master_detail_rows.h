#pragma once
// Which loaded rows a record list shows, and in what order: local filtering by
// chip and title, the chosen sort, grouping (only up to 500 rows; above that
// the list is flat with a notice), the first row the list selects by itself,
// the chip counts and the gallery's column count. Pure functions over the
// loaded rows, referred to by their index in the loaded list.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SortOption {
    QString key;
    QString label;
    // True when a comes before b.
    std::function<bool(const QJsonObject &a, const QJsonObject &b)> before;
};

struct FilterChip {
    QString key; // empty: all
    QString label;
};

// The settings of a list that decide what is visible.
struct RowRules {
    std::function<QString(const QJsonObject &)> idOf;
    std::function<QString(const QJsonObject &)> titleOf;
    QList<FilterChip> filters;
    std::function<bool(const QJsonObject &, const QString &key)>
        filterMatches;           // none: chips do not filter locally
    bool serverFilter = false;   // chips select rows on the service
    bool searchOnServer = false; // with serverFilter: the search goes to the service
    std::function<QString(const QJsonObject &)> groupKeyOf; // none: no grouping
    QStringList groupOrder;
    QList<SortOption> sortOptions;
};

struct RowGroup {
    QString key;
    QList<int> rows;
};

struct VisibleRows {
    QList<int> rows; // in the order shown
    QList<RowGroup> groups;
    bool grouped = false;
    bool notice = false; // more rows than are grouped: shown flat
};

namespace md_rows {
constexpr int kGroupLimit = 500;
constexpr qreal kCardPitch = 188; // card width plus gap
constexpr qreal kCardGap = 12;

QList<RowGroup> grouped(const QList<QJsonObject> &items, const QList<int> &rows,
                        const std::function<QString(const QJsonObject &)> &keyOf, const QStringList &order);
VisibleRows visible(const QList<QJsonObject> &items, const RowRules &rules, const QString &filter,
                    const QString &query, const QString &sortKey);
// Over all loaded rows, before chips, search and sort.
std::optional<int> firstVisible(const QList<QJsonObject> &items, const RowRules &rules);
// Counts per chip of the rows the list shows under it (a search by title narrows them as it
// narrows the list), or none while the counts cannot be known.
std::optional<QHash<QString, int>> chipCounts(const QList<QJsonObject> &items, const RowRules &rules,
                                              const QString &filter, const QString &query, bool hasMore);
int galleryColumns(qreal width);
} // namespace md_rows

// The same answer as `md_rows::visible`, kept warm between passes over the same
// loaded rows: each row's title is read once, each sort's order is computed once
// (a stable sort of all rows, then filtering, keeps the order a filter-then-sort
// gives), and a query that only grows narrows the last pass's rows instead of
// going through all of them. `version` names the loaded rows: a new version
// drops everything kept.
class RowIndex {
public:
    VisibleRows visible(const QList<QJsonObject> &items, quint64 version, const RowRules &rules,
                        const QString &filter, const QString &query, const QString &sortKey);
    void clear();

private:
    const QList<int> &order(const QList<QJsonObject> &items, const RowRules &rules, const QString &sortKey);

    quint64 m_version = 0;
    bool m_valid = false;
    QStringList m_titles;
    QHash<QString, QList<int>> m_orders;
    // The last pass: its chip, query and sort, and the rows it kept in sort order.
    bool m_hasLast = false;
    QString m_lastFilter, m_lastQuery, m_lastSort;
    QList<int> m_last;
};
