#pragma once
// The small box model the ticket views are built from: blocks that are measured at
// a width first and painted afterwards, in logical units (4 per millimetre), over
// any QPainter whose device has 72 dots per inch (so a point is one logical unit).
//
// Text goes through QTextLayout with design metrics, each line in a box of
// size × line-height, so that measuring and painting agree at every scale.
// The face is DejaVu Sans (equal-width digits) with Noto Sans CJK SC for Chinese.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;

namespace ticket {

struct Style {
    double size = 10;
    bool bold = false;
    double lineHeight = 1.45;
};

// The font of every ticket text.
QFont fontOf(const Style &style);
// A 72-dpi device for measuring and the dots-per-metre that gives it.
QPaintDevice *measureDevice();
int dotsPerMeter72();

class Block {
public:
    virtual ~Block() = default;
    // Lays the block out at `width` and gives its height.
    virtual double measure(double width) = 0;
    // Paints at `origin`, after measure() with the same width.
    virtual void paint(QPainter &p, QPointF origin) const = 0;
};
using BlockPtr = std::shared_ptr<Block>;

enum class Align { left, center };

// Wrapping text; "\n" breaks lines. With `maxLines` above 0, a text that needs more lines is
// cut at the end of the last one with "…" (a name without break points stays readable
// instead of shrinking the whole label); `tail` follows the text and is never cut.
BlockPtr para(const QString &text, Style style, Align align = Align::left, int maxLines = 0,
              const QString &tail = {});
// One line that never wraps; shrunk uniformly when wider than its cell.
BlockPtr fitText(const QString &text, Style style, Align align = Align::left);
BlockPtr gap(double height);
BlockPtr sep();  // dashed separator, 6 + 1 + 6 high
BlockPtr rule(); // solid grey bar, 0.8 high
BlockPtr box(double size, bool dashed);
// Children one under the other, inside padding.
BlockPtr column(std::vector<BlockPtr> children, double left = 0, double top = 0, double right = 0,
                double bottom = 0);

struct Cell {
    double width = -1; // < 0: share of the width left over
    BlockPtr block;
    bool center = false; // centred horizontally in the cell (blocks narrower than the cell)
};
// Cells side by side; top-aligned or centred vertically.
BlockPtr row(std::vector<Cell> cells, bool topAligned = false);
// A fixed square box centred in its cell (the check boxes of tables).
BlockPtr centred(BlockPtr inner, double innerWidth);
// The content laid out at `width`; scaled down (never up) to fit `maxHeight`, top left.
BlockPtr shrinkToFit(double width, double maxHeight, BlockPtr content);
// The dashed grey outline of an A4 cell around the content.
BlockPtr cutLine(BlockPtr content);

// Painters, public for their tests.
void paintBox(QPainter &p, QPointF topLeft, double size, bool dashed);
void paintDashLine(QPainter &p, QPointF start, double width);
void paintCutLine(QPainter &p, const QRectF &cell);

} // namespace ticket
