// The review player on a real clip: a 2-s VP8 clip in WebM, written by ffmpeg at
// test time, played through the program's media module to the cut, and from an
// in-point where the backend knows the clip's length. Skipped with its reason where ffmpeg, the module or a backend is missing.
//
// It runs in a CTest entry of its own (test_features_review_clip), which names the
// backend before the process starts: the backend's threads read the environment,
// so nothing may change it once they run (a shard's fixtures do), and Qt 6.4's
// FFmpeg backend opens a source on the calling thread, so the clip is a file.
#include "tests/desktop/features/content/review_fakes.h"
#include "tests/support/test_registry.h"

#include "desktop/app/system/media_engine.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <qcoro/qcorotask.h>

using namespace reviewfakes;

namespace {

// Writes the clip straight into a file, so that the muxer goes back and records the
// file's length and its index (a clip streamed through a pipe has neither).
QString writeClip(const QString &dir, QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        *why = QStringLiteral("ffmpeg is not installed");
        return {};
    }
    const QString path = dir + QStringLiteral("/clip.webm");
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=size=180x320:rate=25:duration=2"), QStringLiteral("-c:v"),
             QStringLiteral("libvpx"), QStringLiteral("-b:v"), QStringLiteral("300k"), QStringLiteral("-pix_fmt"),
             QStringLiteral("yuv420p"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *why = QStringLiteral("ffmpeg wrote no VP8 clip: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return path;
}

} // namespace

class TestReviewClip : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_url;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            QSKIP("runs as test_features_review_clip, which names the media backend at start");
        if (!mediaengine::module())
            QSKIP(qPrintable(QStringLiteral("no media module: ") + mediaengine::loadError()));
        QString why;
        const QString path = writeClip(m_dir.path(), &why);
        if (path.isEmpty())
            QSKIP(qPrintable(why));
        m_url = QUrl::fromLocalFile(path).toString();
    }

    // The handle opens the clip and shows its pictures.
    void handleShowsTheClip()
    {
        MediaHandlePtr h = QCoro::waitFor(openMediaAt(m_url));
        if (!h)
            QSKIP("the media backend cannot play VP8 in WebM here");
        QVERIFY(h->ready());
        h->play();
        QTRY_VERIFY_WITH_TIMEOUT(!h->frame().isNull(), 10000);
        QCOMPARE(h->frame().size(), QSize(180, 320));
        QCOMPARE(h->aspect(), 180.0 / 320.0);
        QTRY_VERIFY_WITH_TIMEOUT(h->position() > 0, 10000);
        h->dispose();
    }

    // A 600-ms shot: the clip's clock moves the playhead and the cut ends the film.
    void playsTheCut()
    {
        auto editor = editorOf(docOf({{1, 600, true}}));
        ReviewPlayerController player(clipAt(m_url), EditorControllerDocSource::asDocSource(editor.get()), seams());
        QCoro::waitFor(player.ensureBooted());
        if (player.stageMessage())
            QSKIP(qPrintable(QStringLiteral("the clip does not open: ") + *player.stageMessage()));
        MediaHandlePtr h = player.currentHandle();
        QVERIFY(h);
        QCoro::waitFor(player.play());
        QVERIFY(player.playing());
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.ended(), 10000);
        QCOMPARE(player.position(), 600);
        QVERIFY(!h->frame().isNull());
        player.dispose();
    }

    // From 1.0 s into the clip: the player seeks to the in-point before it plays. Qt 6.4's
    // FFmpeg backend knows no length of a Matroska stream (WebM keeps it for the whole
    // file only) and then does not seek: skipped there, with that reason.
    void startsAtTheInPoint()
    {
        EdlDoc d = docOf({{1, 600, true}});
        d.shots[0].srcInMs = 1000;
        auto editor = editorOf(std::move(d));
        ReviewPlayerController player(clipAt(m_url), EditorControllerDocSource::asDocSource(editor.get()), seams());
        QCoro::waitFor(player.ensureBooted());
        MediaHandlePtr h = player.currentHandle();
        if (!h)
            QSKIP("the clip does not open");
        if (!QTest::qWaitFor([&] { return h->duration() > 0; }, 3000))
            QSKIP("the media backend reports no length for this clip, and seeks nowhere without one");
        QTRY_VERIFY_WITH_TIMEOUT(h->position() >= 950, 10000);
        QVERIFY2(h->position() <= 1100, qPrintable(QString::number(h->position())));
        QCoro::waitFor(player.play());
        QTRY_VERIFY_WITH_TIMEOUT(player.ended(), 10000);
        QVERIFY2(h->position() >= 1300, qPrintable(QString::number(h->position())));
        player.dispose();
    }

private:
    static ReviewPlayerController::ClipOf clipAt(const QString &url)
    {
        return [url](qint64) -> std::optional<QJsonObject> { return QJsonObject{{QStringLiteral("raw_url"), url}}; };
    }
    static ReviewPlayerSeams seams()
    {
        ReviewPlayerSeams s;
        s.open = [](QString u) { return openMediaAt(u); };
        return s;
    }
};

MEWSTEAD_TEST(TestReviewClip)
#include "test_review_clip.moc"
