// The dossier's output tab against a loopback web host serving a fake render
// page that draws a 600 x 800 PNG for any template:
// - the first image on entry, as a ratio of one render through a bare hidden
//   page in the same run (the tab adds its catalogue and defaults requests and
//   its own page start);
// - resident memory per kept image over 20 template switches.
// Needs a display with the browser engine:
//
//   xvfb-run -a build/bench/bench_cat_output

#include "desktop/app/backend/backend.h"
#include "desktop/features/cats/dossier/cat_output_section.h"
#include "desktop/web/template_renderer.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/process_memory.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QStandardPaths>
#include <cstdio>

using namespace mewstead::test;

namespace {

// Renders template 1 through a bare page for a baseline, then opens the output tab on the same
// template and finally switches it through 20 more. A loopback server in this process supplies the
// page, the catalogue, the defaults and the saved outputs, and its address is put in the
// environment before any page starts. Rendering and the coroutines need a running event loop, so
// each wait spins it until a condition holds or a minute has passed.
void spinUntil(const std::function<bool()> &done, int timeoutMs = 60'000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Makes one page that serves all templates: it takes the template id from its own query string and
// sends it back with the same flat-coloured picture, so drawing costs the same for each.
QByteArray page()
{
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 80));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    // The script waits for the data-ready event and posts a single time. If the bridge is not
    // there yet it returns before setting its flag, so a later event can still trigger the post.
    QByteArray html = "<html><body><script>\n"
                      "function go() {\n"
                      "  if (!window.LMBridge || window.went) return;\n"
                      "  window.went = true;\n"
                      "  var q = new URLSearchParams(location.search);\n"
                      "  LMBridge.postMessage(JSON.stringify({ module: 'editor', action: 'renderComplete', callbackId: 'r',\n"
                      "    params: { template_id: q.get('template_id'), image_base64: 'PNG64' } }));\n"
                      "}\n"
                      "window.addEventListener('appDataReady', go);\n"
                      "</script></body></html>";
    html.replace("PNG64", png.toBase64());
    return html;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    // The engine reads this when it starts its processes, so it must be set before the first page
    // is made.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });

    BackendFixture f;
    // Requests kept by the server would sit in the same process whose resident memory is measured
    // below.
    f.server.setRecording(false);
    qputenv("MEWSTEAD_WEB_HOST", f.server.baseUrl().toUtf8());
    f.server.on("GET", "/editor/", Answer::bytes(page(), "text/html; charset=utf-8"));
    QJsonArray templates;
    // 21 templates: the first for the opening image and 2 to 21 for the 20 switches.
    for (int i = 1; i <= 21; ++i)
        templates.append(QJsonObject{{"resourceId", i}, {"name", QStringLiteral("样式%1").arg(i)}});
    f.server.on("GET", "/api/admin/template-distributions/published",
                Answer::json(QJsonObject{{"data", QJsonObject{{"items", templates}, {"total", templates.size()}}}}));
    // Makes template 1 the dossier's default, the same one the bare page renders, so the two times
    // cover the same picture.
    f.server.on("GET", "/api/admin/output-defaults",
                Answer::json(QJsonObject{{"data", QJsonObject{{"items", QJsonArray{QJsonObject{{"purpose", "dossier"}, {"template_id", 1}}}}}}}));
    // Echoes the posted fields and adds an id and a creation time, as if the output had been
    // stored.
    f.server.on("POST", "/api/admin/cats/12/outputs", [](const RecordedRequest &r) {
        QJsonObject o = r.jsonObject();
        o.insert("id", 1);
        o.insert("created_at", "2026-12-01T10:00:00");
        return Answer::json(QJsonObject{{"data", o}});
    });

    QElapsedTimer t;
    double bareMs = 0;
    {
        QWidget window;
        window.resize(200, 200);
        TemplateRenderService service;
        // Started before the host is created, so the page's own start belongs to the baseline.
        t.start();
        new TemplateRenderHost(&service, &window);
        window.show();
        QByteArray bytes;
        bool done = false;
        // The coroutine reads its captures from this lambda object whenever it resumes, so the
        // lambda, like the variables it refers to, has to outlive the wait.
        auto run = [&]() -> QCoro::Task<> {
            auto rendering = service.render(QStringLiteral("dossier"), QStringLiteral("12"), 1);
            bytes = co_await std::move(rendering);
            done = true;
        };
        auto task = run();
        spinUntil([&] { return done; });
        bareMs = t.nsecsElapsed() / 1e6;
        // Reached both when the render yields nothing and when the wait times out; the run stops
        // because there would be no baseline for the ratio.
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "the bare page drew nothing (is there a display?)\n");
            return 1;
        }
    }

    QWidget window;
    window.resize(1000, 800);
    t.restart();
    auto *section = new CatOutputSection(CatOutputSettings{
        .catId = "12",
        .catName = "团子",
        .upload = [](QString, QString) -> QCoro::Task<QString> { co_return QStringLiteral("https://x/up.png"); }});
    section->setParent(&window);
    section->resize(1000, 800);
    window.show();
    // The timer was restarted before the section was constructed, so this covers its requests and
    // page start as well as the render.
    spinUntil([section] { return section->stage() == CatOutputSection::Stage::image; });
    const double firstMs = t.nsecsElapsed() / 1e6;
    std::printf("bare render page %.0f ms; first image in the tab %.0f ms (%.2f × the bare page)\n", bareMs, firstMs,
                firstMs / bareMs);

    // Read after the first image, so the growth leaves out what the tab and its page needed to
    // start.
    const qint64 before = statusKib("VmRSS:");
    for (int i = 2; i <= 21; ++i) {
        section->pickTemplate(i);
        // The condition is tested before any event is processed, so this wait relies on the pick
        // having left the image stage by the time it returns.
        spinUntil([section] { return section->stage() == CatOutputSection::Stage::image; });
    }
    const qint64 after = statusKib("VmRSS:");
    std::printf("20 template switches: %d renders; resident growth %.1f KiB per kept image\n", section->renders(),
                double(after - before) / 20.0);
    return 0;
}
