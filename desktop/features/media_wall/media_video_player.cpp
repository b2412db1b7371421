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
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Paints the latest frame of the player, fitted and centred.
class FrameView : public QWidget {
public:
    explicit FrameView(QWidget *parent = nullptr) : QWidget(parent) { setMinimumSize(320, 180); }
    void setFrame(const QImage &frame)
    {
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
        const QSizeF s = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), m_frame);
    }

private:
    QImage m_frame;
};

// Keeps a child at the top right of its parent, left of the viewer's close mark.
class KeepTopRight : public QObject {
public:
    KeepTopRight(QWidget *parent, QWidget *child) : QObject(parent), m_parent(parent), m_child(child) { place(); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            place();
        return false;
    }

private:
    void place()
    {
        m_child->adjustSize();
        m_child->move(m_parent->width() - m_child->width() - 24 - 48, 20);
        m_child->raise();
    }
    QWidget *m_parent;
    QWidget *m_child;
};

QWidget *saveButton(std::function<void()> onTap)
{
    QLabel *label = kit::text(QStringLiteral("另存为"), 13, 500, Qt::white);
    auto *box = new kit::Box(label, {.fill = QColor(0, 0, 0, 140), .radius = 18}, QMargins(14, 0, 14, 0));
    box->setFixedHeight(36);
    auto *c = new Clickable(box, std::move(onTap));
    c->setObjectName(QStringLiteral("viewerSave"));
    c->setToolTip(kit::plainToolTip(QStringLiteral("另存为(Ctrl+S)")));
    return c;
}

class VideoPane : public QWidget {
public:
    VideoPane(QString url, QString title, std::optional<MediaSaveSpec> save, DialogRoute *route)
        : m_url(std::move(url)), m_save(std::move(save))
    {
        setObjectName(QStringLiteral("videoPlayer"));
        setFocusPolicy(Qt::StrongFocus);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(24, 20, 24, 20);
        auto *top = new QHBoxLayout;
        if (!title.isEmpty())
            top->addWidget(kit::text(title, 14, 500, Qt::white));
        top->addStretch();
        QPointer<VideoPane> self(this);
        if (m_save)
            top->addWidget(saveButton([self] {
                if (self)
                    self->saveAs();
            }));
        QPointer<DialogRoute> r(route);
        auto *close = new Clickable(Glyphs::label(Glyph::close, 18, Qt::white), [r] {
            if (r)
                r->pop();
        });
        close->setFixedSize(36, 36);
        close->setObjectName(QStringLiteral("viewerClose"));
        top->addWidget(close);
        v->addLayout(top);
        auto *frames = new FrameView;
        v->addWidget(frames, 1);
        auto *bar = new QHBoxLayout;
        auto *play = new Clickable(kit::text(QStringLiteral("暂停"), 13, 500, Qt::white), [self] {
            if (!self || !self->m_player)
                return;
            if (self->m_player->isPlaying())
                self->m_player->pause();
            else
                self->m_player->play();
        });
        play->setObjectName(QStringLiteral("playPause"));
        bar->addWidget(play);
        auto *position = new QSlider(Qt::Horizontal);
        position->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal{background:%1;}").arg(AT::accent.name()));
        bar->addWidget(position, 1);
        v->addLayout(bar);
        m_error = kit::text(QStringLiteral("视频加载失败"), 13, 400, Qt::white);
        m_error->hide();
        v->addWidget(m_error, 0, Qt::AlignCenter);
        // The sound and video module is loaded on the first video played.
        MediaEngineModule *engine = mediaengine::module();
        if (!engine) {
            m_error->show();
            return;
        }
        QPointer<FrameView> view(frames);
        QPointer<QSlider> slider(position);
        QPointer<Clickable> button(play);
        MediaPlayerHooks hooks;
        hooks.frame = [view](const QImage &frame) {
            if (view)
                view->setFrame(frame);
        };
        hooks.changed = [self, slider, button] {
            if (!self || !self->m_player)
                return;
            if (slider) {
                slider->setRange(0, int(self->m_player->duration()));
                if (!slider->isSliderDown())
                    slider->setValue(int(self->m_player->position()));
            }
            if (button)
                if (auto *l = button->findChild<QLabel *>())
                    l->setText(self->m_player->isPlaying() ? QStringLiteral("暂停") : QStringLiteral("播放"));
        };
        hooks.failed = [self](const QString &) {
            if (self)
                self->m_error->show();
        };
        m_player = engine->createPlayer(true, std::move(hooks));
        connect(position, &QSlider::sliderMoved, this, [this](int p) {
            if (m_player)
                m_player->setPosition(p);
        });
        m_player->setSource(QUrl(m_url));
        m_player->play();
    }
    ~VideoPane() override
    {
        if (m_player)
            m_player->stop();
    }

    // The player's one size, which its dialog route centres it by: 90 % of the window each
    // way (the route keeps it within its own margins), again whenever the window resizes.
    QSize sizeHint() const override
    {
        const QWidget *route = parentWidget();
        const QSize room = route ? route->size() : QSize(1066, 600);
        return {int(room.width() * 0.9), int(room.height() * 0.9)};
    }
    bool hasHeightForWidth() const override { return false; }

    void saveAs()
    {
        if (!m_save || m_saving)
            return;
        m_saving = true;
        QPointer<VideoPane> self(this);
        async::detach([](QPointer<VideoPane> pane, MediaSaveSpec spec, QString url) -> QCoro::Task<> {
            auto saving = saveMediaAs(pane, true, spec, url, 0);
            co_await std::move(saving);
            if (pane)
                pane->m_saving = false;
        }(self, *m_save, m_url));
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->matches(QKeySequence::Save)) {
            saveAs();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 230));
    }

private:
    QString m_url;
    std::optional<MediaSaveSpec> m_save;
    std::unique_ptr<MediaModulePlayer> m_player;
    QLabel *m_error = nullptr;
    bool m_saving = false;
};

} // namespace

QCoro::Task<> showVideoPlayer(QWidget *context, QString url, QString title, std::optional<MediaSaveSpec> save)
{
    // The player reads any address it is given, a local file too: only the web's are played.
    if (!NetImageLoader::isWebAddress(url))
        co_return;
    auto showing = showDesktopDialog(context, [url, title, save](DialogRoute *route) -> QWidget * {
        return escDismissible(new VideoPane(url, title, save, route));
    }, {.barrierColor = QColor(0, 0, 0, 242)});
    co_await std::move(showing);
}

QCoro::Task<> showMediaImages(QWidget *context, QStringList urls, int index, std::optional<MediaSaveSpec> save)
{
    if (!save) {
        auto showing = showImageViewer(context, urls, index);
        co_await std::move(showing);
        co_return;
    }
    QList<int> kept;
    for (int i = 0; i < urls.size(); ++i) {
        if (NetImageLoader::isWebAddress(urls.at(i)))
            kept.append(i);
    }
    const ImageViewerStart start = imageViewerStart(urls, index);
    if (start.urls.isEmpty())
        co_return;
    const MediaSaveSpec narrowed = save->pick(kept);
    auto showing = showDesktopDialog(context, [start, narrowed](DialogRoute *route) -> QWidget * {
        auto *viewer = new ImageViewerView(start.urls, start.index);
        viewer->setObjectName(QStringLiteral("mediaImageViewer"));
        QPointer<ImageViewerView> v(viewer);
        auto saving = std::make_shared<bool>(false);
        const QStringList shown = start.urls;
        const auto save = [v, narrowed, saving, shown] {
            if (!v || *saving)
                return;
            *saving = true;
            const int i = v->current();
            async::detach([](QPointer<ImageViewerView> view, MediaSaveSpec spec, QString url, int at,
                             std::shared_ptr<bool> busy) -> QCoro::Task<> {
                auto running = saveMediaAs(view, false, spec, url, at);
                co_await std::move(running);
                *busy = false;
            }(v, narrowed, shown.value(i), i, saving));
        };
        QWidget *button = saveButton(save);
        button->setParent(viewer);
        auto *keys = new QShortcut(QKeySequence::Save, viewer);
        QObject::connect(keys, &QShortcut::activated, viewer, save);
        viewer->installEventFilter(new KeepTopRight(viewer, button));
        (void)route;
        return viewer;
    }, {.barrierColor = QColor(0, 0, 0, 237)});
    co_await std::move(showing);
}

VideoTile::VideoTile(QString url, QString thumbUrl, int durationSeconds, std::optional<MediaSaveSpec> save, qreal size,
                     QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_duration(durationSeconds), m_save(std::move(save)), m_size(size)
{
    setObjectName(QStringLiteral("videoTile"));
    setFixedSize(int(size), int(size));
    setCursor(Qt::PointingHandCursor);
    if (!thumbUrl.isEmpty()) {
        QPointer<VideoTile> self(this);
        NetImageLoader::instance().load(thumbUrl, this, [self](const QImage &image) {
            if (!self)
                return;
            self->m_cover = image;
            self->update();
        }, NetThumbs::fitFor(QSizeF(size, size)));
    }
}

QSize VideoTile::sizeHint() const
{
    return {int(m_size), int(m_size)};
}

void VideoTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    p.fillRect(rect(), AT::card());
    if (!m_cover.isNull()) {
        const QSizeF s = QSizeF(m_cover.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), m_cover);
    }
    p.fillRect(QRectF(0, height() - 26, width(), 26), QColor(0, 0, 0, 120));
    p.setPen(Qt::white);
    p.setFont(kit::uiFont(11, 600));
    QString text = QStringLiteral("▶");
    if (m_duration >= 1)
        text += u' ' + QString::number(m_duration / 60) + u':' + QString::number(m_duration % 60).rightJustified(2, u'0');
    p.drawText(QRectF(rect()).adjusted(8, 0, -8, -6), Qt::AlignRight | Qt::AlignBottom, text);
}

void VideoTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        async::detach(showVideoPlayer(this, m_url, QString(), m_save));
}
