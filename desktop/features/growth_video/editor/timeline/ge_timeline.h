#pragma once
// The growth editor's timeline: the lanes under the preview (ruler, clips with
// junctions, end card and add button, texts, data stickers, music, voice), the
// playhead over them and the label column at the left with the cover tile.
//
// It keeps no document data: it draws the session's timeline model, selection,
// failed clip and failed voice lines, and rebuilds when they change. The lanes
// are painted into a kept device-pixel-ratio-aware pixmap; the playhead is a
// child of its own, transparent to the mouse, repainted on the player's
// position without repainting the lanes (unless following scrolls them).
//
// Input: hover, taps (reported once the double-click interval has passed, so a
// double tap never acts as two), double taps on texts, drags past 3 px (scrub,
// trim, reorder, text, music move, music in-point, music end), each update one
// live edit of the session and the end of the drag one undo step; the wheel
// (Ctrl/Meta zooms about the pointer, Alt scrolls the enclosing vertical scroll
// area, otherwise the larger component scrolls), trackpad zoom and pan, and
// touch: one finger taps and drags as the mouse does, two fingers zoom about
// their centroid and pan with it (a drag running when the second finger comes
// ends there). Modifiers are read from each event.

#include "desktop/features/growth_video/editor/ge_touch.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_paint.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class DeskGrowthEditorController;
class GvTimelineImages;
class QScrollArea;
class QTimer;
class QWheelEvent;

enum class GeTlMode { scrub, trim, reorder, text, musicMove, musicIn, musicEnd };

// One running drag.
struct GeTlDrag {
    GeTlMode mode = GeTlMode::scrub;
    double startX = 0;
    std::optional<GvTrackClip> clipItem;
    bool leftEdge = false;
    std::optional<GvTrackText> textItem;
    int textEdge = 2; // 0 start, 1 end, 2 both
    QList<GvSnapTarget> targets;
    qint64 valueA = -1, valueB = -1;
    bool originSet = false;
    std::optional<GvSnapTarget> snapHit;
    int dropIndex = -1;
    double pointerX = 0;
};

class GeDeskTimeline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDragThreshold = 3;
    // A wheel notch (120 eighths of a degree) counts as this many pixels.
    static constexpr double kNotchPx = 100;

    struct Hooks {
        std::function<void(const QString &)> onEditText;
        std::function<void()> onCover;
        std::function<void(int)> onJunction;
    };

    GeDeskTimeline(DeskGrowthEditorController *controller, Hooks hooks, QWidget *parent = nullptr);
    ~GeDeskTimeline() override;

    const GeDeskTimelineState &state() const { return m_s; }
    const GeTimelineLay &lay() const { return m_lay; }
    void fit();
    void zoomBy(double factor, std::optional<double> anchorX = std::nullopt);
    void setScroll(double scroll);

    const GeTlHit &hover() const { return m_hover; }
    const std::optional<GeTlDrag> &drag() const { return m_drag; }
    bool scrubbing() const { return m_scrubbing; }
    GvTimelineImages *images();
    QWidget *playheadLayer() const { return m_playhead; }
    double playheadX() const;
    // How many times the lanes were painted into their pixmap, and of those how many painted the
    // text lanes rather than copying the kept ones.
    int lanePaints() const { return m_lanePaints; }
    int textBandPaints() const { return m_textBand.paints; }
    // Paints the lanes into `p` as the kept pixmap holds them (benchmarks), every lane drawn.
    void paintLanes(QPainter &p);

    // The wheel's delta in pixels, positive toward the user (down, right):
    // pixelDelta when the device gives one, else angleDelta per notch.
    static QPointF wheelDelta(const QWheelEvent *e);
    // The scroll area whose vertical bar Alt+wheel moves; the nearest ancestor when unset.
    void setVerticalScroller(QScrollArea *area);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void rebuild();
    void invalidate();
    void paintLanes(QPainter &p, GeTextBand *band);
    void watchPlayer();
    void onMs(qint64 ms);
    void follow(qint64 ms);
    void movePlayhead();
    void setHover(const GeTlHit &hit);
    void updateCursor();
    GeTlHit hitAt(QPointF p) const;
    bool hasHook() const;

    void onTapUp(QPointF p);
    void onDoubleTap(QPointF p);
    void onPanStart(QPointF p, Qt::KeyboardModifiers mods);
    void onPanUpdate(double x, Qt::KeyboardModifiers mods);
    void onPanEnd();
    void startScrub();
    void scrubTo(double x);
    void endScrub();
    QList<GvSnapTarget> trimTargets(const GvTrackClip &clip, bool left) const;
    QList<GvSnapTarget> textTargets(const GvTrackText &text) const;
    QList<GvSnapTarget> musicTargets() const;
    std::pair<qint64, std::optional<GvSnapTarget>> snap(double v, Qt::KeyboardModifiers mods);
    void panZoom(double scale, double dx, double anchorX);
    GeTouchPinch::Hooks touchHooks();
    void touchUpdate(const GeTouchStep &s);

    QPointer<DeskGrowthEditorController> m_c;
    Hooks m_hooks;
    GeDeskTimelineState m_s;
    GeTimelineLay m_lay;
    GeTlHit m_hover;
    std::optional<GeTlDrag> m_drag;
    bool m_scrubbing = false;
    bool m_resumeAfterScrub = false;
    double m_panZoomScale = 1;
    GvTimelineImages *m_images = nullptr;

    // Pointer state: the press, whether it became a drag, a tap waiting for the double-click interval.
    std::optional<QPointF> m_press;
    bool m_panning = false;
    bool m_doublePress = false;
    QPointF m_tapAt;
    QTimer *m_tapTimer = nullptr;
    // Touch: what the fingers do now, and the last finger count, scale and centroid x seen.
    enum class TouchMode { none, drag, pinch };
    TouchMode m_touchMode = TouchMode::none;
    int m_touchCount = 0;
    double m_touchScale = 1;
    double m_touchX = 0;
    GeTouchPinch m_touch{kGeTouchSlop, touchHooks()};

    QWidget *m_playhead = nullptr;
    QWidget *m_labels = nullptr;
    QPointer<QObject> m_player;
    QPointer<QScrollArea> m_vscroll;
    // What the lanes last drew of the session: a rebuild that finds the same repaints nothing.
    struct SessionLook {
        GvTimelineModel model;
        GeTimelineLay lay;
        GeDeskTimelineState view;
        std::optional<GvTimelineSelection> sel;
        bool hookSelected = false, endCardSelected = false, hasHook = false;
        std::optional<QString> failedClip;
        QStringList voiceFailed;
        bool operator==(const SessionLook &) const = default;
    };
    std::optional<SessionLook> m_sessionLook;
    QPixmap m_lanes;
    GeTextBand m_textBand;
    bool m_dirty = true;
    bool m_laidOut = false;
    QString m_labelsKey;
    int m_lanePaints = 0;
    double m_playheadDrawnX = -1;
};
