// The page object that owns a storefront page's roots while it is edited.

#include "shared/core/json/ordered_page.h"
#include "shared/domain/storefront/page/page_style.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>

using namespace storefront;

// Watches one page through two counters: changed counts edits inside the roots, replaced counts
// new roots. Roots are compared as written bytes, so key order and number form are part of each
// expectation.
class TestStorefrontPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editsThroughHandlesCoalesce()
    {
        ojson::Page page;
        page.load("[{\"type\": 100, \"key\": \"compose-cats\", \"object\": {\"title\": \"a\", \"z\": 1}}]",
                  "{\"pageStyle\": \"ink\", \"background\": \"#000\"}");
        QSignalSpy changed(&page, &ojson::Page::changed);
        QSignalSpy replaced(&page, &ojson::Page::replaced);
        const quint64 before = page.revision();

        // The editor finds the module by its map and changes it in place, keys keep their order.
        ojson::Map object = _asObject(page.modules().at(0));
        // Only the outermost edit reports. The nested call and the insert into the other root join
        // it, so three inserts over two roots give one changed signal and one revision step.
        page.edit([&] {
            object.insert(u"title"_qs, u"b"_qs);
            page.edit([&] { object.insert(u"new"_qs, true); });
            page.globalConfig().insert(u"pageStyle"_qs, u"paper"_qs);
        });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(page.revision(), before + 1);
        QCOMPARE(ojson::write(page.modules()),
                 QByteArray("[{\"type\":100,\"key\":\"compose-cats\",\"object\":{\"title\":\"b\",\"z\":1,\"new\":true}}]"));
        // The handle taken before the edit still names the map inside the list, so an edit through
        // it reaches the page without being put back.
        QVERIFY(_asObject(page.modules().at(0)).sameAs(object));
        QCOMPARE(ojson::write(page.globalConfig()), QByteArray("{\"pageStyle\":\"paper\",\"background\":\"#000\"}"));

        // A new root is a replacement, not an edit; the same handle again is nothing.
        page.setModules(ojson::List());
        // Passing the list the page already holds must not count. The revision ends at before + 2:
        // one step for the edit, one for the empty list.
        page.setModules(page.modules());
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(page.revision(), before + 2);
    }

    void pageRecords()
    {
        ojson::Page page;
        QSignalSpy replaced(&page, &ojson::Page::replaced);
        // Here the record sits under "data" and both roots are JSON texts inside the JSON, so they
        // are read in a second pass. The 2.0 must survive both passes as 2.0.
        page.loadRecord("{\"data\": {\"id\": 3, \"content\": \"[{\\\"type\\\": 1, \\\"b\\\": 1, \\\"a\\\": 2.0}]\", "
                        "\"global_config\": \"{\\\"pageStyle\\\": \\\"ink\\\"}\"}}");
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(ojson::write(page.modules()), QByteArray("[{\"type\":1,\"b\":1,\"a\":2.0}]"));
        QCOMPARE(resolvePageStyleKey(page.globalConfig()), u"ink"_qs);
        // The same fields also work without the "data" wrapper and with content as a real list.
        // The config text holds a list where a map is needed, so it gives an empty map.
        page.loadRecord("{\"content\": [{\"type\": 2}], \"global_config\": \"[1]\"}");
        QCOMPARE(page.modules().size(), 1);
        QVERIFY(page.globalConfig().isEmpty());
        // An unreadable record still replaces the roots. The module of the previous load must not
        // stay behind, and the signal count reaches 3.
        page.loadRecord("x");
        QVERIFY(page.modules().isEmpty());
        QCOMPARE(replaced.count(), 3);
    }

    void unreadableTextsGiveTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("config");
        // The brackets are never closed and nest 100000 deep, so the reader has to give up with an
        // empty result and not run out of stack.
        QTest::newRow("deep lists") << QByteArray(100000, '[') << QByteArray(100000, '[');
        QTest::newRow("deep maps") << QByteArray() << QByteArray("{\"a\":").repeated(20000);
        QTest::newRow("wrong kinds") << QByteArray("{\"a\": 1}") << QByteArray("[1]");
        QTest::newRow("not JSON") << QByteArray("x") << QByteArray("");
    }
    void unreadableTextsGiveTheDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, config);
        ojson::Page page;
        QSignalSpy replaced(&page, &ojson::Page::replaced);
        page.load(content, config);
        QCOMPARE(replaced.count(), 1);
        QVERIFY(page.modules().isEmpty());
        QVERIFY(page.globalConfig().isEmpty());
        // The style lookup also takes the raw config text, and falls back to "paper" when that
        // text gives no style.
        QCOMPARE(resolvePageStyleKey(QString::fromLatin1(config)), u"paper"_qs);
    }
};
MEWSTEAD_TEST(TestStorefrontPage)
#include "test_storefront_page.moc"
