#pragma once
// The heat trend of one hot topic: its samples loaded once per id from
// "/api/admin/hot-topics/<id>/trend" and drawn as a small sparkline with the
// overall change and the number of samples. Fewer than two samples, or a
// failed load, read as still being collected; nothing is retried.

#include <QColor>
#include <QList>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QHBoxLayout;

// Paints the values as a line over a fading area, 2 px clear of top and bottom.
class TrendSparkline : public QWidget {
public:
    TrendSparkline(QList<double> values, QColor color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {88, 20}; }
    const QList<double> &values() const { return m_values; }
    QColor color() const { return m_color; }
    // The points of the line in a box of `w` × `h`.
    static QList<QPointF> points(const QList<double> &values, qreal w, qreal h);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<double> m_values;
    QColor m_color;
};

class TrendLoader : public QWidget {
    Q_OBJECT
public:
    explicit TrendLoader(qint64 id, QWidget *parent = nullptr);
    qint64 id() const { return m_id; }
    // Another id loads again at once; the same id changes nothing.
    void setId(qint64 id);
    bool loaded() const { return m_loaded; }
    const std::optional<QList<double>> &points() const { return m_points; }
    // The change in percent (rounded, unsigned) and whether it rises; for the shown row.
    QString changeText() const;
    bool rising() const;

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<> load();
    void rebuild();
    qint64 m_id;
    int m_generation = 0;
    bool m_loaded = false;
    std::optional<QList<double>> m_points;
    QHBoxLayout *m_row;
};
