// The stand-in's videos: each a short Motion-JPEG clip in an AVI file, read
// back from the headers it was written with, the same bytes for the same cat in
// every world, and played by the program's own media module where one loads;
// a rendered growth film at its document's length and frame.

#include "desktop/app/system/media_engine.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_video.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QtEndian>

using namespace mewstead::test;

namespace {

// A status of 0 means that no answer came in time.
struct Fetched {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QByteArray contentRange;
};

// Gets a URL and waits for up to 20 seconds. The wait runs the event loop, which lets a loopback
// server on the same thread answer; a plain blocking wait would hang it. The token goes out bare
// as the Authorization header, and an empty token or range sends no header at all. An HTTP error
// such as 416 still comes back with its status and headers.
Fetched fetch(const QString &url, const QByteArray &token = {}, const QByteArray &range = {})
{
    QNetworkAccessManager net;
    QNetworkRequest request{QUrl(url)};
    if (!token.isEmpty())
        request.setRawHeader("Authorization", token);
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    QNetworkReply *reply = net.get(request);
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000))
        return {};
    Fetched f{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
              reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll(),
              reply->rawHeader("Content-Range")};
    reply->deleteLater();
    return f;
}

// The "data" of a JSON POST to the stand-in.
QJsonObject posted(const LoopbackServer &server, const standin::State &state, const QString &path, const QJsonObject &body)
{
    QNetworkAccessManager net;
    QNetworkRequest request{QUrl(server.baseUrl() + path)};
    request.setRawHeader("Authorization", state.token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = net.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A timeout, a body that isn't JSON and an answer without data give an empty object, so
    // callers notice by the values they miss.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000))
        return {};
    const QJsonObject data = QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject();
    reply->deleteLater();
    return data;
}

// The first video of a cat's media wall, as the wall lists it.
QString firstVideoOf(const LoopbackServer &server, const standin::State &state, qint64 catId)
{
    const Fetched wall = fetch(server.baseUrl() + QStringLiteral("/api/admin/cats/%1/media?kind=video").arg(catId), state.token.toUtf8());
    // A missing list and an empty one both give an empty string, which fails the callers' checks
    // on the file.
    const QJsonArray items = QJsonDocument::fromJson(wall.body).object().value("data").toObject().value("items").toArray();
    return items.isEmpty() ? QString() : items.first().toObject().value("url").toString();
}

// The JPEG of the first movie chunk.
QByteArray firstFrame(const QByteArray &avi)
{
    // After the four letters movi come the chunk's id, its length as four little-endian bytes, and
    // the JPEG: with movi at 220, the id is at 224, the length at 228 and the picture at 232.
    // Another id in that place gives an empty result.
    const qsizetype movi = avi.indexOf("movi");
    if (movi < 0 || avi.mid(movi + 4, 4) != "00dc")
        return {};
    return avi.mid(movi + 12, qFromLittleEndian<quint32>(avi.constData() + movi + 8));
}

} // namespace

class TestRunClips : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A growth film rendered from the editor's document is as long as its clips and
    // in the document's frame, in the task's answer, the project's and the file itself.
    void renderedFilmHasTheDocumentsShape_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QSize>("frame");
        // The longer side is 320: 320 × 9 / 16 = 180 gives the other.
        QTest::newRow("portrait") << QStringLiteral("9:16") << QSize(180, 320);
        QTest::newRow("landscape") << QStringLiteral("16:9") << QSize(320, 180);
        QTest::newRow("square") << QStringLiteral("1:1") << QSize(320, 320);
    }
    void renderedFilmHasTheDocumentsShape()
    {
        QFETCH(QString, ratio);
        QFETCH(QSize, frame);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        QJsonArray clips;
        // The id uses the count before the append, so the clips are c0, c1 and c2; together they
        // last 4 + 3 + 3 = 10 seconds.
        for (const int ms : {4000, 3000, 3000})
            clips.append(QJsonObject{{"id", QStringLiteral("c%1").arg(clips.size())}, {"kind", "photo"}, {"in", 0}, {"dur", ms}});
        // The plan is left empty, so the length can only come from the document's clips.
        const QJsonObject started = posted(server, state, QStringLiteral("/api/admin/cats/1001/growth-video/v2/render"),
                                           QJsonObject{{"sample", false}, {"doc", QJsonObject{{"v", 2}, {"ratio", ratio}, {"clips", clips}}}, {"plan", QJsonObject{}}});
        const QString task = QString::number(started.value("task").toObject().value("id").toInteger());
        QJsonObject done;
        // The task is asked for until it is done, five times at most; if it isn't by then, the
        // loop ends and the status check fails instead of waiting on.
        for (int i = 0; i < 5 && done.value("status").toString() != u"done"; ++i)
            done = QJsonDocument::fromJson(fetch(server.baseUrl() + QStringLiteral("/api/admin/growth-video/tasks/") + task, state.token.toUtf8()).body)
                       .object().value("data").toObject();
        QCOMPARE(done.value("status").toString(), QStringLiteral("done"));
        QCOMPARE(done.value("duration").toDouble(), 10.0);
        const QJsonObject project = QJsonDocument::fromJson(fetch(server.baseUrl() + QStringLiteral("/api/admin/growth-video/projects/") +
                                                                      QString::number(started.value("project_id").toInteger()),
                                                                  state.token.toUtf8()).body)
                                        .object().value("data").toObject();
        QCOMPARE(project.value("duration").toDouble(), 10.0);
        QCOMPARE(project.value("url").toString(), done.value("result_url").toString());
        const standin::AviInfo info = standin::readAvi(fetch(project.value("url").toString()).body);
        QVERIFY(info.valid);
        QCOMPARE(info.frame, frame);
        // The cast matters: whole-number division would drop a part of a second and let a film
        // that is a little too long pass.
        QCOMPARE(double(info.frames) / info.fps, 10.0);
    }

    // The film is as long as the editor's film: the plan's segments, the end card among them,
    // less the overlaps of its junctions; up to the 180 s a film holds.
    void renderedFilmIsAsLongAsItsPlan_data()
    {
        QTest::addColumn<QList<int>>("segments"); // ms; a last negative one is the end card
        QTest::addColumn<QStringList>("transitions");
        QTest::addColumn<double>("seconds");
        QTest::newRow("cuts only") << QList<int>{4000, 3000, 3000} << QStringList{"cut", "cut"} << 10.0;
        // The segments add up to 13 seconds and the film to 12.434, so the fade takes 0.566
        // seconds off, more than the 0.5 its junction asks for.
        QTest::newRow("a fade into the end card") << QList<int>{4000, 3000, 3000, -3000}
                                                  << QStringList{"cut", "cut", "fade"} << 12.434;
        QTest::newRow("90 s of clips") << QList<int>(30, 3000) << QStringList(29, QStringLiteral("cut")) << 90.0;
    }
    void renderedFilmIsAsLongAsItsPlan()
    {
        QFETCH(QList<int>, segments);
        QFETCH(QStringList, transitions);
        QFETCH(double, seconds);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        QJsonArray clips, segs, junctions;
        // The end card goes into the plan's segments, its sign turned, and not into the document's
        // clips. In the fade row the clips last 10 seconds and the plan's segments 13, so the
        // expected length shows that the plan was followed.
        for (const int ms : segments) {
            if (ms > 0)
                clips.append(QJsonObject{{"id", QStringLiteral("c%1").arg(clips.size())}, {"kind", "photo"}, {"in", 0}, {"dur", ms}});
            segs.append(ms > 0 ? QJsonObject{{"kind", "photo"}, {"dur", ms}} : QJsonObject{{"kind", "card"}, {"dur", -ms}});
        }
        for (const QString &t : transitions)
            junctions.append(QJsonObject{{"type", t}, {"dur", t == u"cut" ? 0 : 500}});
        const QJsonObject started = posted(server, state, QStringLiteral("/api/admin/cats/1001/growth-video/v2/render"),
                                           QJsonObject{{"sample", false},
                                                       {"doc", QJsonObject{{"v", 2}, {"clips", clips}}},
                                                       {"plan", QJsonObject{{"segments", segs}, {"transitions", junctions}}}});
        const QString task = QString::number(started.value("task").toObject().value("id").toInteger());
        QJsonObject done;
        for (int i = 0; i < 5 && done.value("status").toString() != u"done"; ++i)
            done = QJsonDocument::fromJson(fetch(server.baseUrl() + QStringLiteral("/api/admin/growth-video/tasks/") + task, state.token.toUtf8()).body)
                       .object().value("data").toObject();
        QCOMPARE(done.value("duration").toDouble(), seconds);
        const standin::AviInfo info = standin::readAvi(fetch(done.value("result_url").toString()).body);
        QVERIFY(info.valid);
        // A file holds whole frames and needn't match 12.434 seconds exactly, so it is compared to
        // the nearest second: 12 for that row.
        QCOMPARE(qRound(double(info.frames) / info.fps), qRound(seconds));
    }

    void wallVideosAreClips()
    {
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const QString url = firstVideoOf(server, state, 1001);
        QVERIFY(url.endsWith(QStringLiteral(".avi")));
        const Fetched clip = fetch(url);
        QCOMPARE(clip.status, 200);
        QCOMPARE(clip.contentType, QByteArray("video/x-msvideo"));
        const standin::AviInfo info = standin::readAvi(clip.body);
        QVERIFY(info.valid);
        QCOMPARE(info.codec, QByteArray("MJPG"));
        QCOMPARE(info.frame, QSize(240, 180));
        QCOMPARE(info.fps, 10);
        QCOMPARE(info.frames, 20);
        // The header's frame count, the chunks in the movie list and the index entries must agree;
        // a player uses the index to seek.
        QCOMPARE(info.chunks, info.frames);
        QCOMPARE(info.indexEntries, info.frames);
        QImage frame;
        QVERIFY(frame.loadFromData(firstFrame(clip.body), "JPG"));
        QCOMPARE(frame.size(), QSize(240, 180));
        QVERIFY(clip.body.size() < 400'000); // small enough to fetch at once

        // The same cat gives the same bytes in another world; another cat another clip.
        LoopbackServer other;
        standin::State second = standin::seed();
        standin::installRoutes(other, second);
        // Both worlds start from the same seed, so a difference would mean that the clip depends
        // on time, chance or the server's address.
        QCOMPARE(fetch(firstVideoOf(other, second, 1001)).body, clip.body);
        QVERIFY(fetch(firstVideoOf(other, second, 1002)).body != clip.body);
        // The download ticket of a video points at a clip as well.
        QVERIFY(standin::readAvi(fetch(QString(url).replace(QStringLiteral(".avi"), QStringLiteral("_lite.avi"))).body).valid);
    }

    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("cut short") << 0;
        QTest::newRow("an index entry off its chunk") << 1;
        QTest::newRow("a movie chunk that is no JPEG") << 2;
    }

    void brokenFilesAreRefused()
    {
        QFETCH(int, damage);
        QImage still(64, 64, QImage::Format_RGB32);
        still.fill(Qt::darkYellow);
        QByteArray avi = standin::clipOf(still, 0, standin::ClipShape{QSize(32, 24), 5, 3});
        // The undamaged clip is checked first, so that the refusal at the end comes from the
        // damage.
        QVERIFY(standin::readAvi(avi).valid);
        // The index follows the movie data, so the last match avoids a chance idx1 within the
        // pictures; movi is searched from the front for the like reason.
        const qsizetype idx1 = avi.lastIndexOf("idx1");
        const qsizetype movi = avi.indexOf("movi");
        switch (damage) {
        case 0:
            // The sizes in the file's headers now promise 20 bytes more than it has.
            avi.chop(20);
            break;
        case 1:
            // The index has an 8-byte chunk head, then entries of id, flags, offset and size, four
            // bytes each, so the first entry's offset lies at 8 + 8 = 16. Two more bytes point it
            // past the start of its chunk.
            qToLittleEndian<quint32>(qFromLittleEndian<quint32>(avi.constData() + idx1 + 16) + 2, avi.data() + idx1 + 16);
            break;
        case 2:
            // This is the first byte of the first JPEG, which has to be FF.
            avi[movi + 12] = 'x';
            break;
        }
        QVERIFY(!standin::readAvi(avi).valid);
    }

    // A player seeks, and plays a clip again from its start, by asking for a part of it.
    void clipsAreServedInParts_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first"); // -1: none
        QTest::addColumn<qint64>("length"); // -1: to the end
        QTest::newRow("none") << QByteArray() << 200 << qint64(0) << qint64(-1);
        QTest::newRow("a stretch") << QByteArray("bytes=100-199") << 206 << qint64(100) << qint64(100);
        QTest::newRow("from a byte on") << QByteArray("bytes=224-") << 206 << qint64(224) << qint64(-1);
        QTest::newRow("the last bytes") << QByteArray("bytes=-50") << 206 << qint64(-50) << qint64(50);
        QTest::newRow("past the end") << QByteArray("bytes=99999999-") << 416 << qint64(-1) << qint64(0);
        // A unit other than bytes is ignored and the whole clip is sent.
        QTest::newRow("not bytes") << QByteArray("lines=1-2") << 200 << qint64(0) << qint64(-1);
    }
    void clipsAreServedInParts()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, length);
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        const QString url = firstVideoOf(server, state, 1001);
        const QByteArray whole = fetch(url).body;
        QVERIFY(standin::readAvi(whole).valid);
        const Fetched part = fetch(url, {}, range);
        QCOMPARE(part.status, status);
        const QByteArray size = QByteArray::number(whole.size());
        if (status == 416) {
            QCOMPARE(part.contentRange, "bytes */" + size);
            return;
        }
        // For a clip of 10000 bytes, a first of -50 starts at 9950. A length of -1 takes all the
        // bytes up to the end, as QByteArray::mid reads it.
        const qint64 from = first < 0 ? whole.size() + first : first;
        QCOMPARE(part.body, whole.mid(from, length));
        // The last position in Content-Range is inclusive: 100 bytes from 100 end at 199.
        if (status == 206)
            QCOMPARE(part.contentRange, "bytes " + QByteArray::number(from) + '-' +
                                            QByteArray::number(from + part.body.size() - 1) + '/' + size);
    }

    // Where Qt Multimedia's module loads, the player reads the clip from the stand-in, as the
    // program does: its length and its pictures. The module opens it on a thread of its own,
    // so the loopback server on this thread answers meanwhile.
    void theProgramPlaysAClip()
    {
        // Qt Multimedia reads this when it picks its backend, so it has to be set before the
        // module is loaded; a value set from outside is kept.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg"); // as the program's main sets it
        MediaEngineModule *media = mediaengine::module();
        if (!media)
            QSKIP(qPrintable(QStringLiteral("no media module: ") + mediaengine::loadError()));
        LoopbackServer server;
        standin::State state = standin::seed();
        standin::installRoutes(server, state);
        // Empty until the player reports, which keeps "not yet" apart from "failed to load".
        std::optional<bool> loaded;
        QString error;
        QImage picture;
        // The hooks write to the locals above by reference. The player is declared after them and
        // so is destroyed first, before they go.
        MediaPlayerHooks hooks;
        hooks.loaded = [&](bool ready) { loaded = ready; };
        hooks.failed = [&](const QString &e) { error = e; };
        hooks.frame = [&](const QImage &f) {
            // Only the first picture is kept, as a deep copy that doesn't depend on the player's
            // buffer.
            if (picture.isNull())
                picture = f.copy();
        };
        std::unique_ptr<MediaModulePlayer> player = media->createPlayer(true, hooks);
        if (!player)
            QSKIP("the media module makes no player here");
        player->setSource(QUrl(firstVideoOf(server, state, 1001)));
        player->play();
        QVERIFY(QTest::qWaitFor([&] { return loaded.has_value() || !error.isEmpty(); }, 20000));
        // An error that names the backend means that this machine can't play media, which is a
        // reason to skip; another error fails the case.
        if (!error.isEmpty() && error.contains(QStringLiteral("backend"), Qt::CaseInsensitive))
            QSKIP(qPrintable(QStringLiteral("no media backend: ") + error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(*loaded);
        QVERIFY(QTest::qWaitFor([&] { return !picture.isNull(); }, 20000));
        QCOMPARE(picture.size(), QSize(240, 180));
        // The length may become known after the first picture, so it is waited for on its own.
        QVERIFY(QTest::qWaitFor([&] { return player->duration() > 0; }, 10000));
        // 20 frames at 10 a second last 2000 ms; 200 ms, or two frames, are allowed either way.
        QVERIFY(std::abs(player->duration() - 2000) <= 200);
        player->stop();
    }
};

MEWSTEAD_TEST(TestRunClips)
#include "test_run_clips.moc"
