// The dossier in the workbench's peek drawer: the drawer scrolls and fades its
// content in, the panel does not scroll, and at the drawer's width the header
// stacks its cover above the text, every part of it drawn.

#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/shell/peek_drawer.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "shared/core/async/async.h"

#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>

using namespace dossier_test;

namespace {

// The dossier peek builder for the test's life, the cat's service and window, and a
// stage with the drawer over it, the cat peeked.
struct PeekRig {
    PeekBuilder kept = peekRegistry().value(QStringLiteral("cats"));
    DossierWindow win;
    WorkbenchController c;
    QWidget *stage;
    PeekDrawer *drawer;
    CatDetailPanel *panel = nullptr;

    PeekRig(const QJsonObject &cat, int width)
        : win(QString::number(cat.value("id").toInteger()), cat, {}, {}, 0, width),
          stage(new QWidget(&win.w)), drawer(nullptr)
    {
        registerPeekBuilder(QStringLiteral("cats"), [](QWidget *context, const QString &id) {
            return new CatDetailPanel(id, false, context);
        });
        win.panel->hide();
        stage->setGeometry(0, 0, width, 800);
        stage->show();
        drawer = new PeekDrawer(c, stage);
        c.openPeek(QStringLiteral("cats"), QString::number(cat.value("id").toInteger()),
                   cat.value("name").toString());
        panel = drawer->panel()->findChild<CatDetailPanel *>();
    }
    ~PeekRig()
    {
        delete drawer;
        registerPeekBuilder(QStringLiteral("cats"), kept);
    }
};

} // namespace

class TestCatDossierPeek : public QObject {
    Q_OBJECT
    bool m_reduced = false;
private Q_SLOTS:
    void init() { m_reduced = AT::reduceMotion(); }
    void cleanup() { AT::setReduceMotion(m_reduced); }

    void theHeaderIsDrawnInTheDrawer()
    {
        // The drawer's fade-in takes a picture of the panel before it shows it: with
        // motion on, the header is sized inside that picture.
        AT::setReduceMotion(false);
        PeekRig rig(QJsonObject{{"id", 12}, {"name", "雪球"}, {"sex", 2}, {"category", 1}, {"cat_no", "A-12"},
                                {"variety", "英短"}},
                    930);
        CatDetailPanel *panel = rig.panel;
        QVERIFY(panel);
        QTRY_VERIFY(panel->hasRecord());
        for (FadeIn *fade : rig.drawer->panel()->findChildren<FadeIn *>(QString(), Qt::FindDirectChildrenOnly))
            QTRY_COMPARE(fade->value(), 1.0);
        DossierHeader *header = panel->header();
        QTRY_VERIFY(header->isVisible());
        // The drawer leaves the header less than 520: cover on top, facts in two rows.
        QVERIFY(header->width() < DossierHeader::kNarrow);
        QTRY_VERIFY(!header->wide());
        QWidget *cover = header->findChild<QWidget *>(QStringLiteral("dossier-cover"));
        QWidget *name = header->findChild<QWidget *>(QStringLiteral("dossier-name"));
        QTRY_VERIFY(cover && name && cover->isVisible() && name->isVisible());
        QVERIFY(cover->mapTo(header, QPoint(0, cover->height())).y() <= name->mapTo(header, QPoint(0, 0)).y());
        QStringList held;
        for (QWidget *w : header->findChildren<QWidget *>())
            if (!w->updatesEnabled())
                held << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
        QVERIFY2(held.isEmpty(), qPrintable(held.join(u", ")));
        // Drawn: the fact strip's own ground inside the window's picture.
        QWidget *strip = header->findChild<QWidget *>(QStringLiteral("dossier-fact-strip"));
        const QImage shot = rig.win.w.grab().toImage();
        const QPoint inside = strip->mapTo(&rig.win.w, QPoint(4, 20));
        QCOMPARE(shot.pixelColor(inside * shot.devicePixelRatio()).rgb(), AT::surface.rgb());
        shot.save(mewstead::test::screenshotDir(QStringLiteral("cats")) + QStringLiteral("/peek-dossier.png"));
    }

    // With every action of the header offered (the poster dialog installed) and a priced cat,
    // the whole dossier fits the drawer: the third button and the price fact lie inside it.
    void theWholeDossierFitsTheDrawer()
    {
        AT::setReduceMotion(true);
        PosterDialogHook::opener() = [](QWidget *, qint64, QString, QStringList) -> QCoro::Task<> { co_return; };
        const auto unhook = qScopeGuard([] { PosterDialogHook::opener() = {}; });
        PeekRig rig(QJsonObject{{"id", 12}, {"name", "枫叶"}, {"sex", 2}, {"category", 1}, {"cat_no", "NY-052"},
                                {"variety", "英短蓝猫"}, {"price", "3800"}, {"birthday", kNow - 90 * kDayMs}},
                    1200);
        QVERIFY(rig.panel);
        QTRY_VERIFY(rig.panel->hasRecord());
        DossierHeader *header = rig.panel->header();
        QWidget *poster = nullptr;
        QTRY_VERIFY((poster = header->findChild<QWidget *>(QStringLiteral("dossier-poster"))) && poster->isVisible());
        QTRY_VERIFY(!header->wide());
        auto *scroll = rig.drawer->panel()->findChild<QScrollArea *>(QStringLiteral("peekScroll"));
        QVERIFY(scroll);
        QWidget *view = scroll->viewport();
        const auto inside = [view](QWidget *w) {
            return view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size()));
        };
        QTRY_VERIFY(header->findChild<QWidget *>(QStringLiteral("dossier-more")));
        const auto outside = [&] {
            QStringList out;
            for (const char *name : {"dossier-primary", "dossier-edit", "dossier-poster", "dossier-more"}) {
                QWidget *w = header->findChild<QWidget *>(QLatin1String(name));
                if (!w || !w->isVisible() || !inside(w))
                    out << QLatin1String(name);
            }
            for (QWidget *cell : header->findChildren<QWidget *>(QStringLiteral("dossier-fact")))
                if (!inside(cell))
                    out << cell->accessibleName();
            return out;
        };
        // The wide arrangement built first gives way once the drawer's width reaches the header.
        QTRY_VERIFY2(outside().isEmpty(), qPrintable(outside().join(u", ")));
        // Nothing wider than the drawer: no sideways scrolling.
        QCOMPARE(scroll->widget()->width(), view->width());
        rig.win.w.grab().save(mewstead::test::screenshotDir(QStringLiteral("cats")) + QStringLiteral("/peek-fits.png"));
    }

    // What the peek opened over the window (a photo viewer) closes with it: "在舞台打开"
    // leaves nothing of the peek on screen.
    void promotingClosesWhatThePeekOpened()
    {
        AT::setReduceMotion(true);
        PeekRig rig(QJsonObject{{"id", 12}, {"name", "枫叶"}, {"category", 1}}, 1200);
        QTRY_VERIFY(rig.panel && rig.panel->hasRecord());
        // Another dialog, opened from outside the peek, stays.
        async::detach(showImageViewer(rig.stage, {QStringLiteral("https://img.example.com/other.jpg")}));
        async::detach(showImageViewer(rig.panel, {QStringLiteral("https://img.example.com/a.jpg")}));
        QTRY_COMPARE(rig.win.routes().size(), 2);
        QPointer<DialogRoute> ours = rig.win.routes().last();
        QCOMPARE(ours->opener(), rig.panel);
        QTest::mouseClick(rig.drawer->panel()->promoteButton(), Qt::LeftButton);
        QVERIFY(!rig.c.peek());
        QCOMPARE(rig.c.intent().viewId, QStringLiteral("cats"));
        QTRY_VERIFY(!ours);
        QCOMPARE(rig.win.routes().size(), 1);
        QCOMPARE(rig.win.routes().first()->opener(), rig.stage);
    }
};

MEWSTEAD_TEST(TestCatDossierPeek)
#include "test_cat_dossier_peek.moc"
