// The module editor's redraw after a change, on a form of 40 controls (texts,
// numbers, colours, switches, choices and sliders in four sections): the time
// of a redraw and the widgets it creates, each as a ratio of the first build of
// the same form. A redraw that reuses its widgets by key creates only the
// stateless rows (captions, switches, choices) again.
//
//   build/bench/bench_module_editor [rounds]

#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cstdio>

using namespace storefront;

namespace {

// Gives each of the four sections the same mix, since i % 6 runs over i = 0 to 9: two texts, two
// numbers, two colours, two switches, one choice and one slider. The whole form thus holds eight
// of each of the first four kinds and four of each of the last two.
QList<EditorSection> fortyControls(ModuleEditor &e)
{
    QList<EditorSection> out;
    for (int s = 0; s < 4; ++s) {
        EditorSection section{QStringLiteral("分组 ") + QString::number(s), {}};
        for (int i = 0; i < 10; ++i) {
            // Section and index together keep the 40 keys distinct: s = 2, i = 7 gives "k2_7", a
            // number field.
            const QString key = QStringLiteral("k%1_%2").arg(s).arg(i);
            switch (i % 6) {
            case 0: section.controls << e._txt(QStringLiteral("文字"), key); break;
            case 1: section.controls << e._numField(QStringLiteral("数字"), key, 4); break;
            case 2: section.controls << e._colorField(QStringLiteral("颜色"), key, e.settings().value(key)); break;
            case 3: section.controls << e._switchField(QStringLiteral("开关"), key, true); break;
            case 4:
                section.controls << e._segField(QStringLiteral("选择"), key,
                                                {{QStringLiteral("a"), QStringLiteral("甲")}, {QStringLiteral("b"), QStringLiteral("乙")}},
                                                QStringLiteral("a"));
                break;
            default: section.controls << e._sliderField(QStringLiteral("滑块"), key, 0, 100, 20); break;
            }
        }
        out << section;
    }
    return out;
}

// Compares by pointer and sees only widgets alive at the call, so one made and destroyed since the
// snapshot is not counted.
int created(const QSet<QWidget *> &before)
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (!before.contains(w))
            ++n;
    return n;
}

QSet<QWidget *> widgetsNow()
{
    // Held in one list because both iterators below must come from the same container; two calls
    // would return two lists.
    const QWidgetList all = QApplication::allWidgets();
    return QSet<QWidget *>(all.cbegin(), all.cend());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("MEWSTEAD_TEST_MODE", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AT::setReduceMotion(true);
    // An argument that is no number reads as 0 and becomes 1, which keeps the divisions by rounds
    // below valid.
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;
    // The form is registered under 100, the type the record on the next line carries, before the
    // editor is built from that record.
    setModuleForm(100, fortyControls);
    ojson::Map module = ojson::read("{\"type\": 100, \"key\": \"bench\", \"object\": {}}")->toMap();

    QWidget host;
    host.resize(420, 900);
    host.show();

    // Taken after the host exists, so the host is not counted, and before the timer starts, so the
    // walk over all widgets is not timed.
    QSet<QWidget *> before = widgetsNow();
    QElapsedTimer t;
    t.start();
    auto *editor = new ModuleEditor(module, [] {}, std::nullopt, &host);
    // Read before created() and the event loop run, so neither adds to the first build's time.
    const double firstMs = double(t.nsecsElapsed()) / 1e6;
    const int firstWidgets = created(before);
    QCoreApplication::processEvents();

    double redrawMs = 0;
    qint64 redrawWidgets = 0;
    for (int r = 0; r < rounds; ++r) {
        before = widgetsNow();
        t.restart();
        // No event loop runs between the restart and the reading, so work left to posted events
        // stays out of the redraw's time.
        editor->_bump();
        editor->flush();
        redrawMs += double(t.nsecsElapsed()) / 1e6;
        redrawWidgets += created(before);
        // The program never enters exec(), and processEvents() alone does not carry out
        // deleteLater() here. Without this call, widgets released that way would pile up and
        // lengthen every later snapshot. It comes after the time and the count are taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    redrawMs /= rounds;
    const double perRedraw = double(redrawWidgets) / rounds;
    std::printf("first build: %.2f ms, %d widgets\n", firstMs, firstWidgets);
    std::printf("redraw after a change (%d rounds): %.2f ms (%.2fx), %.1f widgets created (%.2fx)\n", rounds, redrawMs,
                redrawMs / firstMs, perRedraw, perRedraw / firstWidgets);
    return 0;
}
