#pragma once
// The small painted layout the article preview is made of: a tree of nodes
// that measure themselves for a width and paint from their own fields, with no
// widget per block. Text is laid out with QTextLayout at a fixed line height (a
// multiple of its size) and the layouts are kept in a cache shared by every
// tree built for the same view, so that rebuilding the page after a keystroke
// lays out only the paragraph that changed.
//
// Nodes are plain values owned by their parent (unique pointers); a tree is
// immutable once built, and painting is a pure function of the tree, the
// width and the pictures the environment hands out.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

namespace preview {

enum class Align { left, center, right, justify };

struct TextLook {
    qreal px = 14;
    int weight = 400;
    QColor color = Qt::black;
    qreal lineHeight = 1.4; // a multiple of px
    qreal letterSpacing = 0;
    Align align = Align::left;
    int maxLines = 0; // 0: no limit; else cut with an ellipsis
    bool tabular = false;
};

// Laid-out text: the lines' widths and the whole height, cached by text, look and width.
struct TextLayoutResult {
    std::shared_ptr<QTextLayout> layout;
    QString shown; // the text as laid out (cut with "…" when it had too many lines)
    qreal height = 0;
    qreal naturalWidth = 0; // the widest line
    int lines = 0;
};

class LayoutCache {
public:
    std::shared_ptr<const TextLayoutResult> layout(const QString &text, const TextLook &look, qreal width);
    int size() const { return int(m_entries.size()); }
    int misses() const { return m_misses; }
    // Drops what the last trees did not use (called after a tree replaced another).
    void sweep();

private:
    struct Entry {
        std::shared_ptr<const TextLayoutResult> result;
        bool used = true;
    };
    // Text, look and width in half pixels as they are: a page of hundreds of texts looks each up on
    // every change, and writing the numbers out as text cost more than the lookup.
    struct Key {
        QString text;
        qreal px = 0, lineHeight = 0, letterSpacing = 0;
        int weight = 0, align = 0, maxLines = 0, halfWidth = 0;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &k, size_t seed)
    {
        return qHashMulti(seed, k.text, k.px, k.lineHeight, k.letterSpacing, k.weight, k.align, k.maxLines, k.halfWidth);
    }
    QHash<Key, Entry> m_entries;
    int m_misses = 0;
};

// What painting needs from outside: the pictures (null while loading).
struct PaintEnv {
    std::function<QImage(const QString &url, QSizeF box)> image;
    // Whether a picture will not come (no web address, or its load failed): it then shows the
    // kit's placeholder mark, as a NetImg does; one still loading shows `placeholder` alone.
    std::function<bool(const QString &url, QSizeF box)> unavailable;
    QColor placeholder = QColor(0xF4, 0xF6, 0xF8);
};

class Node {
public:
    virtual ~Node() = default;
    // The size the node takes inside `maxWidth`.
    virtual QSizeF measure(qreal maxWidth) = 0;
    // Paints inside `rect` (its width the one measured for, its height the measured one).
    virtual void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) = 0;
    // Whether a column stretches the node to its full width.
    virtual bool stretches() const { return true; }
    // Every text of the node in paint order (tests, the copy of what is shown).
    virtual void collectTexts(QStringList &out) const { (void)out; }
    virtual void collectPictures(QList<std::pair<QString, qreal>> &out) const { (void)out; }
};
using NodePtr = std::unique_ptr<Node>;

class TextNode : public Node {
public:
    TextNode(LayoutCache *cache, QString text, TextLook look, bool shrinkWrap = false);
    QSizeF measure(qreal maxWidth) override;
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override;
    bool stretches() const override { return !m_shrink; }
    void collectTexts(QStringList &out) const override { out << m_text; }
    const TextLook &look() const { return m_look; }

private:
    LayoutCache *m_cache;
    QString m_text;
    TextLook m_look;
    bool m_shrink;
    qreal m_width = -1;
    std::shared_ptr<const TextLayoutResult> m_result;
};

class SpaceNode : public Node {
public:
    explicit SpaceNode(qreal h, qreal w = 0) : m_h(h), m_w(w) {}
    QSizeF measure(qreal) override { return {m_w, m_h}; }
    void paint(QPainter &, const QRectF &, const PaintEnv &) override {}
    bool stretches() const override { return false; }

private:
    qreal m_h, m_w;
};

enum class Cross { stretch, center, start };

class ColumnNode : public Node {
public:
    explicit ColumnNode(Cross cross = Cross::stretch) : m_cross(cross) {}
    ColumnNode *add(NodePtr child);
    ColumnNode *space(qreal h);
    bool isEmpty() const { return m_children.empty(); }
    QSizeF measure(qreal maxWidth) override;
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override;
    bool stretches() const override { return m_cross != Cross::center || m_fill; }
    void setFillWidth(bool on) { m_fill = on; }
    void collectTexts(QStringList &out) const override;
    void collectPictures(QList<std::pair<QString, qreal>> &out) const override;

private:
    Cross m_cross;
    bool m_fill = false;
    std::vector<NodePtr> m_children;
    std::vector<QSizeF> m_sizes;
    qreal m_width = -1;
    QSizeF m_size;
};

// Children side by side: fixed ones take their own width, flexible ones share what is left.
class RowNode : public Node {
public:
    enum class VAlign { top, center };
    explicit RowNode(VAlign v = VAlign::center, bool centred = false) : m_v(v), m_centred(centred) {}
    RowNode *add(NodePtr child, qreal flex = 0);
    RowNode *space(qreal w);
    QSizeF measure(qreal maxWidth) override;
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override;
    bool stretches() const override { return !m_centred; }
    void collectTexts(QStringList &out) const override;
    void collectPictures(QList<std::pair<QString, qreal>> &out) const override;

private:
    VAlign m_v;
    bool m_centred;
    std::vector<std::pair<NodePtr, qreal>> m_children;
    std::vector<QRectF> m_rects;
    qreal m_width = -1;
    QSizeF m_size;
};

struct BoxLook {
    std::optional<QColor> fill;
    std::optional<std::pair<QColor, QColor>> gradient; // left to right
    qreal borderWidth = 0;
    QColor border;
    enum class Sides { all, left, top } sides = Sides::all;
    qreal radius = 0;
    std::optional<QColor> shadow;
    QPointF shadowOffset;
    qreal shadowBlur = 0;
    qreal insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
    bool clip = false;
    bool shrinkWrap = false; // as wide as its content (centred by its column)
    qreal shiftY = 0;        // drawn shifted; the space taken stays
    std::optional<qreal> fixedWidth, fixedHeight;

    BoxLook &inset(qreal all)
    {
        insetLeft = insetTop = insetRight = insetBottom = all;
        return *this;
    }
    BoxLook &inset(qreal h, qreal v)
    {
        insetLeft = insetRight = h;
        insetTop = insetBottom = v;
        return *this;
    }
    BoxLook &inset(qreal l, qreal t, qreal r, qreal b)
    {
        insetLeft = l;
        insetTop = t;
        insetRight = r;
        insetBottom = b;
        return *this;
    }
};

class BoxNode : public Node {
public:
    BoxNode(BoxLook look, NodePtr child);
    QSizeF measure(qreal maxWidth) override;
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override;
    bool stretches() const override { return !m_look.shrinkWrap && !m_look.fixedWidth; }
    void collectTexts(QStringList &out) const override;
    void collectPictures(QList<std::pair<QString, qreal>> &out) const override;
    const BoxLook &look() const { return m_look; }

private:
    BoxLook m_look;
    NodePtr m_child;
    qreal m_width = -1;
    QSizeF m_childSize;
    QSizeF m_size;
};

// A picture filling its box (cover fit) with rounded corners; `width` none: the full width.
class PictureNode : public Node {
public:
    PictureNode(QString url, qreal height, qreal radius, std::optional<qreal> width = std::nullopt);
    QSizeF measure(qreal maxWidth) override;
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override;
    bool stretches() const override { return !m_fixedWidth; }
    void collectPictures(QList<std::pair<QString, qreal>> &out) const override { out.append({m_url, m_height}); }

private:
    QString m_url;
    qreal m_height;
    qreal m_radius;
    std::optional<qreal> m_fixedWidth;
};

// A fixed-size (or full-width) piece painted by a function.
class PaintNode : public Node {
public:
    using Painter = std::function<void(QPainter &, const QRectF &)>;
    PaintNode(std::optional<qreal> width, qreal height, Painter painter);
    QSizeF measure(qreal maxWidth) override;
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override;
    bool stretches() const override { return !m_width; }

private:
    std::optional<qreal> m_width;
    qreal m_height;
    Painter m_painter;
};

// A node that more than one tree shows: a page built again after a change holds on to the nodes
// of the page before it that show the same. The trees are measured at the same width.
class SharedNode : public Node {
public:
    explicit SharedNode(std::shared_ptr<Node> inner) : m_inner(std::move(inner)) {}
    QSizeF measure(qreal maxWidth) override { return m_inner->measure(maxWidth); }
    void paint(QPainter &p, const QRectF &rect, const PaintEnv &env) override { m_inner->paint(p, rect, env); }
    bool stretches() const override { return m_inner->stretches(); }
    void collectTexts(QStringList &out) const override { m_inner->collectTexts(out); }
    void collectPictures(QList<std::pair<QString, qreal>> &out) const override { m_inner->collectPictures(out); }

private:
    std::shared_ptr<Node> m_inner;
};

// Shorthands.
NodePtr text(LayoutCache *cache, const QString &s, const TextLook &look, bool shrinkWrap = false);
NodePtr box(const BoxLook &look, NodePtr child);
NodePtr space(qreal h);
std::unique_ptr<ColumnNode> column(Cross cross = Cross::stretch);
std::unique_ptr<RowNode> row(RowNode::VAlign v = RowNode::VAlign::center, bool centred = false);

QColor alpha(QColor c, qreal a);

} // namespace preview
