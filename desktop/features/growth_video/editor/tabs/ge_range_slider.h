#pragma once
// A slider with two thumbs over whole steps min .. max: the low and the high
// end of a range, never crossing. A drag reports both ends, rounded to whole
// steps, on every move; a press moves the nearer thumb (the high one when both
// sit on the same step and the press is to their right).

#include <QWidget>
#include <functional>

class GeRangeSlider : public QWidget {
    Q_OBJECT
public:
    GeRangeSlider(int min, int max, int low, int high, std::function<void(int, int)> onChange,
                  QWidget *parent = nullptr);
    int low() const { return m_low; }
    int high() const { return m_high; }
    // The x of a step's thumb centre.
    qreal xOf(int step) const;
    QSize sizeHint() const override { return {240, 32}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int stepAt(qreal x) const;
    void dragTo(qreal x);
    int m_min, m_max, m_low, m_high;
    std::function<void(int, int)> m_onChange;
    enum class Thumb { none, low, high } m_drag = Thumb::none;
};
