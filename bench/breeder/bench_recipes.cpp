// The recipe and drug pages' hot paths, each against a baseline measured in the same run:
// 1. The recipe editor with 4 and with 40 drug lines (ten times apart, so the growth
//    shows): one keystroke in a drug name (the save button, the blocker and the whole
//    trial column follow it) against a keystroke in a lone field; and a structural
//    edit (a line's rule changed, the pane drawn again) as a share of a 16 ms frame.
// 2. The drug page with 100 and with 1,000 drugs: from the library's answer to the list
//    on screen, and one pick (the list's mark moves, the detail is drawn again), each
//    against the same for an empty library.
//
//   build/bench/bench_recipes [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_drugs_page.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mewstead::test;

namespace {


void key(QWidget *w, const QString &text)
{
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

QJsonObject recipeOf(int lines)
{
    QJsonArray items;
    for (int i = 0; i < lines; ++i) {
        switch (i % 3) {
        case 0:
            items.append(QJsonObject{{"name", QStringLiteral("阿莫西林%1").arg(i)}, {"rule", "per_kg"}, {"mg_per_kg", 12.5},
                                     {"strength_mg", 50}, {"unit", QStringLiteral("片")}});
            break;
        case 1:
            items.append(QJsonObject{{"name", QStringLiteral("驱虫%1").arg(i)}, {"rule", "bands"},
                                     {"bands", QJsonArray{QJsonObject{{"max_kg", 2.5}, {"dose", "1/2 片"}},
                                                          QJsonObject{{"max_kg", 5}, {"dose", "1 片"}},
                                                          QJsonObject{{"dose", "2 片"}}}}});
            break;
        default:
            items.append(QJsonObject{{"name", QStringLiteral("益生菌%1").arg(i)}, {"rule", "fixed"}, {"fixed", "1 包"}});
        }
    }
    return QJsonObject{{"recipes", QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("二十味")}, {"days_max", 7},
                                                          {"items", items}}}}};
}

QJsonObject libraryOf(int drugs)
{
    QJsonArray list;
    const char *categories[] = {"drug", "vaccine", "supplement", "dewormer"};
    for (int i = 0; i < drugs; ++i)
        list.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("药品%1").arg(i)}, {"category", categories[i % 4]},
                                {"kind", "oral"}, {"strength_mg", 50}, {"unit", QStringLiteral("片")}, {"use_count", i}});
    return QJsonObject{{"drugs", list}};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;

    BackendFixture f;
    f.server.setRecording(false);
    f.server.on("GET", "/api/admin/treatment-drugs/*", Answer::json(QJsonObject{{"days", QJsonArray{}}}));

    // The first size runs twice, the first time unprinted: the program's first paint of
    // each kind of part (fonts, glyphs) would count against the smaller size.
    bool warm = false;
    for (int lines : {4, 4, 40}) {
        f.server.on("GET", "/api/admin/treatment-recipes", Answer::json(recipeOf(lines)));
        TxDesk desk;
        TxRecipesPage page(&desk);
        page.resize(1280, 900);
        page.show();
        while (page.form().openId != 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        auto *name = page.findChild<QLineEdit *>(QStringLiteral("tx-rx-name-0"));
        QLineEdit lone;
        lone.show();
        const double keyNs = bench::medianNs(rounds, [&] { key(name, QStringLiteral("a")); });
        const double loneNs = bench::medianNs(rounds, [&] { key(&lone, QStringLiteral("a")); });
        // A structural edit: the middle line's rule goes from one to the next (its amount cells change).
        int turn = 0;
        const double ruleNs = bench::medianNs(rounds, [&] {
            auto *button = page.findChild<QToolButton *>(QStringLiteral("tx-rx-rule-%1").arg(lines / 2));
            button->menu()->actions().at(turn++ % 3)->trigger();
            QCoreApplication::sendPostedEvents();
            page.repaint();
        });
        const double redrawNs = bench::medianNs(rounds, [&] {
            page.redraw();
            QCoreApplication::sendPostedEvents();
            page.repaint();
        });
        if (!std::exchange(warm, true))
            continue;
        std::printf("recipe editor, %2d drug lines: keystroke %.2f ms (%.1f x a lone field's); "
                    "a line's rule changed %.2f ms (%.0f %% of a 16 ms frame); the whole pane drawn again %.2f ms\n",
                    lines, keyNs / 1e6, keyNs / std::max(1.0, loneNs), ruleNs / 1e6, ruleNs / 1e6 / 16.0 * 100.0,
                    redrawNs / 1e6);
        const std::string at = "recipe_editor_" + std::to_string(lines) + "_lines";
        bench::figure((at + "_rule_changed").c_str(), ruleNs / 1e6, "ms");
        bench::figure((at + "_keystroke").c_str(), keyNs / 1e6, "ms");
    }

    // The whole load, and one pick, of a library of `drugs`.
    auto loadNs = [&](int drugs) {
        f.server.on("GET", "/api/admin/treatment-drugs", Answer::json(libraryOf(drugs)));
        TxDesk desk;
        TxDrugsPage page(&desk);
        page.resize(1280, 900);
        page.show();
        await(page.load());
        const int n = std::max(3, rounds / 4);
        const double load = bench::medianNs(n, [&] {
            await(page.load());
            QCoreApplication::sendPostedEvents();
            page.repaint();
        });
        int at = 0;
        const double pick = drugs == 0 ? 0.0 : bench::medianNs(n, [&] {
            page.pick(qint64(1 + (at++ * 7) % drugs));
            QCoreApplication::sendPostedEvents();
            page.repaint();
        });
        return std::pair{load, pick};
    };
    const auto [emptyLoad, emptyPick] = loadNs(0);
    (void)loadNs(100);
    for (int drugs : {100, 1000}) {
        const auto [fullLoad, pick] = loadNs(drugs);
        std::printf("drug page, %4d drugs: answer to list %.2f ms (an empty library's %.2f ms); a pick %.2f ms "
                    "(%.0f %% of a 16 ms frame)\n",
                    drugs, fullLoad / 1e6, emptyLoad / 1e6, pick / 1e6, pick / 1e6 / 16.0 * 100.0);
        const std::string at = "drug_page_" + std::to_string(drugs);
        bench::figure((at + "_answer_to_list").c_str(), fullLoad / 1e6, "ms");
        bench::figure((at + "_pick").c_str(), pick / 1e6, "ms");
    }
    (void)emptyPick;
    return 0;
}
