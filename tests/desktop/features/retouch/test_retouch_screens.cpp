// The retouch views in both looks, each held to what it shows: the dialog's box is
// opaque over the page on the panel colour, wrapped texts keep their line pitch, the
// tips' dots are full-size gold, the selected option of a segmented control lifts in
// the light theme only. Pictures for a person to look at are kept as well, in
// "<build>/screenshots/retouch": plan, custom, processing (queued and running),
// result, backdrop picker, failure, batch settings and review, the chat card and
// the hover pill.

#include "desktop/features/retouch/retouch_agent_card.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_test_page.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/features/retouch/retouch_fixture.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/text/fitted_text.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/test_registry.h"

#include <QGraphicsDropShadowEffect>
#include <QJsonArray>

using namespace mewstead::test;
using Phase = RetouchDialog::Phase;

namespace {
struct ThemeGuard {
    ~ThemeGuard() { AT::applyMode(QStringLiteral("dark")); }
};

void shot(RetouchFixture &f, const QString &mode, const QString &name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QVERIFY(f.win.w.grab().save(screenshotDir(QStringLiteral("retouch")) + u'/' + mode + u'_' + name + QStringLiteral(".png")));
}

// The dialog's box hides the page under it, on the panel colour, and stands in the middle of
// the window, at most 86 % of its height.
void opaque(QWidget *frame)
{
    QVERIFY(frame);
    QWidget *window = frame->window();
    const QRect at(frame->mapTo(window, QPoint()), frame->size());
    QVERIFY2(qAbs(at.center().x() - window->rect().center().x()) <= 1 && qAbs(at.center().y() - window->rect().center().y()) <= 1,
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                            .arg(window->width()).arg(window->height())));
    QVERIFY(at.height() <= int(window->height() * 0.86));
    const QString seen = seeThroughText(frame);
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    const QString fill = fillDiffers(frame, AT::panel);
    QVERIFY2(fill.isEmpty(), qPrintable(fill));
}

// Every text named `name` in `root` (at least one) is drawn `px` high with its lines
// `lineHeight` × `px` apart: its height is a whole number of those lines.
void lines(QWidget *root, const QString &name, int px, qreal lineHeight)
{
    const QList<QLabel *> found = root->findChildren<QLabel *>(name);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    const qreal step = px * lineHeight;
    for (QLabel *l : found) {
        const QString what = name + QStringLiteral(" \"") + l->text() + u'"';
        auto *fitted = dynamic_cast<FittedText *>(l);
        QVERIFY2(fitted, qPrintable(what + QStringLiteral(" keeps the font's own line spacing")));
        QCOMPARE(QFontInfo(l->font()).pixelSize(), px);
        QCOMPARE(fitted->lineHeight(), lineHeight);
        const int n = qRound(l->height() / step);
        QVERIFY2(n >= 1, qPrintable(what));
        QVERIFY2(l->height() == qCeil(n * step),
                 qPrintable(what + QStringLiteral(": %1 px high for lines %2 px apart").arg(l->height()).arg(step)));
    }
}

// A tip's dot is a 5-px disc in the retouch gold, its centre at full precision.
void tipDots(QWidget *root)
{
    const QList<QWidget *> dots = root->findChildren<QWidget *>(QStringLiteral("tipDot"));
    QCOMPARE(dots.size(), 3);
    for (QWidget *dot : dots) {
        QCOMPARE(dot->size(), QSize(5, 5));
        const QImage img = drawnAlone(dot);
        const qreal dpr = img.devicePixelRatio();
        QRect inked;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0)
                    inked |= QRect(x, y, 1, 1);
        QCOMPARE(inked.size(), QSize(qRound(5 * dpr), qRound(5 * dpr)));
        const QColor centre = img.pixelColor(inked.center());
        QCOMPARE(centre.name(QColor::HexArgb), rtGold().name(QColor::HexArgb));
    }
}

// A segmented control's selected option (of those named with `prefix`), and only it, lifts on a faint shadow in the light
// theme (black at 8 %, 1 px down, 4 px blur); in the dark theme no option does.
void segmentLift(QWidget *root, const QString &prefix)
{
    int lifted = 0, options = 0;
    for (QWidget *option : root->findChildren<QWidget *>()) {
        if (!option->objectName().startsWith(prefix))
            continue;
        ++options;
        for (auto *box : option->findChildren<kit::Box *>())
            if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(box->graphicsEffect())) {
                ++lifted;
                QCOMPARE(box->look().fill, AT::surface);
                QCOMPARE(shadow->color().name(QColor::HexArgb), QColor(0, 0, 0, 20).name(QColor::HexArgb));
                QCOMPARE(shadow->offset(), QPointF(0, 1));
                QCOMPARE(shadow->blurRadius(), 4.0);
            }
    }
    QVERIFY2(options >= 2, qPrintable(prefix));
    QCOMPARE(lifted, AT::isDark() ? 0 : 1);
}

// The options of a segmented control (those named with `prefix`) share its width equally, each 26 high.
void equalSegments(QWidget *root, const QString &prefix)
{
    QList<QWidget *> options;
    for (QWidget *option : root->findChildren<QWidget *>())
        if (option->objectName().startsWith(prefix))
            options.append(option);
    QVERIFY2(options.size() >= 2, qPrintable(prefix));
    for (QWidget *option : options) {
        QVERIFY2(std::abs(option->width() - options.first()->width()) <= 1,
                 qPrintable(option->objectName() + QStringLiteral(": %1 beside %2").arg(option->width()).arg(options.first()->width())));
        QCOMPARE(option->height(), 26);
    }
}

// Every tick mark in `root` inks its whole box: `px` across, ticked or not.
void ticksFull(QWidget *root, int px)
{
    const QList<QWidget *> ticks = root->findChildren<QWidget *>(QStringLiteral("tick"));
    QVERIFY(!ticks.isEmpty());
    for (QWidget *tick : ticks) {
        QCOMPARE(tick->size(), QSize(px, px));
        const QImage img = drawnAlone(tick);
        QRect inked;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 0)
                    inked |= QRect(x, y, 1, 1);
        const int side = qRound(px * img.devicePixelRatio());
        QVERIFY2(inked.size() == QSize(side, side),
                 qPrintable(QStringLiteral("a %1-px tick inks %2×%3").arg(px).arg(inked.width()).arg(inked.height())));
    }
}

// A recommended thumbnail's dot: 6 px of gold across its middle inside a 1-px white ring, 8 px in all.
void recommendDots(QWidget *root)
{
    const QList<QWidget *> dots = root->findChildren<QWidget *>(QStringLiteral("recommendDot"));
    QVERIFY(!dots.isEmpty());
    for (QWidget *dot : dots) {
        QCOMPARE(dot->pos(), QPoint(5, 5));
        const QImage img = drawnAlone(dot);
        const qreal dpr = img.devicePixelRatio();
        const int mid = img.height() / 2;
        // How far across the middle row the gold reaches: each pixel's share of gold over white, summed.
        int inked = 0;
        qreal gold = 0;
        const int goldBlue = rtGold().blue();
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, mid);
            inked += c.alpha() > 0;
            if (c.alpha() == 255)
                gold += qreal(255 - c.blue()) / (255 - goldBlue);
        }
        QCOMPARE(inked, qRound(8 * dpr));
        QVERIFY2(std::abs(gold / dpr - 6) < 0.3, qPrintable(QStringLiteral("gold %1 px across").arg(gold / dpr)));
        QCOMPARE(img.pixelColor(0, mid).name(QColor::HexRgb), QStringLiteral("#ffffff")); // the ring at the edge
    }
}

RetouchDialog *openJob(RetouchFixture &f, qint64 id)
{
    async::detach(showRetouchJob(&f.win.w, std::nullopt, id));
    RetouchDialog *d = nullptr;
    [&] { QTRY_VERIFY((d = f.dialog()) != nullptr); }();
    [&] { QTRY_VERIFY(d->phase() != Phase::loading); }();
    return d;
}

void closeAll(RetouchFixture &f)
{
    for (DialogRoute *r : f.win.routes())
        r->pop();
    [&] { QTRY_VERIFY(f.win.routes().isEmpty()); }();
}
} // namespace

class TestRetouchScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }
    void screens()
    {
        QFETCH(QString, mode);
        ThemeGuard guard;
        AT::applyMode(mode);
        RetouchFixture f;
        AT::setReduceMotion(true); // still pictures
        f.win.w.setAutoFillBackground(true);
        QPalette pal = f.win.w.palette();
        pal.setColor(QPalette::Window, AT::bg);
        f.win.w.setPalette(pal);

        async::detach(showRetouchDialog(&f.win.w, f.source()));
        QTRY_VERIFY(f.dialog());
        shot(f, mode, QStringLiteral("plan"));
        opaque(f.dialog());
        lines(f.dialog(), QStringLiteral("planSecond"), 12, 1.5);
        f.dialog()->choosePlan(RetouchPlan::custom);
        f.dialog()->setPhase(Phase::custom);
        f.dialog()->toggle(RetouchTask::styleTone);
        shot(f, mode, QStringLiteral("custom"));
        lines(f.dialog(), QStringLiteral("customFootnote"), 12, 1.5);
        closeAll(f);

        const qint64 queued = f.rt.addJob({{"status", "queued"}, {"queue_ahead", 2}, {"cat", QJsonObject{{"name", "云朵"}}}});
        openJob(f, queued);
        shot(f, mode, QStringLiteral("processing_queued"));
        closeAll(f);
        const qint64 running = f.rt.addJob({{"status", "running"}, {"stage", "matting"}});
        openJob(f, running);
        shot(f, mode, QStringLiteral("processing_running"));
        closeAll(f);

        const qint64 done = f.rt.addJob({{"cat", QJsonObject{{"name", "云朵"}}}, {"cat_id", 7},
                                         {"notes", QJsonArray{"光线偏暗,已补光"}}});
        f.rt.finish(done, "done", QJsonObject{{"pets", 2}, {"edge_quality", "poor"}});
        RetouchDialog *d = openJob(f, done);
        QTRY_COMPARE(d->phase(), Phase::result);
        shot(f, mode, QStringLiteral("result"));
        opaque(d);
        lines(d, QStringLiteral("note"), 12, 1.5);
        lines(d, QStringLiteral("noticeText"), 12, 1.5);
        lines(d, QStringLiteral("infoLabel"), 12, 1.5);
        lines(d, QStringLiteral("infoValue"), 12, 1.5);
        await(d->openPicker());
        shot(f, mode, QStringLiteral("backdrop_picker"));
        segmentLift(d, QStringLiteral("kind:"));
        segmentLift(d, QStringLiteral("angle:"));
        equalSegments(d, QStringLiteral("kind:"));
        equalSegments(d, QStringLiteral("angle:"));
        closeAll(f);

        const qint64 failed = f.rt.addJob({});
        f.rt.fail(failed, QStringLiteral("no_pet"));
        RetouchDialog *failure = openJob(f, failed);
        QTRY_COMPARE(failure->phase(), Phase::failed);
        shot(f, mode, QStringLiteral("failure"));
        opaque(failure);
        lines(failure, QStringLiteral("failedText"), 13, 1.6);
        tipDots(failure);
        closeAll(f);

        const QList<QJsonObject> cats{
            QJsonObject{{"id", 7}, {"name", "云朵"}, {"thumb", "https://img.example.com/cats/7.jpg"}},
            QJsonObject{{"id", 8}, {"name", "墨砚"}, {"thumb", "https://img.example.com/retouch/8.jpg"}},
            QJsonObject{{"id", 9}, {"name", "小白"}, {"thumb", "https://img.example.com/cats/9.jpg"}}};
        async::detach(showRetouchBatch(&f.win.w, cats, QStringLiteral("list")));
        RetouchBatchDialog *b = nullptr;
        QTRY_VERIFY((b = f.opened<RetouchBatchDialog>()) != nullptr);
        shot(f, mode, QStringLiteral("batch_settings"));
        opaque(b);
        segmentLift(b, QStringLiteral("mode"));
        equalSegments(b, QStringLiteral("mode"));
        b->toggleCat(8);
        QVERIFY(settleFor(0));
        ticksFull(b, 18);
        await(b->start());
        QTRY_COMPARE(b->phase(), RetouchBatchDialog::Phase::review);
        const QList<RetouchJob> jobs = b->batch()->jobs;
        f.rt.finish(jobs[0].id);
        f.rt.fail(jobs[1].id, QStringLiteral("engine_failed"));
        f.rt.refreshBatchCounts(b->batch()->batchId);
        f.watcher()->trackBatch(RetouchBatch::fromJson(f.rt.batches.value(b->batch()->batchId)));
        QTRY_COMPARE(b->batch()->done, 1);
        shot(f, mode, QStringLiteral("batch_review"));
        ticksFull(b, 20);
        closeAll(f);

        QJsonArray variants;
        for (int i = 1; i <= 3; ++i)
            variants.append(QJsonObject{{"id", i}, {"url", QStringLiteral("https://img.example.com/v%1.jpg").arg(i)},
                                        {"name", QStringLiteral("背景 %1").arg(i)}, {"recommended", i == 1}});
        auto *page = new RetouchTestPage({.photoUrl = "https://img.example.com/cats/a.jpg", .catId = 7, .catName = "云朵",
                                          .selectedCats = cats,
                                          .artifact = QJsonObject{{"variants", variants}, {"applied", QJsonArray{"enhance"}},
                                                                  {"notes", QJsonArray{"台面由 AI 生成"}}}},
                                         &f.win.w);
        page->setGeometry(f.win.w.rect());
        page->show();
        page->hoverAction()->setHovered(true);
        shot(f, mode, QStringLiteral("chat_card_and_hover_pill"));
        lines(page->card(), QStringLiteral("note"), 11, 1.5);
        recommendDots(page->card());
        AT::setReduceMotion(false);
    }
};

MEWSTEAD_TEST(TestRetouchScreens)
#include "test_retouch_screens.moc"
