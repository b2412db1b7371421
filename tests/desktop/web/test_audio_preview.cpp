// Audio previews over a fake player: one preview plays at a time, a failed load
// toasts and leaves the button idle.

#include "desktop/features/uploads/audio_preview.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/net/errors.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QHBoxLayout>
#include <QtTest>
#include <qcoro/qcorotimer.h>

using namespace mewstead::test;

namespace {

class FakePlayer : public AudioPlayer {
public:
    static inline QList<FakePlayer *> live;
    explicit FakePlayer(QUrl url) : m_url(std::move(url)) { live << this; }
    ~FakePlayer() override { live.removeAll(this); }

    QCoro::Task<> initialize() override
    {
        // The delay keeps the load pending after toggle() returns, so the tests can observe the
        // loading state and press buttons during it.
        const std::chrono::milliseconds loadTime(20);
        co_await QCoro::sleepFor(loadTime);
        // The failure is chosen by the address: a path such as /broken.mp3 throws after the delay,
        // so it arrives asynchronously like a real load error.
        if (m_url.path().contains(QStringLiteral("broken")))
            throw PlainException(QStringLiteral("unsupported format"));
        v.duration = 3000;
    }
    void play() override { set(true); }
    void pause() override { set(false); }
    void seek(qint64 ms) override
    {
        v.position = ms;
        Q_EMIT changed();
    }
    AudioPlayerValue value() const override { return v; }
    void set(bool playing)
    {
        v.playing = playing;
        Q_EMIT changed();
    }
    // Public so that a test can change the position without emitting changed().
    AudioPlayerValue v;
    QUrl m_url;
};

} // namespace

class TestAudioPreview : public QObject {
    Q_OBJECT

    QWidget *m_window = nullptr;

    AudioPreviewButton *button(const QString &url)
    {
        // The window is the parent, so deleting it in cleanup() also destroys the button.
        auto *b = new AudioPreviewButton(url, QStringLiteral("试听"), m_window);
        m_window->layout()->addWidget(b);
        b->show();
        return b;
    }
    // For a person to look at: <build>/screenshots/.
    static void shoot(QWidget *w, const QString &name)
    {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        // Lets pending layout and state changes settle before the window is grabbed.
        QCoreApplication::processEvents();
        w->grab().scaled(w->size() * 2).save(dir + u'/' + name);
    }
    int toasts() const
    {
        return int(OverlayHost::of(m_window)->toastLayer()->findChildren<ToastView *>().size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        AudioPreviewButton::setPlayerFactory([](const QUrl &url) { return std::make_unique<FakePlayer>(url); });
    }
    void cleanupTestCase() { AudioPreviewButton::setPlayerFactory(nullptr); }
    void init()
    {
        m_window = new QWidget;
        // button() adds to this layout, so it must exist before a test body runs.
        new QHBoxLayout(m_window);
        QPalette pal = m_window->palette();
        pal.setColor(QPalette::Window, AT::bg);
        m_window->setPalette(pal);
        m_window->setAutoFillBackground(true);
        m_window->resize(400, 200);
        OverlayHost::ensure(m_window);
        m_window->show();
    }
    void cleanup()
    {
        delete m_window;
        // The window's buttons are already destroyed here, so an entry still in the list is a
        // player that outlived its button.
        QVERIFY(FakePlayer::live.isEmpty());
    }

    void secondPreviewPausesTheFirst()
    {
        auto *a = button(QStringLiteral("https://cdn.example/a.mp3"));
        auto *b = button(QStringLiteral("https://cdn.example/b.mp3"));
        a->toggle();
        // Compared without waiting, because toggle() must enter loading synchronously; playing
        // follows only after the event loop has run the timer.
        QCOMPARE(a->state(), AudioPreviewButton::State::loading);
        QTRY_COMPARE(a->state(), AudioPreviewButton::State::playing);
        a->player()->seek(1200);

        b->toggle();
        // A must pause as soon as B is pressed, not when B's load finishes.
        QCOMPARE(a->state(), AudioPreviewButton::State::paused);
        QTRY_COMPARE(b->state(), AudioPreviewButton::State::playing);
        QCOMPARE(AudioPreviewButton::activePreview(), b);

        shoot(m_window, QStringLiteral("audio_preview_paused_and_playing.png"));

        // Pressing A again resumes where it stopped, and B stops.
        a->toggle();
        QTRY_COMPARE(a->state(), AudioPreviewButton::State::playing);
        QCOMPARE(b->state(), AudioPreviewButton::State::paused);
        QCOMPARE(a->player()->value().position, 1200);

        // At the end of the track the button shows play and starts again from the beginning.
        auto *fake = static_cast<FakePlayer *>(a->player());
        // 3000 equals the duration set by initialize(). Writing it directly emits nothing, so
        // set(false) announces the end position and the stop in a single change. The position can
        // only be 0 afterwards if the button rewound the player while handling that signal.
        fake->v.position = 3000;
        fake->set(false);
        QCOMPARE(fake->v.position, 0);
        QCOMPARE(a->state(), AudioPreviewButton::State::paused);

        // Removing a playing button leaves no player behind.
        a->toggle();
        QTRY_COMPARE(a->state(), AudioPreviewButton::State::playing);
        delete a;
        QCOMPARE(AudioPreviewButton::activePreview(), nullptr);
        // The one left is B's: a paused preview keeps its player.
        QCOMPARE(FakePlayer::live.size(), 1);
    }

    void loadFailureToastsAndReturnsToIdle()
    {
        auto *b = button(QStringLiteral("https://cdn.example/broken.mp3"));
        b->toggle();
        QCOMPARE(b->state(), AudioPreviewButton::State::loading);
        b->toggle(); // no second load while one runs
        QTRY_COMPARE(b->state(), AudioPreviewButton::State::idle);
        // A single toast also shows that the press during loading started no second load.
        QCOMPARE(toasts(), 1);
        QVERIFY(FakePlayer::live.isEmpty());
        // The next press tries again.
        b->toggle();
        QCOMPARE(b->state(), AudioPreviewButton::State::loading);
        QTRY_COMPARE(b->state(), AudioPreviewButton::State::idle);
    }

    // The service's voice-over and music addresses reach the player only as web addresses: a raw
    // connection or a local file is never opened, and the press says the audio did not load, as a
    // failed load does: the preview that was playing stops first.
    void onlyWebAddressesPlay_data()
    {
        // Qt Test runs the test once per row, with init() and cleanup() around each, so toast
        // counts start afresh.
        QTest::addColumn<QString>("url");
        QTest::newRow("raw tcp") << QStringLiteral("tcp://127.0.0.1:9/");
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("bare path") << QStringLiteral("/tmp/voice.mp3");
        QTest::newRow("resource") << QStringLiteral("qrc:/sound.mp3");
        // The scheme is acceptable here, so checking the scheme alone would let this row through.
        QTest::newRow("no host") << QStringLiteral("https:///x.mp3");
    }
    void onlyWebAddressesPlay()
    {
        QFETCH(QString, url);
        auto *a = button(QStringLiteral("https://cdn.example/a.mp3"));
        a->toggle();
        QTRY_COMPARE(a->state(), AudioPreviewButton::State::playing);
        // Counting starts once A already has its player, so made covers only the address under
        // test.
        int made = 0;
        AudioPreviewButton::setPlayerFactory([&made](const QUrl &u) {
            ++made;
            return std::make_unique<FakePlayer>(u);
        });
        auto *b = button(url);
        tapInnermost(b);
        // Checked right after the tap: the refusal is immediate and never passes through loading.
        QCOMPARE(b->state(), AudioPreviewButton::State::idle);
        QCOMPARE(made, 0);
        QCOMPARE(toasts(), 1);
        QCOMPARE(a->state(), AudioPreviewButton::State::paused);
        AudioPreviewButton::setPlayerFactory([](const QUrl &u) { return std::make_unique<FakePlayer>(u); });
    }

    void onlyOnePlaysWhenAnotherStartsDuringALoad()
    {
        auto *a = button(QStringLiteral("https://cdn.example/a.mp3"));
        auto *b = button(QStringLiteral("https://cdn.example/b.mp3"));
        a->toggle();
        b->toggle(); // while A is still loading
        // Both loads overlap, and A's began first. A must still end up paused, since B was pressed
        // last.
        QTRY_COMPARE(b->state(), AudioPreviewButton::State::playing);
        QTRY_COMPARE(a->state(), AudioPreviewButton::State::paused);
        QCOMPARE(AudioPreviewButton::activePreview(), b);
    }
};

MEWSTEAD_TEST(TestAudioPreview)
#include "test_audio_preview.moc"
