#pragma once
// The figure pieces every statistics view draws with: a figure with its
// label and change, the divider between figures, a progress bar, a funnel
// step and a painted bar chart.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace stats {

QColor rateColor(const QString &change);
// A fixed vertical space.
QWidget *gap(int height);
// A section's placeholder standing in a place at least `height` high, so that the figures do
// not move the sections under them much when they come.
QWidget *atLeast(QWidget *placeholder, int height, QWidget *parent);
// The kit's empty block with an object name for tests and the walk.
QWidget *emptyBlock(const QString &hint, const QString &objectName);
// The value over its label (and change text).
QWidget *stat(const QString &label, const QString &value, std::optional<QColor> color = std::nullopt,
              const QString &change = {});
QWidget *statDiv();
// Figures with dividers between them, left-aligned, scaled down (never up) to fit the width.
QWidget *statRow(const QList<QWidget *> &figures);
// An 8-px pill track filled from the left by `fraction` (clamped to 0..1).
QWidget *bar(const QColor &color, double fraction);
QWidget *funnel(const QString &label, const QString &count, const QColor &color, bool highlighted, double fraction);

// Columns of equal width standing on a 150-px row: the rounded value, the
// bar (value / max × 110 + 2 px) and the label of every `labelEvery`-th index.
// More values than the width has room for (`kMinColumn` px a column) share
// columns (`series::run`): a column stands for a run of consecutive values,
// with the largest of them, the label of its first labelled index and the
// highlight when it holds the highlighted one; a text that would run into
// the one before it is left out.
class BarChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinColumn = 6;
    BarChart(QList<double> values, QStringList labels, int highlighted, int labelEvery = 1, QWidget *parent = nullptr);
    // The columns at the present width, and the bar's height and the two texts of column `i`,
    // as painted (one column a value while they fit).
    int columnCount() const;
    qreal barHeight(int i) const;
    QString valueText(int i) const;
    QString labelText(int i) const;
    bool isHighlighted(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void layoutColumns() const;
    QList<double> m_values;
    QStringList m_labels;
    int m_highlighted;
    int m_labelEvery;
    double m_max = 0;
    // The columns of width m_laidFor: each one's value and the index of its label (-1: none).
    mutable int m_laidFor = -1;
    mutable QList<double> m_columnValues;
    mutable QList<qsizetype> m_columnLabels;
};

} // namespace stats
