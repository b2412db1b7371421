// A page's colour style and tokens, and the two colour grammars.

#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/page/page_style.h"
#include "tests/shared/domain/storefront/storefront_fixtures.h"
#include "tests/support/test_registry.h"

using namespace storefront;
using sftest::J;

// Data-driven Qt checks of two things: how a page's config becomes a PageStyle, and how colour
// texts are parsed. Each slot with a matching _data function runs once per row, and the rows pin
// edge cases as plain texts. The style tests start from a config value, resolve a key (ink or
// paper), then compare the derived colours with the preset of that key. The colour tests keep two
// grammars apart: parseColorRgb yields integer channels and forgives a missing bracket, while
// pcParseCssColor yields a QColor with alpha and wants the whole form. The last slot shows how
// palettes and tokens replace unreadable colours field by field.
class TestPageStyle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presetsByKeyAndBackground_data()
    {
        QTest::addColumn<ojson::Value>("config");
        QTest::addColumn<QString>("key");
        // True when the resolved style must equal the preset of its key; false when a background
        // of the page's own has changed the derived colours.
        QTest::addColumn<bool>("presetUnchanged");
        QTest::newRow("nothing") << ojson::Value() << u"paper"_qs << true;
        QTest::newRow("empty map") << J("{}") << u"paper"_qs << true;
        QTest::newRow("null text") << ojson::Value(u"null"_qs) << u"paper"_qs << true;
        QTest::newRow("not JSON") << ojson::Value(u"{x"_qs) << u"paper"_qs << true;
        QTest::newRow("ink") << J("{\"pageStyle\": \"ink\"}") << u"ink"_qs << true;
        // Blanks round the key are dropped but its case counts, so " ink " is found and "Ink" in
        // the next row falls back to paper.
        QTest::newRow("ink with blanks") << J("{\"pageStyle\": \" ink \"}") << u"ink"_qs << true;
        QTest::newRow("Ink is no key") << J("{\"pageStyle\": \"Ink\"}") << u"paper"_qs << true;
        // Without a pageStyle the background's darkness picks the key, and these two rows sit on
        // either side of the limit: channels of 0x4F (79) give ink, 0x50 (80) give paper.
        QTest::newRow("#4F4F4F is dark") << J("{\"background\": \"#4F4F4F\"}") << u"ink"_qs << false;
        QTest::newRow("#505050 is light") << J("{\"background\": \"#505050\"}") << u"paper"_qs << false;
        // The ink background is #121214, so each channel here is off by one. Such a near match
        // counts as the preset itself, and the style keeps #121214 instead of #131315.
        QTest::newRow("within 6 of ink") << J("{\"pageStyle\": \"ink\", \"background\": \"#131315\"}") << u"ink"_qs << true;
        // The config may sit inside a larger record, either as JSON text under global_config or as
        // a map under globalConfig; both are unwrapped before the key is read.
        QTest::newRow("record with JSON text") << J("{\"global_config\": \"{\\\"pageStyle\\\": \\\"ink\\\"}\"}") << u"ink"_qs << true;
        QTest::newRow("record with a map") << J("{\"globalConfig\": {\"pageStyle\": \"ink\"}}") << u"ink"_qs << true;
        QTest::newRow("unify falls to the rule") << J("{\"pageStyle\": \"unify\"}") << u"paper"_qs << true;
        // Wrappers already built as maps are followed through all 600 levels to the inner ink. The
        // same depth written as one JSON text, in the last row, is not read and gives paper, so
        // deep input ends in the default and not in a failure.
        ojson::Value deep = J("{\"pageStyle\": \"ink\"}");
        for (int i = 0; i < 600; ++i)
            deep = ojson::Map{{u"global_config"_qs, deep}};
        QTest::newRow("600 wrappings") << deep << u"ink"_qs << true;
        QString deepText = u"{\"pageStyle\": \"ink\"}"_qs;
        for (int i = 0; i < 600; ++i)
            deepText = u"{\"global_config\": "_qs + deepText + u'}';
        QTest::newRow("600 deep text") << ojson::Value(deepText) << u"paper"_qs << true;
    }
    void presetsByKeyAndBackground()
    {
        QFETCH(ojson::Value, config);
        QFETCH(QString, key);
        QFETCH(bool, presetUnchanged);
        QCOMPARE(resolvePageStyleKey(config), key);
        const PageStyle &preset = key == u"ink" ? PageStyle::inkPreset() : PageStyle::paperPreset();
        // Compares the result of the equality with the flag, so a row with its own background also
        // fails if the style comes out as the plain preset.
        QCOMPARE(resolvePageStyle(config) == preset, presetUnchanged);
        if (presetUnchanged)
            QCOMPARE(resolvePageStyle(config).bg, preset.bg);
    }

    void derivations()
    {
        // On a dark background the other surfaces are lighter steps of it: each channel goes from
        // 48 (0x30) to 57 for surface, 65 for track and panel, 70 for line, 79 for raised and 114
        // for faint.
        const PageStyle dark = resolvePageStyle(J("{\"pageStyle\": \"ink\", \"background\": \"#303030\"}"));
        QCOMPARE(dark.bg, u"#303030"_qs);
        QCOMPARE(dark.surface, u"#393939"_qs);
        QCOMPARE(dark.track, u"#414141"_qs);
        QCOMPARE(dark.panel, u"#414141"_qs);
        QCOMPARE(dark.line, u"#464646"_qs);
        QCOMPARE(dark.raised, u"#4F4F4F"_qs);
        QCOMPARE(dark.faint, u"#727272"_qs);
        // The text colour belongs to the preset and does not follow the background.
        QCOMPARE(dark.ink, PageStyle::inkPreset().ink);

        // On a light background line, track and faint get darker, while panel moves towards white
        // (green 240 to 247, blue 224 to 238) and surface and raised are plain white.
        const PageStyle light = resolvePageStyle(J("{\"background\": \"#FFF0E0\"}"));
        QCOMPARE(light.key, u"paper"_qs);
        QCOMPARE(light.bg, u"#FFF0E0"_qs);
        QCOMPARE(light.line, u"#EEE0D1"_qs);
        QCOMPARE(light.track, u"#F5E6D7"_qs);
        QCOMPARE(light.panel, u"#FFF7EE"_qs);
        QCOMPARE(light.faint, u"#B6ACA1"_qs);
        QCOMPARE(light.surface, u"#FFFFFF"_qs);
        QCOMPARE(light.raised, u"#FFFFFF"_qs);

        // A stated key wins over the background's darkness: the text stays paper's #1A1A1A
        // although the surface is derived as on a dark page, from 0 up to 11 (0x0B).
        const PageStyle paperOnBlack = resolvePageStyle(J("{\"pageStyle\": \"paper\", \"background\": \"#000000\"}"));
        QCOMPARE(paperOnBlack.key, u"paper"_qs);
        QCOMPARE(paperOnBlack.surface, u"#0B0B0B"_qs);
        QCOMPARE(paperOnBlack.ink, u"#1A1A1A"_qs);
        // A background may also be a map of channels. Its alpha is dropped: 48 becomes 0x30 and
        // the half transparency leaves no trace.
        QCOMPARE(resolvePageStyle(J("{\"background\": {\"rgba\": {\"r\": 48, \"g\": 48, \"b\": 48, \"a\": 0.5}}}")).bg, u"#303030"_qs);

        // An empty result means the page has chosen no background, which holds for "unify" too;
        // resolvePageStyle would still answer with paper there.
        QCOMPARE(resolvePageBackgroundColor({}), QString());
        QCOMPARE(resolvePageBackgroundColor(J("{\"pageStyle\": \"unify\"}")), QString());
        QCOMPARE(resolvePageBackgroundColor(J("{\"pageStyle\": \"ink\"}")), u"#121214"_qs);
        // A stated background comes back as written, without widening #abc to six digits.
        QCOMPARE(resolvePageBackgroundColor(J("{\"background\": \"#abc\"}")), u"#abc"_qs);
        QCOMPARE(pageStyleTokens({}), PageStyle::paperPreset());

        // Applying a style removes the old background, which would otherwise go on overriding the
        // preset, and leaves unrelated keys such as "a" alone. "unify" is stored as paper.
        const ojson::Map applied = applyPageStyle(J("{\"a\": 1, \"background\": \"#000\", \"pageStyle\": \"ink\"}"), u"unify"_qs);
        QCOMPARE(sftest::W(applied), QByteArray("{\"a\":1,\"pageStyle\":\"paper\"}"));
        QCOMPARE(sftest::W(applyPageStyle(u"{}"_qs, u"ink"_qs)), QByteArray("{\"pageStyle\":\"ink\"}"));

        // Equality leaves out the name and the status bar.
        PageStyle renamed = PageStyle::paperPreset();
        renamed.name = u"x"_qs;
        renamed.statusBar = u"white"_qs;
        QVERIFY(renamed == PageStyle::paperPreset());
        // Equal styles must hash equally or hashed containers would miss them, so the hash has to
        // leave out the same two fields.
        QCOMPARE(qHash(renamed), qHash(PageStyle::paperPreset()));
        QCOMPARE(sftest::W(PageStyle::inkPreset().toJson().value(u"statusBar"_qs)), QByteArray("\"white\""));
    }

    void integerChannels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rgb"); // "r,g,b" or "none"
        // The missing bracket is forgiven, 300 is held to 255 and 1.5 rounds up to 2.
        QTest::newRow("open bracket, half up") << u"rgb(300, 20, 1.5"_qs << u"255,20,2"_qs;
        // A minus sign rejects the whole colour, whereas a malformed number in the next row costs
        // just its own channel, which becomes 0.
        QTest::newRow("minus") << u"rgb(1,-1,2)"_qs << u"none"_qs;
        QTest::newRow("bad number") << u"rgba(1.2.3, 4, 5, 0.5)"_qs << u"0,4,5"_qs;
        // Each short digit is doubled: a becomes aa, which is 170.
        QTest::newRow("short hex") << u"#abc"_qs << u"170,187,204"_qs;
        QTest::newRow("alpha pair dropped") << u"#aabbcc80"_qs << u"170,187,204"_qs;
        QTest::newRow("four digits") << u"#abcd"_qs << u"none"_qs;
        QTest::newRow("named") << u"red"_qs << u"none"_qs;
        QTest::newRow("upper case") << u" #AABBCC "_qs << u"170,187,204"_qs;
    }
    void integerChannels()
    {
        QFETCH(QString, text);
        QFETCH(QString, rgb);
        const auto c = parseColorRgb(text);
        // Both outcomes are turned into text, so one column can hold channels or the word for no
        // colour.
        QCOMPARE(c ? u"%1,%2,%3"_qs.arg((*c)[0]).arg((*c)[1]).arg((*c)[2]) : u"none"_qs, rgb);
    }

    void cssColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("argb"); // "#AARRGGBB" or "none"
        QTest::newRow("#FFF") << u"#FFF"_qs << u"#ffffffff"_qs;
        QTest::newRow("#ffffff") << u"#ffffff"_qs << u"#ffffffff"_qs;
        // CSS writes alpha last and QColor's HexArgb writes it first, so the 80 moves from the end
        // to the front.
        QTest::newRow("alpha last") << u"#1A1A1A80"_qs << u"#801a1a1a"_qs;
        QTest::newRow("four") << u"#1A1A"_qs << u"none"_qs;
        QTest::newRow("five") << u"#12345"_qs << u"none"_qs;
        QTest::newRow("not hex") << u"#GGGGGG"_qs << u"none"_qs;
        QTest::newRow("rgb with blanks") << u" rgb(18, 18, 20) "_qs << u"#ff121214"_qs;
        QTest::newRow("capitals") << u"RGB(1,2,3)"_qs << u"#ff010203"_qs;
        QTest::newRow("alpha above 1") << u"rgba(255,255,255,2)"_qs << u"#ffffffff"_qs;
        // An unreadable alpha means opaque, while an unreadable channel, as in the "letter" row,
        // rejects the colour.
        QTest::newRow("alpha not a number") << u"rgba(0,0,0,x)"_qs << u"#ff000000"_qs;
        // This grammar truncates where parseColorRgb rounds, so 12.9 gives 12 (0c). It also clamps
        // a negative channel to 0 instead of refusing the colour.
        QTest::newRow("truncated and clamped") << u"rgb(12.9, 300, -4)"_qs << u"#ff0cff00"_qs;
        QTest::newRow("two parts") << u"rgb(1,2)"_qs << u"none"_qs;
        QTest::newRow("no bracket") << u"rgb(1,2,3"_qs << u"none"_qs;
        QTest::newRow("letter") << u"rgb(a,2,3)"_qs << u"none"_qs;
        QTest::newRow("infinity") << u"rgb(Infinity,2,3)"_qs << u"none"_qs;
        QTest::newRow("named") << u"transparent"_qs << u"none"_qs;
        QTest::newRow("hsl") << u"hsl(1,2%,3%)"_qs << u"none"_qs;
    }
    void cssColours()
    {
        QFETCH(QString, text);
        QFETCH(QString, argb);
        const std::optional<QColor> c = pcParseCssColor(text);
        QCOMPARE(c ? c->name(QColor::HexArgb) : u"none"_qs, argb);
    }

    void palettesAndTokens()
    {
        // The tolerance allows for QColor's stored precision yet still catches alpha cut to 8
        // bits: 199/255 is 0.7804, which is off by about 0.0004.
        QVERIFY(qAbs(pcParseCssColor(u"rgba(18,18,20,0.78)"_qs)->alphaF() - 0.78) < 1e-4);
        QCOMPARE(PcPalette::fallback(), PcPalette::fallback());
        QCOMPARE(PcPalette::fallback().ink.name(), u"#1a1a1a"_qs);
        // The unreadable first colour falls back to #1a1a1a, and the readable second one is kept
        // and widened to #112233; one bad field does not discard the others.
        ModuleColors odd{u"nope"_qs, u"#123"_qs, {}, {}, {}, {}};
        const PcPalette p = PcPalette::from(odd);
        QCOMPARE(p.ink.name(), u"#1a1a1a"_qs);
        QCOMPARE(p.muted.name(), u"#112233"_qs);
        QCOMPARE(pcPagePalette(PageStyle::inkPreset()).surface.name(), u"#1c1c1f"_qs);
        PageStyle broken = PageStyle::inkPreset();
        broken.ink = u"x"_qs;
        broken.chip = u""_qs;
        const PcPageTokens t = PcPageTokens::from(broken);
        // Fallbacks do not follow the style's key: a broken ink colour in the ink style becomes
        // the dark #1a1a1a, an empty chip becomes translucent white, and the intact bg stays the
        // style's own.
        QCOMPARE(t.ink.name(), u"#1a1a1a"_qs);
        QCOMPARE(t.chip, *pcParseCssColor(u"rgba(255,255,255,0.92)"_qs));
        QCOMPARE(t.bg.name(), u"#121214"_qs);
        QCOMPARE(PcPageTokens::paper().key, u"paper"_qs);
    }
};
MEWSTEAD_TEST(TestPageStyle)
#include "test_page_style.moc"
