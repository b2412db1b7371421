// The recipe and drug pages' hot paths, each against a baseline measured in the same run:
// 1. The recipe editor with 20 drug lines: one keystroke in a drug name (the save button,
//    the blocker and the whole trial column follow it), per line, against a keystroke in a
//    lone field; and a whole redraw of the pane (a structural edit), per line.
// 2. The drug page with 500 drugs: from the library's answer to the list on screen, per
//    drug, over the same load of an empty library.
//
//   build/bench/bench_recipes [rounds]

#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_drugs_page.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mewstead::test;

namespace {

// Times each call separately and returns the middle one, so a few slow rounds don't shift the
// result as they would a mean. `rounds` must be at least 1, since an empty vector has no middle to
// read.
template <typename F> double medianNs(int rounds, F f)
{
    std::vector<qint64> t;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed());
    }
    std::sort(t.begin(), t.end());
    // With an even count this is the upper of the two middle values: 40 rounds give index 20, the
    // 21st fastest.
    return double(t[t.size() / 2]);
}

// `sendEvent` delivers synchronously and straight to `w`, so whatever the edit triggers directly
// has run before this returns and falls inside the timing. The key code is 0; the character
// travels in `text`.
void key(QWidget *w, const QString &text)
{
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

// Cycles through the three dose rules so that the pane holds a mix of line kinds: 20 lines make 7
// `per_kg`, 7 `bands` and 6 `fixed`. The recipe's id must stay 1, because `main` waits for that id
// to open.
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

// With 0 drugs the answer keeps its shape with an empty list, which is the baseline load. With
// 500, each category gets 125.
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
    // Must be set before the `QApplication` is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    // `atoi` gives 0 for text that isn't a number, and the floor turns that into 3 rounds.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;
    constexpr int kLines = 20;
    constexpr int kDrugs = 500;

    BackendFixture f;
    f.server.setRecording(false);
    f.server.on("GET", "/api/admin/treatment-recipes", Answer::json(recipeOf(kLines)));
    f.server.on("GET", "/api/admin/treatment-drugs/*", Answer::json(QJsonObject{{"days", QJsonArray{}}}));

    {
        TxDesk desk;
        TxRecipesPage page(&desk);
        page.resize(1280, 900);
        page.show();
        // The recipe arrives through the event loop, so the loop is turned until the form shows
        // it. The name field is looked up only after that.
        while (page.form().openId != 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        auto *name = page.findChild<QLineEdit *>(QStringLiteral("tx-rx-name-0"));
        QLineEdit lone;
        lone.show();
        // Every round types into the same field, so its text grows by one letter each time. This
        // runs before the redraws, after which `name` might no longer point to a live field.
        const double keyNs = medianNs(rounds, [&] { key(name, QStringLiteral("a")); });
        const double loneNs = medianNs(rounds, [&] { key(&lone, QStringLiteral("a")); });
        // Delivering the posted events inside the timed call counts in work the redraw only
        // queued, such as layout requests.
        const double redrawNs = medianNs(rounds, [&] { page.redraw(); QCoreApplication::sendPostedEvents(); });
        std::printf("recipe editor, %d drug lines\n", kLines);
        // The first figure is divided by the lines, the ratio is not: 400,000 ns against a lone
        // field's 20,000 prints 20.00 us per line and 20.0 x.
        std::printf("  keystroke             %8.2f us per line (%.1f x a lone field's keystroke)\n",
                    keyNs / kLines / 1000.0, keyNs / std::max(1.0, loneNs));
        std::printf("  whole redraw          %8.2f us per line\n", redrawNs / kLines / 1000.0);
    }

    // The whole load, and the list's rebuild alone, of a library of `drugs`.
    auto loadNs = [&](int drugs) {
        f.server.on("GET", "/api/admin/treatment-drugs", Answer::json(libraryOf(drugs)));
        TxDesk desk;
        TxDrugsPage page(&desk);
        page.resize(1280, 900);
        page.show();
        // This first load is untimed, so the rounds below measure reloads of a page that already
        // shows its list.
        await(page.load());
        // Loads get a quarter of the rounds: 40 gives 10, and anything below 16 gives 3.
        const int n = std::max(3, rounds / 4);
        const double load = medianNs(n, [&] {
            await(page.load());
            QCoreApplication::sendPostedEvents();
        });
        // Same page and data without the request, which separates building the list from fetching
        // and reading the answer.
        const double redraw = medianNs(n, [&] {
            page.redraw();
            QCoreApplication::sendPostedEvents();
        });
        return std::pair{load, redraw};
    };
    const auto [emptyLoad, emptyRedraw] = loadNs(0);
    const auto [fullLoad, fullRedraw] = loadNs(kDrugs);
    std::printf("drug page, %d drugs\n", kDrugs);
    // Subtracting the empty load removes the costs that don't grow with the library: 12 ms full
    // against 2 ms empty leaves 10 ms, or 20 us for each of 500 drugs.
    std::printf("  answer to list        %8.2f us per drug (an empty library's load: %.2f ms)\n",
                (fullLoad - emptyLoad) / kDrugs / 1000.0, emptyLoad / 1e6);
    std::printf("  of which the list     %8.2f us per drug\n", (fullRedraw - emptyRedraw) / kDrugs / 1000.0);
    return 0;
}
