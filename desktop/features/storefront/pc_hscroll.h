#pragma once
// A sideways scroller for rows of cards that also scrolls with an ordinary mouse wheel:
// a wheel's vertical turn moves the row; a trackpad's sideways swipe is left to the view.
// No overscroll: the offset stays between the ends.

#include <QScrollArea>

class QScrollBar;

namespace pc {

class PcHScroll : public QScrollArea {
    Q_OBJECT
public:
    // The scroller shows `row`, which it takes.
    explicit PcHScroll(QWidget *row, QWidget *parent = nullptr);
    qreal offset() const;
    void setOffset(qreal x);
    qreal maxOffset() const;

protected:
    void wheelEvent(QWheelEvent *e) override;
};

} // namespace pc
