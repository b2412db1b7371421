// What a page's content can make the phone preview do, at two sizes ten times apart: the text
// module's rich text (deep nesting with many closings, one unbroken run, a flood of line breaks)
// read, built, laid out at 375 px and painted, and a tall module in a rounded, dimmed clip painted
// in a phone's frame (its time and the growth of the peak resident memory). Each figure is the
// median of its rounds; the reader is linear and the preview lays out a bounded amount, so the
// larger size costs about what the smaller one does past the budget.
//
//   build/bench/bench_long_content [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/storefront/pc_node.h"
#include "desktop/features/storefront/renderer/pc_basic_text.h"
#include "desktop/features/storefront/renderer/pc_rich_text.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

QString nested(int n)
{
    return QString(QStringLiteral("<p>")).repeated(n) + QString(QStringLiteral("</li>y")).repeated(n);
}

ojson::Map textModule(const QString &content)
{
    ojson::Map object;
    object.insert(QStringLiteral("content"), content);
    ojson::Map m;
    m.insert(QStringLiteral("type"), qint64(2));
    m.insert(QStringLiteral("object"), object);
    return m;
}

// Read, built, laid out and painted in a phone's frame, as opening the page does.
double textModuleMs(const QString &content, int rounds)
{
    QImage frame(375 * 2, 800 * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    return bench::medianMs(rounds, [&] {
        pc::NodeP n = pc::pcBasicText(textModule(content), pc::PcScope());
        pc::layout(*n, 375);
        QPainter p(&frame);
        pc::paint(*n, p);
    });
}

struct Tall {
    double ms;
    qint64 peakGrowthKib;
};

Tall tallModule(qreal height, int rounds)
{
    pc::NodeP fill = pc::box();
    fill->fill = QColor(Qt::red);
    fill->height = height;
    pc::NodeP module = pc::box(fill);
    module->clip = true;
    module->radius = 12;
    module->opacity = 0.5;
    pc::NodeP page = pc::box(module);
    pc::layout(*page, 375);
    QImage frame(375 * 2, 800 * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const qint64 before = mewstead::test::peakKib();
    const double ms = bench::medianMs(rounds, [&] {
        QPainter p(&frame);
        p.translate(0, -height / 2); // scrolled to the middle
        pc::paint(*page, p);
    });
    return {ms, mewstead::test::peakKib() - before};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AT::setReduceMotion(true);
    const int rounds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 7;

    const auto line = [](const char *what, const char *small, double a, const char *large, double b) {
        std::printf("%-44s %10s %9.2f ms   %10s %9.2f ms   x%.1f\n", what, small, a, large, b, a > 0 ? b / a : 0.0);
    };
    std::printf("text module: read, built, laid out at 375 px, painted (median of %d)\n", rounds);
    line("<p> x n, then </li>y x n", "n=10k", textModuleMs(nested(10'000), rounds), "n=100k",
         textModuleMs(nested(100'000), rounds));
    line("one unbroken run", "100 KB", textModuleMs(QString(u'猫').repeated(50'000), rounds), "1 MB",
         textModuleMs(QString(u'猫').repeated(500'000), rounds));
    line("<br> x n", "1 MB", textModuleMs(QString(QStringLiteral("<br>")).repeated(250'000), rounds), "10 MB",
         textModuleMs(QString(QStringLiteral("<br>")).repeated(2'500'000), rounds));

    std::printf("\na tall module in a rounded, dimmed clip, painted in a 375 x 800 frame at pixel ratio 2\n");
    const Tall small = tallModule(100'000, rounds);
    const Tall large = tallModule(1'000'000, rounds);
    line("paint", "100k px", small.ms, "1M px", large.ms);
    std::printf("%-44s %10s %9lld KiB  %10s %9lld KiB\n", "peak resident growth", "100k px",
                static_cast<long long>(small.peakGrowthKib), "1M px", static_cast<long long>(large.peakGrowthKib));
    return 0;
}
