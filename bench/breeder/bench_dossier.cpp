// The cat register against the loopback service:
// - opening a dossier and its `bump` with 100 ms added to every request: the
//   time until the record and the four side lists are stored, as a multiple of
//   one round trip measured in the same run (the side lists run one after
//   another, so about five round trips is the floor);
// - the overview of a cat with 50 care records and 100 weighings: the rebuild
//   time of one redraw of the tab body;
// - the pedigree view of a cat with three full generations, 100 ms added to
//   every request: the time until all seven cards show their cats, as a
//   multiple of one round trip (the cards load side by side, so about three
//   round trips, one per generation, is the floor);
// - 2,000 cats in the gallery density with thumbnails: the paint time of one
//   frame while scrolling, and the decoded-image memory per visible card (the
//   growth of resident memory once the visible thumbnails are in, divided by
//   the cards shown).
//
//   build/bench/bench_dossier

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/features/cats/pedigree_view.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStandardPaths>
#include <cstdio>

using namespace mewstead::test;

namespace {
constexpr int kDelayMs = 100;
constexpr int kCats = 2000;

void spinUntil(const std::function<bool()> &done, int timeoutMs = 60'000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QByteArray thumbPng(int seed)
{
    QImage img(176, 176, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((seed * 37) % 360, 120, 200));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });

    BackendFixture f;
    f.server.setRecording(false);
    const QString base = f.server.baseUrl();
    f.server.on("GET", "/api/ping", Answer::json(QJsonObject{{"ok", true}}).delayed(kDelayMs));
    f.server.on("GET", "/api/admin/cats/detail/*",
                Answer::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"name", "团子"}, {"category", 2}}}})
                    .delayed(kDelayMs));
    for (const char *path : {"/api/admin/cat/planes/weights/cat/*", "/api/admin/cat/*", "/api/admin/caretakers",
                             "/api/admin/poster/cat/*"})
        f.server.on("GET", QString::fromLatin1(path), Answer::json(QJsonObject{{"list", QJsonArray{}}}).delayed(kDelayMs));
    for (const char *path : {"/api/admin/cat/planes", "/api/admin/cat/record/v2"})
        f.server.on("GET", QString::fromLatin1(path), Answer::json(QJsonObject{{"list", QJsonArray{}}}).delayed(kDelayMs));

    // One round trip.
    QElapsedTimer t;
    double rtt = 0;
    for (int i = 0; i < 3; ++i) {
        t.restart();
        await(Backend::obj(QStringLiteral("/api/ping")));
        rtt += t.nsecsElapsed() / 1e6 / 3;
    }

    {
        CatDetailPanel panel(QStringLiteral("12"), true);
        panel.resize(900, 700);
        t.restart();
        panel.show();
        spinUntil([&] { return panel.hasRecord() && panel.auxStored() == 1; });
        const double openMs = t.nsecsElapsed() / 1e6;
        t.restart();
        panel.bump();
        spinUntil([&] { return panel.auxStored() == 2; });
        const double bumpMs = t.nsecsElapsed() / 1e6;
        std::printf("round trip %.0f ms; dossier open %.0f ms (%.1f round trips); bump %.0f ms (%.1f round trips)\n",
                    rtt, openMs, openMs / rtt, bumpMs, bumpMs / rtt);
    }

    {
        // 50 care records and 100 weighings behind one cat's overview.
        QJsonArray records, weights;
        for (int i = 0; i < 50; ++i)
            records.append(QJsonObject{{"id", i + 1}, {"event_name", i % 2 ? "驱虫" : "喂药"}, {"event_date", 1'700'000'000'000LL + i * 86'400'000LL},
                                       {"photos", QJsonArray{"https://x/a.jpg"}}});
        for (int i = 0; i < 100; ++i)
            weights.append(QJsonObject{{"weight", 3000 + i}, {"created_at", 1'700'000'000'000LL + i * 86'400'000LL}});
        f.server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", records}}));
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/*", Answer::json(weights));
        CatDetailPanel panel(QStringLiteral("12"), true);
        panel.resize(900, 700);
        panel.show();
        spinUntil([&] { return panel.hasRecord() && panel.auxStored() == 1; });
        const int rounds = 50;
        t.restart();
        for (int i = 0; i < rounds; ++i) {
            panel.setCurrentTab(QStringLiteral("overview"));
            QCoreApplication::processEvents();
        }
        std::printf("overview with 50 records and 100 weighings: %.2f ms per rebuild\n", t.nsecsElapsed() / 1e6 / rounds);
    }

    {
        // Cat n has the father 2n and the mother 2n + 1.
        f.server.on("GET", "/api/admin/cats/detail/*", [](const RecordedRequest &r) {
            const qint64 n = r.rest.toLongLong();
            return Answer::json(QJsonObject{{"data", QJsonObject{{"id", n}, {"name", QStringLiteral("祖%1").arg(n)},
                                                                 {"father_id", 2 * n}, {"mother_id", 2 * n + 1},
                                                                 {"father", QJsonObject{{"id", 2 * n}, {"name", QStringLiteral("祖%1").arg(2 * n)}}},
                                                                 {"mother", QJsonObject{{"id", 2 * n + 1}, {"name", QStringLiteral("祖%1").arg(2 * n + 1)}}}}}})
                .delayed(kDelayMs);
        });
        QWidget window;
        window.resize(900, 560);
        t.restart();
        QWidget *tree = pedigreeView(&window, QJsonObject{{"id", "1"}, {"name", "祖1"}});
        tree->setParent(&window);
        tree->resize(900, 560);
        window.show();
        auto allShown = [tree] {
            QSet<QString> names;
            for (QLabel *l : tree->findChildren<QLabel *>())
                names << l->text();
            for (int n = 1; n <= 7; ++n)
                if (!names.contains(QStringLiteral("祖%1").arg(n)))
                    return false;
            return true;
        };
        spinUntil(allShown);
        const double treeMs = t.nsecsElapsed() / 1e6;
        std::printf("pedigree of three generations: %.0f ms (%.1f round trips)\n", treeMs, treeMs / rtt);
    }

    // 2,000 cats with thumbnails served by the loopback service.
    QJsonArray herd;
    for (int i = 0; i < kCats; ++i)
        herd.append(QJsonObject{{"id", i + 1},
                                {"name", QStringLiteral("猫%1").arg(i + 1)},
                                {"sex", 1 + i % 2},
                                {"category", i % 6},
                                {"price", "12800"},
                                {"thumb", QStringLiteral("%1/thumbs/%2.png").arg(base).arg(i)}});
    f.server.on("GET", "/api/admin/cats", [herd](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt(), size = r.queryValue("page_size").toInt();
        QJsonArray list;
        for (int i = page * size; i < herd.size() && list.size() < size; ++i)
            list.append(herd.at(i));
        return Answer::json(QJsonObject{{"list", list}});
    });
    f.server.on("GET", "/thumbs/*", [](const RecordedRequest &r) {
        return Answer::bytes(thumbPng(r.rest.section('.', 0, 0).toInt()), "image/png");
    });
    f.server.on("GET", "/api/admin/content/cat-ledger", Answer::json(QJsonObject{}));

    WorkbenchController controller;
    controller.registerAsCurrent();
    controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
    CatListView view;
    view.resize(1280, 820);
    view.show();
    MasterDetail *md = view.masterDetail();
    spinUntil([&] { return md->bodyState() == u"rows"; });
    // Every page, so that the scroll covers the whole herd.
    while (md->items().size() < kCats) {
        const qsizetype before = md->items().size();
        md->loadMore();
        spinUntil([&] { return md->items().size() > before; }, 10'000);
        if (md->items().size() == before)
            break;
    }
    spinUntil([] { return false; }, 500);
    f.server.setRecording(true);
    const qint64 before = statusKib("VmRSS:");
    md->setDensity(ListDensity::gallery);
    QWidget *viewport = md->listView()->viewport();
    viewport->repaint();
    spinUntil([] { return false; }, 1500); // the visible thumbnails arrive and decode
    viewport->repaint();
    const qint64 after = statusKib("VmRSS:");
    int thumbs = 0;
    for (const RecordedRequest &r : f.server.requests())
        thumbs += r.path.startsWith(u"/thumbs/") ? 1 : 0;
    f.server.setRecording(false);
    std::printf("thumbnails asked for: %d\n", thumbs);
    int cardsInView = 0;
    for (const MdLine &l : md->lines())
        if (l.kind == MdLine::Cards) {
            const QRect r = md->listView()->rowRect(l.cards.first());
            if (r.isValid() && r.intersects(viewport->rect()))
                cardsInView += int(l.cards.size());
        }
    const qint64 decodedInView = md->pictures()->decodedBytes();
    QScrollBar *bar = md->listView()->verticalScrollBar();
    const int rounds = 200;
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        bar->setValue((i * 120) % std::max(1, bar->maximum()));
        viewport->repaint();
    }
    const double frameMs = t.nsecsElapsed() / 1e6 / rounds;
    RowPictures *pictures = md->pictures();
    std::printf("gallery of %lld cats: %.2f ms per scrolled frame; %d cards in view; decoded thumbnails: %d pictures, "
                "%.1f KiB each (%.1f KiB per visible card before the scroll); resident growth %.1f KiB per visible "
                "card\n",
                static_cast<long long>(md->items().size()), frameMs, cardsInView, pictures->count(),
                pictures->count() ? pictures->decodedBytes() / 1024.0 / pictures->count() : 0.0,
                cardsInView ? decodedInView / 1024.0 / cardsInView : 0.0,
                cardsInView ? double(after - before) / cardsInView : 0.0);
    return 0;
}
