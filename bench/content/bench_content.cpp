// The content area's hot paths:
// 1. EditorController::apply (a line edit: copy, apply, compare, history) and one gesture
//    preview step (a duration drag) at 30 and at 120 shots whose extras are large (a long
//    visual text, a tip and a nested map per shot): time per edit and per shot, against
//    the document's own deep copy at the same size as the baseline.
// 2. The batch dialog with 1,000 rows uploading, as the upload queue notifies every 100 ms:
//    UI-thread time per notification (the changed rows and the list repainted), per row.
//
//   build/bench/bench_content [rounds]

#include "bench/bench_timing.h"
#include "desktop/features/content/shoot/batch_dialog.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/editor_controller.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"

#include <QApplication>
#include <QListView>
#include <cstdio>
#include <cstdlib>

using namespace mewstead::test;

namespace {

EdlDoc docOf(int shots)
{
    ojson::List list;
    for (int i = 1; i <= shots; ++i) {
        ojson::Map extra{{QStringLiteral("nested"), ojson::Map{{QStringLiteral("a"), ojson::List{1, 2.5, QStringLiteral("x")}},
                                                               {QStringLiteral("b"), true}}}};
        list.append(ojson::Map{{QStringLiteral("no"), i},
                               {QStringLiteral("dur"), QStringLiteral("2.5s")},
                               {QStringLiteral("say"), QStringLiteral("第%1镜的台词,稍微长一点").arg(i)},
                               {QStringLiteral("visual"), QString(400, u'画')},
                               {QStringLiteral("tip"), QString(120, u'提')},
                               {QStringLiteral("meta"), extra}});
    }
    return EdlDoc::fromV0(ojson::Map{{QStringLiteral("shots"), list}, {QStringLiteral("titles"), ojson::List{QStringLiteral("t")}}},
                          ojson::Map{});
}

// Timers that never fire: only the edit's own cost is measured.
SaveTimers idleTimers()
{
    return [] {
        struct Idle final : SaveTimer {
            void start(int, std::function<void()>) override {}
            void cancel() override {}
        };
        return std::make_unique<Idle>();
    };
}

QCoro::Task<> noStore(ojson::Map)
{
    co_return;
}

void editorAt(int shots, int rounds)
{
    EditorController ed(docOf(shots), noStore, noStore, idleTimers());
    int n = 0;
    const double baseline = bench::medianNs(rounds, [&] { (void)ed.doc().deepCopy(); });
    const double apply = bench::medianNs(rounds, [&] { ed.apply(SetSay(shots / 2, QString::number(++n))); });
    ed.beginGesture();
    const double preview = bench::medianNs(rounds, [&] { ed.previewApply(SetDur(shots / 2, 1000 + (++n % 50) * 10)); });
    ed.endGesture();
    std::printf("editor, %3d shots: apply %8.1f us (%6.1f ns/shot, %.2fx a deep copy), preview %6.2f us\n", shots,
                apply / 1e3, apply / shots, apply / baseline, preview / 1e3);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
    editorAt(30, rounds);
    editorAt(120, rounds);

    BackendFixture f;
    OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .wait = WindowSetup::Wait::quiet});
    auto *d = new BatchDialog(nullptr, {}, QStringLiteral("5"), {});
    d->setParent(&win.w);
    d->show();
    QList<QPair<QString, QString>> files;
    for (int i = 0; i < 1000; ++i)
        files.append({QStringLiteral("/in/%1.mp4").arg(i), QStringLiteral("%1.mp4").arg(i)});
    d->addPaths(files);
    for (BatchItem &it : d->model()->items)
        it.status = BatchItem::St::uploading;
    QApplication::processEvents();
    const double idle = bench::medianNs(rounds / 4 + 1, [&] {
        d->list()->viewport()->repaint();
    });
    const double notify = bench::medianNs(rounds / 4 + 1, [&] {
        d->model()->touchAll();
        d->list()->viewport()->repaint();
    });
    std::printf("batch, 1000 rows: notification %8.1f us (%5.2f us/row), %.2fx a plain repaint\n", notify / 1e3,
                notify / 1e3 / 1000, notify / idle);
    delete d;
    return 0;
}
