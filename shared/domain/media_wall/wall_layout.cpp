/*
 * Places day groups as rows of square tiles, finds the tiles under a point or rectangle, and keeps
 * an ordered selection of keys. `build` fills rows and tops in step, and the binary search in
 * `firstRowAt` depends on the tops rising from row to row. The layout speaks of item positions
 * counted across all days while the selection speaks of keys, so the caller translates between the
 * two. The selection holds its keys in a list for order and in a set for quick lookup, and both
 * must change together.
 */
#include "shared/domain/media_wall/wall_layout.h"

#include <algorithm>
#include <cmath>

WallLayout WallLayout::build(const QList<int> &daySizes, qreal width)
{
    WallLayout l;
    const qreal inner = std::max<qreal>(0, width - 2 * kPad);
    // A row of n tiles has n - 1 gaps, so one gap is added before dividing by the 104 allowed per
    // column. A width of 1000 leaves 952 inside, and 960 / 104 gives 9 columns.
    l.cols = std::max(2, int(std::floor((inner + kGap) / 104)));
    // Rounding down to hundredths keeps a full row from outgrowing the inner width: 9 columns in
    // 952 leave 888 / 9, stored as 98.66.
    l.tile = std::max<qreal>(24, std::floor((inner - (l.cols - 1) * kGap) / l.cols * 100) / 100);
    qreal y = 0;
    int base = 0;
    for (int d = 0; d < daySizes.size(); ++d) {
        const int n = std::max(0, daySizes.at(d));
        l.rows.append({true, d, 0, 0});
        l.tops.append(y);
        y += kHeaderH;
        for (int k = 0; k < n; k += l.cols) {
            l.tileRows.append(int(l.rows.size()));
            // Positions run on across days and the end is exclusive. With 9 columns, a first day
            // of 11 items gives rows 0 to 9 and 9 to 11, and the next day starts at 11.
            l.rows.append({false, d, base + k, base + std::min(k + l.cols, n)});
            l.tops.append(y);
            y += l.tile + kGap;
        }
        base += n;
    }
    return l;
}

qreal WallLayout::bottomOf(int row) const
{
    return tops.at(row) + (rows.at(row).header ? kHeaderH : tile + kGap);
}

qreal WallLayout::height() const
{
    return rows.isEmpty() ? 0 : bottomOf(int(rows.size()) - 1);
}

// Finds the first row whose bottom lies below y. A y exactly on a bottom belongs to the next row,
// and a y past the content gives rows.size(), which callers must check before indexing.
int WallLayout::firstRowAt(qreal y) const
{
    int lo = 0;
    int hi = int(rows.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (y < bottomOf(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

std::optional<int> WallLayout::itemAt(QPointF p) const
{
    const int r = firstRowAt(p.y());
    if (r >= rows.size() || rows.at(r).header)
        return std::nullopt;
    const WallRow &row = rows.at(r);
    // A row's bottom includes the gap beneath its tiles, so a point in that gap finds this row and
    // has to be turned away here.
    if (p.y() < tops.at(r) || p.y() >= tops.at(r) + tile)
        return std::nullopt;
    for (int i = 0; i < row.end - row.start; ++i) {
        const qreal x0 = kPad + i * (tile + kGap);
        if (p.x() >= x0 && p.x() < x0 + tile)
            return row.start + i;
    }
    return std::nullopt;
}

std::optional<int> WallLayout::headerAt(QPointF p) const
{
    const int r = firstRowAt(p.y());
    if (r >= rows.size() || !rows.at(r).header)
        return std::nullopt;
    return rows.at(r).day;
}

QRectF WallLayout::tileRect(int row, int column) const
{
    return {kPad + column * (tile + kGap), tops.at(row), tile, tile};
}

std::optional<QRectF> WallLayout::rectOf(int pos) const
{
    // Tile rows are in position order: the last one starting at or before pos.
    const auto after = std::upper_bound(tileRows.cbegin(), tileRows.cend(), pos,
                                        [this](int p, int r) { return p < rows.at(r).start; });
    if (after == tileRows.cbegin())
        return std::nullopt;
    const int r = *(after - 1);
    // Catches positions past the last item, for which the search still ends on the last tile row.
    if (pos >= rows.at(r).end)
        return std::nullopt;
    return tileRect(r, pos - rows.at(r).start);
}

QList<int> WallLayout::hitTest(const QRectF &rect) const
{
    QList<int> out;
    // The rect must be normalized, with top above bottom and left before right. The scan starts at
    // the first row reaching below its top and stops at the first row starting at or below its
    // bottom.
    for (int r = firstRowAt(rect.top()); r < rows.size() && tops.at(r) < rect.bottom(); ++r) {
        const WallRow &row = rows.at(r);
        if (row.header)
            continue;
        for (int i = 0; i < row.end - row.start; ++i) {
            const qreal x0 = kPad + i * (tile + kGap);
            if (rect.left() < x0 + tile && rect.right() > x0 && rect.top() < tops.at(r) + tile &&
                rect.bottom() > tops.at(r))
                out.append(row.start + i);
        }
    }
    return out;
}

void WallSelection::add(const QString &key)
{
    m_keys.append(key);
    m_set.insert(key);
}

void WallSelection::remove(const QString &key)
{
    // The list removal is a linear search, so it runs only when the set knew the key.
    if (m_set.remove(key))
        m_keys.removeOne(key);
}

void WallSelection::click(const QString &key)
{
    m_keys.clear();
    m_set.clear();
    add(key);
    m_anchor = key;
}

// Keys already selected are skipped and not counted as refused. With 998 selected, five new keys
// add two and return 3.
int WallSelection::addAll(const QStringList &keys)
{
    int refused = 0;
    for (const QString &k : keys) {
        if (m_set.contains(k))
            continue;
        if (m_keys.size() < kMax)
            add(k);
        else
            ++refused;
    }
    return refused;
}

// Adds the range between anchor and key, both included, and keeps what was selected before. The
// anchor stays put, so a further extension measures from the same place. Without an anchor in
// `order` this acts as a plain click.
int WallSelection::extendTo(const QStringList &order, const QString &key)
{
    const qsizetype i = order.indexOf(key);
    if (i < 0)
        return 0;
    const qsizetype a = m_anchor ? order.indexOf(*m_anchor) : -1;
    if (a < 0) {
        click(key);
        return 0;
    }
    const qsizetype from = std::min(a, i);
    const qsizetype to = std::max(a, i);
    return addAll(order.mid(from, to - from + 1));
}

bool WallSelection::toggle(const QString &key)
{
    // The anchor moves even when the limit then refuses the key and the result is false.
    m_anchor = key;
    if (m_set.contains(key)) {
        remove(key);
        return true;
    }
    if (m_keys.size() >= kMax)
        return false;
    add(key);
    return true;
}

int WallSelection::toggleDay(const QStringList &keys)
{
    const bool all = !keys.isEmpty() && std::all_of(keys.cbegin(), keys.cend(), [this](const QString &k) {
        return m_set.contains(k);
    });
    if (all) {
        for (const QString &k : keys)
            remove(k);
        return 0;
    }
    return addAll(keys);
}

// An empty day reads as false because zero matches are tested first; no value means the day is
// partly selected.
std::optional<bool> WallSelection::dayState(const QStringList &keys) const
{
    const auto n = std::count_if(keys.cbegin(), keys.cend(), [this](const QString &k) { return m_set.contains(k); });
    if (n == 0)
        return false;
    if (n == keys.size())
        return true;
    return std::nullopt;
}

// Rebuilds the selection from `base` on each call, so keys that leave the marquee drop out again.
// Base keys go in first and so take precedence at the limit. `base` must be a separate list: a
// reference to `keys()` would be emptied by the clear below.
int WallSelection::applyMarquee(const QStringList &base, const QStringList &keys)
{
    m_keys.clear();
    m_set.clear();
    int refused = 0;
    for (const QString &k : base) {
        if (m_set.contains(k))
            continue;
        if (m_keys.size() < kMax)
            add(k);
        else
            ++refused;
    }
    return refused + addAll(keys);
}

// Numbers follow `order`, not the sequence of selecting, and selected keys missing from `order`
// get none.
QMap<QString, int> WallSelection::numbering(const QStringList &order) const
{
    QMap<QString, int> out;
    int n = 0;
    for (const QString &k : order) {
        if (m_set.contains(k))
            out.insert(k, ++n);
    }
    return out;
}

void WallSelection::clear()
{
    m_keys.clear();
    m_set.clear();
    m_anchor.reset();
}
