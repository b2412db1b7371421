// The notice bar's items, links, modes, tone and colours.

#include "shared/domain/storefront/modules/notice_bar.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;
using sftest::W;

// Resolves notice settings into a view, then turns a view and a page palette into colours. The
// list can come from the module or be passed as a second argument, and the view carries cleaned
// items, a known mode, tone and icon, and whether the bar scrolls. An automatic tone stays "auto"
// in the view and is settled in noticeColors, where the page is known.
class TestNoticeBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void items()
    {
        // The last character lies outside the basic plane and takes two UTF-16 units, so this is
        // 45 characters but 46 units. Either way it is over the limit of 40.
        const QString long45 = QString(44, u'公') + u"𝒞"_qs;
        ojson::List list{u"一"_qs, u" "_qs, ojson::Map{{u"text"_qs, u"\t"_qs}}, qint64(3), u"二\n\t行"_qs, u"三"_qs, long45,
                         u"五"_qs, u"六"_qs};
        // The list sits beside "object" while the mode sits inside it, and both must be found.
        const ojson::Map module{{u"object"_qs, J("{\"mode\": \"marquee\"}")}, {u"list"_qs, list}};
        // The text is saved because a copied map would be a handle to the same object and would
        // follow any change.
        const QByteArray before = W(module);
        const NoticeView v = resolveNoticeView(module);
        QCOMPARE(W(module), before);
        QCOMPARE(v.items.size(), 5);
        QStringList texts;
        for (const NoticeItem &i : v.items)
            texts << i.text;
        // Blank texts and the number 3 are skipped before the cap of five. Of nine entries six are
        // usable, so the last, 六, falls off. Inner line breaks and tabs shrink to one space.
        QCOMPARE(texts, QStringList({u"一"_qs, u"二 行"_qs, u"三"_qs, QString(40, u'公'), u"五"_qs}));
        // The index counts kept items: 五 is at 7 in the raw list but gets 4.
        QCOMPARE(v.items.at(4).index, 4);
        QCOMPARE(W(v.items.at(0).link), QByteArray("{\"linkType\":\"\",\"link\":\"\",\"query\":{}}"));
        // "marquee" is accepted as another word for scroll.
        QCOMPARE(v.mode, u"scroll"_qs);
        QVERIFY(v.scrolling);
        QVERIFY(!v.empty);

        // The panel's own list stands in for the module's.
        const NoticeView one = resolveNoticeView(module, J("[\"only\"]"));
        QCOMPARE(one.items.size(), 1);
        // One item never scrolls, even in scroll mode, and block mode below does not scroll with
        // two.
        QVERIFY(!one.scrolling);
        QVERIFY(resolveNoticeView(J("{\"mode\": \"block\"}"), J("[]")).empty);
        QVERIFY(!resolveNoticeView(J("{\"mode\": \"block\", \"list\": [\"a\", \"b\"]}")).scrolling);
        QCOMPARE(W(blankNoticeItem()), QByteArray("{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}"));
        // Each call builds a new map, so editing one blank item cannot alter the next.
        QVERIFY(!blankNoticeItem().sameAs(blankNoticeItem()));
    }

    void links_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("linked");
        // A function needs a link to count as linked, while page counts without one. A link with
        // type none, or with no type, does not.
        QTest::newRow("function without link") << QByteArray("{\"text\": \"a\", \"linkType\": \"function\"}") << false;
        QTest::newRow("function with link") << QByteArray("{\"text\": \"a\", \"linkType\": \"function\", \"link\": \"call\"}") << true;
        QTest::newRow("none") << QByteArray("{\"text\": \"a\", \"linkType\": \"none\", \"link\": \"/p\"}") << false;
        QTest::newRow("no type, a link") << QByteArray("{\"text\": \"a\", \"link\": \"/p\"}") << false;
        QTest::newRow("page") << QByteArray("{\"text\": \"a\", \"linkType\": \"page\", \"query\": [1]}") << true;
    }
    void links()
    {
        QFETCH(QByteArray, item);
        QFETCH(bool, linked);
        const NoticeView v = resolveNoticeView(J("{}"), ojson::List{J(item.constData())});
        QCOMPARE(v.items.size(), 1);
        QCOMPARE(v.items.at(0).linked, linked);
        // Even the row whose query is a list must come out with a map here.
        QVERIFY(v.items.at(0).link.value(u"query"_qs).isMap());
    }

    void tones()
    {
        const ojson::Value dark = J("{\"bg\": \"#0e0e10\", \"track\": \"#222\"}");
        const ojson::Value light = J("{\"bg\": \"#fafaf7\", \"track\": \"#eee\", \"ink\": \"#101010\"}");
        // Tone names are case-sensitive, so "Ink" falls back to auto; an unknown icon becomes the
        // bell, though "none" is respected.
        const NoticeView autoTone = resolveNoticeView(J("{\"tone\": \"Ink\", \"icon\": \"speaker\"}"));
        QCOMPARE(autoTone.tone, u"auto"_qs);
        QCOMPARE(autoTone.icon, u"bell"_qs);
        QCOMPARE(resolveNoticeView(J("{\"icon\": \"none\"}")).icon, u"none"_qs);
        const NoticeColors onDark = noticeColors(autoTone, dark);
        // Auto becomes ink on the dark page and plate on the light one. Ink has its own
        // background, while plate takes the page's track.
        QCOMPARE(onDark.tone, u"ink"_qs);
        QCOMPARE(onDark.bg, u"#21201B"_qs);
        QVERIFY(onDark.dark);
        const NoticeColors onLight = noticeColors(autoTone, light);
        QCOMPARE(onLight.tone, u"plate"_qs);
        QCOMPARE(onLight.bg, u"#eee"_qs);
        // The light page names no muted colour, so the built-in one fills in, whereas its own ink
        // is used.
        QCOMPARE(onLight.muted, u"#858585"_qs);
        QCOMPARE(onLight.ink, u"#101010"_qs);
        QVERIFY(!onLight.dark);
        // A plate on a dark page keeps the page's own track and says it is dark.
        const NoticeColors plate = noticeColors(resolveNoticeView(J("{\"tone\": \"plate\"}")), dark);
        QCOMPARE(plate.bg, u"#222"_qs);
        QVERIFY(plate.dark);
        QCOMPARE(noticeColors(resolveNoticeView(J("{\"tone\": \"ink\"}")), light).bg, u"#21201B"_qs);
    }
};
MEWSTEAD_TEST(TestNoticeBar)

#include "test_notice_bar.moc"
