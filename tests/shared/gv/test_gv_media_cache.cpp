// The preview's media cache against the loopback server (file names, two
// downloads at a time, trimming, disposing) and the facts media source.

#include "shared/core/gv4/player/gv_media_cache.h"
#include "shared/core/gv4/player/gv_media_source.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

using namespace mewstead::test;

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Exercises the preview's video cache and the source that hands a draft's segments to the player.
// The helpers name, write and list files without the cache's help, and CacheRig joins a temporary
// folder, a loopback server and a cache. Opening a cache builds its index; prefetch then queues
// downloads, which grow under a part name before they get their final one, and fileFor answers
// from the index. The second class lays GvFactsMediaSource over such a cache, with fake loaders in
// place of the network. Downloads end in the event loop, so the tests poll for their results.
QString hash32(const QString &key)
{
    // The name uses the first 32 of the 40 hex digits. It is worked out here again so that a
    // change of the naming rule shows up; after such a change, files already on disk would no
    // longer be found.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(32));
}

// The default time is invalid and leaves the file with the time the file system gives it.
void writeFile(const QString &path, qint64 size, const QDateTime &mtime = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
    if (mtime.isValid())
        f.setFileTime(mtime, QFileDevice::FileModificationTime);
}

// Sorted, so that listings can be compared as lists. Hidden files are included, but Qt leaves
// pipes out without the System filter, which is why the pipe test asks by path instead.
QStringList filesIn(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// Members are destroyed from the last to the first: the cache goes while its server and folder
// still exist, and the folder is removed at the end.
struct CacheRig {
    QTemporaryDir tmp;
    LoopbackServer server;
    std::unique_ptr<GvMediaCache> cache;

    CacheRig()
    {
        const QString dir = tmp.path() + QStringLiteral("/gv4_media");
        // The lambda keeps its own copy of the path. The folder is not made here, so a test that
        // places files before opening the cache has to create it first.
        cache = std::make_unique<GvMediaCache>([dir] { return dir; });
    }
    QString dir() const { return tmp.path() + QStringLiteral("/gv4_media"); }
    QString url(const QString &path) const { return server.url(path).toString(); }
};

GrowthSegInfo info(const QString &key, const QString &kind, const QString &url, const QString &thumb = {})
{
    GrowthSegInfo i;
    i.key = key;
    i.kind = kind;
    i.url = url;
    i.thumbUrl = thumb;
    return i;
}

} // namespace

class TestGvMediaCache : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("extension");
        // Both parameters carry values and are dropped. The key keeps the upper-case ending as it
        // came, and only the file's extension is lower-cased.
        QTest::newRow("parameters with values dropped")
            << "https://h.test/a/b.MP4?x=1&y=2" << "https://h.test/a/b.MP4" << ".mp4";
        // This gives the same key as the row above, so an address signed anew still finds the file
        // downloaded under the old signature.
        QTest::newRow("same file for another signature")
            << "https://h.test/a/b.MP4?z=3" << "https://h.test/a/b.MP4" << ".mp4";
        // A part without an equals sign stays in the key, so the raw variant and the plain one are
        // two files.
        QTest::newRow("bare flag kept") << "https://h.test/v/x.mov?raw&sig=abc" << "https://h.test/v/x.mov?raw"
                                        << ".mov";
        QTest::newRow("empty parts dropped") << "https://h.test/v/x.webm?&&" << "https://h.test/v/x.webm" << ".webm";
        // Nine characters are too many for an extension, and the file is then named by the hash
        // alone.
        QTest::newRow("extension too long") << "https://h.test/v/clip.abcdefghi" << "https://h.test/v/clip.abcdefghi"
                                            << "";
        // Only the last path segment is searched for a dot; otherwise the folder v.d would give an
        // extension.
        QTest::newRow("dot in a folder") << "https://h.test/v.d/clip" << "https://h.test/v.d/clip" << "";
        QTest::newRow("not letters or digits") << "https://h.test/v/clip.m-4" << "https://h.test/v/clip.m-4" << "";
        // The host's own dot must not count either, or this address would end in .test.
        QTest::newRow("no path") << "https://h.test" << "https://h.test" << "";
    }
    void fileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(QString, extension);
        QCOMPARE(GvMediaCache::keyOf(url), key);
        QCOMPARE(GvMediaCache::fileNameOf(url), hash32(key) + extension);
    }

    void openRemovesLeftoversAndIndexes()
    {
        CacheRig rig;
        QDir().mkpath(rig.dir());
        const QString name = GvMediaCache::fileNameOf(rig.url("/v/kept.mp4"));
        writeFile(rig.dir() + u'/' + name, 10);
        writeFile(rig.dir() + u'/' + name + ".part", 4);
        QVERIFY(!rig.cache->fileFor(rig.url("/v/kept.mp4"))); // not open yet
        // Watching starts just before the opening, so the count of 1 covers the removal of
        // leftovers and the indexing together.
        QSignalSpy changed(rig.cache.get(), &GvMediaCache::changed);
        await(rig.cache->open());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(filesIn(rig.dir()), QStringList{name});
        // The signature was not part of the address the file was named from; the lookup succeeds
        // because both addresses reduce to one key.
        QCOMPARE(*rig.cache->fileFor(rig.url("/v/kept.mp4?sig=new")), rig.dir() + u'/' + name);
        QVERIFY(!rig.cache->fileFor(rig.url("/v/other.mp4")));
    }

    // Opening indexes the cache's own regular files only: a link left at a cache name is removed,
    // never played or touched through (its target keeps its time), and a pipe there goes too.
    void openKeepsOnlyRegularFilesOfItsOwn()
    {
        CacheRig rig;
        QDir().mkpath(rig.dir());
        const QString linked = rig.url("/v/linked.mp4");
        const QString linkPath = rig.dir() + u'/' + GvMediaCache::fileNameOf(linked);
        const QString victim = rig.tmp.path() + QStringLiteral("/victim.mp4");
        // Three days back is far enough that a touch, which would set the present time, cannot be
        // missed.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        writeFile(victim, 10);
        {
            // The time is set in a second opening, after the content has been written and closed.
            // The comparison below confirms that it took, as the final check would prove nothing
            // otherwise.
            QFile f(victim);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QCOMPARE(QFileInfo(victim).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QVERIFY(QFile::link(victim, linkPath));
#ifdef Q_OS_UNIX
        const QString piped = rig.url("/v/piped.mp4");
        const QString pipePath = rig.dir() + u'/' + GvMediaCache::fileNameOf(piped);
        // Opening a pipe to read blocks until a writer appears, so a cache that tried to read this
        // entry could hang.
        QCOMPARE(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
#endif
        await(rig.cache->open());
        QVERIFY(!rig.cache->fileFor(linked));
        // isSymLink looks at the entry itself, whereas an existence check would follow the link to
        // its target.
        QVERIFY(!QFileInfo(linkPath).isSymLink());
#ifdef Q_OS_UNIX
        QVERIFY(!rig.cache->fileFor(piped));
        QVERIFY(!QFileInfo::exists(pipePath));
#endif
        // Touches run on the global thread pool. Waiting for it keeps a late one from slipping
        // past the time check below.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(QFileInfo(victim).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        QVERIFY(QFileInfo(victim).isFile());
    }

    void touchNeverMakesAGoneFileAgain()
    {
        CacheRig rig;
        QDir().mkpath(rig.dir());
        const QString url = rig.url("/v/gone.mp4");
        const QString path = rig.dir() + u'/' + GvMediaCache::fileNameOf(url);
        writeFile(path, 10);
        await(rig.cache->open());
        QVERIFY(QFile::remove(path)); // trimmed, or removed by hand, while indexed
        // The answer comes from the index without a look at the disk, so the path is still
        // returned. Any touch this call queues must then find no file and leave it that way.
        QCOMPARE(rig.cache->fileFor(url), std::optional<QString>(path));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!QFile::exists(path));
    }

    void twoDownloadsAtOnceInOrder()
    {
        CacheRig rig;
        // Held answers keep the downloads open until they are released, so the number running at
        // once can be read at leisure.
        rig.server.on("GET", "/v/*", Answer::bytes(QByteArray(64, 'v'), "video/mp4").held());
        await(rig.cache->open());
        QStringList urls;
        for (int i = 1; i <= 5; ++i)
            urls.append(rig.url(QStringLiteral("/v/%1.mp4").arg(i)));
        urls.append(urls.first() + "?sig=again"); // same file: downloaded once
        // The list now has seven entries for five files: the first again under a signature, and
        // the second repeated as it was.
        urls.append(urls.at(1));
        rig.cache->prefetch(urls);
        QTRY_COMPARE(rig.server.heldCount(), 2);
        QCOMPARE(rig.cache->activeDownloads(), 2);
        rig.cache->prefetch({urls.first()}); // in flight: not again
        // Each release frees two places. The request count goes from 2 to 4, then to 5 because
        // only one file is left, and stays at 5 in the last round.
        for (int round = 0; round < 3; ++round) {
            const int before = rig.server.count();
            rig.server.releaseHeld();
            QTRY_VERIFY(rig.server.count() == std::min(before + 2, 5));
        }
        rig.server.releaseHeld();
        QTRY_COMPARE(rig.cache->activeDownloads(), 0);
        QStringList paths;
        for (const RecordedRequest &r : rig.server.requests())
            paths.append(r.path);
        // The server's record shows both things at once: the files were asked for in list order,
        // and the repeated entries caused no request.
        QCOMPARE(paths, (QStringList{"/v/1.mp4", "/v/2.mp4", "/v/3.mp4", "/v/4.mp4", "/v/5.mp4"}));
        for (int i = 0; i < 5; ++i)
            QVERIFY(rig.cache->fileFor(urls.at(i)));
        QVERIFY(!filesIn(rig.dir()).join(u',').contains(".part"));
        rig.cache->prefetch(urls); // all known now
        QCOMPARE(rig.cache->activeDownloads(), 0);
        QCOMPARE(rig.server.count(), 5);
    }

    void failedDownloadLeavesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("404") << 0;
        // The connection ends after 100 of 4096 bytes, so this failure comes when part of the body
        // has already arrived, unlike the 404.
        QTest::newRow("cut body") << 1;
    }
    void failedDownloadLeavesNothing()
    {
        QFETCH(int, fault);
        CacheRig rig;
        const Answer answer = fault == 0 ? Answer::status(404)
                                         : Answer::bytes(QByteArray(4096, 'v'), "video/mp4").cutAfterBodyBytes(100);
        rig.server.on("GET", "/v/bad.mp4", answer);
        await(rig.cache->open());
        rig.cache->prefetch({rig.url("/v/bad.mp4")});
        QTRY_COMPARE(rig.cache->activeDownloads(), 0);
        QVERIFY(!rig.cache->fileFor(rig.url("/v/bad.mp4")));
        QCOMPARE(filesIn(rig.dir()), QStringList{});
    }

    // What sits at a download's part name is never written through: a link left there (to the
    // merchant's own file) is taken away and the download lands in a fresh file of the cache's.
    void aLinkAtThePartNameIsNeverWrittenThrough()
    {
        CacheRig rig;
        const QByteArray video(4096, 'v');
        rig.server.on("GET", "/v/a.mp4", Answer::bytes(video, "video/mp4"));
        await(rig.cache->open());
        const QString outside = rig.tmp.path() + "/notes.txt";
        QFile notes(outside);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("the merchant's own notes");
        notes.close();
        const QString name = GvMediaCache::fileNameOf(rig.url("/v/a.mp4"));
        // The link is placed after the cache was opened, because opening clears leftover part
        // files and would remove it before the download could meet it.
        QVERIFY(QFile::link(outside, rig.dir() + u'/' + name + ".part"));
        rig.cache->prefetch({rig.url("/v/a.mp4")});
        QTRY_COMPARE(rig.cache->activeDownloads(), 0);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("the merchant's own notes"));
        const QString cached = rig.cache->fileFor(rig.url("/v/a.mp4")).value_or(QString());
        QVERIFY(!cached.isEmpty());
        QVERIFY(!QFileInfo(cached).isSymLink());
        QFile got(cached);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), video);
        // One name is left: the part entry is gone, and the final file stands under its usual
        // name.
        QCOMPARE(filesIn(rig.dir()), QStringList{name});
    }

    void noFolderFailsTheDownloadAloud()
    {
        bool asked = false;
        GvMediaCache cache([] { return QString(); }, // no folder to be had
                           [&](QString, QString, GvMediaCache::Progress, std::shared_ptr<CancelToken>) -> QCoro::Task<> {
                               // The fake download only notes that it was called. The missing
                               // folder has to end the job earlier, so this stays false.
                               asked = true;
                               co_return;
                           });
        QVERIFY_THROWS_EXCEPTION(std::exception, await(cache.open()));
        // The expected message is announced before it is logged, and Qt fails the test if it never
        // comes, so this line is itself a check. Its text ends at the path, which shows that the
        // signature is left out of the log.
        QTest::ignoreMessage(QtDebugMsg,
                             "成长视频预览:缓存下载失败 https://h.test/v/a.mp4 cache folder cannot be made");
        cache.prefetch({"https://h.test/v/a.mp4?sig=secret"});
        QTRY_COMPARE(cache.activeDownloads(), 0);
        QVERIFY(!asked);
        QVERIFY(!cache.fileFor("https://h.test/v/a.mp4"));
    }

    void onlyWebAddressesAreFetched()
    {
        CacheRig rig;
        rig.server.onAny([](const RecordedRequest &) { return Answer::bytes("x", "video/mp4"); });
        await(rig.cache->open());
        // The file exists and can be read, so a copy in the cache would be possible; it is the
        // address scheme that has to keep it out.
        QFile secret(rig.tmp.path() + "/secret.mp4");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("private");
        secret.close();
        rig.cache->prefetch({QUrl::fromLocalFile(secret.fileName()).toString(), "ftp://h.test/a.mp4", "qrc:/a.mp4",
                             "javascript:alert(1)"});
        QCOMPARE(rig.cache->activeDownloads(), 0);
        QCOMPARE(filesIn(rig.dir()), QStringList{});
        QVERIFY(!rig.cache->fileFor(QUrl::fromLocalFile(secret.fileName()).toString()));
    }

    void trimKeepsTheNewFileAndStopsAt90Percent()
    {
        CacheRig rig;
        // Trimming starts above 1000 bytes and goes on down to 900. The three files placed below
        // make exactly 900, so opening alone gives no reason to trim.
        rig.cache->setMaxBytes(1000);
        QDir().mkpath(rig.dir());
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        // These names are not hashes, yet the files count towards the total and are removed like
        // others. Without a_oldest 1000 bytes remain, which is the limit but still above 900, so
        // b_older has to go as well.
        writeFile(rig.dir() + "/a_oldest", 300, old);
        writeFile(rig.dir() + "/b_older", 300, old.addSecs(60));
        writeFile(rig.dir() + "/c_recent", 300, old.addSecs(120));
        rig.server.on("GET", "/v/new.mp4", Answer::bytes(QByteArray(400, 'n'), "video/mp4"));
        await(rig.cache->open());
        QSignalSpy trimmed(rig.cache.get(), &GvMediaCache::trimmed);
        // 1300 bytes after the download: the two oldest go (700 left, at most 900).
        rig.cache->prefetch({rig.url("/v/new.mp4")});
        // The wait is for the trimming signal and not for the download count, since the folder is
        // listed next and must have reached its final state.
        QTRY_COMPARE(trimmed.count(), 1);
        const QString name = GvMediaCache::fileNameOf(rig.url("/v/new.mp4"));
        QStringList kept{name, "c_recent"};
        kept.sort(); // as filesIn lists them: the new file's name comes from the server's port
        QCOMPARE(filesIn(rig.dir()), kept);
        QVERIFY(rig.cache->fileFor(rig.url("/v/new.mp4")));
    }

    void trimNeverDeletesTheNewFile()
    {
        CacheRig rig;
        // The new file alone has 400 bytes against a limit of 100. It stays although the cache is
        // then over its limit, because the preview is about to use it.
        rig.cache->setMaxBytes(100);
        rig.server.on("GET", "/v/big.mp4", Answer::bytes(QByteArray(400, 'n'), "video/mp4"));
        await(rig.cache->open());
        QSignalSpy trimmed(rig.cache.get(), &GvMediaCache::trimmed);
        rig.cache->prefetch({rig.url("/v/big.mp4")});
        // The signal comes even when there was nothing that could be removed.
        QTRY_COMPARE(trimmed.count(), 1);
        QVERIFY(rig.cache->fileFor(rig.url("/v/big.mp4")));
    }

    void disposeDuringADownloadLeavesNoPart()
    {
        CacheRig rig;
        rig.server.on("GET", "/v/*", Answer::bytes(QByteArray(1 << 20, 's'), "video/mp4").held());
        await(rig.cache->open());
        // Two downloads run and the third waits in the queue, so disposing has to end the first
        // two and forget the last.
        rig.cache->prefetch({rig.url("/v/slow1.mp4"), rig.url("/v/slow2.mp4"), rig.url("/v/next.mp4")});
        QTRY_COMPARE(rig.server.heldCount(), 2);
        QCOMPARE(filesIn(rig.dir()).size(), 2); // the ".part" files
        // Created only now, so that whatever it counts can only come from the disposal or from
        // later.
        QSignalSpy changed(rig.cache.get(), &GvMediaCache::changed);
        rig.cache->dispose();
        QTRY_COMPARE(rig.cache->activeDownloads(), 0);
        QCOMPARE(filesIn(rig.dir()), QStringList{});
        QCOMPARE(changed.count(), 0);
        // Neither the server's late answers nor a new prefetch may start anything once the cache
        // has been disposed of.
        rig.server.releaseHeld();
        rig.cache->prefetch({rig.url("/v/next.mp4")});
        QCOMPARE(rig.cache->activeDownloads(), 0);
        QCOMPARE(rig.server.count("/v/next.mp4"), 0);
    }

    void destroyedDuringADownloadLeavesNoPart()
    {
        CacheRig rig;
        rig.server.on("GET", "/v/slow.mp4", Answer::bytes(QByteArray(1 << 20, 's'), "video/mp4").held());
        await(rig.cache->open());
        rig.cache->prefetch({rig.url("/v/slow.mp4")});
        QTRY_COMPARE(rig.server.heldCount(), 1);
        rig.cache.reset();
        // There is no cache left to ask for its downloads, so the folder itself is polled. The
        // part file has to go without the cache object being alive.
        QTRY_COMPARE(filesIn(rig.dir()), QStringList{});
    }
};

// Checks what the source makes of a draft: which address, kind, size and length a segment gets,
// when a cached file takes the place of the network, and how pictures are loaded and shared.
// Segments are filled through segments.last() right after each append, so those lines must stay
// together.
class TestGvFactsMediaSource : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refsAndFacts()
    {
        QTemporaryDir tmp;
        GvMediaCache cache([&] { return tmp.path(); });
        await(cache.open());
        GrowthDraft d;
        d.segments.append(info("v1", "video", "https://cdn.test/v1.mp4"));
        // The preview address wins over the main one, both for the reference and for the cache
        // lookup further down.
        d.segments.last().previewUrl = "https://cdn.test/v1_small.mp4";
        // In milliseconds this is 4999.6, which rounds to 5000; cutting it off would give 4999.
        d.segments.last().duration = 4.9996;
        d.segments.last().width = 720;
        d.segments.last().height = 1280;
        d.segments.append(info("p1", "photo", "file:///etc/passwd"));
        // One side of 0 is enough for the source to report no size, even though the other is
        // given.
        d.segments.last().width = 0;
        d.segments.last().height = 10;
        // The kind image is reported as photo. With no address at all, the segment has neither a
        // picture nor a thumbnail.
        d.segments.append(info("p2", "image", ""));
        auto facts = std::make_shared<GvFacts>(d);
        // No picture loader is given, so the picture requests for p1 and p2 have to be turned down
        // before a loader is needed.
        GvFactsMediaSource source(facts, &cache, {});
        QVERIFY(!source.refOf("nope"));
        const GvMediaRef v1 = *source.refOf("v1");
        QCOMPARE(v1.kind, QStringLiteral("video"));
        QCOMPARE(v1.url, QStringLiteral("https://cdn.test/v1_small.mp4"));
        QVERIFY(!v1.localPath);
        QCOMPARE(source.refOf("p1")->url, QString()); // only web addresses
        QCOMPARE(source.refOf("p2")->kind, QStringLiteral("photo"));
        QCOMPARE(*source.durationOf("v1"), 5000);
        QCOMPARE(*source.sizeOf("v1"), QSizeF(720, 1280));
        QVERIFY(!source.sizeOf("p1"));
        QVERIFY(!source.imageOf("p1", 512));
        QVERIFY(!source.imageOf("p2", 512));
        QVERIFY(!source.thumbOf("p2"));
        QCOMPARE(source.audioRef("https://cdn.test/m.mp3").kind, QStringLiteral("audio"));
        QCOMPARE(source.audioRef("file:///tmp/m.mp3").url, QString());

        // A cached file is the engine's source.
        QFile f(tmp.path() + u'/' + GvMediaCache::fileNameOf("https://cdn.test/v1_small.mp4?sig=1"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // The index is built on opening, and the file was written after the first cache had
        // opened, so a second cache over the same folder is needed to see it. The file was named
        // from a signed address, the draft holds the unsigned one, and both share a key.
        GvMediaCache reopened([&] { return tmp.path(); });
        await(reopened.open());
        GvFactsMediaSource again(facts, &reopened, {});
        QCOMPARE(*again.refOf("v1")->localPath, f.fileName());
    }

    void picturesDecodedOnceAtTheirSize()
    {
        QTemporaryDir tmp;
        GvMediaCache cache([&] { return tmp.path(); });
        await(cache.open());
        const QString url = "https://cdn.test/p1.jpg";
        QImage(2000, 1000, QImage::Format_RGB32).save(tmp.path() + u'/' + GvMediaCache::fileNameOf(url), "JPG");
        // Opened after the picture was saved, since the first cache indexed the folder while it
        // was still empty.
        GvMediaCache indexed([&] { return tmp.path(); });
        await(indexed.open());
        GrowthDraft d;
        d.segments.append(info("p1", "photo", url, "https://cdn.test/p1_t.jpg"));
        d.segments.append(info("p2", "photo", "https://cdn.test/p2.jpg"));
        QList<std::pair<QString, QSize>> asked;
        // The fake loader answers within the call and hands back 1440 by 1440 whatever box was
        // asked for. The smaller sizes expected below therefore come from the source's own
        // scaling.
        GvFactsMediaSource source(std::make_shared<GvFacts>(d), &indexed,
                                  [&](const QString &u, QSize box, QObject *, std::function<void(const QImage &)> done) {
                                      asked.append({u, box});
                                      done(QImage(1440, 1440, QImage::Format_RGB32));
                                  });
        const GvImageRef local = source.imageOf("p1", 512);
        QVERIFY(local);
        // The same segment and size give the same reference, so the picture is decoded once for
        // all who ask.
        QCOMPARE(source.imageOf("p1", 512), local);
        QTRY_VERIFY(local->isDone());
        // The longer side is fitted to 512 and the proportions stay: 2000 by 1000 becomes 512 by
        // 256.
        QCOMPARE(local->image().size(), QSize(512, 256));
        QVERIFY(asked.isEmpty()); // from the cached file, not the network
        // Another size is a request of its own and is not answered with the 512 picture.
        const GvImageRef bigger = source.imageOf("p1", 4096);
        QTRY_VERIFY(bigger->isDone());
        QCOMPARE(bigger->image().size(), QSize(2000, 1000)); // never enlarged

        const GvImageRef net = source.imageOf("p2", 768);
        QVERIFY(net->isDone());
        QCOMPARE(net->image().size(), QSize(768, 768));
        // Only the main picture of p1 is in the cache. The thumbnail has its own address and goes
        // to the loader.
        const GvImageRef thumb = source.thumbOf("p1");
        QCOMPARE(source.thumbOf("p1"), thumb);
        QCOMPARE(thumb->image().size(), QSize(720, 720));
        // Three calls led to two loads, because the repeated thumbnail request was answered from
        // the first.
        QCOMPARE(asked, (QList<std::pair<QString, QSize>>{{"https://cdn.test/p2.jpg", QSize(768, 768)},
                                                            {"https://cdn.test/p1_t.jpg", QSize(720, 720)}}));
        // A thumbnail falls back to the main address.
        (void)source.thumbOf("p2");
        QCOMPARE(asked.last().first, QStringLiteral("https://cdn.test/p2.jpg"));
    }

    void prefetchTakesTheVideosInOrder()
    {
        QTemporaryDir tmp;
        QStringList fetched;
        GvMediaCache cache([&] { return tmp.path(); },
                           [&](QString url, QString, GvMediaCache::Progress, std::shared_ptr<CancelToken>)
                               -> QCoro::Task<> {
                               // The fake ends without suspending, so the list is complete as soon
                               // as prefetchVideos returns and needs no polling.
                               fetched.append(url);
                               co_return;
                           });
        await(cache.open());
        GrowthDraft d;
        d.segments.append(info("v2", "video", "https://cdn.test/v2.mp4"));
        d.segments.append(info("p1", "photo", "https://cdn.test/p1.jpg"));
        d.segments.append(info("v1", "video", "https://cdn.test/v1.mp4"));
        d.segments.last().previewUrl = "https://cdn.test/v1_small.mp4";
        GvFactsMediaSource source(std::make_shared<GvFacts>(d), &cache, {});
        // The order is that of the keys passed in, not of the draft, where v2 stands first. The
        // unknown key and the photo are passed over without stopping the rest.
        source.prefetchVideos({"v1", "nope", "p1", "v2"});
        QCOMPARE(fetched, (QStringList{"https://cdn.test/v1_small.mp4", "https://cdn.test/v2.mp4"}));
    }
};

MEWSTEAD_TEST(TestGvMediaCache)
MEWSTEAD_TEST(TestGvFactsMediaSource)
#include "test_gv_media_cache.moc"
