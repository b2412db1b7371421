#pragma once
// The view of a review player: a 9:16 stage with the current clip framed as on
// the phone and the captions drawn the way the film carries them, a note on how
// close the preview is, and the transport (play, clock, shot counter, a
// segmented scrub bar, optional close and compose buttons).

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class ReviewPlayerController;

namespace review {
class StageView;
class ScrubBar;
class ScrubBubble;
} // namespace review

class ReviewPlayerPane : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool composeShown = false;
        std::function<void()> onCompose;
        std::function<void()> onClose; // shows the close button
        bool autoplay = false;
    };
    ReviewPlayerPane(ReviewPlayerController *player, Options options, QWidget *parent = nullptr);
    ~ReviewPlayerPane() override;
    // Where nothing bounds its height (a column that scrolls) the pane stands 560 px high.
    QSize sizeHint() const override;

    ReviewPlayerController *player() const { return m_player; }
    QString noteText() const;
    QString clockText() const;
    QString counterText() const;
    QWidget *stage() const;
    review::ScrubBar *scrubBar() const { return m_scrub; }
    QWidget *playButton() const { return m_play; }
    // The 9:16 box inside the stage area.
    QRectF stageBox() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void refresh();
    void refreshClock();

    QPointer<ReviewPlayerController> m_player;
    Options m_options;
    bool m_started = false;
    QLabel *m_note = nullptr;
    review::StageView *m_stage = nullptr;
    review::ScrubBar *m_scrub = nullptr;
    QWidget *m_play = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_counter = nullptr;
};

namespace review {

// The segmented scrub bar: a tap seeks where it lands, a drag previews and seeks on release.
class ScrubBar : public QWidget {
    Q_OBJECT
public:
    explicit ScrubBar(ReviewPlayerController *player, QWidget *parent = nullptr);
    std::optional<double> preview() const { return m_preview; }
    // The drag ends without seeking (Escape, a lost grab).
    void cancelDrag();
    // The time the bubble above the bar shows while dragging (empty when hidden).
    QString bubbleText() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    double fracAt(double x) const;
    void placeBubble();
    QPointer<ReviewPlayerController> m_player;
    QPointer<ScrubBubble> m_bubble;
    std::optional<double> m_preview;
    std::optional<double> m_pressX;
    bool m_dragging = false;
};

} // namespace review
