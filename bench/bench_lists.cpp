// A master-detail list of 5,000 and of 50,000 loaded rows (ten times apart, so the
// growth shows).
//
// keystroke: one character typed into the local search box, through filtering,
// sorting, the flat layout (over 500 rows nothing is grouped) and one repaint
// of the list; against the bare filter-and-sort pass over the same rows (a fresh
// `md_rows::visible`, as each keystroke did before the list kept its index).
// gallery: one scroll step of the card grid and its repaint; against painting
// the same number of cards straight into an image.
//
//   build/bench/bench_lists [rounds]

#include "bench/bench_timing.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/master_detail_rows.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <qcoro/qcorotask.h>

namespace {
// Times a shown MasterDetail beside a cheaper baseline that works on the same generated rows.
// makeRows builds the data in memory, settingsFor hands it to the list through its fetch callback,
// and settle runs the event loop so that the load can finish before a clock starts. The list and
// the baselines share nameOf and describe, so both sides filter by the same titles and paint the
// same card contents. The figures are means over the rounds: total elapsed time divided by their
// number.
constexpr int kRows = 5000;

// Rows depend on the index alone, so every run measures the same data. Stepping the price by 37
// modulo 9000 scatters it against the id order: row 243 costs 8991, row 244 only 28. Prices repeat
// after 9,000 rows, so the 50,000-row list has ties to sort.
QList<QJsonObject> makeRows(int count)
{
    QList<QJsonObject> rows;
    const QStringList kinds{QStringLiteral("英短"), QStringLiteral("布偶"), QStringLiteral("美短"), QStringLiteral("缅因")};
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{QStringLiteral("id"), i},
                                {QStringLiteral("name"), QString(QStringLiteral("猫") + QString::number(i))},
                                {QStringLiteral("kind"), kinds.at(i % 4)},
                                {QStringLiteral("price"), (i * 37) % 9000}});
    return rows;
}

QString nameOf(const QJsonObject &r)
{
    return r.value(QStringLiteral("name")).toString();
}

EntityRow describe(const QJsonObject &r, bool selected)
{
    EntityRow e;
    e.title = nameOf(r);
    e.seal = e.title;
    e.subtitle = r.value(QStringLiteral("kind")).toString() + QStringLiteral(" · 2岁");
    e.value = QStringLiteral("¥") + QString::number(r.value(QStringLiteral("price")).toInt());
    e.status = QStringLiteral("待售");
    e.statusColor = AT::emerald;
    e.selected = selected;
    return e;
}

QCoro::Task<QList<QJsonObject>> answer(QList<QJsonObject> rows)
{
    co_return rows;
}

// Blocks for about `ms` while events, timers and queued calls are delivered. It waits for time to
// pass, not for a condition, so a caller that needs the rows has to check for them afterwards.
void settle(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// sendEvent delivers the press directly to the widget and returns once it is handled, so that
// handling falls inside the caller's timed span. No release event follows.
void key(QWidget *w, Qt::Key k, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

// Mean milliseconds per round: the whole keystroke with its repaint, and the bare pass.
struct Keystroke {
    double keyMs = 0, baseMs = 0;
};

// The fetch callback keeps a reference to `rows` and the settings keep a pointer to `controller`,
// so both must outlive the list. The callers declare them before the MasterDetail, which is
// therefore destroyed first.
MasterDetailSettings settingsFor(WorkbenchController &controller, const QList<QJsonObject> &rows)
{
    MasterDetailSettings s;
    s.controller = &controller;
    // One more than there are rows: fetch ignores its page arguments and answers with everything,
    // 5,000 rows against a page of 5,001.
    s.pageSize = int(rows.size()) + 1;
    s.fetch = [&rows](int, int, QJsonObject) { return answer(rows); };
    s.idOf = [](const QJsonObject &r) { return QString::number(r.value(QStringLiteral("id")).toInt()); };
    s.titleOf = nameOf;
    s.rowBuilder = describe;
    s.detailBuilder = [](const QString &) { return new QWidget; };
    s.groupKeyOf = [](const QJsonObject &r) { return r.value(QStringLiteral("kind")).toString(); };
    s.densityKey = QStringLiteral("bench");
    s.sortOptions = {{QStringLiteral("price"), QStringLiteral("售价(高到低)"),
                      [](const QJsonObject &a, const QJsonObject &b) {
                          return a.value(QStringLiteral("price")).toInt() > b.value(QStringLiteral("price")).toInt();
                      }}};
    return s;
}

// One keystroke at a list of `count` rows: type, then backspace, alternating, each
// followed by a repaint; against the bare filter and sort.
Keystroke keystroke(int count, int rounds)
{
    const QList<QJsonObject> rows = makeRows(count);
    WorkbenchController controller;
    controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
    MasterDetailSettings s = settingsFor(controller, rows);
    MasterDetail md(s);
    md.resize(1200, 800);
    md.show();
    settle(100);
    // With rows missing, the list and the baseline would be timed on different amounts of work, so
    // the run stops here.
    if (md.items().size() != count) {
        std::printf("rows did not load (%lld)\n", qlonglong(md.items().size()));
        std::exit(1);
    }
    // The baseline below passes the same sort key, so both sides sort by price.
    md.setSortKey(QStringLiteral("price"));
    RowRules rules;
    rules.titleOf = nameOf;
    rules.sortOptions = s.sortOptions;
    rules.groupKeyOf = s.groupKeyOf;
    // The queries differ in how much they leave to sort: of 5,000 names all contain 猫, 1,111
    // contain 猫1 and 111 contain 猫12.
    const QStringList queries{QStringLiteral("猫"), QStringLiteral("猫1"), QStringLiteral("猫12"), QStringLiteral("猫1")};
    QElapsedTimer t;
    t.start();
    qsizetype sink = 0;
    for (int i = 0; i < rounds; ++i)
        sink += md_rows::visible(md.items(), rules, {}, queries.at(i % queries.size()), QStringLiteral("price")).rows.size();
    Keystroke out;
    // Using `sink` in the result keeps the compiler from dropping the calls; it adds at most a
    // billionth of a millisecond.
    out.baseMs = t.nsecsElapsed() / 1e6 / rounds + double(sink % 2) * 1e-9;
    QLineEdit *field = md.searchField();
    field->setFocus();
    // Typed and painted before the clock restarts, so the timed rounds only switch between 猫 and
    // 猫1.
    key(field, Qt::Key_unknown, QStringLiteral("猫"));
    QWidget *viewport = md.listView()->viewport();
    viewport->repaint();
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0)
            key(field, Qt::Key_unknown, QStringLiteral("1"));
        else
            key(field, Qt::Key_Backspace, QString());
        // repaint() paints at once, where update() would leave the painting to the event loop,
        // outside the timing.
        viewport->repaint();
    }
    out.keyMs = t.nsecsElapsed() / 1e6 / rounds;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An argument below 4, or one that is not a number (atoi gives 0), becomes 4, so the divisions
    // by `rounds` are never by zero.
    const int rounds = argc > 1 ? std::max(4, atoi(argv[1])) : 40;
    AT::applyMode(QStringLiteral("dark"));
    AT::setReduceMotion(true);

    for (int count : {kRows, kRows * 10}) {
        const Keystroke k = keystroke(count, rounds);
        std::printf("keystroke, %d rows (filter, sort, flat layout, repaint): %.2f ms (%.0f %% of a 16 ms frame); "
                    "bare filter+sort %.2f ms; ratio %.2f\n",
                    count, k.keyMs, k.keyMs / 16.0 * 100.0, k.baseMs, k.keyMs / std::max(1e-6, k.baseMs));
        bench::figure(("keystroke_" + std::to_string(count) + "_rows").c_str(), k.keyMs, "ms");
    }

    const QList<QJsonObject> rows = makeRows(kRows);
    WorkbenchController controller;
    controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
    MasterDetail md(settingsFor(controller, rows));
    md.resize(1200, 800);
    md.show();
    settle(100);
    QLineEdit *field = md.searchField();
    QElapsedTimer t;
    QWidget *viewport = nullptr;
    // Gallery: scroll steps of 120 px, one repaint each.
    field->clear();
    key(field, Qt::Key_Backspace, QString());
    md.setDensity(ListDensity::gallery);
    settle(50);
    QScrollBar *bar = md.listView()->verticalScrollBar();
    viewport = md.listView()->viewport();
    viewport->repaint();
    int cardsInView = 0;
    for (const MdLine &l : md.lines())
        if (l.kind == MdLine::Cards) {
            // A line's first card stands for the line: if it is even partly in view, all the
            // line's cards count.
            const QRect r = md.listView()->rowRect(l.cards.first());
            if (r.isValid() && r.intersects(viewport->rect()))
                cardsInView += int(l.cards.size());
        }
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        // Wraps to the top before the end: with a maximum of 1000, round 9 goes to 1080 % 1000 =
        // 80. The max with 1 avoids a modulo by zero when nothing scrolls.
        bar->setValue((i * 120) % std::max(1, bar->maximum()));
        viewport->repaint();
    }
    const double scrollMs = t.nsecsElapsed() / 1e6 / rounds;

    // Baseline: the same number of cards painted into an image.
    QImage img(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    const int cols = md.galleryColumnsNow();
    // Margins of 14 px on both sides and gaps of 12 px: a 1000 px viewport with 4 columns gives
    // (1000 - 28 - 36) / 4 = 234 px a card.
    const qreal w = (viewport->width() - 28 - (cols - 1) * 12.0) / cols;
    t.restart();
    for (int i = 0; i < rounds; ++i) {
        img.fill(AT::bg);
        QPainter p(&img);
        // Cards fill left to right, 248 px from row to row (236 plus a 12 px gap). The data moves
        // on by seven rows a round: round 2, card 3 shows row 17.
        for (int c = 0; c < cardsInView; ++c)
            entity_row::paintCard(p, QRectF(14 + (c % cols) * (w + 12), (c / cols) * 248.0, w, 236),
                                  describe(rows.at((i * 7 + c) % kRows), false), {});
    }
    const double cardsMs = t.nsecsElapsed() / 1e6 / rounds;
    std::printf("gallery scroll step (%d columns, %d cards in view): %.2f ms per paint; bare card painting %.2f ms; "
                "ratio %.1f\n",
                cols, cardsInView, scrollMs, cardsMs, scrollMs / std::max(1e-6, cardsMs));
    return 0;
}
