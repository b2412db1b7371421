#pragma once
// One overlay host per top-level window: a child that covers the window above
// every page, holding the dialog layer and, above it, the toast layer. It takes
// the pointer only where something of its own is shown (an open dialog, a toast
// box); everywhere else the pages underneath get the events as usual.

#include <QPointer>
#include <QWidget>

class OverlayHost : public QWidget {
    Q_OBJECT
public:
    // The host of `context`'s window, created on first use; null without a context.
    static OverlayHost *ensure(QWidget *context);
    // The host of `context`'s window if one was installed, else null.
    static OverlayHost *of(QWidget *context);

    QWidget *dialogLayer() const { return m_dialogs; }
    QWidget *toastLayer() const { return m_toasts; }

    // Recomputes where the host takes the pointer; call after a layer's children change.
    void refreshHitRegion();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OverlayHost(QWidget *window);
    void fitWindow();

    QWidget *m_dialogs;
    QWidget *m_toasts;
};

// Base of every toast box: hands pointer events that miss its own hit area to
// whatever lies under the overlay, so only the parts that act take the pointer.
class OverlayPassThrough : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // In this widget's coordinates.
    virtual bool takesPointerAt(QPoint) const { return false; }

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    virtual void pressOnHitArea(QMouseEvent *) {}
    virtual void releaseOnHitArea(QMouseEvent *) {}

private:
    bool forward(QMouseEvent *e, bool press);
    QPointer<QWidget> m_target;
};
