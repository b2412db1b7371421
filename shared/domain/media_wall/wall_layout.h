#pragma once
// The geometry of a cat's media wall and its desktop-style selection.
//
// `WallLayout` lays the items out as day-grouped rows of square tiles (a header
// row per day, then rows of `cols` tiles) in content coordinates (x inside the
// grid, y including the scroll offset) and answers hit tests by binary search
// over the rows. `WallSelection` is the ordered set of selected keys with its
// anchor and its limit of 1000; every operation that may refuse keys returns
// how many it refused.

#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct WallRow {
    bool header = false;
    int day = 0;
    int start = 0;
    int end = 0;
    bool operator==(const WallRow &) const = default;
};

class WallLayout {
public:
    static constexpr qreal kGap = 8;
    static constexpr qreal kPad = 24;
    static constexpr qreal kHeaderH = 44;

    QList<WallRow> rows;
    QList<qreal> tops;
    QList<int> tileRows; // indexes of the tile rows
    int cols = 2;
    qreal tile = 24;

    static WallLayout build(const QList<int> &daySizes, qreal width);
    qreal height() const;
    qreal bottomOf(int row) const;
    int firstRowAt(qreal y) const;
    std::optional<int> itemAt(QPointF p) const;
    std::optional<int> headerAt(QPointF p) const;
    QRectF tileRect(int row, int column) const;
    // The rect of the tile at item position `pos`, when laid out.
    std::optional<QRectF> rectOf(int pos) const;
    QList<int> hitTest(const QRectF &rect) const;
};

class WallSelection {
public:
    static constexpr int kMax = 1000;

    const QStringList &keys() const { return m_keys; }
    bool isNotEmpty() const { return !m_keys.isEmpty(); }
    bool contains(const QString &key) const { return m_set.contains(key); }
    std::optional<QString> anchor() const { return m_anchor; }
    int size() const { return int(m_keys.size()); }

    void click(const QString &key);
    int extendTo(const QStringList &order, const QString &key);
    bool toggle(const QString &key);
    int toggleDay(const QStringList &keys);
    std::optional<bool> dayState(const QStringList &keys) const;
    int applyMarquee(const QStringList &base, const QStringList &keys);
    QMap<QString, int> numbering(const QStringList &order) const;
    int addAll(const QStringList &keys);
    void remove(const QString &key);
    void clear();

private:
    void add(const QString &key);
    QStringList m_keys;
    QSet<QString> m_set;
    std::optional<QString> m_anchor;
};
