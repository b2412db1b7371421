#pragma once
// The full-window image viewer for remote photos: a horizontal pager of the
// images, each fitted into the window at full resolution and zoomable (wheel,
// 1x to 5x) and pannable, with arrows, the Left/Right keys, a position pill and
// a close button (Esc closes). Only web addresses are shown; the start index
// follows the given list's positions. Opened through the kit's dialog layer;
// `showImageViewer` completes when the viewer closes. An opener that can save
// the shown photo hands the viewer a save action: the bar then shows
// `ViewerSaveButton` and Ctrl+S / Meta+S run it.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVariantAnimation;
class Spinner;
class Tween;

struct ImageViewerStart {
    QStringList urls; // the kept addresses (beginning with "http")
    int index = 0;    // where the viewer opens among them
};
// Keeps the web addresses; the start is the kept position of `initialIndex`,
// else `initialIndex` clamped to the kept ones.
ImageViewerStart imageViewerStart(const QStringList &urls, int initialIndex);

// Completes when the viewer is closed, or at once when no address qualifies.
QCoro::Task<> showImageViewer(QWidget *context, QStringList urls, int initialIndex = 0);

// The viewers' "另存为" pill: translucent black, 36 px high, a white download mark (a 12-px
// white spinner while busy) and the label; its tool tip names Ctrl+S. Busy, it does nothing.
class ViewerSaveButton : public QWidget {
    Q_OBJECT
public:
    explicit ViewerSaveButton(std::function<void()> action, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    std::function<void()> m_action;
    bool m_busy = false;
    Spinner *m_spinner;
};

class ImageViewerView : public QWidget {
    Q_OBJECT
public:
    ImageViewerView(QStringList urls, int index, QWidget *parent = nullptr);
    int current() const { return m_i; }
    int count() const { return int(m_urls.size()); }
    // Pages by `delta` (clamped), sliding over 220 ms.
    void go(int delta);
    // Offers "另存为" for the shown image: the button in the bar, Ctrl+S and Meta+S.
    void setSaveAction(std::function<void()> action);
    ViewerSaveButton *saveButton() const { return m_save; }
    // The page in view (its image, zoom and pan); for the tests.
    QWidget *page() const { return m_page; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void place();
    void refreshChrome();
    QWidget *makePage(int index);
    void swipe(qreal dx, bool finished);
    QStringList m_urls;
    int m_i = 0;
    QWidget *m_page = nullptr;    // the page in view
    QWidget *m_leaving = nullptr; // the page sliding out
    QVariantAnimation *m_slide = nullptr;
    QLabel *m_pill = nullptr;
    QWidget *m_prev = nullptr;
    QWidget *m_next = nullptr;
    QWidget *m_close = nullptr;
    ViewerSaveButton *m_save = nullptr;
    std::function<void()> m_saveAction;
    bool m_focusAsked = false;
};
