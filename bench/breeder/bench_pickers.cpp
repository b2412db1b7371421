// The arranged cat picker against the loopback service with 400 cats: the time
// from opening the dialog until the whole list is loaded and arranged (the
// batch check, 14 pages of 30, every page re-arranged and laid out); against
// fetching the same batch check and 14 pages straight through the facade,
// which is the network's share of it.
//
//   build/bench/bench_pickers [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>

using mewstead::test::Answer;
using mewstead::test::await;
using mewstead::test::BackendFixture;
using mewstead::test::RecordedRequest;

namespace {

// The canned pages, the batch results and the baseline's page count all follow from this number:
// 400 cats make 13 full pages of 30 and a last one of 10.
constexpr int kCats = 400;

void serve(BackendFixture &f)
{
    f.server.setRecording(false);
    // Pages count from zero and hold 30 cats whatever size the request names. Page 13 starts at
    // index 390 and returns 10 cats; page 14 would start at 420 and return an empty list.
    f.server.on("GET", "/api/admin/cats", [](const RecordedRequest &r) {
        const int page = r.queryValue("page_num").toInt();
        QJsonArray list;
        for (int i = page * 30; i < kCats && list.size() < 30; ++i)
            list.append(QJsonObject{{"id", i + 1},
                                    {"name", QString(QStringLiteral("猫") + QString::number(i + 1))},
                                    {"variety", QStringLiteral("布偶")},
                                    {"cat_no", QString::number(1000 + i)},
                                    {"sex", 1}});
        return Answer::json(QJsonObject{{"list", list}});
    });
    QJsonArray results;
    for (int i = 0; i < kCats; ++i) {
        // The test for five comes first, so index 15 is "none" although it also divides by three;
        // index 3 is "partial" and index 1 is "full".
        const char *pedigree = i % 5 == 0 ? "none" : (i % 3 == 0 ? "partial" : "full");
        // The percentages run from 0 to 24.875 and are scattered over the ids, so id order is not
        // percentage order: index 1 gives 37 / 8 = 4.625, index 6 gives 22 / 8 = 2.75. The dam id
        // has to match the partner in pickerRound.
        results.append(QJsonObject{{"sire_id", i + 1},
                                   {"dam_id", 9999},
                                   {"coi_percent", double((i * 37) % 200) / 8},
                                   {"pedigree", pedigree}});
    }
    f.server.on("POST", "/api/admin/cat/breeding-check/batch",
                Answer::json(QJsonObject{{"data", QJsonObject{{"generations", 5}, {"results", results}}}}));
}

// Returns false only when the condition still fails after the limit; a condition met late, during
// the last batch of events, still counts as success.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double pickerRound(QWidget *window)
{
    CatPairing pairing;
    // Together with partnerIsDam, this id matches the dam_id of every canned batch result.
    pairing.partnerId = 9999;
    pairing.partnerName = QStringLiteral("雪球");
    pairing.partnerIsDam = true;
    QElapsedTimer t;
    t.start();
    // The task stays unfinished while the dialog is open, so it is held here and awaited only
    // after the pop. The lookup just below needs the route to be in the dialog layer as soon as
    // this call returns.
    auto task = pickCat(window, QStringLiteral("选父本"), pairing);
    DialogRoute *route = OverlayHost::of(window)->dialogLayer()->findChild<DialogRoute *>();
    CatPicker *picker = route ? route->findChild<CatPicker *>() : nullptr;
    // The feed may still be null at first. Checking hasMore as well keeps the wait from ending in
    // a gap between two pages, when nothing is being fetched.
    const bool ok = picker && spinUntil([picker] {
                        CatFeed *feed = picker->feed();
                        return feed && feed->settled() && !feed->fetching() && !feed->hasMore();
                    });
    // Read before the dialog is closed, so closing is not part of the round.
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok)
        std::fprintf(stderr, "picker did not complete\n");
    route->pop();
    await(std::move(task));
    // The next round finds its dialog by type, so the old route must be gone first or findChild
    // could return it.
    spinUntil([window] { return !OverlayHost::of(window)->dialogLayer()->findChild<DialogRoute *>(); });
    return ms;
}

// Each request is awaited before the next one starts, so the result is the sum of the batch check
// and all pages in sequence.
double baselineRound()
{
    QElapsedTimer t;
    t.start();
    auto checking = fetchCoiBatch(9999, true, 5);
    await(std::move(checking));
    // Pages 0 to 13 are fetched: 13 * 30 = 390 passes the test and 14 * 30 = 420 ends the loop.
    for (int page = 0; page * 30 <= kCats; ++page) {
        auto fetching = CatFeed::fetchCats(page, QString(), std::nullopt);
        await(std::move(fetching));
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    // A platform already set in the environment is kept, so the bench can also run on a real
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    AT::setReduceMotion(true);
    BackendFixture f;
    serve(f);
    QWidget window;
    window.resize(900, 700);
    // pickerRound reaches the dialog layer through this window's host, so the host must exist
    // before the first round.
    OverlayHost::ensure(&window);
    window.show();

    pickerRound(&window); // warm caches, fonts and connections
    baselineRound();
    QList<double> picker, baseline;
    // The two measurements alternate, so a slow spell of the machine tends to fall on both sides
    // of the ratio.
    for (int i = 0; i < rounds; ++i) {
        picker << pickerRound(&window);
        baseline << baselineRound();
    }
    const double p = bench::median(picker), b = bench::median(baseline);
    std::printf("arranged picker, %d cats, until complete: median %.1f ms over %d rounds\n", kCats, p,
                rounds);
    std::printf("baseline (batch check + pages through the facade): median %.1f ms\n", b);
    // A ratio of 1.30 means that the dialog takes 30 % longer than the bare requests.
    std::printf("ratio picker / baseline: %.2f\n", b > 0 ? p / b : 0.0);
    return 0;
}
