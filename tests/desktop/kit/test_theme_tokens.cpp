/*
 * Checks the theme's colours, durations, font lists and text styles against written-down values.
 * AT keeps the look as state shared by the whole process: applyMode() rewrites the colour tokens
 * in place, and setReduceMotion() switches the durations. The PT getters of the settings kit
 * follow the same mode. A test that depends on the mode applies it first and reads the tokens
 * afterwards, and cleanup() restores dark with motion on. The font tests depend on what the
 * machine has installed and skip when it has nothing to test with.
 */
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/theme/at.h"
#include "tests/support/test_registry.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>

class TestThemeTokens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test and each data row, even when one fails halfway, so a reduced motion or
    // a light palette does not reach the next test.
    void cleanup()
    {
        AT::setReduceMotion(false);
        AT::applyMode(QStringLiteral("dark"));
    }

    void applyMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("text");
        QTest::addColumn<QRgb>("textFaint");
        QTest::addColumn<QRgb>("bg");
        QTest::newRow("light") << "light" << false << QRgb(0xFF1C1C1E) << QRgb(0xFF8E9198) << QRgb(0xFFFBFBFC);
        QTest::newRow("dark") << "dark" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B) << QRgb(0xFF09090B);
        // Of these rows only the exact lower-case word light gives the light palette. Empty,
        // system and Light all end in dark.
        QTest::newRow("empty") << "" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B) << QRgb(0xFF09090B);
        QTest::newRow("system") << "system" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B) << QRgb(0xFF09090B);
        QTest::newRow("Light is not light") << "Light" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B)
                                            << QRgb(0xFF09090B);
    }
    void applyMode()
    {
        QFETCH(QString, mode);
        // Begins in the opposite palette for light and dark, so those rows prove a real switch.
        // The other words begin in dark and must not leave it.
        AT::applyMode(mode == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark"));
        AT::applyMode(mode);
        // QTEST compares with the current row's column of the given name, which is why only the
        // mode is fetched above.
        QTEST(AT::isDark(), "dark");
        QTEST(AT::text.rgba(), "text");
        QTEST(AT::textFaint.rgba(), "textFaint");
        QTEST(AT::bg.rgba(), "bg");
        QCOMPARE(AT::zinc100, AT::text);
        // White in both palettes, so this check needs no column.
        QCOMPARE(AT::onAccent.rgba(), QRgb(0xFFFFFFFF));
        // Stock widgets follow the tokens.
        const QPalette pal = AT::palette();
        QCOMPARE(pal.color(QPalette::Window), AT::bg);
        QCOMPARE(pal.color(QPalette::Text), AT::zinc100);
        QCOMPARE(pal.color(QPalette::Highlight), AT::accentFill);
    }

    // Every colour of both palettes, as the look is written down (0xAARRGGBB).
    void palettesAsWritten_data()
    {
        // A pointer to the token and not its colour: the rows are built before the test applies a
        // palette, and the token is read anew after each switch.
        QTest::addColumn<QColor *>("token");
        QTest::addColumn<QRgb>("light");
        QTest::addColumn<QRgb>("dark");
        QTest::newRow("bg") << &AT::bg << QRgb(0xFFFBFBFC) << QRgb(0xFF09090B);
        QTest::newRow("panel") << &AT::panel << QRgb(0xFFF7F7F8) << QRgb(0xFF0F0F11);
        QTest::newRow("surface") << &AT::surface << QRgb(0xFFFFFFFF) << QRgb(0xFF18181B);
        // In the dark palette the digits in these names are the alpha in percent: A10 is 0x1A, 26
        // of 255. The light palette uses a dark tone with alpha steps of its own, so A10 is 0x1E
        // there, about 12 percent.
        QTest::newRow("whiteA03") << &AT::whiteA03 << QRgb(0x051C1C1E) << QRgb(0x08FFFFFF);
        QTest::newRow("whiteA05") << &AT::whiteA05 << QRgb(0x0A1C1C1E) << QRgb(0x0DFFFFFF);
        QTest::newRow("whiteA08") << &AT::whiteA08 << QRgb(0x141C1C1E) << QRgb(0x14FFFFFF);
        QTest::newRow("whiteA10") << &AT::whiteA10 << QRgb(0x1E1C1C1E) << QRgb(0x1AFFFFFF);
        QTest::newRow("whiteA15") << &AT::whiteA15 << QRgb(0x2E1C1C1E) << QRgb(0x26FFFFFF);
        QTest::newRow("whiteA20") << &AT::whiteA20 << QRgb(0x3D1C1C1E) << QRgb(0x33FFFFFF);
        // The zinc scale runs opposite ways in the two palettes: zinc100 is the darkest of it in
        // light and the lightest in dark. A number stands for a distance from the page, not for a
        // brightness.
        QTest::newRow("zinc100") << &AT::zinc100 << QRgb(0xFF1C1C1E) << QRgb(0xFFF4F4F5);
        QTest::newRow("zinc200") << &AT::zinc200 << QRgb(0xFF2A2B30) << QRgb(0xFFE4E4E7);
        QTest::newRow("zinc300") << &AT::zinc300 << QRgb(0xFF2F3035) << QRgb(0xFFD4D4D8);
        QTest::newRow("zinc400") << &AT::zinc400 << QRgb(0xFF3A3B40) << QRgb(0xFFA1A1AA);
        QTest::newRow("zinc500") << &AT::zinc500 << QRgb(0xFF6B6E76) << QRgb(0xFF71717A);
        QTest::newRow("zinc600") << &AT::zinc600 << QRgb(0xFF8E9198) << QRgb(0xFF52525B);
        QTest::newRow("zinc700") << &AT::zinc700 << QRgb(0xFFD6D6DA) << QRgb(0xFF3F3F46);
        QTest::newRow("zinc800") << &AT::zinc800 << QRgb(0xFFE4E4E7) << QRgb(0xFF27272A);
        QTest::newRow("accent") << &AT::accent << QRgb(0xFF0A7451) << QRgb(0xFF10B981);
        QTest::newRow("accentLight") << &AT::accentLight << QRgb(0xFF0E9F6E) << QRgb(0xFF34D399);
        // The wash and the border below keep one green in both palettes and differ only in alpha,
        // 0x1F against 0x1A and 0x47 against 0x33.
        QTest::newRow("accentSoft") << &AT::accentSoft << QRgb(0x1F10B981) << QRgb(0x1A10B981);
        QTest::newRow("accentBorder") << &AT::accentBorder << QRgb(0x4710B981) << QRgb(0x3310B981);
        QTest::newRow("accentFill") << &AT::accentFill << QRgb(0xFF0A7451) << QRgb(0xFF10B981);
        QTest::newRow("onAccent") << &AT::onAccent << QRgb(0xFFFFFFFF) << QRgb(0xFFFFFFFF);
        // Unlike onAccent, this one turns dark in the dark palette.
        QTest::newRow("onAccentInk") << &AT::onAccentInk << QRgb(0xFFFFFFFF) << QRgb(0xFF04120C);
        QTest::newRow("sunken") << &AT::sunken << QRgb(0xFFF1F1F3) << QRgb(0xFF141317);
        QTest::newRow("onSunken") << &AT::onSunken << QRgb(0xFF3A3B40) << QRgb(0xFF52525B);
        QTest::newRow("toast") << &AT::toast << QRgb(0xFF2A2B30) << QRgb(0xFF17181C);
        QTest::newRow("emerald") << &AT::emerald << QRgb(0xFF0A7E55) << QRgb(0xFF34D399);
        QTest::newRow("emerald500") << &AT::emerald500 << QRgb(0xFF086946) << QRgb(0xFF10B981);
        QTest::newRow("rose") << &AT::rose << QRgb(0xFFE11D48) << QRgb(0xFFFB7185);
        QTest::newRow("amber") << &AT::amber << QRgb(0xFFB45309) << QRgb(0xFFFBBF24);
        QTest::newRow("blue") << &AT::blue << QRgb(0xFF2563EB) << QRgb(0xFF60A5FA);
        QTest::newRow("violet") << &AT::violet << QRgb(0xFF6D28D9) << QRgb(0xFFA78BFA);
        QTest::newRow("primary") << &AT::primary << QRgb(0xFF1C1C1E) << QRgb(0xFFEDE7D6);
        QTest::newRow("onPrimary") << &AT::onPrimary << QRgb(0xFFFFFFFF) << QRgb(0xFF1A1610);
        QTest::newRow("hairline") << &AT::hairline << QRgb(0xFFE4E4E7) << QRgb(0xFF2A2A2E);
        QTest::newRow("selectWash") << &AT::selectWash << QRgb(0x0D1C1C1E) << QRgb(0x0DFFFFFF);
    }
    void palettesAsWritten()
    {
        QFETCH(QColor *, token);
        QFETCH(QRgb, light);
        QFETCH(QRgb, dark);
        // Compared as text so that a failure prints hex digits. Padding to eight keeps the leading
        // zero of a low alpha, as in 0x051C1C1E; toUpper() also turns the prefix into 0X, on both
        // sides alike.
        const auto hex = [](QRgb v) { return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); };
        AT::applyMode(QStringLiteral("light"));
        QCOMPARE(hex(token->rgba()), hex(light));
        AT::applyMode(QStringLiteral("dark"));
        QCOMPARE(hex(token->rgba()), hex(dark));
    }

    // The settings kit's own pairs (0xAARRGGBB), read as the look is applied, and its card shadow.
    void settingsPaletteAsWritten_data()
    {
        // These tokens are functions, so the colour is worked out at the call and follows the mode
        // in force then.
        QTest::addColumn<QColor (*)()>("token");
        QTest::addColumn<QRgb>("light");
        QTest::addColumn<QRgb>("dark");
        QTest::newRow("t1") << &PT::t1 << QRgb(0xFF1C1C1E) << QRgb(0xFFEDE7D6);
        QTest::newRow("t2") << &PT::t2 << QRgb(0xFF6B7280) << QRgb(0xFFA39B89);
        QTest::newRow("t3") << &PT::t3 << QRgb(0xFF9AA0A6) << QRgb(0xFF6E6757);
        QTest::newRow("gold") << &PT::gold << QRgb(0xFFA98545) << QRgb(0xFFC3A356);
        QTest::newRow("danger") << &PT::danger << QRgb(0xFFC0564E) << QRgb(0xFFCF6F66);
        QTest::newRow("ink") << &PT::ink << QRgb(0xFF1C1C1E) << QRgb(0xFFE7D7AE);
        QTest::newRow("onInk") << &PT::onInk << QRgb(0xFFEFE7D6) << QRgb(0xFF1A1610);
        // Shares its name with AT::surface but not its dark value: 0xFF17140F here, 0xFF18181B
        // there. The two sets are not interchangeable.
        QTest::newRow("surface") << &PT::surface << QRgb(0xFFFFFFFF) << QRgb(0xFF17140F);
        QTest::newRow("sunken") << &PT::sunken << QRgb(0xFFF6F4EF) << QRgb(0xFF201D19);
        QTest::newRow("sunkenDeep") << &PT::sunkenDeep << QRgb(0xFFEFECE4) << QRgb(0xFF29251F);
        QTest::newRow("hairline") << &PT::hairline << QRgb(0xFFECEAE3) << QRgb(0xFF272219);
        QTest::newRow("switchOff") << &PT::switchOff << QRgb(0xFFE9E9EA) << QRgb(0xFF3A3834);
    }
    void settingsPaletteAsWritten()
    {
        using Token = QColor (*)();
        // QFETCH writes the type in front of the name, which a raw function pointer type does not
        // allow, hence the alias.
        QFETCH(Token, token);
        QFETCH(QRgb, light);
        QFETCH(QRgb, dark);
        const auto hex = [](QRgb v) { return QStringLiteral("0x%1").arg(v, 8, 16, QLatin1Char('0')).toUpper(); };
        AT::applyMode(QStringLiteral("light"));
        QCOMPARE(hex(token().rgba()), hex(light));
        // The shadow is optional because it exists in the light look alone. Whoever draws a card
        // has to test it before use, as the dark half below shows.
        const std::optional<PtShadow> shadow = PT::cardShadow();
        QVERIFY(shadow);
        QCOMPARE(hex(shadow->color.rgba()), hex(0x0D3C3C43));
        QCOMPARE(shadow->offset, QPointF(0, 6));
        QCOMPARE(shadow->blur, 16.0);
        AT::applyMode(QStringLiteral("dark"));
        QCOMPARE(hex(token().rgba()), hex(dark));
        QVERIFY(!PT::cardShadow());
    }

    // The epoch counts applications of a palette, not changes of the mode.
    void epochMovesOnEveryApply()
    {
        // The spy has to be connected before the first applyMode(), or it would miss that signal.
        QSignalSpy spy(AT::notifier(), &ThemeNotifier::epochChanged);
        const int before = AT::epoch();
        AT::applyMode(QStringLiteral("light"));
        // The same mode again still moves the epoch and emits, so there must be no early return
        // for an unchanged mode.
        AT::applyMode(QStringLiteral("light"));
        QCOMPARE(AT::epoch(), before + 2);
        QCOMPARE(spy.count(), 2);
        // The signal carries the epoch already raised: the second emission brings before + 2.
        QCOMPARE(spy.at(1).at(0).toInt(), before + 2);
        // Reduce-motion is no palette change.
        AT::setReduceMotion(true);
        QCOMPARE(AT::epoch(), before + 2);
    }

    void cardsAndGold()
    {
        AT::applyMode(QStringLiteral("light"));
        QCOMPARE(AT::card().rgba(), QRgb(0xFFFFFFFF));
        QCOMPARE(AT::cardHi(), AT::surface);
        QCOMPARE(AT::gold().rgba(), QRgb(0xFFA8843A));
        AT::applyMode(QStringLiteral("dark"));
        // In dark the card is the surface colour made translucent. rgb() leaves the alpha out, so
        // the alpha is checked apart: 0.4 of 255 is 102, and the 0.6 of cardHi is 153.
        QCOMPARE(AT::card().rgb(), AT::surface.rgb());
        QCOMPARE(AT::card().alpha(), qRound(0.4 * 255));
        QCOMPARE(AT::cardHi().alpha(), qRound(0.6 * 255));
        QCOMPARE(AT::goldSoft().rgb(), QColor::fromRgba(0xFFB8924A).rgb());
        // 0.12 of 255 is 30.6, which rounds to 31.
        QCOMPARE(AT::goldSoft().alpha(), qRound(0.12 * 255));
    }

    void durationsUnderReduceMotion()
    {
        QCOMPARE(AT::dStage(), 260);
        // d() hands its argument back while motion is on and gives 0 when it is reduced, so a
        // duration outside the named ones obeys the setting too.
        QCOMPARE(AT::d(500), 500);
        AT::setReduceMotion(true);
        QCOMPARE(AT::d(500), 0);
        for (int v : {AT::dInstant(), AT::dFast(), AT::dBase(), AT::dStage(), AT::dSlow()})
            QCOMPARE(v, 0);
    }

    // readable() returns a colour untouched in dark. In light it lowers the lightness step by step
    // until the contrast with the page reaches 4.5.
    void readable()
    {
        const QColor amber = QColor::fromRgba(0xFFFBBF24);
        AT::applyMode(QStringLiteral("dark"));
        QCOMPARE(AT::readable(amber), amber);

        AT::applyMode(QStringLiteral("light"));
        const QColor rose = AT::rose; // 0xFFE11D48 already reads on the light page
        QVERIFY(AT::contrast(rose, AT::bg) >= 4.5);
        QCOMPARE(AT::readable(rose), rose);

        const QColor darker = AT::readable(amber);
        QVERIFY(AT::contrast(darker, AT::bg) >= 4.5);
        QVERIFY(darker.lightnessF() < amber.lightnessF());
        // Only the lightness may move. The slack of 0.01 covers the rounding between HSL and RGB.
        QVERIFY(qAbs(darker.hslHueF() - amber.hslHueF()) < 0.01);
        QVERIFY(qAbs(darker.hslSaturationF() - amber.hslSaturationF()) < 0.01);
        // The first step that reaches 4.5 wins, not a darker one.
        const QColor oneStepLighter = QColor::fromHslF(amber.hslHueF(), amber.hslSaturationF(),
                                                       darker.lightnessF() + 0.03f);
        // 0.03 stands for one step of the guard. Going one step back towards amber must fall below
        // 4.5 again, which proves that the search stopped as soon as it could.
        QVERIFY(AT::contrast(oneStepLighter, AT::bg) < 4.5);

        // Alpha is ignored by the guard and kept in the answer.
        QColor faint = QColor::fromRgba(0x80FFFFFF); // lightness 1.0, alpha kept
        // White on the nearly white page has a contrast close to 1, so this colour has to be
        // darkened a long way while its alpha stays 0x80.
        const QColor r = AT::readable(faint);
        QCOMPARE(r.alpha(), 0x80);
        QVERIFY(AT::contrast(r, AT::bg) >= 4.5);
    }

    // A face list starts with a family the machine has: Qt answers a family it does not
    // know with fontconfig's nearest face for that name and never tries the next one.
    void installedFamilies()
    {
        // Qt may list a family as "Name [Foundry]" when several foundries supply it, so the
        // bracket is cut off. Without fonts value(0) gives an empty string and the test skips.
        const QString here = QFontDatabase::families().value(0).section(QStringLiteral(" ["), 0, 0);
        if (here.isEmpty())
            QSKIP("no font installed");
        const QString missing = QStringLiteral("No Such Face 7f3a");
        // The match ignores case but the answer keeps the caller's spelling, so the upper-case
        // name comes back as it was given.
        QCOMPARE(AT::installedFamilies({missing, here.toUpper(), QStringLiteral("No Such Face b2")}),
                 QStringList{here.toUpper()});
        // When none of the names is installed the list comes back whole, so a caller never ends up
        // with an empty face list.
        QCOMPARE(AT::installedFamilies({missing, QStringLiteral("No Such Face b2")}),
                 (QStringList{missing, QStringLiteral("No Such Face b2")}));
        for (const QStringList &faces : {AT::sansFamilies(), AT::serifFamilies(), AT::monoFamilies()})
            QVERIFY(!faces.isEmpty());
        QCOMPARE(AT::baseFont().families(), AT::sansFamilies());
        // A face without Han is followed by the sans face, once.
        QStringList expected{here};
        // Should the first installed face be one of the sans faces, it stays in front and is not
        // named a second time.
        for (const QString &sans : AT::sansFamilies())
            if (sans.compare(here, Qt::CaseInsensitive) != 0)
                expected.append(sans);
        QCOMPARE(AT::withSansFallback({missing, here}), expected);
        QVERIFY(AT::monoFamilies().endsWith(AT::sansFamilies().last()));
    }

    // Emoji in the service's texts come from the colour emoji face, which the text faces name last.
    void emojiFaceFollowsTheTextFaces()
    {
        QStringList emoji = AT::installedFamilies(AT::emojiFamilies());
        if (emoji == AT::emojiFamilies())
            QSKIP("no colour emoji face installed (scripts/setup installs fonts-noto-color-emoji)");
        // Faces are tried in order for each character, so the emoji face in last place supplies
        // only what the text faces before it lack.
        for (const QStringList &faces : {AT::sansFamilies(), AT::serifFamilies(), AT::monoFamilies()})
            QVERIFY2(faces.endsWith(emoji.last()), qPrintable(faces.join(u", ")));
    }

    void textStyles()
    {
        AT::applyMode(QStringLiteral("dark"));
        const TextStyle serif = AT::serifStyle(28);
        QCOMPARE(serif.lineHeight, 1.15);
        QCOMPARE(serif.color, AT::text);
        QCOMPARE(serif.font.pixelSize(), 28);
        QCOMPARE(serif.font.families(), AT::serifFamilies());
        const TextStyle mono = AT::monoStyle(AT::textDim, 12);
        // The weight is monoStyle()'s own choice, as the call names only a colour and a size.
        QCOMPARE(mono.font.weight(), QFont::Medium);
        QVERIFY(mono.tabularFigures);
        QCOMPARE(mono.letterSpacing, -0.3);
        QCOMPARE(AT::title().font.weight(), QFont::DemiBold);
        // A colour passed in is used as given.
        QCOMPARE(AT::label(AT::rose).color, AT::rose);
        // The second argument does not touch the size, which stays at 13 pixels.
        QCOMPARE(AT::body(QColor(), 500).font.pixelSize(), 13);
    }
};

MEWSTEAD_TEST(TestThemeTokens)
#include "test_theme_tokens.moc"
