#pragma once
// The layer of the desk's style drawer: a scrim over the whole desk (black at
// 45 % in the dark palette, 28 % in the light one) that closes the drawer when
// clicked, and the drawer itself at the right edge, full height, as wide as the
// desk less 24 px within 320 .. 600. The drawer enters over 260 ms (ease-out
// cubic): it fades in while sliding 16 px from the right, drawn from a grab of
// it, so no graphics effect sits over its content; the real drawer shows once
// it rests. The host covers its parent and follows its size.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// The style drawer's tabs.
enum class GvDrawerTab { style, hook };
QString gvDrawerTabLabel(GvDrawerTab tab);

class GvDrawerHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEnterMs = 260;
    static constexpr int kSlidePx = 16;

    explicit GvDrawerHost(QWidget *parent);

    // Shows the scrim and `drawer` (taken over; a drawer already shown is replaced
    // without entering again). A first opening enters.
    void open(QWidget *drawer);
    // Hides the scrim and deletes the drawer.
    void close();
    bool isOpen() const { return m_drawer != nullptr; }
    QWidget *drawer() const { return m_drawer; }
    // 0 while entering starts, 1 at rest.
    qreal entering() const { return m_t; }
    QColor scrimColor() const;

    static int drawerWidth(int available);

    // A click on the scrim.
    std::function<void()> onScrimClicked;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();
    QRect drawerRect() const;
    void settle();

    QPointer<QWidget> m_drawer;
    QPointer<QObject> m_watched;
    QVariantAnimation *m_enter;
    QPixmap m_grab;
    qreal m_t = 1;
    bool m_pressed = false;
};
