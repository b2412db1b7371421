// The shop page editor ("miniEditor") on large pages.
// - A keystroke in the title field of the selected module of a page of 60 and of 600 modules (no
//   picture to load) until the preview has painted its screen again: mean and 99th percentile, and
//   as multiples of one repaint of the unchanged page (the page touched, the canvas resolving what
//   it already built and painting its whole screen); a keystroke that moves nothing paints the
//   edited module in its place.
// - Selecting a module on pages of 1,000 and 10,000 modules, to the refreshed editor; and one drag
//   step of a row in the module list (a move of the lifted row, painted).
// - The undo history of 60-module pages whose content text is about 500 KB and 5 MB, and of a
//   600-module page of 5 MB: what an
//   entry costs to record after one module was edited (time, and the memory the history takes per
//   entry against the text), and the editor's whole undo (the entry read back, the page put back,
//   the preview and the panes refreshed) of a move made after an edit of one module; the same
//   until the window has been painted whole after it, against a whole paint of the window; and the
//   undo as the program meets it: a click on "撤销" released, then the event loop run until the
//   window has painted what the undo changed and stayed quiet (no forced repaint): the time to the
//   last paint, the longest stretch the window's thread went without coming back to its loop, the
//   paint events' time, and the area they painted, by widget class (the real frame's region);
//   with BENCH_EACH set, each click's figures and the module the undo selects (its kind and size);
//   with BENCH_PAINTS set, each paint event and frame of the clicks (ms from the release, the widget,
//   its time and the bounds of its region).
//
//   with BENCH_CLICKS set, that many clicks (the history filled again with edits and moves when it
//   runs out, outside the figures), and with BENCH_PERF_CTL naming the control FIFO of
//   `perf record --control fifo:PATH -D -1`, a profile of the clicks alone (press to last frame).
//
//   build/bench/bench_shop_editor [keystrokes [keys|select|undo [modules]]]

#include "bench/bench_timing.h"
#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/shop_editor/module_list.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"
#include "desktop/features/storefront/shop_editor/shop_page_state.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QPaintEvent>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace mewstead::test;
using namespace storefront;

namespace {

const char *const kSpace = "\"space\":{\"above\":\"page\",\"below\":\"page\",\"side\":\"page\"}";

// Module `i` of the page: titles, rich texts, buttons, separators, banners, menus, guide bars,
// cubes and searches, none with a picture to load.
QString moduleText(int i, int padding = 0)
{
    const QString pad(padding, u'猫');
    switch (i % 9) {
    case 0:
        return QStringLiteral("{\"id\":%1,\"type\":1,\"key\":\"title\",\"object\":{\"title\":\"第 %1 组%2\",%3}}").arg(i).arg(pad, kSpace);
    case 1:
        return QStringLiteral("{\"id\":%1,\"type\":2,\"key\":\"textarea\",\"object\":{\"content\":\"<p>预约后<b>按时到店</b> %1%2</p>\",%3}}")
            .arg(i).arg(pad, kSpace);
    case 2:
        return QStringLiteral("{\"id\":%1,\"type\":5,\"key\":\"button\",\"object\":{\"button\":{\"text\":\"立即预约 %1\",\"link\":\"/p\"},%2}}")
            .arg(i).arg(kSpace);
    case 3:
        return QStringLiteral("{\"id\":%1,\"type\":9,\"key\":\"separator\",\"object\":{%2}}").arg(i).arg(kSpace);
    case 4:
        return QStringLiteral("{\"id\":%1,\"type\":12,\"key\":\"banner\",\"object\":{\"title\":\"到店礼 %1\",\"description\":\"新客到店领一份猫条%2\",%3}}")
            .arg(i).arg(pad, kSpace);
    case 5:
        return QStringLiteral("{\"id\":%1,\"type\":11,\"key\":\"multi-menu\",\"object\":{\"column\":4,%2},\"list\":[{\"name\":\"猫咪\"},"
                              "{\"name\":\"猫粮\"},{\"name\":\"玩具\"},{\"name\":\"预约\"}]}")
            .arg(i).arg(kSpace);
    case 6:
        return QStringLiteral("{\"id\":%1,\"type\":23,\"key\":\"guide-nav\",\"object\":{%2},\"list\":[{\"name\":\"新猫\"},{\"name\":\"猫舍\"}]}")
            .arg(i).arg(kSpace);
    case 7:
        return QStringLiteral("{\"id\":%1,\"type\":24,\"key\":\"magic-cube\",\"object\":{\"layout\":\"row3\",%2},\"list\":[{\"title\":\"幼猫\"},"
                              "{\"title\":\"成猫\"},{\"title\":\"用品\"}]}")
            .arg(i).arg(kSpace);
    default:
        return QStringLiteral("{\"id\":%1,\"type\":25,\"key\":\"goods-search\",\"object\":{\"style\":\"hotwords\",\"hotwords\":[\"猫粮\"],%2}}")
            .arg(i).arg(kSpace);
    }
}

QString pageText(int modules, int padding = 0)
{
    QStringList out;
    for (int i = 0; i < modules; ++i)
        out << moduleText(i, padding);
    return u'[' + out.join(u',') + u']';
}

ojson::Map recordOf(const QString &content)
{
    QJsonObject r{{"id", 10},
                  {"name", QStringLiteral("首页")},
                  {"content", content},
                  {"global_config", QStringLiteral("{\"space\":{\"v\":2,\"gap\":\"standard\",\"gapPx\":24}}")},
                  {"is_default", 1}};
    return ojson::fromQt(r).toMap();
}

// What the canvas has painted into its kept screen: the whole screen, or a module in its place.
int paints(const pc::PcModuleCanvas *canvas)
{
    return canvas->screenPaints() + canvas->partialPaints();
}

// Runs the event loop until the canvas has painted once more.
bool untilPainted(pc::PcModuleCanvas *canvas, int before)
{
    for (int i = 0; i < 1000 && paints(canvas) == before; ++i)
        QCoreApplication::processEvents();
    return paints(canvas) != before;
}

double mean(const std::vector<double> &v)
{
    return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

// What the window painted while `on`: each paint event's time and area by widget class, and when the
// window's last update request (a frame: the dirty widgets painted, the backing store flushed) ended.
struct FrameProbe {
    bool on = false;
    QElapsedTimer clock;
    qint64 lastFrameEnd = -1;
    int frames = 0;
    double paintMs = 0;
    QMap<QByteArray, std::pair<double, qint64>> byClass; // ms, pixels
    void reset()
    {
        lastFrameEnd = -1;
        frames = 0;
        paintMs = 0;
        byClass.clear();
    }
};
FrameProbe probe;

// A widget's class and name, and the name of its nearest named ancestor (a viewport, a plain box).
QByteArray nameOf(const QObject *o)
{
    QByteArray name = o->metaObject()->className();
    if (!o->objectName().isEmpty())
        name += '#' + o->objectName().toUtf8();
    for (const QObject *up = o->parent(); up; up = up->parent())
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QLatin1String("qt_")))
            return name + " in " + up->metaObject()->className() + '#' + up->objectName().toUtf8();
    return name;
}

class ProbedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *o, QEvent *e) override
    {
        if (!probe.on || (e->type() != QEvent::Paint && e->type() != QEvent::UpdateRequest))
            return QApplication::notify(o, e);
        QElapsedTimer t;
        t.start();
        const QEvent::Type type = e->type();
        qint64 area = 0;
        if (type == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                area += qint64(r.width()) * r.height();
        const bool done = QApplication::notify(o, e);
        const double ms = t.nsecsElapsed() / 1e6;
        if (type == QEvent::UpdateRequest) {
            ++probe.frames;
            if (qEnvironmentVariableIsSet("BENCH_PAINTS"))
                std::printf("     %8.2f frame %s %.2f ms\n", probe.clock.nsecsElapsed() / 1e6, nameOf(o).constData(), ms);
            probe.lastFrameEnd = probe.clock.nsecsElapsed();
        } else {
            probe.paintMs += ms;
            if (qEnvironmentVariableIsSet("BENCH_PAINTS")) {
                const QRect b = static_cast<QPaintEvent *>(e)->region().boundingRect();
                std::printf("     %8.2f paint %s %.2f ms [%d,%d %dx%d]\n", probe.clock.nsecsElapsed() / 1e6, nameOf(o).constData(), ms, b.x(), b.y(), b.width(), b.height());
            }
            auto &slot = probe.byClass[nameOf(o)];
            slot.first += ms;
            slot.second += area;
        }
        return done;
    }
};

// `perf record --control`'s FIFO, when asked for: the profile is enabled for the clicks alone.
void perfControl(const char *command)
{
    static FILE *fifo = qEnvironmentVariableIsSet("BENCH_PERF_CTL") ? std::fopen(qgetenv("BENCH_PERF_CTL").constData(), "w") : nullptr;
    if (fifo) {
        std::fprintf(fifo, "%s\n", command);
        std::fflush(fifo);
    }
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QStandardPaths::setTestModeEnabled(true);
    ProbedApp app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    AT::setReduceMotion(true);
    const int keystrokes = argc > 1 ? std::max(10, atoi(argv[1])) : 300;
    // One part alone (for a profile), or all.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto runs = [&](const char *part) { return only.isEmpty() || only == QLatin1String(part); };

    BackendFixture f;
    f.server.setRecording(false);
    installModuleForms();

    // ---- a keystroke to the finished preview
    for (const int count : {60, 600}) {
        if (!runs("keys"))
            break;
        QWidget window;
        window.resize(1280, 860);
        auto *editor = new ShopEditor(recordOf(pageText(count)), &window);
        editor->setGeometry(0, 0, 1280, 860);
        window.show();
        editor->select(0);
        editor->flush();
        QTest::qWait(200);
        pc::PcModuleCanvas *canvas = editor->canvas();
        auto *field = editor->moduleEditor()->findChild<LabeledText *>(QStringLiteral("field-title"));
        // The title is a text area of two lines: the keys go to its editor.
        QWidget *input = field ? field->editor() : nullptr;
        if (!canvas || !input) {
            std::fprintf(stderr, "no canvas or title field\n");
            return 1;
        }
        input->setFocus();
        QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);

        std::vector<double> repaint;
        for (int i = 0; i < 60; ++i) {
            const int before = paints(canvas);
            QElapsedTimer t;
            t.start();
            editor->page()->touch();
            canvas->setStoreName(QString()); // the same screen, painted whole
            if (!untilPainted(canvas, before)) {
                std::fprintf(stderr, "no repaint: %d %d %d visible %d\n", i, canvas->screenPaints(), canvas->partialPaints(), canvas->isVisible());
                return 2;
            }
            repaint.push_back(t.nsecsElapsed() / 1e6);
        }
        std::vector<double> keys;
        const int buildsBefore = canvas->moduleBuilds();
        const int wholeBefore = canvas->screenPaints();
        for (int i = 0; i < keystrokes; ++i) {
            const int before = paints(canvas);
            QElapsedTimer t;
            t.start();
            QTest::keyClick(input, i % 20 == 19 ? Qt::Key_Backspace : Qt::Key_A);
            if (!untilPainted(canvas, before))
                return 3;
            keys.push_back(t.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        const double builds = double(canvas->moduleBuilds() - buildsBefore) / keystrokes;
        const QString title = editor->modules().at(0).toMap().value(QStringLiteral("object")).toMap().value(QStringLiteral("title")).toString();
        if (!title.startsWith(QStringLiteral("第 0 组a")))
            return 5; // the keys did not reach the field
        const double base = mean(repaint);
        std::printf("%d modules, %d keystrokes in the first module's title\n", count, keystrokes);
        std::printf("  one repaint of the unchanged page: mean %.2f ms (p99 %.2f ms)\n", base, percentile(repaint, 0.99));
        std::printf("  keystroke to the finished preview: mean %.2f ms = %.2fx, p99 %.2f ms = %.2fx\n", mean(keys), mean(keys) / base,
                    percentile(keys, 0.99), percentile(keys, 0.99) / base);
        std::printf("  modules built per keystroke: %.2f; the whole screen painted on %d of them\n", builds,
                    canvas->screenPaints() - wholeBefore);
        delete editor;
    }

    // ---- selecting a module, and a drag step in the list, on pages of 1,000 and 10,000 modules
    for (const int count : {1'000, 10'000}) {
        if (!runs("select"))
            break;
        QWidget window;
        window.resize(1280, 860);
        auto *editor = new ShopEditor(recordOf(pageText(count)), &window);
        editor->setGeometry(0, 0, 1280, 860);
        window.show();
        editor->select(0);
        editor->flush();
        QTest::qWait(100);
        int next = 0;
        const double ms = bench::medianMs(21, [&] {
            next = (next + 7) % count;
            editor->select(next);
            editor->flush();
        });
        std::printf("a selection on a page of %d modules, to the refreshed editor: %.2f ms\n", count, ms);

        ModuleListView *list = editor->moduleList();
        list->scrollToTop();
        QCoreApplication::processEvents();
        const QPoint grab = list->handleRect(1).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, grab);
        int step = 0;
        const double drag = bench::medianMs(41, [&] {
            ++step;
            QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(0, 4 + (step % 20) * 3)), list->viewport()->mapToGlobal(QPointF(grab)),
                             Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(list->viewport(), &move);
            list->viewport()->repaint();
        });
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, grab);
        std::printf("a drag step of a list row on a page of %d modules, painted: %.2f ms\n", count, drag);
        delete editor;
    }

    // ---- undo on 60 modules of 500 KB and 5 MB of content, and 600 modules of 5 MB
    for (const std::pair<int, int> size : {std::pair{60, 500}, std::pair{60, 5'000}, std::pair{600, 5'000}}) {
        if (!runs("undo"))
            break;
        const int modules = size.first, kb = size.second;
        if (argc > 3 && atoi(argv[3]) != modules)
            continue;
        // The modules' texts padded until the content is about that size.
        int padding = 0;
        QString content = pageText(modules);
        while (content.toUtf8().size() < kb * 1024) {
            padding += std::max(1, kb * 60 / modules);
            content = pageText(modules, padding);
        }
        const qsizetype textBytes = content.toUtf8().size();

        QWidget window;
        window.resize(1280, 860);
        auto *editor = new ShopEditor(recordOf(content), &window);
        editor->setGeometry(0, 0, 1280, 860);
        window.show();
        QTest::qWait(200);
        // Each step: one module's title edited (as its form writes it), then a move.
        const auto editOne = [&](int i) {
            ojson::Map object = editor->modules().at(i % modules).toMap().value(QStringLiteral("object")).toMap();
            object.insert(QStringLiteral("title"), QStringLiteral("改过 %1").arg(i));
            editor->moduleChanged();
        };
        std::vector<double> records;
        for (int i = 0; i < ShopUndoStack::kMax; ++i) {
            editOne(i);
            editor->flush();
            QElapsedTimer t;
            t.start();
            editor->reorder(0, 2);
            records.push_back(t.nsecsElapsed() / 1e6);
            editor->flush();
        }
        const double perEntry = double(editor->undoStack().bytes()) / editor->undoStack().size();
        // The window painted whole as it stands, for the scale of the frame after an undo.
        std::vector<double> bare;
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            window.repaint();
            bare.push_back(t.nsecsElapsed() / 1e6);
        }
        std::vector<double> undos, painted;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            editor->undoLast();
            editor->flush();
            undos.push_back(t.nsecsElapsed() / 1e6);
            // The frame after it: the panes laid out at their sizes and the window painted.
            QCoreApplication::processEvents();
            window.repaint();
            painted.push_back(t.nsecsElapsed() / 1e6);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The undo as the program meets it: "撤销" pressed (its frame settled), released, and the loop
        // run until the window has painted and then stayed quiet for 5 ms.
        QWidget *undoButton = editor->findChild<QWidget *>(QStringLiteral("barUndo"));
        const auto settle = [] {
            probe.reset();
            probe.on = true;
            probe.clock.start();
            bench::runUntil([] { return probe.lastFrameEnd >= 0 && probe.clock.nsecsElapsed() - probe.lastFrameEnd > 5'000'000; }, 2000);
            probe.on = false;
        };
        std::vector<double> toFrame, stretch, paintMs, frames;
        QMap<QByteArray, std::pair<double, qint64>> classes;
        const int clicks = qEnvironmentVariableIsSet("BENCH_CLICKS") ? qEnvironmentVariableIntValue("BENCH_CLICKS") : 15;
        int steps = ShopUndoStack::kMax;
        for (int i = 0; i < clicks && undoButton; ++i) {
            if (editor->undoCount() == 0)
                for (int k = 0; k < ShopUndoStack::kMax; ++k, ++steps) {
                    editOne(steps);
                    editor->flush();
                    editor->reorder(0, 2);
                    editor->flush();
                }
            const QPoint at = undoButton->rect().center();
            perfControl("enable");
            QTest::mousePress(undoButton, Qt::LeftButton, {}, at);
            settle();
            probe.reset();
            probe.on = true;
            probe.clock.start();
            QTimer::singleShot(0, undoButton, [&] { QTest::mouseRelease(undoButton, Qt::LeftButton, {}, at); });
            const int refreshes = editor->refreshes();
            const int wholeBefore = editor->canvas()->screenPaints(), partBefore = editor->canvas()->partialPaints(),
                      buildsBefore = editor->canvas()->moduleBuilds();
            const bench::Stretch s = bench::runUntil(
                [&] {
                    return editor->refreshes() > refreshes && probe.lastFrameEnd >= 0 &&
                           probe.clock.nsecsElapsed() - probe.lastFrameEnd > 5'000'000;
                },
                5000);
            probe.on = false;
            perfControl("disable");
            toFrame.push_back(probe.lastFrameEnd / 1e6);
            if (qEnvironmentVariableIsSet("BENCH_EACH")) {
                const int sel = editor->selected();
                const ojson::List all = editor->modules();
                const ojson::Map m = sel >= 0 && sel < all.size() ? all.at(sel).toMap() : ojson::Map();
                const pc::PcModuleCanvas *canvas = editor->canvas();
                std::printf("   undo %d: %.2f ms, stretch %.2f, paint %.2f, frames %d; selected %d %s (%lld chars); "
                            "screen whole %d, in part %d, modules built %d\n",
                            i, probe.lastFrameEnd / 1e6, s.worstMs, probe.paintMs, int(probe.frames), sel,
                            qPrintable(m.value(QStringLiteral("key")).toString()),
                            qlonglong(ojson::write(ojson::Value(m)).size()), canvas->screenPaints() - wholeBefore,
                            canvas->partialPaints() - partBefore, canvas->moduleBuilds() - buildsBefore);
            }
            stretch.push_back(s.worstMs);
            paintMs.push_back(probe.paintMs);
            frames.push_back(probe.frames);
            for (auto it = probe.byClass.cbegin(); it != probe.byClass.cend(); ++it) {
                classes[it.key()].first += it->first;
                classes[it.key()].second += it->second;
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        std::printf("content %.1f KB, %d modules\n", textBytes / 1024.0, modules);
        std::printf("  a move after one module's edit (the entry recorded): median %.2f ms\n", bench::median(records));
        std::printf("  undo history: %.1f KB an entry = %.3fx the text\n", perEntry / 1024.0, perEntry / double(textBytes));
        std::printf("  undo in the editor (entry read back, page put back, refreshed): median %.2f ms, mean %.2f ms, "
                    "worst %.2f ms\n",
                    bench::median(undos), mean(undos), *std::max_element(undos.begin(), undos.end()));
        std::printf("  the same to the window painted whole: median %.2f ms, mean %.2f ms, worst %.2f ms "
                    "(the window painted whole as it stands: %.2f ms)\n",
                    bench::median(painted), mean(painted), *std::max_element(painted.begin(), painted.end()),
                    bench::median(bare));
        if (!toFrame.empty()) {
            const double n = double(toFrame.size());
            std::printf("  a click on 撤销 to its last frame painted (the program's own frames, %d undos): median %.2f ms, worst %.2f ms; "
                        "longest busy stretch median %.2f ms, worst %.2f ms; paint events %.2f ms an undo, %.1f frames\n",
                        int(toFrame.size()), bench::median(toFrame), *std::max_element(toFrame.begin(), toFrame.end()),
                        bench::median(stretch), *std::max_element(stretch.begin(), stretch.end()), bench::median(paintMs),
                        bench::median(frames));
            std::vector<std::pair<double, QByteArray>> top;
            for (auto it = classes.cbegin(); it != classes.cend(); ++it)
                top.emplace_back(it->first / n, it.key());
            std::sort(top.rbegin(), top.rend());
            std::printf("   painted, an undo (mean):");
            for (size_t k = 0; k < std::min<size_t>(8, top.size()); ++k)
                std::printf(" %s %.2f ms %.0f kpx;", top[k].second.constData(), top[k].first, classes[top[k].second].second / n / 1000);
            std::printf("\n");
        }
        delete editor;
    }
    return 0;
}
