#pragma once
// The mascot 小栗 as a small animated puppet: six part images (tail, body,
// paws, bell, head) with painted eyes, or one of four short frame clips. A
// `RiloController` says which mood to show and which clip to play and counts
// the pats; the rig breathes with the shared motion phase, blinks at random,
// follows the pointer with its eyes, squashes when patted, wakes with a
// stretch and, when `autoSleep` is on, falls asleep after a minute alone.
//
// The pose is a pure function (`riloPose`) of the mood, the four animations'
// values, the shared phase, the gaze and the held and hover flags, so that the
// look can be checked without painting. Everything is laid out in a box of
// 240 × 280 units, one unit being `size` / 280 pixels.

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;
class QWindow;

enum class RiloState { idle, sleep, think, note, happy, busy };

class RiloController : public QObject {
    Q_OBJECT
public:
    static constexpr int kClipFrames = 6;
    explicit RiloController(QObject *parent = nullptr);

    static const QStringList &clips();

    RiloState state() const { return m_state; }
    const std::optional<QString> &clip() const { return m_clip; }
    int frame() const { return m_frame; }
    const QDateTime &lastTouch() const { return m_lastTouch; }
    int pats() const { return m_pats; }

    void set(RiloState state);
    // One of the four clips from its first frame; any other name is ignored.
    void play(const QString &clip);
    // The next frame: true while the clip goes on; false at its end (the clip
    // is cleared) and when there is none.
    bool stepClip();
    void touch();
    void pat();

Q_SIGNALS:
    // The state, the clip or the frame changed.
    void changed();
    void patted(int pats);

private:
    RiloState m_state = RiloState::idle;
    std::optional<QString> m_clip;
    int m_frame = 0;
    QDateTime m_lastTouch;
    int m_pats = 0;
};

// The sizes of the part art, in units (half the art's pixels).
struct RiloGeom {
    QSizeF head, body, paw, tail;
    qreal bell;     // side of the square bell
    qreal eyeR;     // eye radius
    qreal pawLx, pawRx;
    QPointF eyeL, eyeR2; // eye centres in the head box
};
const RiloGeom &riloGeom(bool dog);

struct RiloPoseInput {
    RiloState state = RiloState::idle;
    qreal c = 0;           // the shared phase, 0 → 1 → 0
    bool reduceMotion = false;
    qreal pose = 0;        // 1: asleep
    bool patRunning = false;
    qreal pat = 0;
    bool happyRunning = false;
    qreal blink = 0;       // the blink animation's value
    bool held = false;
    bool hover = false;
    qreal tilt = 0;        // degrees
};

struct RiloPose {
    qreal scaleX = 1, scaleY = 1; // the whole puppet, about the bottom centre
    qreal headDy = 0;
    qreal headAngle = 0;
    qreal tailAngle = 0;
    qreal bellAngle = 0;
    qreal bodyScaleX = 1, bodyScaleY = 1;
    qreal pawLdy = 0, pawRdy = 0, pawRAngle = 0;
    int eyeMode = 0;   // 0 open, 1 closed arched up, 2 closed curved down
    qreal blink = 0;   // how far the open eyes are shut
    bool dots = false; // thinking
    bool zzz = false;  // asleep
    bool badge = false;
};

RiloPose riloPose(const RiloPoseInput &in);
// The squash of a pat at its animation value t: (across, up).
QPointF riloPatScale(qreal t);
// Where the eyes look for a pointer at `pointer`, seen from `ref` (window
// coordinates): the gaze (length at most 1) and the head tilt it gives; none
// for the tilt when the gaze goes back to rest.
struct RiloGaze {
    QPointF gaze;
    std::optional<qreal> tilt;
};
RiloGaze riloGaze(QPointF ref, QPointF pointer);

class RiloRig : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 600;
    static constexpr int kSleepCheckMs = 5000;
    static constexpr int kSleepAfterS = 60;

    struct Settings {
        RiloController *controller = nullptr; // none: the rig makes its own
        qreal size = 96;
        bool autoSleep = false;
        std::function<void()> onTap;
        std::function<void()> onDoubleTap;
        std::function<void(QPoint globalPos)> onSecondaryTapDown;
        std::optional<QString> intro;
        std::optional<quint32> seed; // the blink timing's randomness
    };

    explicit RiloRig(Settings settings, QWidget *parent = nullptr);
    ~RiloRig() override;

    RiloController *controller() const { return m_ctl; }
    // The box in logical pixels: `size` × 240/280 across.
    QSizeF boxSize() const;
    RiloPose pose() const;
    QPointF gaze() const { return m_gaze; }
    qreal tilt() const { return m_tilt; }
    bool held() const { return m_held; }
    bool hovered() const { return m_hover; }
    bool patAnimating() const;
    bool happyAnimating() const;
    bool blinkAnimating() const;
    bool clipTimerRunning() const;
    bool sleepCheckRunning() const;
    // The sleep check: an idle mascot untouched for more than a minute falls asleep.
    void checkSleep();
    // A hover of the pointer at `windowPos` (what the window's filter reports).
    void pointerAt(QPointF windowPos);
    // The scaled part images made so far (one per part, size and device ratio).
    int scaledParts() const { return m_scaledCount; }
    // How the whole rig is drawn by its holder: faded and scaled about the bottom centre.
    void setLook(qreal opacity, qreal scale);
    qreal opacity() const { return m_opacity; }
    // A press that became something else (a drag): no tap, no hold.
    void cancelPress();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void onControllerChanged();
    void onPatted();
    void scheduleBlink();
    void blink();
    void paintPuppet(QPainter &p, const RiloPose &pose);
    void paintEyes(QPainter &p, const RiloPose &pose, const RiloGeom &g, qreal s);
    const QPixmap &part(const QString &path, QSizeF units, qreal s);
    qreal phase() const;
    // A tick of the shared motion clock: a paint, at a modest rate while nothing but the breath moves.
    void clockTicked();
    void watchWindow(bool on);

    Settings m_s;
    RiloController *m_ctl;
    bool m_ownsController = false;
    QVariantAnimation *m_pose;
    QVariantAnimation *m_blink;
    QVariantAnimation *m_happy;
    QVariantAnimation *m_pat;
    QPointF m_gaze;
    qreal m_tilt = 0;
    bool m_hover = false;
    bool m_held = false;
    QRandomGenerator m_random;
    QTimer *m_blinkTimer;
    QTimer *m_secondBlink;
    QTimer *m_clipTimer;
    QTimer *m_sleepTimer;
    QTimer *m_holdTimer;
    bool m_holdingClock = false;
    QElapsedTimer m_sinceClockPaint;
    bool m_introDone = false;
    bool m_pressed = false;
    QPointer<QWindow> m_watchedWindow;
    int m_lastPats = 0;
    QPixmap m_lastFrame;
    QHash<QString, QPixmap> m_parts;
    QSize m_partsFor;
    qreal m_partsRatio = 0;
    int m_scaledCount = 0;
    qreal m_opacity = 1;
    qreal m_lookScale = 1;
};
