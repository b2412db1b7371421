#pragma once
// The pointer over a list's viewport: a hand where the owner's test says a click acts, the arrow
// elsewhere (the gaps between rows and cells, heads, the room after the last row), nothing once
// it leaves; and where the last button release fell, so a click the view reports on an index can
// be told from one in the gap beside it.

#include <QAbstractScrollArea>
#include <QPoint>

#include <functional>

class ViewportPointer : public QObject {
public:
    using Acts = std::function<bool(QPoint viewportPos)>;
    ViewportPointer(QAbstractScrollArea *area, Acts acts);

    QPoint lastRelease() const { return m_release; }
    // Whether a click acts at the last release (the test the hand follows).
    bool releasedWhereItActs() const { return m_acts(m_release); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_viewport; // kept: it outlives the area's own part while the area is torn down
    Acts m_acts;
    QPoint m_release;
};
