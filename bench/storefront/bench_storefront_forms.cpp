// The storefront module forms and their pickers:
// - the editor's redraw after a change (`_bump`) on the video wall's old-style form (110 legacy)
//   and on the showcase with five categories and four corners on (106), as a ratio of the form's
//   first build;
// - a keystroke in the goods multi-picker's search over 5,000 goods: time per keystroke and per goods;
// - a drag in the hotspot editor with 20 areas: the model's update plus a paint of the canvas per
//   move, as a ratio of a paint alone.
//
//   build/bench/bench_storefront_forms [rounds]

#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/hotspot_editor/hotspot_drag.h"
#include "desktop/features/storefront/hotspot_editor/hotspot_editor.h"
#include "desktop/features/storefront/link_picker/link_rows.h"
#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace storefront;

namespace {

void redraws(const char *label, const char *moduleText, int rounds)
{
    // Declared ahead of `host`, so the module is still alive when `host` goes out of scope and
    // deletes the editor, its child.
    ojson::Map module = ojson::read(QByteArray(moduleText))->toMap();
    QWidget host;
    host.resize(420, 900);
    host.show();
    QElapsedTimer t;
    t.start();
    auto *editor = new ModuleEditor(module, [] {}, std::nullopt, &host);
    // Read before events are processed, so the first build is the constructor's time alone.
    const double firstMs = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    double ms = 0;
    for (int r = 0; r < rounds; ++r) {
        t.restart();
        editor->_bump();
        editor->flush();
        ms += double(t.nsecsElapsed()) / 1e6;
        // No event loop runs between rounds, so objects given to `deleteLater` would pile up until
        // the end. They are deleted here, after the clock was read, and so don't count towards the
        // redraw.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ms /= rounds;
    std::printf("%s: first build %.2f ms, redraw after a change %.2f ms (%.3fx)\n", label, firstMs, ms, ms / firstMs);
}

void goodsSearch(int rounds)
{
    constexpr int kGoods = 5000;
    QList<QJsonObject> goods;
    // Ids run from 1 to 5000 and prices from 10 to 99. Every seventh item has status 0, which
    // makes 714 of them.
    for (int i = 1; i <= kGoods; ++i)
        goods << QJsonObject{{"id", i}, {"name", QStringLiteral("猫粮 %1 号").arg(i)}, {"price", 10 + i % 90}, {"status", i % 7 ? 1 : 0}};
    GoodsCatalog::adoptForTests(goods, {QJsonObject{{"id", 1}, {"name", "主粮"}}});
    MultiPicker picker(MultiPicker::Kind::goods, {}, kGoodsPickMax, [](std::optional<QList<qint64>>) {});
    picker.show();
    QCoreApplication::processEvents();
    // Five characters, so five growing prefixes per round. The first three begin every name; the
    // whole text begins 111 of them (12, 120 to 129, 1200 to 1299).
    const QString typed = QStringLiteral("猫粮 12");
    qint64 keystrokes = 0;
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        picker.search()->clear();
        for (int i = 1; i <= typed.size(); ++i) {
            picker.search()->setText(typed.left(i));
            ++keystrokes;
        }
    }
    // Clearing the field changes its text too, so one clear per round is counted with the
    // keystrokes: 10 rounds divide the time by 50 + 10 = 60.
    const double perKeyUs = double(t.nsecsElapsed()) / 1e3 / double(keystrokes + rounds);
    std::printf("goods picker search over %d goods (%d rounds): %.1f us per keystroke, %.4f us per goods [%d shown]\n", kGoods, rounds,
                perKeyUs, perKeyUs / kGoods, picker.model()->rowCount());
}

void hotspotDrag(int rounds)
{
    ojson::List areas;
    // Four columns and five rows of 80-unit squares, 90 apart, so none overlap. The last one spans
    // (274, 364) to (354, 444), within the 375 by 500 canvas.
    for (int i = 0; i < 20; ++i) {
        const int x = (i % 4) * 90 + 4, y = (i / 4) * 90 + 4;
        areas.append(ojson::Map{{QStringLiteral("name"), QStringLiteral("区域 %1").arg(i + 1)},
                                {QStringLiteral("shape"), QStringLiteral("rect")},
                                {QStringLiteral("coords"), ojson::List{x, y, x + 80, y + 80}}});
    }
    ojson::Map target{{QStringLiteral("heatmapEnabled"), true}, {QStringLiteral("heatmapAreas"), areas}};
    // The ratio is height over width of the size given to the canvas below; the two must change
    // together. `drag` is declared first because the canvas gets a pointer to it and has to be
    // destroyed before it.
    HotspotDrag drag(target, 0, 500.0 / 375);
    HotspotCanvas canvas(&drag, QString(), {});
    canvas.resize(375, 500);
    QImage frame(375 * 2, 500 * 2, QImage::Format_ARGB32_Premultiplied);
    // With a pixel ratio of 2 the 750 by 1000 image is painted in 375 by 500 coordinates, the
    // canvas's own size.
    frame.setDevicePixelRatio(2);
    const auto paint = [&] {
        QPainter p(&frame);
        canvas.render(&p);
    };
    // One paint outside the clock, so that work done only on the first paint stays out of the
    // average.
    paint();
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r)
        paint();
    const double paintUs = double(t.nsecsElapsed()) / 1e3 / rounds;
    int moves = 0;
    t.restart();
    for (int r = 0; r < rounds; ++r) {
        drag.press(QPointF(40, 40));
        // Ten steps of 3 right and 2 down, from (40, 40) to (70, 60), each followed by a paint.
        for (int i = 1; i <= 10; ++i) {
            drag.move(QPointF(40 + i * 3, 40 + i * 2));
            paint();
            ++moves;
        }
        drag.release();
    }
    // Press and release fall within the measured time but are not counted as moves, so their cost
    // is spread over the ten moves of each round.
    const double moveUs = double(t.nsecsElapsed()) / 1e3 / moves;
    std::printf("hotspot drag with 20 areas: %.1f us per move (update and paint), paint alone %.1f us (%.2fx)\n", moveUs, paintUs,
                moveUs / paintUs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    // Qt reads the platform when the application object is made, so this has to come before it. A
    // platform set by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AT::setReduceMotion(true);
    // Text that is no number parses as 0 and is raised to 1, which also keeps the averages from
    // dividing by zero. Without an argument there are 50 rounds.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 50;
    installModuleForms();
    redraws("110 legacy", "{\"type\": 110, \"key\": \"compose-video-wall\", \"object\": {\"skin\": \"legacy\"}}", rounds);
    redraws("106, five categories, four corners",
            "{\"type\": 106, \"key\": \"compose-pet-showcase\", \"object\": {\"categories\": [{\"name\": \"a\"}, {\"name\": \"b\"}, "
            "{\"name\": \"c\"}, {\"name\": \"d\"}, {\"name\": \"e\"}], \"cornerIcons\": {\"topLeft\": {\"enabled\": true}, "
            "\"topRight\": {\"enabled\": true}, \"bottomLeft\": {\"enabled\": true}, \"bottomRight\": {\"enabled\": true}}}}",
            rounds);
    // A fifth of the rounds, as each one searches all 5,000 goods several times: 50 becomes 10,
    // and anything below 5 still gives 1.
    goodsSearch(std::max(1, rounds / 5));
    hotspotDrag(rounds);
    return 0;
}
