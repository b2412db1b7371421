#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QPainter>
#include <QTest>
#include <QVariantAnimation>

using mewstead::test::rail;
using mewstead::test::showExposed;

namespace {
// Counts the paint events a widget and its children get.
class PaintCounter : public QObject {
public:
    int paints = 0;
    void watch(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *c : w->findChildren<QWidget *>())
            c->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The cover over the stage while a view comes in, if any.
QWidget *coverOf(StageTransition *t)
{
    for (QObject *o : t->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w != t->stage() && w->isVisible())
            return w;
    return nullptr;
}
} // namespace

// The entrance of a view: its picture is animated on an opaque cover, and the
// live view beneath is neither moved nor repainted frame by frame.
class StageEntranceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(false); }
    void cleanup() { AT::setReduceMotion(false); }

    void framesPaintOnlyTheCover()
    {
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(1100, 700)));
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 2}}));
        StageTransition *t = frame.transition();
        QVERIFY(t->animating());
        QWidget *cover = coverOf(t);
        QVERIFY(cover);
        QVERIFY(cover->testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(cover->geometry(), t->rect());
        QCOMPARE(t->stage()->geometry(), t->rect()); // the live view stays at rest
        QCoreApplication::processEvents();

        auto *anim = t->findChild<QVariantAnimation *>();
        QVERIFY(anim);
        anim->pause();
        anim->setCurrentTime(40); // the view is grabbed on its first visible frame
        QCoreApplication::processEvents();
        PaintCounter counter;
        counter.watch(t->stage());
        int coverPaints = 0;
        for (int ms = 60; ms < 200; ms += 20) {
            anim->setCurrentTime(ms);
            cover->repaint();
            ++coverPaints;
            QCOMPARE(t->stage()->geometry(), t->rect());
        }
        QVERIFY(coverPaints > 0);
        QCOMPARE(counter.paints, 0);

        anim->setCurrentTime(anim->duration());
        QVERIFY(!t->animating());
        QCoreApplication::processEvents();
        QVERIFY(!coverOf(t));
        QVERIFY(t->stage()->currentView()->isVisible());
    }

    // Half way in, the picture shows the view faded over the backdrop, shifted
    // by what is left of the rise.
    void pictureFadesAndRises()
    {
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(900, 600)));
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));
        QCoreApplication::processEvents();
        // A view that paints one solid colour, so the mix is easy to read.
        class Solid : public QWidget {
        protected:
            void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::red); }
        };
        StageTransition *t = frame.transition();
        t->stage()->show(QStringLiteral("solid"), [](QWidget *) { return new Solid; });
        QCoreApplication::processEvents();
        t->animateFrom(QPointF(0, 0.1));
        auto *anim = t->findChild<QVariantAnimation *>();
        anim->pause();
        anim->setCurrentTime(100); // ease-out cubic at one half: 0.875
        QWidget *cover = coverOf(t);
        QVERIFY(cover);
        const QImage img = cover->grab().toImage();
        const int shift = qRound(0.1 * t->height() * (1 - 0.875));
        QVERIFY(shift > 2);
        const QColor back = img.pixelColor(img.width() / 2, 0);       // the backdrop alone
        const QColor mid = img.pixelColor(img.width() / 2, shift + 2); // the view over it
        QVERIFY2(back.red() < back.green() + 30, qPrintable(back.name()));
        const auto mix = [](int view, int under) { return qRound(0.875 * view + 0.125 * under); };
        QVERIFY2(qAbs(mid.red() - mix(255, back.red())) <= 6, qPrintable(mid.name()));
        QVERIFY2(qAbs(mid.green() - mix(0, back.green())) <= 6, qPrintable(mid.name()));
    }

    // The cover serves the next entrance: the picture is the
    // entering view's, drawn anew, never the one before it.
    void nextEntranceDrawsItsOwnView()
    {
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(900, 600)));
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));
        QCoreApplication::processEvents();
        class Solid : public QWidget {
        public:
            explicit Solid(QColor c) : m_c(c) {}

        protected:
            void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_c); }

        private:
            QColor m_c;
        };
        StageTransition *t = frame.transition();
        auto *anim = t->findChild<QVariantAnimation *>();
        QWidget *firstCover = nullptr;
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            t->stage()->show(colour.name(), [colour](QWidget *) { return new Solid(colour); });
            QCoreApplication::processEvents();
            t->animateFrom(QPointF(0, 0));
            anim->pause();
            anim->setCurrentTime(anim->duration() - 1); // all but opaque
            QWidget *cover = coverOf(t);
            QVERIFY(cover);
            if (!firstCover)
                firstCover = cover;
            QCOMPARE(cover, firstCover);
            const QColor seen = cover->grab().toImage().pixelColor(cover->width() / 2, cover->height() / 2);
            QVERIFY2(qAbs(seen.red() - colour.red()) <= 8 && qAbs(seen.blue() - colour.blue()) <= 8,
                     qPrintable(seen.name()));
            anim->setCurrentTime(anim->duration());
            QVERIFY(!coverOf(t));
        }
    }

    void noCoverWithoutMotion()
    {
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(900, 600)));
        AT::setReduceMotion(true);
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));
        QCOMPARE(frame.transition()->entrances(), 1);
        QVERIFY(!frame.transition()->animating());
        QVERIFY(!coverOf(frame.transition()));
    }

    // The sub-tab strip coming or going resizes the stage mid-entrance: the
    // cover follows the new size.
    void resizeMidEntrance()
    {
        WorkbenchController c;
        StageFrame frame(c);
        QVERIFY(showExposed(frame, QSize(900, 600)));
        c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));
        QVERIFY(frame.transition()->animating());
        frame.resize(1000, 650);
        QCoreApplication::processEvents();
        StageTransition *t = frame.transition();
        QWidget *cover = coverOf(t);
        QVERIFY(cover);
        QCOMPARE(cover->geometry(), t->rect());
        QCOMPARE(t->stage()->geometry(), t->rect());
    }
};

MEWSTEAD_TEST(StageEntranceTest)
#include "test_stage_entrance.moc"
