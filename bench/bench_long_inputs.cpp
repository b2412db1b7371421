// Hostile but well-formed answers of great length, on the window's thread:
// 1. The visit-trend bar chart (`stats::BarChart`) over 30,000 and 3,000,000 days, the finance
//    trend (`TrendBars`) over 300,000 months and the weight trend over 3,000,000 weighings:
//    building the chart and one paint at 1,000 px.
// 2. The statistics module (`PcStatis`) with 2,000 and 20,000 figures: its phone preview built and
//    laid out, and the shop page editor opened on a page of it.
// 3. An order detail of 11,000 and 110,000 goods in a scroll area as the stage shows it: built,
//    laid out and painted once.
// 4. Merging a 100 MB 清单.csv: the streamed merge against the whole text (time and the peak
//    resident memory each adds, the streamed one first).
// Each line ends with the process's peak resident memory so far; the manifest's figures are
// clean only on their own ("manifest").
//
//   build/bench/bench_long_inputs [skip | manifest | orders]

#include "desktop/app/media/media_files.h"
#include "desktop/features/analytics/stat_pieces.h"
#include "desktop/features/care/weight_chart.h"
#include "desktop/features/finance/finance_overview_view.h"
#include "desktop/features/shop/order_detail.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/pets/pc_statis.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"
#include "desktop/theme/at.h"
#include "bench/bench_timing.h"
#include "tests/desktop/app/backend_fixture.h"
#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/media_wall/media_export_plan.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

// Starts the peak resident memory afresh from what is resident now (Linux: clear_refs 5).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The peak resident memory in MB (VmHWM), and what is resident now (VmRSS).
double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// One paint of `w` into a picture; with BENCH_SHOTS set, the picture is kept there too.
double paintMs(QWidget &w)
{
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(AT::surface);
    const double took = bench::medianMs(1, [&] {
        QPainter p(&image);
        w.render(&p);
    });
    if (const QString dir = qEnvironmentVariable("BENCH_SHOTS"); !dir.isEmpty())
        image.save(dir + u'/' + w.objectName() + QStringLiteral(".png"));
    return took;
}

void barChart(int days)
{
    QList<double> values(days);
    QStringList labels;
    labels.reserve(days);
    for (int i = 0; i < days; ++i) {
        values[i] = 100 + 50 * std::sin(i / 30.0) + i % 17;
        labels << QStringLiteral("2025-%1").arg(i % 365);
    }
    stats::BarChart *chart = nullptr;
    const double build = bench::medianMs(1, [&] { chart = new stats::BarChart(values, labels, days - 1, 5); });
    chart->resize(1000, 150);
    const double first = paintMs(*chart);
    const double again = paintMs(*chart);
    std::printf("visit trend, %d days: build %.1f ms, first paint %.1f ms, next paint %.2f ms (%d columns); peak %.0f MB\n",
                days, build, first, again, chart->columnCount(), peakMb());
    delete chart;
}

void trendBars(int months)
{
    QList<QJsonObject> rows;
    rows.reserve(months);
    for (int i = 0; i < months; ++i)
        rows.append(QJsonObject{{"month", QString::number(1 + i % 12)}, {"net_income", 100 - i % 300}});
    TrendBars *bars = nullptr;
    const double build = bench::medianMs(1, [&] { bars = new TrendBars(rows, 2); });
    bars->resize(1000, 198);
    const double first = paintMs(*bars);
    const double again = paintMs(*bars);
    std::printf("finance trend, %d months: build %.1f ms, first paint %.1f ms, next paint %.2f ms; peak %.0f MB\n", months,
                build, first, again, peakMb());
    delete bars;
}

void weightChart(int weighings)
{
    QList<weighing::TrendPoint> points;
    points.reserve(weighings);
    for (int i = 0; i < weighings; ++i)
        points.append({qint64(i) * 60'000, 3000 + 400 * std::sin(i / 4000.0) + i % 13});
    QList<QPointF> placed;
    const double place = bench::medianMs(1, [&] { placed = weighing::trendPositions(points, 1000, 180); });
    AT::setReduceMotion(true); // drawn whole at once
    WeightTrendChart chart(points);
    chart.resize(1000, 180);
    const double first = paintMs(chart);
    const double again = paintMs(chart);
    std::printf("weight trend, %d weighings: placed %.1f ms (%lld points kept), first paint %.1f ms, next paint %.1f ms; "
                "peak %.0f MB\n",
                weighings, place, qint64(placed.size()), first, again, peakMb());
}

void statis(int figures)
{
    QByteArray json = "{\"type\": 101, \"key\": \"compose-statis\", \"object\": {\"variant\": \"inline\"}, \"list\": [";
    for (int i = 0; i < figures; ++i)
        json += (i ? "," : "") + QStringLiteral("{\"title\": \"在售%1\", \"unit\": \"只\", \"count\": %1}").arg(i).toUtf8();
    json += "]}";
    const ojson::Map module = ojson::read(json).value_or(ojson::Value()).toMap();
    const pc::PcScope scope = pc::PcScope::forPage(storefront::PageStyle::paperPreset());
    pc::PcStatis s;
    const double built = bench::medianMs(1, [&] { s.setInputs(module, scope, 375); });
    std::printf("statistics module, %d figures: preview built and laid out %.1f ms (%zu cells); peak %.0f MB\n", figures,
                built, s.rows().size(), peakMb());
}

// The shop page editor opened on a page of that one module, to its refreshed editor with the
// module selected.
void statisEditor(int figures)
{
    QString list;
    for (int i = 0; i < figures; ++i)
        list += (i ? QStringLiteral(",") : QString()) + QStringLiteral("{\"title\":\"在售%1\",\"count\":%1}").arg(i);
    const QString content = QStringLiteral("[{\"id\":1,\"type\":101,\"key\":\"compose-statis\",\"object\":{\"variant\":\"inline\"},"
                                           "\"list\":[") + list + QStringLiteral("]}]");
    const QJsonObject record{{"id", 10}, {"name", QStringLiteral("首页")}, {"content", content},
                             {"global_config", QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24}}")},
                             {"is_default", 1}};
    QWidget window;
    window.resize(1280, 860);
    storefront::ShopEditor *editor = nullptr;
    const double open = bench::medianMs(1, [&] {
        editor = new storefront::ShopEditor(ojson::fromQt(record).toMap(), &window);
        editor->setGeometry(0, 0, 1280, 860);
        window.show();
        editor->select(0);
        editor->flush();
        QCoreApplication::processEvents();
    });
    std::printf("shop page editor, a statistics module of %d figures: opened with it selected %.1f ms; peak %.0f MB\n",
                figures, open, peakMb());
}

void orderDetail(int goods)
{
    QJsonArray items;
    for (int i = 0; i < goods; ++i)
        items.append(QJsonObject{{"goods_name", QStringLiteral("猫粮 %1").arg(i)}, {"price", 10}, {"quantity", 1},
                                 {"total_amount", 10}});
    const QJsonObject order{{"id", 9}, {"order_no", "SO9"}, {"status", 1}, {"items", items}};
    QScrollArea stage;
    stage.setWidgetResizable(true);
    stage.resize(1100, 900);
    const double build = bench::medianMs(1, [&] {
        stage.setWidget(orderDetailBody(order, [] {}));
        stage.show();
        QCoreApplication::processEvents();
    });
    const double paint = paintMs(stage);
    std::printf("order detail, %d goods: built and shown %.1f ms, one paint %.1f ms; peak %.0f MB\n", goods, build, paint,
                peakMb());
}

void manifest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.csv"));
    QList<ManifestRow> old;
    for (int i = 0; i < 600'000; ++i)
        old.append({QStringLiteral("2024-%1/团子_%2.jpg").arg(1 + i % 12, 2, 10, QChar(u'0')).arg(i),
                    QStringLiteral("2024-%1-01").arg(1 + i / 50'000, 2, 10, QChar(u'0')), QString::number(i % 400),
                    QStringLiteral("日常"), QStringLiteral("1.20 kg"), QStringLiteral("今天吃得很香,睡了一下午"),
                    QStringLiteral("https://store.example/media/%1.jpg?sign=abcdef").arg(i)});
    std::sort(old.begin(), old.end(), [](const ManifestRow &a, const ManifestRow &b) {
        return a.date != b.date ? a.date < b.date : a.file < b.file;
    });
    MediaFiles &files = MediaFiles::instance();
    files.writeText(path, mediaexport::encodeManifest(old));
    old.clear();
    const double mb = double(QFileInfo(path).size()) / 1e6;
    QList<ManifestRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({QStringLiteral("2025-01/新_%1.jpg").arg(i), QStringLiteral("2025-01-02"), QString(), QString(),
                     QString(), QString(), QString()});
    resetPeak();
    const double before = statusMb("VmRSS:");
    const double streamed = bench::medianMs(1, [&] {
        std::unique_ptr<QIODevice> existing = files.openRead(path);
        files.writeStream(path, [&](const std::function<void(const QByteArray &)> &write) {
            return mediaexport::mergeManifestStream(existing.get(), rows, write);
        });
    });
    std::printf("manifest of %.0f MB, streamed merge: %.0f ms, peak %.0f MB over the %.0f MB resident before\n", mb,
                streamed, statusMb("VmHWM:") - before, before);
    resetPeak();
    const double wholeBefore = statusMb("VmRSS:");
    const double whole = bench::medianMs(1, [&] { files.writeText(path, mediaexport::mergeManifest(files.readText(path), rows)); });
    std::printf("manifest of %.0f MB, whole merge: %.0f ms, peak %.0f MB over the %.0f MB resident before\n", mb, whole,
                statusMb("VmHWM:") - wholeBefore, wholeBefore);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    mewstead::test::BackendFixture f;
    f.server.setRecording(false);
    storefront::installModuleForms();
    const QByteArray only = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (only == "manifest") {
        manifest();
        return 0;
    }
    if (only == "orders") {
        orderDetail(110'000);
        return 0;
    }
    barChart(30'000);
    barChart(3'000'000);
    trendBars(300'000);
    weightChart(3'000'000);
    statis(2'000);
    statis(20'000);
    statisEditor(2'000);
    statisEditor(20'000);
    orderDetail(11'000);
    orderDetail(110'000);
    if (only != "skip")
        manifest();
    return 0;
}
