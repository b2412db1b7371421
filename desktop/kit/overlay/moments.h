#pragma once
// Moments worth more than a toast (a kitten handed over, a litter born): a card
// that slides in at the top right with the mascot's art, a title, a line of
// text and a seal that stamps itself on, and that leaves by itself. Its two
// animations are kit pieces of their own: `FadeIn` (a child fades in while
// rising a few pixels, optionally after a delay) and `SealStamp` (a picture
// that lands like a rubber stamp). Both animate once, when first shown, and
// show their final state at once under reduce-motion.

#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/motion_curves.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The curve value of a controller at `t` (0..1) when the visible part starts after `delay` ms of a
// (`delay` + 260) ms run, through `curve`.
qreal delayedCurve(qreal t, int delay, motion::Curve curve);

class FadeIn : public QWidget {
    Q_OBJECT
public:
    FadeIn(QWidget *child, int delay = 0, qreal offset = 6, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    // The curve value drawn now (1 at rest).
    qreal value() const;
    // Starts the fade now if it has not run (it starts by itself when first shown): a parent
    // that is drawn as a picture while it enters starts it with itself.
    void start();
    bool started() const { return m_started; }
    // Opacity and downward shift at curve value v.
    qreal offset() const { return m_offset; }
    // The child's sizes, its height for a width included: the wrapper takes no room of its own.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    // A press while the child still moves as a picture: the fade ends at once and the live
    // child takes the press; its moves and release follow it there.
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void forward(QMouseEvent *e);

    QWidget *m_child;
    int m_delay;
    qreal m_offset;
    QVariantAnimation *m_anim;
    QPixmap m_shot;
    bool m_started = false;
    QPointer<QWidget> m_pressTarget; // the child's widget a press during the fade went to
    bool m_forwarding = false;
};

// The seal images, in the mascot art's resource file (tools/rilo_art draws them).
namespace Seals {
QString deal();  // a cat handed over to its new family (a sold cat's cover, the sale's moment)
QString birth(); // a litter born
QString done();  // every to-do of the day done
QStringList all();
} // namespace Seals

class SealStamp : public QWidget {
    Q_OBJECT
public:
    SealStamp(qreal size, const QString &asset, int delay = 0, QWidget *parent = nullptr);
    qreal value() const;
    // As FadeIn::start.
    void start();
    bool started() const { return m_started; }
    // What is drawn at curve value v.
    struct Pose {
        qreal scale, rotation, opacity;
    };
    static Pose poseAt(qreal v);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    qreal m_size;
    QPixmap m_image;
    int m_delay;
    QVariantAnimation *m_anim;
    bool m_started = false;
};

// The card of a moment: art, title, optional body and the seal.
QWidget *momentCard(const QString &art, const QString &title, const QString &body, const QString &seal);

// Shows a moment in the window's overlay; nothing without one.
void showMoment(QWidget *context, const QString &body, const QString &art, const QString &seal,
                const QString &title);

// The moment's overlay entry (public for the kit's tests).
class MomentToastView : public OverlayPassThrough {
    Q_OBJECT
public:
    MomentToastView(QWidget *card, std::function<void()> onDone, QWidget *parent);
    bool closing() const { return m_closing; }
    bool takesPointerAt(QPoint p) const override;
    void close();
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void releaseOnHitArea(QMouseEvent *) override;

private:
    void place();
    QWidget *m_card;
    std::function<void()> m_onDone;
    QVariantAnimation *m_ctrl;
    QPixmap m_shot;
    bool m_entering = true;
    bool m_closing = false;
};

// Loads an image asset: a resource path, an "assets/..." path of the program, or a file.
// An "assets/..." picture is decoded for `height` (pixels tall on the sharpest screen), when given.
QPixmap assetPixmap(const QString &asset, int height = 0);
