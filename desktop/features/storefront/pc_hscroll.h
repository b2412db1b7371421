#pragma once
// A sideways scroller for rows of cards that also scrolls with an ordinary mouse wheel:
// a wheel's vertical turn moves the row; a trackpad's sideways swipe is left to the view.
// No overscroll: the offset stays between the ends.

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace pc {

class PcHScroll : public QScrollArea {
    Q_OBJECT
public:
    // The scroller shows `row`, which it takes. With a `controller` of the caller's the offset
    // is that scroll bar's value both ways (it follows the scroller's range); the scroller
    // never deletes it. Without one the scroller's own bar is the controller.
    explicit PcHScroll(QWidget *row, QScrollBar *controller = nullptr, QWidget *parent = nullptr);
    QScrollBar *controller() const;
    qreal offset() const;
    void setOffset(qreal x);
    qreal maxOffset() const;

protected:
    void wheelEvent(QWheelEvent *e) override;

private:
    QPointer<QScrollBar> m_controller;
};

} // namespace pc
