// The care views' hot paths:
// 1. The weight trend chart with 1,000 weighings: paint time per frame, at
//    mid-animation (the line cut to a fraction of its length) and complete.
// 2. Adding typed foods: the food picker's rule run over 5,000 typed names,
//    time per name.
// 3. The goods picker over 5,000 goods: time per keystroke of a search typed
//    letter by letter (the filter and the list's model), and of the filter alone.
//
//   build/bench/bench_care [frames]

#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/care/goods_picker.h"
#include "desktop/features/care/weight_chart.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/domain/care/goods_pick.h"
#include "desktop/theme/at.h"
#include "shared/domain/care/food_entry.h"
#include "shared/domain/food/protein_catalog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

// Times the chart, the typed-food rule and the goods picker in turn, building each input before
// its timer starts. The goods are put into the shared catalogue before the picker is created, and
// the same list is then filtered directly. Setting the last two figures side by side shows what
// the picker's widget and list add to the filter.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The argument sets the frames per chart position and, divided by 20, the typing rounds; a
    // missing one means 200 and anything below 1 becomes 1.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    QList<weighing::TrendPoint> points;
    // One weighing a day, rising by 1 each day under a wave of 400 either way that repeats about
    // every 251 points (2π × 40).
    for (int i = 0; i < 1000; ++i)
        points.append({qint64(i) * 86'400'000LL, 3000 + 400 * std::sin(i / 40.0) + i});
    QImage image(960, 180, QImage::Format_ARGB32_Premultiplied);
    for (qreal t : {0.5, 1.0}) {
        QElapsedTimer timer;
        timer.start();
        for (int f = 0; f < frames; ++f) {
            // Clearing the image is part of the frame time; without it, each frame would be
            // painted over the last.
            image.fill(Qt::transparent);
            QPainter p(&image);
            WeightTrendChart::paintTrend(p, points, t, image.size());
        }
        std::printf("weight chart, 1000 weighings, t=%.1f: %.3f ms per frame\n", t,
                    double(timer.nsecsElapsed()) / 1e6 / frames);
    }

    const QStringList offered = ProteinCatalog::visibleCodes(std::nullopt);
    QStringList typed;
    // Every third name, starting with the first, is an offered protein's name with a suffix; the
    // others repeat 97 made-up names. The list of offered codes must not be empty, since its size
    // is the modulus.
    for (int i = 0; i < 5000; ++i)
        typed << (i % 3 ? QStringLiteral("食材%1").arg(i % 97) : ProteinCatalog::nameOf(offered.at(i % offered.size())) + u"肉"_qs);
    QElapsedTimer timer;
    timer.start();
    int ticked = 0;
    // The last two arguments stay empty and no outcome is fed back, so a name that comes up again
    // is judged as if it were new.
    for (const QString &name : typed)
        ticked += food_entry::addTyped(name, offered, {}, {}).kind == food_entry::AddOutcome::tickProtein;
    std::printf("typed foods, 5000 names: %.4f ms per name (%d proteins)\n",
                double(timer.nsecsElapsed()) / 1e6 / typed.size(), ticked);

    QList<QJsonObject> goods;
    const QStringList words{QStringLiteral("鸡肉"), QStringLiteral("鹿肉"), QStringLiteral("三文鱼"), QStringLiteral("冻干"),
                            QStringLiteral("主食罐"), QStringLiteral("幼猫"), QStringLiteral("成猫"), QStringLiteral("Ziwi")};
    // The two words of a name step at different speeds, giving 64 pairs. Item 24 takes word 0 and
    // word 3 and becomes "鸡肉 冻干 款24", the pair that the longer searches below spell out.
    for (int i = 0; i < 5000; ++i)
        goods.append(QJsonObject{{"id", i + 1},
                                 {"name", QString(words.at(i % 8) + u' ' + words.at((i / 8) % 8) + QStringLiteral(" 款%1").arg(i))},
                                 {"status", i % 7 ? 1 : 0},
                                 {"price_fen", 1990 + i},
                                 {"net_weight_g", 400 + i % 2000}});
    GoodsCatalog::adoptForTests(goods);
    // The closing empty string clears the search, so each round also includes a return to the full
    // list.
    const QStringList keystrokes{QStringLiteral("鸡"), QStringLiteral("鸡肉"), QStringLiteral("鸡肉 "), QStringLiteral("鸡肉 冻"),
                                 QStringLiteral("鸡肉 冻干"), QStringLiteral("鸡肉 冻干 款1"), QStringLiteral("鸡肉 冻干 款12"),
                                 QString()};
    {
        auto out = std::make_shared<std::optional<GoodsPickResult>>();
        GoodsOnePicker picker(GoodsOnePickerArgs{.title = QStringLiteral("bench")}, nullptr, out);
        picker.show();
        // The default 200 frames give 10 rounds of 8 texts, 80 changes in all.
        const int rounds = std::max(1, frames / 20);
        QElapsedTimer typing;
        typing.start();
        // Odd rounds add a trailing space, so the field never gets quite the same text as at that
        // step of the previous round.
        for (int r = 0; r < rounds; ++r)
            for (const QString &k : keystrokes)
                picker.search()->setText(k + (r % 2 ? QStringLiteral(" ") : QString()));
        std::printf("goods picker, 5000 goods: %.3f ms per keystroke (list and filter)\n",
                    double(typing.nsecsElapsed()) / 1e6 / (rounds * keystrokes.size()));
        QElapsedTimer filter;
        filter.start();
        // Adds up the rows of all rounds, so the printed count grows with the frames argument.
        qsizetype hits = 0;
        for (int r = 0; r < rounds; ++r)
            for (const QString &k : keystrokes)
                hits += care::goodsPickRows(goods, k).size();
        std::printf("goods picker, 5000 goods: %.3f ms per keystroke (filter alone, %lld rows)\n",
                    double(filter.nsecsElapsed()) / 1e6 / (rounds * keystrokes.size()), (long long)hits);
    }
    return 0;
}
