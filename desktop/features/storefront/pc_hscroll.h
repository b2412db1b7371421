#pragma once
// A sideways scroller for rows of cards that also scrolls with an ordinary mouse wheel:
// a wheel's vertical turn moves the row; a trackpad's sideways swipe is left to the view.
// No overscroll: the offset stays between the ends.

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

namespace pc {

// Where a sideways row at `offset` (0 to `maxOffset`) goes for a wheel or trackpad turn, given
// as Qt's angle delta: a sideways swipe moves it by the swipe's own amount, as a sideways
// scroll view does; otherwise an ordinary wheel's turn moves it along, on towards its end when
// the wheel turns towards the user. The result stays between the ends, without overscroll;
// none when the turn has no amount. Every sideways row of the previews (rails, strips, tabs)
// and `PcHScroll` below move by this.
std::optional<qreal> pcHScrollTarget(qreal offset, qreal maxOffset, const QPoint &angleDelta);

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
