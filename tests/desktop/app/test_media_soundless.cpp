// Sound on a machine without a sound device: the program's media module plays it
// muted (Qt 6.4's FFmpeg backend ended the process from its audio thread when it
// opened a sound output there), and the note is told once a run.
//
// It runs in a CTest entry of its own (test_app_media_soundless), which names the
// backend before the process starts: the backend's threads read the environment.
// Skipped where the module cannot be loaded or the machine has a sound device.

#include "desktop/app/system/media_engine.h"
#include "tests/desktop/app/media_samples.h"
#include "tests/support/test_registry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

using mewstead::test::writeTone;

// A 2-s VP8 clip with a Vorbis sound track, as a film of the review desk has; empty without ffmpeg.
QString writeClipWithSound(const QString &dir)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return {};
    const QString path = dir + QStringLiteral("/film.webm");
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"), QStringLiteral("testsrc=size=180x320:rate=25:duration=2"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"),
             QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-b:v"), QStringLiteral("300k"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
             path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return path;
}

} // namespace

class TestMediaSoundless : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_notes;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            QSKIP("runs as test_app_media_soundless, which names the media backend at start");
        if (!mediaengine::module())
            QSKIP(qPrintable(QStringLiteral("no media module: ") + mediaengine::loadError()));
        QVERIFY(m_dir.isValid());
        mediaengine::setSoundlessNotice([this](const QString &note) { m_notes << note; });
    }
    void cleanupTestCase() { mediaengine::setSoundlessNotice({}); }

    void playsMuted_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("path");
        QTest::newRow("a tone") << false << writeTone(m_dir.path());
        QTest::newRow("a film with sound") << true << writeClipWithSound(m_dir.path());
    }
    // The media plays on to its end, without sound, and the note comes with the first player alone.
    void playsMuted()
    {
        QFETCH(bool, video);
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP("ffmpeg is not installed, or wrote no clip");
        bool loaded = false;
        qint64 furthest = 0; // the position may go back to the start at the end
        MediaModulePlayer *playing = nullptr;
        MediaPlayerHooks hooks;
        hooks.loaded = [&loaded](bool ok) { loaded = loaded || ok; };
        hooks.changed = [&] {
            if (playing)
                furthest = std::max(furthest, playing->position());
        };
        std::unique_ptr<MediaModulePlayer> player = mediaengine::createPlayer(video, std::move(hooks));
        QVERIFY(player);
        playing = player.get();
        if (player->hasSound())
            QSKIP("this machine has a sound device");
        player->setSource(QUrl::fromLocalFile(path));
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(furthest >= 1500, 20000);
        QCOMPARE(m_notes, QStringList{mediaengine::soundlessNote()});
    }
};

MEWSTEAD_TEST(TestMediaSoundless)
#include "test_media_soundless.moc"
