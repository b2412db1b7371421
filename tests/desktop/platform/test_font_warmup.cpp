// The font warm-up leaves fontconfig with the configuration fontconfig would make itself: the
// same fonts, and for each request the same face with the same rendering settings (hinting,
// antialiasing, subpixel order, embolden), which the system's and the user's rules decide.
// The requests are the program's own kinds (the CJK sans and serif at its weights, the mono face,
// Latin at small sizes, where the hinting rules differ) plus the generic names.

#include "desktop/platform/font_warmup.h"
#include "tests/support/test_registry.h"

#include <QLibrary>
#include <QTest>
#include <QThread>

#include <atomic>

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
            && get(strFree, "FcStrFree");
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
};

MEWSTEAD_TEST(TestFontWarmup)
#include "test_font_warmup.moc"
