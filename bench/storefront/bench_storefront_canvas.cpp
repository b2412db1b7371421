// The designer's live preview on a 40-module page of the basic modules (titles, rich texts,
// pictures, swipers, menus, notices, buttons, separators, banners): the cold resolve (every
// module built and laid out) and the cold paint of the visible part; one edit in one module
// (its rebuild and the repaint) as a ratio of the cold page, with the modules built counted;
// and the pointer sweeping the column (hover outlines) and dragging a module, per frame.
//
//   build/bench/bench_storefront_canvas [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>

namespace {

ojson::Map moduleOf(int i)
{
    static const char *kinds[] = {
        "{\"type\": 1, \"object\": {\"title\": \"第 %1 组\", \"header\": {\"description\": \"本周开放预约\"}}}",
        "{\"type\": 2, \"object\": {\"content\": \"<h2>须知 %1</h2><p>预约后<b>按时到店</b>,<a>查看路线</a>。</p>"
        "<blockquote>请勿带外来猫咪</blockquote><li>每天 10:00 - 20:00</li><li>周一休息</li>\"}}",
        "{\"type\": 3, \"object\": {\"radius\": 8, \"margin\": 12, \"heatmapEnabled\": true,"
        " \"heatmapAreas\": [{\"shape\": \"circle\", \"coords\": [100, 100, 30]}]}}",
        "{\"type\": 0, \"object\": {\"inset\": true, \"height\": 400}, \"list\": [{\"url\": \"\"}, {\"url\": \"\"}]}",
        "{\"type\": 11, \"object\": {\"column\": 4}, \"list\": [{\"name\": \"猫咪\", \"link\": \"/a\"},"
        " {\"name\": \"猫粮\", \"link\": \"/b\"}, {\"name\": \"玩具\", \"link\": \"/c\"}, {\"name\": \"预约\", \"link\": \"/d\"}]}",
        "{\"type\": 26, \"list\": [\"新客到店领猫条 %1\", \"周一休息\"]}",
        "{\"type\": 5, \"object\": {\"button\": {\"text\": \"立即预约 %1\", \"link\": \"/p\"}}}",
        "{\"type\": 9}",
        "{\"type\": 12, \"object\": {\"title\": \"到店礼 %1\", \"description\": \"新客到店领一份猫条\"}}",
        "{\"type\": 20, \"list\": [{\"name\": \"一\", \"link\": \"/a\"}, {\"name\": \"二\", \"link\": \"/b\"}]}",
    };
    QString text = QString::fromUtf8(kinds[i % 10]);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(i);
    return ojson::read(text.toUtf8())->toMap();
}

void move(QWidget *w, const QPointF &at, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void button(QWidget *w, QEvent::Type type, const QPointF &at)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

double paintMs(pc::PcModuleCanvas &canvas)
{
    QImage img(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    return bench::medianMs(1, [&] { canvas.render(&img); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AT::setReduceMotion(true);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;

    ojson::List modules;
    for (int i = 0; i < 40; ++i)
        modules.append(moduleOf(i));
    pc::PcModuleCanvas canvas;
    canvas.resize(387, 800);
    canvas.show();
    QCoreApplication::processEvents();

    // Cold: a fresh page object each round, so nothing is kept.
    double coldResolve = 0, coldPaint = 0;
    for (int r = 0; r < rounds; ++r) {
        ojson::Page page;
        page.setModules(ojson::read(ojson::write(modules))->toList());
        QElapsedTimer t;
        t.start();
        canvas.setPage(&page);
        coldResolve += double(t.nsecsElapsed()) / 1e6;
        coldPaint += paintMs(canvas);
        canvas.setPage(nullptr);
    }
    coldResolve /= rounds;
    coldPaint /= rounds;

    // One edit in one module of a kept page.
    ojson::Page page;
    page.setModules(ojson::read(ojson::write(modules))->toList());
    canvas.setPage(&page);
    paintMs(canvas);
    const int buildsBefore = canvas.moduleBuilds();
    double editResolve = 0, editPaint = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        page.edit([&] {
            page.modules().at(1).toMap().value(QStringLiteral("object")).toMap().insert(
                QStringLiteral("content"), QStringLiteral("<p>改过 %1 次</p>").arg(r));
        });
        editResolve += double(t.nsecsElapsed()) / 1e6;
        editPaint += paintMs(canvas);
    }
    editResolve /= rounds;
    editPaint /= rounds;
    const double buildsPerEdit = double(canvas.moduleBuilds() - buildsBefore) / rounds;

    // Hover: the pointer over every 8 px of the visible column, one frame each.
    const QRectF body = canvas.bodyRect();
    QWidget *view = canvas.viewport();
    int frames = 0;
    QElapsedTimer sweep;
    sweep.start();
    for (int r = 0; r < rounds; ++r)
        for (qreal y = body.top() + 4; y < body.bottom(); y += 8, ++frames) {
            move(view, QPointF(body.center().x(), y));
            paintMs(canvas);
        }
    const double hoverFrame = double(sweep.nsecsElapsed()) / 1e6 / frames;

    // Drag: the first module by its handle down the visible column.
    frames = 0;
    sweep.restart();
    for (int r = 0; r < rounds; ++r) {
        move(view, canvas.moduleRect(0).center());
        const QPointF handle = canvas.handleRect(0).center();
        move(view, handle);
        button(view, QEvent::MouseButtonPress, handle);
        for (qreal y = handle.y(); y < body.bottom(); y += 8, ++frames) {
            move(view, QPointF(handle.x(), y), Qt::LeftButton);
            paintMs(canvas);
        }
        // Back onto its own place: nothing is reported.
        move(view, handle, Qt::LeftButton);
        button(view, QEvent::MouseButtonRelease, handle);
    }
    const double dragFrame = double(sweep.nsecsElapsed()) / 1e6 / frames;

    std::printf("40 modules, %d rounds\n", rounds);
    std::printf("cold: resolve %.2f ms, paint %.2f ms\n", coldResolve, coldPaint);
    std::printf("one edit: resolve %.3f ms (%.3fx cold), paint %.2f ms (%.2fx cold), %.1f modules built\n", editResolve,
                editResolve / coldResolve, editPaint, editPaint / coldPaint, buildsPerEdit);
    std::printf("hover sweep: %.2f ms a frame (%.2fx the cold paint)\n", hoverFrame, hoverFrame / coldPaint);
    std::printf("drag sweep: %.2f ms a frame (%.2fx the cold paint)\n", dragFrame, dragFrame / coldPaint);
    return 0;
}
