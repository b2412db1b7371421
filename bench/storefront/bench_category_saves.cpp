// Ten quick edits of the category page editor at 50 ms of service latency: the
// time until the last of them is stored, as a multiple of one round trip (a read
// and a write of the document). The saves run one after another, each reading
// the document again before its write, so the ideal is ten round trips.
//
//   build/bench/bench_category_saves [rounds]

#include "desktop/app/storefront/cat_doc_requests.h"
#include "desktop/features/storefront/category/category_page.h"
#include "desktop/features/storefront/category/category_state.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::RecordedRequest;

namespace {

constexpr int kEdits = 10;
constexpr int kLatencyMs = 50;

bool waitFor(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    AT::setReduceMotion(true);
    BackendFixture f;
    f.server.setRecording(false);
    QByteArray category = "[{\"title\":\"甲\"},{\"title\":\"乙\"}]";
    int writes = 0;
    f.server.on("GET", "/api/admin/category", [&category](const RecordedRequest &) {
        return Answer::bytes("{\"code\":0,\"data\":{\"category\":" + category + ",\"color\":{}}}", "application/json")
            .delayed(kLatencyMs);
    });
    f.server.on("PUT", "/api/admin/category/update", [&category, &writes](const RecordedRequest &r) {
        category = QJsonDocument::fromJson(r.body).object().value("category").toString().toUtf8();
        ++writes;
        return Answer::json(QJsonObject{{"code", 0}}).delayed(kLatencyMs);
    });
    f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
    f.server.on("GET", "/api/mini/shop/category/counts", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));

    CatBundle bundle;
    bundle.doc = mewstead::test::await(storefront::fetchCatDoc());
    auto *page = new CategoryPage(bundle);
    page->resize(1200, 860);
    page->show();
    CategoryState &s = page->state();

    // One round trip: a read and a write, awaited one after the other.
    std::vector<double> trip, drain;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        const int before = writes;
        async::detach(s.editCat(0, [r](ojson::Map m) { m.insert(QStringLiteral("badge"), QString::number(r)); }));
        if (!waitFor([&] { return writes == before + 1 && s.pending == 0; })) {
            std::fprintf(stderr, "a save did not end\n");
            return 1;
        }
        trip.push_back(double(t.nsecsElapsed()) / 1e6);

        t.restart();
        const int start = writes;
        for (int i = 0; i < kEdits; ++i)
            async::detach(s.editCat(1, [i](ojson::Map m) { m.insert(QStringLiteral("title"), QStringLiteral("乙%1").arg(i)); }));
        if (!waitFor([&] { return writes == start + kEdits && s.pending == 0; })) {
            std::fprintf(stderr, "the edits did not drain\n");
            return 1;
        }
        drain.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(trip.begin(), trip.end());
    std::sort(drain.begin(), drain.end());
    const double one = trip[trip.size() / 2];
    const double all = drain[drain.size() / 2];
    std::printf("one round trip: %.1f ms\n", one);
    std::printf("%d quick edits drained in %.1f ms: %.2f round trips (ideal %d)\n", kEdits, all, all / one, kEdits);
    delete page;
    return 0;
}
