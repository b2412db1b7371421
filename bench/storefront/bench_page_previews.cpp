// The page previews of the storefront settings: a rebuild (the record made into its tree and
// laid out at the phone's 375 px) and a paint of the laid-out page at pixel ratio 2, per
// preview, median of many rounds. A settings page rebuilds its preview on every change, so a
// rebuild and a paint together are what one keystroke or switch costs the preview.
// The footprint module's dots are measured in bench_pet_previews.
//
//   build/bench/bench_page_previews [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/storefront/page_previews/brand_preview.h"
#include "desktop/features/storefront/page_previews/category_preview.h"
#include "desktop/features/storefront/page_previews/detail_preview.h"
#include "desktop/features/storefront/page_previews/forward_preview.h"
#include "desktop/features/storefront/page_previews/goods_preview.h"
#include "desktop/features/storefront/page_previews/pc_home_preview.h"
#include "desktop/features/storefront/page_previews/splash_preview.h"
#include "desktop/features/storefront/page_previews/tabbar_preview.h"
#include "desktop/features/storefront/page_previews/watermark_preview.h"
#include "desktop/theme/at.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

// Only the first cat has its last flag set, so the single cat of the detail case,
// sampleCats(1).first(), has it too. That use needs n to be at least 1.
QList<pc::MiniCat> sampleCats(int n)
{
    QList<pc::MiniCat> out;
    for (int i = 0; i < n; ++i)
        out << pc::MiniCat{QStringLiteral("团子%1").arg(i), {}, QStringLiteral("弟弟"), QStringLiteral("英短 · 3个月"),
                           QStringLiteral("3,200"), i == 0};
    return out;
}

// A preview to measure: build is called again for every rebuild round and once more for the paint,
// and width is what the tree is laid out at.
struct Case {
    const char *name;
    qreal width;
    std::function<pc::NodeP()> build;
};

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because Qt picks its platform plugin there. A
    // platform already given in the environment is kept.
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AT::setReduceMotion(true);
    // No argument means 200 rounds; anything below 5, or not a number, becomes 5.
    const int rounds = argc > 1 ? std::max(5, QByteArray(argv[1]).toInt()) : 200;

    pc::HomePreview home;
    home.name = QStringLiteral("暖阳猫舍");
    home.nameEn = QStringLiteral("Nuanyang Cattery");
    home.infoLine = QStringLiteral("始于 2016 · 杭州 · CFA / TICA");
    home.slogan = QStringLiteral("每一只都亲手养大");
    home.stats = {{QStringLiteral("12 只"), QStringLiteral("在售")}, {QStringLiteral("8 年"), QStringLiteral("立舍")}};
    home.saleCats = sampleCats(4);
    home.kingCats = sampleCats(2);
    pc::CategoryPreview category;
    category.shopName = QStringLiteral("暖阳猫舍");
    for (int i = 0; i < 6; ++i)
        category.rings << pc::MiniRing{QStringLiteral("分类%1").arg(i), {}, i * 3, {}};
    for (int i = 0; i < 12; ++i)
        category.subs << pc::MiniSub{QStringLiteral("子类%1").arg(i), i};
    category.cats = sampleCats(7);
    pc::GoodsPreview goods;
    goods.categories = {QStringLiteral("全部"), QStringLiteral("主粮"), QStringLiteral("猫砂"), QStringLiteral("玩具")};
    QList<pc::MiniBrandColumn> columns;
    // Twelve columns, each with a 12-character sentence repeated four times, so 48 characters of
    // text per column.
    for (int i = 0; i < 12; ++i)
        columns << pc::MiniBrandColumn{QStringLiteral("栏目%1").arg(i), {}, QStringLiteral("我们的故事从一只猫开始。").repeated(4)};
    pc::TabbarPreview tabbar;
    for (const char *t : {"简介", "种群", "品牌", "商城", "我的"})
        tabbar.tabs << pc::MiniTab{QString::fromUtf8(t), {}, {}, false};
    tabbar.floating = true;
    tabbar.radius = 16;
    tabbar.marginSide = 12;
    tabbar.shadow = true;

    // The capturing lambdas refer to the locals above instead of copying them, so those must
    // outlive this list and stay unchanged while the cases run.
    const QList<Case> cases{
        {"splash", 375, [] {
             return pc::splashPreview({{}, QStringLiteral("暖阳猫舍"), QStringLiteral("Nuanyang"), QStringLiteral("每一只都亲手养大"),
                                       QStringLiteral("始于 2016 · 杭州")});
         }},
        {"home", 375, [&] { return home.build(); }},
        {"category", 375, [&] { return category.build(); }},
        {"detail", 375, [] { return pc::detailPreview(sampleCats(1).first(), true, QStringLiteral("微信咨询")); }},
        {"goods", 375, [&] { return goods.build(); }},
        {"brand", 375, [&] { return pc::brandPreview(columns); }},
        {"tabbar", 375, [&] { return tabbar.build(); }},
        {"watermark", 343, [] {
             // The preview is a temporary that is gone once the lambda returns, so the tree it
             // builds must not refer back to it.
             return pc::WatermarkPreview{{}, true, QStringLiteral("暖阳猫舍"), {}, QStringLiteral("center"), 220}.build();
         }},
        {"forward", 343, [] { return pc::ForwardPreview{QStringLiteral("暖阳猫舍"), {}, {}, false}.build(); }},
    };

    std::printf("%d rounds; rebuild = build + layout, paint = the laid-out page at pixel ratio 2\n", rounds);
    for (const Case &c : cases) {
        // The tree is local to the round, so letting go of it counts towards the rebuild along
        // with build and layout.
        const double rebuildMs = bench::medianMs(rounds, [&] {
            pc::NodeP root = c.build();
            pc::layout(*root, c.width);
        });
        // The timed trees are gone by now, so one more is made for painting. It must be laid out
        // first: the layout gives the image its size.
        pc::NodeP root = c.build();
        const QSizeF size = pc::layout(*root, c.width);
        // Doubled before rounding, so a 375 × 100.3 page gets 750 × 201 pixels. The 1 × 1 minimum
        // matters for an empty page, as a QImage of zero size is null and cannot be painted on.
        QImage img((size * 2).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        // Lets the painter keep the layout's coordinates: x = 100 lands on pixel 200. Without it
        // the page would fill only the top left quarter of the image.
        img.setDevicePixelRatio(2);
        const double paintMs = bench::medianMs(rounds, [&] {
            // Clears the last round's picture, so translucent parts do not build up; the clearing
            // is part of the paint figure.
            img.fill(Qt::transparent);
            // Made anew each round and ended as the lambda returns, so no painter is active on the
            // image at the next fill.
            QPainter p(&img);
            pc::paint(*root, p);
        });
        // The size printed is the laid-out one, before doubling.
        std::printf("%-10s %4.0f × %4.0f: rebuild %.3f ms, paint %.3f ms\n", c.name, size.width(), size.height(), rebuildMs,
                    paintMs);
    }
    return 0;
}
