#include "desktop/kit/base/net_img.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/net/loopback_server.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

class TestNetImg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholderWithoutRequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("empty") << QString();
        QTest::newRow("local file") << QStringLiteral("/home/me/cat.jpg");
        QTest::newRow("relative") << QStringLiteral("uploads/cat.jpg");
    }
    void placeholderWithoutRequest()
    {
        QFETCH(QString, url);
        const int before = NetImageLoader::instance().requestCount();
        NetImg img({.url = url, .width = 60, .height = 30});
        QCOMPARE(img.state(), NetImg::State::Placeholder);
        QCOMPARE(NetImageLoader::instance().requestCount(), before);
    }

    void placeholderIcon_data()
    {
        QTest::addColumn<std::optional<qreal>>("height");
        QTest::addColumn<qreal>("icon");
        QTest::addColumn<int>("boxHeight");
        QTest::newRow("30") << std::optional<qreal>(30) << qreal(13.5) << 30;
        QTest::newRow("80") << std::optional<qreal>(80) << qreal(28) << 80;
        QTest::newRow("none") << std::optional<qreal>() << qreal(18) << 40;
    }
    void placeholderIcon()
    {
        QFETCH(std::optional<qreal>, height);
        NetImg img({.width = 50, .height = height});
        QTEST(img.placeholderIconSize(), "icon");
        QTEST(img.height(), "boxHeight");
        QCOMPARE(img.width(), 50);
    }

    void init()
    {
        m_cache = std::make_unique<QTemporaryDir>();
        NetImageLoader::instance().setDiskFolder(m_cache->path());
    }

    // A picture seen once comes back from the disk cache without a request, after the
    // memory is cleared (a new run); a damaged cache file is fetched again.
    void diskCache()
    {
        LoopbackServer server;
        server.on("GET", "/kept.png", Answer::bytes(redPng(QSize(6, 6)), "image/png"));
        NetImageLoader::instance().clearMemory();
        const QString url = server.baseUrl() + QStringLiteral("/kept.png");
        {
            NetImg first({.url = url, .width = 20, .height = 20});
            QTRY_COMPARE(first.state(), NetImg::State::Shown);
        }
        QCOMPARE(server.count("/kept.png"), 1);
        const QString path = NetImageLoader::instance().diskPath(displayUrlOf(url));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(!path.contains(QStringLiteral("kept"))); // the address never reaches the path

        NetImageLoader::instance().clearMemory();
        NetImg second({.url = url, .width = 20, .height = 20});
        QTRY_COMPARE(second.state(), NetImg::State::Shown);
        QCOMPARE(server.count("/kept.png"), 1);

        QFile damaged(path);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a picture");
        damaged.close();
        NetImageLoader::instance().clearMemory();
        NetImg third({.url = url, .width = 20, .height = 20});
        QTRY_COMPARE(third.state(), NetImg::State::Shown);
        QCOMPARE(server.count("/kept.png"), 2);
    }

    // A link planted at a picture's name in the cache is never followed: neither read as the
    // picture nor written through when the picture is fetched and stored.
    void aLinkInTheCacheIsNeverFollowed()
    {
        LoopbackServer server;
        server.on("GET", "/linked.png", Answer::bytes(redPng(QSize(6, 6)), "image/png"));
        NetImageLoader::instance().clearMemory();
        const QString url = server.baseUrl() + QStringLiteral("/linked.png");
        const QString path = NetImageLoader::instance().diskPath(displayUrlOf(url));
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("mine.png"));
        {
            QFile other(target);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write(redPng(QSize(3, 3)));
        }
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::link(target, path));
        NetImg img({.url = url, .width = 20, .height = 20});
        QTRY_COMPARE(img.state(), NetImg::State::Shown);
        QCOMPARE(server.count("/linked.png"), 1);
        // Stored before it is shown: the name now holds a file of the cache's own.
        QVERIFY(!QFileInfo(path).isSymLink());
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), redPng(QSize(6, 6)));
        QFile other(target);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), redPng(QSize(3, 3)));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{QStringLiteral("mine.png")});
    }

    void loadsAndFails()
    {
        LoopbackServer server;
        server.on("GET", "/cat.png", Answer::bytes(redPng(QSize(8, 4)), "image/png"));
        server.on("GET", "/gone.png", Answer::status(404));
        server.on("GET", "/junk.png", Answer::bytes("not a picture", "image/png"));
        NetImageLoader::instance().clearMemory();

        // Another host, with a query: loaded as given.
        const QString url = server.baseUrl() + QStringLiteral("/cat.png?v=1");
        NetImg a({.url = url, .width = 40, .height = 40});
        NetImg b({.url = url, .width = 40, .height = 40});
        QCOMPARE(a.displayUrl(), url);
        QCOMPARE(a.state(), NetImg::State::Loading);
        QTRY_COMPARE(a.state(), NetImg::State::Shown);
        QTRY_COMPARE(b.state(), NetImg::State::Shown);
        QCOMPARE(server.count("/cat.png"), 1); // joined
        // Without a height: 40 px while it loads, then the height the picture's proportions give.
        QWidget column;
        auto *lay = new QVBoxLayout(&column);
        auto *tall = new NetImg({.url = url, .width = 120, .fit = NetImg::Fit::FitWidth});
        lay->addWidget(tall);
        lay->addStretch(1);
        column.resize(200, 300);
        column.show();
        QTRY_COMPARE(tall->state(), NetImg::State::Shown);
        QTRY_COMPARE(tall->height(), 60);

        auto *custom = new QLabel(QStringLiteral("无图"));
        NetImg gone({.url = server.baseUrl() + QStringLiteral("/gone.png"), .width = 40, .height = 40,
                     .placeholder = custom});
        NetImg junk({.url = server.baseUrl() + QStringLiteral("/junk.png"), .width = 40, .height = 40});
        QTRY_COMPARE(gone.state(), NetImg::State::Placeholder);
        QTRY_COMPARE(junk.state(), NetImg::State::Placeholder);
        QVERIFY(!custom->isHidden());
    }

    // Only http and https leave the program: nothing local is read into the cache.
    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << QStringLiteral("file://%1");
        QTest::newRow("local file, upper case") << QStringLiteral("FILE://%1");
        QTest::newRow("bare path") << QStringLiteral("%1");
        QTest::newRow("program resource") << QStringLiteral("qrc:/mewstead/icons.ttf");
        QTest::newRow("inline data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/cat.png");
        QTest::newRow("http without a host") << QStringLiteral("http:%1");
        QTest::newRow("a scheme that starts with http") << QStringLiteral("httpx://127.0.0.1/cat.png");
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        QTemporaryDir home;
        const QString secret = home.filePath(QStringLiteral("secret.png"));
        QFile local(secret);
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(redPng(QSize(4, 4)));
        local.close();
        const QString url = address.contains(u'%') ? address.arg(secret) : address;
        NetImageLoader &loader = NetImageLoader::instance();
        const int before = loader.requestCount();
        std::optional<QImage> got;
        QObject context;
        loader.load(url, &context, [&got](const QImage &image) { got = image; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->isNull());
        QCOMPARE(loader.requestCount(), before);
        QVERIFY(!QFileInfo::exists(loader.diskPath(url)));
        NetImg img({.url = url, .width = 20, .height = 20});
        QCOMPARE(img.state(), NetImg::State::Placeholder);
    }

    // A box is decoded for the screen's pixels (rounded up to steps of 32), not for the twice
    // larger file the address asks for: at ratio 1 a quarter of the memory.
    void thumbnailsAreDecodedForTheScreensPixels()
    {
        if (qGuiApp->devicePixelRatio() != 1)
            QSKIP("reckoned for a screen at ratio 1");
        QCOMPARE(NetThumbs::fitFor(QSizeF(100, 60)), QSize(128, 64));
        QCOMPARE(NetThumbs::fitFor(QSizeF(12, 200)), QSize(32, 224));
    }

    // A hundred oversized pictures for small boxes: each is decoded for its box, and what is
    // kept in memory stays within the budget, the least recently used going first.
    void thumbnailsStayWithinTheMemoryBudget()
    {
        LoopbackServer server;
        const QByteArray big = redPng(QSize(2400, 2400)); // 23 MB decoded at full size
        server.on("GET", "/big/*", Answer::bytes(big, "image/png"));
        NetImageLoader &loader = NetImageLoader::instance();
        loader.clearMemory();
        const qint64 oldBudget = loader.memoryBudget();
        const qint64 budget = 4ll * 1024 * 1024;
        loader.setMemoryBudget(budget);
        const auto restore = qScopeGuard([&] { loader.setMemoryBudget(oldBudget); });
        const QSize fit(160, 160);
        QObject context;
        QStringList arrived; // in the order they came, which is the order they were kept
        qint64 peak = 0;
        QList<QSize> sizes;
        for (int i = 0; i < 100; ++i) {
            const QString url = server.baseUrl() + QStringLiteral("/big/%1.png").arg(i);
            loader.load(url, &context,
                        [&, url](const QImage &image) {
                            arrived.append(url);
                            sizes.append(image.size());
                            peak = std::max(peak, loader.memoryBytes());
                        },
                        fit);
        }
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 100, 120'000);
        for (const QSize &s : sizes)
            QCOMPARE(s, fit);
        QVERIFY2(peak <= budget, qPrintable(QString::number(peak)));
        QVERIFY(loader.memoryBytes() <= budget);
        // The last ones are kept, the first ones went (looked up in the order they came, so
        // the lookups keep that order).
        QStringList kept;
        for (const QString &url : arrived)
            if (!loader.cached(url, fit).isNull())
                kept.append(url);
        QVERIFY(kept.size() >= 2 && kept.size() < 100);
        QCOMPARE(kept.last(), arrived.last());
        QVERIFY(loader.cached(arrived.first(), fit).isNull());
        // A picture shown again counts as used: the next ones push out others first.
        QVERIFY(!loader.cached(kept.first(), fit).isNull());
        int more = 0;
        for (int i = 100; i < 110; ++i)
            loader.load(server.baseUrl() + QStringLiteral("/big/%1.png").arg(i), &context,
                        [&](const QImage &) { ++more; }, fit);
        QTRY_COMPARE_WITH_TIMEOUT(more, 10, 60'000);
        QVERIFY(!loader.cached(kept.first(), fit).isNull());
        QVERIFY(loader.cached(kept.at(1), fit).isNull());
    }

    // A thumbnail's body is cut off past the cap, whether its length says so or not; a
    // picture loaded at its own size may be larger.
    void thumbnailBodiesAreCapped_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("with a length") << false;
        QTest::newRow("without a length") << true;
    }
    void thumbnailBodiesAreCapped()
    {
        QFETCH(bool, chunked);
        LoopbackServer server;
        // A picture followed by padding, as a video's address given for a picture would be.
        const QByteArray body = redPng(QSize(8, 8)) + QByteArray(NetImageLoader::kThumbBodyCap + 1024, '\0');
        Answer answer = Answer::bytes(body, "image/png");
        if (chunked)
            answer = answer.chunked();
        server.on("GET", "/padded.png", answer);
        NetImageLoader &loader = NetImageLoader::instance();
        loader.clearMemory();
        const QString url = server.baseUrl() + QStringLiteral("/padded.png");
        QObject context;
        std::optional<QImage> thumb;
        loader.load(url, &context, [&](const QImage &image) { thumb = image; }, QSize(40, 40));
        QTRY_VERIFY_WITH_TIMEOUT(thumb.has_value(), 60'000);
        QVERIFY(thumb->isNull());
        QVERIFY(!QFileInfo::exists(loader.diskPath(url)));
        std::optional<QImage> full;
        loader.load(url, &context, [&](const QImage &image) { full = image; });
        QTRY_VERIFY_WITH_TIMEOUT(full.has_value(), 60'000);
        QCOMPARE(full->size(), QSize(8, 8));
    }

    // The disk cache is trimmed to its budget, the files used longest ago first, and
    // emptied for a new identity.
    void diskCacheIsBoundedAndCleared()
    {
        LoopbackServer server;
        QImage noise(64, 64, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed);
            }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "PNG");
        server.on("GET", "/n/*", Answer::bytes(bytes, "image/png"));
        NetImageLoader &loader = NetImageLoader::instance();
        const qint64 oldBudget = loader.diskBudget();
        const qint64 budget = bytes.size() * 8;
        loader.setDiskBudget(budget);
        const auto restore = qScopeGuard([&] { loader.setDiskBudget(oldBudget); });
        QObject context;
        int arrived = 0;
        QString newest; // the answers come in any order on a loaded machine: the last one kept is the newest
        for (int i = 0; i < 40; ++i) {
            const QString url = server.baseUrl() + QStringLiteral("/n/%1.png").arg(i);
            loader.load(url, &context, [&, url](const QImage &) { ++arrived; newest = url; }, QSize(32, 32));
        }
        QTRY_COMPARE_WITH_TIMEOUT(arrived, 40, 60'000);
        loader.waitForDisk();
        const auto folderBytes = [&] {
            qint64 total = 0;
            for (const QFileInfo &f : QDir(loader.diskFolder()).entryInfoList(QDir::Files))
                total += f.size();
            return total;
        };
        QVERIFY2(folderBytes() <= budget + bytes.size() * 2, qPrintable(QString::number(folderBytes())));
        QVERIFY2(QFileInfo::exists(loader.diskPath(newest)), qPrintable(newest));

        loader.clearDisk();
        loader.waitForDisk();
        QCOMPARE(folderBytes(), 0);
        QCOMPARE(loader.memoryBytes(), 0);
    }

private:
    // The address the loader is asked for (the thumbnail address of the box).
    static QString displayUrlOf(const QString &url)
    {
        NetImg probe({.url = url, .width = 20, .height = 20});
        return probe.displayUrl();
    }
    std::unique_ptr<QTemporaryDir> m_cache;
};

MEWSTEAD_TEST(TestNetImg)
#include "test_net_img.moc"
