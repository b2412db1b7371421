// The font loader against the loopback content host, over a face table of the
// Debian DejaVu files: shared downloads, HTTP failures, checks of what arrives,
// the cache folder's clean-up and the second fetch of a cached file that does not
// register.

#include "shared/core/crypto/sha256.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/await.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <zlib.h>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using mewstead::test::Answer;
using mewstead::test::await;
using mewstead::test::LoopbackServer;
using mewstead::test::TempHome;

namespace {

// Packs data as one gzip body for the content host to serve. The output buffer gets its size from
// deflateBound, so a single deflate call with Z_FINISH can take the whole input.
QByteArray gzip(const QByteArray &data)
{
    z_stream z{};
    // A windowBits value of 31 is the largest window, 15, plus 16, which makes zlib write a gzip
    // header and trailer in place of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // deflateBound gives an upper limit, so the buffer is cut to what was written. Without the
    // cut, uninitialised bytes would follow the gzip trailer.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A file that can't be opened reads as empty, the same as an empty file. initTestCase relies on
// this to notice a missing font by its length.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A row of the loader's face table together with the file's real bytes and their packed form, so a
// test can serve either and compare what lands in the cache.
struct Face {
    GvFontFace face;
    QByteArray bytes;
    QByteArray packed;
    // The host's name for a face ends in ".gz"; the cached file is named by face.file alone,
    // without that suffix.
    QString path() const { return QStringLiteral("/static/fonts/gv4/") + face.file + QStringLiteral(".gz"); }
};

// Builds the row from the installed file, so digest and sizes hold for whichever release of the
// fonts is on the machine. The order matters: the packed size needs the packed bytes, and the file
// name needs the digest.
Face faceOf(const QString &family, int weight, const QString &file)
{
    Face f;
    f.bytes = readFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file + QStringLiteral(".ttf"));
    f.packed = gzip(f.bytes);
    f.face.family = family;
    f.face.weight = weight;
    f.face.sha256 = QString::fromLatin1(Sha256::of(f.bytes).toHex());
    f.face.size = f.bytes.size();
    f.face.packedSize = f.packed.size();
    // The name carries the first ten hex digits of the digest between two dots, the same pattern
    // that shippedTableIsFilled demands of the real table.
    f.face.file = file + u'.' + f.face.sha256.left(10) + QStringLiteral(".ttf");
    return f;
}

// Makes n bytes of filler that begin with a chosen signature; n must be at least 4. The signature
// is copied by count, since "\x00\x01\x00\x00" starts with a zero byte and would be empty if read
// as a C string.
QByteArray fontish(qsizetype n, const char sig[4])
{
    QByteArray b(n, 'x');
    for (int i = 0; i < 4; ++i)
        b[i] = sig[i];
    return b;
}

} // namespace

class TestGvFonts : public QObject {
    Q_OBJECT
private:
    // Home and server live from init to cleanup, so each test, and each row of a data-driven one,
    // starts with an empty cache and a request count of zero.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<LoopbackServer> server;
    QList<Face> faces;
    QByteArray oldCdn;

    QString cacheDir() const { return home->storage() + QStringLiteral("/gv4_fonts"); }
    void serve(const Face &f) { server->on("GET", f.path(), Answer::bytes(f.packed, "application/gzip")); }
    // Tests name faces by index: 0 is Sans 400, 1 Sans 700, 2 Sans Mono 400 and 3 Serif 400.
    // Reordering the list in initTestCase changes what they fetch.
    QString key(int i) const { return faces.at(i).face.key(); }

private Q_SLOTS:
    void initTestCase()
    {
        faces = {faceOf(QStringLiteral("DejaVu Sans"), 400, QStringLiteral("DejaVuSans")),
                 faceOf(QStringLiteral("DejaVu Sans"), 700, QStringLiteral("DejaVuSans-Bold")),
                 faceOf(QStringLiteral("DejaVu Sans Mono"), 400, QStringLiteral("DejaVuSansMono")),
                 faceOf(QStringLiteral("DejaVu Serif"), 400, QStringLiteral("DejaVuSerif"))};
        // A missing font file has read as empty by now. Failing here makes Qt skip the test
        // functions, with one clear message in place of many odd failures.
        for (const Face &f : faces)
            QVERIFY2(f.bytes.size() > 1024, "fonts-dejavu-core is needed");
        oldCdn = qgetenv("MEWSTEAD_CDN_HOST");
    }
    void init()
    {
        home = std::make_unique<TempHome>();
        server = std::make_unique<LoopbackServer>();
        // The host's address is known only once the server exists, so the variable is set after it
        // is made and before the loader is reset.
        qputenv("MEWSTEAD_CDN_HOST", server->baseUrl().toUtf8());
        QList<GvFontFace> table;
        for (const Face &f : faces)
            table.append(f.face);
        GvFonts::useFacesForTesting(table);
        GvFonts::resetForTesting();
    }
    void cleanup()
    {
        // The loader lets go of its state while the server and the home folder still exist; only
        // then are those two taken down.
        GvFonts::resetForTesting();
        server.reset();
        home.reset();
    }
    void cleanupTestCase()
    {
        // Puts the program's own table back, so the DejaVu rows do not outlive this class in the
        // test process.
        GvFonts::useFacesForTesting(GvConst::faces());
        qputenv("MEWSTEAD_CDN_HOST", oldCdn);
    }

    void requiredFaces()
    {
        // Keys have the form family@weight, and the comparison covers their order as well as their
        // presence.
        QCOMPARE(GvFonts::requiredForPack(QStringLiteral("editorial")),
                 (QStringList{"Noto Sans SC@400", "Noto Sans SC@700", "Noto Serif SC@700", "Barlow Condensed@400",
                              "Barlow Condensed@600", "Barlow Condensed@700", "Noto Serif SC@900"}));
        QCOMPARE(GvFonts::requiredForPack(QStringLiteral("minimal")).size(), 6);
        QCOMPARE(GvFonts::requiredForPack(QStringLiteral("journal")).at(3), QStringLiteral("Long Cang@400"));
    }

    void shippedTableIsFilled()
    {
        // Walks GvConst::faces() directly, because init has put the DejaVu table into the loader.
        for (const GvFontFace &f : GvConst::faces()) {
            QVERIFY2(f.verified(), qPrintable(f.key()));
            QVERIFY(f.file.contains(u'.' + f.sha256.left(10) + u'.'));
        }
    }

    void concurrentCallsShareOneDownload()
    {
        QSignalSpy generations(&GvFonts::instance(), &GvFonts::generationChanged);
        serve(faces.at(0));
        const qint64 before = GvFonts::generation();
        auto both = [&]() -> QCoro::Task<std::pair<bool, bool>> {
            // Both calls are made before either is awaited. If the first were awaited at once, the
            // second would find the face already loaded and the test would say nothing about
            // sharing.
            auto a = GvFonts::ensure({key(0)});
            // The same key twice in one list must not cause a second request either.
            auto b = GvFonts::ensure({key(0), key(0)});
            const bool ra = co_await std::move(a);
            const bool rb = co_await std::move(b);
            co_return std::pair{ra, rb};
        };
        const auto [a, b] = await(both());
        QVERIFY(a && b);
        QCOMPARE(server->count(faces.at(0).path()), 1);
        // The generation rises by one for the face, not once per caller, and the signal fires just
        // as often. Only the step is checked, so the starting value does not matter.
        QCOMPARE(GvFonts::generation(), before + 1);
        QCOMPARE(generations.size(), 1);
        QVERIFY(GvFonts::isReady({key(0)}));
        QVERIFY(QFile::exists(cacheDir() + u'/' + faces.at(0).face.file));
        // Loaded faces answer at once, without a request.
        QVERIFY(await(GvFonts::ensure({key(0)})));
        // Without a path, count covers every request to the server, so the total still stands at
        // the one download above.
        QCOMPARE(server->count(), 1);
    }

    void emptyAndUnknown()
    {
        // An empty list is ready by definition and gives true. A key that is not in the table
        // gives false, and neither case reaches the server.
        QVERIFY(await(GvFonts::ensure({})));
        domain_test::ConsoleLines console;
        QVERIFY(!await(GvFonts::ensure({QStringLiteral("Nope@400")})));
        QCOMPARE(server->count(), 0);
    }

    void httpErrorIsRetriedNextCall()
    {
        domain_test::ConsoleLines console;
        server->on("GET", faces.at(1).path(), Answer::status(404));
        QVERIFY(!await(GvFonts::ensure({key(1)})));
        // The line names the key and the HTTP status, and it must appear exactly once for the
        // failed call.
        QCOMPARE(console.starting(QStringLiteral("[gv4] 字体 ") + key(1) + QStringLiteral(" 没备好:HTTP 404")).size(), 1);
        QVERIFY(!GvFonts::isReady({key(1)}));
        // The new answer takes the place of the 404 on the same path. The failure is not
        // remembered, so the next ensure asks again, which makes two requests in all.
        serve(faces.at(1));
        QVERIFY(await(GvFonts::ensure({key(1)})));
        QCOMPARE(server->count(faces.at(1).path()), 2);
    }

    // Qt runs a data function before init, so this one may use faces, filled by initTestCase, but
    // not home or server.
    void badDownloadsAreNeverCached_data()
    {
        QTest::addColumn<QByteArray>("body");
        const Face &f = faces.at(2);
        QByteArray corrupt = f.packed;
        // XOR with a non-zero mask is sure to change the byte. The middle of the body lies past
        // the gzip header, so the damage is in the packed data and the body still looks like gzip
        // at its start.
        corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x5A);
        QByteArray longer = f.bytes + QByteArray(100, 'x');
        QByteArray other = f.bytes;
        // One flipped bit leaves length and signature right, so only the digest can tell this body
        // from the real face.
        other[2000] = char(other[2000] ^ 1);
        QTest::newRow("corrupt gzip") << corrupt;
        QTest::newRow("longer than the face") << gzip(longer);
        QTest::newRow("other bytes of the right length") << gzip(other);
        QTest::newRow("plain body of the wrong size") << f.bytes.left(5000);
        // Here the length is right, but neither the signature nor the digest is.
        QTest::newRow("not a font") << gzip(QByteArray(int(f.bytes.size()), 'z'));
    }
    void badDownloadsAreNeverCached()
    {
        QFETCH(QByteArray, body);
        domain_test::ConsoleLines console;
        server->on("GET", faces.at(2).path(), Answer::bytes(body, "application/gzip"));
        QVERIFY(!await(GvFonts::ensure({key(2)})));
        QCOMPARE(console.starting(QStringLiteral("[gv4] 字体 ") + key(2) + QStringLiteral(" 没备好:字体文件校验不过")).size(), 1);
        // Any file counts, so a ".part" file left behind would fail the test as well as a finished
        // one.
        QVERIFY(QDir(cacheDir()).entryList(QDir::Files).isEmpty());
    }

    void plainBodyIsAccepted()
    {
        // The unpacked font is served at the ".gz" path. Its length is the face's full size,
        // unlike the 5000-byte plain body that badDownloadsAreNeverCached sees refused.
        server->on("GET", faces.at(3).path(), Answer::bytes(faces.at(3).bytes, "font/ttf"));
        QVERIFY(await(GvFonts::ensure({key(3)})));
    }

    // A body that goes on past what the face can be (a wrong or endless answer) is cut as it
    // arrives, not held to its end: the face fails its check and nothing of it is kept.
    void aLongerBodyIsCutAsItArrives()
    {
        domain_test::ConsoleLines console;
        const Face &f = faces.at(2);
        // The stream gets 16 blocks of 256 KiB, 4 MiB in all, and is never finished. A loader that
        // waited for the end would leave the await below without an answer.
        auto stream = std::make_shared<mewstead::test::BodyStream>();
        server->on("GET", f.path(), Answer::streamed(stream, 200, "application/gzip"));
        // Far more than the face, and no end: only the cut ends the download.
        for (int i = 0; i < 16; ++i)
            stream->write(QByteArray(256 * 1024, 'z'));
        QVERIFY(!await(GvFonts::ensure({key(2)})));
        QCOMPARE(console.starting(QStringLiteral("[gv4] 字体 ") + key(2) + QStringLiteral(" 没备好:字体文件校验不过")).size(), 1);
        QVERIFY(QDir(cacheDir()).entryList(QDir::Files).isEmpty());
    }

    void cacheFolderIsCleanedOnce()
    {
        QDir().mkpath(cacheDir());
        const QString keep = cacheDir() + u'/' + faces.at(0).face.file;
        // Three kinds of leftover: a name without a digest, a partial download, and a digest that
        // is not in the table. They are planted before the first ensure, because that call opens
        // the folder and cleans it.
        for (const QString &name : QStringList{QStringLiteral("DejaVuSans.ttf"), faces.at(1).face.file + QStringLiteral(".part"),
                                    QStringLiteral("DejaVuSans.0123456789.ttf")}) {
            QFile f(cacheDir() + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // The cleaning removes files only, so this folder must still be there at the end.
        QDir(cacheDir()).mkdir(QStringLiteral("sub"));
        {
            // The inner block closes the file, so its bytes are on disk before ensure looks for
            // them.
            QFile f(keep);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(faces.at(0).bytes);
        }
        // A cached face of the right length and signature is used without a request.
        QVERIFY(await(GvFonts::ensure({key(0)})));
        // Nothing is served in this test, so the face can only have come from the cache.
        QCOMPARE(server->count(), 0);
        QCOMPARE(QDir(cacheDir()).entryList(QDir::Files), QStringList{faces.at(0).face.file});
        QVERIFY(QDir(cacheDir()).exists(QStringLiteral("sub")));
    }

    // What sits at a cache name after the folder was opened is never followed: a link at a face's
    // ".part" name, or at the face's own name, leaves its target as it was, and a pipe at the face's
    // name is not waited on. The face is fetched and cached as a regular file of the cache's own.
    void cacheNamesAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("link at the part name") << QStringLiteral("part-link");
        QTest::newRow("link at the face name") << QStringLiteral("face-link");
#ifdef Q_OS_UNIX
        QTest::newRow("pipe at the face name") << QStringLiteral("face-pipe");
#endif
    }
    void cacheNamesAreNeverFollowed()
    {
        QFETCH(QString, planted);
        serve(faces.at(0));
        serve(faces.at(1));
        // Face 0 serves only to get the folder opened. Without this call, the cleaning could
        // remove what is planted below before the download of face 1 ever met it.
        QVERIFY(await(GvFonts::ensure({key(0)}))); // the folder is open and cleaned
        const QString path = cacheDir() + u'/' + faces.at(1).face.file;
        const QString victim = home->storage() + QStringLiteral("/victim.txt");
        {
            QFile f(victim);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        // Both links point at an existing file, so a write that followed one would change the
        // victim's text. Opening the pipe for plain reading would block until a writer came, and
        // the test would hang.
        if (planted == u"part-link")
            QVERIFY(QFile::link(victim, path + QStringLiteral(".part")));
        else if (planted == u"face-link")
            QVERIFY(QFile::link(victim, path));
#ifdef Q_OS_UNIX
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        QVERIFY(await(GvFonts::ensure({key(1)})));
        QCOMPARE(readFile(victim), QByteArray("keep me"));
        // isFile is also true for a link to a regular file, so the link check has to stand beside
        // it.
        const QFileInfo cachedFace(path);
        QVERIFY(!cachedFace.isSymLink());
        QVERIFY(cachedFace.isFile());
        QCOMPARE(readFile(path), faces.at(1).bytes);
        // exists follows links and is false for one whose target is gone, so isSymLink is asked
        // too.
        QVERIFY(!QFileInfo(path + QStringLiteral(".part")).exists());
        QVERIFY(!QFileInfo(path + QStringLiteral(".part")).isSymLink());
    }

    void truncatedCacheIsReplaced()
    {
        QDir().mkpath(cacheDir());
        const QString path = cacheDir() + u'/' + faces.at(1).face.file;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first 4000 bytes keep a valid signature, so it is the length that gives the file
            // away and leads to the one request counted below.
            f.write(faces.at(1).bytes.left(4000));
        }
        serve(faces.at(1));
        QVERIFY(await(GvFonts::ensure({key(1)})));
        QCOMPARE(server->count(faces.at(1).path()), 1);
        QCOMPARE(readFile(path), faces.at(1).bytes);
    }

    void cachedFileThatDoesNotRegisterIsFetchedAgain()
    {
        // Right length and signature, but no font inside: registration fails, the file is
        // fetched once more within the same call.
        QDir().mkpath(cacheDir());
        const QString path = cacheDir() + u'/' + faces.at(3).face.file;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fontish(faces.at(3).bytes.size(), "\x00\x01\x00\x00"));
        }
        serve(faces.at(3));
        domain_test::ConsoleLines console;
        QVERIFY(await(GvFonts::ensure({key(3)})));
        // The first try used the cached file, so the single request is the replacement. The
        // recovery is silent: no console line is expected.
        QCOMPARE(server->count(faces.at(3).path()), 1);
        QCOMPARE(readFile(path), faces.at(3).bytes);
        QVERIFY(console.starting(QStringLiteral("[gv4]")).isEmpty());
    }

    void requireReady()
    {
        serve(faces.at(0));
        QVERIFY(await(GvFonts::ensure({key(0)})));
        GvFonts::requireReady({key(0)});
        try {
            // The message lists only the keys that are not ready, in the order given and each
            // once: the loaded face is left out and the second "a" is dropped, which leaves a and
            // b.
            GvFonts::requireReady({QStringLiteral("a"), key(0), QStringLiteral("b"), QStringLiteral("a")});
            QFAIL("no throw");
        } catch (const GvFontsNotReady &e) {
            QCOMPARE(e.text(), QStringLiteral("字体没备好:a、b"));
        }
        GvLayerPlan plan;
        QVERIFY(!GvFonts::stampOf(plan));
        // stamp hands back a plan that carries the current generation; a plan that was never
        // stamped has no value at all.
        plan = GvFonts::stamp(plan);
        QCOMPARE(GvFonts::stampOf(plan), GvFonts::generation());
    }

    void standInFileIsAskedForByItsOwnFamily()
    {
        // A table row whose file is another family: registered under the file's family,
        // and drawing asks for that family when it asks for the row's.
        Face f = faces.at(3);
        f.face.family = QStringLiteral("Test Hand");
        f.face.fileFamily = QStringLiteral("DejaVu Serif");
        GvFonts::useFacesForTesting({f.face});
        serve(f);
        QVERIFY(GvFonts::standInFamilyOf(QStringLiteral("Test Hand")).isEmpty());
        QVERIFY(await(GvFonts::ensure({f.face.key()})));
        QCOMPARE(GvFonts::standInFamilyOf(QStringLiteral("Test Hand")), QStringLiteral("DejaVu Serif"));
        // A file whose family is neither fails.
        Face wrong = faces.at(2);
        // The file and its digest are right and fileFamily stays unset, so the download passes its
        // checks. It fails because the font calls itself DejaVu Sans Mono, not Other.
        wrong.face.family = QStringLiteral("Other");
        GvFonts::useFacesForTesting({wrong.face});
        serve(wrong);
        domain_test::ConsoleLines console;
        QVERIFY(!await(GvFonts::ensure({wrong.face.key()})));
    }

    void signatures()
    {
        // The shortest length accepted is 1024 bytes, so 1023 fails even with a good signature.
        QVERIFY(!gvLooksLikeFont(fontish(1023, "\x00\x01\x00\x00")));
        QVERIFY(gvLooksLikeFont(fontish(1024, "\x00\x01\x00\x00")));
        QVERIFY(gvLooksLikeFont(fontish(2000, "OTTO")));
        QVERIFY(gvLooksLikeFont(fontish(2000, "true")));
        QVERIFY(gvLooksLikeFont(fontish(2000, "ttcf")));
        // WOFF2 is a compressed web format, and its signature is refused at a length where the
        // others pass.
        QVERIFY(!gvLooksLikeFont(fontish(2000, "wOF2")));
        const Face &f = faces.at(0);
        QCOMPARE(gvFontDecode(f.packed, f.face.size, f.face.file, f.face.sha256), f.bytes);
        // With the expected size one byte too small, the unpacked data runs over it and decoding
        // throws, even though the digest is that of the real file.
        QVERIFY_THROWS_EXCEPTION(GvFontFormatError, gvFontDecode(f.packed, f.face.size - 1, f.face.file, f.face.sha256));
    }
};

MEWSTEAD_TEST(TestGvFonts)
#include "test_gv_fonts.moc"
