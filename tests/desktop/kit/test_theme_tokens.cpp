#include "desktop/theme/at.h"
#include "tests/support/test_registry.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>

class TestThemeTokens : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QTest::newRow("empty") << "" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B) << QRgb(0xFF09090B);
        QTest::newRow("system") << "system" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B) << QRgb(0xFF09090B);
        QTest::newRow("Light is not light") << "Light" << true << QRgb(0xFFF4F4F5) << QRgb(0xFF52525B)
                                            << QRgb(0xFF09090B);
    }
    void applyMode()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark"));
        AT::applyMode(mode);
        QTEST(AT::isDark(), "dark");
        QTEST(AT::text.rgba(), "text");
        QTEST(AT::textFaint.rgba(), "textFaint");
        QTEST(AT::bg.rgba(), "bg");
        QCOMPARE(AT::zinc100, AT::text);
        QCOMPARE(AT::onAccent.rgba(), QRgb(0xFFFFFFFF));
        // Stock widgets follow the tokens.
        const QPalette pal = AT::palette();
        QCOMPARE(pal.color(QPalette::Window), AT::bg);
        QCOMPARE(pal.color(QPalette::Text), AT::zinc100);
        QCOMPARE(pal.color(QPalette::Highlight), AT::accentFill);
    }

    void epochMovesOnEveryApply()
    {
        QSignalSpy spy(AT::notifier(), &ThemeNotifier::epochChanged);
        const int before = AT::epoch();
        AT::applyMode(QStringLiteral("light"));
        AT::applyMode(QStringLiteral("light"));
        QCOMPARE(AT::epoch(), before + 2);
        QCOMPARE(spy.count(), 2);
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
        QCOMPARE(AT::card().rgb(), AT::surface.rgb());
        QCOMPARE(AT::card().alpha(), qRound(0.4 * 255));
        QCOMPARE(AT::cardHi().alpha(), qRound(0.6 * 255));
        QCOMPARE(AT::goldSoft().rgb(), QColor::fromRgba(0xFFB8924A).rgb());
        QCOMPARE(AT::goldSoft().alpha(), qRound(0.12 * 255));
    }

    void durationsUnderReduceMotion()
    {
        QCOMPARE(AT::dStage(), 260);
        QCOMPARE(AT::d(500), 500);
        AT::setReduceMotion(true);
        QCOMPARE(AT::d(500), 0);
        for (int v : {AT::dInstant(), AT::dFast(), AT::dBase(), AT::dStage(), AT::dSlow()})
            QCOMPARE(v, 0);
    }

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
        QVERIFY(qAbs(darker.hslHueF() - amber.hslHueF()) < 0.01);
        QVERIFY(qAbs(darker.hslSaturationF() - amber.hslSaturationF()) < 0.01);
        // The first step that reaches 4.5 wins, not a darker one.
        const QColor oneStepLighter = QColor::fromHslF(amber.hslHueF(), amber.hslSaturationF(),
                                                       darker.lightnessF() + 0.03f);
        QVERIFY(AT::contrast(oneStepLighter, AT::bg) < 4.5);

        // Alpha is ignored by the guard and kept in the answer.
        QColor faint = QColor::fromRgba(0x80FFFFFF); // lightness 1.0, alpha kept
        const QColor r = AT::readable(faint);
        QCOMPARE(r.alpha(), 0x80);
        QVERIFY(AT::contrast(r, AT::bg) >= 4.5);
    }

    // A face list starts with a family the machine has: Qt answers a family it does not
    // know with fontconfig's nearest face for that name and never tries the next one.
    void installedFamilies()
    {
        const QString here = QFontDatabase::families().value(0).section(QStringLiteral(" ["), 0, 0);
        if (here.isEmpty())
            QSKIP("no font installed");
        const QString missing = QStringLiteral("No Such Face 7f3a");
        QCOMPARE(AT::installedFamilies({missing, here.toUpper(), QStringLiteral("No Such Face b2")}),
                 QStringList{here.toUpper()});
        QCOMPARE(AT::installedFamilies({missing, QStringLiteral("No Such Face b2")}),
                 (QStringList{missing, QStringLiteral("No Such Face b2")}));
        for (const QStringList &faces : {AT::sansFamilies(), AT::serifFamilies(), AT::monoFamilies()})
            QVERIFY(!faces.isEmpty());
        QCOMPARE(AT::baseFont().families(), AT::sansFamilies());
        // A face without Han is followed by the sans face, once.
        QStringList expected{here};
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
        QCOMPARE(mono.font.weight(), QFont::Medium);
        QVERIFY(mono.tabularFigures);
        QCOMPARE(mono.letterSpacing, -0.3);
        QCOMPARE(AT::title().font.weight(), QFont::DemiBold);
        QCOMPARE(AT::label(AT::rose).color, AT::rose);
        QCOMPARE(AT::body(QColor(), 500).font.pixelSize(), 13);
    }
};

MEWSTEAD_TEST(TestThemeTokens)
#include "test_theme_tokens.moc"
