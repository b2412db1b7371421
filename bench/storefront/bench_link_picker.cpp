// The link picker's cat tab over 300 cats from the loopback service: the time a
// keystroke in the search field takes to filter the list in place, per cat,
// against the time the same filtering of the rows' texts takes as a bare loop.
//
//   build/bench/bench_link_picker [rounds]

#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>

#include <algorithm>
#include <cstdio>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using namespace storefront;

namespace {

// Also the load check: the list counts as ready only when it has exactly this many rows.
constexpr int kCats = 300;
const QStringList kVarieties{QStringLiteral("布偶"), QStringLiteral("英短"), QStringLiteral("缅因"), QStringLiteral("暹罗")};

QString nameOf(int i)
{
    return QStringLiteral("团子") + QString::number(i);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    // Has to be settled before QApplication is constructed, which picks the platform then. A
    // platform already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one round, which keeps the divisions
    // below from dividing by zero.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    AT::setReduceMotion(true);
    BackendFixture f;
    f.server.setRecording(false);
    QJsonArray cats;
    for (int i = 0; i < kCats; ++i)
        cats.append(QJsonObject{{"id", i + 1}, {"name", nameOf(i)}, {"variety", kVarieties.at(i % kVarieties.size())}});
    f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", cats}}));

    QWidget window;
    window.resize(1000, 760);
    OverlayHost::ensure(&window);
    window.show();
    LinkPickerSetup setup;
    setup.allowed = {QStringLiteral("cat")};
    auto *dialog = new LinkPickerDialog(setup, [](const LinkResult &) {}, [] {}, &window);
    dialog->resize(760, 540);
    dialog->show();
    QElapsedTimer wait;
    wait.start();
    QListView *list = nullptr;
    // The list may not exist yet and its rows arrive through the event loop, so it is looked up
    // again on each pass, for at most 30 seconds.
    while (wait.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        list = dialog->findChild<QListView *>(QStringLiteral("linkRows"));
        if (list && list->model()->rowCount() == kCats)
            break;
    }
    auto *search = dialog->findChild<LabeledText *>(QStringLiteral("catSearch"));
    // The loop also ends on timeout, so its condition is checked again before anything is timed.
    if (!list || !search || list->model()->rowCount() != kCats) {
        std::fprintf(stderr, "the cat list did not load\n");
        return 1;
    }
    QLineEdit *edit = search->lineEdit();
    const QString typed = QStringLiteral("团子12");

    qint64 keystrokes = 0;
    QElapsedTimer t;
    t.start();
    // Events are not processed in here, so the time covers what clear and setText do directly,
    // without posted repaints.
    for (int r = 0; r < rounds; ++r) {
        edit->clear();
        for (int i = 1; i <= typed.size(); ++i) {
            edit->setText(typed.left(i));
            ++keystrokes;
        }
    }
    // Each round makes five changes, the clear and four prefixes, so 20 rounds divide by 80 + 20 =
    // 100.
    const double perKeyUs = double(t.nsecsElapsed()) / 1e3 / double(keystrokes + rounds);

    // The bare filter: the same substring tests over the same texts.
    QStringList names, varieties;
    // The texts are built before the timer restarts, which leaves the tests alone in the bare
    // figure.
    for (int i = 0; i < kCats; ++i) {
        names << nameOf(i);
        varieties << kVarieties.at(i % kVarieties.size());
    }
    int kept = 0;
    t.restart();
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i <= typed.size(); ++i) {
            const QString needle = typed.left(i);
            for (int c = 0; c < kCats; ++c)
                kept += names.at(c).contains(needle) || varieties.at(c).contains(needle);
        }
    const double bareUs = double(t.nsecsElapsed()) / 1e3 / double(keystrokes + rounds);
    // The kept count is printed so that the bare loop has a visible result and cannot be optimised
    // away.
    std::printf("cat search over %d cats (%d rounds, %d keystrokes each): %.1f us per keystroke, %.3f us per cat; "
                "bare filter %.3f us per cat (%.1fx) [%d]\n",
                kCats, rounds, int(typed.size()), perKeyUs, perKeyUs / kCats, bareUs / kCats, perKeyUs / bareUs, kept % 2);
    return 0;
}
