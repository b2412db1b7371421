// Reading a treatment overview of 500 cats and computing 1,000 prescription lines.
// Prints the time per row and per dose (median of several rounds).

#include "bench/bench_timing.h"
#include "shared/domain/treatment/rx_dose_calculator.h"
#include "shared/domain/treatment/treatment_overview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds the input for both overview timings. Every value derives from the row index, so each run
// reads identical bytes; the modulo terms vary the rows, e.g. rows 0, 3, 6 get a "paused" course
// and the others an "active" one.
QByteArray overviewText(int rows)
{
    QJsonArray list;
    for (int i = 0; i < rows; ++i) {
        // The birthday is computed in int: row 499 gives 1652572800, and the sum would overflow a
        // 32-bit int from index 6228 on, so widen it before raising the row count that far.
        QJsonObject row{
            {"cat_id", i + 1},
            {"name", QStringLiteral("猫咪%1").arg(i)},
            {"group_name", "繁育"},
            {"sex", 1 + i % 2},
            {"room", QJsonObject{{"tag_id", i % 12}, {"name", QStringLiteral("%1 号房").arg(i % 12)}}},
            {"weight", QJsonObject{{"g", 3000 + i}, {"days_ago", i % 10}, {"on", "2024-03-01"}}},
            {"feature", "红项圈"},
            {"birthday", 1609459200 + i * 86400},
            {"cat_no", QStringLiteral("A-%1").arg(i)},
            {"meds", QJsonArray{QJsonObject{{"treatment_id", i},
                                            {"title", "阿莫西林 + 甲硝唑片 + 益生菌"},
                                            {"seq", 2},
                                            {"total", 5},
                                            {"next_on", "2024-03-11"},
                                            {"state", i % 3 ? "active" : "paused"}}}},
            {"vac", QJsonObject{{"shots", 2}, {"of", 3}, {"state", "partial"}, {"last_date", "2024-01-05"}}},
            {"custom", QJsonArray{QJsonObject{{"shot", 1}, {"total", 3}, {"next_on", "2024-03-12"}},
                                  QJsonObject{{"shot", 2}, {"total", 2}}}},
            {"deworm", QJsonObject{{"last_on", "2024-02-01"}, {"days", 38}, {"due", true}}},
            {"regrow", QJsonObject{{"from", 3.0}, {"now", 3.4}, {"plan_id", i}}},
        };
        list.append(row);
    }
    // The two counts differ in JSON type on purpose of the input: "all" is a number, "med" a
    // string of digits.
    const QJsonObject answer{
        {"data", QJsonObject{{"today", "2024-03-10"},
                             {"counts", QJsonObject{{"all", rows}, {"med", "120"}}},
                             {"groups", QJsonArray{QJsonObject{{"key", "room"}, {"name", "按房间"}}}},
                             {"rows", list}}}};
    // Compact form adds no indentation, so the printed byte count and the decode time cover
    // content only.
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// One item per way of stating a dose. The first two leave the rule at its default and give mg per
// kg with a strength; the others name their rule. main() counts on exactly four items here when it
// turns recipes into doses.
TreatmentRecipe recipe()
{
    TreatmentRecipeItem perKg;
    perKg.name = QStringLiteral("阿莫西林");
    perKg.unit = QStringLiteral("片");
    perKg.strengthMg = 50;
    perKg.mgPerKg = 12.5;
    TreatmentRecipeItem liquid;
    liquid.name = QStringLiteral("甲硝唑");
    liquid.unit = QStringLiteral("毫升");
    liquid.strengthMg = 25;
    liquid.mgPerKg = 10;
    TreatmentRecipeItem bands;
    bands.name = QStringLiteral("驱虫");
    bands.rule = QStringLiteral("bands");
    // The limits are not in ascending order (5 before 2.5), and the last band has none.
    bands.bands = {{5, "1 片"}, {2.5, "1/2 片"}, {std::nullopt, "2 片"}};
    TreatmentRecipeItem fixed;
    fixed.name = QStringLiteral("益生菌");
    fixed.rule = QStringLiteral("fixed");
    fixed.fixed = QStringLiteral("1 包");
    TreatmentRecipe r;
    r.items = {perKg, liquid, bands, fixed};
    return r;
}


} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kRows = 500;
    constexpr int kDoses = 1000;
    const QByteArray text = overviewText(kRows);
    // Parsed once outside the clock, so the first timing covers only the walk from the JSON tree
    // to the overview.
    const QJsonDocument doc = QJsonDocument::fromJson(text);

    // Collects the result sizes of all three timings, so that the measured calls have a used
    // result; the exit code depends on it.
    qsizetype sink = 0;
    const double readNs =
        bench::medianNs(15, [&] { sink += TreatmentOverview::fromJson(doc.object()).rows.size(); });
    // Parses the text again in each round; the gap to the previous figure is the cost of parsing.
    const double decodeNs = bench::medianNs(
        15, [&] { sink += TreatmentOverview::fromJson(QJsonDocument::fromJson(text).object()).rows.size(); });

    const TreatmentRecipe r = recipe();
    // 250 recipes of four items make the 1,000 doses. The weight argument climbs from 0.8 to 5.78
    // (0.8 + 249 × 0.02), passing the band limits 2.5 and 5 near i = 85 and i = 210.
    const double dosesNs = bench::medianNs(15, [&] {
        for (int i = 0; i < kDoses / 4; ++i) // four lines per recipe
            sink += RxDoseCalculator::forRecipe(r, 0.8 + i * 0.02).size();
    });

    // The width of qsizetype depends on the platform, so the cast makes it match %lld.
    std::printf("overview: %d rows, %lld bytes of JSON\n", kRows, static_cast<long long>(text.size()));
    // Nanoseconds per round become microseconds per row: a median of 1,000,000 ns over 500 rows
    // prints 2.00.
    std::printf("  read (decoded tree)   %8.2f us per row\n", readNs / kRows / 1000.0);
    std::printf("  decode + read         %8.2f us per row\n", decodeNs / kRows / 1000.0);
    std::printf("doses: %d lines\n", kDoses);
    std::printf("  compute               %8.2f us per dose\n", dosesNs / kDoses / 1000.0);
    // Fails only if no timed call returned a single row or dose line.
    return sink > 0 ? 0 : 1;
}
