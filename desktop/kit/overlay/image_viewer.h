#pragma once
// The full-window image viewer for remote photos: one image at a time, fitted
// into the window, with arrows, the Left/Right keys, a position pill and a
// close button (Esc closes). Only web addresses are shown; the start index
// follows the given list's positions. Opened through the kit's dialog layer;
// `showImageViewer` completes when the viewer closes.

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class NetImg;
class QLabel;

struct ImageViewerStart {
    QStringList urls; // the kept addresses (beginning with "http")
    int index = 0;    // where the viewer opens among them
};
// Keeps the web addresses; the start is the kept position of `initialIndex`,
// else `initialIndex` clamped to the kept ones.
ImageViewerStart imageViewerStart(const QStringList &urls, int initialIndex);

// Completes when the viewer is closed, or at once when no address qualifies.
QCoro::Task<> showImageViewer(QWidget *context, QStringList urls, int initialIndex = 0);

class ImageViewerView : public QWidget {
    Q_OBJECT
public:
    ImageViewerView(QStringList urls, int index, QWidget *parent = nullptr);
    int current() const { return m_i; }
    int count() const { return int(m_urls.size()); }
    void go(int delta);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    void showCurrent();
    QStringList m_urls;
    int m_i = 0;
    NetImg *m_image = nullptr;
    QLabel *m_pill = nullptr;
    QWidget *m_prev = nullptr;
    QWidget *m_next = nullptr;
    QWidget *m_close = nullptr;
};
