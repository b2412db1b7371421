#pragma once
// The full-screen preview: the film alone on a black layer over the whole
// window, playing the editor's own player (position and playing state carry over
// both ways), with a close button and one status line. Esc and F close it, Space
// plays or pauses, a click on the picture plays or pauses; closing changes
// nothing else.

#include <QPointer>
#include <QWidget>

class DeskGrowthEditorController;
class GvPlayer;
class GvPlayerView;
class QLabel;

class GeFullscreenPreview : public QWidget {
    Q_OBJECT
public:
    // Needs the session's player; the layer covers `window` and follows its size.
    // `returnFocus` gets the focus back on closing (none: the widget that had it at opening).
    GeFullscreenPreview(DeskGrowthEditorController *controller, QWidget *window, QWidget *returnFocus = nullptr);
    // Opens the preview over `context`'s window; none without a player.
    static GeFullscreenPreview *open(QWidget *context, DeskGrowthEditorController *controller);

    QRectF pictureRect() const { return m_picture; }
    GvPlayerView *playerView() const { return m_view; }
    QString statusText() const;
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    // Whether the preview takes the key (Esc, F, Space without modifiers).
    static bool takes(const QKeyEvent *e);
    void layoutParts();
    DeskGrowthEditorController *m_c;
    QPointer<GvPlayer> m_player;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_returnFocus;
    GvPlayerView *m_view = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_close = nullptr;
    QRectF m_picture;
    bool m_closed = false;
};
