#pragma once
// The cover dialog's interactive preview: the cover as the export draws it
// (source picture, framing, title, stickers) at the chosen size, fitted into
// the largest box it may take. Dragging the picture changes the crop, dragging
// the title places it (it snaps to the vertical centre line unless Alt is held),
// a pinch (two fingers or the trackpad) or Ctrl/Command with the wheel zooms the
// picture or sizes the title. Every gesture goes to the cover controller's
// working copy.

#include "desktop/features/growth_video/editor/ge_touch.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_layer.h"

#include <QWidget>
#include <optional>

class GeDeskCoverController;
class Spinner;

enum class GeCoverDrag { none, title, frame };

class GeCoverCanvas : public QWidget {
    Q_OBJECT
public:
    GeCoverCanvas(GeDeskCoverController *cover, double maxWidth, double maxHeight, QWidget *parent = nullptr);

    // The size taken in a box of at most `maxWidth` × `maxHeight` for a cover of `layoutH`.
    static QSizeF fitIn(double maxWidth, double maxHeight, double layoutH);
    void setLimits(double maxWidth, double maxHeight);

    double viewScale() const { return m_viewScale; }
    GeCoverDrag drag() const { return m_drag; }
    bool snapped() const { return m_snapped; }
    const QList<GvLayer> &layers() const { return m_layers; }
    // Whether a view point lies on the title.
    bool onTitle(QPointF p) const;

    // Gestures, view points: the mouse, touch, the trackpad and the wheel come through these.
    void gestureStart(QPointF f);
    void gestureUpdate(QPointF f, double scale, Qt::KeyboardModifiers mods);
    void gestureEnd();
    void scroll(double dy, QPointF at, Qt::KeyboardModifiers mods);
    QSize sizeHint() const override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void rebuild();
    double layoutH() const;
    // A finger added or lifted: the gesture goes on from the picture and title as they are now.
    void rebase(QPointF f);
    GeTouchPinch::Hooks touchHooks();

    GeDeskCoverController *m_cover;
    double m_maxW, m_maxH;
    QSizeF m_size;
    QList<GvLayer> m_layers;
    Spinner *m_busy = nullptr;
    GeCoverDrag m_drag = GeCoverDrag::none;
    QPointF m_startPoint;
    QPointF m_startCentre;
    double m_startScale = 1;
    std::optional<GvFrame> m_startFrame;
    bool m_snapped = false;
    Qt::CursorShape m_hover = Qt::ArrowCursor;
    double m_viewScale = 1;
    bool m_pressed = false, m_moving = false;
    QPointF m_press;
    bool m_pinching = false;
    double m_pinch = 1;
    int m_touchCount = 0;
    GeTouchPinch m_touch{kGeTouchSlop, touchHooks()};
};
