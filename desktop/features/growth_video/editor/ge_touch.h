#pragma once
// The one reading of touch events as the editor's gestures, shared by the
// preview canvas, the timeline and the cover canvas: the fingers down give a
// centroid and a spread (their mean distance from it); the scale is the spread
// now over the spread when this set of fingers came down, so adding or lifting
// a finger starts the scale again from 1 where the fingers are. One finger
// becomes a gesture once it has moved `slop` px from its press (at the press);
// a second finger makes one at once (at the centroid). Fingers lifted without a
// gesture are a tap. The widget reading them sets Qt::WA_AcceptTouchEvents, so
// Qt synthesises no mouse events from these touches.

#include <QList>
#include <QPointF>
#include <Qt>
#include <functional>
#include <utility>

class QEvent;
class QTouchEvent;

// A finger moved this far (screen px) from its press drags.
inline constexpr double kGeTouchSlop = 8;

struct GeTouchStep {
    QPointF centre;   // the centroid of the fingers down
    double scale = 1; // spread now ÷ spread when this set of fingers came down (1 for one finger)
    int pointers = 0; // how many fingers are down
    Qt::KeyboardModifiers mods;
};

class GeTouchPinch {
public:
    struct Hooks {
        std::function<void(QPointF)> down;                           // the first finger came down
        std::function<void(QPointF)> tap;                            // all lifted without a gesture, where last seen
        std::function<void(QPointF from, const GeTouchStep &)> start; // a gesture begins (then one update)
        std::function<void(const GeTouchStep &)> update;
        std::function<void()> end; // the gesture's fingers all lifted, or the touch was cancelled
    };

    GeTouchPinch(double slop, Hooks hooks) : m_slop(slop), m_hooks(std::move(hooks)) {}
    // Reads one touch event (begin, update, end or cancel) and accepts it.
    void handle(QTouchEvent *e);
    // Reads `e` when it is a touch event (true), else leaves it (false): a widget's `event` starts with it.
    bool take(QEvent *e);
    static bool isTouch(const QEvent *e);
    bool gesturing() const { return m_gesturing; }

    // The centroid of some points and their mean distance from it (0 for none or one).
    static std::pair<QPointF, double> centroidAndSpread(const QList<QPointF> &points);

private:
    double m_slop;
    Hooks m_hooks;
    bool m_gesturing = false;
    int m_count = 0;
    double m_spread0 = 0;
    QPointF m_press, m_last;
};
