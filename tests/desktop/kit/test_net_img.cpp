#include "desktop/kit/base/net_img.h"
#include "tests/desktop/kit/png_bytes.h"
#include "tests/support/loopback_server.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <QLabel>
#include <QTest>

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

        auto *custom = new QLabel(QStringLiteral("无图"));
        NetImg gone({.url = server.baseUrl() + QStringLiteral("/gone.png"), .width = 40, .height = 40,
                     .placeholder = custom});
        NetImg junk({.url = server.baseUrl() + QStringLiteral("/junk.png"), .width = 40, .height = 40});
        QTRY_COMPARE(gone.state(), NetImg::State::Placeholder);
        QTRY_COMPARE(junk.state(), NetImg::State::Placeholder);
        QVERIFY(!custom->isHidden());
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
