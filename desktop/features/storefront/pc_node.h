#pragma once
// The storefront preview's small layout kit. A preview piece is built as a tree of nodes
// (boxes with fill, border, radius and an anti-aliased clip; rows, columns and stacks;
// texts with a line cap and an ellipsis; network pictures; custom paint), laid out for a
// width and painted into any QPainter: a widget, an offscreen image, a worker. Nodes may be
// named (`tag`) so that tests and hit regions find them. The colours a piece is drawn with
// come from a scope handed down the build (`PcScope`), never from globals.

#include "desktop/kit/paint/pc_dashed_border_painter.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/goods/goods_pool.h"
#include "shared/domain/storefront/page/page_style.h"

#include <QColor>
#include <QImage>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace pc {

struct TextStyle {
    QColor color;
    qreal size = 14;
    qreal height = 1.5; // line height as a multiple of the size
    qreal letterSpacing = 0;
    int weight = 400;
    QStringList families; // empty: the preview's sans-serif face
    bool strike = false;
    // A soft shadow behind the glyphs, as CSS's text-shadow moved `dy` down (`blur` a blur radius).
    struct Shadow {
        QColor color;
        qreal dy = 0;
        qreal blur = 0;
    };
    std::optional<Shadow> shadow;
    QFont font() const;
};

enum class Align { Start, Center, End, Stretch, Baseline };

struct Node;
using NodeP = std::shared_ptr<Node>;

struct Node {
    enum class Kind { Box, Row, Column, Stack, Text, Picture, Custom };
    Kind kind = Kind::Box;
    QString tag;
    bool hitRegion = false;

    // Size: fixed, a fraction of the width given, or from the width by an aspect ratio (w / h).
    std::optional<qreal> width, height, widthFraction, aspect;
    bool widthIsCap = false; // `width` is at most the width given (a text that elides)
    qreal minWidth = 0, minHeight = 0;
    int flex = 0;      // in a row: a share of the free width
    // In a row: at most the row's width less this (a title that leaves room for side rules).
    std::optional<qreal> rowWidthLess;
    bool hug = false;  // as wide as the content rather than the width given
    bool shrink = false; // in a row: laid out after its fixed neighbours, in the width they leave
    QMarginsF margin, padding;

    // Box look.
    std::optional<QColor> fill;
    QColor borderColor;
    qreal borderWidth = 0;
    qreal radius = 0;
    bool clip = false;
    std::optional<PcDashedBorderPainter> dashed;
    // Below 1: the whole subtree is drawn through one layer at this opacity (a dim of the
    // module as one picture, not of each primitive).
    qreal opacity = 1;
    // Drawn moved by this much, taking no room for it (a picture pulled over its neighbour).
    QPointF paintShift;
    // A soft shadow under the box (`blur` is a blur radius), drawn outside it; a negative
    // `spread` draws it from the box shrunk by that much on every side.
    struct Shadow {
        QColor color;
        QPointF offset;
        qreal blur = 0;
        qreal spread = 0;
    };
    std::optional<Shadow> shadow;

    // Rows and columns: gap, and alignment across the main axis (a row may align texts on
    // their baseline). A row that `overflows` lays its children out without a width limit
    // and is clipped to the width it has.
    qreal gap = 0;
    Align cross = Align::Start;
    Align main = Align::Start;
    bool overflows = false;
    // A row that `wraps` flows its children onto further lines where the width runs out (`gap`
    // apart on a line, lines touching), each line aligned by `cross`.
    bool wraps = false;
    std::vector<NodeP> children;
    // Stacks: where each layer sits (no inset: it fills the stack on that side).
    struct Place {
        std::optional<qreal> left, top, right, bottom;
        bool fill = false;
    };
    std::vector<Place> places;

    // Texts: one style, or spans of their own styles on one line.
    QString text;
    TextStyle style;
    std::vector<std::pair<QString, TextStyle>> spans;
    int maxLines = 0; // 0: no cap
    bool wrap = true;
    // A one-line text too long for its width is cut at its edge rather than ended with "…".
    bool cut = false;
    Qt::Alignment textAlign = Qt::AlignLeft;

    // Pictures: the address, drawn to cover the box (or, `contain`, whole inside it; or,
    // `fitWidth`, at the box's width and centred in its height, cut where it is taller).
    QString url;
    bool contain = false;
    bool fitWidth = false;
    // Drawn as sold out: the colours at saturate(0.35), then at 85 %.
    bool soldTint = false;
    // While the picture is on its way (the painter's `PicturePending` says so), its box is this
    // block, over what lies under it: a picture standing on its failure placeholder shows its
    // loading skeleton until it comes, and the placeholder only when it cannot.
    std::optional<QColor> pendingFill;
    // A picture's failure placeholder laid in the picture's box: the address whose picture, in a
    // box of this node's size, keeps it from being drawn while on its way and once it is drawn.
    QString fallbackFor;

    // Custom paint into the node's rectangle; a custom node without a height may take the
    // height its content needs at the width it gets.
    std::function<void(QPainter &, const QRectF &)> paint;
    std::function<qreal(qreal width)> heightFor;

    // Layout results: the rectangle in the root's coordinates, a text's lines and baseline.
    QRectF rect;
    qreal baseline = 0;
    struct Line {
        QString text;
        QPointF at; // baseline origin, relative to the node
    };
    std::vector<Line> lines;
    std::vector<std::pair<QString, QPointF>> spanRuns; // text and baseline origin per span piece
};

// Builders.
NodeP box(NodeP child = {});
NodeP row(std::vector<NodeP> children, qreal gap = 0, Align cross = Align::Start);
NodeP column(std::vector<NodeP> children, qreal gap = 0, Align cross = Align::Stretch);
NodeP stack(std::vector<std::pair<NodeP, Node::Place>> layers);
NodeP textNode(const QString &text, const TextStyle &style, int maxLines = 0, bool wrap = true);
NodeP spansNode(std::vector<std::pair<QString, TextStyle>> spans);
NodeP picture(const QString &url);
NodeP custom(qreal w, qreal h, std::function<void(QPainter &, const QRectF &)> paint);
// A gap of fixed size (in either direction).
NodeP gapNode(qreal w, qreal h);
// Free space in a row.
NodeP filler();
// Nothing at all (zero size).
NodeP nothing();

// Where painted pictures come from: the decoded image of an address at a size, or a null
// image while it is not there (the box's own fill shows). Without one no picture is drawn.
using PictureSource = std::function<QImage(const QString &url, QSize fit)>;
// Whether the picture of an address at a size is still on its way (not there, not failed).
using PicturePending = std::function<bool(const QString &url, QSize fit)>;

// Lays the tree out for a width (infinite: no limit) and returns its size.
QSizeF layout(Node &root, qreal width);
void paint(const Node &root, QPainter &p, const PictureSource &source = {}, const PicturePending &pending = {});
// The tree painted on an image of its laid-out size (the width given).
QImage render(Node &root, qreal width, qreal dpr = 1, const QColor &background = Qt::transparent,
              const PictureSource &source = {}, const PicturePending &pending = {});

// Finding nodes: the first with a tag, every node with it, the tag of the innermost hit region at a
// point (a region with a radius is hit inside its rounded shape only).
const Node *find(const Node &root, const QString &tag);
std::vector<const Node *> findAll(const Node &root, const QString &tag);
QString hitTest(const Node &root, const QPointF &at);
// Every picture address in the tree.
QStringList pictures(const Node &root);

// What a piece is drawn with: the page style, its tokens and the module palette.
struct PcScope {
    storefront::PageStyle style = storefront::PageStyle::paperPreset();
    storefront::PcPageTokens tokens = storefront::PcPageTokens::paper();
    storefront::PcPalette palette = storefront::PcPalette::fallback();

    // The width-to-height ratio of a picture whose size is known (loaded once), else none:
    // pictures drawn at their own proportions ask it, and take a stand-in ratio until then.
    std::function<std::optional<qreal>(const QString &url)> pictureAspect;
    // Whether the picture of an address could not be loaded; none where nothing tells (a piece
    // drawn without a loader keeps its stand-in).
    std::function<bool(const QString &url)> pictureFailed;

    // The shop's catalogues as the designer has them loaded; none outside the designer, while
    // loading and after a failed load: the goods pool and the coupon records.
    std::shared_ptr<const storefront::GoodsPool> goods;
    std::shared_ptr<const QList<QJsonObject>> coupons;

    // A page scope with the page palette under it.
    static PcScope forPage(const storefront::PageStyle &style);
    PcScope withPalette(const storefront::PcPalette &p) const;
    // The given palette when there is one, else the scope's.
    storefront::PcPalette resolve(const std::optional<storefront::PcPalette> &p) const { return p ? *p : palette; }
};

} // namespace pc
