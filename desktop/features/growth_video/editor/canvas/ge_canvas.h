#pragma once
// The editor's preview canvas: the film frame at the playhead as the player
// view composes it, a transparent editing surface over it and the transport bar
// under it. The surface selects texts, stickers, the hook and the end card by a
// click, moves and scales texts, stickers and the hook by a drag of the item or
// its corner handle (a pinch or a trackpad zoom too), pans and zooms the
// selected clip's framing while the framing panel is open, zooms with Ctrl or
// Command and the wheel, opens the text editor on a double click and plays or
// pauses on a click on an empty spot. A drag is one live edit committed when it
// ends; a wheel zoom is one undo step per event.
//
// Lengths: the film canvas is 1080 canvas pixels wide and H high (the compiled
// timeline's height, 1920 when it reports none); k = shown width / 1080 screen
// pixels per canvas pixel, and every tolerance in screen pixels is used divided
// by k. The canvas keeps no document data: it reads the session and redraws.

#include "desktop/features/growth_video/player/gv_player_view.h"
#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/player/gv_frame.h"
#include "shared/core/gv4/session/gv_drag_geom.h"
#include "shared/core/gv4/session/gv_session_types.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class DeskGrowthEditorController;
class GvPlayer;
class GvPlayerView;
class QTimer;
class GeTransport;
class GeCanvasSurface;

enum class GeCanvasDrag { none, element, handle, frame };

// The film's height in canvas pixels (1920 when the timeline gives none).
int geFilmHeight(int timelineHeight);
// The picture's size in a space of W × V (the transport bar's 44 px included).
QSizeF geCanvasFit(QSizeF space, int filmHeight);
// The gold of the canvas guides in the palette now.
QColor geGuideGold();

// What the painter over the picture draws; equal inputs paint the same.
struct GeCanvasPaint {
    double k = 1;
    QSizeF canvas{1080, 1920};
    std::optional<QRectF> outline;
    bool handle = false;
    bool dragging = false;
    bool snapX = false, snapY = false;
    GvSafeArea safe;
    bool grid = false;
    std::optional<QPointF> focus;
    bool failed = false;
    QColor gold, rose;

    // True when a repaint would draw something else.
    bool differs(const GeCanvasPaint &before) const;
};
void geCanvasPaint(QPainter &p, const GeCanvasPaint &in);

struct GeDeskCanvasState {
    GeCanvasDrag dragMode = GeCanvasDrag::none;
    std::optional<GeSel> dragSel;
    std::optional<QRectF> restRect;
    std::optional<GvDragGeom> geom;
    double startScale = 1;
    double handleDist = 1;
    QPointF origin;
    int pointers = 0;
    QPointF lastCenter;
    double lastScale = 1;
    bool snapX = false, snapY = false;
    std::optional<GvFrame> frameStart;
    std::optional<QRectF> mediaRect;
    std::optional<QPointF> downPos;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    double viewWidth = 360;

    // Union of the layout rectangles (no animation) of the target's layers visible now.
    static std::optional<QRectF> restRectOf(const GvPlayer &player, const GvFrameDesc &desc, const QString &target);
    // The same with each layer's measured ink (its rectangle while unmeasured).
    static std::optional<QRectF> restInkOf(const GvPlayer &player, const GvFrameDesc &desc, const QString &target);
    // The ink at the animated places of this moment.
    static std::optional<QRectF> boundsOf(const GvPlayer &player, const GvFrameDesc &desc, const QString &target);
    // The item under a point (canvas px): global layers first, then the incoming segment's, then the
    // outgoing one's; `tolerance` in canvas px.
    static std::optional<GeSel> hitAt(const GvPlayer &player, const GvFrameDesc &desc, QPointF p, double tolerance);
};

class GeDeskCanvas : public QWidget {
    Q_OBJECT
public:
    GeDeskCanvas(DeskGrowthEditorController *controller, std::function<void(const QString &)> editText,
                 QWidget *parent = nullptr);
    ~GeDeskCanvas() override;

    const GeDeskCanvasState &state() const { return m_s; }
    // The picture's place in the canvas widget.
    QRectF pictureRect() const { return m_picture; }
    GvPlayerView *playerView() const { return m_view; }
    GeTransport *transport() const { return m_transport; }
    QWidget *surface() const;
    // Whether the play hint shows now.
    bool playHintShown() const;
    // A click waiting for the double-click interval to pass before it acts.
    bool tapPending() const;
    // The painter's inputs as they are now; how often the painter layer was repainted.
    GeCanvasPaint paintInputs() const;
    int painterRepaints() const { return m_repaints; }

    // Gesture entry points, positions local to the picture (screen px). The surface calls them
    // from mouse, touch, trackpad and wheel events.
    void tapUp(QPointF local);
    void doubleTapDown(QPointF local);
    void pointerDown(QPointF local);
    void scaleStart(QPointF focal, int pointers);
    void scaleUpdate(QPointF focal, double scale, int pointers, Qt::KeyboardModifiers mods);
    void scaleEnd();
    void hover(QPointF local);
    // A scroll of `dy` logical px (positive toward the user) with the modifiers held.
    void wheel(double dy, Qt::KeyboardModifiers mods);

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    friend class GeCanvasSurface;
    void rebuild();
    void attachPlayer();
    void layoutParts();
    void onTick();
    double k() const;
    int filmH() const;
    std::optional<GvFrameDesc> desc() const;
    bool frameMode() const;
    bool movable(const std::optional<GeSel> &sel) const;
    GvDragGeom geomOf(const QRectF &r, const QString &target) const;
    bool onHandle(QPointF p) const;
    void beginElement(const GeSel &sel, const GvFrameDesc &d, GeCanvasDrag mode, QPointF p);
    void place(const GeSel &sel, QPointF c, double scale, bool snap, bool keepIn);

    DeskGrowthEditorController *m_c;
    std::function<void(const QString &)> m_editText;
    GeDeskCanvasState m_s;
    bool m_alt = false;
    QRectF m_picture;
    QPointer<GvPlayer> m_player;
    QPointer<GvPlayerView> m_view;
    GeCanvasSurface *m_surface = nullptr;
    GeTransport *m_transport = nullptr;
    GeCanvasPaint m_painted;
    bool m_paintedOnce = false;
    bool m_hintPainted = false;
    int m_repaints = 0;
    QList<QMetaObject::Connection> m_playerWatch;
};

// The 44-px strip under the picture: position, length, to the start, play or pause, to the end,
// and the film's ratio. Empty without a player; compact below 380 px.
class GeTransport : public QWidget {
    Q_OBJECT
public:
    explicit GeTransport(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    bool compact() const { return width() < 380; }
    // The texts shown, left to right ("" where hidden).
    QString positionText() const;
    QString lengthText() const;
    QString ratioText() const;
    QString playTooltip() const;
    void toStart();
    void toEnd();
    void playPause();
    void sync();

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void build();
    DeskGrowthEditorController *m_c;
    QPointer<GvPlayer> m_player;
    QList<QMetaObject::Connection> m_watch;
    bool m_builtCompact = false;
    QList<QWidget *> m_parts;
    class QLabel *m_pos = nullptr, *m_len = nullptr, *m_ratio = nullptr;
};
