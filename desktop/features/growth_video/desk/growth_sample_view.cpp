/*
 * Shows a short sample video, or the panel that stands in for it, and plays it through an
 * exchangeable player. sync() is the way in: it compares the editor's current sample address with
 * the one last seen, drops the old player when they differ, and starts _open() as a detached
 * coroutine. rebuild() then recreates the whole body from the editor's state, the starting flag,
 * m_failed and the player, so no panel is ever updated in place. A serial number tells a resumed
 * opening whether it is still the current one. Frames travel from the media hooks into the
 * player's stored image, and the video box fetches that image when it paints.
 */
#include "desktop/features/growth_video/desk/growth_sample_view.h"

#include "desktop/app/system/media_engine.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"
#include "desktop/kit/base/kit_paint.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/growth_editor.h"

#include <QFuture>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

// --- the program's player -------------------------------------------------------

namespace {

// Adapts the media engine's callback player to an awaitable open(). The hooks write into this
// object, while the alive flag lives on the heap and can still be read after the object is gone.
class ModuleSamplePlayer final : public GvSamplePlayer {
public:
    ~ModuleSamplePlayer() override { *m_alive = false; }
    QCoro::Task<> open(QUrl url) override
    {
        // A copy in the coroutine's own frame: after the co_await it can be checked without
        // touching this, which may have been destroyed by then.
        const std::shared_ptr<bool> alive = m_alive;
        // Turns the two callbacks into one awaitable result. Promise and hooks are complete before
        // the source is set, so an outcome reported straight away is not missed; co_await then
        // finds a finished future.
        auto ready = std::make_shared<QPromise<bool>>();
        QFuture<bool> loaded = ready->future();
        ready->start();
        MediaPlayerHooks hooks;
        hooks.loaded = [ready](bool ok) {
            // The first outcome wins. A later loaded or failed call finds the future finished and
            // changes nothing.
            if (ready->future().isFinished())
                return;
            ready->addResult(ok);
            ready->finish();
        };
        hooks.failed = [ready](const QString &) {
            if (ready->future().isFinished())
                return;
            ready->addResult(false);
            ready->finish();
        };
        // Keeps just the latest frame. It is stored before onFrame runs, because the repaint that
        // onFrame asks for reads it back through frame().
        hooks.frame = [this](const QImage &image) {
            m_frame = image;
            if (onFrame)
                onFrame();
        };
        hooks.changed = [this] {
            // Loop: at the end start again.
            if (m_loop && m_player && m_wantPlay && !m_player->isPlaying() && m_player->duration() > 0 &&
                m_player->position() >= m_player->duration() - 80) {
                m_player->setPosition(0);
                m_player->play();
            }
        };
        m_player = mediaengine::createPlayer(true, hooks);
        if (!m_player)
            throw std::runtime_error(mediaengine::loadError().toStdString());
        m_player->setSource(url);
        const bool ok = co_await loaded;
        if (!*alive)
            co_return; // released meanwhile
        if (!ok || loaded.isCanceled())
            throw std::runtime_error("the sample cannot be played");
        // Set only after a successful load. The view shows its loading panel until this is true.
        m_initialized = true;
    }
    void setLooping(bool on) override { m_loop = on; }
    void play() override
    {
        // Without a player yet, the call just records the wish.
        m_wantPlay = true;
        if (m_player)
            m_player->play();
    }
    void pause() override
    {
        // Cleared before the player pauses, so that a change reported during the pause does not
        // trigger the loop's restart.
        m_wantPlay = false;
        if (m_player)
            m_player->pause();
    }
    bool isInitialized() const override { return m_initialized; }
    bool isPlaying() const override { return m_player && m_player->isPlaying(); }
    std::optional<double> aspectRatio() const override
    {
        // The ratio comes from the picture itself, so there is none before the first frame; the
        // video box then falls back to its own default.
        if (m_frame.isNull() || m_frame.height() == 0)
            return std::nullopt;
        return double(m_frame.width()) / m_frame.height();
    }
    QImage frame() const override { return m_frame; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<MediaModulePlayer> m_player;
    QImage m_frame;
    bool m_loop = false;
    bool m_wantPlay = false;
    bool m_initialized = false;
};

// A centred, wrapping white label. The opacity goes into the text colour alone, as alpha in the
// palette.
QLabel *line(const QString &text, int px, double opacity, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Plain text, because the task's error message is shown through here too and must not be read
    // as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    QPalette p = l->palette();
    QColor c(Qt::white);
    c.setAlphaF(float(opacity));
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    return l;
}

} // namespace

std::unique_ptr<GvSamplePlayer> makeGvSamplePlayer()
{
    return std::make_unique<ModuleSamplePlayer>();
}

// --- the view -----------------------------------------------------------------

// The playing sample at its aspect ratio in a dark rounded frame, with its badge.
class VideoBox : public QWidget {
public:
    VideoBox(GvSamplePlayer *player, QWidget *parent) : QWidget(parent), m_player(player)
    {
        setObjectName(QStringLiteral("gvSampleVideo"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 14, 14);
        p.setClipPath(clip);
        p.fillRect(rect(), QColor(0x11, 0x11, 0x11));
        const QImage frame = m_player ? m_player->frame() : QImage();
        const double ratio = m_player && m_player->aspectRatio() ? *m_player->aspectRatio() : 0.5625;
        // Fits the frame inside the box without cropping: full width first, and full height if
        // that turns out too tall. In a 180 by 180 box a ratio of 0.5625 gives 180 by 320, which
        // is too tall, so it becomes 101.25 by 180 with about 39 left free on each side.
        QSizeF box(width(), width() / ratio);
        if (box.height() > height())
            box = QSizeF(height() * ratio, height());
        const QRectF target(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
        if (!frame.isNull())
            p.drawImage(target, frame);
        const QString badge = QStringLiteral("样片 · 低清");
        QFont f = font();
        f.setPixelSize(10);
        p.setFont(f);
        const QRectF pill(8, 8, QFontMetricsF(f).horizontalAdvance(badge) + 14, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 115));
        p.drawRoundedRect(pill, 9, 9);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, badge);
    }

private:
    // Not owned. The view replaces or hides this box before it releases the player.
    GvSamplePlayer *m_player;
};

GrowthSampleView::GrowthSampleView(Fields fields, QWidget *parent) : QWidget(parent), m_f(std::move(fields))
{
    setObjectName(QStringLiteral("growthSampleView"));
    // Callers may supply their own source of players; the media engine's player is the default.
    if (!m_f.players)
        m_f.players = &makeGvSamplePlayer;
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    sync(m_f.starting);
}

GrowthSampleView::~GrowthSampleView() = default;

void GrowthSampleView::sync(bool starting)
{
    m_f.starting = starting;
    GrowthEditor *e = m_f.editor;
    QUrl wanted;
    if (e && e->sampleTask && e->sampleReady() && e->sampleTask->resultUrl)
        wanted = QUrl(*e->sampleTask->resultUrl);
    // An unchanged address keeps the running player, so repeated calls neither restart the video
    // nor retry one that failed. When the sample is no longer ready the address becomes empty,
    // which also counts as a change and releases the player.
    if (wanted != m_address) {
        m_address = wanted;
        std::unique_ptr<GvSamplePlayer> old = std::move(m_player);
        ++m_openSerial; // an opening still running is no longer the current one
        m_video = nullptr;
        rebuild(); // nothing refers to the old player any more
        old.reset();
        m_failed = false;
        const QString scheme = wanted.scheme().toLower();
        if (!wanted.isEmpty() && (scheme == u"http" || scheme == u"https"))
            async::detach(_open(wanted));
    }
    rebuild();
}

QCoro::Task<> GrowthSampleView::_open(QUrl url)
{
    // The view can be destroyed during the co_await, so after it no member may be touched until
    // this pointer has been checked.
    QPointer<GrowthSampleView> self(this);
    m_player = m_f.players();
    GvSamplePlayer *player = m_player.get();
    // Each opening takes its own number. If this one holds 3 and the address changes, sync()
    // raises the serial to 4 and the next opening to 5; when this one resumes it sees 5 and ends.
    // Past that check the local player pointer is still valid, since sync() raises the serial
    // whenever it moves the player away.
    const quint64 serial = ++m_openSerial;
    // Goes through m_video instead of capturing a box, because every rebuild replaces the box and
    // other states have none.
    player->onFrame = [self] {
        if (self && self->m_video)
            self->m_video->update();
    };
    bool ok = true;
    try {
        co_await player->open(url);
    } catch (...) {
        ok = false;
    }
    // Gone, or another address took over meanwhile: this opening ends here.
    if (!self || self->m_openSerial != serial)
        co_return;
    if (!ok) {
        m_failed = true;
        rebuild();
        co_return;
    }
    player->setLooping(true);
    // The player is initialized now, so this rebuild creates the video box. Playing starts
    // afterwards, when the box is there to receive frames.
    rebuild();
    player->play();
}

bool GrowthSampleView::showsVideo() const
{
    return m_video != nullptr;
}

QString GrowthSampleView::stateText() const
{
    return m_state;
}

void GrowthSampleView::mousePressEvent(QMouseEvent *event)
{
    // The box's geometry is relative to the body. It can be compared with the view's coordinates
    // because the body fills the layout, which has no margins, and so starts at the view's origin.
    if (m_video && m_player && m_video->geometry().contains(event->position().toPoint())) {
        if (m_player->isPlaying())
            m_player->pause();
        else
            m_player->play();
        return;
    }
    QWidget::mousePressEvent(event);
}

void GrowthSampleView::rebuild()
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        // Deleted later, since a rebuild may be reached from a click on one of the body's own
        // buttons, which must outlive its signal. Until then the body is hidden and detached, so
        // an old video box does not paint from its player pointer.
        m_body->deleteLater();
    }
    m_video = nullptr;
    GrowthEditor *e = m_f.editor;
    const double w = m_f.width;
    // Square for the ratio 1:1, otherwise upright 9:16: a width of 270 gives a height of 480.
    const double h = e && e->config.ratio == u"1:1" ? w : w * 16 / 9;
    auto *body = new QWidget(this);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    QStringList lines;
    QWidget *panel = nullptr;
    // Opens with a stretch above the rows. Each caller adds its rows to the returned layout and
    // closes with a second stretch, which centres them vertically.
    const auto darkPanel = [&] {
        // The dark panel of the sample's states: #1C1C1E with 14-px corners.
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addStretch(1);
        auto *box = new kit::Box(content, kit::BoxLook{QColor(0x1C, 0x1C, 0x1E), {}, 14}, QMargins(14, 14, 14, 14), body);
        box->setObjectName(QStringLiteral("gvSamplePanel"));
        box->setFixedSize(int(w), int(h));
        return std::pair{box, inner};
    };
    const auto darkButton = [&](QWidget *box, QVBoxLayout *inner, const QString &label, bool enabled) {
        auto *b = new QPushButton(label, box);
        b->setObjectName(QStringLiteral("gvSampleButton"));
        // The drawer's keys (← → Esc) stay the drawer's after a click: a button with the focus
        // would take the arrows as focus moves.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(32);
        b->setEnabled(enabled);
        b->setStyleSheet(enabled ? QStringLiteral("QPushButton{background:#EFE7D6;color:#1C1C1E;border-radius:16px;"
                                                  "font-size:12px;font-weight:600;padding:0 14px;}")
                                 : QStringLiteral("QPushButton{background:rgba(255,255,255,31);color:rgba(255,255,255,128);"
                                                  "border-radius:16px;font-size:12px;font-weight:600;padding:0 14px;}"));
        if (enabled)
            connect(b, &QPushButton::clicked, this, [this] {
                if (m_f.onStart)
                    m_f.onStart();
            });
        inner->addWidget(b, 0, Qt::AlignHCenter);
    };
    // With a limit of 10, the button works at 9 used samples and is disabled at 10.
    const bool canStart = e && e->sampleUsed < e->sampleLimit && m_f.onStart;
    // The order of the branches matters. This one catches a missing editor, so the later ones may
    // use it unchecked, and a start in progress takes precedence over an outdated sample. The
    // player's state is considered only once the sample itself is neither pending nor failed.
    if (!e || (!e->sampleFresh() && !m_f.starting)) {
        auto [box, inner] = darkPanel();
        lines = {!e || !e->sampleTask ? QStringLiteral("先看前 5 秒的真实效果") : QStringLiteral("设置改过了,这版样片作废了")};
        inner->addWidget(line(lines.first(), 13, 1, box));
        darkButton(box, inner, canStart ? QStringLiteral("先看 5 秒样片") : QStringLiteral("今天次数用完了"), canStart);
        inner->addStretch(1);
        panel = box;
    } else if (m_f.starting || e->sampleActive()) {
        auto [box, inner] = darkPanel();
        auto *spin = new Spinner(22, 2, Qt::white, box);
        spin->setObjectName(QStringLiteral("gvSampleSpinner"));
        inner->addWidget(spin, 0, Qt::AlignHCenter);
        inner->addSpacing(10);
        lines.append(QStringLiteral("样片生成中,大约 10 秒"));
        if (e->sampleTask && e->sampleTask->queueAhead.value_or(0) > 0)
            lines.append(QStringLiteral("前面还有 ") + QString::number(*e->sampleTask->queueAhead) + QStringLiteral(" 条"));
        lines.append(QStringLiteral("可以先回编排,好了按钮上有红点"));
        for (int i = 0; i < lines.size(); ++i)
            inner->addWidget(line(lines[i], i == 0 ? 13 : 11, i == 0 ? 1 : 0.7, box));
        inner->addStretch(1);
        panel = box;
    } else if (e->sampleFailed()) {
        auto [box, inner] = darkPanel();
        lines.append(QStringLiteral("样片没出来,不影响生成高清版"));
        // An error of nothing but white space counts as none and adds no line.
        const QString error = e->sampleTask->error ? text::trim(*e->sampleTask->error) : QString();
        if (!error.isEmpty())
            lines.append(error);
        for (int i = 0; i < lines.size(); ++i)
            inner->addWidget(line(lines[i], i == 0 ? 13 : 11, i == 0 ? 1 : 0.7, box));
        // A retry is bound by the same allowance as a first start.
        darkButton(box, inner, QStringLiteral("重试"), canStart);
        inner->addStretch(1);
        panel = box;
    } else if (m_failed) {
        auto [box, inner] = darkPanel();
        lines = {QStringLiteral("样片放不出来,稍后再试")};
        inner->addWidget(line(lines.first(), 13, 1, box));
        inner->addStretch(1);
        panel = box;
    } else if (m_player && m_player->isInitialized()) {
        m_video = new VideoBox(m_player.get(), body);
        m_video->setFixedSize(int(w), int(h));
        panel = m_video;
    } else {
        // The video is still loading.
        auto [box, inner] = darkPanel();
        auto *spin = new Spinner(22, 2, Qt::white, box);
        spin->setObjectName(QStringLiteral("gvSampleSpinner"));
        inner->addWidget(spin, 0, Qt::AlignHCenter);
        inner->addStretch(1);
        panel = box;
    }
    col->addWidget(panel, 0, Qt::AlignHCenter);
    // Under the panel, on the drawer's own surface: dim lines and a text button.
    const auto dimLine = [body](const QString &text) {
        QLabel *l = line(text, 11, 1, body);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, AT::textDim);
        l->setPalette(p);
        return l;
    };
    col->addWidget(dimLine(QStringLiteral("字幕、音乐都是最终效果,只是画质低")));
    col->addWidget(dimLine(QStringLiteral("大约 10 秒出来;每天最多看 ") + QString::number(e ? e->sampleLimit : 10) +
                           QStringLiteral(" 次")));
    auto *back = new QPushButton(QStringLiteral("‹ 回到即时预览"), body);
    back->setObjectName(QStringLiteral("gvSampleBack"));
    // No focus either: hidden by its own click, it would send the focus on out of the drawer.
    back->setFocusPolicy(Qt::NoFocus);
    back->setFlat(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;font-size:12px;"
                                       "font-weight:600;padding:4px 8px;}QPushButton:hover{color:%2;}")
                            .arg(AT::textMut.name(QColor::HexArgb), AT::text.name(QColor::HexArgb)));
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_f.onBack)
            m_f.onBack();
    });
    col->addWidget(back, 0, Qt::AlignHCenter);
    // The state text is the panel's lines joined by line breaks. It is empty for the playing
    // video, and also while the video loads, as that panel has only a spinner.
    m_state = m_video ? QString() : lines.join(u'\n');
    m_body = body;
    m_layout->addWidget(body);
    // Qt shows children together with their parent, but a child added to a parent that is already
    // visible needs its own show().
    if (isVisible())
        body->show();
}
