// The article workbench's hot paths, on a big article (20 and 200 sections, 30
// kittens, a gallery, videos and 8 questions):
// 1. The preview: building the page and its first paint; then a keystroke in the
//    summary and in the title (the page rebuilt from the script, laid out with the
//    shared layout cache, painted), each as a ratio of a keystroke in a bare text editor.
// 2. Saving it: building the script and writing its text, per save and per section.
// 3. The workbench over the loopback service: from made to loaded and painted (with the window
//    thread's longest busy stretch meanwhile), and a
//    keystroke in the title and in the summary (the key and the refreshed parts laid
//    out, then the turn that paints what changed); a paint of the whole window.
//
//   build/bench/bench_article [rounds] [open]     ("open": the opening alone, for a profile)

#include "bench/bench_timing.h"
#include "desktop/features/content/article/article_preview.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/article_script.h"
#include "tests/desktop/features/content/article_shop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using bench::medianMs;

namespace {

ArticleScript bigArticle(int sectionCount)
{
    ArticleScript s;
    s.title = QStringLiteral("布偶一窝,开放预订");
    s.digest = QStringLiteral("六只布偶宝宝,体重稳步增长,疫苗按时。");
    ojson::List kittens;
    for (int i = 0; i < 30; ++i)
        kittens.append(ojson::Map{{QStringLiteral("name"), QStringLiteral("崽%1").arg(i)},
                                  {QStringLiteral("status"), i % 3 ? QStringLiteral("open") : QStringLiteral("booked")},
                                  {QStringLiteral("price"), 6800 + i},
                                  {QStringLiteral("weight_g"), 300 + i},
                                  {QStringLiteral("sex"), 1 + i % 2}});
    ojson::List gallery, videos, faq;
    for (int i = 0; i < 5; ++i)
        gallery.append(ojson::Map{{QStringLiteral("url"), QStringLiteral("https://x.test/%1.jpg").arg(i)}, {QStringLiteral("cap"), QStringLiteral("图")}});
    for (int i = 0; i < 2; ++i)
        videos.append(ojson::Map{{QStringLiteral("snapshot"), QStringLiteral("https://x.test/v%1.jpg").arg(i)}});
    for (int i = 0; i < 8; ++i)
        faq.append(ojson::Map{{QStringLiteral("q"), QStringLiteral("问题 %1?").arg(i)}, {QStringLiteral("a"), QString(60, u'答')}});
    s.data = ojson::Map{{QStringLiteral("plane"), ojson::Map{{QStringLiteral("kittens"), kittens}}},
                        {QStringLiteral("gallery"), gallery},
                        {QStringLiteral("videos"), videos}};
    s.faq = faq;
    ojson::List sections;
    sections.append(ojson::Map{{QStringLiteral("no"), 0}, {QStringLiteral("paragraphs"), ojson::List{QString(80, u'引')}}});
    for (int i = 1; i < sectionCount; ++i)
        sections.append(ojson::Map{{QStringLiteral("no"), i},
                                   {QStringLiteral("heading"), QStringLiteral("第%1节").arg(i)},
                                   {QStringLiteral("paragraphs"), ojson::List{QString(120, u'文'), QString(90, u'字')}},
                                   {QStringLiteral("data_block"), i == 1 ? QStringLiteral("kittens") : QStringLiteral("checks")}});
    s.sections = sections;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 30;
    // "open": only the workbench's opening (for a profile of it).
    const bool openOnly = argc > 2 && std::strcmp(argv[2], "open") == 0;
    QPlainTextEdit bare;
    bare.resize(360, 200);
    bare.show();
    QApplication::processEvents();
    const double editor = medianMs(rounds, [&] {
        bare.insertPlainText(QStringLiteral("a"));
        bare.repaint();
    });
    for (const int sectionCount : {20, 200}) {
        if (openOnly)
            break;
        ArticleScript s = bigArticle(sectionCount);
        preview::LayoutCache cache;
        QImage target(360, 900, QImage::Format_ARGB32_Premultiplied);
        const auto paintPage = [&](ArticlePage &page) {
            QPainter p(&target);
            p.setClipRect(target.rect()); // what the phone's screen shows
            page.height(360);
            page.paint(p, 360, {});
        };
        const double first = medianMs(rounds, [&] {
            preview::LayoutCache fresh;
            ArticlePage page(s.build(), QStringLiteral("zadarurivo"), &fresh);
            paintPage(page);
        });
        // Warm the shared cache as the view does, then time a keystroke in each field.
        {
            ArticlePage warm(s.build(), QStringLiteral("zadarurivo"), &cache);
            paintPage(warm);
        }
        int n = 0;
        const auto keystroke = [&](QString &field) {
            return medianMs(rounds, [&] {
                field += QChar(u'a' + (n++ % 26));
                ArticlePage page(s.build(), QStringLiteral("zadarurivo"), &cache);
                paintPage(page);
                cache.sweep();
            });
        };
        const double digest = keystroke(s.digest);
        const double title = keystroke(s.title);
        std::printf("%3d sections: preview build and first paint %7.2f ms; keystroke in summary %6.2f ms (%.1fx a bare "
                    "editor), in title %6.2f ms (%.1fx)\n",
                    sectionCount, first, digest, digest / editor, title, title / editor);
        const double save = medianMs(rounds, [&] { (void)ojson::write(s.build()); });
        std::printf("              save: %7.3f ms per save, %6.1f us per section\n", save, save * 1000 / s.sections.size());
    }
    // The workbench itself, a window of its own (so that a repaint paints it).
    mewstead::test::BackendFixture f;
    articleshop::ArticleShop shop(f);
    for (const int sectionCount : {20, 200}) {
        shop.script = ojson::write(bigArticle(sectionCount).build());
        // From made to loaded, laid out and painted, as the program's own loop runs it (the answer,
        // the build, the layout request and the window's paint each in the turn the program gives
        // them); with the window thread's longest busy stretch meanwhile.
        const auto open = [](bench::Stretch *stretch = nullptr) {
            auto *wb = new ArticleWorkbench(42, QStringLiteral("公众号文章"));
            struct Painted : QObject {
                bool seen = false;
                bool eventFilter(QObject *o, QEvent *e) override
                {
                    if (e->type() == QEvent::Paint && !static_cast<ArticleWorkbench *>(o)->loading())
                        seen = true;
                    return false;
                }
            } painted;
            wb->installEventFilter(&painted);
            wb->resize(1440, 900);
            wb->show();
            const bench::Stretch s = bench::runUntil([&] { return painted.seen; }, 10000);
            wb->removeEventFilter(&painted);
            if (stretch)
                *stretch = s;
            return wb;
        };
        std::vector<double> opens, worsts;
        for (int r = 0; r < std::max(5, rounds / 3); ++r) {
            bench::Stretch s;
            ArticleWorkbench *wb = open(&s);
            opens.push_back(s.totalMs);
            worsts.push_back(s.worstMs);
            delete wb;
            QTest::qWait(20);
        }
        if (openOnly) {
            std::printf("%3d sections, the workbench: loaded and painted %7.2f ms, the window thread held at most %6.2f ms\n",
                        sectionCount, bench::median(opens), bench::median(worsts));
            continue;
        }
        ArticleWorkbench *wb = open();
        QTest::qWait(400); // the first pictures and fades settle
        int k = 0;
        // A keystroke in a field: the key with the refresh it makes, then the turn that paints what changed.
        const auto typing = [&](const char *name) {
            auto *field = wb->findChild<QTextEdit *>(QString::fromLatin1(name));
            field->setFocus();
            field->moveCursor(QTextCursor::End);
            std::vector<qint64> edits, paints;
            for (int r = 0; r < rounds; ++r) {
                QElapsedTimer t;
                t.start();
                QTest::keyClick(field, char('a' + k++ % 26));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                edits.push_back(t.nsecsElapsed());
                t.restart();
                QApplication::processEvents(); // the window paints what the key changed
                paints.push_back(t.nsecsElapsed());
            }
            return std::pair{bench::median(edits) / 1e6, bench::median(paints) / 1e6};
        };
        const auto [titleKey, titlePaint] = typing("articleTitleField");
        QTest::qWait(400); // the title's cross-fade ends
        // The first key after a pause: the preview's cross-fade starts from a picture of the page.
        std::vector<qint64> firsts;
        {
            auto *field = wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"));
            for (int r = 0; r < std::max(5, rounds / 4); ++r) {
                QTest::qWait(400);
                QElapsedTimer t;
                t.start();
                QTest::keyClick(field, char('a' + k++ % 26));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QApplication::processEvents();
                firsts.push_back(t.nsecsElapsed());
            }
        }
        const double titleAfterPause = bench::median(firsts) / 1e6;
        QTest::qWait(400);
        const auto [digestKey, digestPaint] = typing("articleDigestField");
        const double paint = medianMs(rounds, [&] { wb->repaint(); });
        std::printf("%3d sections, the workbench: loaded and painted %7.2f ms (the window thread held at most %6.2f ms); a keystroke in the title %6.2f + %6.2f ms "
                    "(the key and its refresh + the turn that paints it; the title cross-fades the preview), in the summary "
                    "%6.2f + %6.2f ms; a paint alone %6.2f ms\n",
                    sectionCount, bench::median(opens), bench::median(worsts), titleKey, titlePaint, digestKey, digestPaint, paint);
        std::printf("%3d sections: the first key in the title after a pause, with its paint %6.2f ms\n", sectionCount,
                    titleAfterPause);
        delete wb;
        shop.clock.advance(1000); // the pending save goes out
        QTest::qWait(50);
    }
    return 0;
}
