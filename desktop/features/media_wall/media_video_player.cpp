/*
 * Shows a video or a set of photos in a dialog that fills the window, and draws the square tile
 * that opens a video. showVideoPlayer builds a VideoPane, which owns the playback object and a
 * VideoStage with the picture and the controls. Frames and state changes come from the player
 * through hooks into the stage, and the controls call back into the player through the pane. Hooks
 * and saves may outlive the widgets, so they hold QPointers and test them before use. Both ways to
 * save end in saveMediaAs and keep a busy state until it returns.
 */
#include "desktop/features/media_wall/media_video_player.h"

#include "desktop/app/system/media_engine.h"
#include "desktop/features/media_wall/media_save.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kPlayerPlay = 0xE037;      // play_arrow
constexpr char32_t kPlayerPause = 0xE034;     // pause
constexpr char32_t kTileVideoMark = 0xE04B; // videocam
constexpr char32_t kPlayerClose = 0xE5CD;     // close
constexpr int kPlayerBarHeight = 44;

// The integer division drops the milliseconds and a negative time counts as zero. 65 900 ms gives
// s = 65 and reads "1:05"; minutes are not folded into hours, so 3 725 000 ms reads "62:05".
QString clock(qint64 ms)
{
    const qint64 s = std::max<qint64>(0, ms / 1000);
    return QString::number(s / 60) + u':' + QString::number(s % 60).rightJustified(2, u'0');
}

// Paints the latest frame of the player, fitted and centred.
class FrameView : public QWidget {
public:
    explicit FrameView(QWidget *parent = nullptr) : QWidget(parent) {}
    void setFrame(const QImage &frame)
    {
        // The image shares its pixels, so keeping it is cheap. Repaint requests are merged: when
        // frames come faster than paints, only the latest is drawn.
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // The largest size of the frame's shape that fits: 1920×1080 in a view of 800×600 becomes
        // 800×450, which leaves 75 px of black above and below.
        const QSizeF s = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), m_frame);
    }

private:
    QImage m_frame;
};

// The position bar: the played part and the handle in the accent, the buffered part the
// accent at 40 %, the rest a dark grey. A press or a drag seeks.
class PositionBar : public QWidget {
public:
    explicit PositionBar(std::function<void(qint64)> seek) : m_seek(std::move(seek))
    {
        setObjectName(QStringLiteral("videoPosition"));
        setFixedHeight(20);
        setCursor(Qt::PointingHandCursor);
    }
    void setValues(qint64 position, qint64 buffered, qint64 duration)
    {
        // During a drag the handle belongs to the pointer. Taking the player's reports then would
        // make it jump back to the old place between two moves; the buffered part and the length
        // still follow.
        if (!m_dragging)
            m_position = position;
        m_buffered = buffered;
        m_duration = duration;
        update();
    }
    static QColor played() { return AT::accent; }
    static QColor bufferedColor()
    {
        QColor c = AT::accent;
        c.setAlphaF(0.4);
        return c;
    }
    static QColor rest() { return QColor(0xFF48484A); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 6 px kept free at each end are the handle's radius, so it isn't cut off at the start
        // or the end. follow() uses the same margins to turn a pointer place back into a time.
        const qreal left = 6, w = std::max(0.0, width() - 12.0), y = height() / 2.0;
        // While the length is unknown all times fall on the left end, which also avoids a division
        // by zero. A position past the length stays on the right end.
        const auto at = [&](qint64 ms) {
            return m_duration > 0 ? left + w * std::clamp(qreal(ms) / m_duration, 0.0, 1.0) : left;
        };
        const auto track = [&](qreal x0, qreal x1, const QColor &c) {
            if (x1 <= x0)
                return;
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(x0, y - 2, x1 - x0, 4), 2, 2);
        };
        track(left, left + w, rest());
        track(left, at(std::max(m_buffered, m_position)), bufferedColor());
        track(left, at(m_position), played());
        p.setBrush(played());
        p.drawEllipse(QPointF(at(m_position), y), 6, 6);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Before the length is known every point of the bar would mean 0 ms, so such a press is
        // ignored instead of sending the video back to its start.
        if (e->button() != Qt::LeftButton || m_duration <= 0)
            return;
        m_dragging = true;
        follow(e->position().x());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_dragging)
            follow(e->position().x());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_dragging)
            return;
        follow(e->position().x());
        m_dragging = false;
    }

private:
    void follow(qreal x)
    {
        // The inverse of the mapping in paintEvent: on a bar 212 px wide, w is 200, so x = 56
        // gives 50 / 200 = 0.25, or 15 000 ms of a minute. The lower bound of 1 keeps a very
        // narrow bar from dividing by zero, and the clamp lets the pointer leave the bar during a
        // drag.
        const qreal w = std::max(1.0, width() - 12.0);
        m_position = qint64(std::clamp((x - 6) / w, 0.0, 1.0) * m_duration);
        update();
        if (m_seek)
            m_seek(m_position);
    }
    std::function<void(qint64)> m_seek;
    qint64 m_position = 0;
    qint64 m_buffered = 0;
    qint64 m_duration = 0;
    bool m_dragging = false;
};

// A round translucent button with a white glyph (the player's close mark, play and pause).
class RoundGlyph : public QWidget {
public:
    RoundGlyph(char32_t glyph, int size, qreal glyphPx, QColor fill)
        : m_glyph(glyph), m_glyphPx(glyphPx), m_fill(fill)
    {
        setFixedSize(size, size);
    }
    void setGlyph(char32_t glyph)
    {
        m_glyph = glyph;
        update();
    }
    char32_t glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawEllipse(QRectF(rect()));
        p.setFont(Glyphs::font(m_glyphPx));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(m_glyph));
    }

private:
    char32_t m_glyph;
    qreal m_glyphPx;
    QColor m_fill;
};

// The video with its playback controls over its foot: play/pause, the times, the position bar.
class VideoStage : public QWidget {
public:
    // The stage knows no player. It passes the user's two gestures on through `toggle` and `seek`,
    // and is told the resulting state through show().
    VideoStage(QWidget *parent, std::function<void()> toggle, std::function<void(qint64)> seek) : QWidget(parent)
    {
        setObjectName(QStringLiteral("videoStage"));
        m_frames = new FrameView(this);
        // Created after the frame view, since a later sibling lies on top: the controls have to
        // cover the foot of the picture.
        m_bar = new QWidget(this);
        m_bar->setObjectName(QStringLiteral("videoControls"));
        // The foot of the video is shaded under the controls.
        m_bar->setAutoFillBackground(true);
        QPalette shade = m_bar->palette();
        shade.setColor(QPalette::Window, QColor(0, 0, 0, 120));
        m_bar->setPalette(shade);
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(10, 0, 14, 0);
        row->setSpacing(10);
        m_playFace = new RoundGlyph(kPlayerPause, 30, 20, QColor(255, 255, 255, 30));
        auto *play = new Clickable(m_playFace, std::move(toggle));
        play->setObjectName(QStringLiteral("playPause"));
        row->addWidget(play);
        m_time = kit::text(clock(0) + QStringLiteral(" / ") + clock(0), 12, 500, Qt::white);
        // Figures of one width keep the label from changing size with each second, which would
        // shift and stretch the position bar beside it.
        QFont mono = kit::uiFont(12, 500);
        mono.setFamilies(AT::monoFamilies());
        m_time->setFont(mono);
        row->addWidget(m_time);
        m_position = new PositionBar(std::move(seek));
        row->addWidget(m_position, 1);
    }
    FrameView *frames() const { return m_frames; }
    // This overload hides QWidget::show() for the class, so the stage is made visible with
    // setVisible(true), as ready() does.
    void show(qint64 position, qint64 buffered, qint64 duration, bool playing)
    {
        m_position->setValues(position, buffered, duration);
        m_time->setText(clock(position) + QStringLiteral(" / ") + clock(duration));
        m_playFace->setGlyph(playing ? kPlayerPause : kPlayerPlay);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_frames->setGeometry(rect());
        m_bar->setGeometry(0, height() - kPlayerBarHeight, width(), kPlayerBarHeight);
    }

private:
    FrameView *m_frames;
    QWidget *m_bar;
    RoundGlyph *m_playFace;
    QLabel *m_time;
    PositionBar *m_position;
};

// The video player: fills the window over its backdrop. In the middle the error text, a
// spinner until the player is ready, then the video with its controls at the video's aspect
// ratio within 90 % of the window each way; "另存为" and the close mark at the top right, the
// title at the top left. A click beside the video closes it.
class VideoPane : public QWidget {
public:
    // The child widgets are made before the player, because fail() can run inside this constructor
    // and touches the spinner, the error text, the close mark and the stage. Without a save spec
    // there is no save button, and saveAs() returns at once.
    VideoPane(QString url, QString title, std::optional<MediaSaveSpec> save, DialogRoute *route)
        : m_url(std::move(url)), m_save(std::move(save)), m_route(route)
    {
        setObjectName(QStringLiteral("videoPlayer"));
        setFocusPolicy(Qt::StrongFocus);
        QPointer<VideoPane> self(this);
        if (!title.isEmpty()) {
            m_title = kit::text(title, 14, 500, Qt::white);
            m_title->setParent(this);
            m_title->setObjectName(QStringLiteral("videoTitle"));
        }
        if (m_save) {
            m_saveButton = new ViewerSaveButton([self] {
                if (self)
                    self->saveAs();
            }, this);
        }
        m_close = new Clickable(new RoundGlyph(kPlayerClose, 40, 22, QColor(0, 0, 0, 110)), [self] {
            if (self && self->m_route)
                self->m_route->pop();
        }, this);
        m_close->setFixedSize(40, 40);
        m_close->setObjectName(QStringLiteral("viewerClose"));
        m_spinner = new Spinner(16, 2, Qt::white, this);
        m_spinner->setObjectName(QStringLiteral("videoLoading"));
        m_error = kit::text(QStringLiteral("视频加载失败"), 13, 400, Qt::white);
        m_error->setParent(this);
        m_error->setObjectName(QStringLiteral("videoError"));
        m_error->hide();
        // Both callbacks test m_player as well as the pane: the stage exists before the player
        // does, and stays without one when none can be created.
        m_stage = new VideoStage(
            this,
            [self] {
                if (!self || !self->m_player)
                    return;
                if (self->m_player->isPlaying())
                    self->m_player->pause();
                else
                    self->m_player->play();
            },
            [self](qint64 ms) {
                if (self && self->m_player)
                    self->m_player->setPosition(ms);
            });
        m_stage->hide();

        // The sound and video module is loaded on the first video played.
        QPointer<VideoStage> stage(m_stage);
        MediaPlayerHooks hooks;
        // The stage has a pointer of its own because `self` is still set while the body of
        // ~VideoPane runs; it clears only in the base destructors. Once the stage is deleted
        // there, this second pointer turns a late frame away.
        hooks.frame = [self, stage](const QImage &frame) {
            if (!self || !stage)
                return;
            stage->frames()->setFrame(frame);
            // Called for every frame, not just the first, so that a change of the video's size is
            // noticed; with the size unchanged it returns early. The first frame and `loaded` may
            // come in either order.
            self->ready();
        };
        hooks.loaded = [self](bool ok) {
            if (!self)
                return;
            if (ok)
                self->ready();
            else
                self->fail();
        };
        hooks.changed = [self] {
            if (self && self->m_player && self->m_stage)
                self->m_stage->show(self->m_player->position(), self->m_player->bufferedTo(),
                                    self->m_player->duration(), self->m_player->isPlaying());
        };
        hooks.failed = [self](const QString &) {
            if (self)
                self->fail();
        };
        m_player = mediaengine::createPlayer(true, std::move(hooks));
        if (!m_player) {
            fail();
            return;
        }
        m_player->setLooping(false);
        m_player->setSource(QUrl(m_url));
        m_player->play();
    }
    ~VideoPane() override
    {
        // The controls go first, then the player (which tells nobody anything once let go).
        delete m_stage;
        // A hook that still fires while the player is let go finds null here and leaves the stage
        // alone. Deleting a child also takes it off its parent's list, so the base destructor
        // doesn't delete it again.
        m_stage = nullptr;
        m_player.reset();
    }

    QSize sizeHint() const override
    {
        const QWidget *route = parentWidget();
        return route ? route->size() : QSize(1184, 666);
    }
    bool hasHeightForWidth() const override { return false; }

    void saveAs()
    {
        // Both the button and the save shortcut come here. m_saving drops a second request while
        // the first is under way, the choice of a path included.
        if (!m_save || m_saving)
            return;
        m_saving = true;
        if (m_saveButton)
            m_saveButton->setBusy(true);
        QPointer<VideoPane> self(this);
        // The lambda captures nothing and gets its data as parameters on purpose. Parameters are
        // copied into the coroutine's frame, while captures would live in the lambda object, a
        // temporary that is gone once the coroutine first suspends.
        async::detach([](QPointer<VideoPane> pane, MediaSaveSpec spec, QString url) -> QCoro::Task<> {
            std::exception_ptr failure;
            try {
                auto saving = saveMediaAs(pane, true, spec, url, 0);
                co_await std::move(saving);
            } catch (...) {
                // Kept instead of thrown on at once, so that the busy state is cleared after a
                // failure as well as after a success; the error then goes on to async::detach. The
                // pane may have been closed meanwhile, hence the test below.
                failure = std::current_exception();
            }
            if (pane) {
                pane->m_saving = false;
                if (pane->m_saveButton)
                    pane->m_saveButton->setBusy(false);
            }
            if (failure)
                std::rethrow_exception(failure);
        }(self, *m_save, m_url));
    }

    // The video's box: its aspect ratio within 90 % of the window each way, centred.
    QRect videoRect() const
    {
        // Until the size is known the box is 16:9. In a window of 1600×900 the room is 1440×810; a
        // portrait video of 1080×1920 becomes 455×810 there and stands at (572, 45). A small video
        // is enlarged to the same limits.
        QSize video = m_player ? m_player->videoSize() : QSize();
        if (video.isEmpty())
            video = QSize(16, 9);
        const QSize room(int(width() * 0.9), int(height() * 0.9));
        const QSize s = video.scaled(room, Qt::KeepAspectRatio);
        return {QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s};
    }
    bool isReady() const { return m_ready; }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->matches(QKeySequence::Save)) {
            saveAs();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    // A press on the picture isn't handled by the stage, so it bubbles up to here and the geometry
    // test keeps the player open. Until the video is ready, and again after a failure, any left
    // press that reaches the pane closes it, in the middle too.
    void mousePressEvent(QMouseEvent *e) override
    {
        // The backdrop around the video closes the player.
        if (e->button() == Qt::LeftButton && !(m_ready && m_stage->geometry().contains(e->position().toPoint()))) {
            if (m_route)
                m_route->maybePop();
            return;
        }
        QWidget::mousePressEvent(e);
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void paintEvent(QPaintEvent *) override
    {
        // The title stands on black of its own: through the backdrop's 5 % the page's breadcrumb
        // below showed under its characters.
        if (!m_title || m_title->isHidden() || m_title->width() <= 0)
            return;
        QPainter p(this);
        p.fillRect(m_title->geometry().adjusted(-8, -6, 8, 6), Qt::black);
    }

private:
    void place()
    {
        // The order matters: the save button is placed from the close mark, and the title may
        // reach only as far as the leftmost of the two.
        m_close->move(width() - 24 - m_close->width(), 20);
        if (m_saveButton) {
            m_saveButton->resize(m_saveButton->sizeHint());
            m_saveButton->move(m_close->x() - 8 - m_saveButton->width(), 20 + (m_close->height() - 36) / 2);
        }
        if (m_title) {
            const int right = m_saveButton ? m_saveButton->x() : m_close->x();
            // Back to the natural width first, else a title cut short in a narrow window would
            // stay short when the window grows. With the close mark alone at x = 936, the title
            // gets at most 936 - 48 = 888 px.
            m_title->adjustSize();
            m_title->setGeometry(24, 24, std::max(0, std::min(m_title->width(), right - 24 - 24)), m_title->height());
            update(); // the title's black follows it
        }
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
        m_error->adjustSize();
        m_error->move((width() - m_error->width()) / 2, (height() - m_error->height()) / 2);
        if (m_stage)
            m_stage->setGeometry(videoRect());
        // The stage is created later than the two buttons and would lie over them wherever its box
        // reaches the top right corner.
        m_close->raise();
        if (m_saveButton)
            m_saveButton->raise();
    }
    void ready()
    {
        // A failure is final: a frame that comes after it must not put the stage back over the
        // error text.
        if (m_failed || !m_stage)
            return;
        const QSize video = m_player ? m_player->videoSize() : QSize();
        // Runs for each frame, so the layout is redone only when the size differs from the one
        // last placed. If the first call comes before the size is known, the box starts as 16:9
        // and is placed again once a size such as 720×1280 is reported.
        if (m_ready && video == m_placedFor)
            return;
        m_ready = true;
        m_placedFor = video;
        m_spinner->hide();
        m_stage->setVisible(true);
        place();
    }
    void fail()
    {
        // It never retries: the error stays, the close and save buttons stay usable.
        m_failed = true;
        // mousePressEvent reads this flag: with it cleared, the area the stage held counts as
        // backdrop again.
        m_ready = false;
        m_spinner->hide();
        if (m_stage)
            m_stage->hide();
        m_error->show();
        place();
    }

    QString m_url;
    std::optional<MediaSaveSpec> m_save;
    QPointer<DialogRoute> m_route;
    // The pane alone owns the player; the destructor lets it go by hand, before the members and
    // child widgets are torn down.
    std::unique_ptr<MediaModulePlayer> m_player;
    QLabel *m_title = nullptr;
    ViewerSaveButton *m_saveButton = nullptr;
    QWidget *m_close = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_error = nullptr;
    VideoStage *m_stage = nullptr;
    bool m_ready = false;
    bool m_failed = false;
    QSize m_placedFor;
    bool m_saving = false;
};

} // namespace

QCoro::Task<> showVideoPlayer(QWidget *context, QString url, QString title, std::optional<MediaSaveSpec> save)
{
    // The player reads any address it is given, a local file too: only the web's are played.
    if (!NetImageLoader::isWebAddress(url))
        co_return;
    DialogOptions o;
    o.barrierColor = QColor(0, 0, 0, 242); // black at 95 %
    o.fillWindow = true;
    auto showing = showDesktopDialog(context, [url, title, save](DialogRoute *route) -> QWidget * {
        return escDismissible(new VideoPane(url, title, save, route));
    }, o);
    co_await std::move(showing);
}

QCoro::Task<> showMediaImages(QWidget *context, QStringList urls, int index, std::optional<MediaSaveSpec> save)
{
    if (!save) {
        auto showing = showImageViewer(context, urls, index);
        co_await std::move(showing);
        co_return;
    }
    // The positions of the web addresses in the caller's list. Of a web, a local and another web
    // address, 0 and 2 are kept, and the spec is narrowed to those two. This test has to drop the
    // same addresses as imageViewerStart, or a photo would be saved under another one's key and
    // name.
    QList<int> kept;
    for (int i = 0; i < urls.size(); ++i) {
        if (NetImageLoader::isWebAddress(urls.at(i)))
            kept.append(i);
    }
    const ImageViewerStart start = imageViewerStart(urls, index);
    if (start.urls.isEmpty())
        co_return;
    // The spec's entries line up with the kept addresses.
    const MediaSaveSpec narrowed = save->pick(kept);
    DialogOptions o;
    o.barrierColor = QColor(0, 0, 0, 237); // black at 93 %
    o.fillWindow = true;
    auto showing = showDesktopDialog(context, [start, narrowed](DialogRoute *) -> QWidget * {
        auto *viewer = new ImageViewerView(start.urls, start.index);
        viewer->setObjectName(QStringLiteral("mediaImageViewer"));
        QPointer<ImageViewerView> v(viewer);
        const QStringList shown = start.urls;
        viewer->setSaveAction([v, narrowed, shown] {
            if (!v || !v->saveButton() || v->saveButton()->busy())
                return;
            v->saveButton()->setBusy(true);
            // The photo is fixed at the click, so paging on while the save runs doesn't change
            // what is saved. An index outside the list gives an empty address, as value() returns
            // a default.
            const int i = v->current();
            async::detach([](QPointer<ImageViewerView> view, MediaSaveSpec spec, QString url, int at) -> QCoro::Task<> {
                std::exception_ptr failure;
                try {
                    auto running = saveMediaAs(view, false, spec, url, at);
                    co_await std::move(running);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (view && view->saveButton())
                    view->saveButton()->setBusy(false);
                if (failure)
                    std::rethrow_exception(failure);
            }(v, narrowed, shown.value(i), i));
        });
        return viewer;
    }, o);
    co_await std::move(showing);
}

QString videoDurationText(int seconds)
{
    // TileMarks takes the empty text as "no length known" and leaves the pill out; 75 s reads
    // "1:15".
    if (seconds < 1)
        return {};
    return QString::number(seconds / 60) + u':' + QString::number(seconds % 60).rightJustified(2, u'0');
}

namespace {
// Over the tile's cover: the round play badge in the middle and the length's pill at the foot.
class TileMarks : public QWidget {
public:
    TileMarks(QString duration, QWidget *parent) : QWidget(parent), m_duration(std::move(duration))
    {
        // The marks cover the whole tile; without this they would take the clicks meant for the
        // VideoTile below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal badge = 36;
        const QRectF b((width() - badge) / 2, (height() - badge) / 2, badge, badge);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(b);
        p.setFont(Glyphs::font(22));
        p.setPen(Qt::white);
        p.drawText(b, Qt::AlignCenter, Glyphs::text(kPlayerPlay));
        if (m_duration.isEmpty())
            return;
        QFont mono = kit::uiFont(11, 600);
        mono.setFamilies(AT::monoFamilies());
        const QFontMetricsF fm(mono);
        // 6 px of padding on each side of the text. A text 30 px wide gives a pill of 42×18, which
        // in a tile of 140 px stands at (92, 116), 6 px from both edges; the radius of 9 makes its
        // ends round.
        const QSizeF pill(fm.horizontalAdvance(m_duration) + 12, 18);
        const QRectF r(width() - 6 - pill.width(), height() - 6 - pill.height(), pill.width(), pill.height());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawRoundedRect(r, 9, 9);
        p.setFont(mono);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, m_duration);
    }

private:
    QString m_duration;
};
} // namespace

VideoTile::VideoTile(QString url, QString thumbUrl, int durationSeconds, std::optional<MediaSaveSpec> save, qreal size,
                     QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_duration(durationSeconds), m_save(std::move(save)), m_size(size)
{
    setObjectName(QStringLiteral("videoTile"));
    setFixedSize(int(size), int(size));
    setCursor(Qt::PointingHandCursor);
    NetImg::Settings cover;
    cover.url = thumbUrl;
    cover.width = size;
    cover.height = size;
    cover.radius = 12;
    cover.fit = NetImg::Fit::Cover;
    cover.icon = Glyphs::text(kTileVideoMark);
    auto *img = new NetImg(cover, this);
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    img->setGeometry(rect());
    // Made after the cover so that it lies above it.
    auto *marks = new TileMarks(videoDurationText(durationSeconds), this);
    marks->setGeometry(rect());
}

QSize VideoTile::sizeHint() const
{
    return {int(m_size), int(m_size)};
}

void VideoTile::mouseReleaseEvent(QMouseEvent *e)
{
    // Opens on release and only inside the tile, so a press can be called off by sliding away. The
    // coroutine gets its own copies of the address and the spec, which stay valid if the tile is
    // deleted while the player is open.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        async::detach(showVideoPlayer(this, m_url, QString(), m_save));
}
