#include "desktop/app/backend/backend.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/companion/rilo_companion.h"
#include "desktop/features/companion/rilo_duty.h"
#include "desktop/features/companion/rilo_rig.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/shell/update_dialog.h"
#include "shared/core/async/async.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <array>
#include <functional>

using namespace mewstead::test;

namespace {
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"code", 0}, {"data", data}};
}

// A stage of 1000 × 700 with the companion over it, the duty sources on the loopback.
struct Stage {
    FakeClock clock;
    BackendFixture f;
    WorkbenchController c;
    OverlayWindow win{WindowSetup{.size = QSize(1000, 700)}};
    QWidget *stage = nullptr;
    RiloCompanion *companion = nullptr;

    explicit Stage(int overdue = 0)
    {
        c.registerAsCurrent();
        const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
        QJsonArray todos;
        for (int i = 0; i < overdue; ++i)
            todos << QJsonObject{{"id", i}, {"event_status", 0}, {"event_time", now - 3'600'000}};
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}})));
        f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", todos}})));
        f.server.on("GET", "/api/admin/leads", Answer::json(envelope(QJsonObject{{"unhandled_count", 2}})));
        f.server.on("GET", "/api/admin/content/cat-ledger", Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}})));
        stage = new QWidget(&win.w);
        stage->setGeometry(0, 0, 1000, 700);
        stage->show();
    }
    void start()
    {
        companion = new RiloCompanion(c, stage);
        companion->setGeometry(stage->rect());
        companion->show();
    }
    void at(int hour, int minute = 0)
    {
        // Beijing's wall clock, whatever the machine's zone.
        clock.setNow(QDateTime(QDate(2024, 6, 3), QTime(hour, minute), QTimeZone(8 * 3600)));
    }
};
// The animation of `root` running for `ms`, seen through `read` (what the piece paints with)
// at each point of its run; as it eases itself without one.
Seen seenUnder(QObject *root, int ms, std::function<qreal()> read = {})
{
    Seen seen = runningUnder(root, ms);
    if (!read || !seen.eased)
        return seen;
    for (QVariantAnimation *a : root->findChildren<QVariantAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->duration() == ms) {
            seen.eased = [a, read](qreal x) {
                a->setCurrentTime(qRound(x * a->duration()));
                return read();
            };
            break;
        }
    return seen;
}

// The area (logical px²) a corner of `img` leaves clear in the square of side r + 1 at corner c
// (top-left, top-right, bottom-left, bottom-right) of `box`: each pixel's ink read from its red
// (outline 0xE4, fill 0xFF in the light look) times its alpha, which a black shadow does not add to;
// only the band along the outline and beyond it is read.
qreal clearInCorner(const QImage &img, const QRect &box, int c, qreal r)
{
    const qreal dpr = img.devicePixelRatio();
    const int side = qCeil((r + 1) * dpr);
    const int x0 = c % 2 == 1 ? qRound((box.left() + box.width()) * dpr) - side : qRound(box.left() * dpr);
    const int y0 = c >= 2 ? qRound((box.top() + box.height()) * dpr) - side : qRound(box.top() * dpr);
    // The corner's centre; what lies well inside the outline (the text, the close mark) is not read.
    const QPointF centre(c % 2 == 1 ? box.left() + box.width() - 0.5 - r : box.left() + 0.5 + r,
                         c >= 2 ? box.top() + box.height() - 0.5 - r : box.top() + 0.5 + r);
    qreal clear = 0;
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) {
            if (QLineF(centre, QPointF((x + 0.5) / dpr, (y + 0.5) / dpr)).length() < r - 1.5)
                continue;
            const QColor px = img.pixelColor(x, y);
            clear += 1 - std::min<qreal>(1, px.red() * px.alpha() / (255.0 * 0xE4));
        }
    return clear / (dpr * dpr);
}

// Which corners of the bubble, drawn alone in the light look, do not turn on circles of the given
// radii (top-left, top-right, bottom-left, bottom-right): each must leave as much clear as the corner
// of a rounded rectangle of that radius drawn with the same 1-px outline. Empty when all do.
QString bubbleCornerFaults(QWidget *bubble, const std::array<qreal, 4> &radii)
{
    auto *box = bubble ? bubble->findChild<FadeIn *>() : nullptr;
    if (!box)
        return QStringLiteral("no bubble");
    const QImage img = drawnAlone(bubble);
    QStringList faults;
    for (int c = 0; c < 4; ++c) {
        const qreal r = radii[c];
        const QRect refBox(0, 0, qCeil(2 * r) + 8, qCeil(2 * r) + 8);
        QImage ref(refBox.size() * img.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        ref.setDevicePixelRatio(img.devicePixelRatio());
        ref.fill(Qt::transparent);
        {
            QPainter p(&ref);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(0xE4E4E7), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(refBox).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        }
        const qreal seen = clearInCorner(img, box->geometry(), c, r);
        const qreal circle = clearInCorner(ref.convertToFormat(QImage::Format_ARGB32), refBox, c, r);
        if (qAbs(seen - circle) > 1)
            faults << QStringLiteral("corner %1 leaves %2 px² clear, one of radius %3 %4")
                          .arg(c)
                          .arg(seen, 0, 'f', 1)
                          .arg(r)
                          .arg(circle, 0, 'f', 1);
    }
    return faults.join(u'\n');
}
} // namespace

// Bars a card paints itself beside the labels it holds (a month's name under each).
class PaintedBars : public QWidget {
public:
    explicit PaintedBars(QWidget *parent) : QWidget(parent)
    {
        auto *caption = new QLabel(QStringLiteral("7月"), this);
        caption->setGeometry(10, 110, 40, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int i = 0; i < 6; ++i)
            p.fillRect(QRect(20 + i * 60, 100 - 12 * i, 36, 12 * i + 4), AT::zinc500);
    }
};

Q_DECLARE_METATYPE(std::function<Seen(Stage &)>)

class TestRiloCompanion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstPlaceAndDocking()
    {
        Stage s;
        s.start();
        QCOMPARE(s.companion->mascot()->pos(), QPoint(int(1000 - RiloCompanion::kW - 12), 700 - 96 - 76));
        QVERIFY(s.companion->mascot()->isVisible());

        // Dragged past the right edge: docked there at the same height.
        s.companion->dragStart();
        s.companion->dragBy(QPointF(120, -101));
        s.companion->dragEnd();
        QVERIFY(s.companion->docked());
        QVERIFY(!s.companion->dockLeft());
        QVERIFY(s.companion->tab()->isVisible());
        QVERIFY(!s.companion->mascot()->isVisible());
        QCOMPARE(Prefs::companionSide(), QStringLiteral("right"));
        const double y = *s.companion->posY();
        // The tab, 26 × 44 against the right edge, its top at the stored height of the stage less
        // 96, held 12 from the top and 60 from the bottom.
        // Read from its picture: the opaque box inside its shadow.
        const QImage drawn = drawnAlone(s.companion->tab());
        QRect box;
        for (int py = 0; py < drawn.height(); ++py)
            for (int px = 0; px < drawn.width(); ++px)
                if (qAlpha(drawn.pixel(px, py)) == 255)
                    box |= QRect(px, py, 1, 1);
        box.translate(s.companion->tab()->mapTo(s.stage, QPoint()));
        QCOMPARE(box, QRect(1000 - 26, qRound(std::clamp(y * (700 - 96), 12.0, 700 - 60.0)), 26, 44));
        Prefs::resetForTests();
        Prefs::markReady();
        QVERIFY(Prefs::companionDocked());
        QCOMPARE(Prefs::companionPos()->first, 1.0);
        QCOMPARE(Prefs::companionPos()->second, QString::number(y, 'f', 4).toDouble());

        // The next start shows the tab again; a click on it undocks without a word.
        delete s.companion;
        s.start();
        QVERIFY(s.companion->docked());
        QVERIFY(s.companion->tab()->isVisible());
        s.win.clickOn(s.companion->tab());
        QVERIFY(!s.companion->docked());
        QVERIFY(!s.companion->bubbleOn());
        QVERIFY(!Prefs::companionDocked());

        // A drop inside the stage pats; "回到右下角" goes back and stores 1, 1.
        const int pats = s.companion->rig()->controller()->pats();
        s.companion->dragStart();
        s.companion->dragBy(QPointF(-400, -200));
        s.companion->dragEnd();
        QVERIFY(!s.companion->docked());
        QCOMPARE(s.companion->rig()->controller()->pats(), pats + 1);
        s.companion->choose(QStringLiteral("reset"));
        QVERIFY(!s.companion->posX());
        QCOMPARE(*Prefs::companionPos(), std::make_pair(1.0, 1.0));
        s.companion->choose(QStringLiteral("dock"));
        QVERIFY(s.companion->docked());
        QVERIFY(Prefs::companionDocked());
    }

    // The mascot never stands over the content of a view (a row's ✓, a figure): with content
    // under its place it steps aside to the edge as its tab, in every view the same, never up over
    // other content; the content takes its clicks, and once it is gone the mascot is back.
    void keepsClearOfContent_data()
    {
        QTest::addColumn<bool>("control");
        QTest::newRow("a row's button") << true;
        QTest::newRow("a figure") << false;
    }
    void keepsClearOfContent()
    {
        QFETCH(bool, control);
        AT::setReduceMotion(true);
        Stage s;
        const QPoint corner(int(1000 - RiloCompanion::kW - 12), 700 - 96 - 76);
        QWidget *under = control ? static_cast<QWidget *>(new QPushButton(QStringLiteral("✓"), s.stage))
                                 : new QLabel(QStringLiteral("¥1,645"), s.stage);
        under->setGeometry(corner.x() + 30, corner.y() + 40, 60, 28);
        under->show();
        auto *away = new QLabel(QStringLiteral("说明"), s.stage); // content elsewhere: nothing to step aside for
        away->setGeometry(corner.x(), corner.y() - 300, 80, 20);
        away->show();
        auto *box = new QWidget(s.stage); // an empty container under the place is free space
        box->setGeometry(corner.x() - 20, corner.y() - 20, 140, 30);
        box->show();
        s.start();
        QVERIFY(s.companion->aside());
        QVERIFY(!s.companion->mascot()->isVisible());
        QVERIFY(s.companion->tab()->isVisible());
        QCOMPARE(s.companion->shownPlace().x() + RiloCompanion::kW > 1000 - 26, true); // the bubble speaks from the tab
        QVERIFY(!s.companion->tab()->geometry().intersects(under->geometry()));
        // The tab stands by the mascot's own place, the corner, not halfway up the edge.
        QVERIFY(s.companion->tab()->geometry().top() >= corner.y() - 18);
        QCOMPARE(s.companion->controlAt(under->geometry().center()), control);
        QVERIFY(s.companion->contentIn(under->geometry()));
        QVERIFY(!s.companion->contentIn(box->geometry()));
        if (control) {
            QSignalSpy clicked(static_cast<QPushButton *>(under), &QPushButton::clicked);
            s.win.clickOn(under);
            QCOMPARE(clicked.count(), 1);
        }
        QVERIFY(!s.companion->docked()); // stepping aside stores nothing
        delete under;
        QTRY_VERIFY(s.companion->mascot()->isVisible());
        QVERIFY(!s.companion->aside());
        QCOMPARE(s.companion->mascot()->pos(), corner);
        AT::setReduceMotion(false);
    }

    // What a view draws counts, not only its leaves: a card whose rows are empty at their right
    // end (the role table), a bar a card paints beside its labels (the finance card), a short link
    // between rows (先不做). The mascot steps aside, and its tab covers none of it.
    void standsClearOfWhatViewsDraw_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("a table card") << 0;
        QTest::newRow("a bar its card paints") << 1;
        QTest::newRow("a short link") << 2;
    }
    void standsClearOfWhatViewsDraw()
    {
        QFETCH(int, kind);
        AT::setReduceMotion(true);
        Stage s;
        const QRect mascot(int(1000 - RiloCompanion::kW - 12), 700 - 96 - 76, int(std::ceil(RiloCompanion::kW)), 96);
        QWidget *content = nullptr;
        if (kind == 0) {
            // Rows with their words at the left, a line between them, the card's end under the mascot.
            auto *rows = new QWidget;
            auto *col = new QVBoxLayout(rows);
            col->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 4; ++i) {
                auto *row = new QWidget;
                auto *cells = new QHBoxLayout(row);
                cells->addWidget(new QLabel(QStringLiteral("删除组织")));
                cells->addStretch(1);
                col->addWidget(row);
                auto *line = new QWidget;
                line->setFixedHeight(1);
                line->setAutoFillBackground(true);
                QPalette pal = line->palette();
                pal.setColor(QPalette::Window, AT::zinc500);
                line->setPalette(pal);
                col->addWidget(line);
            }
            content = new kit::Box(rows, {.fill = AT::surface, .outline = AT::hairline}, QMargins(16, 8, 16, 8), s.stage);
            content->setGeometry(32, mascot.top() - 30, mascot.left() + 50 - 32, 200);
        } else if (kind == 1) {
            content = new PaintedBars(s.stage);
            content->setGeometry(mascot.left() - 300, mascot.top() - 20, 360, 140);
        } else {
            content = new QLabel(QStringLiteral("先不做"), s.stage);
            // Between the rows a few points across the mascot would look at.
            content->setGeometry(mascot.left() + 20, mascot.top() + 30, 44, 14);
        }
        content->show();
        s.start();
        QVERIFY(s.companion->aside());
        QVERIFY(!s.companion->mascot()->isVisible());
        QVERIFY(s.companion->tab()->isVisible());
        QVERIFY(!s.companion->tabRect().intersects(QRectF(content->geometry())));
        QVERIFY(!s.companion->contentIn(s.companion->tabRect().toAlignedRect()));
        AT::setReduceMotion(false);
    }

    // A column of cards reaches the stage's edge from top to bottom (the home's right column), the
    // stage's scroll bar in the margin beside it: the tab stands in that margin by the mascot's own
    // place. With cards to both edges it narrows to the margin the stage keeps.
    void theTabStandsInTheMarginBesideAColumn_data()
    {
        QTest::addColumn<int>("margin");
        QTest::newRow("a margin of 31 px at the right") << 31;
        QTest::newRow("a margin of 20 px at both edges") << 20;
    }
    void theTabStandsInTheMarginBesideAColumn()
    {
        QFETCH(int, margin);
        AT::setReduceMotion(true);
        Stage s;
        QList<QWidget *> cards;
        for (int i = 0; i < 4; ++i) {
            auto *card = new kit::Box(new QLabel(QStringLiteral("今日待办")), {.fill = AT::surface, .outline = AT::hairline},
                                      QMargins(16, 16, 16, 16), s.stage);
            const int left = margin == 31 ? 600 : margin;
            card->setGeometry(left, 12 + i * 172, 1000 - margin - left, 160);
            card->show();
            cards << card;
        }
        auto *bar = new QScrollBar(Qt::Vertical, s.stage);
        bar->setGeometry(1000 - 6, 0, 6, 700);
        bar->setRange(0, 1000);
        bar->show();
        s.start();
        QVERIFY(s.companion->aside());
        const QRectF tab = s.companion->tabRect();
        for (QWidget *card : cards)
            QVERIFY2(!tab.intersects(QRectF(card->geometry())), qPrintable(QStringLiteral("the tab at %1, %2").arg(tab.x()).arg(tab.y())));
        if (margin == 31) {
            QCOMPARE(tab.width(), 26.0);
            QCOMPARE(tab.right(), 1000.0);
            // By the foot of the mascot's place, not at the docked tab's height.
            QVERIFY(std::abs(tab.bottom() - (700 - 76)) <= 8);
        } else {
            QVERIFY2(tab.width() < margin, qPrintable(QStringLiteral("the tab at %1, %2, %3 wide").arg(tab.x()).arg(tab.y()).arg(tab.width())));
            QCOMPARE(s.companion->tab()->width(), int(tab.width()) + 18);
        }
        AT::setReduceMotion(false);
    }

    // Dropped mid-stage over content, the mascot stands at the nearest free place and keeps it.
    void aDropOverContentStandsBesideIt()
    {
        AT::setReduceMotion(true);
        Stage s;
        auto *block = new QLabel(QStringLiteral("¥18,076 · 本月净收入"), s.stage);
        block->setGeometry(300, 250, 220, 120);
        block->setAlignment(Qt::AlignCenter);
        block->setFrameShape(QFrame::Box);
        block->show();
        s.start();
        s.companion->dragStart();
        // From the corner to the block's middle.
        const QPointF from = s.companion->shownPlace();
        s.companion->dragBy(QPointF(360, 290) - from);
        s.companion->dragEnd();
        QVERIFY(!s.companion->docked());
        QVERIFY(!s.companion->aside());
        QVERIFY(s.companion->mascot()->isVisible());
        const QRect shown = s.companion->mascot()->geometry();
        QVERIFY(!shown.intersects(block->geometry()));
        QVERIFY(QLineF(QPointF(360, 290), shown.topLeft()).length() < 240);
        QCOMPARE(Prefs::companionPos()->first, *s.companion->posX());
        AT::setReduceMotion(false);
    }

    // The stage lays the export dock and the peek drawer above the companion: the mascot stands
    // under them, and what they show does not send it aside.
    void standsUnderTheLayersAboveIt()
    {
        AT::setReduceMotion(true);
        Stage s;
        s.start();
        auto *drawer = new QLabel(QStringLiteral("海报"), s.stage); // laid over the stage after the companion
        drawer->setGeometry(520, 0, 480, 700);
        drawer->setAutoFillBackground(true);
        drawer->show();
        drawer->raise();
        s.companion->choose(QStringLiteral("reset")); // a layout
        QVERIFY(!s.companion->aside());
        QVERIFY(s.companion->mascot()->isVisible());
        const QRect shown = s.companion->mascot()->geometry();
        QCOMPARE(s.stage->childAt(shown.center()), drawer);
        AT::setReduceMotion(false);
    }

    // Each row drives the companion's real event and reads the motion it starts, against the
    // written time and curve (the times the text gives without a curve run evenly).
    void motionRunsAsWritten_data()
    {
        QTest::addColumn<std::function<Seen(Stage &)>>("start");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("curve");
        QTest::newRow("moving to its new place") << std::function<Seen(Stage &)>([](Stage &s) {
            s.companion->dragStart();
            s.companion->dragBy(QPointF(-400, -200));
            s.companion->dragEnd();
            s.companion->choose(QStringLiteral("reset"));
            return seenUnder(s.companion, 260);
        }) << 260 << "ease-out-cubic";
        QTest::newRow("lifted while dragged") << std::function<Seen(Stage &)>([](Stage &s) {
            s.companion->dragStart();
            return seenUnder(s.companion, 200);
        }) << 200 << "linear";
        // The pointer resting on the mascot (its 1.2 s brought forward) fades it to 30 %.
        QTest::newRow("faded under a resting pointer") << std::function<Seen(Stage &)>([](Stage &s) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(s.companion->mascot(), &enter);
            for (QTimer *t : s.companion->findChildren<QTimer *>())
                if (t->isSingleShot() && t->isActive() && t->interval() == 1200)
                    t->start(0);
            RiloRig *rig = s.companion->rig();
            QTest::qWaitFor([s = &s] { return runningUnder(s->companion, 200).eased != nullptr; });
            return seenUnder(s.companion, 200, [rig] { return (1 - rig->opacity()) / 0.7; });
        }) << 200 << "linear";
        QTest::newRow("bubble fading in") << std::function<Seen(Stage &)>([](Stage &s) {
            s.companion->say(QStringLiteral("今天没有需要盯的事。"));
            auto *fade = s.companion->bubble()->findChild<FadeIn *>();
            return fade ? seenUnder(fade, 260, [fade] { return fade->value(); }) : Seen{};
        }) << 260 << "ease-out-cubic";
        QTest::newRow("patted: squash") << std::function<Seen(Stage &)>([](Stage &s) {
            s.win.clickOn(s.companion->rig());
            return seenUnder(s.companion->rig(), 420);
        }) << 420 << "linear";
        QTest::newRow("patted: cheer") << std::function<Seen(Stage &)>([](Stage &s) {
            s.win.clickOn(s.companion->rig());
            return seenUnder(s.companion->rig(), 900);
        }) << 900 << "linear";
        QTest::newRow("falling asleep") << std::function<Seen(Stage &)>([](Stage &s) {
            s.companion->choose(QStringLiteral("quiet"));
            return seenUnder(s.companion->rig(), 260);
        }) << 260 << "ease-in-out-cubic";
        // The next blink's timer (2.8 to 6.2 s) brought forward.
        QTest::newRow("blinking") << std::function<Seen(Stage &)>([](Stage &s) {
            RiloRig *rig = s.companion->rig();
            for (QTimer *t : rig->findChildren<QTimer *>())
                if (t->isSingleShot() && t->isActive() && t->interval() >= 2800 && t->interval() < 6200)
                    t->start(0);
            if (!QTest::qWaitFor([rig] { return rig->blinkAnimating(); }))
                return Seen{};
            return seenUnder(rig, 140);
        }) << 140 << "linear";
    }
    void motionRunsAsWritten()
    {
        QFETCH(std::function<Seen(Stage &)>, start);
        QFETCH(int, ms);
        QFETCH(QString, curve);
        const QHash<QString, Bezier> curves{{QStringLiteral("linear"), kLinear},
                                            {QStringLiteral("ease-out-cubic"), kEaseOutCubic},
                                            {QStringLiteral("ease-in-out-cubic"), kEaseInOutCubic}};
        AT::setReduceMotion(false);
        Stage s;
        s.at(10);
        s.start();
        QVERIFY(s.companion->mascot()->isVisible());
        const QString differ = differs(start(s), ms, curves.value(curve));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    void bubbleSide()
    {
        Stage s;
        s.start();
        s.companion->say(QStringLiteral("喵"));
        const QSizeF size(120, 40);
        QVERIFY(s.companion->bubblePlace(size).x() + size.width() <= s.companion->place().x());
        // Left of the mascot its bottom-right corner is the small one.
        AT::applyMode(QStringLiteral("light"));
        auto dark = qScopeGuard([] { AT::applyMode(QStringLiteral("dark")); });
        QVERIFY(settleFor(260));
        MEWSTEAD_VERIFY_NO_FAULTS(bubbleCornerFaults(s.companion->bubble(), {14, 14, 14, 4}));
        s.companion->dragStart();
        s.companion->dragBy(QPointF(-700, 0));
        s.companion->dragEnd();
        QCOMPARE(s.companion->bubblePlace(size).x(), s.companion->place().x() + RiloCompanion::kW + 8);
        s.companion->say(QStringLiteral("喵"));
        QVERIFY(settleFor(260));
        MEWSTEAD_VERIFY_NO_FAULTS(bubbleCornerFaults(s.companion->bubble(), {14, 14, 4, 14}));
    }

    void clicksAndQuietHours()
    {
        Stage s(3);
        s.at(23);
        Backend::setReadyForTests(true);
        s.start();
        // At 23:00 the patrol finds the duties but says nothing.
        QTRY_COMPARE(s.companion->duties().size(), 2);
        QVERIFY(s.companion->quietHours());
        QVERIFY(!s.companion->bubbleOn());
        QCOMPARE(s.companion->rig()->controller()->state(), RiloState::note);
        // A click still says the top duty, with its button.
        s.companion->onTap();
        QVERIFY(s.companion->bubbleOn());
        QCOMPARE(s.companion->bubbleText(), QStringLiteral("3 项待办超期了。"));
        QCOMPARE(s.companion->bubbleAction(), QStringLiteral("去处理"));
        QVERIFY(Prefs::companionSaidToday().contains(QStringLiteral("todo_overdue:2024-06-03")));
        QTRY_VERIFY(visibleChild<QWidget>(s.companion->bubble(), QStringLiteral("bubble-go")));
        // Pressed the moment the pointer comes onto it.
        enterAndClick(visibleChild<QWidget>(s.companion->bubble(), QStringLiteral("bubble-go")));
        QVERIFY(!s.companion->bubbleOn());
        QCOMPARE(s.c.intent().viewId, QStringLiteral("reminder"));

        // By day a patrol says the next duty not said today, then nothing.
        s.at(9);
        await(s.companion->patrol(true));
        QCOMPARE(s.companion->bubbleText(), QStringLiteral("2 条线索还没处理。"));
        s.companion->hideBubble();
        await(s.companion->patrol(true));
        QVERIFY(!s.companion->bubbleOn());
    }

    // Pressed the moment the bubble comes up, while its button still fades in as a picture: the
    // first click is the button's (it used to land on the picture and do nothing).
    void goPressedWhileTheBubbleFadesIn()
    {
        AT::setReduceMotion(false);
        Stage s(3);
        s.at(23);
        Backend::setReadyForTests(true);
        s.start();
        QTRY_COMPARE(s.companion->duties().size(), 2);
        s.companion->onTap();
        QVERIFY(s.companion->bubbleOn());
        auto *fade = s.companion->bubble()->findChild<FadeIn *>();
        auto *go = s.companion->bubble()->findChild<QWidget *>(QStringLiteral("bubble-go"));
        QVERIFY(fade && go);
        QVERIFY(fade->value() < 1 && !go->isVisible()); // no turn of the loop since it came up
        enterAndClick(go);
        QVERIFY(!s.companion->bubbleOn());
        QCOMPARE(s.c.intent().viewId, QStringLiteral("reminder"));
    }

    // A newer build said by the bubble: its 看看 opens the update dialog (the shell's, as the
    // program's start lends it), and the dialog stays open once the click is over.
    void updateSaidOpensTheDialog()
    {
        Stage s;
        s.at(9);
        s.start();
        auto &open = duty::updateDialog();
        const auto before = open;
        auto restore = qScopeGuard([&open, before] { open = before; });
        open = [](QWidget *context, const UpdateInfo &info) { async::detach(showUpdateDialog(context, info)); };
        UpdateInfo info;
        info.version = QStringLiteral("2.4.0");
        info.build = 240;
        info.currentBuild = 230;
        info.minBuild = 100;
        const QList<DutyItem> said = duty::updateAvailable(info);
        QCOMPARE(said.size(), 1);
        const DutyItem item = said.first();
        QPointer<RiloCompanion> companion = s.companion;
        s.companion->say(item.text, item.label, [companion, item] {
            if (companion && item.onGo)
                item.onGo(companion);
        });
        QTRY_VERIFY(visibleChild<QWidget>(s.companion->bubble(), QStringLiteral("bubble-go")));
        enterAndClick(visibleChild<QWidget>(s.companion->bubble(), QStringLiteral("bubble-go")));
        QVERIFY(!s.companion->bubbleOn());
        QTRY_VERIFY(s.win.host()->dialogLayer()->findChild<UpdateDialogView *>());
        QTest::qWait(50);
        QVERIFY(s.win.host()->dialogLayer()->findChild<UpdateDialogView *>());
    }

    void quietHours_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("21:59") << 21 << 59 << false;
        QTest::newRow("22:00") << 22 << 0 << true;
        QTest::newRow("03:00") << 3 << 0 << true;
        QTest::newRow("07:29") << 7 << 29 << true;
        QTest::newRow("07:30") << 7 << 30 << false;
    }

    void quietHours()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(bool, quiet);
        Stage s;
        s.at(hour, minute);
        s.start();
        QCOMPARE(s.companion->quietHours(), quiet);
    }

    void nothingToSay()
    {
        Stage s;
        Backend::setReadyForTests(true);
        s.f.server.on("GET", "/api/admin/leads", Answer::json(envelope(QJsonObject{{"unhandled_count", 0}})));
        s.at(10);
        s.start();
        s.companion->onTap();
        QCOMPARE(s.companion->bubbleText(), QStringLiteral("今天没有需要盯的事。"));
        QCOMPARE(s.companion->bubbleAction(), QString());
        QVERIFY(!visibleChild<QWidget>(s.companion->bubble(), QStringLiteral("bubble-go")));
    }

    // A to-do completed in this window (from the home, the reminder list, a record's link) is
    // told: the bubble that said it was overdue goes, and the next tap no longer says it.
    void aDoneToDoIsNoLongerSaid()
    {
        Stage s(1);
        Backend::setReadyForTests(true);
        s.f.server.on("GET", "/api/admin/leads", Answer::json(envelope(QJsonObject{{"unhandled_count", 0}})));
        s.at(10);
        s.start();
        QTRY_VERIFY(s.companion->bubbleOn());
        QCOMPARE(s.companion->bubbleText(), QStringLiteral("1 项待办超期了。"));
        s.f.server.on("GET", "/api/admin/common/event/reminds", Answer::json(envelope(QJsonObject{{"list", QJsonArray{}}})));
        RecordChanges::instance().tell(RecordChanges::reminder, QStringLiteral("0"));
        QTRY_VERIFY(!s.companion->bubbleOn());
        QTRY_VERIFY(s.companion->duties().isEmpty());
        s.companion->onTap();
        QCOMPARE(s.companion->bubbleText(), QStringLiteral("今天没有需要盯的事。"));
    }

    void warmUpWaitsForTheBackend()
    {
        Stage s;
        s.start();
        QCOMPARE(s.companion->warmUps(), 1);
        QVERIFY(s.f.server.requests().isEmpty());
        for (int i = 0; i < 5; ++i)
            s.companion->warmUp();
        QCOMPARE(s.companion->warmUps(), 4);
        QVERIFY(s.f.server.requests().isEmpty());
    }

    void hideForADay()
    {
        Stage s;
        s.start();
        s.c.setCompanionOn(true);
        s.companion->choose(QStringLiteral("hide"));
        QVERIFY(!s.c.companionOn());
        QCOMPARE(Prefs::companionHiddenUntil(), Clock::instance().now().toMSecsSinceEpoch() + 86'400'000);
        s.companion->choose(QStringLiteral("settings"));
        QCOMPARE(s.c.intent().viewId, QStringLiteral("preferences"));
        QCOMPARE(s.c.navOrigin, QStringLiteral("companion"));
    }

    // The mascot, its tab and its bubble stand on the stage beside the companion's layer:
    // whichever the stage deletes first, the others go without a crash.
    void stageGoesWithItsChildrenInAnyOrder_data()
    {
        QTest::addColumn<bool>("layerLast");
        QTest::addColumn<bool>("docked");
        QTest::newRow("layer first") << false << false;
        QTest::newRow("parts first") << true << false;
        QTest::newRow("parts first, docked") << true << true;
    }
    void stageGoesWithItsChildrenInAnyOrder()
    {
        QFETCH(bool, layerLast);
        QFETCH(bool, docked);
        Stage s;
        s.start();
        if (docked)
            s.companion->choose(QStringLiteral("dock"));
        else
            s.companion->say(QStringLiteral("喵"));
        QVERIFY(s.companion->tab());
        QVERIFY(docked || s.companion->bubble());
        // raise() moves a child to the end of its parent's children, which go in that order.
        if (layerLast)
            s.companion->raise();
        else
            s.companion->stackUnder(s.companion->mascot());
        const QList<QObject *> parts = s.stage->children();
        const qsizetype layerAt = parts.indexOf(s.companion);
        QCOMPARE(layerAt < parts.indexOf(s.companion->mascot()), !layerLast);
        QPointer<RiloCompanion> companion(s.companion);
        QPointer<QWidget> mascot(s.companion->mascot());
        delete s.stage;
        QVERIFY(!companion);
        QVERIFY(!mascot);
    }
};

MEWSTEAD_TEST(TestRiloCompanion)
#include "test_rilo_companion.moc"
