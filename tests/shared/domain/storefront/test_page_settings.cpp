// The page's top bar, floating buttons and share card: readers and the panels' writers.

#include "shared/domain/storefront/page/page_settings.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;
using sftest::W;

// Reads page settings into views for the top bar and floating buttons, and checks the panel
// functions that write them back. Readers accept the configuration as a map, as JSON text or bare,
// and fall back to defaults when it cannot be used. Writers return a changed copy, which
// applyGlobalConfigKey then merges into the live map one key at a time. Lengths and caps are
// checked at their edges, as are texts with characters of two UTF-16 units.
class TestPageSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configForms()
    {
        const char *config = "{\"topbar\": {\"mode\": \"search\", \"right\": \"orders\"}}";
        const ojson::Map asText{{u"global_config"_qs, QString::fromUtf8(config)}};
        const ojson::Map asMap{{u"global_config"_qs, J(config)}};
        QCOMPARE(W(resolvePageTopbar(asText).toJson()), W(resolvePageTopbar(asMap).toJson()));
        // Search mode reserves 48.0 extra, printed as a real number; the left slot and the
        // placeholder were not given and come from defaults.
        QCOMPARE(W(resolvePageTopbar(asText).toJson()),
                 QByteArray("{\"mode\":\"search\",\"left\":\"category\",\"right\":\"orders\",\"placeholder\":\"搜索商品\",\"extra\":48.0}"));
        QCOMPARE(resolvePageTopbar(J("{\"globalConfig\": {\"topbar\": {\"mode\": \"immersive\"}}}")).mode, u"immersive"_qs);

        // Broken, blank or far too deep configurations give the defaults.
        const QString deep = QString(600, u'[') + QString(600, u']');
        for (const ojson::Value &bad : {ojson::Value(u"  "_qs), ojson::Value(u"{oops"_qs), ojson::Value(deep),
                                        J("{\"global_config\": \"[1]\"}"), J("7")}) {
            const TopbarView t = resolvePageTopbar(bad);
            QCOMPARE(t.mode, u"title"_qs);
            QVERIFY(resolvePageFloat(bad).hidden);
        }
        // Mode names are case-sensitive, so "Search" gives the title bar, and with it an extra of
        // 0. The placeholder is still read and trimmed.
        const TopbarView capital = resolvePageTopbar(J("{\"topbar\": {\"mode\": \"Search\", \"placeholder\": \" 找猫粮 \"}}"));
        QCOMPARE(capital.mode, u"title"_qs);
        QCOMPARE(capital.extra, 0.0);
        QCOMPARE(capital.placeholder, u"找猫粮"_qs);
    }

    void floatButtons()
    {
        // Entries may be plain keys or maps with a key, which is trimmed. The second cart and the
        // unknown bell take no slot, so wechat is the third and last, and cats is left out.
        const PageFloatView v = resolvePageFloat(
            J("{\"float\": {\"items\": [\"cart\", {\"key\": \" top \"}, \"cart\", \"bell\", \"wechat\", \"cats\"]}}"));
        QCOMPARE(v.items, QStringList({u"cart"_qs, u"top"_qs, u"wechat"_qs}));
        // The stack is the same list in reverse order.
        QCOMPARE(v.stack, QStringList({u"wechat"_qs, u"top"_qs, u"cart"_qs}));
        QVERIFY(v.hasTop);
        QVERIFY(!v.hidden);

        // The cap comes before the phone is dropped.
        const ojson::Value noPhone = J("{\"float\": {\"items\": [\"phone\", \"wechat\", \"cart\", \"top\"], \"phone\": \" \"}}");
        // The first three are phone, wechat and cart; the blank phone then drops out, and top does
        // not move up into its place.
        QCOMPARE(resolvePageFloat(noPhone).items, QStringList({u"wechat"_qs, u"cart"_qs}));
        // A blank number and an unreadable one give different messages, and an empty result means
        // there is no problem.
        QCOMPARE(floatPhoneProblem(noPhone), u"没填号码,买家那边不出这个按钮"_qs);
        const ojson::Value badPhone = J("{\"float\": {\"items\": [\"phone\"], \"phone\": \"1234\"}}");
        QCOMPARE(floatPhoneProblem(badPhone), u"号码认不出来,买家那边不出这个按钮"_qs);
        const ojson::Value goodPhone = J("{\"float\": {\"items\": [\"phone\"], \"phone\": \"+86 (138) 0000—1234\"}}");
        QCOMPARE(resolvePageFloat(goodPhone).phone, u"+8613800001234"_qs);
        QCOMPARE(floatPhoneProblem(goodPhone), QString());
    }

    void phones_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("phone");
        // Brackets, spaces and dashes are removed in their ASCII and full-width forms. Other
        // characters are not stripped: a letter, or a plus that is not in front, rejects the whole
        // number.
        QTest::newRow("ascii brackets and hyphen") << u"(010) 8888-6666"_qs << u"01088886666"_qs;
        QTest::newRow("full-width brackets, em dash") << u"（0571）8888—6666"_qs << u"057188886666"_qs;
        // Too short and too long both give an empty text; a long number is not cut here, unlike in
        // writeFloat.
        QTest::newRow("four digits") << u"1234"_qs << QString();
        QTest::newRow("letter left") << u"138x0000"_qs << QString();
        QTest::newRow("plus inside") << u"86+138000"_qs << QString();
        QTest::newRow("twenty-one digits") << QString(21, u'1') << QString();
    }
    void phones()
    {
        QFETCH(QString, raw);
        QFETCH(QString, phone);
        QCOMPARE(floatPhone(raw), phone);
    }

    void panelEdits()
    {
        // A phone stored as a real number must read back as plain digits, with no ".0" and no
        // exponent.
        QCOMPARE(readFloat(J("{\"float\": {\"phone\": 13800001234.0}}")).second, u"13800001234"_qs);
        // The panel's reader keeps blanks as typed, while resolvePageFloat cleans the number.
        QCOMPARE(readFloat(J("{\"float\": {\"phone\": \" 1 \"}}")).second, u" 1 "_qs);
        QCOMPARE(readFloat(J("{\"float\": {\"phone\": 0}}")).second, QString());

        const QStringList three{u"cart"_qs, u"top"_qs, u"wechat"_qs};
        // With three items chosen a fourth is refused and the list comes back unchanged. Toggling
        // an item already there removes it and keeps the order of the rest.
        QCOMPARE(toggleFloatItem(three, u"cats"_qs), three);
        QCOMPARE(toggleFloatItem(three, u"top"_qs), QStringList({u"cart"_qs, u"wechat"_qs}));
        QCOMPARE(toggleFloatItem({u"cart"_qs}, u"bell"_qs), QStringList({u"cart"_qs}));
        // A move past either end changes nothing; a valid move swaps the item with its neighbour.
        QCOMPARE(moveFloatItem(three, 0, -1), three);
        QCOMPARE(moveFloatItem(three, 2, 1), three);
        QCOMPARE(moveFloatItem(three, 0, 1), QStringList({u"top"_qs, u"cart"_qs, u"wechat"_qs}));

        // The panel's road: write a copy, copy back its one key into the live configuration.
        ojson::Map live = J("{\"pageStyle\": \"ink\", \"float\": {\"items\": [\"cart\"]}, \"space\": {\"gap\": 1.0}}").toMap();
        // This is a second handle to live and not a snapshot, so the sameAs check below proves
        // that live was edited in place.
        const ojson::Map before = live;
        // The repeated top is merged, the unknown x dropped, and the 25 digits cut to 20.
        const ojson::Map copy = writeFloat(live, QStringList{u"top"_qs, u"top"_qs, u"x"_qs}, QString(25, u'9'));
        QCOMPARE(W(live.value(u"float"_qs)), QByteArray("{\"items\":[\"cart\"]}"));
        applyGlobalConfigKey(live, copy, u"float"_qs);
        QVERIFY(live.sameAs(before));
        // The float keeps its position between the other keys, and gap is still written 1.0, so
        // untouched settings survive exactly.
        QCOMPARE(W(live), QByteArray("{\"pageStyle\":\"ink\",\"float\":{\"items\":[\"top\"],\"phone\":\"99999999999999999999\"},"
                                     "\"space\":{\"gap\":1.0}}"));
        // With no items and no phone the copy has no float key, and applying that key removes it
        // from live as well.
        applyGlobalConfigKey(live, writeFloat(live, QStringList{}, QString()), u"float"_qs);
        QCOMPARE(W(live), QByteArray("{\"pageStyle\":\"ink\",\"space\":{\"gap\":1.0}}"));
    }

    void share()
    {
        // This makes 40 characters, well past the limit of 30; std::nullopt for the image means it
        // is not being changed.
        const QString forty = QString(39, u'猫') + u"𝒞"_qs;
        ojson::Map withTitle = writeShare(J("{}"), std::nullopt, forty);
        const QString stored = withTitle.value(u"share"_qs).toMap().value(u"title"_qs).toString();
        QCOMPARE(stored, QString(30, u'猫'));
        // The limit counts whole characters: 29 plus 𝒞 makes 30 and x is cut. Counting UTF-16
        // units would split 𝒞 in half.
        const ojson::Map cut = writeShare(J("{}"), std::nullopt, QString(29, u'猫') + u"𝒞x"_qs);
        QCOMPARE(cut.value(u"share"_qs).toMap().value(u"title"_qs).toString(), QString(29, u'猫') + u"𝒞"_qs);

        // The image may arrive as a list of maps; its url is taken out and trimmed. Empty text
        // clears the title, unlike std::nullopt, but the key stays while an image is there.
        const ojson::Map image = writeShare(J("{\"share\": {\"title\": \"t\"}}"), J("[{\"url\": \"  https://a/s.jpg \"}]"), u""_qs);
        QCOMPARE(W(image), QByteArray("{\"share\":{\"title\":\"\",\"image\":\"https://a/s.jpg\"}}"));
        QCOMPARE(readShare(image), std::make_pair(u"https://a/s.jpg"_qs, QString()));
        // Once image and title are both blank, the share entry is removed altogether.
        QVERIFY(!writeShare(image, ojson::Value(u""_qs), u" "_qs).contains(u"share"_qs));
        // With neither value passed the stored title is still rewritten, and so trimmed.
        QCOMPARE(writeShare(J("{\"share\": {\"title\": \" keep \"}}")).value(u"share"_qs).toMap().value(u"title"_qs).toString(),
                 u"keep"_qs);
    }

    void looks()
    {
        // The top button has its own filled look with no border, and its icon tone follows the
        // page: white on a light page, night on a dark one.
        const FloatButtonLook top = floatButtonLook(u"top"_qs, J("{\"bg\": \"#ffffff\"}"));
        QCOMPARE(top.background, u"#1A1A1A"_qs);
        QCOMPARE(top.border, QString());
        QCOMPARE(top.iconTone, u"white"_qs);
        QCOMPARE(top.shadow, u"0 4px 14px rgba(29,29,27,0.10)"_qs);
        const FloatButtonLook cart = floatButtonLook(u"cart"_qs, J("{\"bg\": \"#111111\", \"line\": \"#333\"}"));
        // Other buttons take their border from the page's line colour, and a dark page also gets
        // the stronger shadow.
        QCOMPARE(cart.border, u"#333"_qs);
        QCOMPARE(cart.labelColor, u"#3A3A3A"_qs);
        QCOMPARE(cart.iconTone, u"ivory"_qs);
        QCOMPARE(cart.shadow, u"0 4px 14px rgba(0,0,0,0.36)"_qs);
        QCOMPARE(floatButtonLook(u"top"_qs, J("{\"bg\": \"#000\"}")).iconTone, u"night"_qs);
    }
};
MEWSTEAD_TEST(TestPageSettings)

#include "test_page_settings.moc"
