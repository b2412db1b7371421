// The font warm-up leaves fontconfig with the configuration fontconfig would make itself: the
// same fonts, and for each request the same face with the same rendering settings (hinting,
// antialiasing, subpixel order, embolden), which the system's and the user's rules decide.
// The requests are the program's own kinds (the CJK sans and serif at its weights, the mono face,
// Latin at small sizes, where the hinting rules differ) plus the generic names.

#include "desktop/platform/font_matches.h"
#include "desktop/platform/font_warmup.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "tests/support/test_registry.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <QLibrary>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QThread>

#include <atomic>
#include <future>

// The program's own, which answers Qt's asks while the start keeps answers (fontconfig's types
// left out, as this file reaches fontconfig by name).
extern "C" void *FcFontMatch(void *config, void *pattern, int *result);

namespace {

// fontconfig as Qt loads it, reached by name (the program links Qt's font database, not fontconfig).
struct Fontconfig {
    QLibrary lib{QStringLiteral("fontconfig"), 1};
    void *(*current)() = nullptr;
    void *(*ownConfig)() = nullptr;
    void (*destroy)(void *) = nullptr;
    void *(*fonts)(void *, int) = nullptr;
    void *(*nameParse)(const unsigned char *) = nullptr;
    int (*substitute)(void *, void *, int) = nullptr;
    void (*defaults)(void *) = nullptr;
    void *(*match)(void *, void *, int *) = nullptr;
    unsigned char *(*unparse)(void *) = nullptr;
    void (*patternDestroy)(void *) = nullptr;
    void (*strFree)(unsigned char *) = nullptr;
    int (*patternEqual)(void *, void *) = nullptr;

    bool load()
    {
        const auto get = [this](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name));
            return fn != nullptr;
        };
        return get(current, "FcConfigGetCurrent") && get(ownConfig, "FcInitLoadConfigAndFonts")
            && get(destroy, "FcConfigDestroy") && get(fonts, "FcConfigGetFonts") && get(nameParse, "FcNameParse")
            && get(substitute, "FcConfigSubstitute") && get(defaults, "FcDefaultSubstitute")
            && get(match, "FcFontMatch") && get(unparse, "FcNameUnparse") && get(patternDestroy, "FcPatternDestroy")
            && get(strFree, "FcStrFree") && get(patternEqual, "FcPatternEqual");
    }

    // The number of fonts a configuration holds (FcFontSet's first field).
    int fontCount(void *config) const
    {
        const void *set = fonts(config, 0 /* FcSetSystem */);
        return set ? *static_cast<const int *>(set) : -1;
    }

    // What a request resolves to in a configuration, as fontconfig writes a pattern out.
    QString resolve(void *config, const char *request) const
    {
        void *pattern = nameParse(reinterpret_cast<const unsigned char *>(request));
        if (!pattern)
            return QStringLiteral("(unparsed)");
        substitute(config, pattern, 0 /* FcMatchPattern */);
        defaults(pattern);
        int result = 0;
        void *found = match(config, pattern, &result);
        patternDestroy(pattern);
        if (!found)
            return QStringLiteral("(no match)");
        unsigned char *text = unparse(found);
        const QString out = QString::fromUtf8(reinterpret_cast<const char *>(text));
        strFree(text);
        patternDestroy(found);
        return out;
    }
};

} // namespace

class TestFontWarmup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theConfigurationIsFontconfigsOwn()
    {
        Fontconfig fc;
        if (!fc.lib.load())
            QSKIP("Qt's fonts come without fontconfig here");
        QVERIFY(fc.load());
        startFontWarmup();
        // The work given meanwhile runs once the configuration is made, with it current; work given
        // again runs only after that work has ended, never beside it.
        void *seenFirst = nullptr;
        void *seenAgain = nullptr;
        std::atomic<bool> firstEnded = false;
        bool againAfterFirst = false;
        QFuture<void> first = fontsReady([&] {
            seenFirst = fc.current();
            QThread::msleep(20);
            firstEnded = true;
        });
        QFuture<void> again = fontsReady([&] {
            againAfterFirst = firstEnded;
            seenAgain = fc.current();
        });
        first.waitForFinished();
        again.waitForFinished();
        QVERIFY(againAfterFirst);

        void *warmed = fc.current();
        QCOMPARE(seenFirst, warmed);
        QCOMPARE(seenAgain, warmed);
        void *own = fc.ownConfig();
        QVERIFY(warmed && own);
        QVERIFY(fc.fontCount(warmed) > 0);
        QCOMPARE(fc.fontCount(warmed), fc.fontCount(own));
        for (const char *request :
             {"Noto Sans CJK SC:lang=zh-cn:pixelsize=14", "Noto Sans CJK SC:lang=zh-cn:weight=bold:pixelsize=22",
              "Noto Serif CJK SC:lang=zh-cn:weight=bold:pixelsize=34", "JetBrains Mono:pixelsize=12",
              "sans-serif:lang=en:pixelsize=9", "serif:lang=en:pixelsize=11", "monospace:pixelsize=13",
              "sans-serif:lang=zh-cn:weight=light:pixelsize=12", "sans-serif:lang=ja:slant=italic:pixelsize=16"})
            QCOMPARE(fc.resolve(warmed, request), fc.resolve(own, request));
        fc.destroy(own);
    }

    // Work given to run afterwards may wait for the window's thread; where the reading runs on Qt's
    // pool (given after the warm-up ended), that work must not hold a thread of the pool, for which
    // the window's thread may be waiting.
    void workAfterwardsHoldsNoThreadOfThePool()
    {
        startFontWarmup();
        fontsReady([] {}).waitForFinished(); // the warm-up has ended: what comes now runs on the pool
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        std::promise<void> windowGoesOn;
        std::shared_future<void> goesOn = windowGoesOn.get_future().share();
        std::atomic<bool> ranAfterwards = false;
        QFuture<void> fonts = fontsReady([] {}, [goesOn, &ranAfterwards] {
            goesOn.wait();
            ranAfterwards = true;
        });
        fonts.waitForFinished();
        // The window's thread waits for work of the pool before it goes on.
        QFuture<void> poolWork = QtConcurrent::run([] {});
        QTRY_VERIFY_WITH_TIMEOUT(poolWork.isFinished(), 5000);
        windowGoesOn.set_value();
        QTRY_VERIFY(ranAfterwards);
        pool->setMaxThreadCount(threads);
    }

    // The start's kept answers: what is worked out ahead is what Qt asks, value for value (a thread
    // with no engines yet makes the first screen's kinds of engine, and fontconfig works none of
    // its asks out again), and an answer handed out is fontconfig's own.
    void answersWorkedOutAheadAreTheOnesQtAsksFor()
    {
        Fontconfig fc;
        if (!fc.lib.load())
            QSKIP("Qt's fonts come without fontconfig here");
        QVERIFY(fc.load());
        (void)QFontDatabase::families(); // the font list read, as before the first screen
        const auto sans = [](int px, int weight) {
            QFont f = AT::baseFont();
            f.setPixelSize(px);
            f.setWeight(QFont::Weight(weight));
            return f;
        };
        QFont title = sans(29, 700);
        title.setFamilies(AT::serifFamilies());
        const QList<QFont> fonts{sans(17, 400), sans(17, 600), sans(23, 700), Glyphs::font(19), title};

        fontmatches::begin();
        fontmatches::prepare(fonts, {sans(17, 400), title});
        const fontmatches::Tally prepared = fontmatches::tally();
        QVERIFY(prepared.workedOut > 0);
        QCOMPARE(prepared.workedOutByBeginner, prepared.workedOut); // worked out here, on this thread

        QThread *fresh = QThread::create([&fonts] {
            // Each in what it draws: the texts' faces the program's words, the icon face its icons.
            for (const QFont &f : fonts)
                (void)QFontMetricsF(f).horizontalAdvance(f.family() == Glyphs::family()
                                                             ? Glyphs::text(Glyph::lock) + Glyphs::text(Glyph::info)
                                                             : QStringLiteral("栖爪工坊 Aa 138"));
        });
        fresh->start();
        QVERIFY(fresh->wait(10000));
        delete fresh;
        const fontmatches::Tally drawn = fontmatches::tally();
        QCOMPARE(drawn.workedOut, prepared.workedOut);
        QVERIFY(drawn.answeredFromKept >= fonts.size());

        // The same ask again: a copy of the kept answer, equal to what fontconfig answers itself.
        void *ask = fc.nameParse(reinterpret_cast<const unsigned char *>("Noto Sans CJK SC:pixelsize=31"));
        QVERIFY(ask);
        fc.substitute(nullptr, ask, 0 /* FcMatchPattern */);
        fc.defaults(ask);
        int result = 0;
        void *first = FcFontMatch(nullptr, ask, &result);
        void *again = FcFontMatch(nullptr, ask, &result);
        void *own = fc.match(nullptr, ask, &result);
        QVERIFY(first && again && own && first != again);
        QVERIFY(fc.patternEqual(first, own));
        QVERIFY(fc.patternEqual(again, own));
        QCOMPARE(fontmatches::tally().answeredFromKept, drawn.answeredFromKept + 1);
        fontmatches::end();
        // Once ended, every ask is fontconfig's again.
        void *after = FcFontMatch(nullptr, ask, &result);
        QVERIFY(after && fc.patternEqual(after, own));
        QCOMPARE(fontmatches::tally().answeredFromKept, drawn.answeredFromKept + 1);
        for (void *p : {first, again, own, after, ask})
            fc.patternDestroy(p);
    }
};

MEWSTEAD_TEST(TestFontWarmup)
#include "test_font_warmup.moc"
