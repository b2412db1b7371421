#pragma once
// The pictogram of a transition type: two small frames, or one large frame
// with a mark, drawn with 1.2-px strokes in one colour and tinted areas in that
// colour at 28 %. A pure painter (works on any QPainter, any size) and a small
// widget over it. The timeline's junctions and the clip pane's transition grid
// both draw it.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

class GeTransitionGlyph : public QWidget {
    Q_OBJECT
public:
    // `type` none: the clip follows the style's transition.
    GeTransitionGlyph(std::optional<QString> type, QColor color, QWidget *parent = nullptr);

    const std::optional<QString> &type() const { return m_type; }
    QColor color() const { return m_color; }
    void setType(const std::optional<QString> &type);
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {36, 24}; }

    // Paints the glyph of `type` into `box` (its own coordinates are box-relative).
    static void paint(QPainter &p, const QRectF &box, const std::optional<QString> &type, const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::optional<QString> m_type;
    QColor m_color;
};
