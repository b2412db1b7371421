// The pet previews that move or paint much: three running auto-scroll marquees in the
// designer's canvas for 5 s, as CPU time against the same canvas standing still (autoplay
// off); and the footprint map's paint (the base dots of a 343 × 196 box), per paint.
//
//   build/bench/bench_pet_previews [seconds]

#include "bench/bench_timing.h"
#include "desktop/features/storefront/pets/pc_footprint.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

ojson::Map marquee(bool autoplay)
{
    QByteArray list = "[";
    for (int i = 0; i < 6; ++i)
        list += QByteArray(i ? ", " : "") + "{\"cat\": {\"id\": " + QByteArray::number(i + 1) + ", \"name\": \"猫" + QByteArray::number(i) +
                "\", \"variety\": \"英短\", \"sex\": 1}}";
    list += "]";
    const QByteArray json = "{\"type\": 104, \"key\": \"compose-auto-scroll\", \"object\": {\"loadMode\": 1, \"cardWidth\": 160, "
                            "\"motion\": {\"autoplay\": " + QByteArray(autoplay ? "true" : "false") + ", \"intervalMs\": 2000}}, \"list\": " +
                            list + "}";
    return ojson::read(json)->toMap();
}

// CPU seconds of the process over `seconds` of the event loop with the page shown.
double cpuOver(pc::PcModuleCanvas &canvas, ojson::Page &page, double seconds)
{
    canvas.setPage(&page);
    QCoreApplication::processEvents();
    const std::clock_t start = std::clock();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    canvas.setPage(nullptr);
    return cpu;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AT::setReduceMotion(true);
    const double seconds = argc > 1 ? std::max(0.5, QByteArray(argv[1]).toDouble()) : 5.0;

    pc::PcModuleCanvas canvas;
    canvas.resize(387, 1600);
    canvas.show();
    QCoreApplication::processEvents();

    ojson::Page still, running;
    still.setModules(ojson::List{marquee(false), marquee(false), marquee(false)});
    running.setModules(ojson::List{marquee(true), marquee(true), marquee(true)});
    const double idle = cpuOver(canvas, still, seconds);
    const double busy = cpuOver(canvas, running, seconds);
    std::printf("three marquees, %.1f s: %.3f s CPU running, %.3f s standing still, ratio %.2f\n", seconds, busy, idle,
                idle > 0 ? busy / idle : 0.0);

    // The footprint's dots: laid out once per box size, then one brush over all of them.
    pc::PcFootprint fp;
    const ojson::Map mod = ojson::read("{\"type\": 111, \"object\": {\"theme\": \"ink\"}}")->toMap();
    fp.setInputs(mod, pc::PcScope::forPage(storefront::PageStyle::paperPreset()), 375);
    QImage img(375, int(fp.root()->rect.height()) + 1, QImage::Format_ARGB32_Premultiplied);
    const double paintMs = bench::medianMs(200, [&] {
        img.fill(Qt::transparent);
        QPainter p(&img);
        pc::paint(*fp.root(), p);
    });
    std::printf("footprint module paint (dots laid out %d time(s)): %.3f ms per paint\n", fp.dotLayouts(), paintMs);
    return 0;
}
