/*
 * Previews one audio address per button through a player made by a replaceable factory. A press
 * goes from toggle to runToggle, which pauses the preview that holds the stage, loads this
 * button's player on first use and starts it. The buttons share one pointer to the latest claimant
 * of the stage. Player changes come back through onPlayerChanged, and rebuild replaces the visible
 * content to match the loading and playing state.
 */
#include "desktop/features/uploads/audio_preview.h"

#include "desktop/app/system/media_engine.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <qcoro/qcorofuture.h>

namespace {

// Material Icons code points of the two marks (play_arrow, stop).
constexpr char32_t kPlayGlyph = 0xE037;
constexpr char32_t kStopGlyph = 0xE047;

struct AudioPreviewStyle {
    QMargins padding{8, 6, 8, 6};
    qreal radius = 10;
    qreal glyphPx = 14;
    qreal spinnerPx = 12;
    qreal spinnerStroke = 1.6;
    int gap = 4;
    qreal labelPx = 11;
    qreal playingBorderAlpha = 0.35;
};

const AudioPreviewStyle &previewStyle()
{
    static const AudioPreviewStyle s;
    return s;
}

// The stage holder, shared by the buttons. Pausing does not clear it, and the guarded pointer
// turns null by itself when the button is destroyed.
QPointer<AudioPreviewButton> &active()
{
    static QPointer<AudioPreviewButton> button;
    return button;
}

AudioPlayerFactory &factory()
{
    static AudioPlayerFactory f = makeMediaAudioPlayer;
    return f;
}

// The program's sound module behind the previews (loaded on the first preview).
class MediaAudioPlayer : public AudioPlayer {
public:
    explicit MediaAudioPlayer(const QUrl &url) : m_url(url) {}

    // Turns the engine's callbacks into one awaitable result. The first report, loaded or failed,
    // settles the promise; later ones, such as an error during playback, find it finished and are
    // ignored.
    QCoro::Task<> initialize() override
    {
        // Shared ownership, because the hooks keep the promise and may still fire after this
        // coroutine has ended.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> ready = promise->future();
        auto settle = [promise](const QString &failure) {
            if (promise->future().isFinished())
                return;
            if (!failure.isEmpty())
                promise->setException(std::make_exception_ptr(PlainException(failure)));
            promise->finish();
        };
        MediaPlayerHooks hooks;
        QPointer<MediaAudioPlayer> self(this);
        hooks.changed = [self] {
            if (self)
                Q_EMIT self->changed();
        };
        hooks.loaded = [settle](bool ready) { settle(ready ? QString() : QStringLiteral("invalid media")); };
        hooks.failed = [settle](const QString &text) { settle(text.isEmpty() ? QStringLiteral("error") : text); };
        m_player = mediaengine::createPlayer(false, std::move(hooks));
        if (!m_player)
            throw PlainException(mediaengine::loadError());
        // The source is set only after the hooks are in place, so a report that comes at once is
        // not lost.
        m_player->setSource(m_url);
        co_await ready;
        ready.waitForFinished(); // rethrows the failure
    }
    void play() override
    {
        // Until initialize has created the engine player, the controls do nothing and value()
        // reports zeros and not playing.
        if (m_player)
            m_player->play();
    }
    void pause() override
    {
        if (m_player)
            m_player->pause();
    }
    void seek(qint64 positionMs) override
    {
        if (m_player)
            m_player->setPosition(positionMs);
    }
    AudioPlayerValue value() const override
    {
        if (!m_player)
            return {};
        return {m_player->position(), m_player->duration(), m_player->isPlaying()};
    }

private:
    QUrl m_url;
    std::unique_ptr<MediaModulePlayer> m_player;
};

} // namespace

std::unique_ptr<AudioPlayer> makeMediaAudioPlayer(const QUrl &url)
{
    return std::make_unique<MediaAudioPlayer>(url);
}

// ---------------------------------------------------------------- button

AudioPreviewButton::AudioPreviewButton(QString url, std::optional<QString> label, QWidget *parent)
    : QWidget(parent), m_url(std::move(url)), m_label(std::move(label))
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

AudioPreviewButton::~AudioPreviewButton()
{
    // Only this button's own claim is withdrawn; another button may hold the stage by now.
    if (active() == this)
        active() = nullptr;
    if (m_player) {
        // Disconnected before the pause, since pausing can signal a change and that would rebuild
        // a button that is being destroyed.
        disconnect(m_player.get(), nullptr, this, nullptr);
        m_player->pause();
        m_player.reset();
    }
}

AudioPreviewButton *AudioPreviewButton::activePreview()
{
    return active().data();
}

void AudioPreviewButton::setPlayerFactory(AudioPlayerFactory f)
{
    // An empty function is replaced by the real maker, because runToggle calls the factory without
    // testing it.
    factory() = f ? std::move(f) : AudioPlayerFactory(makeMediaAudioPlayer);
}

bool AudioPreviewButton::playing() const
{
    return m_player && m_player->value().playing;
}

AudioPreviewButton::State AudioPreviewButton::state() const
{
    if (m_loading)
        return State::loading;
    if (!m_player)
        return State::idle;
    return playing() ? State::playing : State::paused;
}

void AudioPreviewButton::toggle()
{
    if (m_loading)
        return; // no handler while loading
    async::detach(runToggle());
}

// Runs one press. A playing preview is paused and nothing else happens; otherwise the button takes
// the stage, loads if it has no player yet, and plays. A player that loaded once is kept, so later
// presses resume without loading.
QCoro::Task<> AudioPreviewButton::runToggle()
{
    QPointer<AudioPreviewButton> self(this);
    if (playing()) {
        m_player->pause();
        rebuild();
        co_return;
    }
    AudioPreviewButton *other = active().data();
    if (other && other != this)
        other->stopByOther();
    // The stage is claimed before the load, so that a press elsewhere during the wait can be
    // noticed. If A is loading when B is pressed, active() is B once A is ready: A keeps its
    // loaded player but stays silent.
    active() = this;
    if (!m_player && !NetImageLoader::isWebAddress(m_url)) {
        // Only web addresses reach the player: the media engine would open a local file or a raw
        // connection as readily. The press fails as a load does, after stopping the other preview.
        rebuild();
        ToastOptions o;
        o.error = true;
        toast(this, QStringLiteral("音频加载失败"), o);
        co_return;
    }

    if (!m_player) {
        m_loading = true;
        rebuild();
        // The player stays in a local until it is ready, so a failed load leaves m_player empty
        // and the next press makes a new one.
        std::unique_ptr<AudioPlayer> player = factory()(QUrl(m_url));
        std::exception_ptr failure;
        try {
            co_await player->initialize();
        } catch (...) {
            // Kept for later, so that the check for a destroyed button comes before either outcome
            // touches a member.
            failure = std::current_exception();
        }
        if (!self)
            co_return; // the player goes with this frame
        m_loading = false;
        if (failure) {
            rebuild();
            ToastOptions o;
            o.error = true;
            toast(this, QStringLiteral("音频加载失败"), o);
            co_return;
        }
        m_player = std::move(player);
        connect(m_player.get(), &AudioPlayer::changed, this, &AudioPreviewButton::onPlayerChanged);
        // Another preview started while this one loaded: it keeps the stage.
        if (active() != this) {
            rebuild();
            co_return;
        }
    }
    m_player->play();
    rebuild();
}

// Called by the button that takes over. The player is paused, not released; a button that is still
// loading has none yet and is held back by the stage check after its load.
void AudioPreviewButton::stopByOther()
{
    if (m_player)
        m_player->pause();
    rebuild();
}

void AudioPreviewButton::onPlayerChanged()
{
    if (!m_player)
        return;
    const AudioPlayerValue v = m_player->value();
    // Playback reached its end: rewinding makes the next press start from the beginning. Stopped
    // at 3000 of 3000 ms it goes to 0, while a pause at 1200 keeps its place. An unknown duration
    // of 0 must not count as the end. If the seek signals again, position 0 no longer meets this
    // test.
    if (!v.playing && v.duration > 0 && v.position >= v.duration) {
        m_player->seek(0);
        rebuild();
        return;
    }
    // Position ticks change nothing on screen; a start or stop does.
    if (!m_content || m_content->property("shownPlaying").toBool() != v.playing)
        rebuild();
}

void AudioPreviewButton::rebuild()
{
    const AudioPreviewStyle &st = previewStyle();
    // Read once, so that glyph, label, colours and the shownPlaying property agree with each
    // other.
    const bool isPlaying = playing();

    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(st.gap);
    if (m_loading)
        rl->addWidget(new Spinner(st.spinnerPx, st.spinnerStroke, AT::accent));
    else {
        auto *glyph = new QLabel(QString::fromUcs4(isPlaying ? &kStopGlyph : &kPlayGlyph, 1));
        glyph->setFont(Glyphs::font(st.glyphPx));
        glyph->setAlignment(Qt::AlignCenter);
        QPalette pal = glyph->palette();
        pal.setColor(QPalette::WindowText, isPlaying ? AT::primary : AT::zinc400);
        glyph->setPalette(pal);
        glyph->setObjectName(QStringLiteral("audioPreviewGlyph"));
        rl->addWidget(glyph);
    }
    if (m_label) {
        auto *text = kit::text(isPlaying ? QStringLiteral("停") : *m_label, st.labelPx, 400,
                               isPlaying ? AT::text : AT::zinc400);
        text->setObjectName(QStringLiteral("audioPreviewLabel"));
        rl->addWidget(text);
    }

    kit::BoxLook look;
    look.radius = st.radius;
    look.fill = isPlaying ? AT::selectWash : AT::surface;
    look.outline = isPlaying ? kit::withAlpha(AT::primary, st.playingBorderAlpha) : AT::whiteA10;
    auto *box = new kit::Box(row, look, st.padding);

    QWidget *content = nullptr;
    if (m_loading) {
        content = new Interactive(box, InteractiveSettings{}); // inert: no feedback, no cursor
    } else {
        QPointer<AudioPreviewButton> self(this);
        content = new Clickable(box, [self] {
            if (self)
                self->toggle();
        });
    }
    // Records what is drawn; onPlayerChanged compares it with the player to skip rebuilds that
    // would change nothing.
    content->setProperty("shownPlaying", isPlaying);
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deletion is deferred because a rebuild can run inside the click handler of this very
        // widget: toggle runs up to its first wait before the click returns.
        m_content->deleteLater();
    }
    m_content = content;
    content->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout()->addWidget(content);
    // A child added to a parent that is already visible does not appear at once by itself.
    if (isVisible())
        content->show();
    Q_EMIT stateChanged();
}
