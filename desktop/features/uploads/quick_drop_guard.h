#pragma once
// Who owns a file drop. One drop reaches every drop target of the window, one
// after another, in an order none of them controls. While the quick-drop panel
// is open, a drop inside it is the panel's alone: the panel leaves its
// rectangle here, and every other drop target asks `swallows` first. The
// rectangle outlives the panel by `kGraceMs`, so that targets that receive the
// same drop after the layer has gone still see where it landed. An activation
// voids the clearing of an earlier deactivation, so an open panel keeps its
// rectangle. UI thread only.

#include <QPointF>
#include <QRectF>

#include <optional>

class QWidget;

class QuickDropGuard {
public:
    static constexpr int kGraceMs = 300;

    // True when the panel rectangle is set and holds the point (window coordinates, logical px).
    static bool swallows(QPointF windowPos);
    // The layer turned active: a clearing scheduled before no longer runs.
    static void activate();
    // The layer turned inactive: the rectangle is cleared kGraceMs later, unless
    // the layer was activated or deactivated again in the meantime.
    static void deactivate();
    // The measured panel rectangle in window coordinates; none clears it.
    static void setPanelRect(std::optional<QRectF> rect);
    static std::optional<QRectF> panelRect();
    static int deactivationCount();
    // Back to the start state (tests).
    static void reset();

private:
    static inline std::optional<QRectF> s_rect;
    static inline int s_generation = 0;
    static inline int s_deactivations = 0;
};

// True when `target`'s own route is the top-most one: it lies in no dialog while
// none is open, or in the dialog at the top. A drop target ignores drops otherwise.
bool dropTargetOnTop(const QWidget *target);
// A drop at `localPos` (in `target`'s coordinates) is for `target`: its route is
// on top and the quick-drop panel does not take it.
bool dropTargetTakes(const QWidget *target, QPointF localPos);
